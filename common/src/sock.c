/*
 * Wraps POSIX sockets with millisecond deadlines. Each timed call waits for readiness through
 * socket_poll_wait and then makes one system call, so a time-out shows up as -KES_ETIMEDOUT and
 * not as an error. The address helpers convert between resolver results, sockaddr storage and IP
 * text for IPv4 and IPv6. socket_tcp_listen builds on socket_bind_addr, and socket_send_all_within
 * repeats socket_send_by_time until one shared deadline.
 */
#define _GNU_SOURCE
#include "sock.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

int socket_close(socket_t sock)
{
    /* Closing the invalid value returns 0, so error paths can close without checking first. */
    return sock == socket_invalid ? 0 : close(sock);
}

int socket_setnonblock(socket_t sock, int nonblock)
{
    int flags = fcntl(sock, F_GETFL, 0);
    if (flags < 0)
        return -1;
    flags = nonblock ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
    return fcntl(sock, F_SETFL, flags);
}

int socket_addr_setport(struct sockaddr *addr, uint16_t port)
{
    if (addr->sa_family == AF_INET) {
        ((struct sockaddr_in *)addr)->sin_port = htons(port);
        return 0;
    }
    if (addr->sa_family == AF_INET6) {
        ((struct sockaddr_in6 *)addr)->sin6_port = htons(port);
        return 0;
    }
    return -1;
}

int socket_addr_from(struct sockaddr_storage *addr, socklen_t *addrlen, const char *host,
                     uint16_t port)
{
    char service[8];
    /* A 16-bit port has at most five digits, so eight bytes always hold it with the terminator. */
    snprintf(service, sizeof service, "%hu", port);
    struct addrinfo *res = NULL;
    /* No hints are given, so the first result of any family and socket type is taken. */
    int ret = getaddrinfo(host, service, NULL, &res);
    if (ret != 0)
        return ret;
    /* An address larger than the storage is refused, reported as EAI_FAMILY. */
    if (res->ai_addrlen > sizeof *addr) {
        freeaddrinfo(res);
        return EAI_FAMILY;
    }
    memcpy(addr, res->ai_addr, res->ai_addrlen);
    *addrlen = res->ai_addrlen;
    freeaddrinfo(res);
    /* Writes the port into the copy. For a family other than IPv4 or IPv6 the address stays as
       resolved, and the result is ignored. */
    socket_addr_setport((struct sockaddr *)addr, port);
    return 0;
}

int socket_addr_to(const struct sockaddr *addr, socklen_t addrlen, char ip[SOCKET_ADDR_TEXT_LEN],
                   uint16_t *port)
{
    const void *where;
    uint16_t nport;
    /* The length check makes sure the whole structure of the family was supplied before its fields
       are read. */
    if (addr->sa_family == AF_INET && addrlen >= (socklen_t)sizeof(struct sockaddr_in)) {
        where = &((const struct sockaddr_in *)addr)->sin_addr;
        nport = ((const struct sockaddr_in *)addr)->sin_port;
    } else if (addr->sa_family == AF_INET6 && addrlen >= (socklen_t)sizeof(struct sockaddr_in6)) {
        where = &((const struct sockaddr_in6 *)addr)->sin6_addr;
        nport = ((const struct sockaddr_in6 *)addr)->sin6_port;
    } else {
        return -1;
    }
    if (!inet_ntop(addr->sa_family, where, ip, SOCKET_ADDR_TEXT_LEN))
        return -1;
    if (port)
        *port = ntohs(nport);
    return 0;
}

int socket_local_addr(socket_t sock, char ip[SOCKET_ADDR_TEXT_LEN], uint16_t *port)
{
    struct sockaddr_storage addr;
    socklen_t len = sizeof addr;
    if (getsockname(sock, (struct sockaddr *)&addr, &len) != 0)
        return -1;
    return socket_addr_to((struct sockaddr *)&addr, len, ip, port);
}

int socket_connect_by_time(socket_t sock, const struct sockaddr *addr, socklen_t addrlen,
                           int timeout_ms)
{
    if (socket_setnonblock(sock, 1) != 0)
        return -1;
    if (connect(sock, addr, addrlen) == 0)
        return 0;
    /* A non-blocking connect normally fails with EINPROGRESS. Any other errno is returned as it
       is, as a positive number. */
    if (errno != EINPROGRESS)
        return errno;
    int ready = socket_poll_wait(sock, POLLOUT, timeout_ms);
    if (ready == 0)
        return KES_ETIMEDOUT;
    if (ready < 0)
        return -1;
    int err = 0;
    socklen_t len = sizeof err;
    /* Writability only means the attempt ended. SO_ERROR holds the outcome: 0 when connected, or
       an error such as ECONNREFUSED. */
    if (getsockopt(sock, SOL_SOCKET, SO_ERROR, &err, &len) != 0)
        return -1;
    return err;
}

