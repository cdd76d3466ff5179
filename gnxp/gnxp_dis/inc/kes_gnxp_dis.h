#ifndef KES_GNXP_DIS_H
#define KES_GNXP_DIS_H
/* LAN discovery: one JSON object per UDP datagram on the group 239.255.255.250:3704. Clients
 * multicast a request and collect the unicast answers; the responder answers on devices.
 * The records cross the library boundary by value: fixed layouts, zero-filled before use. */
#include "kes_export.h"

#ifdef __cplusplus
extern "C" {
#endif

#define KES_GNXP_DIS_GROUP "239.255.255.250"
#define KES_GNXP_DIS_PORT 3704
/* Datagram buffer: texts up to 2047 bytes and their terminator. */
#define KES_GNXP_DIS_BUF_LEN 2048
/* The longest password a set-ip or set-password message carries: 48 and more take four
 * blocks, 128 hexadecimal characters, which the receiving side refuses. */
#define KES_GNXP_DIS_PASS_MAX 47

enum {
    KES_GNXP_DIS_MSG_HELLO = 0,
    KES_GNXP_DIS_MSG_BYE = 1,
    KES_GNXP_DIS_MSG_DISCOVERY = 2,
    KES_GNXP_DIS_MSG_BIND = 3,
    KES_GNXP_DIS_MSG_SET_IP = 4,
    KES_GNXP_DIS_MSG_SET_PASS = 5,
    KES_GNXP_DIS_MSG_CMN_RESP = 6,
    KES_GNXP_DIS_MSG_BUTT = 7, /* end marker: packs to an empty object, never unpacked */
};

/* Device record of hello, bye, discovery and bind (880 bytes). */
typedef struct kes_gnxp_dis_dev_info {
    int gnxp;    /* 1 = the sender is a device ("server"), 0 = "client" */
    int protocl; /* protocol code ("protocl", also read from "dev_type") */
    int factory; /* 0 or absent reads as 1 */
    int bind;
    char ip[24];
    char mask[24];
    char gate[24];
    int port; /* TCP service port; 0 or absent reads as 11224 */
    char tp[128];
    char model[128];
    char custom_model[128];
    char sn[128];
    char version[128];
    char token[128]; /* binding token, bind messages only */
    int comm_mode;
    int dhcp; /* absent reads as 1 */
    int cap_dhcp_ip;
    int cap_pw;
    int video_in; /* absent reads as 1 */
} kes_gnxp_dis_dev_info_t;

/* Set-ip request (396 bytes). pass is clear here and protected in the datagram. */
typedef struct kes_gnxp_dis_set_ip {
    char uuid[128]; /* replaced by a fresh UUID when packed */
    char serial_no[64];
    char user[64];
    char pass[64];
    int dhcp;
    char ip[24];
    char mask[24];
    char gate[24];
} kes_gnxp_dis_set_ip_t;

/* Set-password request (388 bytes). */
typedef struct kes_gnxp_dis_set_pass {
    char uuid[128];
    char serial_no[64];
    char user[64];
    char pass[64];
    char new_pass[64];
    int comm_mode;
} kes_gnxp_dis_set_pass_t;

/* Common answer (132 bytes): the request's UUID and the device's result. */
typedef struct kes_gnxp_dis_cmn_resp {
    char uuid[128];
    int result;
} kes_gnxp_dis_cmn_resp_t;

/* Length of the JSON text written with its terminator, or -1. For set-ip and set-password the
 * record's uuid is overwritten with the request's new UUID. */
KES_API int kes_gnxp_dis_data_pack(int msgtype, void *record, char *buf, int size);
/* out_buf must hold 880 zero-filled bytes whatever the type. 0 with the type and the record
 * (out_buf_len 880, 396, 388 or 132), or -1 when the text is not a message. */
KES_API int kes_gnxp_dis_data_unpack(const char *buf, int len, int *msg_type, void *out_buf,
                                     int *out_buf_len);

/* Password fields: the key comes from the message's own UUID and serial number, so anyone who
 * sees the datagram can undo it. It hides the text from a casual look, nothing more.
 * encrypt writes 32 x (min(in_len, 127) / 16 + 1) lower-case hexadecimal characters (the text
 * and at least one zero byte, in 16-byte blocks) and no terminator; decrypt takes whole blocks of hexadecimal text (a multiple of 32 characters, at
 * most 127 are looked at) and writes the clear bytes. 0 or -1. */
KES_API int kes_gnxp_dis_pass_aes_encrypt(const char *uuid, const char *sn, const char *in,
                                          int in_len, char *out, int out_size);
KES_API int kes_gnxp_dis_pass_aes_decrypt(const char *uuid, const char *sn, const char *in,
                                          int in_len, char *out, int out_size);
/* A version-4 style UUID text (36 characters and the terminator; size at least 37). 0 or -1.
 * Safe from several threads; touches no process-wide random state. */
KES_API int kes_gnxp_dis_rand_uuid(char *out, int size);

/* Callbacks, process-wide, replaced whole by each registration. */
typedef int (*kes_gnxp_dis_recv_cb)(int msgtype, void *user_data, kes_gnxp_dis_dev_info_t info);
typedef int (*kes_gnxp_dis_send_cb)(int msgtype, kes_gnxp_dis_dev_info_t *info, void *user_data);
typedef int (*kes_gnxp_dis_dis_cb)(void *user_data, kes_gnxp_dis_dev_info_t info);
/* answer_type is preset to KES_GNXP_DIS_MSG_BUTT, answer to answer_size (880) zero bytes;
 * 0 sends answer packed as *answer_type. */
typedef int (*kes_gnxp_dis_req_cb)(int msgtype, void *record, int record_len, int *answer_type,
                                   void *answer, int answer_size, void *user_data);

typedef struct kes_gnxp_dis_callback {
    kes_gnxp_dis_recv_cb recv_cb; /* responder: hello, bye, discovery, bind; 0 answers a discovery */
    kes_gnxp_dis_send_cb send_cb; /* fills announcements and the responder's discovery answer */
    kes_gnxp_dis_dis_cb dis_cb;   /* discovery: once per answer, on the discovering thread */
    kes_gnxp_dis_req_cb req_cb;   /* responder: every other request */
} kes_gnxp_dis_callback_t;

KES_API int kes_gnxp_dis_callback_register(kes_gnxp_dis_callback_t callback);

/* Announcements to the group, filled by send_cb. 0 or -1. */
KES_API int kes_gnxp_dis_send_hello(void *user_data);
KES_API int kes_gnxp_dis_send_bye(void *user_data);
KES_API int kes_gnxp_dis_send_bind(void *user_data);

/* Multicasts a discovery and hands every answer to dis_cb until timeout_ms have passed (plus at
 * most one 100 ms wait). 0 when the time ran out, -1 on failure. ifr (may be null) names the
 * interface whose address the request leaves from. The device record is passed as received. */
KES_API int kes_gnxp_dis_dev_discovery(void *user_data, int timeout_ms);
KES_API int kes_gnxp_dis_dev_discovery_by_ifr(void *user_data, const char *ifr, int timeout_ms);

/* An answer with the address it came from beside the record (the record's ip is the one the
 * device reports, which may be another of its addresses). */
typedef int (*kes_gnxp_dis_dis_from_cb)(void *user_data, kes_gnxp_dis_dev_info_t info,
                                        const char *from_ip);
/* As kes_gnxp_dis_dev_discovery_by_ifr, with every answer of this call going to from_cb (not
 * null) instead of the registered dis_cb. */
KES_API int kes_gnxp_dis_dev_discovery_from_by_ifr(void *user_data, const char *ifr,
                                                   int timeout_ms,
                                                   kes_gnxp_dis_dis_from_cb from_cb);

/* Multicasts the request and copies the first common answer that carries the request's UUID.
 * 0 with the answer copied, -KES_GNXP_DIS_TIMEDOUT (-60) when none came in time (the answer
 * record is then untouched), -1 on failure. */
#define KES_GNXP_DIS_TIMEDOUT 60
KES_API int kes_gnxp_dis_dev_set_ip_by_ifr(const char *ifr, int timeout_ms,
                                           kes_gnxp_dis_cmn_resp_t *resp,
                                           kes_gnxp_dis_set_ip_t set_ip);
KES_API int kes_gnxp_dis_dev_set_pass_by_ifr(const char *ifr, int timeout_ms,
                                             kes_gnxp_dis_cmn_resp_t *resp,
                                             kes_gnxp_dis_set_pass_t set_pass);

/* The device-side responder: joins the group on port 3704 and answers on its own thread. A join
 * that fails is logged and tried again while the responder runs; requests sent to its address
 * are answered meanwhile. */
typedef struct kes_gnxp_dis_server kes_gnxp_dis_server_t;
KES_API kes_gnxp_dis_server_t *kes_gnxp_dis_server_create(void *user_data);
KES_API int kes_gnxp_dis_server_destory(kes_gnxp_dis_server_t *handle);

#ifdef __cplusplus
}
#endif
#endif
