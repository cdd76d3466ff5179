#include "apphome.h"
#include "config/configinfo.h"
#include "myapplication.h"

#include <QDebug>

int main(int argc, char *argv[])
{
    MyApplication app(argc, argv);
    if (!velkor::enterHomeDirectory())
        qWarning() << "cannot enter working directory" << velkor::homeDirectory();
    ConfigInfo::GetInstance();
    return app.exec();
}
