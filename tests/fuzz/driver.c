/* A small stand-in for libFuzzer's main when clang is not the compiler: feeds random and
 * mutated inputs to LLVMFuzzerTestOneInput for a bounded number of seconds. Deterministic
 * seed, so a failure here repeats. Usage: fuzz_x [seconds] [seed files...] */
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

enum { MAX_INPUT = 8192 };

static uint64_t rng_state = 0x9E3779B97F4A7C15ull;

static uint32_t next_rand(void)
{
    rng_state ^= rng_state << 13;
    rng_state ^= rng_state >> 7;
    rng_state ^= rng_state << 17;
    return (uint32_t)(rng_state >> 16);
}

static double now_seconds(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (double)ts.tv_sec + ts.tv_nsec / 1e9;
}

static size_t load_seed(const char *path, uint8_t *buf)
{
    FILE *f = fopen(path, "rb");
    if (!f)
        return 0;
    size_t n = fread(buf, 1, MAX_INPUT, f);
    fclose(f);
    return n;
}

static void mutate(uint8_t *buf, size_t *len)
{
    switch (next_rand() % 5) {
    case 0: /* fresh random bytes */
        *len = next_rand() % MAX_INPUT;
        for (size_t i = 0; i < *len; i++)
            buf[i] = (uint8_t)next_rand();
        break;
    case 1: /* flip a few bytes */
        for (int i = 0; i < 4 && *len; i++)
            buf[next_rand() % *len] ^= (uint8_t)(1u << (next_rand() % 8));
        break;
    case 2: /* truncate */
        if (*len)
            *len = next_rand() % *len;
        break;
    case 3: /* insert printable text, JSON-ish */
    {
        static const char *tokens[] = {"{", "}", "[", "]", "\"", ":", ",", "null", "1", "-1",
                                       "\"result\"", "\"params\"", "NVNV", "0", "4294967296", "\\u0000"};
        const char *t = tokens[next_rand() % (sizeof tokens / sizeof tokens[0])];
        size_t tl = strlen(t);
        if (*len + tl < MAX_INPUT) {
            size_t at = *len ? next_rand() % (*len + 1) : 0;
            memmove(buf + at + tl, buf + at, *len - at);
            memcpy(buf + at, t, tl);
            *len += tl;
        }
        break;
    }
    default: /* extend with random bytes */
    {
        size_t extra = next_rand() % 64;
        for (size_t i = 0; i < extra && *len < MAX_INPUT; i++)
            buf[(*len)++] = (uint8_t)next_rand();
        break;
    }
    }
}

int main(int argc, char **argv)
{
    double seconds = argc > 1 ? atof(argv[1]) : 10.0;
    static uint8_t seeds[16][MAX_INPUT];
    size_t seed_len[16];
    int nseeds = 0;
    for (int i = 2; i < argc && nseeds < 16; i++) {
        seed_len[nseeds] = load_seed(argv[i], seeds[nseeds]);
        LLVMFuzzerTestOneInput(seeds[nseeds], seed_len[nseeds]);
        nseeds++;
    }
    static uint8_t buf[MAX_INPUT];
    size_t len = 0;
    unsigned long runs = 0;
    double end = now_seconds() + seconds;
    while (now_seconds() < end) {
        if (nseeds && next_rand() % 4 == 0) {
            int s = (int)(next_rand() % (uint32_t)nseeds);
            len = seed_len[s];
            memcpy(buf, seeds[s], len);
        }
        mutate(buf, &len);
        /* Hand over an exact-size heap copy so overreads are visible to sanitizers. */
        uint8_t *copy = malloc(len ? len : 1);
        if (!copy)
            return 1;
        memcpy(copy, buf, len);
        LLVMFuzzerTestOneInput(copy, len);
        free(copy);
        runs++;
    }
    printf("fuzz driver: %lu inputs in %.0f s, no crash\n", runs, seconds);
    return 0;
}
