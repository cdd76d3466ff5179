#include "sock.h"

#include <gtest/gtest.h>

#include <errno.h>
#include <fcntl.h>
#include <sys/un.h>

#include <string>
#include <thread>

#include "loopback_peer.h"

using velkor::test::LoopbackPeer;

namespace {

struct Socket
{
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ~Socket() { socket_close(fd); }
};

int connectTo(int fd, int port)
{
    struct sockaddr_storage addr;
    socklen_t len = 0;
    if (socket_addr_from(&addr, &len, "127.0.0.1", (uint16_t)port) != 0)
        return -2;
    return socket_connect_by_time(fd, reinterpret_cast<sockaddr *>(&addr), len, 2000);
}

TEST(Sock, AddressesRoundTripThroughText)
{
    struct Case { const char *host; uint16_t port; const char *text; };
    const Case cases[] = {{"127.0.0.1", 8080, "127.0.0.1"}, {"::1", 3704, "::1"}, {"10.1.2.3", 1, "10.1.2.3"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.host);
        struct sockaddr_storage addr;
        socklen_t len = 0;
        ASSERT_EQ(socket_addr_from(&addr, &len, c.host, c.port), 0);
        char ip[SOCKET_ADDR_TEXT_LEN];
        uint16_t port = 0;
        ASSERT_EQ(socket_addr_to(reinterpret_cast<sockaddr *>(&addr), len, ip, &port), 0);
        EXPECT_STREQ(ip, c.text);
        EXPECT_EQ(port, c.port);
    }
    // A Unix-domain address is neither IPv4 nor IPv6, so both conversion to text and setting a
    // port return -1.
    sockaddr_un local{};
    local.sun_family = AF_UNIX;
    char ip[SOCKET_ADDR_TEXT_LEN];
    EXPECT_EQ(socket_addr_to(reinterpret_cast<sockaddr *>(&local), sizeof local, ip, nullptr), -1);
    EXPECT_EQ(socket_addr_setport(reinterpret_cast<sockaddr *>(&local), 1), -1);
}

TEST(Sock, ConnectReportsTheErrorNumberAndLeavesTheSocketNonBlocking)
{
    Socket refused;
    // Nothing listens on a closed port, so the connect yields ECONNREFUSED as a positive value.
    EXPECT_EQ(connectTo(refused.fd, LoopbackPeer::closedPort()), ECONNREFUSED);

    LoopbackPeer peer;
    Socket s;
    ASSERT_EQ(connectTo(s.fd, peer.port()), 0);
    EXPECT_TRUE(fcntl(s.fd, F_GETFL) & O_NONBLOCK);
    char ip[SOCKET_ADDR_TEXT_LEN];
    uint16_t port = 0;
    ASSERT_EQ(socket_local_addr(s.fd, ip, &port), 0);
    EXPECT_STREQ(ip, "127.0.0.1");
    EXPECT_NE(port, 0);
}

// Timed-out waits read -60 whatever the system's ETIMEDOUT is.
TEST(Sock, TimedWaitsReportTheFixedTimeoutCode)
{
    LoopbackPeer peer;
    Socket s;
    ASSERT_EQ(connectTo(s.fd, peer.port()), 0);
    ASSERT_TRUE(peer.accept());
    char buf[16];
    // The peer has sent nothing yet, so a 20 ms receive times out with -60 and a zero-wait poll
    // reports 0.
    EXPECT_EQ(socket_recv_by_time(s.fd, buf, sizeof buf, 0, 20), -60);
    EXPECT_EQ(socket_poll_wait(s.fd, POLLIN, 0), 0);
    ASSERT_TRUE(peer.sendAll("ping"));
    EXPECT_EQ(socket_recv_by_time(s.fd, buf, sizeof buf, 0, 2000), 4);
    EXPECT_EQ(socket_send_by_time(s.fd, "pong", 4, 0, 2000), 4);
    EXPECT_EQ(peer.recvUpTo(4), "pong");
    peer.closeConnection();
    // After the peer's orderly close, the receive returns 0 rather than a timeout.
    EXPECT_EQ(socket_recv_by_time(s.fd, buf, sizeof buf, 0, 2000), 0);
}

// A send to a reset peer gives -1; without MSG_NOSIGNAL it would end the process by SIGPIPE.
TEST(Sock, SendToAResetPeerFailsWithoutASignal)
{
    LoopbackPeer peer;
    Socket s;
    ASSERT_EQ(connectTo(s.fd, peer.port()), 0);
    ASSERT_TRUE(peer.accept());
    peer.reset();
    int result = 0;
    // The first sends can still succeed while the reset is in flight. A -60 counts as still
    // trying, and the loop stops at the first other negative or after 200 tries.
    for (int i = 0; i < 200 && result >= 0; i++) {
        result = socket_send_by_time(s.fd, "data", 4, 0, 100);
        if (result == -60)
            result = 0;
    }
    EXPECT_EQ(result, -1);
}

TEST(Sock, ThreadNamesAreCutToWhatLinuxKeeps)
{
    std::string name;
    std::thread t([&] {
        kes_thread_setname("cli_192.168.100.200_11224");
        char buf[32] = "";
        pthread_getname_np(pthread_self(), buf, sizeof buf);
        name = buf;
    });
    t.join();
    // "cli_192.168.100" is the first 15 characters, all that Linux keeps of a thread name.
    EXPECT_EQ(name, "cli_192.168.100");
}

} // namespace
