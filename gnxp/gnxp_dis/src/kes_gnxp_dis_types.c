/* Message type names and record lengths; the callback set and its lock. */
#include <pthread.h>
#include <string.h>

#include "kes_gnxp_dis_priv.h"

/* A name's position is its message type number, in both directions, so reordering these changes
   the names on the wire. */
static const char *const type_names[] = {"hello",  "bye",      "discovery", "bind",
                                         "set_ip", "set_pass", "cmn_resp"};
enum { TYPE_COUNT = sizeof type_names / sizeof type_names[0] };

const char *kes_gnxp_dis_type_name(int msgtype)
{
    /* Values outside the table, negative ones included, give NULL. */
    return msgtype >= 0 && msgtype < TYPE_COUNT ? type_names[msgtype] : NULL;
}

int kes_gnxp_dis_type_from_name(const char *name)
{
    /* A NULL name, which is what a non-string msgtype yields, skips the loop and gives -1. */
    for (int i = 0; name && i < TYPE_COUNT; i++)
        if (strcmp(name, type_names[i]) == 0)
            return i;
    return -1;
}

int kes_gnxp_dis_record_len(int msgtype)
{
    switch (msgtype) {
    case KES_GNXP_DIS_MSG_HELLO:
    case KES_GNXP_DIS_MSG_BYE:
    case KES_GNXP_DIS_MSG_DISCOVERY:
    case KES_GNXP_DIS_MSG_BIND:
        return (int)sizeof(kes_gnxp_dis_dev_info_t);
    case KES_GNXP_DIS_MSG_SET_IP:
        return (int)sizeof(kes_gnxp_dis_set_ip_t);
    case KES_GNXP_DIS_MSG_SET_PASS:
        return (int)sizeof(kes_gnxp_dis_set_pass_t);
    case KES_GNXP_DIS_MSG_CMN_RESP:
        return (int)sizeof(kes_gnxp_dis_cmn_resp_t);
    /* The end marker and unknown types give 0. */
    default:
        return 0;
    }
}

/* A registration may come from any thread while discoveries run: each call works on its own
 * copy, taken under the lock. */
static pthread_mutex_t g_callback_lock = PTHREAD_MUTEX_INITIALIZER;
static kes_gnxp_dis_callback_t gcallback;

int kes_gnxp_dis_callback_register(kes_gnxp_dis_callback_t callback)
{
    pthread_mutex_lock(&g_callback_lock);
    /* Each registration replaces the whole set at once. */
    gcallback = callback;
    pthread_mutex_unlock(&g_callback_lock);
    return 0;
}

/* The set is returned by value, so callers use it without holding the lock. A registration made
   after the copy is not seen by that call. */
kes_gnxp_dis_callback_t kes_gnxp_dis_callbacks(void)
{
    pthread_mutex_lock(&g_callback_lock);
    kes_gnxp_dis_callback_t copy = gcallback;
    pthread_mutex_unlock(&g_callback_lock);
    return copy;
}
