/* Provisioning frames: write, find, check, and convert between records and payloads. */
#include <string.h>

#include "kes_gnxp_wlan_priv.h"

/* These four bytes open every frame: the writer puts them first and find_head scans for them. */
static const unsigned char start_code[4] = {0x56, 0x56, 0x50, 0x99};

/* The checksum is a plain byte sum truncated to 16 bits. Example: bytes 0xFF, 0xFF, 0x02 sum to
   0x200. */
static unsigned sum16(const unsigned char *p, int n)
{
    unsigned sum = 0;
    for (int i = 0; i < n; i++)
        sum += p[i];
    return sum & 0xFFFF;
}

/* put16 and get16 store 16-bit fields big-endian whatever the host order: 0x1234 becomes 0x12 then
   0x34. */
static void put16(unsigned char *p, unsigned v)
{
    p[0] = (unsigned char)(v >> 8);
    p[1] = (unsigned char)v;
}

static unsigned get16(const unsigned char *p)
{
    return (unsigned)p[0] << 8 | p[1];
}

/* Text fields may fill their array without a terminator; the payload field is zero-filled. */
static void put_text(char *dst, const char *src, size_t size)
{
    /* strnlen caps the copy at size - 1, so the last byte of the field is always zero. Example: a
       70-character name in a 64-byte field keeps 63 characters and one zero. */
    size_t n = strnlen(src, size - 1);
    memcpy(dst, src, n);
    memset(dst + n, 0, size - n);
}

