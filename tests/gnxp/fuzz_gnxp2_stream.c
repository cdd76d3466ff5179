/* Received bytes in random chunks through the receive loop: find, skip what lies before the
 * start code, unpack (a bad header skips 48 bytes), then the answer reader or the media head.
 * Each chunk lands in an exact-size heap buffer, so any read past the received bytes trips
 * the address sanitizer. */
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "kes_gnxp2_protocol.h"
#include "fuzz_quiet.h"

enum { ANSWER_BUF = 51200 };

static unsigned char g_answer[ANSWER_BUF];

static size_t drain(const char *buf, size_t len)
{
    size_t off = 0;
    while (off < len) {
        const char *pkt = NULL;
        int n = kes_gnxp2_protocol_find_packet(buf + off, (int)(len - off), &pkt);
        if (n == -1)
            return len > 3 ? len - 3 : off; /* keep a start code that may straddle */
        if (n == 0)
            break;
        if (pkt < buf + off || pkt + n > buf + len || n < NV_MsgHead_L)
            abort();
        off = (size_t)(pkt - buf);
        uint32_t cmd = 0;
        const char *body = NULL;
        int body_len = -1;
        if (kes_gnxp2_protocol_unpack(pkt, n, &cmd, &body, &body_len) != 0) {
            off += NV_MsgHead_L;
            continue;
        }
        if (body != pkt + NV_MsgHead_L || body_len != n - NV_MsgHead_L)
            abort();
        if (cmd == NV_CMD_MEDIA) {
            if (body_len >= (int)sizeof(NV_DataHead)) {
                NV_DataHead head;
                memcpy(&head, body, sizeof head);
                (void)head;
            }
        } else {
            int out_len = ANSWER_BUF;
            kes_gnxp2_package2struct(cmd, body, body_len, g_answer, &out_len);
        }
        off += (size_t)n;
    }
    return off;
}

int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_quiet_once();
    if (size < 2)
        return 0;
    uint32_t rng = data[0] | (uint32_t)data[1] << 8 | 1u;
    data += 2;
    size -= 2;

    char *pending = NULL;
    size_t pending_len = 0;
    size_t pos = 0;
    while (pos < size) {
        rng = rng * 1103515245u + 12345u;
        size_t chunk = 1 + (rng >> 16) % 512;
        if (chunk > size - pos)
            chunk = size - pos;
        char *buf = malloc(pending_len + chunk);
        if (buf == NULL)
            abort();
        if (pending_len)
            memcpy(buf, pending, pending_len);
        memcpy(buf + pending_len, data + pos, chunk);
        free(pending);
        size_t len = pending_len + chunk;
        pos += chunk;
        size_t used = drain(buf, len);
        if (used > len)
            abort();
        pending_len = len - used;
        pending = NULL;
        if (pending_len) {
            pending = malloc(pending_len);
            if (pending == NULL)
                abort();
            memcpy(pending, buf + used, pending_len);
        }
        free(buf);
    }
    free(pending);
    return 0;
}
