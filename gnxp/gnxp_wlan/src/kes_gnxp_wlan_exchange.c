/* The connection's exchange, incoming frames and the silence watchdog. */
#include <errno.h>
#include <string.h>
#include <time.h>

#include "kes_gnxp_wlan_priv.h"

/* The controller, synchronous callers and the pump's answers may all send at once; send_lock lets
   one frame be built and queued at a time. */
static int send_frame(kes_gnxp_wlan_client_t *client, int type, const void *rec, int len)
{
    pthread_mutex_lock(&client->send_lock);
    int ret = kes_gnxp_wlan_protocol_packet(client->client, type, rec, len);
    pthread_mutex_unlock(&client->send_lock);
    return ret;
}

/* Waits for the pending answer until the deadline. 1 when it came, 0 when not. */
static int wait_answer(kes_gnxp_wlan_client_t *client, int timeout_ms)
{
    /* The caller holds event_lock. Example: 1500 ms adds 1 s and 500000000 ns, and a nanosecond
       sum of a second or more carries into tv_sec. */
    struct timespec deadline;
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += timeout_ms / 1000;
    deadline.tv_nsec += (long)(timeout_ms % 1000) * 1000000L;
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_sec++;
        deadline.tv_nsec -= 1000000000L;
    }
    int ret = 0;
    while (!client->event_flag && ret != ETIMEDOUT)
        ret = pthread_cond_timedwait(&client->event, &client->event_lock, &deadline);
    /* The flag itself is the result, so an answer stored just as the deadline passed still counts. */
    return client->event_flag;
}

int kes_gnxp_wlan_send_recv_message(kes_gnxp_wlan_client_t *handle, int type, const void *preq,
                                    int lreq, void *prsp, int lrsp, int async)
{
    KES_FAIL_IF(!handle, TAG);
    KES_FAIL_IF(!preq, TAG);
    KES_FAIL_IF(!prsp && !async, TAG);
    kes_gnxp_wlan_client_t *client = handle;
    /* Async sends skip req_lock, so they never wait behind a synchronous exchange; 0 means queued. */
    if (async) {
        int ret = send_frame(client, type, preq, lreq);
        KES_FAIL_IF(ret <= 0, TAG);
        return 0;
    }
    pthread_mutex_lock(&client->req_lock);
    pthread_mutex_lock(&client->event_lock);
    /* The pending type is set before the frame leaves, so an answer that arrives before the wait
       begins is still caught by its flag. */
    client->m_reqid = type;
    client->m_lmsg = 0;
    client->event_flag = 0;
    pthread_mutex_unlock(&client->event_lock);
    /* Sent without event_lock, so the pump can store the answer while this thread is still
       sending. */
    int ret = send_frame(client, type, preq, lreq);
    if (ret <= 0) {
        pthread_mutex_lock(&client->event_lock);
        client->m_reqid = -1;
        pthread_mutex_unlock(&client->event_lock);
        pthread_mutex_unlock(&client->req_lock);
        KES_FAIL_IF(ret <= 0, TAG);
    }
    pthread_mutex_lock(&client->event_lock);
    int signalled = wait_answer(client, WLAN_WAIT_MS);
    int result = -1;
    /* An answer is copied only if it fits the caller's room, e.g. up to 145 bytes for the register
       answer (1 + 16 + 128). A larger one returns -1 and is logged. */
    if (signalled && client->m_lmsg <= lrsp) {
        memcpy(prsp, client->m_prsp, (size_t)client->m_lmsg);
        result = client->m_lmsg;
    } else {
        KES_LOG(1, TAG,
                "gnxp[%s:%d] msg_cmd[%d] recv ret[%d] error m_prsp[%p] m_lmsg[%d] r_prsp[%p] "
                "r_lrsp[%u]",
                client->ip, client->port, type, signalled ? 0 : KES_ETIMEDOUT,
                (void *)client->m_prsp, client->m_lmsg, prsp, (unsigned)lrsp);
    }
    /* Once cleared, a late answer finds no pending type and goes to the request handlers, unless
       the next exchange has the same type. */
    client->m_reqid = -1;
    client->event_flag = 0;
    pthread_mutex_unlock(&client->event_lock);
    pthread_mutex_unlock(&client->req_lock);
    return result;
}

