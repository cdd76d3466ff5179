#include "storedfile.h"

#include "toolWidget/encryption.h"

#include "jsoncheck.h"
#include "storeevents.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velkor {

namespace {

// Temporary files of a write are named <path><infix><6 random characters>.
constexpr char kTempInfix[] = ".velkor-tmp-";

// Reads up to one byte past the limit, so an oversized file shows; read errors stay in f.error().
QByteArray readAll(QFile &f)
{
    QByteArray bytes;
    char chunk[64 * 1024];
    while (bytes.size() <= kStoredFileMaxBytes) {
        const qint64 n = f.read(chunk, sizeof chunk);
        if (n <= 0)
            break;
        bytes.append(chunk, int(n));
    }
    return bytes;
}

} // namespace

bool parseStoredBytes(const QByteArray &bytes, const FileKey &key, QJsonObject &out)
{
    // Qt's parser loses memory on some malformed texts: only well-formed JSON reaches it.
    return parseStrictJsonObject(encryption::decipherFileBytes(bytes, key), out);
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
    if (!f.open(QIODevice::ReadOnly)) {
        // Only a file that is plainly not there counts as missing; anything else is left alone.
        const QString why = f.errorString();
        struct stat st;
        if (::stat(QFile::encodeName(path).constData(), &st) != 0 && errno == ENOENT)
            return StoredRead::Missing;
        storeEvent(QStringLiteral("%1 cannot be read (%2): it is left alone and not written this run").arg(path, why),
                   StoreNotice::NotSaved);
        return StoredRead::Unreadable;
    }
    if (f.size() > kStoredFileMaxBytes)
        return StoredRead::Damaged;
    const QByteArray bytes = readAll(f);
    if (f.error() != QFileDevice::NoError) {
        storeEvent(QStringLiteral("%1 cannot be read (%2): it is left alone and not written this run")
                       .arg(path, f.errorString()),
                   StoreNotice::NotSaved);
        return StoredRead::Unreadable;
    }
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
    // mkstemp makes the temporary file with mode 0600 before any byte is written, under a name
    // that start-up can tell as ours when a kill leaves it behind.
    QByteArray temp = QFile::encodeName(path) + kTempInfix + "XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = true;
    for (qint64 done = 0; ok && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        done += ok ? n : 0;
    }
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temp.constData(), QFile::encodeName(path).constData()) == 0;
    if (!ok)
        ::unlink(temp.constData());
    return ok;
}

bool keepAsideDamaged(const QString &path)
{
    for (int i = 0; i < kDamagedGenerations; ++i) {
        const QString bad = path + QStringLiteral(".bad") + (i ? QStringLiteral(".%1").arg(i) : QString());
        if (QFileInfo::exists(bad) || QFileInfo(bad).isSymLink())
            continue;
        // QFile::rename never replaces an existing name, so a copy made meanwhile is not lost.
        QFile file(path);
        if (file.rename(bad)) {
            storeEvent(path + " was damaged: kept aside as " + bad + "; defaults apply", StoreNotice::KeptAside);
            return true;
        }
        if (QFileInfo::exists(bad))
            continue;
        storeEvent(QStringLiteral("Failed to keep %1 aside as %2 (%3): it is left alone and not written this run")
                       .arg(path, bad, file.errorString()),
                   StoreNotice::NotSaved);
        return false;
    }
    storeEvent(QStringLiteral("%1 was damaged and %2 damaged copies are kept already: it is left alone and "
                              "not written this run")
                   .arg(path)
                   .arg(kDamagedGenerations),
               StoreNotice::NotSaved);
    return false;
}

int removeStaleTemporaries(const QString &path)
{
    const QFileInfo target(path);
    const QString prefix = target.fileName() + QLatin1String(kTempInfix);
    QDir dir = target.absoluteDir();
    int removed = 0;
    const QStringList names = dir.entryList({prefix + QStringLiteral("??????")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        if (dir.remove(name)) {
            ++removed;
            storeEvent(QStringLiteral("Removed %1, left by an interrupted write").arg(dir.filePath(name)));
        }
    }
    return removed;
}

} // namespace velkor
