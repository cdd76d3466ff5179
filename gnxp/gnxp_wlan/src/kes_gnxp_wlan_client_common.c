/* The connection: its TCP link and the frames it sends without waiting. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "kes_gnxp_wlan_priv.h"

/* Timed waits run on the monotonic clock: a clock step must not end or stretch them. */
int kes_gnxp_wlan_cond_init(pthread_cond_t *cond)
{
    pthread_condattr_t attr;
    /* Returns the first non-zero pthread result, or 0 once the condition uses the monotonic clock. */
    int ret = pthread_condattr_init(&attr);
    if (ret == 0)
        ret = pthread_condattr_setclock(&attr, CLOCK_MONOTONIC);
    if (ret == 0)
        ret = pthread_cond_init(cond, &attr);
    pthread_condattr_destroy(&attr);
    return ret;
}

kes_gnxp_wlan_client_t *kes_gnxp_wlan_client_create(kes_gnxp_wlan_disconnected_cb_t disconnected_cb,
                                                    void *user_data)
{
    KES_FAIL_IF_NULL(NULL == disconnected_cb, TAG);
    kes_gnxp_wlan_client_t *gnxp_client = calloc(1, sizeof *gnxp_client);
    KES_FAIL_IF_NULL(NULL == gnxp_client, TAG);
    gnxp_client->disconnected_cb = disconnected_cb;
    gnxp_client->user_data = user_data;
    gnxp_client->port = KES_GNXP_WLAN_PORT;
    /* -1 means no synchronous exchange is pending; message types are 0 to 9 or 0xFFFF, so no frame
       matches it. */
    gnxp_client->m_reqid = -1;
    /* The most an answer may hold in m_prsp; client_message drops larger records. */
    gnxp_client->m_lrsp = WLAN_ANSWER_MAX;
    /* This record is the transport's user data for the disconnect, loop and data callbacks, so all
       three reach the connection. Both rings are WLAN_RING_SIZE. */
    kes_client_para_t para = {WLAN_RING_SIZE, WLAN_RING_SIZE, 0, 0, NULL,
                              kes_gnxp_wlan_client_disconnected_cb, kes_gnxp_wlan_client_loop_cb,
                              kes_gnxp_wlan_client_data_cb, gnxp_client};
    char name[32];
    /* The transport is named "wlan_8045". */
    snprintf(name, sizeof name, "%s_%d", "wlan", KES_GNXP_WLAN_PORT);
    gnxp_client->client = kes_client_create(name, gnxp_client, para);
    if (NULL == gnxp_client->client) {
        KES_LOG(1, TAG, "check [%s]", "NULL == gnxp_client->client");
        free(gnxp_client);
        return NULL;
    }
    /* req_lock allows one synchronous exchange at a time. send_lock serialises framing and queuing
       across sending threads. event_lock and event guard the pending-answer fields. */
    int ret = pthread_mutex_init(&gnxp_client->req_lock, NULL);
    if (ret == 0)
        ret = pthread_mutex_init(&gnxp_client->send_lock, NULL);
    if (ret == 0)
        ret = pthread_mutex_init(&gnxp_client->event_lock, NULL);
    if (ret == 0)
        ret = kes_gnxp_wlan_cond_init(&gnxp_client->event);
    if (ret != 0) {
        kes_client_destory(gnxp_client->client);
        free(gnxp_client);
        KES_FAIL_IF_NULL(ret != 0, TAG);
    }
    return gnxp_client;
}

int kes_gnxp_wlan_client_connect(kes_gnxp_wlan_client_t *handle, const char *ip)
{
    KES_FAIL_IF(handle == NULL, TAG);
    KES_FAIL_IF(ip == NULL || ip[0] == '\0', TAG);
    KES_FAIL_IF(strlen(ip) >= sizeof handle->ip, TAG);
    kes_gnxp_wlan_client_t *client = handle;
    snprintf(client->ip, sizeof client->ip, "%s", ip);
    client->port = KES_GNXP_WLAN_PORT;
    if (kes_client_connect(client->client, client->ip, client->port) != 0)
        return -1;
    /* registered is still 0, so client_message lets only REG frames through while this exchange
       runs. */
    int ret = kes_gnxp_wlan_reg(client);
    if (ret != 0) {
        KES_LOG(1, TAG, "check [%s]", "ret != 0");
        kes_gnxp_wlan_client_disconnect(client);
        return -1;
    }
    atomic_store(&client->registered, 1);
    KES_LOG(3, TAG, "reg success");
    return 0;
}

int kes_gnxp_wlan_client_disconnect(kes_gnxp_wlan_client_t *handle)
{
    KES_FAIL_IF(handle == NULL, TAG);
    kes_gnxp_wlan_client_t *client = handle;
    int ret = kes_client_disconnect(client->client);
    /* A transport error returns -1 and leaves the pending state untouched. */
    KES_FAIL_IF(ret != 0, TAG);
    pthread_mutex_lock(&client->event_lock);
    client->m_reqid = -1;
    client->m_lmsg = 0;
    pthread_mutex_unlock(&client->event_lock);
    /* Zero makes the watchdog stamp afresh on its first loop after the next registration rather
       than count from an old frame. */
    atomic_store(&client->last_frame_ms, 0);
    atomic_store(&client->registered, 0);
    return 0;
}

int kes_gnxp_wlan_client_destory(kes_gnxp_wlan_client_t *handle)
{
    KES_FAIL_IF(handle == NULL, TAG);
    kes_gnxp_wlan_client_t *client = handle;
    /* The transport is destroyed first so its callbacks stop before the locks they take are
       destroyed. */
    KES_FAIL_IF(kes_client_destory(client->client) != 0, TAG);
    /* The link is down: no pump can signal, and no exchange waits (the caller's own). */
    pthread_cond_destroy(&client->event);
    pthread_mutex_destroy(&client->event_lock);
    pthread_mutex_destroy(&client->send_lock);
    pthread_mutex_destroy(&client->req_lock);
    free(client);
    return 0;
}

int kes_gnxp_wlan_client_null_async_req(kes_gnxp_wlan_client_t *handle, int type)
{
    /* preq must not be null even for an empty payload, so a static byte is passed with length 0. */
    static const unsigned char none = 0;
    return kes_gnxp_wlan_send_recv_message(handle, type, &none, 0, NULL, 0, 1);
}

int kes_gnxp_wlan_client_common_async_resp(kes_gnxp_wlan_client_t *handle, int type, int success)
{
    /* Maps success to the protocol's result byte: non-zero gives 0 (accepted), zero gives 1
       (refused). */
    kes_gnxp_wlan_common_resp_t resp = {(unsigned char)(success ? 0 : 1)};
    return kes_gnxp_wlan_send_recv_message(handle, type, &resp, (int)sizeof resp, NULL, 0, 1);
}

int kes_gnxp_wlan_heart(kes_gnxp_wlan_client_t *handle)
{
    return kes_gnxp_wlan_client_null_async_req(handle, KES_GNXP_WLAN_MSG_HEART);
}

int kes_gnxp_wlan_get_list(kes_gnxp_wlan_client_t *handle)
{
    return kes_gnxp_wlan_client_null_async_req(handle, KES_GNXP_WLAN_MSG_LIST);
}
