/*
 * Builds and opens the alarm picture container and exposes it to C callers. Sealing and opening
 * derive one AES key per (key text, level, marker) from an MD5 digest. Each picture carries its
 * own IV, which sealing takes from the seed and picture index. openAlarmPictures checks every
 * length against the remaining input before decrypting. decPic copies the result into one
 * malloc-owned block that only freeAlarmImage releases.
 */
#include "alarm_picture.h"

#include "qv_alarm.h"

#include <openssl/evp.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace qvemu {

namespace {

const char MAGIC[4] = {'V', 'K', 'A', 'P'};
// HEAD is magic (4) + version + count = 6 bytes; ENTRY is lens (4) + sealed length (4) + IV (16) =
// 24 bytes before each sealed picture.
enum { VERSION = 1, HEAD = 6, ENTRY = 4 + 4 + 16, BLOCK = 16 };

struct CipherFree { void operator()(EVP_CIPHER_CTX *c) const { EVP_CIPHER_CTX_free(c); } };

void digest(const std::string &text, unsigned char out[16])
{
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(text.data(), text.size(), md, &n, EVP_md5(), nullptr);
    // Only the first 16 bytes of the digest are kept; for MD5 that is all of it.
    std::memcpy(out, md, 16);
}

std::string keyMaterial(const std::string &keyText, int level, bool marker)
{
    // Key text "abc" at level 2 gives "abc:2:m" with the marker and "abc:2:-" without, so level
    // and marker each change the key.
    return keyText + ":" + std::to_string(level) + ":" + (marker ? "m" : "-");
}

bool crypt(bool encrypt, const unsigned char key[16], const unsigned char iv[16], const char *in, int len,
           QByteArray *out)
{
    std::unique_ptr<EVP_CIPHER_CTX, CipherFree> c(EVP_CIPHER_CTX_new());
    if (!c || EVP_CipherInit_ex(c.get(), EVP_aes_128_cbc(), nullptr, key, iv, encrypt ? 1 : 0) != 1)
        return false;
    // PKCS#7 padding adds 1 to 16 bytes, so len + 16 is always enough room; a 20-byte input seals
    // to 32 bytes.
    out->resize(len + BLOCK);
    int n = 0, tail = 0;
    auto *dst = reinterpret_cast<unsigned char *>(out->data());
    if (EVP_CipherUpdate(c.get(), dst, &n, reinterpret_cast<const unsigned char *>(in), len) != 1 ||
        EVP_CipherFinal_ex(c.get(), dst + n, &tail) != 1)
        return false;
    out->resize(n + tail);
    return true;
}

void putU32(QByteArray *b, uint32_t v)
{
    // Big-endian, most significant byte first; getU32 reads it back.
    for (int s = 24; s >= 0; s -= 8)
        b->append(static_cast<char>((v >> s) & 0xFF));
}

uint32_t getU32(const unsigned char *p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

bool isJpeg(const QByteArray &b)
{
    return b.size() >= 3 && static_cast<unsigned char>(b[0]) == 0xFF && static_cast<unsigned char>(b[1]) == 0xD8 &&
           static_cast<unsigned char>(b[2]) == 0xFF;
}

} // namespace

std::string md5Hex(const std::string &text)
{
    unsigned char md[16];
    digest(text, md);
    static const char hex[] = "0123456789abcdef";
    std::string s;
    for (unsigned char c : md) {
        s += hex[c >> 4];
        s += hex[c & 15];
    }
    return s;
}

QByteArray sealAlarmPictures(const std::vector<AlarmPicture> &pictures, const std::string &keyText, int level,
                             bool marker, const std::string &seed)
{
    // The count must fit its one-byte field. No pictures, more than ALARM_PIC_MAX_PICTURES, or a
    // level outside 1 to 3 all give an empty result.
    if (pictures.empty() || pictures.size() > ALARM_PIC_MAX_PICTURES || level < 1 || level > 3)
        return {};
    unsigned char key[16];
    digest(keyMaterial(keyText, level, marker), key);
    QByteArray out(MAGIC, 4);
    out.append(static_cast<char>(VERSION));
    out.append(static_cast<char>(pictures.size()));
    for (size_t i = 0; i < pictures.size(); i++) {
        unsigned char iv[16];
        // IV i is the MD5 of "<seed>/<i>", stored in the clear ahead of its picture.
        digest(seed + "/" + std::to_string(i), iv);
        QByteArray sealed;
        if (pictures[i].jpeg.size() > ALARM_PIC_MAX_JPEG ||
            !crypt(true, key, iv, pictures[i].jpeg.constData(), pictures[i].jpeg.size(), &sealed))
            return {};
        putU32(&out, static_cast<uint32_t>(pictures[i].lens));
        putU32(&out, static_cast<uint32_t>(sealed.size()));
        out.append(reinterpret_cast<const char *>(iv), 16);
        out.append(sealed);
    }
    return out;
}

bool openAlarmPictures(const char *data, int len, const std::string &keyText, int level, bool marker,
                       std::vector<AlarmPicture> *out)
{
    out->clear();
    if (!data || len <= 0)
        return false;
    // Level -1 takes the input as one unenciphered JPEG, reported as lens 0.
    if (level == -1) { // a plain picture
        QByteArray plain(data, len);
        if (!isJpeg(plain))
            return false;
        out->push_back({0, plain});
        return true;
    }
    if (level < 1 || level > 3 || len < HEAD || std::memcmp(data, MAGIC, 4) != 0 || data[4] != VERSION)
        return false;
    const auto *p = reinterpret_cast<const unsigned char *>(data);
    const int count = p[5];
    if (count < 1 || count > ALARM_PIC_MAX_PICTURES)
        return false;
    unsigned char key[16];
    digest(keyMaterial(keyText, level, marker), key);
    // Offsets are 64-bit, so adding a length read from the input cannot wrap before the bounds
    // tests.
    int64_t at = HEAD;
    for (int i = 0; i < count; i++) {
        if (int64_t(len) - at < ENTRY)
            return false;
        const int lens = static_cast<int32_t>(getU32(p + at));
        const int64_t sealedLen = getU32(p + at + 4);
        const unsigned char *iv = p + at + 8;
        at += ENTRY;
        // A sealed length must be a positive multiple of the block size, at most one block over
        // the JPEG limit, and fit in the bytes that remain.
        if (sealedLen < BLOCK || sealedLen % BLOCK || sealedLen > ALARM_PIC_MAX_JPEG + BLOCK ||
            sealedLen > int64_t(len) - at)
            return false;
        AlarmPicture pic;
        pic.lens = lens;
        // The decrypted bytes must also start like a JPEG.
        if (!crypt(false, key, iv, data + at, static_cast<int>(sealedLen), &pic.jpeg) || !isJpeg(pic.jpeg))
            return false;
        at += sealedLen;
        out->push_back(std::move(pic));
    }
    // Any bytes after the last picture make the whole container invalid.
    return at == len;
}

} // namespace qvemu

