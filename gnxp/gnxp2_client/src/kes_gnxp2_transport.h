#ifndef KES_GNXP2_TRANSPORT_H
#define KES_GNXP2_TRANSPORT_H
/* The two send calls of the TCP client (libkes_tcp_net) that the packet writer uses. They are
 * weak references until that library is linked into libkes_gnxp2_client: the codec then builds
 * and runs on its own, and the packet writer refuses to write while they are missing. */
#ifdef __cplusplus
extern "C" {
#endif

int kes_client_send_space(void *client) __attribute__((weak));
int kes_client_send_data(void *client, const void *data, int len) __attribute__((weak));

#ifdef __cplusplus
}
#endif
#endif
