#pragma once
// Moves the test process into a network namespace of its own: only lo, up, with multicast
// routed over it. Multicast and fixed ports (3704, 8045) then never reach the host's network
// and tests in parallel processes never meet. Call from the test's main thread before any
// socket or thread is made; threads started later inherit the namespace.
#include <arpa/inet.h>
#include <errno.h>
#include <net/if.h>
#include <net/route.h>
#include <netinet/in.h>
#include <sched.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

namespace velkor::test {

namespace netns_detail {

// ip route add|del 224.0.0.0/4 dev lo; empty or the error.
inline std::string multicastRoute(bool add)
{
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return std::string("socket: ") + strerror(errno);
    rtentry route{};
    auto *dst = reinterpret_cast<sockaddr_in *>(&route.rt_dst);
    auto *mask = reinterpret_cast<sockaddr_in *>(&route.rt_genmask);
    dst->sin_family = mask->sin_family = AF_INET;
    inet_pton(AF_INET, "224.0.0.0", &dst->sin_addr);
    inet_pton(AF_INET, "240.0.0.0", &mask->sin_addr);
    route.rt_gateway.sa_family = AF_INET;
    route.rt_flags = RTF_UP;
    char dev[] = "lo";
    route.rt_dev = dev;
    std::string error;
    if (ioctl(fd, add ? SIOCADDRT : SIOCDELRT, &route) != 0 && !(add && errno == EEXIST))
        error = std::string("multicast route: ") + strerror(errno);
    close(fd);
    return error;
}

inline std::string setUpLoopback()
{
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return std::string("socket: ") + strerror(errno);
    ifreq ifr{};
    strcpy(ifr.ifr_name, "lo");
    std::string error;
    if (ioctl(fd, SIOCGIFFLAGS, &ifr) != 0)
        error = std::string("lo flags: ") + strerror(errno);
    ifr.ifr_flags |= IFF_UP;
    if (error.empty() && ioctl(fd, SIOCSIFFLAGS, &ifr) != 0)
        error = std::string("lo up: ") + strerror(errno);
    close(fd);
    if (error.empty())
        error = multicastRoute(true);
    return error;
}

// A fresh namespace has lo and nothing else; anything more means we are not in one.
inline bool onlyLoopback()
{
    struct if_nameindex *names = if_nameindex();
    if (!names)
        return false;
    bool only = true;
    for (struct if_nameindex *n = names; n->if_index != 0; n++)
        if (strcmp(n->if_name, "lo") != 0)
            only = false;
    if_freenameindex(names);
    return only;
}

} // namespace netns_detail

// Inside the private namespace: takes the multicast route away or puts it back.
using netns_detail::multicastRoute;

// Empty once the process runs in its own namespace; otherwise the reason it cannot (the
// caller skips with it). Done once per process.
inline const std::string &enterPrivateNetns()
{
    static const std::string result = [] {
        if (unshare(CLONE_NEWNET) != 0) {
            int err = errno;
            // Without privileges a user namespace may still allow one.
            if (unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0)
                return std::string("network namespaces unavailable: ") + strerror(err);
        }
        if (!netns_detail::onlyLoopback())
            return std::string("the new namespace is not empty; refusing to touch the network");
        return netns_detail::setUpLoopback();
    }();
    return result;
}

} // namespace velkor::test

// In a test body or SetUp: skip with the reason when no private namespace can be had.
#define VELKOR_REQUIRE_PRIVATE_NETNS()                                                            \
    do {                                                                                          \
        const std::string &why_ = ::velkor::test::enterPrivateNetns();                            \
        if (!why_.empty())                                                                        \
            GTEST_SKIP() << "needs a private network namespace: " << why_;                        \
    } while (0)
