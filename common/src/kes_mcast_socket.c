/*
 * Wraps one IPv4 UDP socket for multicast. Create sets loopback off and the TTL. Then
 * kes_mcast_socket_bind_ifr binds to an interface's address, or kes_mcast_socket_bind binds to any
 * address on a port and stores the group text. Rejoin and destroy build the membership request
 * from that stored group and from whatever local address getsockname reports for the socket. Recv
 * and send are thin wrappers over the sock.h helpers and map their results to 0/-1/bytes.
 */
#define _GNU_SOURCE
#include "kes_mcast_socket.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>

#include "kes_log.h"
#include "sock.h"

#define TAG "mcast"

/* group stays empty (from calloc) until kes_mcast_socket_bind fills it; an empty group is what
   rejoin and destroy test to skip all membership work. */
struct kes_mcast_socket {
    socket_t socket;
    uint16_t port;
    char group[KES_MCAST_GROUP_LEN];
};

kes_mcast_socket_t *kes_mcast_socket_create(void)
{
    kes_mcast_socket_t *mcast = calloc(1, sizeof *mcast);
    KES_FAIL_IF_NULL(mcast == NULL, TAG);
    /* SOCK_CLOEXEC keeps the descriptor out of any program started with exec. */
    mcast->socket = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (mcast->socket == socket_invalid) {
        KES_LOG(1, TAG, "check [%s]", "mcast->socket == socket_invalid");
        free(mcast);
        return NULL;
    }
    unsigned char loop = 0, ttl = KES_MCAST_TTL;
    /* The TTL is only tried when the loopback option succeeded, so ret carries whichever call
       failed into the single cleanup below. */
    int ret = setsockopt(mcast->socket, IPPROTO_IP, IP_MULTICAST_LOOP, &loop, sizeof loop);
    if (ret != 0)
        perror("multicast loop");
    else if ((ret = setsockopt(mcast->socket, IPPROTO_IP, IP_MULTICAST_TTL, &ttl, sizeof ttl)) != 0)
        perror("multicast ttl");
    if (ret != 0) {
        KES_LOG(1, TAG, "check [%s]", "ret != 0");
        socket_close(mcast->socket);
        free(mcast);
        return NULL;
    }
    return mcast;
}

int kes_mcast_socket_bind_ifr(kes_mcast_socket_t *handle, const char *ifr)
{
    kes_mcast_socket_t *mcast = handle;
    KES_FAIL_IF(handle == NULL || mcast->socket == socket_invalid, TAG);
    KES_FAIL_IF(ifr == NULL, TAG);
    /* A throw-away TCP socket only to ask the interface's address. */
    socket_t tmp = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (tmp == socket_invalid) {
        KES_LOG(1, TAG, "check [%s]", "socket == socket_invalid");
        return -1;
    }
    struct ifreq tmp_ifr;
    memset(&tmp_ifr, 0, sizeof tmp_ifr);
    /* "%.15s" keeps at most 15 characters, so the name and its terminator fit the 16-byte
       ifr_name; a longer interface name is cut instead of overflowing. */
    snprintf(tmp_ifr.ifr_name, sizeof tmp_ifr.ifr_name, "%.15s", ifr);
    tmp_ifr.ifr_addr.sa_family = AF_INET;
    if (ioctl(tmp, SIOCGIFADDR, &tmp_ifr) == -1) {
        KES_LOG(1, TAG, "check [%s]", "ioctl(socket, SIOCGIFADDR, &tmp_ifr) == -1");
        socket_close(tmp);
        return -1;
    }
    socket_close(tmp);
    struct sockaddr_in addr;
    /* For AF_INET the reported ifr_addr holds a sockaddr_in, so copying it keeps the interface's
       IPv4 address; setting port 0 lets the kernel choose the port at bind. */
    memcpy(&addr, &tmp_ifr.ifr_addr, sizeof addr);
    addr.sin_port = 0;
    return bind(mcast->socket, (struct sockaddr *)&addr, sizeof addr) == 0 ? 0 : -1;
}

