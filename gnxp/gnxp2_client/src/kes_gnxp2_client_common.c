/* Client handles and the request exchange: one synchronous request in flight per handle. */
#define _GNU_SOURCE
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "kes_gnxp2_client_internal.h"
#include "kes_gnxp2_protocol.h"
#include "sockutil.h"

/* Transport sizes per handle kind. */
typedef struct {
    /* Receive and send buffer sizes for the kes_client, plus a socket receive size, all passed
       into kes_client_para_t. */
    int recv, send, sock_recv;
} gc_transport;

/* A command handle gets 131072 bytes each way. A playback handle, or stream 1, gets a 1048576-byte
   receive buffer, a 10240-byte send buffer and a 262144-byte socket receive buffer. Any other
   handle gets a 196608-byte receive buffer and a 10240-byte send buffer. */
static gc_transport transport_for(int type, int stream)
{
    if (type == TS_command)
        return (gc_transport){131072, 131072, 0};
    if (type == TS_playback || stream == 1)
        return (gc_transport){1048576, 10240, 262144};
    return (gc_transport){196608, 10240, 0};
}

/* Runs on the transport's thread and records it through client_mark_pump. exchange later checks
   for that thread with client_on_own_pump. */
static int client_loop_cb(kes_client_t *handle, void *user_data)
{
    if (!handle || !user_data) {
        KES_LOG(1, GC_TAG, "check [!handle || !user_data]");
        return -1;
    }
    client_mark_pump(user_data);
    return 0;
}

/* Passes the user's callback the common handle, not the kes_client one, along with the user_data
   stored at creation. */
static int client_disconnected_cb(kes_client_t *handle, void *user_data)
{
    if (!handle || !user_data) {
        KES_LOG(1, GC_TAG, "check [!handle || !user_data]");
        return -1;
    }
    kes_gnxp2_client_common_t *client = user_data;
    client_mark_pump(client);
    if (client->disconnected_cb)
        client->disconnected_cb(client, client->user_data);
    return 0;
}

/* lock and ev_mutex are recursive, so a thread already holding one may lock it again. Any failure
   destroys whatever was already initialised, leaving nothing to release, and returns -1. */
static int init_locks(kes_gnxp2_client_common_t *c)
{
    pthread_mutexattr_t ma;
    pthread_condattr_t ca;
    if (pthread_mutexattr_init(&ma) != 0)
        return -1;
    pthread_mutexattr_settype(&ma, PTHREAD_MUTEX_RECURSIVE);
    int ret = pthread_mutex_init(&c->lock, &ma);
    /* ev_mutex is only initialised once lock has succeeded; if ev_mutex fails, lock is destroyed. */
    if (ret == 0 && (ret = pthread_mutex_init(&c->ev_mutex, &ma)) != 0)
        pthread_mutex_destroy(&c->lock);
    pthread_mutexattr_destroy(&ma);
    if (ret != 0)
        return -1;
    /* Deadlines on the monotonic clock: a clock step neither ends nor stretches a wait. */
    pthread_condattr_init(&ca);
    pthread_condattr_setclock(&ca, CLOCK_MONOTONIC);
    ret = pthread_cond_init(&c->ev_cond, &ca);
    pthread_condattr_destroy(&ca);
    /* cb_mutex is a default mutex and is set up only after the condition variable succeeds. */
    if (ret == 0 && (ret = pthread_mutex_init(&c->cb_mutex, NULL)) != 0)
        pthread_cond_destroy(&c->ev_cond);
    if (ret != 0) {
        pthread_mutex_destroy(&c->ev_mutex);
        pthread_mutex_destroy(&c->lock);
        return -1;
    }
    return 0;
}

/* A non-empty name and a disconnect callback are required. One allocation holds the handle and the
   synchronous answer buffer, so freeing the handle also frees that buffer. The async buffer is
   allocated separately. */
