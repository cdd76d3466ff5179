/* Application events, registration and apply, and the handlers of server requests. */
#include <stdio.h>
#include <string.h>

#include "kes_gnxp_wlan_priv.h"

/* Stored as an atomic so that registering can race with events raised from the pump and controller
   threads; each event loads it once and calls that copy. */
static _Atomic(kes_gnxp_wlan_callback_t) g_callback;

/* Only the function pointer is kept, so the caller's variable may go away afterwards. A null
   argument clears it, after which events return -1 and online status returns 0. */
int kes_gnxp_wlan_callback_register(kes_gnxp_wlan_callback_t *callback)
{
    atomic_store(&g_callback, callback ? *callback : NULL);
    return 0;
}

int kes_gnxp_wlan_event(int event, void *data)
{
    /* With no callback every event reads as -1, so each handler below treats a missing application
       as a refusal or as a record left unfilled. */
    kes_gnxp_wlan_callback_t cb = atomic_load(&g_callback);
    return cb ? cb(event, data) : -1;
}

int kes_gnxp_wlan_client_online_status_callback(int state)
{
    kes_gnxp_wlan_callback_t cb = atomic_load(&g_callback);
    /* Unlike other events, a missing callback gives 0 here, so connection state changes never fail
       for want of an application. */
    return cb ? cb(KES_GNXP_WLAN_EV_ONLINE, &state) : 0;
}

/* Copies a text that need not be terminated within its field: at most min(src_size, size - 1)
   bytes, then a terminator. Example: the 16-byte register value into value[16] keeps at most 15
   bytes, so a value using all 16 loses its last. */
static void copy_text(char *dst, size_t size, const char *src, size_t src_size)
{
    size_t n = strnlen(src, src_size < size ? src_size : size - 1);
    memcpy(dst, src, n);
    dst[n] = '\0';
}

/* Runs inside connect, before the link counts as registered: the application's device description
   becomes the register request, and the answer is awaited synchronously. Ints are narrowed to
   their fields, e.g. int2 = 70000 is sent as 4464 (70000 mod 65536). */
int kes_gnxp_wlan_reg(kes_gnxp_wlan_client_t *handle)
{
    KES_FAIL_IF(handle == NULL, TAG);
    kes_gnxp_wlan_dev_info_t info;
    memset(&info, 0, sizeof info);
    /* Without a filled description nothing is sent; connect then fails and the controller retries
       next cycle. */
    if (kes_gnxp_wlan_event(KES_GNXP_WLAN_EV_DEV_INFO, &info) != 0)
        return -1;
    kes_gnxp_wlan_reg_req_t req;
    memset(&req, 0, sizeof req);
    copy_text(req.text0, sizeof req.text0, info.text0, sizeof info.text0);
    copy_text(req.text1, sizeof req.text1, info.text3, sizeof info.text3);
    req.byte0 = (unsigned char)info.int0;
    memcpy(req.bytes0, info.bytes0, sizeof req.bytes0);
    req.byte1 = (unsigned char)info.int1;
    req.value = (uint16_t)info.int2;
    req.byte2 = (unsigned char)info.int3;
    req.byte3 = (unsigned char)info.int4;
    kes_gnxp_wlan_common_reg_resp_t resp;
    memset(&resp, 0, sizeof resp);
    int ret = kes_gnxp_wlan_send_recv_message(handle, KES_GNXP_WLAN_MSG_REG, &req, (int)sizeof req,
                                              &resp, (int)sizeof resp, 0);
    /* Any non-empty answer is accepted. Bytes a short answer leaves uncovered stay zero from the
       memset, so a one-byte answer of 0 registers with an empty value. */
    if (ret <= 0)
        return -1;
    if (resp.result == 0) {
        char value[16];
        copy_text(value, sizeof value, (const char *)resp.value, sizeof resp.value);
        /* The event's own result is ignored: registration has already succeeded. */
        kes_gnxp_wlan_event(KES_GNXP_WLAN_EV_REG_VALUE, value);
        return 0;
    }
    if (resp.result == 1)
        KES_LOG(1, TAG, "wlan reg access denied");
    /* Results other than 0 fail registration, but only 1 is logged as a denial. */
    return -1;
}

/* The first two characters and an ellipsis: the network's secret never reaches the log. */
static const char *mask(const char *text, char out[8])
{
    /* Up to two characters print as the ellipsis alone, so a short key never appears whole. For
       example "ab" prints as "…" and "secret" as "se…". */
    size_t len = strnlen(text, 64);
    if (len <= 2)
        strcpy(out, "\u2026");
    else
        snprintf(out, 8, "%c%c\u2026", text[0], text[1]);
    return out;
}

