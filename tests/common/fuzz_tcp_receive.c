/* The TCP receive path over a real loopback connection: a peer sends the input in chunks the
 * input chooses and then closes; the pump reads into a small plain ring or a double-mapped one
 * and offers the readable bytes to a data callback that consumes what the input says (nothing,
 * part, all, or more than offered). Every offered span must be bytes the peer sent, in order,
 * readable whole (the address sanitizer sees any overread) and no longer than the ring. */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdatomic.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include "kes_client.h"
#include "kes_gnxp_log.h"

enum { PLAIN_RING = 256, MAPPED_RING = 135168 };

struct run {
    const uint8_t *sent;
    size_t sent_len;
    size_t pos;      /* where the next offered span may start, at the earliest */
    uint32_t rng;    /* consumption choices */
    int ring;
    atomic_int done;
};

static uint32_t step(uint32_t *s)
{
    *s = *s * 1103515245u + 12345u;
    return *s >> 8;
}

static int on_data(kes_client_t *h, const char *data, int len, void *ud)
{
    (void)h;
    struct run *r = ud;
    if (len <= 0 || len > r->ring)
        abort();
    /* The span must be sent bytes at or after the consumed position (older ones may have been
     * dropped when nothing could be framed). */
    size_t at = r->pos;
    while (at + (size_t)len <= r->sent_len && memcmp(r->sent + at, data, (size_t)len) != 0)
        at++;
    if (at + (size_t)len > r->sent_len)
        abort();
    int used;
    switch (step(&r->rng) % 5) {
    case 0: used = 0; break;
    case 1: used = len + 7; break; /* more than offered: consumed nothing */
    case 2: used = -1; break;
    case 3: used = 1 + (int)(step(&r->rng) % (uint32_t)len); break;
    default: used = len; break;
    }
    if (used >= 1 && used <= len)
        r->pos = at + (size_t)used;
    else
        r->pos = at;
    return used;
}

static int on_disconnected(kes_client_t *h, void *ud)
{
    (void)h;
    atomic_store(&((struct run *)ud)->done, 1);
    return 0;
}

static int listener = -1;
static uint16_t port;

static void setup_once(void)
{
    if (listener >= 0)
        return;
    kes_gnxp_log_set_level(0);
    listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    struct sockaddr_in a = {.sin_family = AF_INET, .sin_port = 0};
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    if (listener < 0 || bind(listener, (struct sockaddr *)&a, sizeof a) != 0 || listen(listener, 8) != 0 ||
        getsockname(listener, (struct sockaddr *)&a, &n) != 0)
        abort();
    port = ntohs(a.sin_port);
}

static void sleep_us(long us)
{
    struct timespec ts = {0, us * 1000L};
    nanosleep(&ts, NULL);
}

int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    setup_once();
    if (size < 2)
        return 0;
    struct run r = {.sent = data + 2, .sent_len = size - 2, .rng = data[1], .ring = (data[0] & 0x80) ? MAPPED_RING : PLAIN_RING};
    atomic_init(&r.done, 0);
    kes_client_para_t para = {
        .recv_buf_size = r.ring,
        .send_buf_size = 1024,
        .disconnected_cb = on_disconnected,
        .data_cb = on_data,
        .user_data = &r,
    };
    kes_client_t *c = kes_client_create("fuzz", NULL, para);
    if (!c || kes_client_connect(c, "127.0.0.1", port) != 0)
        abort();
    int peer = accept(listener, NULL, NULL);
    if (peer < 0)
        abort();
    /* Chunks of 1..64 bytes, so frames straddle reads and the ring wraps. */
    uint32_t chunks = data[0];
    for (size_t off = 0; off < r.sent_len;) {
        size_t n = 1 + step(&chunks) % 64;
        if (n > r.sent_len - off)
            n = r.sent_len - off;
        ssize_t w = send(peer, r.sent + off, n, MSG_NOSIGNAL);
        if (w <= 0)
            abort();
        off += (size_t)w;
    }
    close(peer);
    for (int waited = 0; !atomic_load(&r.done); waited++) {
        if (waited > 200000)
            abort(); /* 10 s: the pump never saw the close */
        sleep_us(50);
    }
    if (kes_client_disconnect(c) != 0 || kes_client_destory(c) != 0)
        abort();
    return 0;
}
