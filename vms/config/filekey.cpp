/*
 * Finds the file cipher key and the IoT credential, each from its environment variable when set,
 * else from the home's "rc/security.json" read through the strict JSON check, so a damaged file
 * yields an empty value rather than a partial one. fileKey caches its parse under a mutex, keyed
 * on a source string made of the security file's path and the variable's state, so only a change
 * of home or variable causes a re-read. fileKeyStatus repeats the lookup uncached to tell the user
 * why no key was found.
 */
#include "filekey.h"

#include "apphome.h"
#include "jsoncheck.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QMutex>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace velkor {

namespace {
constexpr const char *kKeyEnv = "VELKOR_FILE_KEY";
constexpr const char *kKeyJson = "file_key";
} // namespace

bool parseFileKey(const QString &text, FileKey &key)
{
    const QString t = text.trimmed();
    // Exactly 32 characters after trimming, eight hex digits per word; e.g.
    // "000000010000000200000003000000FF" gives {1, 2, 3, 255}.
    if (t.size() != 32)
        return false;
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        const uint v = t.mid(i * 8, 8).toUInt(&ok, 16);
        if (!ok)
            return false;
        key[size_t(i)] = v;
    }
    return true;
}

QString securityValue(const QByteArray &text, const char *jsonKey)
{
    QJsonObject settings;
    // The result is ignored on purpose: on failure settings is left an empty object, so the lookup
    // below yields an empty text.
    parseStrictJsonObject(text, settings);
    return settings.value(QLatin1String(jsonKey)).toString();
}

QString securitySetting(const char *envName, const char *jsonKey, const QString &home)
{
    if (qEnvironmentVariableIsSet(envName))
        return qEnvironmentVariable(envName);
    QFile f(resourcePathIn(home, QStringLiteral("rc/security.json")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // A file longer than 64 KiB is judged on its first 64 KiB only.
    return securityValue(f.read(64 * 1024), jsonKey);
}

bool fileKey(FileKey &key)
{
    // Re-read only when the source changes (another security file or VELKOR_FILE_KEY). Held on
    // the heap and never freed: objects destroyed at exit (the LAN registry) still save with it.
    struct Cache
    {
        QMutex mutex;
        // A computed source always holds a NUL character, so it never equals "-" and the first
        // call always parses.
        QString source = QStringLiteral("-");
        bool ok = false;
        FileKey key{};
    };
    static Cache *const cache = new Cache;
    QMutex &mutex = cache->mutex;
    QString &cachedSource = cache->source;
    bool &cachedOk = cache->ok;
    FileKey &cachedKey = cache->key;

    const QString home = homeDirectory();
    // The "env:" mark tells a set but empty variable from an unset one, so setting the variable to
    // empty still changes the source and forces a re-read.
    const QString source = resourcePathIn(home, QStringLiteral("rc/security.json")) + QChar(0) + (qEnvironmentVariableIsSet(kKeyEnv) ? QStringLiteral("env:") : QString())
                           + qEnvironmentVariable(kKeyEnv);
    QMutexLocker lock(&mutex);
    if (source != cachedSource) {
        cachedSource = source;
        cachedOk = parseFileKey(securitySetting(kKeyEnv, kKeyJson, home), cachedKey);
    }
    // On failure the caller's key is left untouched.
    if (cachedOk)
        key = cachedKey;
    return cachedOk;
}

KeyStatus fileKeyStatus()
{
    KeyStatus status;
    FileKey key;
    // A set variable wins, as in securitySetting; the file is then never opened, even when the
    // variable is malformed.
    if (qEnvironmentVariableIsSet(kKeyEnv)) {
        status.where = QString::fromLatin1(kKeyEnv);
        if (!parseFileKey(qEnvironmentVariable(kKeyEnv), key))
            status.problem = KeyProblem::Invalid;
        return status;
    }
    const QString path = resourcePathIn(homeDirectory(), QStringLiteral("rc/security.json"));
    status.where = QFileInfo(path).absoluteFilePath();
    // The system's answer tells a missing file from one this user may not read.
    const int fd = ::open(QFile::encodeName(status.where).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        status.problem = error == ENOENT || error == ENOTDIR ? KeyProblem::Missing
                         : error == EACCES || error == EPERM  ? KeyProblem::NoPermission
                                                              : KeyProblem::Unreadable;
        status.systemError = QString::fromLocal8Bit(std::strerror(error));
        return status;
    }
    ::close(fd);
    // The file opened above is read again here; one that opens but holds no valid key, or no JSON
    // object, reports Invalid.
    if (!parseFileKey(securitySetting(kKeyEnv, kKeyJson, homeDirectory()), key))
        status.problem = KeyProblem::Invalid;
    return status;
}

QString iotAuthcode()
{
    return securitySetting("VELKOR_IOT_AUTHCODE", "iot_authcode", homeDirectory());
}

} // namespace velkor
