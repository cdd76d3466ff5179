/* Client side of discovery: announcements, the discovery request and the set requests. */
#include <stdio.h>
#include <string.h>

#include "kes_gnxp_dis_priv.h"
#include "kes_mcast_socket.h"
#include "sock.h"

enum { RECV_WAIT_MS = 100 };

static const char discovery_request[] = "{\"msgtype\":\"discovery\"}";

static int kes_gnxp_dis_send_msg(int msgtype, void *user_data)
{
    kes_gnxp_dis_callback_t gcallback = kes_gnxp_dis_callbacks();
    KES_FAIL_IF(gcallback.send_cb == NULL, TAG);
    kes_mcast_socket_t *mscoket = kes_mcast_socket_create();
    KES_FAIL_IF(mscoket == NULL, TAG);
    kes_gnxp_dis_dev_info_t info;
    memset(&info, 0, sizeof info);
    gcallback.send_cb(msgtype, &info, user_data);
    char buf[KES_GNXP_DIS_BUF_LEN];
    int ret = kes_gnxp_dis_data_pack(msgtype, &info, buf, KES_GNXP_DIS_BUF_LEN - 1);
    if (ret <= 0) {
        kes_mcast_socket_destory(mscoket);
        KES_FAIL_IF(ret <= 0, TAG);
    }
    /* An announcement is best effort: a lost one is repeated by the next. */
    kes_mcast_socket_send(mscoket, buf, ret, KES_GNXP_DIS_GROUP, KES_GNXP_DIS_PORT, 0);
    kes_mcast_socket_destory(mscoket);
    return 0;
}

int kes_gnxp_dis_send_hello(void *user_data)
{
    return kes_gnxp_dis_send_msg(KES_GNXP_DIS_MSG_HELLO, user_data);
}

int kes_gnxp_dis_send_bye(void *user_data)
{
    return kes_gnxp_dis_send_msg(KES_GNXP_DIS_MSG_BYE, user_data);
}

int kes_gnxp_dis_send_bind(void *user_data)
{
    return kes_gnxp_dis_send_msg(KES_GNXP_DIS_MSG_BIND, user_data);
}

/* What one request waits for: discovery answers go to dis_cb until the time is up; a set
 * request ends with the first common answer that carries its own UUID. */
typedef struct dis_wait {
    int msgtype;
    const char *uuid; /* set requests */
    kes_gnxp_dis_cmn_resp_t *answer;
    void *user_data;
    kes_gnxp_dis_callback_t cb;
    kes_gnxp_dis_dis_from_cb from_cb; /* this discovery's own, in place of cb.dis_cb */
} dis_wait_t;

/* 1 when the datagram ends the wait. Anything else, whoever sent it, is dropped: a stray
 * datagram must not turn a discovery that found devices into a failure, and only the device
 * asked may answer a set request. */
static int take_answer(dis_wait_t *wait, const char *text, int len, const char *from_ip,
                       int from_port)
{
    kes_gnxp_dis_record_t rec;
    memset(&rec, 0, sizeof rec);
    int type = -1, rec_len = 0;
    if (kes_gnxp_dis_data_unpack(text, len, &type, &rec, &rec_len) != 0)
        return 0;
    if (type == KES_GNXP_DIS_MSG_DISCOVERY && (wait->from_cb || wait->cb.dis_cb)) {
        /* The record as the device sent it: its ip may be another address of the device (the
         * one a set-ip would change). Where it answered from goes beside it. */
        if (strncmp(rec.dev.ip, from_ip, sizeof rec.dev.ip) != 0)
            KES_LOG(3, TAG, "answer from[%s] reports ip[%.23s]", from_ip, rec.dev.ip);
        if (wait->from_cb)
            wait->from_cb(wait->user_data, rec.dev, from_ip);
        else
            wait->cb.dis_cb(wait->user_data, rec.dev);
        return 0;
    }
    if (wait->uuid && type == KES_GNXP_DIS_MSG_CMN_RESP &&
        strncmp(rec.cmn_resp.uuid, wait->uuid, sizeof rec.cmn_resp.uuid) == 0) {
        *wait->answer = rec.cmn_resp;
        return 1;
    }
    KES_LOG(3, TAG, "drop msgtype[%d] from[%s:%d] while waiting for msgtype[%d]", type, from_ip,
            from_port, wait->msgtype);
    return 0;
}

/* Sends msg (discovery: the fixed request text; set requests: the packed record) once to the
 * group and waits. 0 when a discovery ran its time or a set request got its answer,
 * -KES_GNXP_DIS_TIMEDOUT when a set request got none, -1 on failure. */
