#ifndef KES_GNXP_DIS_PRIV_H
#define KES_GNXP_DIS_PRIV_H
/* Shared inside libkes_gnxp_dis only. */
#include <stddef.h>

#include "kes_gnxp_dis.h"
#include "kes_log.h"

#define TAG "NO_TAG"

/* Every record fits the 880 bytes a receiver hands to the unpacker. */
#define KES_GNXP_DIS_RECORD_MAX 880

_Static_assert(sizeof(kes_gnxp_dis_dev_info_t) == 880, "device record is an interface");
_Static_assert(offsetof(kes_gnxp_dis_dev_info_t, port) == 88, "layout");
_Static_assert(offsetof(kes_gnxp_dis_dev_info_t, token) == 732, "layout");
_Static_assert(offsetof(kes_gnxp_dis_dev_info_t, video_in) == 876, "layout");
_Static_assert(sizeof(kes_gnxp_dis_set_ip_t) == 396, "set-ip record is an interface");
_Static_assert(offsetof(kes_gnxp_dis_set_ip_t, dhcp) == 320, "layout");
_Static_assert(offsetof(kes_gnxp_dis_set_ip_t, gate) == 372, "layout");
_Static_assert(sizeof(kes_gnxp_dis_set_pass_t) == 388, "set-password record is an interface");
_Static_assert(offsetof(kes_gnxp_dis_set_pass_t, comm_mode) == 384, "layout");
_Static_assert(sizeof(kes_gnxp_dis_cmn_resp_t) == 132, "common answer is an interface");
/* Callers fill the set member by member: a member more would reach the library unset. */
_Static_assert(sizeof(kes_gnxp_dis_callback_t) == 4 * sizeof(void (*)(void)),
               "callback set is an interface");
_Static_assert(offsetof(kes_gnxp_dis_callback_t, req_cb) == 3 * sizeof(void (*)(void)), "layout");

/* An 880-byte record buffer, aligned for any of the records. */
typedef union kes_gnxp_dis_record {
    kes_gnxp_dis_dev_info_t dev;
    kes_gnxp_dis_set_ip_t set_ip;
    kes_gnxp_dis_set_pass_t set_pass;
    kes_gnxp_dis_cmn_resp_t cmn_resp;
    unsigned char bytes[KES_GNXP_DIS_RECORD_MAX];
} kes_gnxp_dis_record_t;

/* The JSON name of a message type, or NULL; and back (-1 for an unknown name). */
const char *kes_gnxp_dis_type_name(int msgtype);
int kes_gnxp_dis_type_from_name(const char *name);
/* Record length of a message type (0 for the end marker). */
int kes_gnxp_dis_record_len(int msgtype);

/* A copy of the registered callbacks, taken under their lock. */
kes_gnxp_dis_callback_t kes_gnxp_dis_callbacks(void);

#endif
