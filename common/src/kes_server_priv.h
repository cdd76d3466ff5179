#ifndef KES_SERVER_PRIV_H
#define KES_SERVER_PRIV_H
/* Shared by the server's accept side and its connections. */
#include <pthread.h>
#include <stdatomic.h>

#include "cbuf.h"
#include "kes_server.h"
#include "sock.h"

#define TAG "server"

struct kes_server_client {
    struct kes_server_client *prev, *next; /* the server's list, guarded by its mutex */
    uint32_t magic;
    char ip[SOCKET_ADDR_TEXT_LEN];
    int port;
    _Atomic int exit;
    pthread_t thread;
    socket_t socket;
    int wake_fd; /* eventfd: a queued send wakes the pump's wait */
    kes_server_t *server;
    cbuf_t *rcbuf;
    cbuf_t *scbuf;  /* null without a send ring; swapped by the pump under mutex */
    kes_server_para_t para;
    int sbuf_size;  /* pending send-ring size, 0 = none (under mutex) */
    pthread_mutex_t mutex; /* recursive: sends and the send ring */
};

struct kes_server {
    uint32_t magic;
    int port;
    _Atomic int exit;
    _Atomic int exited;
    socket_t socket;
    pthread_t thread;
    pthread_mutex_t mutex; /* recursive: the client list */
    struct kes_server_client head; /* list head; only prev and next are used */
    kes_server_para_t para;
};

int kes_recursive_mutex_init(pthread_mutex_t *mutex);

kes_server_client_t *kes_server_client_create(kes_server_t *server, socket_t sock, const char *ip,
                                              int port);
/* Clears the tag, frees both rings, closes the socket and frees the record. */
void kes_server_client_destory(kes_server_client_t *client);
/* The pump, detached at its start; unlists and frees its connection at the end. */
void *kes_server_client_thread(void *arg);

int kes_server_list_add_client(kes_server_t *server, kes_server_client_t *client);
void kes_server_list_del_client(kes_server_t *server, kes_server_client_t *client);

#endif