static int kes_gnxp_dis_send_msg_and_recv(const char *ifr, dis_wait_t *wait, const char *msg,
                                          int msg_len, int timeout)
{
    KES_FAIL_IF(msg == NULL || msg_len <= 0, TAG);
    int msgtype = wait->msgtype;
    kes_gnxp_dis_callback_t gcallback = wait->cb;
    if (msgtype == KES_GNXP_DIS_MSG_DISCOVERY && gcallback.dis_cb == NULL &&
        wait->from_cb == NULL) {
        KES_LOG(1, TAG, "check [%s]", "msgtype == KES_GNXP_DIS_MSG_DISCOVERY && gcallback.dis_cb == NULL");
        return -1;
    }
    kes_mcast_socket_t *mscoket = kes_mcast_socket_create();
    KES_FAIL_IF(mscoket == NULL, TAG);
    int result = -1;
    if (ifr && kes_mcast_socket_bind_ifr(mscoket, ifr) != 0) {
        KES_LOG(1, TAG, "check [%s]", "kes_mcast_socket_bind_ifr(mscoket, ifr) != 0");
        goto out;
    }
    int ret = kes_mcast_socket_send(mscoket, msg, msg_len, KES_GNXP_DIS_GROUP, KES_GNXP_DIS_PORT, 0);
    if (ret <= 0) {
        KES_LOG(1, TAG, "check [%s]", "ret <= 0");
        goto out;
    }
    int64_t start = kes_time_ms();
    char buf[KES_GNXP_DIS_BUF_LEN];
    char from_ip[SOCKET_ADDR_TEXT_LEN];
    for (;;) {
        if (kes_time_ms() - start > (timeout > 0 ? timeout : 0)) {
            result = msgtype == KES_GNXP_DIS_MSG_DISCOVERY ? 0 : -KES_GNXP_DIS_TIMEDOUT;
            break;
        }
        int from_port = 0;
        from_ip[0] = '\0';
        int n = kes_mcast_socket_recv(mscoket, buf, KES_GNXP_DIS_BUF_LEN - 1, from_ip, &from_port,
                                      RECV_WAIT_MS);
        if (n <= 0)
            continue;
        buf[n] = '\0';
        if (take_answer(wait, buf, n, from_ip, from_port)) {
            result = 0;
            break;
        }
    }
out:
    kes_mcast_socket_destory(mscoket);
    return result;
}

static int discover(void *user_data, const char *ifr, int timeout_ms,
                    kes_gnxp_dis_dis_from_cb from_cb)
{
    dis_wait_t wait = {KES_GNXP_DIS_MSG_DISCOVERY, NULL, NULL, user_data, kes_gnxp_dis_callbacks(),
                       from_cb};
    return kes_gnxp_dis_send_msg_and_recv(ifr, &wait, discovery_request,
                                          (int)sizeof discovery_request - 1, timeout_ms);
}

int kes_gnxp_dis_dev_discovery_by_ifr(void *user_data, const char *ifr, int timeout_ms)
{
    return discover(user_data, ifr, timeout_ms, NULL);
}

/* The source address travels per call: the registered set keeps its four members. */
int kes_gnxp_dis_dev_discovery_from_by_ifr(void *user_data, const char *ifr, int timeout_ms,
                                           kes_gnxp_dis_dis_from_cb from_cb)
{
    KES_FAIL_IF(from_cb == NULL, TAG);
    return discover(user_data, ifr, timeout_ms, from_cb);
}

int kes_gnxp_dis_dev_discovery(void *user_data, int timeout_ms)
{
    return kes_gnxp_dis_dev_discovery_by_ifr(user_data, NULL, timeout_ms);
}

/* Packs a set request (which gives it its UUID) and waits for the answer to that UUID. */
static int send_set(const char *ifr, int timeout_ms, kes_gnxp_dis_cmn_resp_t *resp, int msgtype,
                    void *record, const char *uuid)
{
    KES_FAIL_IF(resp == NULL, TAG);
    char msg[KES_GNXP_DIS_BUF_LEN];
    int len = kes_gnxp_dis_data_pack(msgtype, record, msg, KES_GNXP_DIS_BUF_LEN - 1);
    if (len <= 0)
        return -1;
    dis_wait_t wait = {msgtype, uuid, resp, NULL, kes_gnxp_dis_callbacks(), NULL};
    int ret = kes_gnxp_dis_send_msg_and_recv(ifr, &wait, msg, len, timeout_ms);
    memset(msg, 0, sizeof msg);
    return ret;
}

int kes_gnxp_dis_dev_set_ip_by_ifr(const char *ifr, int timeout_ms, kes_gnxp_dis_cmn_resp_t *resp,
                                   kes_gnxp_dis_set_ip_t set_ip)
{
    int ret = send_set(ifr, timeout_ms, resp, KES_GNXP_DIS_MSG_SET_IP, &set_ip, set_ip.uuid);
    memset(set_ip.pass, 0, sizeof set_ip.pass);
    return ret;
}

int kes_gnxp_dis_dev_set_pass_by_ifr(const char *ifr, int timeout_ms,
                                     kes_gnxp_dis_cmn_resp_t *resp,
                                     kes_gnxp_dis_set_pass_t set_pass)
{
    int ret = send_set(ifr, timeout_ms, resp, KES_GNXP_DIS_MSG_SET_PASS, &set_pass, set_pass.uuid);
    memset(set_pass.pass, 0, sizeof set_pass.pass);
    memset(set_pass.new_pass, 0, sizeof set_pass.new_pass);
    return ret;
}
