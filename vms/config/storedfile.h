#pragma once
// Files the client keeps for itself (settings, accounts, LAN device registry): indented JSON
// whose whole words are XXTEA-enciphered, written atomically with mode 0600.
#include "filekey.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace velkor {

enum class StoredRead {
    Ok,
    Missing,    // no such file
    Unreadable, // there, but could not be opened or read (EACCES, EIO, EMFILE): never write over it
    Damaged,    // too large, not JSON, or not an object
    NoKey,      // no file key configured: nothing was read
};

// Damaged copies kept beside a file: <path>.bad, then <path>.bad.1 ... up to this many in all.
constexpr int kDamagedGenerations = 10;

// Larger files are not ours; refusing them keeps a damaged file from filling memory.
constexpr qint64 kStoredFileMaxBytes = 16 * 1024 * 1024;

// Deciphers the bytes of a stored file and parses them; false when they hold no JSON object.
bool parseStoredBytes(const QByteArray &bytes, const FileKey &key, QJsonObject &out);
// The bytes a stored file holds for obj.
QByteArray storedBytes(const QJsonObject &obj, const FileKey &key);

StoredRead readStoredJson(const QString &path, QJsonObject &out);
// False when there is no file key or the file cannot be written; the old file then stays.
bool writeStoredJson(const QString &path, const QJsonObject &obj);
// Writes through a temporary file and a rename, so a crash leaves the old file or the new one.
bool writePrivateFile(const QString &path, const QByteArray &bytes);
// Renames a damaged file to the first free damaged-copy name, so the next write loses nothing
// and no earlier copy is replaced. False (the file stays where it is) when every name is taken
// or the rename fails: the caller must then not write over it.
bool keepAsideDamaged(const QString &path);
// Removes temporary files a killed write left beside path (<name>.velkor-tmp-XXXXXX, as
// writePrivateFile names them); returns how many went.
int removeStaleTemporaries(const QString &path);

} // namespace velkor
