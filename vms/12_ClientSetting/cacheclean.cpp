#include "cacheclean.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace velkor {

namespace {

void emptyFolder(const QString &path, const QString &spared)
{
    QDir dir(path);
    if (!dir.exists())
        return;
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &entry : dir.entryInfoList()) {
        const QString name = entry.fileName();
        if (name == QLatin1String(".") || name == QLatin1String(".."))
            continue;
        // A link goes as a link: what it points at is not ours to empty.
        if (entry.isSymLink()) {
            if (!QFile::remove(entry.absoluteFilePath()))
                qWarning() << "cache clean: link stays" << name;
        } else if (entry.isDir()) {
            emptyFolder(entry.absoluteFilePath(), spared);
            dir.rmdir(name);
        } else if (spared.isEmpty() || entry.canonicalFilePath() != spared) {
            QFile::remove(entry.absoluteFilePath());
        }
    }
}

} // namespace

void emptyCacheFolder(const QString &root, const QString &relative, const QString &sparedFile)
{
    const QString rootPath = QFileInfo(root).canonicalFilePath();
    const QString rel = QDir::cleanPath(relative);
    if (rootPath.isEmpty() || rel.isEmpty() || QDir::isAbsolutePath(rel) || rel.startsWith(QLatin1String("..")))
        return;
    const QString target = rootPath + QLatin1Char('/') + rel;
    if (!QFileInfo::exists(target))
        return;
    // Reached through a link somewhere on the way: the folder is not the client's own.
    if (QFileInfo(target).canonicalFilePath() != target) {
        qWarning() << "cache clean: refused a linked folder" << rel;
        return;
    }
    const QString spared = sparedFile.isEmpty() ? QString() : QFileInfo(sparedFile).canonicalFilePath();
    emptyFolder(target, spared);
}

bool folderTakesFiles(const QString &folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return false;
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".velkor-probe-XXXXXX")));
    return probe.open();
}

} // namespace velkor
