#ifndef KES_SOCK_H
#define KES_SOCK_H
/* Socket helpers of the transport, server and multicast code. Timeouts in milliseconds;
 * a wait that timed out gives -KES_ETIMEDOUT. */
#include <netinet/in.h>
#include <stdint.h>
#include <sys/socket.h>

#include "sockutil.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef int socket_t;
#define socket_invalid (-1)

/* IPv6 text with the terminator. */
#define SOCKET_ADDR_TEXT_LEN 46

int socket_close(socket_t sock);
int socket_setnonblock(socket_t sock, int nonblock);

/* Resolves host and port (getaddrinfo, first result). 0 or the resolver's error. */
int socket_addr_from(struct sockaddr_storage *addr, socklen_t *addrlen, const char *host,
                     uint16_t port);
/* IPv4 and IPv6 only; -1 for other families. */
int socket_addr_setport(struct sockaddr *addr, uint16_t port);
/* Address to IP text (SOCKET_ADDR_TEXT_LEN bytes) and host-order port; -1 for other families. */
int socket_addr_to(const struct sockaddr *addr, socklen_t addrlen, char ip[SOCKET_ADDR_TEXT_LEN],
                   uint16_t *port);
/* getsockname, then socket_addr_to. */
int socket_local_addr(socket_t sock, char ip[SOCKET_ADDR_TEXT_LEN], uint16_t *port);

/* Leaves the socket non-blocking. 0 connected, else the error number (KES_ETIMEDOUT when the
 * wait ran out) or -1. */
int socket_connect_by_time(socket_t sock, const struct sockaddr *addr, socklen_t addrlen,
                           int timeout_ms);
/* One send when writable in time; MSG_NOSIGNAL is always added, so a reset peer gives an error
 * and never a signal. Bytes sent, -1 on error, -KES_ETIMEDOUT when not writable in time. */
int socket_send_by_time(socket_t sock, const void *buf, int len, int flags, int timeout_ms);
/* One recv when readable in time. Bytes received, 0 when the peer closed, -1 on error,
 * -KES_ETIMEDOUT when nothing arrived in time. */
int socket_recv_by_time(socket_t sock, void *buf, int len, int flags, int timeout_ms);
/* The datagram twin: one recvfrom when readable in time, the sender in from/fromlen (in: its
 * size). Bytes received, -1 on error, -KES_ETIMEDOUT when nothing arrived in time. */
int socket_recvfrom_by_time(socket_t sock, void *buf, int len, int flags,
                            struct sockaddr *from, socklen_t *fromlen, int timeout_ms);

/* A socket of the address's family and type, bound to it. SO_REUSEADDR is always set before
 * the bind (a restarted server must not wait for old connections in TIME_WAIT); SO_REUSEPORT
 * only with reuse_port. -1 on any failure (nothing left open). */
socket_t socket_bind_addr(const struct sockaddr *addr, socklen_t addrlen, int type, int reuse_port,
                          int dual_stack);
/* Listening TCP socket on host (null: any) and port: the first resolved address that binds
 * and listens. The socket, or -1. */
socket_t socket_tcp_listen(int family, const char *host, uint16_t port, int backlog, int reuse_port,
                           int dual_stack);
/* Waits up to timeout_ms for a connection, then accepts it (close-on-exec). The socket, or -1
 * on time-out or error. */
socket_t socket_accept_by_time(socket_t sock, struct sockaddr_storage *addr, socklen_t *addrlen,
                               int timeout_ms);
/* socket_send_by_time until everything went out, a call failed or budget_ms are spent. Bytes
 * sent, or the failing call's result (-1, -KES_ETIMEDOUT) when none went out. */
int socket_send_all_within(socket_t sock, const void *buf, int len, int flags, int budget_ms);

#ifdef __cplusplus
}
#endif
#endif
