// The simulator's own packet encoder and decoder (zlib's Adler-32), the frame head, and the
// JSON fields of recorded requests.
#include "gnxp2sim_wire.h"

#include <cjson/cJSON.h>
#include <zlib.h>

#include <cstring>

namespace gnxp2sim {

static void putLe32(std::string &s, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        s[at + i] = char((v >> (8 * i)) & 0xff);
}

// Reads four bytes as little-endian through unsigned char, so bytes of 0x80 and above do not
// sign-extend.
uint32_t le32(const char *p)
{
    const auto *u = reinterpret_cast<const unsigned char *>(p);
    return uint32_t(u[0]) | uint32_t(u[1]) << 8 | uint32_t(u[2]) << 16 | uint32_t(u[3]) << 24;
}

// Lays out "NVNV", the constant at 4, cmd at 8, async at 12, body length at 36 and tail length at
// 40; the other bytes stay zero and the Adler-32 of the first 44 bytes goes at 44. badSum flips
// bit 16 of that sum.
std::string header(uint32_t cmd, uint32_t async, uint32_t msgLen, uint32_t datLen, bool badSum)
{
    std::string h(48, '\0');
    memcpy(&h[0], "NVNV", 4);
    putLe32(h, 4, 0x20210124u);
    putLe32(h, 8, cmd);
    putLe32(h, 12, async);
    putLe32(h, 36, msgLen);
    putLe32(h, 40, datLen);
    uLong sum = adler32(adler32(0L, Z_NULL, 0), reinterpret_cast<const Bytef *>(h.data()), 44);
    putLe32(h, 44, uint32_t(sum) ^ (badSum ? 0x00010000u : 0u));
    return h;
}

std::string packet(uint32_t cmd, uint32_t async, const std::string &body, const std::string &tail)
{
    return header(cmd, async, uint32_t(body.size()), uint32_t(tail.size()), false) + body + tail;
}

// For 'I' frames offset 28 holds width in the low 16 bits and height in the high 16: 1920x1080
// gives 0x04380780.
std::string frameHead(const Frame &f, uint32_t seq, uint32_t sec, uint32_t usec)
{
    std::string h(48, '\0');
    putLe32(h, 0, uint32_t(f.head0));
    putLe32(h, 4, uint32_t(f.head1));
    putLe32(h, 8, uint32_t(uint8_t(f.type)));
    putLe32(h, 12, sec);
    putLe32(h, 16, usec);
    putLe32(h, 20, seq);
    h[24] = char(uint16_t(f.streamType) & 0xff);
    h[25] = char(uint16_t(f.streamType) >> 8);
    if (f.type == 'I')
        putLe32(h, 28, uint32_t(f.width) | uint32_t(f.height) << 16);
    else
        putLe32(h, 28, uint32_t(f.value));
    return h;
}

// Without a start code only the last three bytes are kept, since "NVNV" may straddle two reads. A
// bad header drops just its 48 bytes and the scan goes on. The lengths are 64-bit, so their sum
// cannot wrap below maxBody.
int takePacket(std::string &buf, Request &out, size_t maxBody)
{
    for (;;) {
        size_t start = buf.find("NVNV");
        if (start == std::string::npos) {
            buf.erase(0, buf.size() > 3 ? buf.size() - 3 : 0);
            return 0;
        }
        buf.erase(0, start);
        if (buf.size() < 48)
            return 0;
        uLong sum = adler32(adler32(0L, Z_NULL, 0), reinterpret_cast<const Bytef *>(buf.data()), 44);
        uint64_t msgLen = le32(&buf[36]), datLen = le32(&buf[40]);
        if (uint32_t(sum) != le32(&buf[44]) || msgLen + datLen > maxBody) {
            buf.erase(0, 48);
            continue;
        }
        if (buf.size() < 48 + msgLen + datLen)
            return 0;
        out.cmd = le32(&buf[8]);
        out.async = le32(&buf[12]);
        out.body = buf.substr(48, size_t(msgLen));
        out.tail = buf.substr(48 + size_t(msgLen), size_t(datLen));
        buf.erase(0, size_t(48 + msgLen + datLen));
        return 1;
    }
}

namespace {
struct Json
{
    // Text that fails to parse leaves root null, and get then reports every key missing; each
    // field accessor parses the body anew.
    explicit Json(const std::string &text) : root(cJSON_ParseWithLength(text.data(), text.size())) {}
    ~Json() { cJSON_Delete(root); }
    const cJSON *get(const char *key) const
    {
        return root ? cJSON_GetObjectItemCaseSensitive(root, key) : nullptr;
    }
    cJSON *root;
};
} // namespace

int Request::intField(const char *key) const
{
    Json j(body);
    const cJSON *item = j.get(key);
    return cJSON_IsNumber(item) ? item->valueint : INT_MIN;
}

std::string Request::textField(const char *key) const
{
    Json j(body);
    const cJSON *item = j.get(key);
    return cJSON_IsString(item) ? std::string(item->valuestring) : std::string();
}

bool Request::hasField(const char *key) const
{
    Json j(body);
    return j.get(key) != nullptr;
}

} // namespace gnxp2sim
