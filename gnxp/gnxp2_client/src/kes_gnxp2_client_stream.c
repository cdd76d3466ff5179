/* Preview and playback sub-handles (each its own connection, authenticated again with the
 * command handle's credentials), talk frames and the snapshot request. */
#include <stdio.h>
#include <string.h>

#include "kes_gnxp2_client_login.h"

/* Every exchange in this file, whether an open, a close or a synchronous snapshot, waits this long
   for its answer. */
#define TIMEOUT GNXP2_EXCHANGE_TIMEOUT_MS

/* These are the values of the action field in the playback request (100404). open_playback sends
   the first and close_playback the second. */
enum { PLAYBACK_OPEN = 90, PLAYBACK_CLOSE = 91 };

/* Tears down a sub-handle that open_sub returned connected. When the connect fails, open_sub only
   destroys the handle, since there is no connection to drop. */
static void free_sub(kes_gnxp2_client_common_t *sub)
{
    client_disconnect(sub);
    client_destory(sub);
}

/* A sub-handle of kind type, connected and authenticated; null on failure. Lines go under
 * func, the open function's name. */
static kes_gnxp2_client_common_t *open_sub(const char *func, kes_gnxp2_client_common_t *client,
                                           const char *name, int type, int chan, int stream,
                                           kes_gnxp2_media_cb media_cb, void *user_data)
{
    /* The sub-handle takes the command handle's disconnect callback and user data. A dropped
       preview or playback connection is therefore reported through the same callback as the
       command connection. */
    kes_gnxp2_client_common_t *sub =
        client_create(name, type, stream, client->disconnected_cb, client->user_data);
    if (sub == NULL) {
        log_output(1, GC_TAG, __FILE__, func, __LINE__, "%s",
                   type == TS_preview ? "check [preview == NULL]" : "check [playback == NULL]");
        return NULL;
    }
    sub->chan = chan;
    sub->stream = stream;
    /* A null media_cb falls back to the command handle's callback. media_user_data is still the
       user_data given here, even when that is null. */
    sub->media_cb = media_cb ? media_cb : client->media_cb;
    sub->media_user_data = user_data;
    /* Each sub-handle opens its own connection to the command handle's address and port, and logs
       in again with its user and password. */
    int ret = client_connect(sub, client->ip, client->port, client->user, client->psw);
    if (ret != 0) {
        log_output(1, GC_TAG, __FILE__, func, __LINE__, "check [ret != 0]");
        client_destory(sub);
        return NULL;
    }
    return sub;
}

/* Needs a command handle that has logged in. Callers pass the returned sub-handle, not the command
   handle, to close_preview and voice_intercom. Channel 2, stream 1 gives the name "view_2_1". */
void *kes_gnxp2_client_open_preview(void *handle, int chan, int stream,
                                    kes_gnxp2_media_cb media_cb, void *user_data)
{
    GC_FAIL_IF_NULL(NULL == handle);
    kes_gnxp2_client_common_t *client = handle;
    GC_FAIL_IF_NULL(client->logined != 1);
    char name[48];
    snprintf(name, sizeof name, "%s_%d_%d", "view", chan, stream);
    kes_gnxp2_client_common_t *preview =
        open_sub(__func__, client, name, TS_preview, chan, stream, media_cb, user_data);
    if (preview == NULL)
        return NULL;
    /* The fields run chan, stream, action. Action 1 starts the stream; close_preview sends the
       same request with 0. */
    NV_RequestPreview req = {chan, stream, 1};
    NV_ResponsePreview rsp_preview = {0};
    int ret = kes_gnxp2_client_send_recv_message(preview, 100600, &req, sizeof req, &rsp_preview,
                                                 sizeof rsp_preview, false, TIMEOUT);
    /* If the exchange fails or the device refuses, the half-open sub-handle is torn down. The
       caller gets either NULL or a preview the device accepted. */
    if (ret < 0 || rsp_preview.result != RESULT_COMMON_OK) {
        KES_LOG(0, GC_TAG, "ret[%d] rsp_preview.result[%d]", ret, rsp_preview.result);
        free_sub(preview);
        return NULL;
    }
    return preview;
}

int kes_gnxp2_client_close_preview(void *preview_handle)
{
    GC_FAIL_IF(NULL == preview_handle);
    kes_gnxp2_client_common_t *preview = preview_handle;
    /* From its own media callback the pump could neither take the answer nor be joined:
     * refused, the handle stays open for a close from another thread. */
    GC_FAIL_IF(client_on_own_pump(preview));
    NV_RequestPreview req = {preview->chan, preview->stream, 0};
    NV_ResponsePreview rsp_preview = {0};
    int ret = kes_gnxp2_client_send_recv_message(preview, 100600, &req, sizeof req, &rsp_preview,
                                                 sizeof rsp_preview, false, TIMEOUT);
    /* A refusal from the device is only logged. The sub-handle is freed and 0 returned either way. */
    if (ret < 0 || RESULT_COMMON_OK != rsp_preview.result)
        KES_LOG(1, GC_TAG, "check [ret < 0 || RESULT_COMMON_OK != rsp_preview.result]");
    free_sub(preview);
    return 0;
}