int kes_gnxp_wlan_client_wifi_apply(kes_gnxp_wlan_client_t *handle, const char *hostname,
                                    const char *p_hostname)
{
    KES_FAIL_IF(handle == NULL, TAG);
    /* Empty texts are refused before anything is sent, as are null ones. */
    KES_FAIL_IF(hostname == NULL || hostname[0] == '\0', TAG);
    KES_FAIL_IF(p_hostname == NULL || p_hostname[0] == '\0', TAG);
    /* Refused rather than cut: a cut name or key would apply another network. */
    KES_FAIL_IF(strlen(hostname) > 63 || strlen(p_hostname) > 63, TAG);
    kes_gnxp_wlan_apply_req_t req;
    memset(&req, 0, sizeof req);
    strcpy(req.hostname, hostname);
    strcpy(req.p_hostname, p_hostname);
    /* 0xFF is neither accepted nor refused, so an answer that never overwrote it would fall
       through to -1. */
    kes_gnxp_wlan_common_resp_t resp = {0xFF};
    int ret = kes_gnxp_wlan_send_recv_message(handle, KES_GNXP_WLAN_MSG_APPLY, &req,
                                              (int)sizeof req, &resp, (int)sizeof resp, 0);
    /* The stack copy holding the key is zeroed as soon as the exchange ends, whatever its outcome. */
    memset(&req, 0, sizeof req);
    /* Only an answer exactly one byte long counts; a timeout (-1) or any other length fails. */
    if (ret != (int)sizeof resp)
        return -1;
    if (resp.result == 0)
        return 0;
    if (resp.result == 1) {
        char masked[8];
        KES_LOG(1, TAG, "wlan apply[%s] denied", mask(p_hostname, masked));
        return -2;
    }
    return -1;
}

int kes_gnxp_wlan_client_get_list_callback(kes_gnxp_wlan_client_t *handle, void *dat)
{
    KES_LOG(5, TAG, "list update");
    (void)handle;
    /* The decoded list goes to the application, its result is ignored, and no answer is sent to
       the server. */
    kes_gnxp_wlan_event(KES_GNXP_WLAN_EV_LIST, dat);
    return 0;
}

int kes_gnxp_wlan_client_list_update_callback(kes_gnxp_wlan_client_t *handle)
{
    KES_LOG(5, TAG, "reflash list");
    /* The update is acknowledged first. The list is then requested without waiting; it arrives
       later as a LIST frame and reaches get_list_callback, because no exchange is pending for that
       type. */
    int ret = kes_gnxp_wlan_client_common_async_resp(handle, KES_GNXP_WLAN_MSG_LIST_UPDATE, 1);
    if (ret == 0)
        ret = kes_gnxp_wlan_get_list(handle);
    return ret;
}

int kes_gnxp_wlan_client_wlan_status_callback(kes_gnxp_wlan_client_t *handle, void *dat)
{
    int status = ((const kes_gnxp_wlan_wlan_status_req_t *)dat)->status;
    /* status is an unsigned byte, so only values above 2 are refused unasked; the answer byte is 1
       for refused. */
    int ok = status <= 2 && kes_gnxp_wlan_event(KES_GNXP_WLAN_EV_STATUS, &status) == 0;
    return kes_gnxp_wlan_client_common_async_resp(handle, KES_GNXP_WLAN_MSG_STATUS, ok);
}

int kes_gnxp_wlan_client_is_first_callback(kes_gnxp_wlan_client_t *handle)
{
    KES_LOG(5, TAG, "check is need add ipc");
    kes_gnxp_wlan_is_first_resp_t resp;
    memset(&resp, 0, sizeof resp);
    int first = 0;
    /* Both events are optional. A refusal leaves is_first 0 or the text empty and the answer still
       goes out; any non-zero flag is sent as 1. */
    if (kes_gnxp_wlan_event(KES_GNXP_WLAN_EV_IS_FIRST, &first) == 0)
        resp.is_first = first != 0;
    kes_gnxp_wlan_dev_info_t info;
    memset(&info, 0, sizeof info);
    if (kes_gnxp_wlan_event(KES_GNXP_WLAN_EV_DEV_INFO, &info) == 0)
        copy_text(resp.text, sizeof resp.text, info.text0, sizeof info.text0);
    /* Sent without waiting. This runs on the pump thread that delivers answers, so a synchronous
       exchange here could never see its own answer. */
    return kes_gnxp_wlan_send_recv_message(handle, KES_GNXP_WLAN_MSG_IS_FIRST, &resp,
                                           (int)sizeof resp, NULL, 0, 1);
}