kes_gnxp2_client_common_t *client_create(const char *name, int type, int stream,
                                         kes_gnxp2_disconnected_cb disconnected_cb,
                                         void *user_data)
{
    GC_FAIL_IF_NULL(name == NULL || name[0] == '\0');
    GC_FAIL_IF_NULL(NULL == disconnected_cb);
    gc_transport t = transport_for(type, stream);

    kes_gnxp2_client_common_t *gnxp_client = calloc(1, sizeof *gnxp_client + GC_ANSWER_BUF);
    GC_FAIL_IF_NULL(NULL == gnxp_client);
    gnxp_client->m_prsp = (char *)(gnxp_client + 1);
    gnxp_client->m_lrsp = GC_ANSWER_BUF;
    /* GC_NO_REQUEST marks that no synchronous request is waiting for an answer. */
    gnxp_client->m_reqid = GC_NO_REQUEST;

    kes_client_para_t para = {
        .recv_buf_size = t.recv,
        .send_buf_size = t.send,
        .sock_recv_buf_size = t.sock_recv,
        .disconnected_cb = client_disconnected_cb,
        .loop_cb = client_loop_cb,
        .data_cb = client_data_cb,
    };
    /* The common handle is passed as the transport's user_data, which is how the callbacks above
       receive it. */
    gnxp_client->client = kes_client_create(name, gnxp_client, para);
    if (NULL == gnxp_client->client) {
        KES_LOG(1, GC_TAG, "check [NULL == gnxp_client->client]");
        free(gnxp_client);
        return NULL;
    }
    if (init_locks(gnxp_client) != 0) {
        KES_LOG(1, GC_TAG, "check [ret != 0]");
        kes_client_destory(gnxp_client->client);
        free(gnxp_client);
        return NULL;
    }
    gnxp_client->m_lrsp_async = GC_ANSWER_BUF;
    gnxp_client->m_prsp_async = malloc(GC_ANSWER_BUF);
    /* Releases everything made so far, in reverse order. */
    if (gnxp_client->m_prsp_async == NULL) {
        KES_LOG(1, GC_TAG, "check [gnxp_client->m_prsp_async == NULL]");
        kes_client_destory(gnxp_client->client);
        pthread_mutex_destroy(&gnxp_client->cb_mutex);
        pthread_cond_destroy(&gnxp_client->ev_cond);
        pthread_mutex_destroy(&gnxp_client->ev_mutex);
        pthread_mutex_destroy(&gnxp_client->lock);
        free(gnxp_client);
        return NULL;
    }
    gnxp_client->disconnected_cb = disconnected_cb;
    gnxp_client->user_data = user_data;
    gnxp_client->connect_type = type;
    return gnxp_client;
}

/* The transport is destroyed first. If that fails, -1 is returned and nothing else is released. */
int client_destory(kes_gnxp2_client_common_t *client)
{
    GC_FAIL_IF(client == NULL);
    if (kes_client_destory(client->client) != 0) {
        KES_LOG(1, GC_TAG, "check [kes_client_destory(client->client) != 0]");
        return -1;
    }
    pthread_cond_destroy(&client->ev_cond);
    pthread_mutex_destroy(&client->ev_mutex);
    pthread_mutex_destroy(&client->cb_mutex);
    pthread_mutex_destroy(&client->lock);
    free(client->m_prsp_async);
    /* The password stays in memory only as long as the handle. */
    explicit_bzero(client->user, sizeof client->user);
    explicit_bzero(client->psw, sizeof client->psw);
    free(client);
    return 0;
}

/* Every handle made here is a command handle named "nvr_10000". The media callback is stored after
   creation. */
void *kes_gnxp2_client_create(kes_gnxp2_disconnected_cb disconnected_cb,
                              kes_gnxp2_media_cb media_cb, void *user_data)
{
    char name[32];
    snprintf(name, sizeof name, "%s_%d", "nvr", 10000);
    kes_gnxp2_client_common_t *client =
        client_create(name, TS_command, 0, disconnected_cb, user_data);
    GC_FAIL_IF_NULL(client == NULL);
    client->media_cb = media_cb;
    return client;
}

int kes_gnxp2_client_destory(void *handle)
{
    return client_destory(handle);
}

/* A negative timeout counts as 0. Example: at 5.9 s with 250 ms, tv_nsec becomes 1150000000, which
   carries to 6 s and 150000000 ns. */
static struct timespec deadline_after(int timeout_ms)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    if (timeout_ms < 0)
        timeout_ms = 0;
    ts.tv_sec += timeout_ms / 1000;
    ts.tv_nsec += (long)(timeout_ms % 1000) * 1000000L;
    if (ts.tv_nsec >= 1000000000L) {
        ts.tv_sec++;
        ts.tv_nsec -= 1000000000L;
    }
    return ts;
}

/* Lines of the exchange carry the exported function's name. */
#define EX_LOG(...) log_output(1, GC_TAG, __FILE__, func, __LINE__, __VA_ARGS__)

