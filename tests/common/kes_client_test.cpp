/*
 * Google tests that drive a kes_client handle against a loopback peer. They check argument
 * refusals by the exact check lines the client logs, along with ring sizing, the connection
 * lifecycle and how bytes are sent and received. Recorder collects everything the client's
 * callbacks see, using a mutex for the strings, since the callbacks run on the client's own
 * thread. ClientTest owns one handle, which a test creates and then connects: connect, the peer
 * accepts, then the test waits for the connected callback. A running handle must be disconnected
 * before destroy succeeds, which TearDown does.
 */
#include "kes_client.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "kes_log_capture.h"
#include "loopback_peer.h"

using velkor::test::KesLogCapture;
using velkor::test::LoopbackPeer;
using velkor::test::waitFor;

namespace {

// Its address is the user data passed to kes_client_create, so each static callback casts ud back
// to it. The counters are atomic so tests can poll them without the lock, while the strings and
// vector are read only through the copy helpers.
struct Recorder
{
    std::mutex mutex;
    std::string consumed;            // bytes the data callback consumed, in order
    std::vector<std::string> views;  // every span offered to the data callback
    std::atomic<int> connected{0};
    std::atomic<int> disconnected{0};
    // The name of the thread that ran the connected callback. It is written before connected is
    // incremented, so a test that has waited for connected > 0 reads the final name.
    std::string threadName;
    // Default: consume everything offered.
    std::function<int(kes_client_t *, const char *, int)> onData;
    // An optional hook for the loop callback; without it loopCb returns 0. A negative return ends
    // the connection (see LoopCallbackBelowZeroEndsTheConnection).
    std::function<int(kes_client_t *)> onLoop;

    // Returns a copy taken under the lock, so the test thread can compare it while the client
    // thread keeps appending.
    std::string consumedCopy()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return consumed;
    }
    std::vector<std::string> viewsCopy()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return views;
    }

    static int connectedCb(kes_client_t *, void *ud)
    {
        auto *self = static_cast<Recorder *>(ud);
        char name[32] = "";
        pthread_getname_np(pthread_self(), name, sizeof name);
        std::lock_guard<std::mutex> lock(self->mutex);
        self->threadName = name;
        self->connected++;
        return 0;
    }
    static int disconnectedCb(kes_client_t *, void *ud)
    {
        static_cast<Recorder *>(ud)->disconnected++;
        return 0;
    }
    static int loopCb(kes_client_t *h, void *ud)
    {
        auto *self = static_cast<Recorder *>(ud);
        return self->onLoop ? self->onLoop(h) : 0;
    }
    // Every offered span is recorded before the hook decides, so views also holds spans that
    // consumed nothing. Only a return in 1..len appends to consumed. A return of 0, a negative
    // value or more than len appends nothing, matching the client, which consumes nothing then.
    // For example, len 5 with a return of 12 leaves consumed unchanged.
    static int dataCb(kes_client_t *h, const char *data, int len, void *ud)
    {
        auto *self = static_cast<Recorder *>(ud);
        {
            std::lock_guard<std::mutex> lock(self->mutex);
            self->views.emplace_back(data, (size_t)len);
        }
        int used = self->onData ? self->onData(h, data, len) : len;
        if (used > 0 && used <= len) {
            std::lock_guard<std::mutex> lock(self->mutex);
            self->consumed.append(data, (size_t)used);
        }
        return used;
    }
};

// Wires all four callbacks to the Recorder statics; the user data goes in separately through
// kes_client_create. Every other field stays zero from the value-initialisation.
kes_client_para_t makePara(int recvSize, int sendSize)
{
    kes_client_para_t para{};
    para.recv_buf_size = recvSize;
    para.send_buf_size = sendSize;
    para.connected_cb = &Recorder::connectedCb;
    para.disconnected_cb = &Recorder::disconnectedCb;
    para.loop_cb = &Recorder::loopCb;
    para.data_cb = &Recorder::dataCb;
    return para;
}

// Byte i is (start + i) % 251, so a span that is shifted or partly lost fails to compare. start
// lets one span continue another: pattern(10, 1023) carries on where pattern(1023) ends.
std::string pattern(size_t n, size_t start = 0)
{
    std::string s(n, '\0');
    for (size_t i = 0; i < n; i++)
        s[i] = (char)((start + i) % 251);
    return s;
}

