#ifndef KES_GNXP_WLAN_H
#define KES_GNXP_WLAN_H
/* Wi-Fi provisioning: the device-side client of a provisioning server on TCP port 8045, and
 * its frame format: start code 56 56 50 99, big-endian type and payload length, payload,
 * 16-bit byte sum. Records are the in-memory form of each payload; texts end within their
 * field. The channel is clear text and unauthenticated: the application's callback decides
 * whether a request (a reset above all) is honoured. */
#include <stdint.h>

#include "kes_client.h"
#include "kes_export.h"

#ifdef __cplusplus
extern "C" {
#endif

#define KES_GNXP_WLAN_PORT 8045
#define KES_GNXP_WLAN_FRAME_SIZE 10   /* a frame without its payload */
#define KES_GNXP_WLAN_FRAME_MAX 1024  /* the writer's frame buffer */
#define KES_GNXP_WLAN_RECORD_MAX 4224 /* record room a reader offers */
#define KES_GNXP_WLAN_LIST_MAX 36

enum {
    KES_GNXP_WLAN_MSG_APPLY = 0,
    KES_GNXP_WLAN_MSG_LIST = 1,
    KES_GNXP_WLAN_MSG_LIST_UPDATE = 2,
    KES_GNXP_WLAN_MSG_STATUS = 3,
    KES_GNXP_WLAN_MSG_IS_FIRST = 4,
    KES_GNXP_WLAN_MSG_INFO = 5,
    KES_GNXP_WLAN_MSG_REG = 6,
    KES_GNXP_WLAN_MSG_WAKEUP = 7,
    KES_GNXP_WLAN_MSG_RESET = 8,
    KES_GNXP_WLAN_MSG_DHCPC_IP = 9,
    KES_GNXP_WLAN_MSG_HEART = 0xFFFF,
};

typedef struct kes_gnxp_wlan_apply_req {
    char hostname[64];
    char p_hostname[64];
} kes_gnxp_wlan_apply_req_t;

typedef struct kes_gnxp_wlan_common_resp {
    unsigned char result; /* 0 done or accepted, 1 refused */
} kes_gnxp_wlan_common_resp_t;

typedef struct kes_gnxp_wlan_wlan_status_req {
    unsigned char status; /* valid 0 to 2 */
} kes_gnxp_wlan_wlan_status_req_t;

typedef struct kes_gnxp_wlan_reset_req {
    signed char reset;
} kes_gnxp_wlan_reset_req_t;

typedef struct kes_gnxp_wlan_is_first_resp {
    unsigned char is_first;
    char text[64];
} kes_gnxp_wlan_is_first_resp_t;

typedef struct kes_gnxp_wlan_get_info_resp {
    char first[64];
    char second[64];
} kes_gnxp_wlan_get_info_resp_t;

typedef struct kes_gnxp_wlan_list_entry {
    char name[64];
    unsigned char value;
} kes_gnxp_wlan_list_entry_t;

typedef struct kes_gnxp_wlan_get_list_resp {
    unsigned char count; /* entries kept, at most 36 */
    kes_gnxp_wlan_list_entry_t entries[KES_GNXP_WLAN_LIST_MAX];
} kes_gnxp_wlan_get_list_resp_t;

typedef struct kes_gnxp_wlan_common_reg_resp {
    unsigned char result; /* 0 registered, 1 access denied */
    unsigned char value[16];
    unsigned char data[128];
} kes_gnxp_wlan_common_reg_resp_t;

/* 257 payload bytes; value is big-endian in the payload. */
typedef struct kes_gnxp_wlan_reg_req {
    char text0[64];
    char text1[128];
    unsigned char byte0;
    unsigned char bytes0[16];
    unsigned char byte1;
    uint16_t value;
    unsigned char byte2;
    unsigned char byte3;
    unsigned char reserved[43];
} kes_gnxp_wlan_reg_req_t;

/* Frame from a record, queued whole on the TCP client. The frame length, or -1. */
KES_API int kes_gnxp_wlan_protocol_packet(kes_client_t *client, int type, const void *dat, int len);
/* Record to payload; *msg1len is the room in and the payload length out. 0 or -1. */
KES_API int kes_gnxp_wlan_struct2package(int type, const void *msg, char *msg1, int *msg1len);
/* The first complete frame: its length and *start, or 0 when there is none yet. A header whose
 * length could never fit the receive ring comes back alone (8 bytes), which unpack refuses. */
KES_API int kes_gnxp_wlan_protocol_find_packet(const char *buf, int len, const char **start);
/* Checks a found frame. 0 with its type and payload, or -1 on a bad checksum. */
KES_API int kes_gnxp_wlan_protocol_unpack(const char *pkt, int len, int *type, const char **payload,
                                          int *payload_len);
/* Payload to record; *out_msglen is the room in and the record size out. 0 or -1. */
KES_API int kes_gnxp_wlan_package2struct(int type, const char *msg, int msglen, void *out_msg,
                                         int *out_msglen);

/* Application events. */
enum {
    KES_GNXP_WLAN_EV_IS_FIRST = 0,  /* int*: set non-zero when the device is to be added */
    KES_GNXP_WLAN_EV_DEV_INFO = 1,  /* kes_gnxp_wlan_dev_info_t* to fill */
    KES_GNXP_WLAN_EV_RESET = 2,     /* int*: the request byte (0 or below) */
    KES_GNXP_WLAN_EV_WAKEUP = 3,    /* null */
    KES_GNXP_WLAN_EV_LIST = 4,      /* kes_gnxp_wlan_get_list_resp_t*; result ignored */
    KES_GNXP_WLAN_EV_STATUS = 5,    /* int*: 0 to 2 */
    KES_GNXP_WLAN_EV_DHCPC_IP = 6,  /* null */
    KES_GNXP_WLAN_EV_ONLINE = 7,    /* int*: 1 offline, 0 online and registered */
    KES_GNXP_WLAN_EV_REG_VALUE = 8, /* char*: the register answer's value, up to 15 characters */
};
/* 0 means done, accepted or filled. Runs on the connection's pump thread, or on the
 * controller thread for events 1 and 8 during registration and event 7 on reconnects. */
typedef int (*kes_gnxp_wlan_callback_t)(int event, void *data);

/* The device description event 1 fills (360 bytes). */
typedef struct kes_gnxp_wlan_dev_info {
    int int0;            /* register byte 192 */
    int int1;            /* register byte 209 */
    int int2;            /* register 16-bit value at 210 */
    char text0[64];      /* register text at 0; the is-first answer's text */
    char text1[64];      /* the information answer's second text */
    char text2[64];      /* the information answer's first text */
    char text3[128];     /* register text at 64 */
    unsigned char bytes0[16]; /* register bytes 193 to 208 */
    unsigned char reserved[4];
    int int3;            /* register byte 212 */
    int int4;            /* register byte 213 */
} kes_gnxp_wlan_dev_info_t;

/* Copies *callback; register before starting anything. 0. */
KES_API int kes_gnxp_wlan_callback_register(kes_gnxp_wlan_callback_t *callback);

/* The connection: one TCP link to the server's port 8045. */
typedef struct kes_gnxp_wlan_client kes_gnxp_wlan_client_t;
typedef int (*kes_gnxp_wlan_disconnected_cb_t)(kes_gnxp_wlan_client_t *client, void *user_data);

KES_API kes_gnxp_wlan_client_t *kes_gnxp_wlan_client_create(kes_gnxp_wlan_disconnected_cb_t cb,
                                                            void *user_data);
/* Connects and registers. 0 or -1. */
KES_API int kes_gnxp_wlan_client_connect(kes_gnxp_wlan_client_t *handle, const char *ip);
KES_API int kes_gnxp_wlan_client_disconnect(kes_gnxp_wlan_client_t *handle);
KES_API int kes_gnxp_wlan_client_destory(kes_gnxp_wlan_client_t *handle);
/* One exchange: the answer length (synchronous, 6000 ms at most), 0 (asynchronous, queued),
 * or -1. One synchronous exchange at a time; answers to server requests never wait for it. */
KES_API int kes_gnxp_wlan_send_recv_message(kes_gnxp_wlan_client_t *handle, int type,
                                            const void *preq, int lreq, void *prsp, int lrsp,
                                            int async);
KES_API int kes_gnxp_wlan_reg(kes_gnxp_wlan_client_t *handle);
KES_API int kes_gnxp_wlan_heart(kes_gnxp_wlan_client_t *handle);
KES_API int kes_gnxp_wlan_get_list(kes_gnxp_wlan_client_t *handle);
/* Texts of at most 63 characters. 0 accepted, -2 refused, -1 failed. */
KES_API int kes_gnxp_wlan_client_wifi_apply(kes_gnxp_wlan_client_t *handle, const char *hostname,
                                            const char *p_hostname);
KES_API int kes_gnxp_wlan_client_null_async_req(kes_gnxp_wlan_client_t *handle, int type);
KES_API int kes_gnxp_wlan_client_common_async_resp(kes_gnxp_wlan_client_t *handle, int type,
                                                   int success);

/* Server requests, on the pump thread: the dispatcher and one handler per type. */
KES_API int kes_gnxp_wlan_client_recv_callback(kes_gnxp_wlan_client_t *handle, int type,
                                               void *dat, int len);
KES_API int kes_gnxp_wlan_client_get_list_callback(kes_gnxp_wlan_client_t *handle, void *dat);
KES_API int kes_gnxp_wlan_client_list_update_callback(kes_gnxp_wlan_client_t *handle);
KES_API int kes_gnxp_wlan_client_wlan_status_callback(kes_gnxp_wlan_client_t *handle, void *dat);
KES_API int kes_gnxp_wlan_client_is_first_callback(kes_gnxp_wlan_client_t *handle);
KES_API int kes_gnxp_wlan_client_get_info_callback(kes_gnxp_wlan_client_t *handle);
KES_API int kes_gnxp_wlan_client_wakeup_callback(kes_gnxp_wlan_client_t *handle);
KES_API int kes_gnxp_wlan_client_reset_callback(kes_gnxp_wlan_client_t *handle, void *dat);
KES_API int kes_gnxp_wlan_client_dhcpc_ip_callback(kes_gnxp_wlan_client_t *handle);
/* Raises event 7 with state (1 offline, 0 online); the callback's result, 0 without one. */
KES_API int kes_gnxp_wlan_client_online_status_callback(int state);
/* The transport's loop callback: -1 (ending the link) once the server was silent 6000 ms. */
KES_API int kes_gnxp_wlan_client_loop_cb(kes_client_t *handle, void *user_data);

/* The controller: a thread that keeps the connection up, with heartbeats every 2 s and a
 * list request every 10 s. */
typedef struct kes_gnxp_wlan kes_gnxp_wlan_t;
KES_API kes_gnxp_wlan_t *kes_gnxp_wlan_start(const char *ip);
/* Stops the thread, disconnects and frees everything; never from an event callback. */
KES_API int kes_gnxp_wlan_stop(kes_gnxp_wlan_t *handle);
/* Switches to another server address at the next cycle; the same address changes nothing. */
KES_API int kes_gnxp_wlan_restart(kes_gnxp_wlan_t *handle, const char *ip);
KES_API int kes_gnxp_wlan_wifi_apply(kes_gnxp_wlan_t *handle, const char *hostname,
                                     const char *p_hostname);

#ifdef __cplusplus
}
#endif
#endif