/* The shared exchange: under the exchange lock, arm the hand-over, write, wait, take. */
static int exchange(const char *func, kes_gnxp2_client_common_t *client, uint32_t cmd,
                    const void *msg, const void *dat, int dat_len, void *prsp, uint32_t lrsp,
                    bool async, int timeout_ms)
{
    /* Its answer could only come from the thread that would wait for it. */
    if (client_on_own_pump(client)) {
        EX_LOG("check [client_on_own_pump(client)]");
        return -1;
    }
    /* lock keeps one whole exchange per handle at a time. ev_mutex guards the hand-over fields
       that the data callback fills. */
    pthread_mutex_lock(&client->lock);
    pthread_mutex_lock(&client->ev_mutex);
    if (!async) {
        /* Arms the match for this command, clears the answer length and takes a snapshot of the
           reads counter. */
        client->m_reqid = cmd;
        client->m_lmsg = 0;
        client->armed_reads = client->reads;
    }
    client->ev_flag = 0; /* a signal left by an answer taken after an earlier time-out */
    pthread_mutex_unlock(&client->ev_mutex);

    int ret = kes_gnxp2_protocol_packet(client->client, cmd, msg, 0, dat, dat_len, async);
    /* A failed send disarms the request, so a later answer is not taken for it. */
    if (ret <= 0) {
        EX_LOG("check [ret <= 0]");
        pthread_mutex_lock(&client->ev_mutex);
        if (!async)
            client->m_reqid = GC_NO_REQUEST;
        pthread_mutex_unlock(&client->ev_mutex);
        pthread_mutex_unlock(&client->lock);
        return -1;
    }
    if (async) {
        pthread_mutex_unlock(&client->lock);
        return 0; /* queued: the answer, if any, reaches the async message callback */
    }

    /* The deadline starts after the write, so the time spent sending does not count against the
       timeout. */
    struct timespec deadline = deadline_after(timeout_ms);
    int wait = 0;
    pthread_mutex_lock(&client->ev_mutex);
    /* The loop absorbs spurious wakeups. It ends when the answer flag is set or when the wait
       returns anything but 0. */
    while (!client->ev_flag && wait == 0)
        wait = pthread_cond_timedwait(&client->ev_cond, &client->ev_mutex, &deadline);
    int result = -1;
    /* An answer longer than the caller's buffer counts as a failure. On success, the answer's byte
       length is returned. */
    if (client->ev_flag && client->m_lmsg <= (int)lrsp && lrsp <= (uint32_t)INT32_MAX) {
        memcpy(prsp, client->m_prsp, (size_t)client->m_lmsg);
        result = client->m_lmsg;
    } else {
        /* The logged code is 0 when an answer arrived but was too long, KES_ETIMEDOUT when the
           wait timed out, and otherwise the wait's error. */
        EX_LOG("gnxp[%s:%d] msg_cmd[%d] recv ret[%d] error m_prsp[%p] m_lmsg[%d] r_prsp[%p] "
               "r_lrsp[%u]",
               client->ip, client->port, (int)cmd,
               client->ev_flag ? 0 : (wait == ETIMEDOUT ? KES_ETIMEDOUT : wait),
               (void *)client->m_prsp, client->m_lmsg, prsp, lrsp);
    }
    /* The request is disarmed while both locks are still held, before the next exchange can take
       lock. */
    client->ev_flag = 0;
    client->m_reqid = GC_NO_REQUEST;
    pthread_mutex_unlock(&client->ev_mutex);
    pthread_mutex_unlock(&client->lock);
    return result;
}

int kes_gnxp2_client_send_recv_message(void *handle, uint32_t cmd, const void *msg,
                                       uint32_t msg_len, void *prsp, uint32_t lrsp, bool async,
                                       int timeout_ms)
{
    /* Returns the answer's length when synchronous, 0 once an async request is queued, and -1 on
       any failure. A null prsp is allowed only for async. */
    GC_FAIL_IF(!handle);
    GC_FAIL_IF(!msg);
    GC_FAIL_IF(!prsp && !async);
    return exchange(__func__, handle, cmd, msg, NULL, 0, prsp, lrsp, async, timeout_ms);
}

int kes_gnxp2_client_send_recv_message_dat(void *handle, uint32_t cmd, const void *msg,
                                           int msg_len, const void *dat, int dat_len, void *prsp,
                                           int lrsp, bool async, int timeout_ms)
{
    GC_FAIL_IF(!handle);
    GC_FAIL_IF(!msg);
    GC_FAIL_IF(!prsp && !async);
    /* Negative lengths are refused before they reach the unsigned answer size. */
    GC_FAIL_IF(msg_len < 0 || lrsp < 0);
    return exchange(__func__, handle, cmd, msg, dat, dat_len, prsp, (uint32_t)lrsp, async,
                    timeout_ms);
}

/* Sends without arming or waiting. Holding lock keeps this write from landing in the middle of an
   exchange. Returns the packet function's positive result. */
int kes_gnxp2_client_send_message(void *handle, uint32_t cmd, const void *msg, int msg_len,
                                  const void *dat, int dat_len)
{
    GC_FAIL_IF(!handle);
    GC_FAIL_IF(!msg);
    GC_FAIL_IF(msg_len < 0);
    kes_gnxp2_client_common_t *client = handle;
    pthread_mutex_lock(&client->lock);
    int ret = kes_gnxp2_protocol_packet(client->client, cmd, msg, msg_len, dat, dat_len, 1);
    pthread_mutex_unlock(&client->lock);
    if (ret <= 0) {
        KES_LOG(1, GC_TAG, "check [ret <= 0]");
        return -1;
    }
    return ret;
}
