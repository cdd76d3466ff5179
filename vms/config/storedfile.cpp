#include "storedfile.h"

#include "toolWidget/encryption.h"

#include <QDebug>
#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QSaveFile>

namespace velkor {

bool parseStoredBytes(const QByteArray &bytes, const FileKey &key, QJsonObject &out)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(encryption::decipherFileBytes(bytes, key), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        out = QJsonObject();
        return false;
    }
    out = doc.object();
    return true;
}

QByteArray storedBytes(const QJsonObject &obj, const FileKey &key)
{
    return encryption::encipherFileBytes(QJsonDocument(obj).toJson(QJsonDocument::Indented), key);
}

StoredRead readStoredJson(const QString &path, QJsonObject &out)
{
    out = QJsonObject();
    FileKey key;
    if (!fileKey(key))
        return StoredRead::NoKey;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return StoredRead::OpenFailed;
    if (f.size() > kStoredFileMaxBytes)
        return StoredRead::Damaged;
    const QByteArray bytes = f.read(kStoredFileMaxBytes + 1);
    if (bytes.size() > kStoredFileMaxBytes)
        return StoredRead::Damaged;
    return parseStoredBytes(bytes, key, out) ? StoredRead::Ok : StoredRead::Damaged;
}

bool writeStoredJson(const QString &path, const QJsonObject &obj)
{
    FileKey key;
    if (!fileKey(key))
        return false;
    return writePrivateFile(path, storedBytes(obj, key));
}

bool writePrivateFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile f(path);
    // Unbuffered, so a short write (disk full, size limit) shows here instead of being lost in
    // the flush at commit time.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    // The temporary file gets the mode before any byte is written.
    if (!f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        f.cancelWriting();
        return false;
    }
    if (f.write(bytes) != bytes.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

bool keepAsideDamaged(const QString &path)
{
    const QString bad = path + QStringLiteral(".bad");
    if (QFile::exists(bad))
        QFile::remove(bad);
    const bool ok = QFile::rename(path, bad);
    if (ok)
        qWarning().noquote() << path + " kept aside as " + bad;
    else
        qWarning().noquote() << "Failed to keep " + path + " aside as " + bad;
    return ok;
}

} // namespace velkor