class ClientTest : public ::testing::Test
{
protected:
    // Disconnect comes first because destroy is refused on a running handle. Disconnecting a
    // handle that is already stopped returns 0, so tests that stopped it themselves are fine.
    void TearDown() override
    {
        if (m_client) {
            kes_client_disconnect(m_client);
            EXPECT_EQ(kes_client_destory(m_client), 0);
        }
    }

    // Stores the handle in m_client so TearDown cleans it up, and passes rec as the user data the
    // callbacks cast back.
    kes_client_t *create(int recvSize = 4096, int sendSize = 4096, const char *name = "t")
    {
        m_client = kes_client_create(name, &rec, makePara(recvSize, sendSize));
        return m_client;
    }

    // Creates, connects to the peer and accepts there.
    void connectTo(LoopbackPeer &peer, int recvSize = 4096, int sendSize = 4096)
    {
        // A handle that already exists (stopped, or created by the test with its own para) is
        // reused, so the sizes only apply when none exists.
        if (!m_client) {
            ASSERT_NE(create(recvSize, sendSize), nullptr);
        }
        ASSERT_EQ(kes_client_connect(m_client, "127.0.0.1", peer.port()), 0);
        ASSERT_TRUE(peer.accept());
        // The connected callback runs on the client thread after the connection is made; waiting
        // here keeps tests from sending before the handle is running.
        ASSERT_TRUE(waitFor([&] { return rec.connected > 0; }));
    }

    // Connects the stopped handle again; the data callback consumes everything from now on.
    void reconnectTo(LoopbackPeer &peer)
    {
        // Connected is reset so the wait in connectTo sees the new connection's callback, not the
        // count left over from the old one.
        rec.onData = nullptr;
        rec.connected = 0;
        connectTo(peer);
    }

    // The exact line: level, tag, function and text.
    bool logged(const std::string &func, const std::string &text, int level = 1)
    {
        // Matches one captured line exactly, by level, tag "client", function and text.
        for (const auto &l : log.lines())
            if (l.level == level && l.tag == "client" && l.func == func && l.text == text)
                return true;
        return false;
    }
    bool loggedContaining(const std::string &part, int level = 4)
    {
        for (const auto &l : log.lines())
            if (l.level == level && l.tag == "client" && l.text.find(part) != std::string::npos)
                return true;
        return false;
    }
    // Counts lines at any level whose text starts with "check [" (rfind at position 0 tests for a
    // prefix). This is used to show that a failed connect logs no argument check.
    int checkLines()
    {
        int n = 0;
        for (const auto &l : log.lines())
            n += l.text.rfind("check [", 0) == 0;
        return n;
    }

    KesLogCapture log;
    Recorder rec;
    kes_client_t *m_client = nullptr;
};

