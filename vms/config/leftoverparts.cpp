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

// Partial recordings, cuts, downloads and pictures: "<name>.mp4.part", "<name>.jpg.part",
// "<name>_hvc1.part.mp4".
const QStringList kUserPatterns = {QStringLiteral("*.mp4.part"), QStringLiteral("*.jpg.part"),
                                   QStringLiteral("*.jpeg.part"), QStringLiteral("*_hvc1.part.mp4")};
// In the client's own folders: any partial download, and an alarm export's working copy.
const QStringList kOwnPatterns = {QStringLiteral("*.part"), QStringLiteral("downloading_*_*.mp4")};

int removeMatching(const QString &folder, const QStringList &patterns, bool recursive, const QDateTime *idleSince)
{
    const QFileInfo root(folder);
    if (folder.isEmpty() || !root.isDir() || root.isSymLink())
        return 0;
    int removed = 0;
    QDirIterator it(folder, patterns, QDir::Files | QDir::Hidden | QDir::NoSymLinks,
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
            qDebug().noquote() << "Removed" << f.filePath() << ", left by an interrupted write";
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
        removed += removeMatching(folder, kUserPatterns, false, &idleSince);
    }
    if (!home.isEmpty()) {
        removed += removeMatching(home + QStringLiteral("/UserData/Alarm"), kOwnPatterns, true, nullptr);
        removed += removeMatching(home + QStringLiteral("/UserData/VMS_UPGRADE"), kOwnPatterns, false, nullptr);
    }
    return removed;
}

} // namespace velkor
