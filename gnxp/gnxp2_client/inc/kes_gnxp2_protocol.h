#ifndef KES_GNXP2_PROTOCOL_H
#define KES_GNXP2_PROTOCOL_H
/* gnxp2 packets: 48-byte header, msg_len body bytes (JSON, or raw for 100602), dat_len raw
 * tail bytes. Stateless; any thread. All results are int, -1 on failure. */
#include "netmsgdef.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Writes one packet into the send ring of a TCP client handle. For every cmd but 100602, msg
 * is the request structure and msg_len is ignored; for 100602 msg is the raw body. The tail is
 * sent when dat and dat_len are both non-zero. All or nothing. Bytes queued, or -1. */
int kes_gnxp2_protocol_packet(void *client, uint32_t cmd, const void *msg, int msg_len,
                              const void *dat, int dat_len, int async);

/* Next complete packet in len bytes: its length with *packet (when non-null) at its start code;
 * 0 when more bytes are needed; -1 when no start code lies in the bytes. A header announcing a
 * packet longer than NV_PACKET_MAX gives 48 (the header alone), which unpack then refuses, so
 * the receive loop skips it like a bad check sum. */
int kes_gnxp2_protocol_find_packet(const char *data, int len, const char **packet);

/* Checks the header of the packet (len bytes as found) and gives the command, the body and the
 * length of body plus tail. Outputs may be null and are untouched on failure. 0 or -1. */
int kes_gnxp2_protocol_unpack(const char *packet, int len, uint32_t *cmd, const char **body,
                              int *body_len);

/* JSON text of request cmd from its structure; *text is heap memory for free(). 0 or -1. */
int kes_gnxp2_struct2package(uint32_t cmd, const void *msg, char **text, int *text_len);

/* Reads the JSON body of answer or push cmd into its structure. *out_len: the caller's buffer
 * size on entry, the structure's size on success. 0 or -1. */
int kes_gnxp2_package2struct(uint32_t cmd, const char *body, int body_len, void *out, int *out_len);

#ifdef __cplusplus
}
#endif
#endif
