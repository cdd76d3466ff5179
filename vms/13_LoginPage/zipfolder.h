#pragma once
// Packs the plain files directly inside one folder into a ZIP archive (deflate, default level).
#include <QList>
#include <QString>

struct PackedFile
{
    QString path;  // absolute path
    qint64 bytes;  // how much of the file went into the archive
};

// Writes zipPath (replacing it). Sub-folders, hidden files, links and the archive itself are
// left out; a file that cannot be read is left out with a log line. True when the archive was
// written completely; packed (optional) lists what went in.
bool zipFolder(const QString &folderPath, const QString &zipPath, QList<PackedFile> *packed = nullptr);

// The plain files directly inside a folder (none when it does not exist), as zipFolder sees them.
QStringList plainFilesIn(const QString &folderPath);

// After a successful upload: each packed file is removed, unless it is the file still being
// written (keepWhole) or it grew since it was packed, in which case only the lines added after
// packing stay. Files that changed otherwise are left alone.
void removePackedFiles(const QList<PackedFile> &packed, const QString &keepWhole = QString());
