#include "cacheclean.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace velkor {

namespace {

// The number of entries that should have gone and stayed.
int emptyFolder(const QString &path, const QString &spared)
{
    QDir dir(path);
    if (!dir.exists())
        return 0;
    int stayed = 0;
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &entry : dir.entryInfoList()) {
        const QString name = entry.fileName();
        if (name == QLatin1String(".") || name == QLatin1String(".."))
            continue;
        // A link goes as a link: what it points at is not ours to empty.
        if (entry.isSymLink()) {
            if (!QFile::remove(entry.absoluteFilePath())) {
                qWarning() << "cache clean: link stays" << name;
                stayed++;
            }
        } else if (entry.isDir()) {
            stayed += emptyFolder(entry.absoluteFilePath(), spared);
            // A folder still holding a hidden entry stays on purpose; an empty one should go.
            if (!dir.rmdir(name) && QDir(entry.absoluteFilePath()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
                stayed++;
        } else if (spared.isEmpty() || entry.canonicalFilePath() != spared) {
            if (!QFile::remove(entry.absoluteFilePath())) {
                qWarning() << "cache clean: file stays" << name;
                stayed++;
            }
        }
    }
    return stayed;
}

} // namespace

bool emptyCacheFolder(const QString &root, const QString &relative, const QString &sparedFile)
{
    const QString rootPath = QFileInfo(root).canonicalFilePath();
    const QString rel = QDir::cleanPath(relative);
    if (rootPath.isEmpty() || rel.isEmpty() || QDir::isAbsolutePath(rel) || rel.startsWith(QLatin1String("..")))
        return false;
    const QString target = rootPath + QLatin1Char('/') + rel;
    if (!QFileInfo::exists(target))
        return true;
    // Reached through a link somewhere on the way: the folder is not the client's own.
    if (QFileInfo(target).canonicalFilePath() != target) {
        qWarning() << "cache clean: refused a linked folder" << rel;
        return false;
    }
    const QString spared = sparedFile.isEmpty() ? QString() : QFileInfo(sparedFile).canonicalFilePath();
    return emptyFolder(target, spared) == 0;
}

bool folderTakesFiles(const QString &folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return false;
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".velkor-probe-XXXXXX")));
    return probe.open();
}

} // namespace velkor