/* The exchange result; the device's result in *result. */
static int playback_action(kes_gnxp2_client_common_t *playback, int action, int *result)
{
    /* Zeroing leaves every field except action at 0, chan and filename included. */
    NV_RequestPlayback req;
    memset(&req, 0, sizeof req);
    req.action = action;
    NV_ResponsePlayback rsp_playback = {0};
    int ret = kes_gnxp2_client_send_recv_message(playback, 100404, &req, sizeof req,
                                                 &rsp_playback, sizeof rsp_playback, false,
                                                 TIMEOUT);
    *result = rsp_playback.result;
    /* Callers test ret first: when the exchange did not fill the answer, *result is only the zero
       the answer started with. */
    return ret;
}

/* The name uses the channel alone: channel 3 gives "back_3". The stream is stored on the
   sub-handle but not put in the name. */
void *kes_gnxp2_client_open_playback(void *handle, int chan, int stream,
                                     kes_gnxp2_media_cb media_cb, void *user_data)
{
    GC_FAIL_IF_NULL(NULL == handle);
    kes_gnxp2_client_common_t *client = handle;
    GC_FAIL_IF_NULL(client->logined != 1);
    char name[48];
    snprintf(name, sizeof name, "%s_%d", "back", chan);
    kes_gnxp2_client_common_t *playback =
        open_sub(__func__, client, name, TS_playback, chan, stream, media_cb, user_data);
    if (playback == NULL)
        return NULL;
    int result = 0;
    int ret = playback_action(playback, PLAYBACK_OPEN, &result);
    if (ret < 0 || result != RESULT_COMMON_OK) {
        KES_LOG(0, GC_TAG, "ret[%d] rsp_playback.result[%d]", ret, result);
        free_sub(playback);
        return NULL;
    }
    return playback;
}

/* Once past the two checks, the device's answer is only logged and the handle is always freed, as
   in close_preview. */
int kes_gnxp2_client_close_playback(void *playback_handle)
{
    GC_FAIL_IF(NULL == playback_handle);
    kes_gnxp2_client_common_t *playback = playback_handle;
    GC_FAIL_IF(client_on_own_pump(playback)); /* as for a preview */
    int result = 0;
    int ret = playback_action(playback, PLAYBACK_CLOSE, &result);
    if (ret < 0 || RESULT_COMMON_OK != result)
        KES_LOG(1, GC_TAG, "check [ret < 0 || RESULT_COMMON_OK != rsp_playback.result]");
    free_sub(playback);
    return 0;
}

/* Sends one PCMU frame over a preview sub-handle. Any other audio type is refused before anything
   is sent. */
int kes_gnxp2_client_voice_intercom(void *preview_handle, int type, int64_t time_ms,
                                    const char *dat, int len)
{
    GC_FAIL_IF(NULL == preview_handle);
    GC_FAIL_IF(NULL == dat);
    GC_FAIL_IF(GNXP_STREAM_AUDIO_PCMU != type);
    kes_gnxp2_client_common_t *preview = preview_handle;
    NV_DataHead head;
    memset(&head, 0, sizeof head);
    head.head0 = 0;
    head.head1 = 1;
    head.frame_type = 'A';
    head.sec = (uint32_t)(time_ms / 1000);
    /* The timestamp is split into seconds and microseconds: 12345 ms gives sec 12 and usec 345000. */
    head.usec = (uint32_t)(time_ms % 1000) * 1000;
    head.stream_type = GNXP_STREAM_AUDIO_PCMU;
    head.info.value = 8000;
    /* Under the exchange lock: the sequence and the frame stay in step, and a frame never
     * interleaves with a close request. */
    pthread_mutex_lock(&preview->lock);
    /* talk_seq belongs to the sub-handle, so each preview numbers its own talk frames, one up per
       call. */
    head.seq = (uint32_t)preview->talk_seq++;
    int ret = kes_gnxp2_client_send_message(preview, NV_CMD_MEDIA, &head, sizeof head, dat, len);
    pthread_mutex_unlock(&preview->lock);
    return ret;
}

/* Does no null or login check of its own on handle. Synchronous: returns 0 on the device's OK, the
   device's result code on any other answer, and -1 when the exchange returned 0 or less.
   Asynchronous: returns the exchange's value as it is. */
int kes_gnxp2_client_preview_sanpshot(void *handle, int chan, int parm, bool async)
{
    /* The fields are version, chan and parm, in that order. */
    NV_RequestSnapshot req = {NV_BODY_VERSION, chan, parm};
    NV_ResponseSnapshot rsp = {0};
    int ret = kes_gnxp2_client_send_recv_message(handle, 100603, &req, sizeof req, &rsp,
                                                 sizeof rsp, async, TIMEOUT);
    if (async)
        return ret;
    if (ret > 0 && rsp.result == RESULT_COMMON_OK)
        return 0;
    return ret > 0 ? rsp.result : -1;
}
