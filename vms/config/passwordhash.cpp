/*
 * Builds stored password strings and checks typed passwords against them or against legacy clear
 * values. hashPassword draws a random salt, derive runs PBKDF2-HMAC-SHA256 through OpenSSL, and
 * count, salt and hash are joined with '$' behind the prefix. passwordMatches splits a stored
 * string apart again, rederives with the stored count, salt and hash length, and compares the two
 * results in constant time.
 */
#include "passwordhash.h"

#include <QByteArray>
#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace velkor {

namespace {

// The count written into every new hash; the check later reads the count back from the stored
// string instead.
constexpr int kIterations = 310000;
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;
// A stored count above this is refused rather than run: a crafted file must not stall the client.
constexpr int kMaxIterations = 10000000;
const QString kPrefix = QStringLiteral("pbkdf2$");

// Returns an empty array when OpenSSL reports failure, and both callers treat that as no result;
// length sets the output size, so a stored hash of any length up to 64 bytes can be checked.
QByteArray derive(const QByteArray &password, const QByteArray &salt, int iterations, int length)
{
    QByteArray out(length, '\0');
    if (PKCS5_PBKDF2_HMAC(password.constData(), password.size(),
                          reinterpret_cast<const unsigned char *>(salt.constData()), salt.size(), iterations,
                          EVP_sha256(), length, reinterpret_cast<unsigned char *>(out.data()))
        != 1)
        return {};
    return out;
}

} // namespace

QString hashPassword(const QString &plain)
{
    QByteArray salt(kSaltBytes, '\0');
    // Without a random salt an empty string is returned, which passwordMatches never accepts as a
    // stored value.
    if (RAND_bytes(reinterpret_cast<unsigned char *>(salt.data()), kSaltBytes) != 1)
        return {};
    const QByteArray hash = derive(plain.toUtf8(), salt, kIterations, kHashBytes);
    if (hash.isEmpty())
        return {};
    // With 16 salt bytes (24 Base64 characters) and 32 hash bytes (44 characters) the result is
    // pbkdf2$310000$<24 characters>$<44 characters>.
    return kPrefix + QString::number(kIterations) + '$' + QString::fromLatin1(salt.toBase64()) + '$'
           + QString::fromLatin1(hash.toBase64());
}

bool isPasswordHash(const QString &stored)
{
    return stored.startsWith(kPrefix);
}

bool passwordMatches(const QString &stored, const QString &typed)
{
    if (stored.isEmpty() || typed.isEmpty())
        return false;
    if (!isPasswordHash(stored))
        return stored == typed;
    // Base64 holds no '$', so a well-formed value splits into exactly four parts: the prefix word,
    // count, salt and hash.
    const QStringList parts = stored.split('$');
    if (parts.size() != 4)
        return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    if (!ok || iterations < 1 || iterations > kMaxIterations)
        return false;
    const auto strict = QByteArray::AbortOnBase64DecodingErrors;
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1(), strict);
    const QByteArray hash = QByteArray::fromBase64(parts[3].toLatin1(), strict);
    if (salt.isEmpty() || hash.isEmpty() || hash.size() > 64)
        return false;
    // The derived length follows the stored hash, so a 32-byte stored hash is compared with a
    // 32-byte derivation.
    const QByteArray got = derive(typed.toUtf8(), salt, iterations, hash.size());
    // The size check also rejects an empty derive result before CRYPTO_memcmp, whose time does not
    // depend on where the bytes differ.
    return got.size() == hash.size() && CRYPTO_memcmp(got.constData(), hash.constData(), size_t(hash.size())) == 0;
}

} // namespace velkor
