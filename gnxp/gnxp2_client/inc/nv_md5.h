#ifndef NV_MD5_H
#define NV_MD5_H
/* MD5 (RFC 1321) with the reference interface, used for the login digest. */
#include <stdint.h>

#include "kes_export.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct NV_MD5_CTX {
    uint32_t count[2];        /* bits hashed, low word first */
    uint32_t state[4];        /* A, B, C, D */
    unsigned char buffer[64]; /* input not yet transformed */
} NV_MD5_CTX;

KES_API void NV_MD5Init(NV_MD5_CTX *ctx);
KES_API void NV_MD5Update(NV_MD5_CTX *ctx, const unsigned char *input, uint32_t len);
KES_API void NV_MD5Final(NV_MD5_CTX *ctx, unsigned char digest[16]);
KES_API void NV_MD5Transform(uint32_t state[4], const unsigned char block[64]);
/* Words to little-endian bytes (len bytes, a multiple of 4) and back. */
KES_API void NV_MD5Encode(unsigned char *output, const uint32_t *input, uint32_t len);
KES_API void NV_MD5Decode(uint32_t *output, const unsigned char *input, uint32_t len);

/* The digest of len bytes as 32 lower-case hex characters and a zero (33 bytes) into out.
 * out, or null when out is null. */
KES_API char *our_md5data(const unsigned char *data, uint32_t len, char *out);

#ifdef __cplusplus
}
#endif
#endif
