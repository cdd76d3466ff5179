/* Receive-side framing speed: find + unpack over a buffer of packets with garbage between them,
 * against a baseline in the same run that looks for the same "NVNV" start codes the plain way
 * (memchr for an 'N', then the other three bytes) and walks from header to header by their
 * lengths, trusting them (no version, checksum or length checks): what framing costs at the
 * least. The two take turns, round by round; the ratio of their times in each round is printed
 * as min / median / max. Usage: bench_gnxp2_find [packets] */
#define _GNU_SOURCE
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "gnxp2_head_ref.h"
#include "kes_gnxp2_protocol.h"

static uint32_t g_rng = 0x2545F491u;

static uint32_t next_rand(void)
{
    g_rng ^= g_rng << 13;
    g_rng ^= g_rng >> 17;
    g_rng ^= g_rng << 5;
    return g_rng;
}

static double now_s(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (double)ts.tv_sec + ts.tv_nsec / 1e9;
}

/* Garbage never holds an 'N', so the only start codes are the packets'. */
static unsigned char garbage_byte(void)
{
    unsigned char c = (unsigned char)next_rand();
    return c == 'N' ? 'n' : c;
}

/* Packets: three in four are media frames of 200 bytes to 8 KiB, the rest JSON answers. */
static size_t build(unsigned char *buf, int packets)
{
    size_t off = 0;
    for (int i = 0; i < packets; i++) {
        size_t gap = next_rand() % 64;
        for (size_t g = 0; g < gap; g++)
            buf[off++] = garbage_byte();
        int media = next_rand() % 4 != 0;
        uint32_t body = media ? 200 + next_rand() % 8000 : 60 + next_rand() % 400;
        ref_header(buf + off, media ? NV_CMD_MEDIA : 101026, 0, body, 0);
        off += NV_MsgHead_L;
        for (uint32_t b = 0; b < body; b++)
            buf[off++] = garbage_byte();
    }
    return off;
}

static int find_unpack(const unsigned char *buf, size_t len)
{
    const char *data = (const char *)buf;
    size_t off = 0;
    int found = 0;
    while (off < len) {
        const char *pkt = NULL;
        int n = kes_gnxp2_protocol_find_packet(data + off, (int)(len - off), &pkt);
        if (n <= 0)
            break;
        uint32_t cmd;
        const char *body;
        int body_len;
        off = (size_t)(pkt - data);
        if (kes_gnxp2_protocol_unpack(pkt, n, &cmd, &body, &body_len) != 0) {
            off += NV_MsgHead_L;
            continue;
        }
        found++;
        off += (size_t)n;
    }
    return found;
}

static uint32_t le32(const unsigned char *p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

/* The start code found by memchr for its first byte, then the header skipped by its two
 * lengths unchecked. */
static int walk_unchecked(const unsigned char *buf, size_t len)
{
    int found = 0;
    const unsigned char *p = buf, *end = buf + len;
    while (end - p >= NV_MsgHead_L) {
        p = memchr(p, 'N', (size_t)(end - p) - 3);
        if (p == NULL || end - p < NV_MsgHead_L)
            break;
        if (memcmp(p, "NVNV", 4) != 0) {
            p++;
            continue;
        }
        found++;
        p += NV_MsgHead_L + (size_t)le32(p + 36) + le32(p + 40);
    }
    return found;
}

static double timed(int (*fn)(const unsigned char *, size_t), const unsigned char *buf, size_t len,
                    int want)
{
    double t0 = now_s();
    int got = fn(buf, len);
    double dt = now_s() - t0;
    if (got != want) {
        fprintf(stderr, "found %d packets, want %d\n", got, want);
        exit(1);
    }
    return dt;
}

static int by_value(const void *a, const void *b)
{
    double x = *(const double *)a, y = *(const double *)b;
    return x < y ? -1 : x > y;
}

int main(int argc, char **argv)
{
    int packets = argc > 1 ? atoi(argv[1]) : 20000;
    if (packets <= 0 || packets > 1000000)
        packets = 20000;
    unsigned char *buf = malloc((size_t)packets * (64 + NV_MsgHead_L + 8200));
    if (buf == NULL)
        return 1;
    size_t len = build(buf, packets);
    /* Rounds alternate which way runs first, so a busy spell of the machine or a warm cache
     * favours neither. */
    enum { ROUNDS = 41 };
    double ratio[ROUNDS], best_framed = 1e300, best_walked = 1e300;
    timed(find_unpack, buf, len, packets); /* both warm, pages touched */
    timed(walk_unchecked, buf, len, packets);
    for (int r = 0; r < ROUNDS; r++) {
        double framed, walked;
        if (r % 2) {
            walked = timed(walk_unchecked, buf, len, packets);
            framed = timed(find_unpack, buf, len, packets);
        } else {
            framed = timed(find_unpack, buf, len, packets);
            walked = timed(walk_unchecked, buf, len, packets);
        }
        ratio[r] = framed / walked;
        best_framed = framed < best_framed ? framed : best_framed;
        best_walked = walked < best_walked ? walked : best_walked;
    }
    qsort(ratio, ROUNDS, sizeof ratio[0], by_value);
    printf("gnxp2 framing over %d packets (%.1f MB, garbage between them), %d interleaved rounds\n", packets,
           len / 1e6, ROUNDS);
    printf("  find+unpack (best round):            %12.0f packets/s\n", packets / best_framed);
    printf("  memchr walk, unchecked (best round): %12.0f packets/s\n", packets / best_walked);
    printf("  time ratio find+unpack / memchr walk, per round: min %.2f / median %.2f / max %.2f\n", ratio[0],
           ratio[ROUNDS / 2], ratio[ROUNDS - 1]);
    free(buf);
    return 0;
}
