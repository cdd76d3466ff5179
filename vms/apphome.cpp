#include "apphome.h"

#include <QCoreApplication>
#include <QDir>

namespace velkor {

QString homeDirectory()
{
    const QString fromEnv = qEnvironmentVariable("VELKOR_HOME");
    if (!fromEnv.isEmpty())
        return fromEnv;
    return QCoreApplication::applicationDirPath();
}

bool enterHomeDirectory()
{
    const QString dir = homeDirectory();
    QDir().mkpath(dir);
    return QDir::setCurrent(dir);
}

} // namespace velkor