using namespace qvemu;

namespace {

// The array handed out is preceded by its count so that freeAlarmImage can release it.
struct ImageBlock
{
    int count;
    // The block is allocated with room for count images; images[1] only marks where that array
    // starts.
    AlarmImage images[1];
};

} // namespace

int decPic(const char *key, const char *data, int len, int level, bool marker, AlarmImage **out)
{
    if (out)
        *out = nullptr;
    std::vector<AlarmPicture> pics;
    if (!out || !openAlarmPictures(data, len, key ? key : "", level, marker, &pics) || pics.empty())
        return 0;
    // offsetof rather than sizeof, so the block is the header plus exactly pics.size() images.
    const size_t bytes = offsetof(ImageBlock, images) + sizeof(AlarmImage) * pics.size();
    // calloc zeroes every jpeg pointer, so freeAlarmImage can release a half-filled block when a
    // later malloc fails.
    auto *block = static_cast<ImageBlock *>(std::calloc(1, bytes));
    if (!block)
        return 0;
    block->count = static_cast<int>(pics.size());
    for (size_t i = 0; i < pics.size(); i++) {
        AlarmImage &img = block->images[i];
        img.id = pics[i].lens;
        img.len = pics[i].jpeg.size();
        img.jpeg = static_cast<unsigned char *>(std::malloc(static_cast<size_t>(img.len)));
        if (!img.jpeg) {
            freeAlarmImage(block->images);
            return 0;
        }
        std::memcpy(img.jpeg, pics[i].jpeg.constData(), static_cast<size_t>(img.len));
    }
    *out = block->images;
    // Callers get the array, not the block; the count sits just before it.
    return block->count;
}

void freeAlarmImage(AlarmImage *images)
{
    if (!images)
        return;
    // Steps back from the array to the enclosing block, which holds only for a pointer that decPic
    // returned.
    auto *block = reinterpret_cast<ImageBlock *>(reinterpret_cast<char *>(images) - offsetof(ImageBlock, images));
    for (int i = 0; i < block->count; i++)
        std::free(block->images[i].jpeg);
    std::free(block);
}

void md5name(const char *text, char out[64])
{
    if (!out)
        return;
    const std::string hex = md5Hex(text ? text : "");
    // Copies the 32 hex digits and the NUL, 33 bytes, into the caller's 64-byte buffer.
    std::memcpy(out, hex.c_str(), hex.size() + 1);
}
