// TCP server against plain-socket peers on 127.0.0.1.
#include "kes_server.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "kes_log_capture.h"
#include "loopback_peer.h"

using velkor::test::KesLogCapture;
using velkor::test::LoopbackPeer;
using velkor::test::waitFor;

namespace {

// A plain client socket connected to 127.0.0.1:port.
struct Peer
{
    // Stays -1 when the connect failed, so tests check fd before using the peer.
    int fd = -1;
    explicit Peer(int port)
    {
        fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(uint16_t(port));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) {
            close(fd);
            fd = -1;
        }
    }
    ~Peer()
    {
        if (fd >= 0)
            close(fd);
    }
    bool send(const std::string &s) { return ::send(fd, s.data(), s.size(), MSG_NOSIGNAL) == ssize_t(s.size()); }
    // Reads until n bytes arrive, the server closes, recv fails, or timeoutMs passes with nothing
    // readable. Each recv asks for at most n minus what is held, so it never reads past n.
    std::string recvUpTo(size_t n, int timeoutMs = 30000)
    {
        std::string out;
        char buf[65536];
        while (out.size() < n) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, timeoutMs) != 1)
                break;
            ssize_t got = ::recv(fd, buf, std::min(sizeof buf, n - out.size()), 0);
            if (got <= 0)
                break;
            out.append(buf, size_t(got));
        }
        return out;
    }
    // True only for an orderly close seen within the timeout: readable data or a receive error
    // gives false.
    bool seesClose(int timeoutMs = 30000)
    {
        pollfd p{fd, POLLIN, 0};
        char c;
        return poll(&p, 1, timeoutMs) == 1 && ::recv(fd, &c, 1, 0) == 0;
    }
};

// Records the server's callbacks. The &ev passed as user data to kes_server_create comes back as
// ud in each static callback. The mutex guards clients and threadName, and the counters are atomic
// so waitFor can poll them without the lock.
struct Events
{
    std::mutex mutex;
    std::vector<kes_server_client_t *> clients;
    std::atomic<int> connected{0}, disconnected{0}, exits{0};
    std::string threadName;
    // Returned from connected_cb. When it is -1, the server closes that connection at once.
    int connectedResult = 0;
    std::function<int(kes_server_client_t *, const char *, int)> onData;
    std::function<int(kes_server_client_t *)> onLoop;

    static int exitCb(kes_server_t *, void *ud)
    {
        static_cast<Events *>(ud)->exits++;
        return 0;
    }
    static int connectedCb(kes_server_client_t *c, void *ud)
    {
        auto *self = static_cast<Events *>(ud);
        // Linux keeps at most 15 characters of a thread name plus the terminator, so 32 bytes
        // always suffice.
        char name[32] = "";
        pthread_getname_np(pthread_self(), name, sizeof name);
        std::lock_guard<std::mutex> lock(self->mutex);
        self->threadName = name;
        self->clients.push_back(c);
        self->connected++;
        return self->connectedResult;
    }
    static int disconnectedCb(kes_server_client_t *c, void *ud)
    {
        auto *self = static_cast<Events *>(ud);
        std::lock_guard<std::mutex> lock(self->mutex);
        // Erasing on disconnect keeps first() from handing out a connection that has ended.
        self->clients.erase(std::remove(self->clients.begin(), self->clients.end(), c),
                            self->clients.end());
        self->disconnected++;
        return 0;
    }
    static int loopCb(kes_server_client_t *c, void *ud)
    {
        auto *self = static_cast<Events *>(ud);
        return self->onLoop ? self->onLoop(c) : 0;
    }
    static int dataCb(kes_server_client_t *c, const char *data, int len, void *ud)
    {
        auto *self = static_cast<Events *>(ud);
        // Without onData it returns len, as the echo handler does when its send succeeds.
        return self->onData ? self->onData(c, data, len) : len;
    }
    kes_server_client_t *first()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return clients.empty() ? nullptr : clients.front();
    }
};

// Sets all five callbacks, so parameter tests can knock out one field at a time from a valid set.
kes_server_para_t makePara(int recvSize, int sendSize)
{
    kes_server_para_t para{};
    para.recv_buf_size = recvSize;
    para.send_buf_size = sendSize;
    para.exit_cb = &Events::exitCb;
    para.connected_cb = &Events::connectedCb;
    para.disconnected_cb = &Events::disconnectedCb;
    para.loop_cb = &Events::loopCb;
    para.data_cb = &Events::dataCb;
    return para;
}

class ServerTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        if (server) {
            EXPECT_EQ(kes_server_stop(server), 0);
            EXPECT_EQ(kes_server_destory(server), 0);
        }
    }
    // closedPort yields a port nothing listens on, so the server can bind it. The port is given to
    // both create and start.
    void start(int recvSize = 4096, int sendSize = 4096)
    {
        port = LoopbackPeer::closedPort();
        server = kes_server_create(port, &ev, makePara(recvSize, sendSize));
        ASSERT_NE(server, nullptr);
        ASSERT_EQ(kes_server_start(server, port), 0);
    }
    // Counts captured lines containing text, one per line even if text appears twice in it.
    int count(const std::string &text)
    {
        int n = 0;
        for (const auto &l : log.lines())
            n += l.text.find(text) != std::string::npos;
        return n;
    }

    KesLogCapture log;
    Events ev;
    kes_server_t *server = nullptr;
    int port = 0;
};

// Each case changes one field of a valid set. A case with a line expects a null server and that
// check text in the log. loop_cb left null and a zero send size are both accepted.
TEST(ServerCreate, ChecksItsParameters)
{
    KesLogCapture log;
    Events ev;
    struct Case
    {
        std::function<void(kes_server_para_t &)> change;
        const char *line; // nullptr: accepted
    } cases[] = {
        {[](kes_server_para_t &p) { p.send_buf_size = -1; },
         "check [para.recv_buf_size <= 0 || para.send_buf_size < 0]"},
        {[](kes_server_para_t &p) { p.recv_buf_size = 0; },
         "check [para.recv_buf_size <= 0 || para.send_buf_size < 0]"},
        {[](kes_server_para_t &p) { p.exit_cb = nullptr; }, "check [para.exit_cb == NULL]"},
        {[](kes_server_para_t &p) { p.disconnected_cb = nullptr; },
         "check [para.data_cb == NULL || para.connected_cb == NULL || para.disconnected_cb == NULL]"},
        {[](kes_server_para_t &p) { p.data_cb = nullptr; },
         "check [para.data_cb == NULL || para.connected_cb == NULL || para.disconnected_cb == NULL]"},
        {[](kes_server_para_t &p) { p.loop_cb = nullptr; }, nullptr},
        {[](kes_server_para_t &p) { p.send_buf_size = 0; }, nullptr},
    };
    for (const Case &c : cases) {
        log.clear();
        kes_server_para_t para = makePara(1024, 1024);
        c.change(para);
        kes_server_t *s = kes_server_create(1, &ev, para);
        if (c.line) {
            EXPECT_EQ(s, nullptr) << c.line;
            EXPECT_TRUE(log.contains(c.line)) << c.line;
        } else {
            ASSERT_NE(s, nullptr);
            // A server that was created but never started still stops with 0, and destory then
            // succeeds.
            EXPECT_EQ(kes_server_stop(s), 0) << "a stopped server stops at once";
            EXPECT_EQ(kes_server_destory(s), 0);
        }
    }
    // Every entry point given a null handle returns -1, and the send call logs its check line.
    EXPECT_EQ(kes_server_start(nullptr, 1), -1);
    EXPECT_EQ(kes_server_stop(nullptr), -1);
    EXPECT_EQ(kes_server_destory(nullptr), -1);
    EXPECT_EQ(kes_server_client_send_data(nullptr, "x", 1), -1);
    EXPECT_TRUE(log.contains("check [client == NULL]"));
}

TEST_F(ServerTest, EchoesThroughTheSendRingAndNamesThePeer)
{
    // The echo goes through kes_server_client_send_data, which queues into the 4096-byte send ring
    // start() sets up.
    ev.onData = [](kes_server_client_t *c, const char *data, int len) {
        return kes_server_client_send_data(c, data, len) == len ? len : 0;
    };
    start();
    Peer peer(port);
    ASSERT_GE(peer.fd, 0);
    ASSERT_TRUE(peer.send("hello server"));
    EXPECT_EQ(peer.recvUpTo(12), "hello server");
    kes_server_client_t *c = ev.first();
    ASSERT_NE(c, nullptr);
    // 46 bytes holds the longest IPv6 address text plus terminator.
    char ip[46] = "";
    int peerPort = 0;
    EXPECT_EQ(kes_server_get_peer_addr(c, ip, sizeof ip, &peerPort), 0);
    EXPECT_STREQ(ip, "127.0.0.1");
    EXPECT_GT(peerPort, 0);
    char cut[4];
    // A 4-byte buffer still succeeds and holds "127" plus terminator. A null port pointer is
    // accepted.
    EXPECT_EQ(kes_server_get_peer_addr(c, cut, sizeof cut, nullptr), 0);
    EXPECT_STREQ(cut, "127");
    // The pump thread's name is "svrcli_" and the peer address, cut to Linux's 15 characters.
    EXPECT_EQ(ev.threadName, "svrcli_127.0.0.");
    EXPECT_EQ(count("server local[" + std::to_string(port) + "] accept[127.0.0.1:"), 1);
    // Both calls fail while the server runs. TearDown later stops it and then destroys it.
    EXPECT_EQ(kes_server_start(server, port), -1) << "already running";
    EXPECT_EQ(kes_server_destory(server), -1) << "still running";
}

