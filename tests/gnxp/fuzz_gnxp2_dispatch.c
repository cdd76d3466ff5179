/* The client's receive side over a handle without a connection: arbitrary bytes in random
 * chunks, kept and dropped as the transport would (unconsumed bytes stay, a full ring loses its
 * older half), with a request sometimes waiting. Media and pushes reach callbacks that read
 * every byte they are given, so a span past the received bytes trips the address sanitizer. */
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "fuzz_quiet.h"
#include "gnxp2_head_ref.h"
#include "kes_gnxp2_client_internal.h"

enum { RING = 131072 };

static volatile unsigned g_sum;

static void on_gone(void *h, void *u) {}

static void on_media(void *h, const char *p, int len, int type, gnxp_stream_info_t info, void *u)
{
    if (len < 0)
        abort();
    for (int i = 0; i < len; i++)
        g_sum += (unsigned char)p[i];
}

static void on_push(void *h, uint32_t cmd, const void *msg, int len, void *u)
{
    if (len <= 0 || len > GC_ANSWER_BUF)
        abort();
    const unsigned char *m = msg;
    g_sum += m[0] + m[len - 1];
}

int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static void *handle;
    static char ring[RING];
    fuzz_quiet_once();
    if (!handle) {
        handle = kes_gnxp2_client_create(on_gone, on_media, NULL);
        if (!handle)
            abort();
        kes_gnxp2_client_set_async_msg(handle, on_push, NULL);
    }
    if (size < 3)
        return 0;
    uint32_t rng = data[0] | (uint32_t)data[1] << 8 | 1u;
    /* The waiting request: none, or one whose answer the reader knows. */
    static const uint32_t waits[] = {GC_NO_REQUEST, 100000, 100100, 100402, 100700, 101025};
    kes_gnxp2_client_test_expect(handle, waits[data[2] % (sizeof waits / sizeof waits[0])]);
    int fix_sums = data[2] & 0x80;
    data += 3;
    size -= 3;
    /* Half the inputs get valid check sums on every header, so packets get past the check. */
    uint8_t *fixed = NULL;
    if (fix_sums && size >= 48) {
        fixed = malloc(size);
        if (!fixed)
            abort();
        memcpy(fixed, data, size);
        for (size_t i = 0; i + 48 <= size; i++)
            if (memcmp(fixed + i, "NVNV", 4) == 0)
                ref_put_le32(fixed + i + 44, ref_adler32(fixed + i, 44));
        data = fixed;
    }

    size_t held = 0, pos = 0;
    while (pos < size) {
        rng = rng * 1103515245u + 12345u;
        size_t chunk = 1 + (rng >> 16) % 2048;
        if (chunk > size - pos)
            chunk = size - pos;
        if (held + chunk > RING) { /* the transport's half-drop */
            size_t half = held / 2;
            memmove(ring, ring + half, held - half);
            held -= half;
            if (held + chunk > RING)
                chunk = RING - held;
        }
        memcpy(ring + held, data + pos, chunk);
        held += chunk;
        pos += chunk;
        /* An exact-size copy: reads past the offered bytes are caught. */
        char *view = malloc(held);
        if (!view)
            abort();
        memcpy(view, ring, held);
        int used = kes_gnxp2_client_test_feed(handle, view, (int)held);
        free(view);
        if (used > (int)held)
            abort();
        if (used > 0) {
            memmove(ring, ring + used, held - (size_t)used);
            held -= (size_t)used;
        }
    }
    free(fixed);
    return 0;
}
