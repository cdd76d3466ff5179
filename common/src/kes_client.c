#define _GNU_SOURCE
#include "kes_client.h"

#include <errno.h>
#include <stdatomic.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include "cbuf.h"
#include "kes_log.h"
#include "sockutil.h"
#include "sock.h"

#define TAG "client"

/* Receive rings above this use the double-mapped ring so every readable byte is one span. */
enum { KES_CLIENT_MMAP_THRESHOLD = 131072, CONNECT_TIMEOUT_MS = 5000, RECV_WAIT_MS = 100,
       SEND_BACKOFF_MS = 10 };

_Static_assert(sizeof(kes_client_para_t) == 56, "kes_client_para_t is part of the interface");
_Static_assert(offsetof(kes_client_para_t, connected_cb) == 16, "layout");
_Static_assert(offsetof(kes_client_para_t, user_data) == 48, "layout");

struct kes_client {
    uint32_t magic;
    char ip[SOCKET_ADDR_TEXT_LEN];
    int port;
    /* exit: stop requested or not running; exited: the pump is not running. Each is written by
     * one side and polled by the other. */
    _Atomic int exit;
    _Atomic int exited;
    socket_t socket;
    int wake_fd; /* eventfd: a send wakes the pump's wait, so queued bytes go out at once */
    pthread_t thread;
    int close_on_exit; /* stopped from its own pump: the pump closes the socket last */
    cbuf_t *rcbuf;
    cbuf_t *scbuf;
    kes_client_para_t para;
};

/* The handle whose pump runs on this thread, so a disconnect from a callback detaches. */
static _Thread_local kes_client_t *tls_pump_client;

kes_client_t *kes_client_create(const char *name, void *user_data, kes_client_para_t para)
{
    KES_FAIL_IF_NULL(name == NULL || name[0] == '\0', TAG);
    KES_FAIL_IF_NULL(para.recv_buf_size == 0 || para.send_buf_size == 0, TAG);
    kes_client_t *client = calloc(1, sizeof *client);
    KES_FAIL_IF_NULL(client == NULL, TAG);

    client->para = para;
    if (user_data)
        client->para.user_data = user_data;
    atomic_init(&client->exit, 1);
    atomic_init(&client->exited, 1);
    client->socket = socket_invalid;
    client->wake_fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (client->wake_fd < 0) {
        KES_LOG(1, TAG, "check [%s]", "client->wake_fd < 0");
        free(client);
        return NULL;
    }

    char ring_name[80];
    snprintf(ring_name, sizeof ring_name, "%.63s.r", name);
    int rtype = para.recv_buf_size > KES_CLIENT_MMAP_THRESHOLD ? CBUF_TYPE_MMAP : CBUF_TYPE_LINEAR;
    /* A negative size turns into a huge one that cbuf_new refuses. */
    client->rcbuf = cbuf_new(ring_name, (uint64_t)(int64_t)para.recv_buf_size, rtype);
    if (client->rcbuf == NULL) {
        KES_LOG(1, TAG, "check [%s]", "client->rcbuf == NULL");
        close(client->wake_fd);
        free(client);
        return NULL;
    }
    snprintf(ring_name, sizeof ring_name, "%.63s.s", name);
    client->scbuf = cbuf_new(ring_name, (uint64_t)(int64_t)para.send_buf_size, CBUF_TYPE_RING);
    if (client->scbuf == NULL) {
        KES_LOG(1, TAG, "check [%s]", "client->scbuf == NULL");
        cbuf_free(client->rcbuf);
        close(client->wake_fd);
        free(client);
        return NULL;
    }
    client->magic = KES_CLIENT_MAGIC;
    return client;
}

