/* The listening side of the server: create, start, the accept thread, stop, destroy. */
#define _GNU_SOURCE
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "kes_log.h"
#include "kes_server_priv.h"

/* ACCEPT_WAIT_MS bounds how long the accept thread takes to notice exit. BACKLOG is the listen
   queue length. STOP_STEP_MS is how often stop polls for the client list to empty. */
enum { ACCEPT_WAIT_MS = 100, BACKLOG = 3, STOP_STEP_MS = 50 };

/* On a 64-bit build the four ints take 16 bytes. The five callbacks then sit at offsets 16, 24,
   32, 40 and 48, which puts user_data at 56 and the total at 64. With 32-bit pointers these
   asserts fail the build. */
_Static_assert(sizeof(kes_server_para_t) == 64, "kes_server_para_t is part of the interface");
_Static_assert(offsetof(kes_server_para_t, exit_cb) == 16, "layout");
_Static_assert(offsetof(kes_server_para_t, user_data) == 56, "layout");
/* An 8-byte pointer plus a 4-byte int, padded to 16. */
_Static_assert(sizeof(kes_server_data_t) == 16, "send items are part of the interface");

/* Returns 0 or the first pthread error code; the attribute is destroyed after init has used it. */
int kes_recursive_mutex_init(pthread_mutex_t *mutex)
{
    pthread_mutexattr_t attr;
    int ret = pthread_mutexattr_init(&attr);
    if (ret == 0)
        ret = pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    if (ret == 0)
        ret = pthread_mutex_init(mutex, &attr);
    pthread_mutexattr_destroy(&attr);
    return ret;
}

kes_server_t *kes_server_create(int port, void *user_data, kes_server_para_t para)
{
    /* send_buf_size may be 0 (no send ring) while recv_buf_size must be positive; loop_cb is the
       only callback allowed to be null. */
    KES_FAIL_IF_NULL(para.recv_buf_size <= 0 || para.send_buf_size < 0, TAG);
    KES_FAIL_IF_NULL(para.exit_cb == NULL, TAG);
    KES_FAIL_IF_NULL(para.data_cb == NULL || para.connected_cb == NULL ||
                         para.disconnected_cb == NULL, TAG);
    kes_server_t *server = calloc(1, sizeof *server);
    KES_FAIL_IF_NULL(server == NULL, TAG);
    server->para = para;
    if (user_data)
        server->para.user_data = user_data;
    server->port = port;
    server->socket = socket_invalid;
    /* Both flags start at 1, so a fresh server counts as stopped: start's check passes, and
       destroy may free it without a start. */
    atomic_init(&server->exit, 1);
    atomic_init(&server->exited, 1);
    /* The list is circular with head as sentinel; it is empty when head.next points back to head. */
    server->head.next = server->head.prev = &server->head;
    int ret = kes_recursive_mutex_init(&server->mutex);
    if (ret != 0) {
        free(server);
        KES_FAIL_IF_NULL(ret != 0, TAG);
    }
    server->magic = KES_SERVER_MAGIC;
    return server;
}

int kes_server_list_add_client(kes_server_t *server, kes_server_client_t *client)
{
    KES_FAIL_IF(server == NULL || client == NULL, TAG);
    pthread_mutex_lock(&server->mutex);
    /* The client is linked just before the sentinel, i.e. appended at the tail. */
    client->prev = server->head.prev;
    client->next = &server->head;
    server->head.prev->next = client;
    server->head.prev = client;
    pthread_mutex_unlock(&server->mutex);
    return 0;
}

void kes_server_list_del_client(kes_server_t *server, kes_server_client_t *client)
{
    pthread_mutex_lock(&server->mutex);
    client->prev->next = client->next;
    client->next->prev = client->prev;
    /* Pointing the client at itself makes a repeated delete, or a delete of a client that was
       never listed, a harmless no-op. */
    client->prev = client->next = client;
    pthread_mutex_unlock(&server->mutex);
}

static void accept_one(kes_server_t *server, socket_t sock, const struct sockaddr_storage *addr,
                       socklen_t addrlen)
{
    char ip[SOCKET_ADDR_TEXT_LEN] = "";
    uint16_t port = 0;
    /* When the address cannot be turned into text, ip becomes empty; kes_server_client_create then
       refuses it, so that connection is closed just below. */
    int ret = socket_addr_to((const struct sockaddr *)addr, addrlen, ip, &port);
    if (ret != 0) {
        KES_LOG(1, TAG, "check [%s]", "ret != 0");
        ip[0] = '\0';
    }
    KES_LOG(3, TAG, "server local[%d] accept[%s:%d]", server->port, ip, (int)port);
    kes_server_client_t *client = kes_server_client_create(server, sock, ip, port);
    if (client == NULL) {
        KES_LOG(1, TAG, "check [%s]", "client == NULL");
        socket_close(sock);
        return;
    }
    ret = kes_server_list_add_client(server, client);
    if (ret != 0) {
        KES_LOG(1, TAG, "check [%s]", "ret != 0");
        kes_server_client_destory(client);
        return;
    }
    /* The socket is made non-blocking before the pump starts, because recv_step relies on EAGAIN
       instead of blocking. */
    socket_setnonblock(sock, 1);
    ret = kes_thread_create(&client->thread, kes_server_client_thread, client);
    /* If the thread cannot start, the client is unlisted and destroyed; destroy also closes sock,
       which the client owns by now. */
    if (ret != 0) {
        KES_LOG(1, TAG, "check [%s]", "ret != 0");
        kes_server_list_del_client(server, client);
        kes_server_client_destory(client);
    }
}

