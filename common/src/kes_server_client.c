/* One accepted connection: its rings and its pump. */
#define _GNU_SOURCE
#include <errno.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include "kes_log.h"
#include "sockutil.h"
#include "kes_server_priv.h"

/* RECV_WAIT_MS bounds one pump cycle, so the exit flag and loop_cb are checked at least every 100
   ms. SEND_BACKOFF_MS is the pause after a send that failed other than by timeout. */
enum { RECV_WAIT_MS = 100, SEND_BACKOFF_MS = 10 };

/* On success the client owns sock. On any NULL return the caller keeps it, which is why socket is
   cleared before the destroy calls below. */
kes_server_client_t *kes_server_client_create(kes_server_t *server, socket_t sock, const char *ip,
                                              int port)
{
    KES_FAIL_IF_NULL(server == NULL, TAG);
    KES_FAIL_IF_NULL(ip == NULL || ip[0] == '\0', TAG);
    KES_FAIL_IF_NULL(port == 0, TAG);
    kes_server_client_t *client = calloc(1, sizeof *client);
    KES_FAIL_IF_NULL(client == NULL, TAG);
    client->magic = KES_SERVER_CLIENT_MAGIC;
    snprintf(client->ip, sizeof client->ip, "%.45s", ip);
    client->port = port;
    client->server = server;
    client->socket = sock;
    /* The server's settings are copied, so each connection keeps the ones in force when it was
       accepted. */
    client->para = server->para;
    client->prev = client->next = client;
    atomic_init(&client->exit, 0);
    /* The eventfd is the wake descriptor passed to kes_pump_wait; a mutex is only made when it
       exists, and -1 stands for its failure. */
    client->wake_fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    int ret = client->wake_fd < 0 ? -1 : kes_recursive_mutex_init(&client->mutex);
    if (ret != 0) {
        if (client->wake_fd >= 0)
            close(client->wake_fd);
        free(client);
        KES_FAIL_IF_NULL(ret != 0, TAG);
    }
    char name[80];
    snprintf(name, sizeof name, "svr_%s_%d.r", client->ip, port);
    client->rcbuf = cbuf_new(name, (uint64_t)client->para.recv_buf_size, CBUF_TYPE_LINEAR);
    /* No send ring is made when send_buf_size is 0 or the receive ring failed; the latter case is
       cleaned up by the check below. */
    if (client->para.send_buf_size != 0 && client->rcbuf != NULL) {
        snprintf(name, sizeof name, "svr_%s_%d.s", client->ip, port);
        client->scbuf = cbuf_new(name, (uint64_t)client->para.send_buf_size, CBUF_TYPE_RING);
        if (client->scbuf == NULL) {
            KES_LOG(1, TAG, "check [%s]", "client->scbuf == NULL");
            client->socket = socket_invalid; /* the caller closes it */
            kes_server_client_destory(client);
            return NULL;
        }
    }
    if (client->rcbuf == NULL) {
        KES_LOG(1, TAG, "check [%s]", "client->rcbuf == NULL");
        client->socket = socket_invalid;
        kes_server_client_destory(client);
        return NULL;
    }
    return client;
}

void kes_server_client_destory(kes_server_client_t *client)
{
    client->magic = 0;
    pthread_mutex_destroy(&client->mutex);
    cbuf_free(client->rcbuf);
    cbuf_free(client->scbuf);
    socket_close(client->socket);
    close(client->wake_fd);
    free(client);
}