/* This ROOM checks the record size against *msg1len, the capacity the caller passed in. */
#define ROOM(type)                                                                                \
    do {                                                                                          \
        if (*msg1len < (int)sizeof(type)) {                                                       \
            KES_LOG(1, WLAN_TAG, "check [*msg1len < sizeof(" #type ")]");                         \
            return -1;                                                                            \
        }                                                                                         \
    } while (0)

/* The record is serialized at fixed offsets into msg1; *msg1len is the capacity on entry and the
   payload length on exit. LIST and HEART write no payload, but msg must still be non-null because
   of the check above. */
int kes_gnxp_wlan_struct2package(int type, const void *msg, char *msg1, int *msg1len)
{
    KES_FAIL_IF(msg == NULL, WLAN_TAG);
    KES_FAIL_IF(msg1 == NULL || msg1len == NULL, WLAN_TAG);
    switch (type) {
    case KES_GNXP_WLAN_MSG_APPLY: {
        ROOM(kes_gnxp_wlan_apply_req_t);
        const kes_gnxp_wlan_apply_req_t *req = msg;
        put_text(msg1, req->hostname, 64);
        put_text(msg1 + 64, req->p_hostname, 64);
        *msg1len = 128;
        return 0;
    }
    case KES_GNXP_WLAN_MSG_LIST:
    case KES_GNXP_WLAN_MSG_HEART:
        *msg1len = 0;
        return 0;
    case KES_GNXP_WLAN_MSG_LIST_UPDATE:
    case KES_GNXP_WLAN_MSG_STATUS:
    case KES_GNXP_WLAN_MSG_WAKEUP:
    case KES_GNXP_WLAN_MSG_RESET:
    case KES_GNXP_WLAN_MSG_DHCPC_IP:
        ROOM(kes_gnxp_wlan_common_resp_t);
        /* Only the low byte of result goes on the wire. */
        msg1[0] = (char)((const kes_gnxp_wlan_common_resp_t *)msg)->result;
        *msg1len = 1;
        return 0;
    case KES_GNXP_WLAN_MSG_IS_FIRST: {
        ROOM(kes_gnxp_wlan_is_first_resp_t);
        const kes_gnxp_wlan_is_first_resp_t *resp = msg;
        msg1[0] = (char)resp->is_first;
        put_text(msg1 + 1, resp->text, 64);
        *msg1len = 65;
        return 0;
    }
    case KES_GNXP_WLAN_MSG_INFO: {
        ROOM(kes_gnxp_wlan_get_info_resp_t);
        const kes_gnxp_wlan_get_info_resp_t *resp = msg;
        put_text(msg1, resp->first, 64);
        put_text(msg1 + 64, resp->second, 64);
        *msg1len = 128;
        return 0;
    }
    /* The payload is 257 bytes: 64 + 128 text, then single bytes and a big-endian value at 210,
       and 43 reserved bytes from 214. */
    case KES_GNXP_WLAN_MSG_REG: {
        ROOM(kes_gnxp_wlan_reg_req_t);
        const kes_gnxp_wlan_reg_req_t *req = msg;
        unsigned char *p = (unsigned char *)msg1;
        put_text(msg1, req->text0, 64);
        put_text(msg1 + 64, req->text1, 128);
        p[192] = req->byte0;
        memcpy(p + 193, req->bytes0, 16);
        p[209] = req->byte1;
        put16(p + 210, req->value);
        p[212] = req->byte2;
        p[213] = req->byte3;
        memcpy(p + 214, req->reserved, 43);
        *msg1len = 257;
        return 0;
    }
    default:
        return -1;
    }
}

/* The frame is built as start code, type, payload length, payload, then the 16-bit sum. It goes
   out in one send, and the result is the whole frame length. The transport's free space is checked
   before building, so a frame that cannot fit is refused up front. */
int kes_gnxp_wlan_protocol_packet(kes_client_t *client, int type, const void *dat, int len)
{
    KES_FAIL_IF(client == NULL || dat == NULL, WLAN_TAG);
    KES_FAIL_IF(len < 0 || type < 0 || type > 0xFFFF, WLAN_TAG);
    KES_FAIL_IF(kes_client_send_space(client) < (int)KES_GNXP_WLAN_FRAME_SIZE + len, WLAN_TAG);
    unsigned char frame[KES_GNXP_WLAN_FRAME_MAX] = {0};
    memcpy(frame, start_code, 4);
    put16(frame + 4, (unsigned)type);
    /* struct2package is given the room left in the frame after the header and checksum. */
    int plen = KES_GNXP_WLAN_FRAME_MAX - KES_GNXP_WLAN_FRAME_SIZE;
    int ret = kes_gnxp_wlan_struct2package(type, dat, (char *)frame + 8, &plen);
    KES_FAIL_IF(ret < 0, WLAN_TAG);
    put16(frame + 6, (unsigned)plen);
    /* The checksum covers the start code, type, length and payload, and sits right behind the
       payload. */
    put16(frame + 8 + plen, sum16(frame, 8 + plen));
    ret = kes_client_send_data(client, frame, plen + KES_GNXP_WLAN_FRAME_SIZE);
    KES_FAIL_IF(ret <= 0, WLAN_TAG);
    return plen + KES_GNXP_WLAN_FRAME_SIZE;
}

/* The result is the first offset of the start code. It is -1, with a log line, when the code is
   absent, including when fewer than four bytes are given. */
static int kes_gnxp_protocol_find_head(const unsigned char *buf, int len)
{
    for (int i = 0; i + 4 <= len; i++)
        if (memcmp(buf + i, start_code, 4) == 0)
            return i;
    KES_LOG(1, WLAN_TAG, "can't find start code!");
    return -1;
}

/* A complete frame gives its length, with *start at its start code. No start code, an incomplete
   header or an incomplete frame gives 0, so the caller waits for more bytes. Example: a length
   field of 20 gives a frame of 20 + KES_GNXP_WLAN_FRAME_SIZE bytes. */
int kes_gnxp_wlan_protocol_find_packet(const char *buf, int len, const char **start)
{
    if (buf == NULL || start == NULL || len < 4)
        return 0;
    const unsigned char *p = (const unsigned char *)buf;
    int at = kes_gnxp_protocol_find_head(p, len);
    if (at < 0 || len - at < 8)
        return 0;
    int frame = (int)get16(p + at + 6) + KES_GNXP_WLAN_FRAME_SIZE;
    if (frame > WLAN_RING_SIZE - 1) {
        /* It could never arrive whole in the receive ring: hand back the header alone, which
         * unpack refuses, so the search goes on behind it at once. */
        KES_LOG(2, WLAN_TAG, "frame length[%d] over [%d]", frame, WLAN_RING_SIZE - 1);
        *start = buf + at;
        return 8;
    }
    /* Here *start is left unset, because a frame still arriving returns 0. */
    if (len - at < frame)
        return 0;
    *start = buf + at;
    return frame;
}

/* Type and payload are returned only after the length field matches len and the checksum matches.
   *payload points into pkt itself, so it is valid only as long as pkt is. */
int kes_gnxp_wlan_protocol_unpack(const char *pkt, int len, int *type, const char **payload,
                                  int *payload_len)
{
    KES_FAIL_IF(pkt == NULL || type == NULL || payload == NULL || payload_len == NULL, WLAN_TAG);
    const unsigned char *p = (const unsigned char *)pkt;
    /* The length must be the frame's own: a caller's count never widens the read. */
    if (len < KES_GNXP_WLAN_FRAME_SIZE || (int)get16(p + 6) + KES_GNXP_WLAN_FRAME_SIZE != len ||
        get16(p + len - 2) != sum16(p, len - 2)) {
        KES_LOG(2, WLAN_TAG, "unpack check sum err.");
        return -1;
    }
    *type = (int)get16(p + 4);
    *payload = pkt + 8;
    *payload_len = len - KES_GNXP_WLAN_FRAME_SIZE;
    return 0;
}