static void *kes_server_thread(void *arg)
{
    kes_server_t *server = arg;
    char name[KES_THREAD_NAME_MAX + 8];
    snprintf(name, sizeof name, "server_%d", server->port);
    kes_thread_setname(name);
    KES_LOG(4, TAG, "server local[%d] started", server->port);
    /* Each accept waits at most 100 ms, so stop's join returns about one wait after exit is set,
       plus any accept_one in progress. */
    while (!atomic_load(&server->exit)) {
        struct sockaddr_storage addr;
        socklen_t addrlen = sizeof addr;
        socket_t sock = socket_accept_by_time(server->socket, &addr, &addrlen, ACCEPT_WAIT_MS);
        if (sock != socket_invalid)
            accept_one(server, sock, &addr, addrlen);
    }
    /* exit_cb runs before exited is set; start and destroy both require exited to be 1, so neither
       can proceed while exit_cb is still running. */
    server->para.exit_cb(server, server->para.user_data);
    KES_LOG(3, TAG, "server local[%d] exited", server->port);
    atomic_store(&server->exited, 1);
    return NULL;
}

int kes_server_start(kes_server_t *handle, int port)
{
    KES_FAIL_IF(handle == NULL, TAG);
    kes_server_t *server = handle;
    KES_FAIL_IF(server->magic != KES_SERVER_MAGIC, TAG);
    KES_FAIL_IF(server->exit != 1 || server->exited != 1, TAG);
    KES_FAIL_IF(port < 0 || port > 65535, TAG);
    /* The port given here replaces the one stored at create. */
    server->port = port;
    server->socket = socket_tcp_listen(AF_INET, NULL, (uint16_t)port, BACKLOG, 0, 0);
    KES_FAIL_IF(server->socket == socket_invalid, TAG);
    const kes_server_para_t *para = &server->para;
    /* Buffer sizes go on the listening socket before the thread starts; failures of these options
       are ignored. */
    if (para->sock_recv_buf_size)
        setsockopt(server->socket, SOL_SOCKET, SO_RCVBUF, &para->sock_recv_buf_size,
                   sizeof para->sock_recv_buf_size);
    if (para->sock_send_buf_size)
        setsockopt(server->socket, SOL_SOCKET, SO_SNDBUF, &para->sock_send_buf_size,
                   sizeof para->sock_send_buf_size);
    /* The flags are cleared before the thread exists so its loop runs; on failure they are set
       back to 1 so the handle counts as stopped again. */
    atomic_store(&server->exit, 0);
    atomic_store(&server->exited, 0);
    int ret = kes_thread_create(&server->thread, kes_server_thread, server);
    if (ret != 0) {
        KES_LOG(1, TAG, "check [%s]", "ret != 0");
        socket_close(server->socket);
        server->socket = socket_invalid;
        atomic_store(&server->exit, 1);
        atomic_store(&server->exited, 1);
        return -1;
    }
    return 0;
}

static void kes_server_exit_all_client(kes_server_t *server)
{
    pthread_mutex_lock(&server->mutex);
    for (kes_server_client_t *c = server->head.next; c != &server->head; c = c->next) {
        atomic_store(&c->exit, 1);
        KES_LOG(4, TAG, "once");
    }
    pthread_mutex_unlock(&server->mutex);
}

static int list_empty(kes_server_t *server)
{
    pthread_mutex_lock(&server->mutex);
    int empty = server->head.next == &server->head;
    pthread_mutex_unlock(&server->mutex);
    return empty;
}

int kes_server_stop(kes_server_t *handle)
{
    KES_FAIL_IF(handle == NULL, TAG);
    kes_server_t *server = handle;
    KES_FAIL_IF(server->magic != KES_SERVER_MAGIC, TAG);
    if (atomic_load(&server->exit))
        return 0;
    atomic_store(&server->exit, 1);
    /* Joining the accept thread from itself would deadlock, so on that thread it is detached
       instead, and its loop ends once this call returns. */
    if (pthread_equal(pthread_self(), server->thread))
        pthread_detach(server->thread);
    else
        pthread_join(server->thread, NULL);
    /* On the join path, the listening socket is closed only after the accept thread can no longer
       use it. */
    socket_close(server->socket);
    server->socket = socket_invalid;
    kes_server_exit_all_client(server);
    /* Each pump sees its flag within one 100 ms wait and unlists itself. */
    while (!list_empty(server))
        kes_sleep_ms(STOP_STEP_MS);
    return 0;
}

int kes_server_destory(kes_server_t *handle)
{
    KES_FAIL_IF(handle == NULL, TAG);
    kes_server_t *server = handle;
    KES_FAIL_IF(server->magic != KES_SERVER_MAGIC, TAG);
    /* destroy does not wait for connections; a running server must go through kes_server_stop
       first. */
    KES_FAIL_IF(server->exit != 1 || server->exited != 1, TAG);
    pthread_mutex_destroy(&server->mutex);
    server->magic = 0;
    free(server);
    return 0;
}
