/* Receive side, on the connection's pump thread: packets sorted into answers, pushes (by their
 * own async flag) and media frames. */
#include <string.h>

#include "kes_gnxp2_client_internal.h"
#include "kes_gnxp2_protocol.h"
#include "sockutil.h"

/* Per thread: the handle whose data callback last ran on this thread. */
static _Thread_local const kes_gnxp2_client_common_t *tls_pump_handle;

/* The message handling is split in helpers; its lines carry the one function name. */
#define MSG_LOG(level, ...)                                                                       \
    log_output(level, GC_TAG, __FILE__, "client_message", __LINE__, __VA_ARGS__)

/* Called at the start of each transport data callback, so the mark follows whichever handle's pump
   ran last on this thread. */
void client_mark_pump(kes_gnxp2_client_common_t *client)
{
    tls_pump_handle = client;
}

/* True only on a thread whose most recent data callback was for this handle. */
int client_on_own_pump(const kes_gnxp2_client_common_t *client)
{
    return tls_pump_handle == client;
}

static int client_media(kes_gnxp2_client_common_t *client, const char *buf, int len)
{
    /* A frame shorter than its header is rejected before anything else, even when no media
       callback is set. */
    if (len < (int)sizeof(struct NV_DataHead)) {
        MSG_LOG(1, "check [len < sizeof(struct NV_DataHead)]");
        return -1;
    }
    /* With no media callback set, frames are consumed and dropped. */
    if (!client->media_cb)
        return 0;
    NV_DataHead head;
    memcpy(&head, buf, sizeof head); /* the ring gives no alignment */
    gnxp_stream_info_t info;
    memset(&info, 0, sizeof info);
    info.head0 = head.head0;
    info.head1 = head.head1;
    /* The header's microseconds become milliseconds. For example, 1500 usec gives msec 1. */
    info.msec = head.usec / 1000;
    info.frame_type = head.frame_type;
    info.seq = head.seq;
    info.sec = head.sec;
    switch (head.frame_type) {
    case 'I':
        client->key_width = (int16_t)head.info.video.width;
        client->key_height = (int16_t)head.info.video.height;
        /* fall through */
    case 'P':
        info.u.video.width = client->key_width;
        info.u.video.height = client->key_height;
        break;
    case 'A':
    case 'X':
        info.u.value = head.info.value;
        break;
    /* An unknown frame type is logged but still delivered, with its union left zeroed. */
    default:
        MSG_LOG(3, "frame:%c", (char)head.frame_type);
        break;
    }
    /* The payload handed on is what follows the header, and its length excludes the header. */
    client->media_cb(client, buf + sizeof head, len - (int)sizeof head, head.stream_type, info,
                     client->media_user_data);
    return 0;
}

/* An answer: taken only by the request waiting for exactly this code. */
static int client_answer(kes_gnxp2_client_common_t *client, uint32_t cmd, int msg_len,
                         uint64_t read)
{
    /* Three checks run under ev_mutex. For example, with 100402 armed while reads was 7, an answer
       from read 7 is dropped, an answer from read 8 with code 100403 is taken, and one with any
       other code is dropped. */
    pthread_mutex_lock(&client->ev_mutex);
    if (client->m_reqid != GC_NO_REQUEST && read <= client->armed_reads) {
        /* Read before the waiting request was written: a repeated answer to the one before. */
        MSG_LOG(1, "check [read <= client->armed_reads]");
        pthread_mutex_unlock(&client->ev_mutex);
        return -1;
    }
    if (client->m_reqid != GC_NO_REQUEST && cmd != client->m_reqid + 1) {
        /* A late answer to an earlier request must not complete this one. */
        MSG_LOG(1, "check [cmd != client->m_reqid + 1]");
        MSG_LOG(1, "mm_reqid[%d] msg_cmd[%d]", (int)client->m_reqid, (int)cmd);
        pthread_mutex_unlock(&client->ev_mutex);
        return -1;
    }
    /* Dropped when no request is waiting, or when the parsed answer is larger than the waiter's
       buffer. */
    if (client->m_reqid == GC_NO_REQUEST || msg_len > client->m_lrsp) {
        MSG_LOG(1, "check [client->m_reqid == (uint32_t)-1 || msg_len > client->m_lrsp]");
        MSG_LOG(1, "m_reqid[%u] m_lrsp[%d] msg_len[%d]", client->m_reqid, client->m_lrsp,
                msg_len);
        pthread_mutex_unlock(&client->ev_mutex);
        return -1;
    }
    /* The answer goes from the scratch buffer into the waiter's buffer. The flag is set and the
       waiter signalled while still under ev_mutex. */
    memcpy(client->m_prsp, client->m_prsp_async, (size_t)msg_len);
    client->m_lmsg = msg_len;
    client->ev_flag = 1;
    pthread_cond_signal(&client->ev_cond);
    pthread_mutex_unlock(&client->ev_mutex);
    return 0;
}

/* Every non-media body is parsed into the m_prsp_async scratch buffer. Answers then go to
   client_answer. Async code 100105 only stamps the keepalive time. Other pushes reach the async
   callback, and only on a command handle. */