void kes_gnxp_wlan_client_message(kes_gnxp_wlan_client_t *client, int type, const char *payload,
                                  int len)
{
    /* Before registration only REG frames pass, and these can only be the answer to the register
       exchange. */
    if (!atomic_load(&client->registered) && type != KES_GNXP_WLAN_MSG_REG) {
        KES_LOG(5, TAG, "not reg");
        return;
    }
    unsigned char rec[KES_GNXP_WLAN_RECORD_MAX];
    int msg_len = (int)sizeof rec;
    /* The record is zeroed, so bytes the decoder does not write read as 0. */
    memset(rec, 0, sizeof rec);
    int ret = kes_gnxp_wlan_package2struct(type, payload, len, rec, &msg_len);
    if (ret < 0) {
        KES_LOG(1, TAG, "check [%s] type[%d]", "ret < 0", type);
        return;
    }
    pthread_mutex_lock(&client->event_lock);
    /* Matching is by type alone, so a server request of the pending type is taken as the answer. */
    if (type == client->m_reqid) {
        /* A record too large to store is dropped and the waiter runs into its timeout. */
        if (msg_len > client->m_lrsp) {
            KES_LOG(1, TAG, "check [%s]",
                    "client->m_reqid == (uint32_t)-1 || msg_len > client->m_lrsp");
            KES_LOG(1, TAG, "m_reqid[%u] m_lrsp[%d] msg_len[%d]", (unsigned)client->m_reqid,
                    client->m_lrsp, msg_len);
        } else {
            memcpy(client->m_prsp, rec, (size_t)msg_len);
            client->m_lmsg = msg_len;
            client->event_flag = 1;
            pthread_cond_signal(&client->event);
        }
        pthread_mutex_unlock(&client->event_lock);
        return;
    }
    pthread_mutex_unlock(&client->event_lock);
    /* Dispatched after event_lock is released, so handlers may start their own exchanges or sends. */
    kes_gnxp_wlan_client_recv_callback(client, type, rec, msg_len);
}

static void on_frame(void *ctx, int type, const char *payload, int len)
{
    /* ctx is the connection passed as user data, so every parsed frame reaches client_message. */
    kes_gnxp_wlan_client_message(ctx, type, payload, len);
}

int kes_gnxp_wlan_client_data_cb(kes_client_t *handle, const char *buf, int len,
                                        void *user_data)
{
    KES_FAIL_IF_RET(!handle || !user_data, TAG, 0);
    KES_FAIL_IF_RET(!buf || len == 0, TAG, 0);
    /* Bad arguments give 0; otherwise stream_parse's result for this buffer goes back to the
       transport. */
    return kes_gnxp_wlan_stream_parse(buf, len, on_frame, user_data);
}

int kes_gnxp_wlan_client_disconnected_cb(kes_client_t *handle, void *user_data)
{
    (void)handle;
    kes_gnxp_wlan_client_t *client = user_data;
    return client->disconnected_cb(client, client->user_data);
}

int kes_gnxp_wlan_client_loop_cb(kes_client_t *handle, void *user_data)
{
    KES_FAIL_IF(!handle || !user_data, TAG);
    kes_gnxp_wlan_client_t *client = user_data;
    /* A link not yet registered is never timed out. */
    if (!atomic_load(&client->registered))
        return 0;
    int64_t start = kes_time_ms();
    int64_t last = atomic_load(&client->last_frame_ms);
    int ret = 0;
    /* The first loop after registration only stamps the time. After that, a gap beyond
       WLAN_SILENCE_MS ends the link: with last = 10000 and now = 16500, 6500 > 6000 returns -1. */
    if (last == 0)
        atomic_store(&client->last_frame_ms, start);
    else if (start - last > WLAN_SILENCE_MS)
        ret = -1;
    int64_t took = kes_time_ms() - start;
    /* Logs when this check itself took more than 110 ms. */
    if (took > 110)
        KES_LOG(2, TAG, "loop execution time[%lu]", (unsigned long)took);
    return ret;
}

