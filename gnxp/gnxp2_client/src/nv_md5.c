/* MD5 as RFC 1321 describes it: 64-byte blocks, four rounds of sixteen steps, padding with
 * 0x80 then zeros to 56 bytes mod 64, then the bit count, all words little-endian. */
#include "nv_md5.h"

#include <string.h>

/* Only the first byte is 0x80 and the rest are zero, so any pad length from 1 to 64 taken from the
   start gives the marker bit followed by zeros. */
static const unsigned char PADDING[64] = {0x80};

/* T[i] = floor(2^32 * |sin(i + 1)|). */
static const uint32_t T[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

/* Per round: the shift of each of the four step positions, and how the word index moves. */
static const unsigned S[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

/* n always comes from S and so lies between 4 and 23; the right shift by 32 - n therefore never
   reaches 32 bits. */
static uint32_t rotl(uint32_t x, unsigned n) { return x << n | x >> (32 - n); }

void NV_MD5Init(NV_MD5_CTX *ctx)
{
    /* count is the message length in bits as a 64-bit value, with the low word first; buffer holds
       the bytes of a block not yet transformed. */
    ctx->count[0] = ctx->count[1] = 0;
    ctx->state[0] = 0x67452301;
    ctx->state[1] = 0xefcdab89;
    ctx->state[2] = 0x98badcfe;
    ctx->state[3] = 0x10325476;
    memset(ctx->buffer, 0, sizeof ctx->buffer);
}

/* len counts bytes and should be a multiple of 4, since trailing bytes past the last whole word
   are not written; each word goes out least significant byte first. */
void NV_MD5Encode(unsigned char *output, const uint32_t *input, uint32_t len)
{
    for (uint32_t i = 0, j = 0; j + 3 < len; i++, j += 4) {
        output[j] = (unsigned char)(input[i] & 0xff);
        output[j + 1] = (unsigned char)((input[i] >> 8) & 0xff);
        output[j + 2] = (unsigned char)((input[i] >> 16) & 0xff);
        output[j + 3] = (unsigned char)((input[i] >> 24) & 0xff);
    }
}

void NV_MD5Decode(uint32_t *output, const unsigned char *input, uint32_t len)
{
    for (uint32_t i = 0, j = 0; j + 3 < len; i++, j += 4)
        output[i] = (uint32_t)input[j] | (uint32_t)input[j + 1] << 8 |
                    (uint32_t)input[j + 2] << 16 | (uint32_t)input[j + 3] << 24;
}

void NV_MD5Transform(uint32_t state[4], const unsigned char block[64])
{
    uint32_t x[16];
    NV_MD5Decode(x, block, 64);
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (unsigned i = 0; i < 64; i++) {
        /* The round picks the mixing function and the word order; for example, i = 17 is round 1
           with k = (85 + 1) % 16 = 6. */
        unsigned round = i / 16;
        uint32_t f;
        unsigned k;
        switch (round) {
        case 0: f = (b & c) | (~b & d); k = i; break;             /* F */
        case 1: f = (b & d) | (c & ~d); k = (5 * i + 1) % 16; break; /* G */
        case 2: f = b ^ c ^ d; k = (3 * i + 5) % 16; break;       /* H */
        default: f = c ^ (b | ~d); k = (7 * i) % 16; break;       /* I */
        }
        /* The rotated sum becomes the new b while a, d and c each move one place, so the four
           words rotate through their roles every step. */
        uint32_t next = b + rotl(a + f + x[k] + T[i], S[round][i % 4]);
        a = d;
        d = c;
        c = b;
        b = next;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    memset(x, 0, sizeof x);
}

void NV_MD5Update(NV_MD5_CTX *ctx, const unsigned char *input, uint32_t len)
{
    /* The buffered byte count is the bit count divided by 8, mod 64; after 70 bytes, count[0] =
       560, giving index 6. */
    uint32_t index = (ctx->count[0] >> 3) & 0x3f;
    uint32_t bits = len << 3;
    ctx->count[0] += bits;
    if (ctx->count[0] < bits)
        ctx->count[1]++;
    ctx->count[1] += len >> 29;

    /* Worked case: with index 6 and len 100, part is 58, so the filled buffer is transformed, no
       further whole block fits, and 42 bytes go to buffer[0]. */
    uint32_t part = 64 - index;
    uint32_t i = 0;
    if (len >= part) {
        memcpy(&ctx->buffer[index], input, part);
        NV_MD5Transform(ctx->state, ctx->buffer);
        for (i = part; i + 63 < len; i += 64)
            NV_MD5Transform(ctx->state, &input[i]);
        index = 0;
    }
    if (len > i)
        memcpy(&ctx->buffer[index], &input[i], len - i);
}

void NV_MD5Final(NV_MD5_CTX *ctx, unsigned char digest[16])
{
    unsigned char bits[8];
    /* The length is encoded before padding, because the padding updates change count. */
    NV_MD5Encode(bits, ctx->count, 8);
    uint32_t index = (ctx->count[0] >> 3) & 0x3f;
    /* This makes index + pad land on 56 mod 64; index 60 gives 60, and index 56 gives a full
       64-byte block. */
    uint32_t pad = index < 56 ? 56 - index : 120 - index;
    NV_MD5Update(ctx, PADDING, pad);
    NV_MD5Update(ctx, bits, 8);
    NV_MD5Encode(digest, ctx->state, 16);
    memset(ctx, 0, sizeof *ctx);
}

/* out needs 33 bytes; null data or zero len hashes the empty message, and NULL comes back only
   when out is null. */
char *our_md5data(const unsigned char *data, uint32_t len, char *out)
{
    static const char hex[] = "0123456789abcdef";
    if (out == NULL)
        return NULL;
    NV_MD5_CTX ctx;
    unsigned char digest[16];
    NV_MD5Init(&ctx);
    if (data && len)
        NV_MD5Update(&ctx, data, len);
    NV_MD5Final(&ctx, digest);
    for (int i = 0; i < 16; i++) {
        out[2 * i] = hex[digest[i] >> 4];
        out[2 * i + 1] = hex[digest[i] & 0x0f];
    }
    out[32] = '\0';
    return out;
}
