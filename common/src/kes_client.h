#ifndef KES_CLIENT_H
#define KES_CLIENT_H
/* One TCP connection per handle with its own pump thread. The caller queues bytes into the send
 * ring; the pump writes them out, reads the socket into the receive ring and offers the readable
 * bytes to the data callback, which returns how many it consumed (whole frames). */
#include "kes_export.h"

#ifdef __cplusplus
extern "C" {
#endif

#define KES_CLIENT_MAGIC 0xEAAEFEBAu

typedef struct kes_client kes_client_t;

/* All callbacks run on the pump thread. */
typedef int (*kes_client_connected_cb)(kes_client_t *handle, void *user_data);
typedef int (*kes_client_disconnected_cb)(kes_client_t *handle, void *user_data);
/* Called at the start of every cycle (at least every 100 ms); below 0 ends the connection. */
typedef int (*kes_client_loop_cb)(kes_client_t *handle, void *user_data);
/* Offered every readable byte as one span; returns the bytes consumed, 0 or below for none. */
typedef int (*kes_client_data_cb)(kes_client_t *handle, const char *data, int len, void *user_data);

/* Passed by value; the layout is part of the library interface. */
typedef struct kes_client_para {
    int recv_buf_size;      /* receive ring; above 131072 a double-mapped ring (page multiple) */
    int send_buf_size;      /* send ring */
    int sock_recv_buf_size; /* SO_RCVBUF, 0 = system default */
    int sock_send_buf_size; /* SO_SNDBUF, 0 = system default */
    kes_client_connected_cb connected_cb;
    kes_client_disconnected_cb disconnected_cb;
    kes_client_loop_cb loop_cb;
    kes_client_data_cb data_cb;
    void *user_data;
} kes_client_para_t;

/* user_data, when not null, replaces para.user_data. Null when the handle cannot be made. */
KES_API kes_client_t *kes_client_create(const char *name, void *user_data, kes_client_para_t para);
/* Connects (5000 ms at most) and starts the pump. 0, or -1. */
KES_API int kes_client_connect(kes_client_t *handle, const char *ip, int port);
/* Stops the pump and closes the socket; also from a callback of this handle. 0, or -1 for a
 * bad handle. Must not race another disconnect or destroy of the same handle. */
KES_API int kes_client_disconnect(kes_client_t *handle);
/* Frees a stopped handle. 0, or -1 when the handle is bad or still running. */
KES_API int kes_client_destory(kes_client_t *handle);
/* All or nothing: len when queued, 0 when the send ring lacks room, -1 for a bad handle or when
 * the pump is not running. One sending thread at a time. */
KES_API int kes_client_send_data(kes_client_t *handle, const void *data, int len);
/* Free bytes in the send ring, or -1 for a bad handle. */
KES_API int kes_client_send_space(kes_client_t *handle);

#ifdef __cplusplus
}
#endif
#endif
