#ifndef KES_MCAST_SOCKET_H
#define KES_MCAST_SOCKET_H
/* IPv4 UDP socket for a multicast group: multicast loopback off, TTL 10. A socket bound with
 * kes_mcast_socket_bind keeps its group, whose membership rejoin renews and destroy drops. */
#include "kes_export.h"

#ifdef __cplusplus
extern "C" {
#endif

#define KES_MCAST_TTL 10
/* Group address text with the terminator. */
#define KES_MCAST_GROUP_LEN 46

typedef struct kes_mcast_socket kes_mcast_socket_t;

KES_API kes_mcast_socket_t *kes_mcast_socket_create(void);
/* Binds to the named interface's IPv4 address with any port, which also makes that interface
 * carry the socket's multicast. 0 or -1. */
KES_API int kes_mcast_socket_bind_ifr(kes_mcast_socket_t *handle, const char *ifr);
/* Stores group and port, sets address reuse and binds to any address on the port; joins
 * nothing (see rejoin). 0 or -1. */
KES_API int kes_mcast_socket_bind(kes_mcast_socket_t *handle, const char *ip, int port);
/* Drops and adds the stored group's membership on the socket's local address; 0 also when no
 * group is stored. */
KES_API int kes_mcast_socket_rejoin(kes_mcast_socket_t *handle);
KES_API int kes_mcast_socket_destory(kes_mcast_socket_t *handle);
/* Bytes received, 0 when nothing arrived in time, -1 on an error or an empty datagram.
 * from_ip (46 bytes) and from_port are filled only when both are given. */
KES_API int kes_mcast_socket_recv(kes_mcast_socket_t *handle, void *buf, int size, char *from_ip,
                                  int *from_port, int timeout_ms);
/* One datagram to a numeric IPv4 address (no name lookup). Bytes sent or -1; the last
 * argument is not used. */
KES_API int kes_mcast_socket_send(kes_mcast_socket_t *handle, const void *data, int len,
                                  const char *ip, int port, int unused);

#ifdef __cplusplus
}
#endif
#endif
