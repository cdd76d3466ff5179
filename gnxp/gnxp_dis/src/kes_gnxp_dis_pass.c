/* Password fields of set-ip and set-password, and the request UUID. */
#define _GNU_SOURCE
#include <pthread.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <sys/random.h>
#include <sys/time.h>

#include "kes_gnxp_dis_priv.h"
#include "nv_aes.h"

enum { WORK_LEN = 128, HEX_MAX = 127 };

static int hex_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return 0;
}

/* The key lives only for one call: the UUID's hexadecimal digits, then the serial number's
 * first 16 characters OR-ed in from the last key byte toward the first. */
static void kes_gnxp_dis_pass_key_generate(const char *uuid, const char *sn,
                                           unsigned char key[NV_AES_KEY_LEN])
{
    if (key)
        memset(key, 0, NV_AES_KEY_LEN);
    if (uuid == NULL || sn == NULL || key == NULL) {
        KES_LOG(1, TAG, "check [%s]", "uuid == NULL || sn == NULL || key == NULL");
        return;
    }
    char work[WORK_LEN] = {0};
    size_t n = 0;
    for (const char *p = uuid; *p; p++) {
        if (*p == '-')
            continue;
        if (n + 1 >= sizeof work)
            return; /* does not fit: the key stays zero */
        work[n++] = *p;
    }
    for (int i = 0; i < NV_AES_KEY_LEN; i++)
        key[i] = (unsigned char)(hex_value(work[2 * i]) << 4 | hex_value(work[2 * i + 1]));
    size_t sn_len = strnlen(sn, NV_AES_KEY_LEN);
    for (size_t i = 0; i < sn_len; i++)
        key[NV_AES_KEY_LEN - 1 - i] |= (unsigned char)sn[i];
}

int kes_gnxp_dis_pass_aes_encrypt(const char *uuid, const char *sn, const char *in, int in_len,
                                  char *out, int out_size)
{
    KES_FAIL_IF(uuid == NULL || sn == NULL || in == NULL || out == NULL, TAG);
    KES_FAIL_IF(in_len < 0, TAG);
    int n = in_len > HEX_MAX ? HEX_MAX : in_len;
    /* Always room for a zero after the text (16 characters take two blocks), so the
     * recovered clear text ends inside its blocks. */
    int blocks = (n / NV_AES_BLOCK_LEN + 1) * NV_AES_BLOCK_LEN;
    if (out_size < 2 * blocks)
        return -1;
    unsigned char block[WORK_LEN] = {0};
    memcpy(block, in, (size_t)n);
    unsigned char key[NV_AES_KEY_LEN];
    kes_gnxp_dis_pass_key_generate(uuid, sn, key);
    int ret = nv_aes_encrypt(key, block, blocks);
    memset(key, 0, sizeof key);
    if (ret != 0)
        return -1;
    static const char digits[] = "0123456789abcdef";
    for (int i = 0; i < blocks; i++) {
        out[2 * i] = digits[block[i] >> 4];
        out[2 * i + 1] = digits[block[i] & 15];
    }
    return 0;
}

int kes_gnxp_dis_pass_aes_decrypt(const char *uuid, const char *sn, const char *in, int in_len,
                                  char *out, int out_size)
{
    KES_FAIL_IF(uuid == NULL || sn == NULL || in == NULL || out == NULL, TAG);
    int h = in_len > HEX_MAX ? HEX_MAX : in_len;
    if (h < 0 || h % (2 * NV_AES_BLOCK_LEN) != 0 || out_size < h / 2)
        return -1;
    unsigned char key[NV_AES_KEY_LEN];
    kes_gnxp_dis_pass_key_generate(uuid, sn, key);
    for (int i = 0; i < h / 2; i++)
        out[i] = (char)(hex_value(in[2 * i]) << 4 | hex_value(in[2 * i + 1]));
    int ret = nv_aes_decrypt(key, (unsigned char *)out, h / 2);
    memset(key, 0, sizeof key);
    return ret == 0 ? 0 : -1;
}

/* Private generator state: a Park-Miller minimal-standard step per UUID, under a lock, mixed
 * with bytes from the kernel. The process-wide rand() is never touched. */
static pthread_mutex_t g_uuid_lock = PTHREAD_MUTEX_INITIALIZER;
static uint32_t g_uuid_state = 0x2545F491u;

static uint32_t park_miller_next(void)
{
    pthread_mutex_lock(&g_uuid_lock);
    int32_t s = (int32_t)(g_uuid_state % 2147483647u);
    if (s == 0)
        s = 1;
    int32_t t = 16807 * (s % 127773) - 2836 * (s / 127773);
    if (t <= 0)
        t += 2147483647;
    g_uuid_state = (uint32_t)t;
    pthread_mutex_unlock(&g_uuid_lock);
    return (uint32_t)t;
}

static void random_words(uint32_t *words, size_t count)
{
    size_t want = count * sizeof *words, got = 0;
    while (got < want) {
        ssize_t n = getrandom((char *)words + got, want - got, 0);
        if (n <= 0)
            break;
        got += (size_t)n;
    }
    /* No kernel bytes (very old kernel): a private xorshift still keeps the texts apart. */
    static _Thread_local uint64_t x;
    for (size_t i = got / sizeof *words; i < count; i++) {
        if (x == 0)
            x = (uint64_t)park_miller_next() << 32 | park_miller_next();
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        words[i] = (uint32_t)(x >> 16);
    }
}

int kes_gnxp_dis_rand_uuid(char *out, int size)
{
    if (out == NULL || size < 37)
        return -1;
    struct timeval tv;
    gettimeofday(&tv, NULL);
    uint32_t ms = (uint32_t)((uint64_t)tv.tv_sec * 1000u + (uint64_t)tv.tv_usec / 1000u);
    uint32_t r[18];
    random_words(r, 18);
    uint32_t v = park_miller_next();
    for (int i = 0; i < 16; i++)
        v += r[i];
    unsigned short g2 = (unsigned short)(v >> 16);
    unsigned short g3 = (unsigned short)((v >> 4) & 0x0fff);
    unsigned short g4 = (unsigned short)(((r[16] >> 16) & 0x3fff) | 0x8000);
    unsigned short g5 = (unsigned short)(r[16] & 0xffff);
    snprintf(out, (size_t)size, "%8.8x-%4.4hx-4%3.3hx-%4.4hx-%4.4hx%8.8x", ms, g2, g3, g4, g5,
             r[17]);
    return 0;
}
