#pragma once
// A benchmark runs the client's code in a home of its own, with the shipped rc/ and qss/ in it.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

namespace benchhome {

inline void copyTree(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + file.mid(from.size());
        QDir().mkpath(QFileInfo(target).path());
        QFile::copy(file, target);
    }
}

// Points VELKOR_HOME at the folder and copies the shipped resources into it.
inline void useHome(const QTemporaryDir &home)
{
    qputenv("VELKOR_HOME", home.path().toUtf8());
    for (const char *sub : {"rc", "qss"})
        copyTree(QStringLiteral(VELKOR_SOURCE_DIR "/vms/") + sub, home.path() + "/" + sub);
}

} // namespace benchhome
