#ifndef KES_SERVER_H
#define KES_SERVER_H
/* Listening TCP server: an accept thread, and per accepted connection a server-client with a
 * receive ring, an optional send ring and its own detached pump thread, which works like the
 * client pump (kes_client.h). */
#include "kes_export.h"

#ifdef __cplusplus
extern "C" {
#endif

#define KES_SERVER_MAGIC 0xABEFEAAEu
#define KES_SERVER_CLIENT_MAGIC 0xABEFEAAFu

typedef struct kes_server kes_server_t;
typedef struct kes_server_client kes_server_client_t;

/* exit_cb runs on the accept thread when it ends; every other callback on the connection's
 * pump. A handle must not be used after its disconnected_cb returned. */
typedef int (*kes_server_exit_cb)(kes_server_t *server, void *user_data);
/* Below 0 refuses the connection. */
typedef int (*kes_server_connected_cb)(kes_server_client_t *client, void *user_data);
typedef int (*kes_server_disconnected_cb)(kes_server_client_t *client, void *user_data);
/* Below 0 ends that connection. */
typedef int (*kes_server_loop_cb)(kes_server_client_t *client, void *user_data);
/* Bytes consumed, 0 or below for none. */
typedef int (*kes_server_data_cb)(kes_server_client_t *client, const char *data, int len,
                                  void *user_data);

/* Passed by value; the layout is part of the library interface. */
typedef struct kes_server_para {
    int recv_buf_size;      /* receive ring of every connection, above 0 */
    int send_buf_size;      /* send ring of every connection; 0: sends go straight out */
    int sock_recv_buf_size; /* SO_RCVBUF of the listening socket, 0 = default */
    int sock_send_buf_size; /* SO_SNDBUF of the listening socket, 0 = default */
    kes_server_exit_cb exit_cb;                 /* required */
    kes_server_connected_cb connected_cb;       /* required */
    kes_server_disconnected_cb disconnected_cb; /* required */
    kes_server_loop_cb loop_cb;                 /* may be null */
    kes_server_data_cb data_cb;                 /* required */
    void *user_data;
} kes_server_para_t;

/* One piece of a message for kes_server_client_send_mult_data2. */
typedef struct kes_server_data {
    const void *data;
    int len;
} kes_server_data_t;

/* user_data, when not null, replaces para.user_data. A stopped server, or null. */
KES_API kes_server_t *kes_server_create(int port, void *user_data, kes_server_para_t para);
/* Listens on port (any address) and starts the accept thread. 0 or -1. */
KES_API int kes_server_start(kes_server_t *handle, int port);
/* Stops accepting, ends every connection and returns once all have ended; 0 at once when
 * already stopped, -1 for a bad handle. Never from a server callback. */
KES_API int kes_server_stop(kes_server_t *handle);
/* Frees a stopped server. 0, or -1 when bad or running. */
KES_API int kes_server_destory(kes_server_t *handle);

/* With a send ring: all or nothing (len or 0). Without: a whole send within 500 ms (bytes sent,
 * or the failure code when none went out). Several threads may send. */
KES_API int kes_server_client_send_data(kes_server_client_t *handle, const void *data, int len);
/* Both buffers as one message, under the same rules. */
KES_API int kes_server_client_send_mult_data(kes_server_client_t *handle, const void *data1,
                                             int len1, const void *data2, int len2);
KES_API int kes_server_client_send_mult_data2(kes_server_client_t *handle,
                                              const kes_server_data_t *items, int count);
/* Asks the pump for a send ring of another size (a non-zero multiple of 4); it switches at its
 * next cycle once the queued bytes fit, and frees the old ring. 0, or -1 without a send ring. */
KES_API int kes_server_client_sbuf_resize(kes_server_client_t *handle, int size);
/* Peer IP text (cut to size) when buf is given, and the port when port is given. 0 or -1. */
KES_API int kes_server_get_peer_addr(kes_server_client_t *handle, char *buf, int size, int *port);

#ifdef __cplusplus
}
#endif
#endif
