#ifndef KES_GNXP2_CLIENT_H
#define KES_GNXP2_CLIENT_H
/* gnxp2 protocol client: one handle per TCP connection to a camera or NVR. A command handle
 * carries the login and the commands; preview and playback each run on a sub-handle of their
 * own. One synchronous request is in flight per handle; every callback runs on the pump thread
 * of the connection concerned, and no callback may start an exchange on its own handle (such a
 * call returns -1 at once). Results are int, -1 on failure, unless stated. */
#include <stdbool.h>
#include <stdint.h>

#include "kes_export.h"
#include "netmsgdef.h"
#include "nv_md5.h"

#ifdef __cplusplus
extern "C" {
#endif

#define GNXP2_EXCHANGE_TIMEOUT_MS 6000
#define GNXP2_OTA_TIMEOUT_MS 15000

typedef enum { TS_command = 0, TS_preview = 1, TS_playback = 2 } gnxp_connect_type_e;

/* Frame info handed by value to the media callback (28 bytes). */
typedef struct gnxp_stream_info_t {
    int32_t head0;
    int32_t head1;
    uint32_t msec;       /* head microseconds / 1000 */
    int32_t frame_type;  /* 'I', 'P', 'A', 'X', or another letter passed through */
    uint32_t seq;
    uint32_t sec;
    union {
        struct {
            int16_t width;  /* 'I' frames; 'P' frames: the last 'I' frame's (0 before any) */
            int16_t height;
        } video;
        int32_t value;      /* 'A' and 'X' frames: the head's value (sample rate) */
    } u;
} gnxp_stream_info_t;

/* The connection ended (also after a deliberate disconnect). */
typedef void (*kes_gnxp2_disconnected_cb)(void *handle, void *user_data);
/* One media frame; payload points into the receive ring and is valid only during the call. */
typedef void (*kes_gnxp2_media_cb)(void *handle, const char *payload, int len, int stream_type,
                                   gnxp_stream_info_t info, void *user_data);
/* A push, or the answer to a request sent without waiting (command handles only). msg is the
 * answer structure of cmd, valid only during the call. */
typedef void (*kes_gnxp2_async_msg_cb)(void *handle, uint32_t cmd, const void *msg, int msg_len,
                                       void *user_data);

/* ---- handles and the exchange ---- */

/* A command handle, not yet connected. disconnected_cb is required; media_cb (may be null) is
 * also the default of the handle's preview and playback sub-handles. */
KES_API void *kes_gnxp2_client_create(kes_gnxp2_disconnected_cb disconnected_cb,
                                      kes_gnxp2_media_cb media_cb, void *user_data);
/* Frees a handle of any kind whose connection has stopped; -1 (handle untouched) while it runs.
 * The kept user name and password are wiped. */
KES_API int kes_gnxp2_client_destory(void *handle);

/* Sends request cmd (its structure msg) and waits up to timeout_ms for the answer cmd + 1,
 * which is copied into rsp when it fits lrsp. The length copied, or -1. With async set nothing
 * is awaited: 0 once queued (the answer goes to the async message callback). */
KES_API int kes_gnxp2_client_send_recv_message(void *handle, uint32_t cmd, const void *msg,
                                               uint32_t msg_len, void *rsp, uint32_t lrsp,
                                               bool async, int timeout_ms);
/* The same with a raw tail behind the JSON body. */
KES_API int kes_gnxp2_client_send_recv_message_dat(void *handle, uint32_t cmd, const void *msg,
                                                   int msg_len, const void *dat, int dat_len,
                                                   void *rsp, int lrsp, bool async,
                                                   int timeout_ms);
/* One-way packet with the async flag set (msg is the raw body for 100602). Bytes queued, or -1. */
KES_API int kes_gnxp2_client_send_message(void *handle, uint32_t cmd, const void *msg,
                                          int msg_len, const void *dat, int dat_len);

/* ---- login, logout and stream connections ---- */

/* Connects (5000 ms), authenticates (nonce, digest) and logs in. 0; -1 (connection, time-out);
 * or the device's result code of the step that failed, the transport then stopped. */
KES_API int kes_gnxp2_client_login(void *handle, const char *ip, int port, const char *user,
                                   const char *psw);
/* The answer length (4) on success; -1 or the device's result code. Stays connected. */
KES_API int kes_gnxp2_client_logout(void *handle, const char *user, bool async);
/* Stops the connection (the disconnected callback runs). 0; -1 for a null handle. */
KES_API int kes_gnxp2_client_disconnect(void *handle);
KES_API int kes_gnxp2_client_set_async_msg(void *handle, kes_gnxp2_async_msg_cb cb,
                                           void *user_data);
/* 0 on result 1000. The library sends no keepalive by itself. */
KES_API int kes_gnxp2_client_send_keepalive(void *handle, bool async);

/* Sub-handles: connected and authenticated with the command handle's credentials. A null
 * media_cb uses the command handle's callback (with this user_data). Null on failure. */
KES_API void *kes_gnxp2_client_open_preview(void *handle, int chan, int stream,
                                            kes_gnxp2_media_cb media_cb, void *user_data);
/* Asks the device to stop, then disconnects and frees the sub-handle whatever it answers.
 * -1 and nothing done when called from the sub-handle's own callbacks. */
KES_API int kes_gnxp2_client_close_preview(void *preview_handle);
KES_API void *kes_gnxp2_client_open_playback(void *handle, int chan, int stream,
                                             kes_gnxp2_media_cb media_cb, void *user_data);
KES_API int kes_gnxp2_client_close_playback(void *playback_handle);

/* One talk frame (PCMU, type 256 only) on a preview sub-handle. Bytes queued, or -1. */
KES_API int kes_gnxp2_client_voice_intercom(void *preview_handle, int type, int64_t time_ms,
                                            const char *dat, int len);
/* 0 on result 1000. */
KES_API int kes_gnxp2_client_preview_sanpshot(void *handle, int chan, int parm, bool async);
/* Copies the 708-byte login record (all zero before a login) into out when given. 0, or -1
 * for a sub-handle. */
KES_API int kes_gnxp2_client_get_dev_info(void *handle, NV_ResponseLogin *out);
/* One-way 101044 with the caller's 84-byte record. Bytes queued, or -1. */
KES_API int kes_gnxp2_client_async_msg_download(void *handle, const NV_ResponseUploadMsg *msg);

#ifdef __cplusplus
}
#endif
#endif
