/*
 * Decides the client's working folder and where resources under rc/ and qss/ are read from,
 * preferring the home's own copy and falling back to the executable's folder.
 */
#include "apphome.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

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
    // The folder is created first so a fresh VELKOR_HOME can be entered; only setCurrent's result
    // is reported.
    QDir().mkpath(dir);
    return QDir::setCurrent(dir);
}

QString resourcePathIn(const QString &home, const QString &path)
{
    if (path.isEmpty() || QDir::isAbsolutePath(path) || path.startsWith(QLatin1Char(':')))
        return path;
    QString relative = QDir::cleanPath(path);
    // The first segment decides, e.g. "./rc/a.png" cleans to "rc/a.png", giving folder "rc".
    const QString folder = relative.section(QLatin1Char('/'), 0, 0);
    if (folder != QLatin1String("rc") && folder != QLatin1String("qss"))
        return path;
    const QString base = home.isEmpty() ? QStringLiteral(".") : home;
    if (QFileInfo(base + QLatin1Char('/') + folder).isDir())
        return home.isEmpty() ? path : base + QLatin1Char('/') + relative;
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + relative;
}

QString resourcePath(const QString &path)
{
    return resourcePathIn(QString(), path);
}

} // namespace velkor
