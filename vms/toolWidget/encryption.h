#pragma once
// XXTEA (corrected Block TEA) for the files the client keeps for itself and for enciphered log
// lines. The key is a deployment setting (see filekey.h), never a constant in the program.
#include <QByteArray>
#include <QObject>

#include <array>
#include <cstdint>

class encryption : public QObject
{
    Q_OBJECT
public:
    using Key = std::array<uint32_t, 4>;

    explicit encryption(QObject *parent = nullptr);

    // In place on n words under the file key; n < 2 leaves the buffer as it is. Safe from any
    // thread, allocates nothing. Without a file key the buffer is left unchanged (and that is
    // logged once): callers that must not write clear text check hasFileKey() first.
    static void xxtea_encrypt(uint32_t *v, uint32_t n);
    static void xxtea_decrypt(uint32_t *v, uint32_t n);
    // The same routines under an explicit key.
    static void xxtea_encrypt(uint32_t *v, uint32_t n, const Key &key);
    static void xxtea_decrypt(uint32_t *v, uint32_t n, const Key &key);

    static bool hasFileKey();

    // Stored-file convention: the first floor(L/4) little-endian words are enciphered, the last
    // L mod 4 bytes stay as they are; no padding, the length does not change.
    static QByteArray encipherFileBytes(QByteArray bytes, const Key &key);
    static QByteArray decipherFileBytes(QByteArray bytes, const Key &key);
};