#define PUMP_LOG(fmt, ...)                                                                        \
    KES_LOG(4, TAG, "client local[%s:%d] remote[%s:%d] " fmt, lip, (int)lport, client->ip,       \
            client->port, ##__VA_ARGS__)

/* A ring the data callback cannot frame from would stall the connection: drop the older half. */
static void drop_older_half(cbuf_t *ring)
{
    int half = cbuf_count(ring) / 2;
    if (half > 0)
        cbuf_read_forward(ring, half);
}

/* The receive wait of one cycle, up to 100 ms. It also ends early when queued bytes can go out
 * or new ones were queued, so sending runs at socket speed instead of one send per wait.
 * 1 when the socket has bytes (or an error or hang-up) to read, 0 otherwise. */
static int pump_wait(kes_client_t *client)
{
    return kes_pump_wait(client->socket, client->wake_fd, cbuf_count(client->scbuf) > 0, RECV_WAIT_MS);
}

static void *kes_client_thread(void *arg)
{
    kes_client_t *client = arg;
    const kes_client_para_t *para = &client->para;
    void *ud = para->user_data;
    tls_pump_client = client;

    char lip[SOCKET_ADDR_TEXT_LEN] = "";
    uint16_t lport = 0;
    socket_local_addr(client->socket, lip, &lport);
    char name[80];
    snprintf(name, sizeof name, "cli_%s_%d", client->ip, client->port);
    kes_thread_setname(name);
    PUMP_LOG("start");

    if (para->connected_cb)
        para->connected_cb(client, ud);

    while (!atomic_load(&client->exit)) {
        if (para->loop_cb && para->loop_cb(client, ud) < 0) {
            PUMP_LOG("loop exit");
            break;
        }

        char *view;
        int len = cbuf_read_point(client->scbuf, &view);
        if (len > 0) {
            int sent = socket_send_by_time(client->socket, view, len, 0, 0);
            if (sent >= 1)
                cbuf_read_forward(client->scbuf, sent);
            else if (sent != -KES_ETIMEDOUT)
                kes_sleep_ms(SEND_BACKOFF_MS); /* a send error: back off; a full socket is
                                                  waited for by the receive wait (POLLOUT) */
        }

        len = cbuf_write_point(client->rcbuf, &view);
        if (len <= 0) {
            /* A zero-length recv would read as a closed peer; make room instead. */
            PUMP_LOG("cbuf is full, but there is no complete frame of data");
            drop_older_half(client->rcbuf);
            continue;
        }
        /* The socket is non-blocking: while bytes stream in, read without a wait first. */
        ssize_t got = recv(client->socket, view, (size_t)len, 0);
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            if (!pump_wait(client))
                continue;
            got = recv(client->socket, view, (size_t)len, 0);
            if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
                continue;
        }
        if (got <= 0) {
            char buf[128];
            int err = got == 0 ? 0 : errno; /* an orderly close leaves errno stale */
            PUMP_LOG("error[%s] closed", kes_strerror(err, buf, sizeof buf));
            break;
        }
        cbuf_write_forward(client->rcbuf, (int)got);

        len = cbuf_read_point(client->rcbuf, &view);
        if (len <= 0)
            continue;
        if (!para->data_cb) {
            cbuf_read_forward(client->rcbuf, len);
            continue;
        }
        int used = para->data_cb(client, view, len, ud);
        if (used >= 1 && used <= len) {
            cbuf_read_forward(client->rcbuf, used);
        } else if (cbuf_space(client->rcbuf) == 0) {
            /* Nothing framed (or a result beyond what was offered) and no room left. */
            PUMP_LOG("cbuf is full, but there is no complete frame of data");
            drop_older_half(client->rcbuf);
        }
    }

    if (para->disconnected_cb)
        para->disconnected_cb(client, ud);
    PUMP_LOG("exit");
    if (client->close_on_exit) {
        socket_close(client->socket);
        client->socket = socket_invalid;
        client->close_on_exit = 0;
    }
    tls_pump_client = NULL;
    /* Last touch of the handle: once exited is 1 the owner may free it. */
    atomic_store(&client->exited, 1);
    return NULL;
}

static void empty_ring(cbuf_t *ring)
{
    int n = cbuf_count(ring);
    if (n > 0)
        cbuf_read_forward(ring, n);
}

