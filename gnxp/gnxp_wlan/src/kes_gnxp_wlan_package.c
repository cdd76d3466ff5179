/* Received payloads to records, and received bytes to frames. */
#include <string.h>

#include "kes_gnxp_wlan_priv.h"

/* ROOM compares the record size with the capacity the caller passed in *out_msglen. When the
   capacity is smaller, it logs a line and returns -1 from the enclosing function. It can therefore
   only be used inside a function that returns int. */
#define ROOM(type)                                                                                \
    do {                                                                                          \
        if (*out_msglen < (int)sizeof(type)) {                                                    \
            KES_LOG(1, WLAN_TAG, "check [*out_msglen < sizeof(" #type ")]");                      \
            return -1;                                                                            \
        }                                                                                         \
    } while (0)

/* One-byte records need their byte: an empty payload must not read as "accepted". */
static int one_byte(const char *msg, int msglen, void *out_msg, int *out_msglen)
{
    if (msglen < 1)
        return -1;
    memcpy(out_msg, msg, 1);
    *out_msglen = 1;
    return 0;
}

/* The payload is a count byte followed by entries. The count is clamped first to
   KES_GNXP_WLAN_LIST_MAX, then to the whole entries actually present. Example: a count byte of 5
   with only two and a half entries received gives count 2. */
static int read_list(const char *msg, int msglen, kes_gnxp_wlan_get_list_resp_t *list,
                     int *out_msglen)
{
    if (msglen < 1)
        return -1;
    int count = (unsigned char)msg[0];
    if (count > KES_GNXP_WLAN_LIST_MAX)
        count = KES_GNXP_WLAN_LIST_MAX;
    /* A trailing partial entry is never copied, because the integer division keeps whole entries
       only. */
    int whole = (msglen - 1) / (int)sizeof(kes_gnxp_wlan_list_entry_t);
    if (count > whole)
        count = whole;
    list->count = (unsigned char)count;
    memcpy(list->entries, msg + 1, (size_t)count * sizeof(kes_gnxp_wlan_list_entry_t));
    /* Names end within their field, whatever the server sent. */
    for (int i = 0; i < count; i++)
        list->entries[i].name[sizeof list->entries[i].name - 1] = '\0';
    *out_msglen = 1 + count * (int)sizeof(kes_gnxp_wlan_list_entry_t);
    return 0;
}

/* *out_msglen is the capacity on entry and the bytes written on exit. An unknown type gives -1.
   LIST_UPDATE, IS_FIRST, INFO, WAKEUP and DHCPC_IP succeed with length 0 and leave out_msg
   untouched. */
int kes_gnxp_wlan_package2struct(int type, const char *msg, int msglen, void *out_msg,
                                 int *out_msglen)
{
    KES_FAIL_IF(msg == NULL, WLAN_TAG);
    KES_FAIL_IF(out_msg == NULL || out_msglen == NULL, WLAN_TAG);
    if (msglen < 0)
        return -1;
    switch (type) {
    case KES_GNXP_WLAN_MSG_APPLY:
        ROOM(kes_gnxp_wlan_common_resp_t);
        return one_byte(msg, msglen, out_msg, out_msglen);
    case KES_GNXP_WLAN_MSG_HEART:
        /* The server's heartbeat carries nothing we read. */
        ROOM(kes_gnxp_wlan_common_resp_t);
        /* The output is one zero byte whatever the payload holds, even an empty payload, so a
           heartbeat always decodes. */
        memset(out_msg, 0, 1);
        *out_msglen = 1;
        return 0;
    case KES_GNXP_WLAN_MSG_LIST:
        ROOM(kes_gnxp_wlan_get_list_resp_t);
        return read_list(msg, msglen, out_msg, out_msglen);
    case KES_GNXP_WLAN_MSG_LIST_UPDATE:
    case KES_GNXP_WLAN_MSG_IS_FIRST:
    case KES_GNXP_WLAN_MSG_INFO:
    case KES_GNXP_WLAN_MSG_WAKEUP:
    case KES_GNXP_WLAN_MSG_DHCPC_IP:
        *out_msglen = 0;
        return 0;
    case KES_GNXP_WLAN_MSG_STATUS:
        ROOM(kes_gnxp_wlan_wlan_status_req_t);
        return one_byte(msg, msglen, out_msg, out_msglen);
    /* A short payload is zero-filled up to the 145-byte record, and a longer one is truncated. The
       reported length is always the full record size. Example: a 100-byte payload leaves 45 zero
       bytes, and *out_msglen becomes 145. */
    case KES_GNXP_WLAN_MSG_REG: {
        ROOM(kes_gnxp_wlan_common_reg_resp_t);
        if (msglen < 1)
            return -1;
        int n = msglen < (int)sizeof(kes_gnxp_wlan_common_reg_resp_t)
                    ? msglen
                    : (int)sizeof(kes_gnxp_wlan_common_reg_resp_t);
        memset(out_msg, 0, sizeof(kes_gnxp_wlan_common_reg_resp_t));
        memcpy(out_msg, msg, (size_t)n);
        *out_msglen = (int)sizeof(kes_gnxp_wlan_common_reg_resp_t);
        return 0;
    }
    case KES_GNXP_WLAN_MSG_RESET:
        ROOM(kes_gnxp_wlan_reset_req_t);
        return one_byte(msg, msglen, out_msg, out_msglen);
    default:
        return -1;
    }
}

/* Each pass asks find_packet for a complete frame in the bytes not yet consumed. The return value
   tells the caller how many leading bytes it may discard. When no complete frame is found, the
   loop stops and the remaining bytes stay unconsumed for the next call. */
int kes_gnxp_wlan_stream_parse(const char *buf, int len,
                               void (*handler)(void *ctx, int type, const char *payload, int len),
                               void *ctx)
{
    int used = 0;
    while (used < len) {
        const char *start = NULL;
        int n = kes_gnxp_wlan_protocol_find_packet(buf + used, len - used, &start);
        if (n <= 0)
            break;
        /* Bytes between the old position and the start code are dropped together with this frame. */
        used = (int)(start - buf); /* what lay before the start code goes with the frame */
        int type = 0, plen = 0;
        const char *payload = NULL;
        if (kes_gnxp_wlan_protocol_unpack(start, n, &type, &payload, &plen) != 0) {
            /* This also discards the header-only result that find_packet gives for an oversized
               length, because unpack refuses a length that short. That guarantees progress instead
               of matching the same start code again. */
            used += 8; /* resume the search behind this start code */
            continue;
        }
        handler(ctx, type, payload, plen);
        /* After a good frame, the search resumes right behind its checksum. */
        used += n;
    }
    return used;
}
