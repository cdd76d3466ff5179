/* Connecting, the nonce login, logout, disconnect, keepalive and the login record. */
#include <stdio.h>
#include <string.h>

#include "kes_gnxp2_client_login.h"

/* Every synchronous exchange in this file waits this long for its answer. */
#define TIMEOUT GNXP2_EXCHANGE_TIMEOUT_MS

/* Exchange result and device result into one: 0, the device's code, or the exchange's. */
static int step_result(int ret, int result)
{
    /* Folds the exchange's return and the device's result into one code. For example, ret 12 with
       an OK result gives 0, ret 12 with result 5 gives 5, ret 0 gives -1, and ret -3 gives -3. */
    if (ret > 0 && result == RESULT_COMMON_OK)
        return 0;
    return ret > 0 ? result : (ret == 0 ? -1 : ret);
}

/* Fields are refused when too long, never cut into something else. */
static int copy_text(char *dst, size_t size, const char *src)
{
    /* The length check leaves room for the terminator, which memcpy copies with the text. Into the
       46-byte ip field, 45 characters fit and 46 are refused, and the destination is left as it
       was. */
    size_t n = strlen(src);
    if (n >= size)
        return -1;
    memcpy(dst, src, n + 1);
    return 0;
}

int client_auth(kes_gnxp2_client_common_t *client, const char *user, const char *psw)
{
    NV_RequestNoce req_noce;
    NV_ResponseNoce rsp_noce;
    memset(&req_noce, 0, sizeof req_noce);
    memset(&rsp_noce, 0, sizeof rsp_noce);
    snprintf(req_noce.usr_name, sizeof req_noce.usr_name, "%s", user);
    /* Step one sends the user name as request 100000 and waits synchronously. The answer record is
       zeroed first, so its fields read as zero when no answer was copied in. */
    int ret = kes_gnxp2_client_send_recv_message(client, 100000, &req_noce, sizeof req_noce,
                                                 &rsp_noce, sizeof rsp_noce, false, TIMEOUT);
    if (step_result(ret, rsp_noce.result) != 0) {
        KES_LOG(0, GC_TAG, "ret[%d] rsp_noce.result[%d]", ret, rsp_noce.result);
        return step_result(ret, rsp_noce.result);
    }

    /* user ":" nonce ":" password, without terminator. */
    char text[64 * 3 + 2];
    /* The digest covers user, nonce and password joined by colons. n is the length snprintf
       reports, so the terminator is not hashed. */
    int n = snprintf(text, sizeof text, "%s:%s:%s", user, rsp_noce.noce, psw);
    NV_RequestAuth req_auth;
    NV_ResponseAuth rsp_auth = {0};
    memset(&req_auth, 0, sizeof req_auth);
    snprintf(req_auth.usr_name, sizeof req_auth.usr_name, "%s", user);
    our_md5data((const unsigned char *)text, (uint32_t)n, req_auth.pasw_md5);
    /* The buffer that held the plain password is wiped before the second exchange starts. */
    explicit_bzero(text, sizeof text);
    ret = kes_gnxp2_client_send_recv_message(client, 100002, &req_auth, sizeof req_auth,
                                             &rsp_auth, sizeof rsp_auth, false, TIMEOUT);
    /* The request holding the digest is wiped as soon as it has been sent, whatever the outcome. */
    explicit_bzero(&req_auth, sizeof req_auth);
    if (step_result(ret, rsp_auth.result) != 0) {
        KES_LOG(0, GC_TAG, "ret[%d] rsp_auth.result[%d]", ret, rsp_auth.result);
        return step_result(ret, rsp_auth.result);
    }
    return 0;
}

int client_connect(kes_gnxp2_client_common_t *client, const char *ip, int port,
                   const char *user, const char *psw)
{
    /* kes_gnxp2_client_login passes the handle's own ip buffer here. The pointer check skips a
       copy from a buffer onto itself, which snprintf does not allow. */
    if (client->ip != ip)
        snprintf(client->ip, sizeof client->ip, "%s", ip);
    client->port = port;
    /* When the TCP connect fails, -1 is returned and authentication is never tried. */
    if (kes_client_connect(client->client, client->ip, port) != 0)
        return -1;
    int ret = client_auth(client, user, psw);
    if (ret != 0) {
        KES_LOG(1, GC_TAG, "check [ret != 0]");
        /* After a refused authentication the transport is stopped, so the handle is never left
           connected but unauthenticated. */
        kes_client_disconnect(client->client);
        return ret;
    }
    KES_LOG(3, GC_TAG, "auth success");
    return 0;
}