TEST_F(ClientTest, CreateRefusesBadArguments)
{
    // Receive size 6 and send size -8 both get past the zero check, and creation then fails when
    // the corresponding ring is built.
    struct Case { const char *name; int recv; int send; const char *line; };
    const Case cases[] = {
        {nullptr, 4096, 4096, "check [name == NULL || name[0] == '\\0']"},
        {"", 4096, 4096, "check [name == NULL || name[0] == '\\0']"},
        {"c", 4096, 0, "check [para.recv_buf_size == 0 || para.send_buf_size == 0]"},
        {"c", 0, 4096, "check [para.recv_buf_size == 0 || para.send_buf_size == 0]"},
        {"c", 6, 4096, "check [client->rcbuf == NULL]"},
        {"c", 200000, 4096, "check [client->rcbuf == NULL]"}, // mapped ring, not a page multiple
        {"c", 4096, -8, "check [client->scbuf == NULL]"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        // Cleared for each case, so logged cannot match a line left by an earlier case.
        log.clear();
        EXPECT_EQ(kes_client_create(c.name, nullptr, makePara(c.recv, c.send)), nullptr);
        EXPECT_TRUE(logged("kes_client_create", c.line));
    }
}

// Large receive rings are double-mapped memory files; smaller ones are plain linear rings.
TEST_F(ClientTest, ReceiveRingTypeFollowsItsSize)
{
    // Scans this process's mappings for a path containing the text. A ring backed by a named
    // memory file shows up there, while a plain heap ring does not.
    auto mapsMention = [](const std::string &what) {
        std::ifstream maps("/proc/self/maps");
        std::string line;
        while (std::getline(maps, line))
            if (line.find(what) != std::string::npos)
                return true;
        return false;
    };
    // The pid in the names keeps concurrent test processes from matching each other's mappings.
    // The suffix ".r" marks the receive ring and ".s" the send ring. 131072 is expected to give a
    // plain ring and 196608 a mapped one, and the mapping is gone after destroy.
    std::string linearName = "ringsz_" + std::to_string(getpid()) + "_a";
    std::string mappedName = "ringsz_" + std::to_string(getpid()) + "_b";
    kes_client_t *linear = kes_client_create(linearName.c_str(), &rec, makePara(131072, 4096));
    kes_client_t *mapped = kes_client_create(mappedName.c_str(), &rec, makePara(196608, 4096));
    ASSERT_TRUE(linear && mapped);
    EXPECT_FALSE(mapsMention(linearName + ".r"));
    EXPECT_TRUE(mapsMention(mappedName + ".r"));
    EXPECT_FALSE(mapsMention(mappedName + ".s"));
    EXPECT_EQ(kes_client_destory(linear), 0);
    EXPECT_EQ(kes_client_destory(mapped), 0);
    EXPECT_FALSE(mapsMention(mappedName + ".r"));
}

TEST_F(ClientTest, ConnectRefusesBadArguments)
{
    ASSERT_NE(create(), nullptr);
    // Not made by kes_client_create, so it passes the null check but its magic field reads zero
    // and fails the magic check.
    alignas(16) unsigned char notAHandle[4096] = {};
    auto *zeroed = reinterpret_cast<kes_client_t *>(notAHandle);
    // Forty-six characters trip the length check, so client->ip holds at most 46 bytes. The ports
    // 70000 and -1 are nonzero, pass the first check and fail the range check.
    const std::string longIp(46, '1');
    struct Case { kes_client_t *h; const char *ip; int port; const char *line; };
    const Case cases[] = {
        {nullptr, "127.0.0.1", 80, "check [handle == NULL]"},
        {zeroed, "127.0.0.1", 80, "check [client->magic != KES_CLIENT_MAGIC]"},
        {m_client, nullptr, 80, "check [ip == NULL || ip[0] == '\\0' || port == 0]"},
        {m_client, "", 80, "check [ip == NULL || ip[0] == '\\0' || port == 0]"},
        {m_client, "127.0.0.1", 0, "check [ip == NULL || ip[0] == '\\0' || port == 0]"},
        {m_client, "127.0.0.1", 70000, "check [port < 0 || port > 65535]"},
        {m_client, "127.0.0.1", -1, "check [port < 0 || port > 65535]"},
        {m_client, longIp.c_str(), 80, "check [strlen(ip) >= sizeof client->ip]"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        log.clear();
        EXPECT_EQ(kes_client_connect(c.h, c.ip, c.port), -1);
        EXPECT_TRUE(logged("kes_client_connect", c.line));
    }
}

TEST_F(ClientTest, OtherCallsRefuseBadHandles)
{
    alignas(16) unsigned char notAHandle[4096] = {};
    auto *zeroed = reinterpret_cast<kes_client_t *>(notAHandle);
    struct Call { const char *func; std::function<int(kes_client_t *)> call; };
    const Call calls[] = {
        {"kes_client_disconnect", [](kes_client_t *h) { return kes_client_disconnect(h); }},
        {"kes_client_destory", [](kes_client_t *h) { return kes_client_destory(h); }},
        {"kes_client_send_data", [](kes_client_t *h) { return kes_client_send_data(h, "x", 1); }},
        {"kes_client_send_space", [](kes_client_t *h) { return kes_client_send_space(h); }},
    };
    for (const Call &c : calls) {
        SCOPED_TRACE(c.func);
        log.clear();
        // Each call must refuse both a null and a zeroed handle with -1, and log the check under
        // its own function name.
        EXPECT_EQ(c.call(nullptr), -1);
        EXPECT_TRUE(logged(c.func, "check [handle == NULL]"));
        EXPECT_EQ(c.call(zeroed), -1);
        EXPECT_TRUE(logged(c.func, "check [client->magic != KES_CLIENT_MAGIC]"));
    }
}

TEST_F(ClientTest, ClosedPortFailsSilentlyAndTheHandleConnectsLater)
{
    ASSERT_NE(create(), nullptr);
    // A refused connection is not an argument error, so no check line is logged. The handle stays
    // stopped, which lets connectTo reuse it.
    EXPECT_EQ(kes_client_connect(m_client, "127.0.0.1", LoopbackPeer::closedPort()), -1);
    EXPECT_EQ(checkLines(), 0);
    EXPECT_EQ(kes_client_send_data(m_client, "x", 1), -1); // still stopped
    LoopbackPeer peer;
    connectTo(peer);
    EXPECT_EQ(kes_client_send_data(m_client, "x", 1), 1);
    EXPECT_EQ(peer.recvUpTo(1), "x");
}

TEST_F(ClientTest, ExchangesBytesAndLogsItsLifecycle)
{
    LoopbackPeer peer;
    EXPECT_EQ(create(), m_client);
    EXPECT_EQ(kes_client_send_data(m_client, "early", 5), -1);
    connectTo(peer);

    ASSERT_EQ(kes_client_send_data(m_client, "hello", 5), 5);
    EXPECT_EQ(peer.recvUpTo(5), "hello");
    ASSERT_TRUE(peer.sendAll("world"));
    EXPECT_TRUE(waitFor([&] { return rec.consumedCopy() == "world"; }));

    // Linux keeps 15 characters of a thread name: "cli_127.0.0.1_<port>" is cut.
    std::string full = "cli_127.0.0.1_" + std::to_string(peer.port());
    EXPECT_EQ(rec.threadName, full.substr(0, 15));
    EXPECT_TRUE(loggedContaining("remote[127.0.0.1:" + std::to_string(peer.port()) + "] start"));

    log.clear();
    // While the handle runs, both a second connect and destroy are refused with the exit/exited
    // check.
    EXPECT_EQ(kes_client_connect(m_client, "127.0.0.1", peer.port()), -1);
    EXPECT_TRUE(logged("kes_client_connect", "check [client->exit != 1 || client->exited != 1]"));
    EXPECT_EQ(kes_client_destory(m_client), -1);
    EXPECT_TRUE(logged("kes_client_destory", "check [client->exit != 1 || client->exited != 1]"));
    // Still usable after the refused destroy.
    ASSERT_EQ(kes_client_send_data(m_client, "again", 5), 5);
    EXPECT_EQ(peer.recvUpTo(5), "again");

    // The second disconnect also returns 0, and the callbacks still ran only once each.
    EXPECT_EQ(kes_client_disconnect(m_client), 0);
    EXPECT_EQ(kes_client_disconnect(m_client), 0);
    EXPECT_EQ(rec.connected, 1);
    EXPECT_EQ(rec.disconnected, 1);
    EXPECT_TRUE(loggedContaining("] exit"));
    EXPECT_TRUE(peer.seesClose());
    EXPECT_EQ(kes_client_send_data(m_client, "late", 4), -1);
}

TEST_F(ClientTest, SendIsAllOrNothing)
{
    LoopbackPeer peer;
    connectTo(peer, 4096, 64);
    // An empty 64-byte send ring reports 63 free bytes. Because send is all or nothing, 64 bytes
    // returns 0 and queues nothing, so the peer receives exactly the 63 from the second call.
    int space = kes_client_send_space(m_client);
    ASSERT_EQ(space, 63);
    std::string big = pattern((size_t)space + 1);
    EXPECT_EQ(kes_client_send_data(m_client, big.data(), space + 1), 0);
    EXPECT_EQ(kes_client_send_data(m_client, big.data(), space), space);
    EXPECT_EQ(peer.recvUpTo((size_t)space), big.substr(0, (size_t)space));
}

TEST_F(ClientTest, UnconsumedBytesAreOfferedAgainWithTheNextOnes)
{
    LoopbackPeer peer;
    std::atomic<int> calls{0};
    // The first call consumes nothing, so "abc" stays and the second span offered is "abc"
    // followed by "def". views[0] is "abc".
    rec.onData = [&](kes_client_t *, const char *, int len) { return ++calls == 1 ? 0 : len; };
    connectTo(peer);
    ASSERT_TRUE(peer.sendAll("abc"));
    ASSERT_TRUE(waitFor([&] { return calls == 1; }));
    ASSERT_TRUE(peer.sendAll("def"));
    ASSERT_TRUE(waitFor([&] { return rec.consumedCopy() == "abcdef"; }));
    EXPECT_EQ(rec.viewsCopy().at(1), "abcdef");
}

// A callback that never finds a frame in a full ring loses the older half, so the stream goes
// on. Also when the callback claims more than it was given: that consumes nothing, and the
// full ring must not read as a closed peer.
TEST_F(ClientTest, FullRingWithoutAFrameDropsTheOlderHalf)
{
    for (int extra : {0, 1}) {
        SCOPED_TRACE(extra);
        LoopbackPeer peer;
        std::atomic<int> calls{0};
        rec.onData = [&](kes_client_t *, const char *, int len) {
            calls++;
            return extra ? len + 1 : 0;
        };
        // Reset for each iteration, so connectTo waits for this connection's callback and the log
        // checks see only this iteration's lines.
        rec.connected = 0;
        log.clear();
        connectTo(peer, 1024, 1024);
        const std::string sent = pattern(1023);
        ASSERT_TRUE(peer.sendAll(sent));
        ASSERT_TRUE(waitFor([&] {
            return loggedContaining("cbuf is full, but there is no complete frame of data");
        }));
        // 1023 readable, 511 dropped: the newer 512 stay, and new bytes join them.
        int before = calls;
        ASSERT_TRUE(peer.sendAll(pattern(10, 1023)));
        ASSERT_TRUE(waitFor([&] { return calls > before; }));
        std::string last = rec.viewsCopy().back();
        // The 512 kept bytes plus the 10 new ones, 522 bytes in all.
        EXPECT_EQ(last, sent.substr(511) + pattern(10, 1023));
        EXPECT_FALSE(loggedContaining("closed"));
        EXPECT_EQ(kes_client_send_data(m_client, "x", 1), 1);
        // Ends each iteration with a stopped handle, which the next iteration's connectTo reuses.
        EXPECT_EQ(kes_client_disconnect(m_client), 0);
    }
}

TEST_F(ClientTest, LoopCallbackBelowZeroEndsTheConnection)
{
    LoopbackPeer peer;
    std::atomic<bool> stop{false};
    // The flag is set only after connecting, so the connection starts normally. The first send
    // returning -1 is the visible sign that the pump has ended.
    rec.onLoop = [&](kes_client_t *) { return stop ? -1 : 0; };
    connectTo(peer);
    stop = true;
    ASSERT_TRUE(waitFor([&] { return kes_client_send_data(m_client, "x", 1) == -1; }));
    EXPECT_EQ(rec.disconnected, 1);
    EXPECT_TRUE(loggedContaining("] loop exit"));
    EXPECT_TRUE(loggedContaining("] exit"));
    // Ended but not stopped: destroy still needs a disconnect first.
    EXPECT_EQ(kes_client_destory(m_client), -1);
    EXPECT_EQ(kes_client_disconnect(m_client), 0);
    EXPECT_TRUE(peer.seesClose());
}

TEST_F(ClientTest, DisconnectFromItsOwnCallback)
{
    LoopbackPeer peer;
    std::atomic<int> result{1};
    // Calls disconnect from the client's own thread, inside the data callback. Returning len
    // consumes "bye", so after the reconnect consumed reads "byehi".
    rec.onData = [&](kes_client_t *h, const char *, int len) {
        result = kes_client_disconnect(h);
        return len;
    };
    connectTo(peer);
    ASSERT_TRUE(peer.sendAll("bye"));
    ASSERT_TRUE(waitFor([&] { return kes_client_send_data(m_client, "x", 1) == -1; }));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(rec.disconnected, 1);
    EXPECT_TRUE(peer.seesClose());
    EXPECT_EQ(kes_client_disconnect(m_client), 0);
    // Stopped: the same handle connects again.
    LoopbackPeer second;
    reconnectTo(second);
    ASSERT_TRUE(second.sendAll("hi"));
    EXPECT_TRUE(waitFor([&] { return rec.consumedCopy() == "byehi"; }));
}

TEST_F(ClientTest, ReconnectStartsWithEmptyRings)
{
    LoopbackPeer first;
    // Consuming nothing keeps "old" in the receive ring. The last view being exactly "new" after
    // the reconnect shows that the ring was emptied.
    rec.onData = [](kes_client_t *, const char *, int) { return 0; }; // keeps "old" unread
    connectTo(first);
    ASSERT_TRUE(first.sendAll("old"));
    ASSERT_TRUE(waitFor([&] { return !rec.viewsCopy().empty(); }));
    ASSERT_EQ(kes_client_disconnect(m_client), 0);

    LoopbackPeer second;
    reconnectTo(second);
    ASSERT_TRUE(second.sendAll("new"));
    ASSERT_TRUE(waitFor([&] { return rec.consumedCopy() == "new"; }));
    EXPECT_EQ(rec.viewsCopy().back(), "new");
}

// A reset from the peer while the send ring still holds data must not kill the process.
TEST_F(ClientTest, SurvivesAPeerResetWithQueuedData)
{
    LoopbackPeer peer;
    // A 1 MiB send ring over a 4096-byte socket send buffer. The 16 × 60000 = 960000 bytes all fit
    // in the ring, so each send returns its full size and most of the data is still queued when
    // the peer resets.
    kes_client_para_t para = makePara(4096, 1 << 20);
    para.sock_send_buf_size = 4096;
    m_client = kes_client_create("reset", &rec, para);
    connectTo(peer);
    std::string chunk = pattern(60000);
    for (int i = 0; i < 16; i++)
        ASSERT_EQ(kes_client_send_data(m_client, chunk.data(), (int)chunk.size()), (int)chunk.size());
    peer.reset();
    ASSERT_TRUE(waitFor([&] { return rec.disconnected == 1; }));
    EXPECT_TRUE(loggedContaining("closed"));
    EXPECT_EQ(kes_client_send_data(m_client, "x", 1), -1);
}

// Everything arrives, in order, when the data callback is slow (a framing parser that takes
// whole 3000-byte frames and now and then stalls), and when the peer reads slowly.
TEST_F(ClientTest, DeliversEverythingToSlowReaders)
{
    LoopbackPeer peer;
    std::atomic<int> calls{0};
    // Takes whole 3000-byte frames only: with len 7500 it returns 6000, and the remaining 1500 are
    // offered again with the next bytes. Every 16th call sleeps 2 ms.
    rec.onData = [&](kes_client_t *, const char *, int len) {
        if (++calls % 16 == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return len / 3000 * 3000;
    };
    // 196608 gives the mapped receive ring. Later, no "cbuf is full" line shows the drop path
    // never ran, so nothing was lost.
    connectTo(peer, 196608, 65536);
    const std::string down = pattern(3000 * 700);
    std::thread sender([&] { peer.sendAll(down); });
    EXPECT_TRUE(waitFor([&] { return rec.consumedCopy().size() >= down.size(); }, 60000));
    sender.join();
    EXPECT_TRUE(rec.consumedCopy() == down);
    EXPECT_FALSE(loggedContaining("cbuf is full"));

    const std::string up = pattern(1 << 20, 7);
    std::string received;
    std::thread reader([&] {
        while (received.size() < up.size()) {
            // Reads at most 4096 bytes at a time and then sleeps, so the client's send ring fills.
            // An empty read ends the loop, so a failure cannot leave the thread spinning.
            std::string part = peer.recvUpTo(std::min<size_t>(4096, up.size() - received.size()));
            if (part.empty())
                break;
            received += part;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    size_t queued = 0;
    // waitFor calls this repeatedly. A chunk is queued only when send_space allows the whole 8192
    // bytes, since send would otherwise return 0. Returning false lets the slow reader drain the
    // ring, and queued keeps its value across calls.
    waitFor([&] {
        while (queued < up.size()) {
            int n = (int)std::min<size_t>(8192, up.size() - queued);
            if (kes_client_send_space(m_client) < n)
                return false;
            EXPECT_EQ(kes_client_send_data(m_client, up.data() + queued, n), n);
            queued += (size_t)n;
        }
        return true;
    }, 60000);
    reader.join();
    EXPECT_EQ(queued, up.size());
    EXPECT_TRUE(received == up);
}

} // namespace