TEST_F(ServerTest, RefusedConnectionIsClosedAndReported)
{
    // With -1 from connected_cb the peer sees the close, disconnected_cb still runs once, and one
    // "connected" line is logged.
    ev.connectedResult = -1;
    start();
    Peer peer(port);
    EXPECT_TRUE(peer.seesClose());
    ASSERT_TRUE(waitFor([&] { return ev.disconnected == 1; }));
    EXPECT_EQ(count("] connected"), 1);
    ASSERT_TRUE(waitFor([&] { return count("] exited") >= 1; }));
}

TEST_F(ServerTest, DirectSendsFromSeveralThreadsKeepMessagesWhole)
{
    // A send size of 0 means no send ring, so data is written straight to the socket and a resize
    // has nothing to act on.
    start(4096, 0);
    Peer peer(port);
    ASSERT_TRUE(waitFor([&] { return ev.first() != nullptr; }));
    kes_server_client_t *c = ev.first();
    EXPECT_EQ(kes_server_client_sbuf_resize(c, 8192), -1) << "no send ring to resize";
    const int kThreads = 4, kMessages = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; t++)
        threads.emplace_back([c, t] {
            for (int i = 0; i < kMessages; i++) {
                std::string head(4, char('A' + t)), body(12, char('a' + t));
                EXPECT_EQ(kes_server_client_send_mult_data(c, head.data(), 4, body.data(), 12), 16);
            }
        });
    for (auto &th : threads)
        th.join();
    // 4 threads times 200 messages times 16 bytes is 12800 bytes.
    std::string got = peer.recvUpTo(size_t(kThreads * kMessages * 16));
    ASSERT_EQ(got.size(), size_t(kThreads * kMessages * 16));
    for (size_t at = 0; at < got.size(); at += 16) {
        // The head letter tells which thread wrote the slot, for example 'C' gives thread 2, whose
        // body is twelve 'c'.
        char t = char(got[at] - 'A');
        ASSERT_EQ(got.substr(at, 16), std::string(4, char('A' + t)) + std::string(12, char('a' + t)))
            << "message interleaved at " << at;
    }
    // Ended by stop, not by the peer's close: the pump then frees the connection after a
    // handover the race detector can see.
    EXPECT_EQ(kes_server_stop(server), 0);
}

TEST_F(ServerTest, MessagesQueueWholeOrNotAtAll)
{
    // A 64-byte send size leaves room for 63 queued bytes.
    start(4096, 64); // the ring holds 63 bytes
    Peer peer(port);
    ASSERT_TRUE(waitFor([&] { return ev.first() != nullptr; }));
    kes_server_client_t *c = ev.first();
    std::string forty(40, 'x');
    // 40 + 40 = 80 is more than 63, so nothing is queued and the call returns 0.
    EXPECT_EQ(kes_server_client_send_mult_data(c, forty.data(), 40, forty.data(), 40), 0);
    kes_server_data_t items[3] = {{"ab", 2}, {forty.data(), 40}, {forty.data(), 30}};
    // 2 + 40 + 30 = 72 also exceeds 63 and is refused whole. The first two items, 2 + 40 = 42, fit
    // and are sent.
    EXPECT_EQ(kes_server_client_send_mult_data2(c, items, 3), 0);
    EXPECT_EQ(kes_server_client_send_mult_data2(c, items, 2), 42);
    EXPECT_EQ(peer.recvUpTo(42), "ab" + forty);
    // A short 300 ms wait that should find nothing beyond the 42 bytes.
    EXPECT_EQ(peer.recvUpTo(1, 300), "") << "nothing of the refused messages went out";
}

