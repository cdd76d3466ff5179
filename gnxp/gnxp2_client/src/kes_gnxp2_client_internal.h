#ifndef KES_GNXP2_CLIENT_INTERNAL_H
#define KES_GNXP2_CLIENT_INTERNAL_H
/* The handle record shared by the client's source files, and entry points for tests. */
#include <pthread.h>
#ifdef __cplusplus
#include <atomic>
#define GC_ATOMIC(T) std::atomic<T> /* the tests read the record from C++ */
#else
#include <stdatomic.h>
#define GC_ATOMIC(T) _Atomic T
#endif

#include "kes_client.h"
#include "kes_gnxp2_client.h"
#include "kes_log.h"

#ifdef __cplusplus
extern "C" {
#endif

#define GC_TAG "NO_TAG"
#define GC_ANSWER_BUF 51200
#define GC_NO_REQUEST ((uint32_t)-1)
/* Stringified here, so NULL in the check line stays NULL. */
#define GC_FAIL_IF(cond) KES_CHECK_LINE_((cond), #cond, GC_TAG, -1)
#define GC_FAIL_IF_NULL(cond) KES_CHECK_LINE_((cond), #cond, GC_TAG, NULL)

NV_STATIC_ASSERT(sizeof(gnxp_stream_info_t) == 28, "gnxp_stream_info_t");
NV_STATIC_ASSERT(sizeof(NV_ResponseMotionDect) <= GC_ANSWER_BUF, "largest answer fits");

typedef struct kes_gnxp2_client_common_t {
    kes_client_t *client;
    char ip[46];
    int port;
    pthread_mutex_t lock; /* recursive: every packet write and a whole exchange */
    /* Answer hand-over: m_reqid, m_lmsg, the answer buffer and the flag change only under
     * ev_mutex, so a late answer can never satisfy the next request. */
    pthread_mutex_t ev_mutex;
    pthread_cond_t ev_cond; /* monotonic clock */
    int ev_flag;
    /* Reads handed to the receive side, and the count when the waiting request was armed: an
     * answer read before its request was sent (a doubled answer of the one before) is not it. */
    uint64_t reads;
    uint64_t armed_reads;
    kes_gnxp2_disconnected_cb disconnected_cb;
    void *user_data;
    uint32_t m_reqid;
    char *m_prsp;
    int m_lrsp;
    int m_lmsg;
    int m_lrsp_async;
    char *m_prsp_async;
    int connect_type;
    kes_gnxp2_media_cb media_cb;
    void *media_user_data;
    pthread_mutex_t cb_mutex; /* the async callback pair, set from any thread */
    kes_gnxp2_async_msg_cb async_cb;
    void *async_user_data;
    GC_ATOMIC(int64_t) keepalive_ms;
    int talk_seq;
    int16_t key_width, key_height;
    /* command handles */
    char user[64];
    char psw[64];
    GC_ATOMIC(int) logined;
    NV_ResponseLogin dev_info;
    /* sub-handles */
    int chan;
    int stream;
} kes_gnxp2_client_common_t;

kes_gnxp2_client_common_t *client_create(const char *name, int type, int stream,
                                         kes_gnxp2_disconnected_cb disconnected_cb,
                                         void *user_data);
int client_destory(kes_gnxp2_client_common_t *client);
/* Receive side: the transport's data callback (bytes consumed) and one unpacked packet. */
int client_data_cb(kes_client_t *handle, const char *buf, int len, void *user_data);
int client_message(kes_gnxp2_client_common_t *client, uint32_t cmd, const char *buf, int len,
                   int async);
/* 1 when the calling thread is the pump of this handle's connection. */
int client_on_own_pump(const kes_gnxp2_client_common_t *client);
void client_mark_pump(kes_gnxp2_client_common_t *client);

/* Tests and the fuzz target: the receive side over a handle that has no connection.
 * Bytes consumed, as the transport would drop them. */
KES_API int kes_gnxp2_client_test_feed(void *handle, const char *buf, int len);
/* Marks cmd as the request now waiting (GC_NO_REQUEST for none), as an exchange would. */
KES_API void kes_gnxp2_client_test_expect(void *handle, uint32_t cmd);
KES_API int64_t kes_gnxp2_client_test_keepalive_ms(void *handle);

#ifdef __cplusplus
}
#endif
#endif
