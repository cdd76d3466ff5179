#include "config/leftoverparts.h"

#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace velkor {

namespace {

// A writer that is still at work touches its file far more often than this.
constexpr qint64 kIdleSeconds = 120;

// Only names the client gives: "<final name>.velkor-part" of a recording, cut, download,
// picture or package. A generic "*.part" may be a browser's paused download and is never touched.
const QStringList kPartialPatterns = {QStringLiteral("*") + QLatin1String(kPartialSuffix)};
// The alarm cache also holds the working copies of alarm exports ("downloading_<n>_<name>.mp4").
const QStringList kAlarmPatterns = {QStringLiteral("*") + QLatin1String(kPartialSuffix),
                                    QStringLiteral("downloading_*_*.mp4")};

int removeMatching(const QString &folder, const QStringList &patterns, bool recursive, const QDateTime *idleSince)
{
    const QFileInfo root(folder);
    if (folder.isEmpty() || !root.isDir() || root.isSymLink())
        return 0;
    int removed = 0;
    // Case-sensitive: a name differing only in case is not the client's.
    QDirIterator it(folder, patterns, QDir::Files | QDir::Hidden | QDir::NoSymLinks | QDir::CaseSensitive,
                    recursive ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
    while (it.hasNext()) {
        it.next();
        const QFileInfo f = it.fileInfo();
        if (f.isSymLink() || !f.isFile())
            continue;
        if (idleSince && f.lastModified().toUTC() > *idleSince)
            continue;
        if (QFile::remove(f.filePath())) {
            removed++;
            qDebug().noquote() << "Removed" << f.filePath() << ", a partial file of ours left by an interrupted write";
        }
    }
    return removed;
}

} // namespace

int removeLeftoverParts(const QStringList &userFolders, const QString &home, const QDateTime &now)
{
    int removed = 0;
    const QDateTime idleSince = now.toUTC().addSecs(-kIdleSeconds);
    QSet<QString> seen;
    for (const QString &folder : userFolders) {
        const QString canonical = QFileInfo(folder).canonicalFilePath();
        if (canonical.isEmpty() || seen.contains(canonical))
            continue;
        seen.insert(canonical);
        removed += removeMatching(folder, kPartialPatterns, false, &idleSince);
    }
    if (!home.isEmpty()) {
        removed += removeMatching(home + QStringLiteral("/UserData/Alarm"), kAlarmPatterns, true, nullptr);
        removed += removeMatching(home + QStringLiteral("/UserData/VMS_UPGRADE"), kPartialPatterns, false, nullptr);
    }
    return removed;
}

} // namespace velkor
