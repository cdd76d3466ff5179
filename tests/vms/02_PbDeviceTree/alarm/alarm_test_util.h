#pragma once
// Helpers for the alarm tests: enciphered event pictures in the platform's documented container
// (platform/README.md), made here from the format so the tests do not reach into the SDK, and
// pixel checks for drawn boxes.
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>

#include <openssl/evp.h>

#include <string>
#include <utility>
#include <vector>

namespace alarmtest {

inline QByteArray md5(const std::string &text)
{
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(text.data(), text.size(), md, &n, EVP_md5(), nullptr);
    return QByteArray(reinterpret_cast<const char *>(md), 16);
}

inline QByteArray jpegOf(const QImage &img, int quality = 95)
{
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "JPG", quality);
    return out;
}

// "VKAP", version 1, count, then per picture: lens id, enciphered length (big-endian), IV, and
// the JPEG under AES-128-CBC keyed by MD5("<key>:<level>:<m or ->").
inline QByteArray seal(const std::vector<std::pair<int, QByteArray>> &pictures, const std::string &key, int level,
                       bool marker)
{
    const QByteArray k = md5(key + ":" + std::to_string(level) + ":" + (marker ? "m" : "-"));
    QByteArray out("VKAP\x01", 5);
    out.append(static_cast<char>(pictures.size()));
    auto u32 = [&out](uint32_t v) {
        for (int s = 24; s >= 0; s -= 8)
            out.append(static_cast<char>((v >> s) & 0xFF));
    };
    int i = 0;
    for (const auto &p : pictures) {
        const QByteArray iv = md5("iv" + std::to_string(i++));
        EVP_CIPHER_CTX *c = EVP_CIPHER_CTX_new();
        EVP_EncryptInit_ex(c, EVP_aes_128_cbc(), nullptr, reinterpret_cast<const unsigned char *>(k.constData()),
                           reinterpret_cast<const unsigned char *>(iv.constData()));
        QByteArray sealed(p.second.size() + 16, '\0');
        int n = 0, tail = 0;
        auto *dst = reinterpret_cast<unsigned char *>(sealed.data());
        EVP_EncryptUpdate(c, dst, &n, reinterpret_cast<const unsigned char *>(p.second.constData()), p.second.size());
        EVP_EncryptFinal_ex(c, dst + n, &tail);
        EVP_CIPHER_CTX_free(c);
        sealed.resize(n + tail);
        u32(static_cast<uint32_t>(p.first));
        u32(static_cast<uint32_t>(sealed.size()));
        out.append(iv);
        out.append(sealed);
    }
    return out;
}

// On a white picture saved as JPEG: brightness is kept per pixel (colour only per 2 x 2), so a
// line pixel is dark and reddish, and its neighbours stay bright.
inline bool isRed(const QColor &c)
{
    const int luma = (299 * c.red() + 587 * c.green() + 114 * c.blue()) / 1000;
    return luma < 200 && c.red() > c.green() + 40;
}

// The outline of a drawn box on a white picture, exactly from (l, t) to (l + w - 1, t + h - 1):
// red on the outline, not red one pixel outside it or two pixels inside.
inline std::string boxCheck(const QImage &img, int l, int t, int w, int h)
{
    const int r = l + w - 1, b = t + h - 1;
    const int mx = l + w / 2, my = t + h / 2;
    struct P { int x, y; bool red; const char *what; } pts[] = {
        {l, t, true, "top left"}, {r, b, true, "bottom right"}, {mx, t, true, "top edge"},
        {mx, b, true, "bottom edge"}, {l, my, true, "left edge"}, {r, my, true, "right edge"},
        {mx, t - 1, false, "above"}, {mx, b + 1, false, "below"}, {l - 1, my, false, "left of"},
        {r + 1, my, false, "right of"}, {mx, my, false, "inside"}, {l + 2, t + 2, false, "inside corner"},
    };
    for (const P &p : pts) {
        if (p.x < 0 || p.y < 0 || p.x >= img.width() || p.y >= img.height())
            continue;
        if (isRed(img.pixelColor(p.x, p.y)) != p.red)
            return std::string(p.what) + " at " + std::to_string(p.x) + "," + std::to_string(p.y);
    }
    return {};
}

} // namespace alarmtest
