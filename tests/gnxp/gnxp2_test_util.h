#pragma once
// Helpers for the gnxp2 codec tests: an independent header encoder (so a codec bug is not
// mirrored by the test) and small byte utilities.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace gnxp2test {

using Bytes = std::vector<unsigned char>;

inline uint32_t adler32(const unsigned char *p, size_t n)
{
    uint32_t a = 1, b = 0;
    for (size_t i = 0; i < n; i++) {
        a = (a + p[i]) % 65521;
        b = (b + a) % 65521;
    }
    return b << 16 | a;
}

inline void putLe32(unsigned char *p, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}

inline uint32_t le32(const unsigned char *p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

inline Bytes header(uint32_t cmd, uint32_t async, uint32_t msgLen, uint32_t datLen)
{
    Bytes h(48, 0);
    std::memcpy(h.data(), "NVNV", 4);
    putLe32(&h[4], 0x20210124);
    putLe32(&h[8], cmd);
    putLe32(&h[12], async);
    putLe32(&h[36], msgLen);
    putLe32(&h[40], datLen);
    putLe32(&h[44], adler32(h.data(), 44));
    return h;
}

inline Bytes packet(uint32_t cmd, uint32_t async, const std::string &body, const std::string &tail = {})
{
    Bytes p = header(cmd, async, uint32_t(body.size()), uint32_t(tail.size()));
    p.insert(p.end(), body.begin(), body.end());
    p.insert(p.end(), tail.begin(), tail.end());
    return p;
}

inline Bytes hex(const char *text)
{
    Bytes out;
    unsigned v = 0;
    int digits = 0;
    for (const char *c = text; *c; c++) {
        int d = (*c >= '0' && *c <= '9') ? *c - '0' : (*c >= 'a' && *c <= 'f') ? *c - 'a' + 10 : -1;
        if (d < 0)
            continue;
        v = v << 4 | unsigned(d);
        if (++digits == 2) {
            out.push_back(static_cast<unsigned char>(v));
            v = 0;
            digits = 0;
        }
    }
    return out;
}

} // namespace gnxp2test
