/*
 * Packs the plain files of one folder into a ZIP archive with minizip, and after an upload removes
 * or trims the files that went in. zipFolder takes its file list from plainFilesIn and skips the
 * archive itself. It streams each file in 8 KiB chunks into its own entry and records the bytes
 * copied as a PackedFile. Any failure deletes the half-written archive and empties that list.
 * removePackedFiles later compares those byte counts with each file's current size to decide
 * whether to delete it, keep only its newer tail, or leave it alone.
 */
#include "zipfolder.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <zip.h>

#include <cstring>

QStringList plainFilesIn(const QString &folderPath)
{
    QStringList out;
    // Hidden files are left out because QDir::Hidden is not in the filter.
    const QFileInfoList entries =
        QDir(folderPath).entryInfoList(QDir::Files | QDir::NoSymLinks | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo &fi : entries)
        out << fi.absoluteFilePath();
    return out;
}

bool zipFolder(const QString &folderPath, const QString &zipPath, QList<PackedFile> *packed)
{
    const QString nativeZip = QDir::toNativeSeparators(zipPath);
    // APPEND_STATUS_CREATE starts a new archive and replaces any file already at zipPath.
    zipFile zf = zipOpen64(nativeZip.toUtf8().constData(), APPEND_STATUS_CREATE);
    if (!zf) {
        qDebug() << "无法创建 ZIP 文件：" << zipPath;
        return false;
    }
    const QString cleanZip = QDir::cleanPath(QFileInfo(zipPath).absoluteFilePath());
    const QDir folder(folderPath);
    bool ok = true;
    for (const QString &abs : plainFilesIn(folderPath)) {
        // Both paths are cleaned before comparing, so an archive written inside the folder is
        // never packed into itself.
        if (QDir::cleanPath(abs) == cleanZip)
            continue;
        QFile in(abs);
        if (!in.open(QIODevice::ReadOnly)) {
            qDebug() << "无法打开文件：" << abs;
            continue;
        }
        const QByteArray name = folder.relativeFilePath(abs).toUtf8();
        zip_fileinfo info;
        std::memset(&info, 0, sizeof info);
        if (zipOpenNewFileInZip(zf, name.constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                                Z_DEFLATED, Z_DEFAULT_COMPRESSION) != ZIP_OK) {
            ok = false;
            break;
        }
        // Only bytes actually written are counted, so a file that grows while being packed records
        // just the part that is in the archive.
        qint64 copied = 0;
        char buf[8192];
        for (;;) {
            const qint64 n = in.read(buf, sizeof buf);
            if (n <= 0)
                break;
            if (zipWriteInFileInZip(zf, buf, static_cast<unsigned>(n)) != ZIP_OK) {
                ok = false;
                break;
            }
            copied += n;
        }
        in.close();
        // An opened entry is closed even after a failed write, before the loop stops.
        if (zipCloseFileInZip(zf) != ZIP_OK)
            ok = false;
        if (!ok)
            break;
        if (packed)
            packed->append({abs, copied});
    }
    // A disk that fills up mid-way leaves a broken archive: report it, never upload it.
    if (zipClose(zf, nullptr) != ZIP_OK)
        ok = false;
    if (!ok) {
        qDebug() << "无法创建 ZIP 文件：" << zipPath;
        QFile::remove(zipPath);
        if (packed)
            packed->clear();
    }
    return ok;
}

void removePackedFiles(const QList<PackedFile> &packed, const QString &keepWhole)
{
    // An empty keepWhole gives an empty key, and no cleaned file path equals it.
    const QString keep = keepWhole.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(keepWhole).absoluteFilePath());
    for (const PackedFile &f : packed) {
        if (QDir::cleanPath(f.path) == keep)
            continue;
        QFile file(f.path);
        const qint64 now = file.size();
        // A file that vanished or shrank below its packed size is left alone. For example, packed
        // 1000 bytes and now 1200 bytes means the 200 bytes after offset 1000 are kept.
        if (!file.exists() || now < f.bytes)
            continue;
        if (now == f.bytes) {
            const bool removed = file.remove();
            qDebug() << "已删除文件：" << f.path << removed;
            continue;
        }
        // Lines written after packing were not uploaded: keep just those.
        if (!file.open(QIODevice::ReadOnly) || !file.seek(f.bytes))
            continue;
        const QByteArray tail = file.readAll();
        file.close();
        // QSaveFile replaces the file only on commit, so a failed write leaves the whole file in
        // place.
        QSaveFile out(f.path);
        if (out.open(QIODevice::WriteOnly) && out.write(tail) == tail.size())
            out.commit();
    }
}