int kes_client_connect(kes_client_t *handle, const char *ip, int port)
{
    KES_FAIL_IF(handle == NULL, TAG);
    kes_client_t *client = handle;
    KES_FAIL_IF(client->magic != KES_CLIENT_MAGIC, TAG);
    KES_FAIL_IF(ip == NULL || ip[0] == '\0' || port == 0, TAG);
    KES_FAIL_IF(port < 0 || port > 65535, TAG);
    /* Refused rather than cut: a cut address would connect somewhere else. */
    KES_FAIL_IF(strlen(ip) >= sizeof client->ip, TAG);
    KES_FAIL_IF(client->exit != 1 || client->exited != 1, TAG);

    snprintf(client->ip, sizeof client->ip, "%s", ip);
    client->port = port;
    client->socket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    KES_FAIL_IF(socket_invalid == client->socket, TAG);

    /* Requests are small and written in parts (header, body, tail): without this, a part
     * queued after the pump sent the first waits for the peer's delayed acknowledgement. */
    int one = 1;
    setsockopt(client->socket, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    const kes_client_para_t *para = &client->para;
    if (para->sock_recv_buf_size)
        setsockopt(client->socket, SOL_SOCKET, SO_RCVBUF, &para->sock_recv_buf_size,
                   sizeof para->sock_recv_buf_size);
    if (para->sock_send_buf_size)
        setsockopt(client->socket, SOL_SOCKET, SO_SNDBUF, &para->sock_send_buf_size,
                   sizeof para->sock_send_buf_size);

    struct sockaddr_storage addr;
    socklen_t addrlen = 0;
    if (socket_addr_from(&addr, &addrlen, client->ip, (uint16_t)port) != 0 ||
        socket_connect_by_time(client->socket, (struct sockaddr *)&addr, addrlen,
                               CONNECT_TIMEOUT_MS) != 0) {
        socket_close(client->socket);
        client->socket = socket_invalid;
        return -1;
    }

    empty_ring(client->rcbuf);
    empty_ring(client->scbuf);
    client->close_on_exit = 0;
    atomic_store(&client->exit, 0);
    atomic_store(&client->exited, 0);
    int ret = kes_thread_create(&client->thread, kes_client_thread, client);
    if (ret != 0) {
        KES_LOG(1, TAG, "check [%s]", "ret != 0");
        socket_close(client->socket);
        client->socket = socket_invalid;
        atomic_store(&client->exit, 1);
        atomic_store(&client->exited, 1);
        return -1;
    }
    return 0;
}

int kes_client_disconnect(kes_client_t *handle)
{
    KES_FAIL_IF(handle == NULL, TAG);
    kes_client_t *client = handle;
    KES_FAIL_IF(client->magic != KES_CLIENT_MAGIC, TAG);
    if (atomic_load(&client->exit) == 1)
        return 0;
    atomic_store(&client->exit, 1);
    if (tls_pump_client == client) {
        /* Called from one of our own callbacks: the pump cannot join itself. It closes the
         * socket after its last callback, so no other descriptor can take the number while
         * the pump still uses it. */
        client->close_on_exit = 1;
        pthread_detach(pthread_self());
        return 0;
    }
    pthread_join(client->thread, NULL);
    socket_close(client->socket);
    client->socket = socket_invalid;
    return 0;
}

int kes_client_destory(kes_client_t *handle)
{
    KES_FAIL_IF(handle == NULL, TAG);
    kes_client_t *client = handle;
    KES_FAIL_IF(client->magic != KES_CLIENT_MAGIC, TAG);
    KES_FAIL_IF(client->exit != 1 || client->exited != 1, TAG);
    cbuf_free(client->rcbuf);
    cbuf_free(client->scbuf);
    close(client->wake_fd);
    client->magic = 0;
    free(client);
    return 0;
}

int kes_client_send_data(kes_client_t *handle, const void *data, int len)
{
    KES_FAIL_IF(handle == NULL, TAG);
    kes_client_t *client = handle;
    KES_FAIL_IF(client->magic != KES_CLIENT_MAGIC, TAG);
    if (atomic_load(&client->exited) == 1)
        return -1;
    int ret = cbuf_write(client->scbuf, data, len);
    if (ret > 0) {
        uint64_t one = 1;
        ssize_t ignored = write(client->wake_fd, &one, sizeof one);
        (void)ignored;
    }
    return ret;
}

int kes_client_send_space(kes_client_t *handle)
{
    KES_FAIL_IF(handle == NULL, TAG);
    kes_client_t *client = handle;
    KES_FAIL_IF(client->magic != KES_CLIENT_MAGIC, TAG);
    return cbuf_space(client->scbuf);
}
