/* Device-side responder: listens on the group's port and answers on its own thread. */
#include <pthread.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "kes_gnxp_dis_priv.h"
#include "kes_mcast_socket.h"
#include "sock.h"

/* Without a membership the responder still answers requests sent to it directly; the join is
 * tried again after 1 s, then after twice as long each time up to 30 s (a host may get its
 * multicast route late, or never). */
enum { RECV_WAIT_MS = 100, JOIN_RETRY_FIRST_MS = 1000, JOIN_RETRY_MAX_MS = 30000 };

struct kes_gnxp_dis_server {
    kes_mcast_socket_t *mcast;
    pthread_t thread;
    _Atomic int exit;
    int free_on_exit; /* destroyed from one of its own callbacks: the thread frees itself */
    int joined;       /* group membership held; read and written by the thread once started */
    void *user_data;
};

static _Thread_local kes_gnxp_dis_server_t *tls_server;

static void answer(kes_gnxp_dis_server_t *server, int type, void *record, const char *ip, int port)
{
    char buf[KES_GNXP_DIS_BUF_LEN];
    int len = kes_gnxp_dis_data_pack(type, record, buf, KES_GNXP_DIS_BUF_LEN - 1);
    if (len > 0)
        kes_mcast_socket_send(server->mcast, buf, len, ip, port, 0);
}

static void handle(kes_gnxp_dis_server_t *server, const char *text, int len, const char *ip,
                   int port)
{
    kes_gnxp_dis_callback_t cb = kes_gnxp_dis_callbacks();
    kes_gnxp_dis_record_t rec;
    memset(&rec, 0, sizeof rec);
    int type = -1, rec_len = 0;
    if (kes_gnxp_dis_data_unpack(text, len, &type, &rec, &rec_len) != 0)
        return;
    if (type <= KES_GNXP_DIS_MSG_BIND && cb.recv_cb) {
        if (type == KES_GNXP_DIS_MSG_DISCOVERY)
            snprintf(rec.dev.ip, sizeof rec.dev.ip, "%.23s", ip);
        int ret = cb.recv_cb(type, server->user_data, rec.dev);
        if (ret == 0 && type == KES_GNXP_DIS_MSG_DISCOVERY && cb.send_cb) {
            memset(&rec, 0, sizeof rec);
            cb.send_cb(KES_GNXP_DIS_MSG_DISCOVERY, &rec.dev, server->user_data);
            answer(server, KES_GNXP_DIS_MSG_DISCOVERY, &rec.dev, ip, port);
        }
        return;
    }
    if (cb.req_cb == NULL)
        return;
    kes_gnxp_dis_record_t ans;
    memset(&ans, 0, sizeof ans);
    int ans_type = KES_GNXP_DIS_MSG_BUTT;
    if (cb.req_cb(type, &rec, rec_len, &ans_type, &ans, (int)sizeof ans, server->user_data) == 0)
        answer(server, ans_type, &ans, ip, port);
    /* The request may carry a password: leave no copy on the stack. */
    memset(&rec, 0, sizeof rec);
}

static void *kes_gnxp_dis_server_thread(void *arg)
{
    kes_gnxp_dis_server_t *server = arg;
    tls_server = server;
    kes_thread_setname("gnxp_dis_server");
    char buf[KES_GNXP_DIS_BUF_LEN];
    char ip[SOCKET_ADDR_TEXT_LEN];
    int retry_ms = JOIN_RETRY_FIRST_MS;
    int64_t next_join = kes_time_ms() + retry_ms;
    while (!atomic_load(&server->exit)) {
        if (!server->joined && kes_time_ms() >= next_join) {
            server->joined = kes_mcast_socket_rejoin(server->mcast) == 0;
            if (server->joined)
                KES_LOG(2, TAG, "dis server joined the group");
            retry_ms = retry_ms * 2 < JOIN_RETRY_MAX_MS ? retry_ms * 2 : JOIN_RETRY_MAX_MS;
            next_join = kes_time_ms() + retry_ms;
        }
        int port = 0;
        int n = kes_mcast_socket_recv(server->mcast, buf, KES_GNXP_DIS_BUF_LEN - 1, ip, &port,
                                      RECV_WAIT_MS);
        if (n <= 0)
            continue;
        buf[n] = '\0';
        handle(server, buf, n, ip, port);
    }
    KES_LOG(2, TAG, "dis server exit");
    tls_server = NULL;
    if (server->free_on_exit) {
        kes_mcast_socket_destory(server->mcast);
        free(server);
    }
    return NULL;
}

kes_gnxp_dis_server_t *kes_gnxp_dis_server_create(void *user_data)
{
    kes_gnxp_dis_server_t *server = calloc(1, sizeof *server);
    KES_FAIL_IF_NULL(server == NULL, TAG);
    server->user_data = user_data;
    atomic_init(&server->exit, 0);
    server->mcast = kes_mcast_socket_create();
    if (server->mcast == NULL) {
        KES_LOG(1, TAG, "check [%s]", "server->mcast == NULL");
        free(server);
        return NULL;
    }
    int ret = kes_mcast_socket_bind(server->mcast, KES_GNXP_DIS_GROUP, KES_GNXP_DIS_PORT);
    /* Without a membership no request sent to the group reaches us: a failed join is logged
     * and tried again by the thread. */
    if (ret == 0) {
        server->joined = kes_mcast_socket_rejoin(server->mcast) == 0;
        if (!server->joined)
            KES_LOG(1, TAG, "dis server join failed, retrying");
    }
    if (ret == 0)
        ret = kes_thread_create(&server->thread, kes_gnxp_dis_server_thread, server);
    if (ret != 0) {
        kes_mcast_socket_destory(server->mcast);
        free(server);
        KES_FAIL_IF_NULL(ret != 0, TAG);
    }
    return server;
}

int kes_gnxp_dis_server_destory(kes_gnxp_dis_server_t *handle)
{
    KES_FAIL_IF(handle == NULL, TAG);
    kes_gnxp_dis_server_t *server = handle;
    atomic_store(&server->exit, 1);
    if (tls_server == server) {
        server->free_on_exit = 1;
        pthread_detach(pthread_self());
        return 0;
    }
    pthread_join(server->thread, NULL);
    kes_mcast_socket_destory(server->mcast);
    free(server);
    return 0;
}
