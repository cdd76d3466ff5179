/* gnxp2 framing: the 48-byte header with its Adler-32, writing a packet into a TCP client's send
 * ring, finding and checking packets in received bytes, and the codec entry points. */
#include "kes_gnxp2_protocol.h"

#include <stdlib.h>
#include <string.h>

#include "kes_client.h"
#include "nv_codec.h"

/* Sets how many leading header bytes the Adler-32 covers. nv_fill_head and unpack both sum exactly
   this many. */
enum { NV_CHECKED_BYTES = 44 };

/* Reads a value byte by byte as little-endian, so neither the host's byte order nor the alignment
   of p inside a receive buffer matters. */
static uint32_t nv_le32(const unsigned char *p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

static void nv_put_le32(unsigned char *p, uint32_t v)
{
    p[0] = (unsigned char)v;
    p[1] = (unsigned char)(v >> 8);
    p[2] = (unsigned char)(v >> 16);
    p[3] = (unsigned char)(v >> 24);
}

/* RFC 1950; the header's 44 bytes are far below the 5552 bytes that need an early modulo. */
static uint32_t nv_adler32(const unsigned char *p, size_t n)
{
    /* Worked example: the bytes 97 and 98 give a = 98 then 196, and b = 98 then 294, so the sum is
       294 << 16 | 196. */
    uint32_t a = 1, b = 0;
    for (size_t i = 0; i < n; i++) {
        a += p[i];
        b += a;
    }
    return (b % 65521u) << 16 | (a % 65521u);
}

/* The header is zeroed first, so reserved bytes are 0 both on the wire and in the sum. The sum is
   written last because it covers the fields put before it. */
static void nv_fill_head(unsigned char head[NV_MsgHead_L], uint32_t cmd, int async,
                         uint32_t msg_len, uint32_t dat_len)
{
    memset(head, 0, NV_MsgHead_L);
    memcpy(head, "NVNV", 4);
    nv_put_le32(head + offsetof(NV_MsgHead, head_ver), NV_HEAD_VERSION);
    nv_put_le32(head + offsetof(NV_MsgHead, cmd), cmd);
    nv_put_le32(head + offsetof(NV_MsgHead, async), async ? 1u : 0u);
    nv_put_le32(head + offsetof(NV_MsgHead, msg_len), msg_len);
    nv_put_le32(head + offsetof(NV_MsgHead, dat_len), dat_len);
    nv_put_le32(head + offsetof(NV_MsgHead, check_sum), nv_adler32(head, NV_CHECKED_BYTES));
}

/* Writes header, body and tail in that order. An empty body or an absent tail is skipped, and any
   write that returns 0 or less ends the call with -1. */
static int nv_send_parts(void *client, const unsigned char *head, const void *body, int body_len,
                         const void *dat, int dat_len)
{
    int ret = kes_client_send_data(client, head, NV_MsgHead_L);
    NV_FAIL_IF(ret <= 0);
    if (body_len > 0) {
        ret = kes_client_send_data(client, body, body_len);
        NV_FAIL_IF(ret <= 0);
    }
    if (dat && dat_len) {
        ret = kes_client_send_data(client, dat, dat_len);
        NV_FAIL_IF(ret <= 0);
    }
    return 0;
}

/* Returns the number of bytes queued, or -1. For example, a 120-byte JSON body with no tail gives
   48 + 120 + 0 = 168. */
int kes_gnxp2_protocol_packet(void *client, uint32_t cmd, const void *msg, int msg_len,
                              const void *dat, int dat_len, int async)
{
    NV_FAIL_IF(client == NULL || msg == NULL);
    /* The header carries dat_len as given: a tail it announces must be sent. */
    NV_FAIL_IF(dat_len < 0 || (dat == NULL && dat_len != 0));

    char *sendbuf = NULL;
    /* For every command except media, msg is the request structure and its JSON text is sent in
       its place, so the caller's msg_len is replaced. A media msg is sent as raw bytes of msg_len. */
    if (cmd != NV_CMD_MEDIA) {
        int send_len = 0;
        int ret = kes_gnxp2_struct2package(cmd, msg, &sendbuf, &send_len);
        if (ret < 0 || sendbuf == NULL || send_len == 0) {
            KES_LOG(1, NV_TAG, "check [ret < 0 || sendbuf == NULL || send_len == 0]");
            /* The buffer is freed here too because the conversion may have allocated one even when
               it reports a length of 0. */
            free(sendbuf);
            return -1;
        }
        msg = sendbuf;
        msg_len = send_len;
    }
    NV_FAIL_IF(msg_len < 0);

    /* One space test before the writes keeps the packet whole in the ring. */
    long long total = (long long)NV_MsgHead_L + msg_len + dat_len;
    if (kes_client_send_space(client) < total) {
        KES_LOG(1, NV_TAG,
                "check [kes_client_send_space(client) < msg_len + dat_len + (int)NV_MsgHead_L]");
        free(sendbuf);
        return -1;
    }
    unsigned char head[NV_MsgHead_L];
    nv_fill_head(head, cmd, async, (uint32_t)msg_len, (uint32_t)dat_len);
    int ret = nv_send_parts(client, head, msg, msg_len, dat, dat_len);
    free(sendbuf);
    return ret < 0 ? -1 : (int)total;
}

/* Returns a pointer to the first "NVNV" in data, or NULL. With len 10, end is data + 7, so the
   last candidate start is 6 and its four bytes end exactly at len. */
static const char *kes_gnxp_protocol_find_head(const char *data, int len)
{
    const char *p = data;
    const char *end = data + len - 3; /* last start position: len - 4 */
    while (p < end) {
        /* memchr jumps to the next 'N'. After a mismatch the search resumes one byte later, so
           "NNVNV" still matches at its second byte. */
        p = memchr(p, 'N', (size_t)(end - p));
        if (p == NULL)
            break;
        if (memcmp(p, "NVNV", 4) == 0)
            return p;
        p++;
    }
    KES_LOG(2, NV_TAG, "can't find start code!");
    return NULL;
}

/* Returns 0 to mean "wait for more bytes", -1 when there is no start code, or a positive packet
   length. That length is counted from *packet, which lies past data when junk bytes come first. */
int kes_gnxp2_protocol_find_packet(const char *data, int len, const char **packet)
{
    /* Fewer than 4 bytes cannot hold the start code yet, so they are kept rather than rejected. */
    if (len < 4)
        return 0;
    NV_FAIL_IF(data == NULL);
    const char *p = kes_gnxp_protocol_find_head(data, len);
    if (p == NULL)
        return -1;
    long long avail = data + len - p;
    /* A start code was found but the header is not complete; its length fields can only be read
       once it is. */
    if (avail < NV_MsgHead_L)
        return 0;
    const unsigned char *h = (const unsigned char *)p;
    /* 64-bit sum: two wire values can not wrap it into a small length. */
    unsigned long long total = (unsigned long long)NV_MsgHead_L +
                               nv_le32(h + offsetof(NV_MsgHead, msg_len)) +
                               nv_le32(h + offsetof(NV_MsgHead, dat_len));
    if (total > NV_PACKET_MAX) {
        /* It could never arrive whole: hand back the header alone, which unpack refuses. */
        KES_LOG(2, NV_TAG, "packet length[%llu] over [%u]", total, NV_PACKET_MAX);
        total = NV_MsgHead_L;
    }
    /* The header has arrived but the rest of the packet has not. */
    if (total > (unsigned long long)avail)
        return 0;
    if (packet)
        *packet = p;
    return (int)total;
}

/* Checks the header sum and that the announced lengths fit in len. On success, body points just
   past the header and body_len counts message and tail together. */
int kes_gnxp2_protocol_unpack(const char *packet, int len, uint32_t *cmd, const char **body,
                              int *body_len)
{
    NV_FAIL_IF(packet == NULL || len < NV_MsgHead_L);
    const unsigned char *h = (const unsigned char *)packet;
    if (nv_adler32(h, NV_CHECKED_BYTES) != nv_le32(h + offsetof(NV_MsgHead, check_sum))) {
        KES_LOG(2, NV_TAG, "unpack check sum err.");
        return -1;
    }
    uint32_t msg_len = nv_le32(h + offsetof(NV_MsgHead, msg_len));
    uint32_t dat_len = nv_le32(h + offsetof(NV_MsgHead, dat_len));
    unsigned long long rest = (unsigned long long)msg_len + dat_len;
    /* len is at least the header length here, so the subtraction cannot go below 0. With len 100,
       msg_len 40 and dat_len 20, 60 exceeds 52 and the packet is refused. */
    if (rest > (unsigned long long)len - NV_MsgHead_L) {
        KES_LOG(2, NV_TAG, "unpack length err. msg_len[%u] dat_len[%u] len[%d]", msg_len, dat_len,
                len);
        return -1;
    }
    if (cmd)
        *cmd = nv_le32(h + offsetof(NV_MsgHead, cmd));
    if (body)
        *body = packet + NV_MsgHead_L;
    if (body_len)
        *body_len = (int)rest;
    return 0;
}

/* Builds the JSON text of the request structure registered for cmd; an unknown cmd gives -1. The
   caller owns *msg1, and protocol_packet releases it with free. */
int kes_gnxp2_struct2package(uint32_t cmd, const void *msg, char **msg1, int *msg1len)
{
    NV_FAIL_IF(msg == NULL);
    NV_FAIL_IF(msg1 == NULL || msg1len == NULL);
    const nv_layout *layout = nv_find_request(cmd);
    if (layout == NULL)
        return -1;
    cJSON *root = nv_struct_to_json(layout, msg);
    if (root == NULL)
        return -1;
    /* len goes in as 512 and comes back as the length of the printed text. */
    int len = 512;
    char *text = kes_cjson_print_buffered_len(root, &len, 1);
    cJSON_Delete(root);
    if (text == NULL)
        return -1;
    *msg1 = text;
    *msg1len = len;
    return 0;
}

/* Fills out_msg from a JSON body through cmd's registered reader. On success *out_msglen becomes
   the structure's size. */
int kes_gnxp2_package2struct(uint32_t cmd, const char *msg, int msg_len, void *out_msg,
                             int *out_msglen)
{
    NV_FAIL_IF(msg == NULL);
    NV_FAIL_IF(out_msg == NULL || out_msglen == NULL);
    const nv_answer *answer = nv_find_answer(cmd);
    if (answer == NULL)
        return -1;
    int size = (int)answer->layout->size;
    /* A larger buffer is accepted, but the reader is passed the exact structure size, because it
       refuses any other. */
    if (*out_msglen < size) {
        KES_LOG(1, NV_TAG, "check [*out_msglen < (int)sizeof(%s)]", answer->layout->name);
        KES_LOG(2, NV_TAG, "out_len[%d] struct_len[%d]", *out_msglen, size);
        return -1;
    }
    if (answer->reader(msg, msg_len, out_msg, (unsigned long)size) != 0)
        return -1;
    *out_msglen = size;
    return 0;
}
