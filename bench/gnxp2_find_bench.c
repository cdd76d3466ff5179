/* Receive-side framing speed: packets per second for find + unpack over a buffer of packets
 * with garbage between them, against a baseline measured in the same run that finds the same
 * "NVNV" start codes and walks from header to header by their lengths, trusting them (no
 * version, checksum or length checks): what framing costs at the least. A plain scan of every
 * byte for the start code is printed too, for scale. Usage: bench_gnxp2_find [packets] */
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

/* The same headers, found the same way, then skipped by their two lengths unchecked. */
static int walk_unchecked(const unsigned char *buf, size_t len)
{
    int found = 0;
    const unsigned char *p = buf, *end = buf + len;
    while (end - p >= NV_MsgHead_L && (p = memmem(p, (size_t)(end - p), "NVNV", 4)) != NULL &&
           end - p >= NV_MsgHead_L) {
        found++;
        p += NV_MsgHead_L + (size_t)le32(p + 36) + le32(p + 40);
    }
    return found;
}

static int plain_scan(const unsigned char *buf, size_t len)
{
    int found = 0;
    const unsigned char *p = buf, *end = buf + len;
    while ((p = memmem(p, (size_t)(end - p), "NVNV", 4)) != NULL) {
        found++;
        p += 4;
    }
    return found;
}

/* Best of several timed rounds, bounded in count and time. */
static double rate(int (*fn)(const unsigned char *, size_t), const unsigned char *buf, size_t len,
                   int want)
{
    double best = 0;
    double stop = now_s() + 1.0;
    for (int round = 0; round < 50 && (round < 3 || now_s() < stop); round++) {
        double t0 = now_s();
        int got = fn(buf, len);
        double dt = now_s() - t0;
        if (got != want) {
            fprintf(stderr, "found %d packets, want %d\n", got, want);
            exit(1);
        }
        if (dt > 0 && want / dt > best)
            best = want / dt;
    }
    return best;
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
    double framed = rate(find_unpack, buf, len, packets);
    double walked = rate(walk_unchecked, buf, len, packets);
    double scanned = rate(plain_scan, buf, len, packets);
    printf("gnxp2 framing over %d packets (%.1f MB, garbage between them)\n", packets, len / 1e6);
    printf("  find+unpack:                 %12.0f packets/s\n", framed);
    printf("  unchecked header walk:       %12.0f packets/s\n", walked);
    printf("  ratio find+unpack / walk:    %.2f   (like for like: the same headers, with and without checks)\n",
           framed / walked);
    printf("  for scale, NVNV scan of every byte: %.0f packets/s (ratio %.2f)\n", scanned, framed / scanned);
    free(buf);
    return 0;
}
