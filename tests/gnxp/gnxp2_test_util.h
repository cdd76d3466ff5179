/*
 * Builds gnxp2 test packets as a 48-byte header from ref_header followed by the body and then the
 * tail, and converts bytes to little-endian words or from hex text.
 */
#pragma once
// Helpers for the gnxp2 codec tests: packets from the reference header encoder, byte utilities.
#include "gnxp2_head_ref.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace gnxp2test {

using Bytes = std::vector<unsigned char>;

inline uint32_t le32(const unsigned char *p)
{
    // Byte 0 is the least significant, so the bytes 01 02 00 00 give 0x201.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

inline Bytes header(uint32_t cmd, uint32_t async, uint32_t msgLen, uint32_t datLen)
{
    Bytes h(48, 0);
    ref_header(h.data(), cmd, async, msgLen, datLen);
    return h;
}

inline Bytes packet(uint32_t cmd, uint32_t async, const std::string &body, const std::string &tail = {})
{
    // The header's two lengths are the body and tail sizes, so the packet is 48 + body + tail
    // bytes long.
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
        // Only lower-case hex digits count; anything else, upper case and spaces included, is
        // skipped, and an odd last digit is dropped.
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