#define PUMP_LOG(level, fmt, ...)                                                                 \
    KES_LOG(level, TAG, "server local[%d] client[%s:%d] " fmt, client->server->port, client->ip,  \
            client->port, ##__VA_ARGS__)

/* A pending resize, under the send mutex. The old ring is freed; a ring that cannot hold what
 * is queued yet stays, and the switch is tried again next cycle. */
static void apply_resize(kes_server_client_t *client)
{
    /* sbuf_size holds the pending request, 0 for none. Example: a 4096-byte ring with 3000 bytes
       queued and a 2048 request makes cbuf_resize return the same ring, so the request stays until
       the queued bytes fit. */
    pthread_mutex_lock(&client->mutex);
    int size = client->sbuf_size;
    if (size != 0 && size != cbuf_size(client->scbuf)) {
        cbuf_t *fresh = cbuf_resize(client->scbuf, (uint64_t)size);
        if (fresh != client->scbuf) {
            cbuf_free(client->scbuf);
            client->scbuf = fresh;
            client->sbuf_size = 0;
        }
    } else {
        client->sbuf_size = 0;
    }
    pthread_mutex_unlock(&client->mutex);
}

static void send_step(kes_server_client_t *client)
{
    apply_resize(client);
    char *view;
    int len = cbuf_read_point(client->scbuf, &view);
    if (len <= 0)
        return;
    /* With a timeout of 0 a partial send simply advances by what went out. A timeout retries next
       cycle at once; any other failure pauses 10 ms. */
    int sent = socket_send_by_time(client->socket, view, len, 0, 0);
    if (sent >= 1)
        cbuf_read_forward(client->scbuf, sent);
    else if (sent != -KES_ETIMEDOUT)
        kes_sleep_ms(SEND_BACKOFF_MS);
}

/* Up to 100 ms for the socket to be readable; also ends when queued bytes can go out or new
 * ones were queued. 1 when there is something to read (or an error), else 0. */
static int pump_wait(kes_server_client_t *client)
{
    /* The third argument is true while bytes are queued, so the wait also ends when they can be
       sent. */
    return kes_pump_wait(client->socket, client->wake_fd, client->scbuf && cbuf_count(client->scbuf) > 0, RECV_WAIT_MS);
}

/* One receive and the data callback. 0 goes on, -1 ends the connection. */
static int recv_step(kes_server_client_t *client)
{
    char *view;
    int len = cbuf_write_point(client->rcbuf, &view);
    /* With a full ring there is no recv, and the queued bytes go straight to data_cb. */
    if (len > 0) {
        ssize_t got = recv(client->socket, view, (size_t)len, 0);
        /* When nothing is ready, it waits up to 100 ms and tries once more; still nothing returns
           0 so the loop rechecks exit and loop_cb. */
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            if (!pump_wait(client))
                return 0;
            got = recv(client->socket, view, (size_t)len, 0);
            if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
                return 0;
        }
        /* 0 is the peer closing and below 0 is an error; both end the connection, and the close is
           logged as error 0. */
        if (got <= 0) {
            char buf[128];
            PUMP_LOG(1, "error[%s] closed", kes_strerror(got == 0 ? 0 : errno, buf, sizeof buf));
            return -1;
        }
        cbuf_write_forward(client->rcbuf, (int)got);
    }
    len = cbuf_read_point(client->rcbuf, &view);
    if (len <= 0)
        return 0;
    int used = client->para.data_cb(client, view, len, client->para.user_data);
    /* A result outside 1..len consumes nothing; those bytes are offered again together with later
       ones. */
    if (used >= 1 && used <= len) {
        cbuf_read_forward(client->rcbuf, used);
    } else if (cbuf_space(client->rcbuf) == 0) {
        PUMP_LOG(4, "cbuf is full, but there is no complete frame of data");
        cbuf_read_forward(client->rcbuf, cbuf_count(client->rcbuf) / 2);
    }
    return 0;
}

void *kes_server_client_thread(void *arg)
{
    kes_server_client_t *client = arg;
    /* Nothing joins this thread; it unlists and frees its own client when it ends. */
    pthread_detach(pthread_self());
    const kes_server_para_t *para = &client->para;
    char name[80];
    snprintf(name, sizeof name, "svrcli_%s_%d", client->ip, client->port);
    kes_thread_setname(name);
    PUMP_LOG(4, "connected");
    /* A refused connection skips the loop, but disconnected_cb still runs for it. */
    if (para->connected_cb(client, para->user_data) >= 0) {
        while (!atomic_load(&client->exit)) {
            /* Each cycle runs loop_cb, then flushes the send ring, then receives. */
            if (para->loop_cb && para->loop_cb(client, para->user_data) < 0) {
                PUMP_LOG(4, "loop exit");
                break;
            }
            if (client->scbuf)
                send_step(client);
            if (recv_step(client) < 0)
                break;
        }
    }
    PUMP_LOG(3, "exited");
    /* disconnected_cb runs before the client is unlisted, and kes_server_stop waits for the list
       to empty, so stop returns only after every disconnected_cb has returned. */
    para->disconnected_cb(client, para->user_data);
    kes_server_list_del_client(client->server, client);
    kes_server_client_destory(client);
    return NULL;
}