/* The license may be a credential: only its start is logged. */
static void log_masked(const char *name, const char *value)
{
    /* Shows at most two characters. For example, "ABCDEF" logs as "AB...", a one- or two-character
       value logs as "...", and an empty value logs as empty. */
    if (strlen(value) > 2)
        KES_LOG(3, GC_TAG, "%s:%.2s...", name, value);
    else
        KES_LOG(3, GC_TAG, "%s:%s", name, value[0] ? "..." : "");
}

static void log_device(const NV_ResponseLogin *r)
{
    KES_LOG(3, GC_TAG, "model:%s", r->hard_ver);
    KES_LOG(3, GC_TAG, "version:%s", r->soft_ver);
    KES_LOG(3, GC_TAG, "soft_build:%s", r->soft_build);
    KES_LOG(3, GC_TAG, "firmware_ver:%s", r->firmware_ver);
    KES_LOG(3, GC_TAG, "serial:%s", r->serial);
    KES_LOG(3, GC_TAG, "tp_pid:%s", r->tp_pid);
    KES_LOG(3, GC_TAG, "hard_platform:%s", r->hard_platform);
    KES_LOG(3, GC_TAG, "platform_id:%d", r->platform_id);
    log_masked("license", r->license);
    KES_LOG(3, GC_TAG, "mac:%s", r->mac);
    KES_LOG(3, GC_TAG, "serial:%s", r->serial);
    KES_LOG(3, GC_TAG, "video_in:%d", r->video_in);
    KES_LOG(3, GC_TAG, "video_out:%d", r->video_out);
    KES_LOG(3, GC_TAG, "audio_in:%d", r->audio_in);
    KES_LOG(3, GC_TAG, "alarm_in:%d", r->alarm_in);
    KES_LOG(3, GC_TAG, "talk_in:%d", r->talk_in);
    KES_LOG(3, GC_TAG, "talk_out:%d", r->talk_out);
    KES_LOG(3, GC_TAG, "dev_type:%d", r->dev_type);
    KES_LOG(3, GC_TAG, "support_network:%d", r->support_network);
    KES_LOG(3, GC_TAG, "custom_model:%s", r->custom_hard_ver);
    KES_LOG(3, GC_TAG, "support_audio_rate:%d", r->support_audio_rate);
    KES_LOG(3, GC_TAG, "support_ai_body:%d", r->support_ai_body);
}

/* Command login, request 100100 with loginType 2. The answer starts as a copy of a static zero
   record, so every field is zero unless the device fills it. */
static int client_commond_login(kes_gnxp2_client_common_t *client)
{
    NV_RequestLogin req;
    memset(&req, 0, sizeof req);
    snprintf(req.usr_name, sizeof req.usr_name, "%s", client->user);
    req.loginType = 2;
    static NV_ResponseLogin zero;
    NV_ResponseLogin rsp_login = zero;
    int ret = kes_gnxp2_client_send_recv_message(client, 100100, &req, sizeof req, &rsp_login,
                                                 sizeof rsp_login, false, TIMEOUT);
    if (step_result(ret, rsp_login.result) != 0) {
        KES_LOG(0, GC_TAG, "ret[%d] rsp_login.result[%d]", ret, rsp_login.result);
        return step_result(ret, rsp_login.result);
    }
    /* Only a command handle keeps the device record, and kes_gnxp2_client_get_dev_info reads it
       back from here. */
    if (client->connect_type == TS_command)
        client->dev_info = rsp_login;
    log_device(&rsp_login);
    return 0;
}

int client_disconnect(kes_gnxp2_client_common_t *client)
{
    /* The waiting request is cleared under ev_mutex only when the transport stops without error.
       After that, a late answer finds GC_NO_REQUEST and client_answer drops it. logined is cleared
       in either case, and 0 is always returned. */
    if (kes_client_disconnect(client->client) == 0) {
        pthread_mutex_lock(&client->ev_mutex);
        client->m_reqid = GC_NO_REQUEST;
        client->m_lmsg = 0;
        pthread_mutex_unlock(&client->ev_mutex);
    } else {
        KES_LOG(1, GC_TAG, "check [ret != 0]");
    }
    atomic_store(&client->logined, 0);
    return 0;
}

/* Each field is copied whole or the call fails before any network step. Then comes connect plus
   nonce authentication, then command login. Only after both succeed is logined set to 1. */