int kes_mcast_socket_bind(kes_mcast_socket_t *handle, const char *ip, int port)
{
    kes_mcast_socket_t *mcast = handle;
    KES_FAIL_IF(handle == NULL || mcast->socket == socket_invalid, TAG);
    KES_FAIL_IF(ip == NULL || ip[0] == '\0' || port == 0, TAG);
    KES_FAIL_IF(port < 0 || port > 65535, TAG);
    /* The group text is stored before the reuse option and the bind, so it stays set even when
       either of them fails; at most 45 characters plus the terminator fit the 46-byte field. */
    snprintf(mcast->group, sizeof mcast->group, "%.45s", ip);
    mcast->port = (uint16_t)port;
    int on = 1;
    /* The reuse option must be set before bind to take effect, so several sockets on the host can
       bind the same port. */
    int ret = setsockopt(mcast->socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (ret != 0) {
        perror("reuse addr");
        KES_FAIL_IF(ret != 0, TAG);
    }
    struct sockaddr_in addr = {.sin_family = AF_INET, .sin_port = htons(mcast->port),
                               .sin_addr.s_addr = htonl(INADDR_ANY)};
    ret = bind(mcast->socket, (struct sockaddr *)&addr, sizeof addr);
    if (ret != 0) {
        perror("bind any addr");
        KES_FAIL_IF(ret != 0, TAG);
    }
    return 0;
}

/* The membership request for the stored group on the socket's local address. */
static int membership(const kes_mcast_socket_t *mcast, struct ip_mreq *mreq)
{
    struct sockaddr_in local;
    socklen_t len = sizeof local;
    /* After kes_mcast_socket_bind the local address is INADDR_ANY, so the join leaves the choice
       of interface to the kernel; after bind_ifr it is that interface's address. */
    if (getsockname(mcast->socket, (struct sockaddr *)&local, &len) != 0) {
        perror("getname");
        return -1;
    }
    /* Only numeric IPv4 text is accepted; a group name fails here with -1. */
    if (inet_pton(AF_INET, mcast->group, &mreq->imr_multiaddr) != 1)
        return -1;
    mreq->imr_interface = local.sin_addr;
    return 0;
}

int kes_mcast_socket_rejoin(kes_mcast_socket_t *handle)
{
    kes_mcast_socket_t *mcast = handle;
    KES_FAIL_IF(handle == NULL || mcast->socket == socket_invalid, TAG);
    if (mcast->group[0] == '\0')
        return 0;
    struct ip_mreq mreq;
    int ret = membership(mcast, &mreq);
    KES_FAIL_IF(ret != 0, TAG);
    /* The drop's result is ignored: it fails harmlessly when the socket is not a member yet, and
       it lets the add below succeed when called again for a group already joined. */
    setsockopt(mcast->socket, IPPROTO_IP, IP_DROP_MEMBERSHIP, &mreq, sizeof mreq);
    ret = setsockopt(mcast->socket, IPPROTO_IP, IP_ADD_MEMBERSHIP, &mreq, sizeof mreq);
    if (ret != 0) {
        perror("multicast join");
        KES_FAIL_IF(ret != 0, TAG);
    }
    return 0;
}

int kes_mcast_socket_destory(kes_mcast_socket_t *handle)
{
    KES_FAIL_IF(handle == NULL, TAG);
    kes_mcast_socket_t *mcast = handle;
    struct ip_mreq mreq;
    /* The membership is dropped only when it can still be built; any failure here is ignored, and
       the socket is closed and freed regardless. */
    if (mcast->group[0] != '\0' && membership(mcast, &mreq) == 0)
        setsockopt(mcast->socket, IPPROTO_IP, IP_DROP_MEMBERSHIP, &mreq, sizeof mreq);
    socket_close(mcast->socket);
    free(mcast);
    return 0;
}

int kes_mcast_socket_recv(kes_mcast_socket_t *handle, void *buf, int size, char *from_ip,
                          int *from_port, int timeout_ms)
{
    KES_FAIL_IF(handle == NULL, TAG);
    KES_FAIL_IF(buf == NULL || size <= 0, TAG);
    struct sockaddr_storage fromaddr;
    socklen_t addrlen = sizeof fromaddr;
    int ret = socket_recvfrom_by_time(handle->socket, buf, size, 0, (struct sockaddr *)&fromaddr,
                                      &addrlen, timeout_ms);
    /* A timeout is reported as 0, so callers can poll in a loop without treating it as an error. */
    if (ret == -KES_ETIMEDOUT)
        return 0;
    if (ret <= 0)
        return -1;
    if (from_ip && from_port) {
        uint16_t port = 0;
        /* If the sender address cannot be turned into text, the call reports 0, the same as a
           timeout. */
        if (socket_addr_to((const struct sockaddr *)&fromaddr, addrlen, from_ip, &port) != 0) {
            KES_LOG(1, TAG, "check [%s]",
                    "socket_addr_to((const struct sockaddr *)&fromaddr, addrlen, from_ip, &port) != 0");
            return 0;
        }
        *from_port = port;
    }
    return ret;
}

int kes_mcast_socket_send(kes_mcast_socket_t *handle, const void *data, int len, const char *ip,
                          int port, int unused)
{
    (void)unused;
    KES_FAIL_IF(handle == NULL, TAG);
    KES_FAIL_IF(data == NULL || len <= 0 || ip == NULL || port <= 0 || port > 65535, TAG);
    /* Numeric only: a destination taken from a datagram must never start a name lookup. */
    struct sockaddr_in addr = {.sin_family = AF_INET, .sin_port = htons((uint16_t)port)};
    /* inet_pton returns 1 only for valid dotted text; 0 and -1 both become the failure. */
    int ret = inet_pton(AF_INET, ip, &addr.sin_addr) == 1 ? 0 : -1;
    KES_FAIL_IF(ret != 0, TAG);
    /* MSG_NOSIGNAL makes a send error come back as a return value instead of raising SIGPIPE. */
    ssize_t n = sendto(handle->socket, data, (size_t)len, MSG_NOSIGNAL, (struct sockaddr *)&addr,
                       sizeof addr);
    return n <= 0 ? -1 : (int)n;
}