int kes_gnxp_wlan_client_get_info_callback(kes_gnxp_wlan_client_t *handle)
{
    KES_LOG(5, TAG, "recv get info req");
    kes_gnxp_wlan_get_info_resp_t resp;
    memset(&resp, 0, sizeof resp);
    kes_gnxp_wlan_dev_info_t info;
    memset(&info, 0, sizeof info);
    if (kes_gnxp_wlan_event(KES_GNXP_WLAN_EV_DEV_INFO, &info) == 0) {
        /* The fields cross over: the answer's first text is the description's text2, and its
           second is text1. */
        copy_text(resp.first, sizeof resp.first, info.text2, sizeof info.text2);
        copy_text(resp.second, sizeof resp.second, info.text1, sizeof info.text1);
    }
    return kes_gnxp_wlan_send_recv_message(handle, KES_GNXP_WLAN_MSG_INFO, &resp, (int)sizeof resp,
                                           NULL, 0, 1);
}

int kes_gnxp_wlan_client_wakeup_callback(kes_gnxp_wlan_client_t *handle)
{
    KES_LOG(5, TAG, "wake up");
    int ok = kes_gnxp_wlan_event(KES_GNXP_WLAN_EV_WAKEUP, NULL) == 0;
    return kes_gnxp_wlan_client_common_async_resp(handle, KES_GNXP_WLAN_MSG_WAKEUP, ok);
}

int kes_gnxp_wlan_client_reset_callback(kes_gnxp_wlan_client_t *handle, void *dat)
{
    KES_LOG(5, TAG, "dev reset");
    int reset = ((const kes_gnxp_wlan_reset_req_t *)dat)->reset;
    /* Only request bytes of 0 or below reach the application; a positive byte is refused without
       asking it. */
    int ok = reset <= 0 && kes_gnxp_wlan_event(KES_GNXP_WLAN_EV_RESET, &reset) == 0;
    return kes_gnxp_wlan_client_common_async_resp(handle, KES_GNXP_WLAN_MSG_RESET, ok);
}

int kes_gnxp_wlan_client_dhcpc_ip_callback(kes_gnxp_wlan_client_t *handle)
{
    KES_LOG(5, TAG, "dhcpc ip restart");
    int ok = kes_gnxp_wlan_event(KES_GNXP_WLAN_EV_DHCPC_IP, NULL) == 0;
    return kes_gnxp_wlan_client_common_async_resp(handle, KES_GNXP_WLAN_MSG_DHCPC_IP, ok);
}

int kes_gnxp_wlan_client_recv_callback(kes_gnxp_wlan_client_t *handle, int type, void *dat,
                                       int len)
{
    KES_FAIL_IF(!handle, TAG);
    /* dat is the decoded record; len is unused, and each handler casts dat to its own request
       type. */
    KES_FAIL_IF(!dat, TAG);
    (void)len;
    int ret;
    switch (type) {
    case KES_GNXP_WLAN_MSG_LIST: ret = kes_gnxp_wlan_client_get_list_callback(handle, dat); break;
    case KES_GNXP_WLAN_MSG_LIST_UPDATE: ret = kes_gnxp_wlan_client_list_update_callback(handle); break;
    case KES_GNXP_WLAN_MSG_STATUS: ret = kes_gnxp_wlan_client_wlan_status_callback(handle, dat); break;
    case KES_GNXP_WLAN_MSG_IS_FIRST: ret = kes_gnxp_wlan_client_is_first_callback(handle); break;
    case KES_GNXP_WLAN_MSG_INFO: ret = kes_gnxp_wlan_client_get_info_callback(handle); break;
    case KES_GNXP_WLAN_MSG_WAKEUP: ret = kes_gnxp_wlan_client_wakeup_callback(handle); break;
    case KES_GNXP_WLAN_MSG_RESET: ret = kes_gnxp_wlan_client_reset_callback(handle, dat); break;
    case KES_GNXP_WLAN_MSG_DHCPC_IP: ret = kes_gnxp_wlan_client_dhcpc_ip_callback(handle); break;
    case KES_GNXP_WLAN_MSG_HEART:
        KES_LOG(5, TAG, "heart");
        ret = 0;
        break;
    default:
        /* Unknown types return here without stamping the time, so only known server requests feed
           the silence watchdog. Answers to a pending exchange never reach this function either. */
        return -1;
    }
    /* loop_cb compares this stamp with the current time. A heartbeat frame from the server arrives
       here as type 0xFFFF and keeps the link alive. */
    atomic_store(&handle->last_frame_ms, kes_time_ms());
    return ret;
}
