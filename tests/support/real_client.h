#pragma once
// The real client as a child process of a test: its program, the environment that puts it on a
// home folder with its cloud journal mirrored into a file, and a reader of that journal.
#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QList>
#include <QProcessEnvironment>
#include <QString>

namespace velkor::test {

inline QString clientProgram()
{
    return QCoreApplication::applicationDirPath() + "/Velkor";
}

// Offscreen, on home, journalling every cloud call into journal.
inline QProcessEnvironment clientEnvironment(const QString &home, const QString &journal)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("VELKOR_HOME", home);
    env.insert("VELKOR_CLOUD_JOURNAL", journal);
    return env;
}

// How often the journal's lines ("<ms> call <name> ...") name a call to name.
inline int journalCallCount(const QString &journal, const QByteArray &name)
{
    QFile f(journal);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    int n = 0;
    for (const QByteArray &line : f.readAll().split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        n += parts.size() >= 3 && parts[1] == "call" && parts[2] == name;
    }
    return n;
}

} // namespace velkor::test