int socket_send_by_time(socket_t sock, const void *buf, int len, int flags, int timeout_ms)
{
    int ready = socket_poll_wait(sock, POLLOUT, timeout_ms);
    if (ready == 0)
        return -KES_ETIMEDOUT;
    if (ready < 0)
        return -1;
    ssize_t n = send(sock, buf, (size_t)len, flags | MSG_NOSIGNAL);
    return n < 0 ? -1 : (int)n;
}

int socket_recv_by_time(socket_t sock, void *buf, int len, int flags, int timeout_ms)
{
    int ready = socket_poll_wait(sock, POLLIN, timeout_ms);
    if (ready == 0)
        return -KES_ETIMEDOUT;
    if (ready < 0)
        return -1;
    ssize_t n = recv(sock, buf, (size_t)len, flags);
    return n < 0 ? -1 : (int)n;
}

int socket_recvfrom_by_time(socket_t sock, void *buf, int len, int flags,
                            struct sockaddr *from, socklen_t *fromlen, int timeout_ms)
{
    int ready = socket_poll_wait(sock, POLLIN, timeout_ms);
    if (ready == 0)
        return -KES_ETIMEDOUT;
    if (ready < 0)
        return -1;
    ssize_t n = recvfrom(sock, buf, (size_t)len, flags, from, fromlen);
    return n < 0 ? -1 : (int)n;
}

socket_t socket_bind_addr(const struct sockaddr *addr, socklen_t addrlen, int type, int reuse_port,
                          int dual_stack)
{
    socket_t sock = socket(addr->sa_family, type | SOCK_CLOEXEC, 0);
    if (sock == socket_invalid)
        return socket_invalid;
    int on = 1, v6only = !dual_stack;
    /* The reuse and IPv6-only options only take effect if set before bind. The chain stops at the
       first call that fails, and the socket is then closed. */
    if (setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
        (reuse_port && setsockopt(sock, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on) != 0) ||
        (addr->sa_family == AF_INET6 &&
         setsockopt(sock, IPPROTO_IPV6, IPV6_V6ONLY, &v6only, sizeof v6only) != 0) ||
        bind(sock, addr, addrlen) != 0) {
        socket_close(sock);
        return socket_invalid;
    }
    return sock;
}

socket_t socket_tcp_listen(int family, const char *host, uint16_t port, int backlog, int reuse_port,
                           int dual_stack)
{
    char service[8];
    snprintf(service, sizeof service, "%hu", port);
    struct addrinfo hints;
    memset(&hints, 0, sizeof hints);
    hints.ai_family = family;
    hints.ai_socktype = SOCK_STREAM;
    /* With a null host, AI_PASSIVE gives the wildcard address. For IPv6, AI_V4MAPPED also lets a
       host with only IPv4 addresses resolve to mapped ones. */
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV | (family == AF_INET6 ? AI_V4MAPPED : 0);
    struct addrinfo *res = NULL;
    if (getaddrinfo(host, service, &hints, &res) != 0)
        return socket_invalid;
    socket_t sock = socket_invalid;
    for (struct addrinfo *ai = res; ai && sock == socket_invalid; ai = ai->ai_next) {
        sock = socket_bind_addr(ai->ai_addr, ai->ai_addrlen, SOCK_STREAM, reuse_port, dual_stack);
        /* A socket that binds but cannot listen is closed, and the next address is tried. */
        if (sock != socket_invalid && listen(sock, backlog) != 0) {
            socket_close(sock);
            sock = socket_invalid;
        }
    }
    freeaddrinfo(res);
    return sock;
}

socket_t socket_accept_by_time(socket_t sock, struct sockaddr_storage *addr, socklen_t *addrlen,
                               int timeout_ms)
{
    /* A time-out and a poll error both give socket_invalid. */
    if (socket_poll_wait(sock, POLLIN, timeout_ms) != 1)
        return socket_invalid;
    *addrlen = sizeof *addr;
    socket_t conn = accept4(sock, (struct sockaddr *)addr, addrlen, SOCK_CLOEXEC);
    return conn < 0 ? socket_invalid : conn;
}

int socket_send_all_within(socket_t sock, const void *buf, int len, int flags, int budget_ms)
{
    int64_t end = kes_time_ms() + budget_ms;
    int done = 0;
    while (done < len) {
        int64_t left = end - kes_time_ms();
        int ret = socket_send_by_time(sock, (const char *)buf + done, len - done, flags,
                                      left > 0 ? (int)left : 0);
        if (ret <= 0)
            return done > 0 ? done : (ret == 0 ? -1 : ret);
        done += ret;
        if (left <= 0)
            break;
    }
    return done;
}
