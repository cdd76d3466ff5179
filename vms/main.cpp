#include "apphome.h"
#include "myapplication.h"

#include <QDebug>

int main(int argc, char *argv[])
{
    MyApplication app(argc, argv);
    if (!velkor::enterHomeDirectory())
        qWarning() << "cannot enter working directory" << velkor::homeDirectory();
    return app.exec();
}
