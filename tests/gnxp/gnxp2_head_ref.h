#ifndef GNXP2_HEAD_REF_H
#define GNXP2_HEAD_REF_H
/* A header encoder of its own for tests and benchmarks, written from the header's field table
 * apart from the library, so a codec bug is not mirrored by the code that checks it. */
#include <stdint.h>
#include <string.h>

static inline uint32_t ref_adler32(const unsigned char *p, size_t n)
{
    uint32_t a = 1, b = 0;
    for (size_t i = 0; i < n; i++) {
        a = (a + p[i]) % 65521;
        b = (b + a) % 65521;
    }
    return b << 16 | a;
}

static inline void ref_put_le32(unsigned char *p, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        p[i] = (unsigned char)(v >> (8 * i));
}

static inline void ref_header(unsigned char h[48], uint32_t cmd, uint32_t async, uint32_t msg_len,
                              uint32_t dat_len)
{
    memset(h, 0, 48);
    memcpy(h, "NVNV", 4);
    ref_put_le32(h + 4, 0x20210124u);
    ref_put_le32(h + 8, cmd);
    ref_put_le32(h + 12, async);
    ref_put_le32(h + 36, msg_len);
    ref_put_le32(h + 40, dat_len);
    ref_put_le32(h + 44, ref_adler32(h, 44));
}

#endif