int kes_gnxp2_client_login(void *handle, const char *ip, int port, const char *user,
                           const char *psw)
{
    GC_FAIL_IF(NULL == handle);
    GC_FAIL_IF(NULL == ip || ip[0] == '\0');
    GC_FAIL_IF(NULL == user);
    GC_FAIL_IF(NULL == psw);
    kes_gnxp2_client_common_t *client = handle;
    GC_FAIL_IF(copy_text(client->ip, sizeof client->ip, ip) != 0);
    GC_FAIL_IF(copy_text(client->user, sizeof client->user, user) != 0);
    GC_FAIL_IF(copy_text(client->psw, sizeof client->psw, psw) != 0);
    client->port = port;

    int ret = client_connect(client, client->ip, port, client->user, client->psw);
    if (ret != 0) {
        KES_LOG(1, GC_TAG, "check [ret != 0]");
        return ret;
    }
    ret = client_commond_login(client);
    if (ret != 0) {
        KES_LOG(1, GC_TAG, "check [ret != 0]");
        /* A failed command login tears the connection down, so logined stays 0 and no
           half-logged-in connection remains. */
        client_disconnect(client);
        return ret;
    }
    atomic_store(&client->logined, 1);
    return 0;
}

/* An async call returns the exchange's value without reading the answer record. A successful sync
   call returns the positive exchange value rather than 0, and any other sync outcome goes through
   step_result. */
int kes_gnxp2_client_logout(void *handle, const char *user, bool async)
{
    GC_FAIL_IF(NULL == handle);
    GC_FAIL_IF(NULL == user);
    NV_RequestLogout req;
    memset(&req, 0, sizeof req);
    snprintf(req.usr_name, sizeof req.usr_name, "%s", user);
    NV_ResponseLogout rsp_longout = {0};
    int ret = kes_gnxp2_client_send_recv_message(handle, 100102, &req, sizeof req, &rsp_longout,
                                                 sizeof rsp_longout, async, TIMEOUT);
    if (async || (ret > 0 && rsp_longout.result == RESULT_COMMON_OK))
        return ret;
    KES_LOG(0, GC_TAG, "ret[%d] rsp_longout.result[%d]", ret, rsp_longout.result);
    return step_result(ret, rsp_longout.result);
}

int kes_gnxp2_client_disconnect(void *handle)
{
    GC_FAIL_IF(NULL == handle);
    return client_disconnect(handle);
}

/* The callback and its user data are set together under cb_mutex. The receive side copies both
   under the same mutex, so it never pairs a new callback with old user data. */
int kes_gnxp2_client_set_async_msg(void *handle, kes_gnxp2_async_msg_cb cb, void *user_data)
{
    GC_FAIL_IF(NULL == handle);
    kes_gnxp2_client_common_t *client = handle;
    pthread_mutex_lock(&client->cb_mutex);
    client->async_cb = cb;
    client->async_user_data = user_data;
    pthread_mutex_unlock(&client->cb_mutex);
    return 0;
}

/* Request 100104 carries only a version body. An async call returns at once with the exchange's
   value. A sync call folds in the device's result as the other steps do. */
int kes_gnxp2_client_send_keepalive(void *handle, bool async)
{
    GC_FAIL_IF(handle == NULL);
    NV_RequestVersion req = {NV_BODY_VERSION};
    NV_ResponseKeeplive rsp_ns = {0};
    int ret = kes_gnxp2_client_send_recv_message(handle, 100104, &req, sizeof req, &rsp_ns,
                                                 sizeof rsp_ns, async, TIMEOUT);
    if (async)
        return ret;
    if (step_result(ret, rsp_ns.result) != 0)
        KES_LOG(0, GC_TAG, "ret[%d] rsp_ns.result[%d]", ret, rsp_ns.result);
    return step_result(ret, rsp_ns.result);
}

/* Refused on any handle that is not a command handle. A NULL out is accepted, and 0 is still
   returned. */
int kes_gnxp2_client_get_dev_info(void *handle, NV_ResponseLogin *out)
{
    GC_FAIL_IF(handle == NULL);
    kes_gnxp2_client_common_t *client = handle;
    GC_FAIL_IF(client->connect_type != TS_command);
    if (out)
        *out = client->dev_info;
    return 0;
}

int kes_gnxp2_client_async_msg_download(void *handle, const NV_ResponseUploadMsg *msg)
{
    /* Sends request 101044 with the message and no answer buffer, so no answer is waited for. */
    return kes_gnxp2_client_send_message(handle, 101044, msg, (int)sizeof *msg, NULL, 0);
}