static int client_message_read(kes_gnxp2_client_common_t *client, uint32_t cmd, const char *buf,
                               int len, int async, uint64_t read)
{
    if (!client || !buf) {
        MSG_LOG(1, !client ? "check [!handle]" : "check [!buf]");
        return -1;
    }
    if (cmd == NV_CMD_MEDIA)
        return client_media(client, buf, len);
    if (client->m_prsp_async == NULL || client->m_lrsp_async == 0) {
        MSG_LOG(1, "check [client->m_prsp_async == NULL || client->m_lrsp_async == 0]");
        return -1;
    }
    /* msg_len goes in holding the scratch capacity and comes back holding the parsed length. */
    int msg_len = client->m_lrsp_async;
    int ret = kes_gnxp2_package2struct(cmd, buf, len, client->m_prsp_async, &msg_len);
    if (ret < 0) {
        MSG_LOG(1, "check [ret < 0]");
        return -1;
    }
    if (!async)
        return client_answer(client, cmd, msg_len, read);
    if (cmd == 100105) {
        atomic_store(&client->keepalive_ms, kes_time_ms());
        return 0;
    }
    pthread_mutex_lock(&client->cb_mutex);
    /* The callback pair is copied under cb_mutex and called after the unlock. */
    kes_gnxp2_async_msg_cb cb = client->async_cb;
    void *ud = client->async_user_data;
    pthread_mutex_unlock(&client->cb_mutex);
    if (client->connect_type == TS_command && cb)
        cb(client, cmd, client->m_prsp_async, msg_len, ud);
    return 0;
}

int client_message(kes_gnxp2_client_common_t *client, uint32_t cmd, const char *buf, int len,
                   int async)
{
    if (!client) {
        MSG_LOG(1, "check [!handle]");
        return -1;
    }
    pthread_mutex_lock(&client->ev_mutex);
    /* A single packet from outside client_data carries the current read count and does not advance
       it. */
    uint64_t read = client->reads;
    pthread_mutex_unlock(&client->ev_mutex);
    return client_message_read(client, cmd, buf, len, async, read);
}

/* One call is one read. reads rises once, and every packet in the buffer shares that number. The
   return is the bytes consumed, so an unfinished packet at the end stays for the next call. For
   example, a whole 60-byte packet at offset 10 followed by a partial one returns 70. */
static int client_data(kes_gnxp2_client_common_t *client, const char *buf, int len)
{
    if (!buf || len == 0) {
        log_output(1, GC_TAG, __FILE__, "client_data_cb", __LINE__, "check [!buf || len == 0]");
        return -1;
    }
    pthread_mutex_lock(&client->ev_mutex);
    uint64_t read = ++client->reads;
    pthread_mutex_unlock(&client->ev_mutex);
    int off = 0;
    while (off < len) {
        const char *pkt = NULL;
        int n = kes_gnxp2_protocol_find_packet(buf + off, len - off, &pkt);
        if (n <= 0)
            break;
        /* off jumps to where the packet starts, and stray bytes before it are counted as consumed. */
        off = (int)(pkt - buf); /* bytes before the start code go with the packet */
        uint32_t cmd = 0;
        const char *body = NULL;
        int body_len = 0;
        if (kes_gnxp2_protocol_unpack(pkt, n, &cmd, &body, &body_len) != 0) {
            /* Skipping one header length after a failed unpack keeps the search moving forward. */
            off += NV_MsgHead_L; /* a bad header: search again behind it */
            continue;
        }
        uint32_t async;
        /* The async flag is copied out of the raw header with memcpy, since the buffer gives no
           alignment. */
        memcpy(&async, pkt + offsetof(NV_MsgHead, async), sizeof async);
        client_message_read(client, cmd, body, body_len, async != 0, read);
        off += n;
    }
    return off;
}

int client_data_cb(kes_client_t *handle, const char *buf, int len, void *user_data)
{
    if (!handle || !user_data) {
        KES_LOG(1, GC_TAG, "check [!handle || !user_data]");
        return -1;
    }
    /* The pump mark is set before any packet is handled, so callbacks made from here see
       client_on_own_pump true. */
    client_mark_pump(user_data);
    return client_data(user_data, buf, len);
}

int kes_gnxp2_client_test_feed(void *handle, const char *buf, int len)
{
    GC_FAIL_IF(!handle);
    /* Unlike client_data_cb, this does not mark the calling thread as the pump. */
    return client_data(handle, buf, len);
}

void kes_gnxp2_client_test_expect(void *handle, uint32_t cmd)
{
    kes_gnxp2_client_common_t *client = handle;
    pthread_mutex_lock(&client->ev_mutex);
    client->m_reqid = cmd;
    client->m_lmsg = 0;
    client->ev_flag = 0;
    /* Arming at the current count means only data fed after this call can answer the expected
       request. */
    client->armed_reads = client->reads;
    pthread_mutex_unlock(&client->ev_mutex);
}

int64_t kes_gnxp2_client_test_keepalive_ms(void *handle)
{
    return atomic_load(&((kes_gnxp2_client_common_t *)handle)->keepalive_ms);
}
