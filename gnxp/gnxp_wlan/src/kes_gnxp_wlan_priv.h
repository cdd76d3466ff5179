#ifndef KES_GNXP_WLAN_PRIV_H
#define KES_GNXP_WLAN_PRIV_H
/* Shared inside libkes_gnxp_wlan only. */
#include <pthread.h>
#include <stdatomic.h>
#include <stddef.h>

#include "kes_gnxp_wlan.h"
#include "kes_log.h"
#include "sock.h"

#define TAG "NO_TAG"
#define WLAN_TAG "wlan"

_Static_assert(sizeof(kes_gnxp_wlan_apply_req_t) == 128, "layout");
_Static_assert(sizeof(kes_gnxp_wlan_is_first_resp_t) == 65, "layout");
_Static_assert(sizeof(kes_gnxp_wlan_get_info_resp_t) == 128, "layout");
_Static_assert(sizeof(kes_gnxp_wlan_get_list_resp_t) == 1 + 36 * 65, "layout");
_Static_assert(sizeof(kes_gnxp_wlan_common_reg_resp_t) == 145, "layout");
_Static_assert(sizeof(kes_gnxp_wlan_reg_req_t) == 258, "layout");
_Static_assert(offsetof(kes_gnxp_wlan_reg_req_t, value) == 210, "layout");
_Static_assert(offsetof(kes_gnxp_wlan_reg_req_t, reserved) == 214, "layout");
_Static_assert(sizeof(kes_gnxp_wlan_dev_info_t) == 360, "layout");
_Static_assert(offsetof(kes_gnxp_wlan_dev_info_t, bytes0) == 332, "layout");
_Static_assert(offsetof(kes_gnxp_wlan_dev_info_t, int3) == 352, "layout");

/* The receive ring holds WLAN_RING_SIZE - 1 bytes: no longer frame can ever be framed. */
enum { WLAN_RING_SIZE = 10240, WLAN_ANSWER_MAX = 1024, WLAN_WAIT_MS = 6000,
       WLAN_SILENCE_MS = 6000 };

struct kes_gnxp_wlan_client {
    kes_client_t *client;
    char ip[SOCKET_ADDR_TEXT_LEN];
    int port;
    _Atomic int registered;
    /* One synchronous request at a time, held across its wait. */
    pthread_mutex_t req_lock;
    /* Held only while a frame is written: the pump's answers never wait for a request. */
    pthread_mutex_t send_lock;
    /* The answer hand-over: flag, pending type, answer buffer and length. */
    pthread_mutex_t event_lock;
    pthread_cond_t event;
    int event_flag;
    int m_reqid;
    int m_lrsp;
    int m_lmsg;
    unsigned char m_prsp[WLAN_ANSWER_MAX];
    _Atomic int64_t last_frame_ms; /* last handled server frame, monotonic; 0 = none yet */
    kes_gnxp_wlan_disconnected_cb_t disconnected_cb;
    void *user_data;
};

/* A condition variable whose timed waits run on the monotonic clock. */
int kes_gnxp_wlan_cond_init(pthread_cond_t *cond);

/* Raises an application event; -1 when no callback is registered. */
int kes_gnxp_wlan_event(int event, void *data);

/* The transport's data and disconnected callbacks (pump thread). */
int kes_gnxp_wlan_client_data_cb(kes_client_t *handle, const char *buf, int len, void *user_data);
int kes_gnxp_wlan_client_disconnected_cb(kes_client_t *handle, void *user_data);

/* Decodes and routes one good frame (pump thread). */
void kes_gnxp_wlan_client_message(kes_gnxp_wlan_client_t *client, int type, const char *payload,
                                  int len);
/* Splits received bytes into frames and hands each good one to the handler. Bytes consumed. */
int kes_gnxp_wlan_stream_parse(const char *buf, int len,
                               void (*handler)(void *ctx, int type, const char *payload, int len),
                               void *ctx);

#endif
