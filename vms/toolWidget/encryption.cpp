/*
 * Implements XXTEA over arrays of 32-bit words, under either a given key or the configured file
 * key. The file-key overloads fetch the key on each call and log its absence only once per
 * process. The byte-array helpers pack the bytes into little-endian words, run the cipher in place
 * and unpack them, keeping the length unchanged.
 */
#include "encryption.h"

#include "config/filekey.h"

#include <QDebug>

#include <atomic>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t kDelta = 0x9E3779B9u;

// This is the XXTEA mixing step; the key word is chosen by (p & 3) ^ e.
inline uint32_t mx(uint32_t y, uint32_t z, uint32_t sum, uint32_t p, uint32_t e, const encryption::Key &k)
{
    return (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (k[(p & 3) ^ e] ^ z));
}

bool currentFileKey(encryption::Key &key)
{
    if (velkor::fileKey(key))
        return true;
    // The atomic exchange lets exactly one call, on any thread, print the warning.
    static std::atomic<bool> warned{false};
    if (!warned.exchange(true))
        qCritical().noquote() << "file key missing: set VELKOR_FILE_KEY or rc/security.json";
    return false;
}

using WordFn = void (*)(uint32_t *, uint32_t, const encryption::Key &);

// Words are read little-endian whatever the host, so stored files move between machines.
QByteArray transformWords(QByteArray bytes, const encryption::Key &key, WordFn fn)
{
    const uint32_t n = uint32_t(bytes.size() / 4);
    // Fewer than 8 bytes gives fewer than two words, so the bytes come back unchanged. With 10
    // bytes, n is 2 and the last 2 bytes are left untouched.
    if (n < 2)
        return bytes;
    std::vector<uint32_t> words(n);
    auto *b = reinterpret_cast<unsigned char *>(bytes.data());
    for (uint32_t i = 0; i < n; ++i)
        words[i] = uint32_t(b[4 * i]) | uint32_t(b[4 * i + 1]) << 8 | uint32_t(b[4 * i + 2]) << 16
                   | uint32_t(b[4 * i + 3]) << 24;
    fn(words.data(), n, key);
    for (uint32_t i = 0; i < n; ++i) {
        b[4 * i] = uchar(words[i]);
        b[4 * i + 1] = uchar(words[i] >> 8);
        b[4 * i + 2] = uchar(words[i] >> 16);
        b[4 * i + 3] = uchar(words[i] >> 24);
    }
    return bytes;
}

} // namespace

encryption::encryption(QObject *parent)
    : QObject(parent)
{
}

void encryption::xxtea_encrypt(uint32_t *v, uint32_t n, const Key &key)
{
    if (n < 2)
        return;
    // Small blocks get more rounds: 2 words give 6 + 26 = 32 rounds, while 52 words give 7.
    uint32_t rounds = 6 + 52 / n;
    uint32_t sum = 0;
    uint32_t z = v[n - 1];
    while (rounds--) {
        sum += kDelta;
        const uint32_t e = (sum >> 2) & 3;
        uint32_t p = 0;
        for (; p < n - 1; ++p) {
            const uint32_t y = v[p + 1];
            z = v[p] += mx(y, z, sum, p, e, key);
        }
        const uint32_t y = v[0];
        z = v[n - 1] += mx(y, z, sum, p, e, key);
    }
}

void encryption::xxtea_decrypt(uint32_t *v, uint32_t n, const Key &key)
{
    if (n < 2)
        return;
    uint32_t rounds = 6 + 52 / n;
    // Decryption starts from the final sum and walks the words in reverse order, undoing each
    // encryption step.
    uint32_t sum = rounds * kDelta;
    uint32_t y = v[0];
    while (rounds--) {
        const uint32_t e = (sum >> 2) & 3;
        uint32_t p = n - 1;
        for (; p > 0; --p) {
            const uint32_t z = v[p - 1];
            y = v[p] -= mx(y, z, sum, p, e, key);
        }
        const uint32_t z = v[n - 1];
        y = v[0] -= mx(y, z, sum, p, e, key);
        sum -= kDelta;
    }
}

void encryption::xxtea_encrypt(uint32_t *v, uint32_t n)
{
    Key key;
    if (n >= 2 && currentFileKey(key))
        xxtea_encrypt(v, n, key);
}

void encryption::xxtea_decrypt(uint32_t *v, uint32_t n)
{
    Key key;
    if (n >= 2 && currentFileKey(key))
        xxtea_decrypt(v, n, key);
}

bool encryption::hasFileKey()
{
    Key key;
    return velkor::fileKey(key);
}

QByteArray encryption::encipherFileBytes(QByteArray bytes, const Key &key)
{
    // Captureless lambdas convert to WordFn; they also select the keyed overload, which the
    // overloaded name alone would not.
    return transformWords(std::move(bytes), key, [](uint32_t *v, uint32_t n, const Key &k) { xxtea_encrypt(v, n, k); });
}

QByteArray encryption::decipherFileBytes(QByteArray bytes, const Key &key)
{
    return transformWords(std::move(bytes), key, [](uint32_t *v, uint32_t n, const Key &k) { xxtea_decrypt(v, n, k); });
}