// Resizes run on the pump itself (from loop_cb), so what is queued at each switch is known.
TEST_F(ServerTest, SendRingResizesKeepEveryByteAndFreeTheOldRing)
{
    // cycle counts loop_cb calls on the pump thread, and each call acts on its own n.
    std::atomic<int> cycle{0};
    std::string expected;
    std::mutex mutex;
    std::atomic<bool> done{false};
    ev.onLoop = [&](kes_server_client_t *c) {
        int n = cycle++;
        // Calls 1 to 100 each queue 50 bytes of one digit, then resize: odd n to 128, even n to
        // 4096. The mutex guards expected, which the test thread reads after done.
        if (n >= 1 && n <= 100) {
            std::string chunk(50, char('0' + n % 10));
            EXPECT_EQ(kes_server_client_send_data(c, chunk.data(), 50), 50);
            std::lock_guard<std::mutex> lock(mutex);
            expected += chunk;
            // Alternately grow and shrink; 128 always holds the 50 queued bytes.
            EXPECT_EQ(kes_server_client_sbuf_resize(c, n % 2 ? 128 : 4096), 0);
        }
        // Call 100 left a 4096 ring, so 200 bytes fit, and the shrink to 64 then has more queued
        // than 64 holds.
        if (n == 101) {
            // Shrinking below what is queued waits until the bytes are out.
            std::string big(200, 'B');
            EXPECT_EQ(kes_server_client_send_data(c, big.data(), 200), 200);
            std::lock_guard<std::mutex> lock(mutex);
            expected += big;
            EXPECT_EQ(kes_server_client_sbuf_resize(c, 64), 0);
        }
        // The 64-byte ring keeps at most 63 bytes, so 64 are refused while 3 fit.
        if (n == 110) {
            std::string over(64, 'O');
            EXPECT_EQ(kes_server_client_send_data(c, over.data(), 64), 0) << "the 64-byte ring is in";
            EXPECT_EQ(kes_server_client_send_data(c, "end", 3), 3);
            std::lock_guard<std::mutex> lock(mutex);
            expected += "end";
            done = true;
        }
        return 0;
    };
    start(4096, 256);
    Peer peer(port);
    // Waits up to 20 seconds for the pump to reach call 110.
    ASSERT_TRUE(waitFor([&] { return done.load(); }, 20000));
    std::string want;
    {
        std::lock_guard<std::mutex> lock(mutex);
        want = expected;
    }
    EXPECT_EQ(peer.recvUpTo(want.size()), want);
    // Sizes 64, 128, 256 and 4096 are accepted here, and 30 is refused with -1.
    EXPECT_EQ(kes_server_client_sbuf_resize(ev.first(), 30), -1) << "not a ring size";
}

TEST_F(ServerTest, StopEndsEveryConnection)
{
    start();
    std::vector<std::unique_ptr<Peer>> peers;
    for (int i = 0; i < 3; i++)
        peers.push_back(std::make_unique<Peer>(port));
    ASSERT_TRUE(waitFor([&] { return ev.connected == 3; }));
    // Stop returns only after every pump ended: three disconnects, exit_cb once, and four "exited"
    // lines, one per connection plus the accept thread.
    EXPECT_EQ(kes_server_stop(server), 0);
    EXPECT_EQ(ev.disconnected, 3) << "stop returns after every pump ended";
    EXPECT_EQ(ev.exits, 1);
    EXPECT_EQ(count("once"), 3);
    EXPECT_EQ(count("] exited"), 4); // three connections and the accept thread
    for (auto &p : peers)
        EXPECT_TRUE(p->seesClose());
    // Stopping an already stopped server still returns 0.
    EXPECT_EQ(kes_server_stop(server), 0);

    // The same port again at once, with the old connections in TIME_WAIT.
    ASSERT_EQ(kes_server_start(server, port), 0);
    Peer again(port);
    ASSERT_TRUE(waitFor([&] { return ev.connected == 4; }));
}

TEST_F(ServerTest, PortInUseIsRefused)
{
    // busy keeps listening on its port, so the server cannot bind it, start fails, and the socket
    // check line is logged.
    LoopbackPeer busy;
    server = kes_server_create(busy.port(), &ev, makePara(1024, 1024));
    ASSERT_NE(server, nullptr);
    EXPECT_EQ(kes_server_start(server, busy.port()), -1);
    EXPECT_TRUE(log.contains("check [server->socket == socket_invalid]"));
}

} // namespace
