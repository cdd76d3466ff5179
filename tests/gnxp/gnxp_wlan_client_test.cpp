// The provisioning client against a fake server on port 8045, in a private network namespace.
#include "kes_gnxp_wlan.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "fake_wlan_server.h"
#include "kes_log_capture.h"
#include "loopback_peer.h"
#include "private_netns.h"

using namespace velkor::test;

namespace {

// The application side: records every event and answers as configured.
struct App
{
    std::mutex mutex;
    std::condition_variable cond;
    std::vector<std::pair<int, int>> events; // event and its int value (or -1000)
    std::string regValue;
    std::map<int, int> results; // event -> callback result (default 0)
    // Written back to the client on IS_FIRST and also recorded as that event's value.
    int isFirst = 1;
    // Copied whole into the client's buffer on DEV_INFO.
    kes_gnxp_wlan_dev_info_t info{};

    // The callback is a plain function pointer with no user data, so it reaches the fixture's App
    // through self, which SetUp sets and TearDown clears.
    static App *self;
    // Records one event per call under the mutex and wakes any waiter. The recorded value depends
    // on the event: IS_FIRST records the value handed back, LIST the entry count, DEV_INFO and
    // REG_VALUE stay at -1000, and any other event reads an int from data when data is non-null.
    // It returns the result configured for the event, or 0.
    static int callback(int event, void *data)
    {
        std::lock_guard<std::mutex> lock(self->mutex);
        int value = -1000;
        if (event == KES_GNXP_WLAN_EV_DEV_INFO)
            memcpy(data, &self->info, sizeof self->info);
        else if (event == KES_GNXP_WLAN_EV_IS_FIRST)
            value = *static_cast<int *>(data) = self->isFirst;
        else if (event == KES_GNXP_WLAN_EV_REG_VALUE)
            self->regValue = static_cast<const char *>(data);
        else if (event == KES_GNXP_WLAN_EV_LIST)
            value = static_cast<kes_gnxp_wlan_get_list_resp_t *>(data)->count;
        else if (data)
            value = *static_cast<int *>(data);
        self->events.emplace_back(event, value);
        self->cond.notify_all();
        auto it = self->results.find(event);
        return it == self->results.end() ? 0 : it->second;
    }
    // With the default -2000, any recorded value matches, including -1000.
    int count(int event, int value = -2000)
    {
        std::lock_guard<std::mutex> lock(mutex);
        int n = 0;
        for (auto &e : events)
            n += e.first == event && (value == -2000 || e.second == value);
        return n;
    }
    // Waits until at least times events with exactly this event and value have been recorded, and
    // returns false after timeoutMs.
    bool waitEvent(int event, int value, int times = 1, int timeoutMs = 30000)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return cond.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
            int n = 0;
            for (auto &e : events)
                n += e.first == event && e.second == value;
            return n >= times;
        });
    }
};
App *App::self = nullptr;

// Counts link losses in the atomic passed as user data.
int onDisconnected(kes_gnxp_wlan_client_t *, void *ud)
{
    static_cast<std::atomic<int> *>(ud)->fetch_add(1);
    return 0;
}

class Wlan : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VELKOR_REQUIRE_PRIVATE_NETNS();
        server = std::make_unique<FakeWlanServer>();
        App::self = &app;
        // Each field gets a distinct value so the tests can find where it lands in the
        // registration and device-info frames; for example, only 0xA1, the low byte of 0x1A1,
        // appears in the registration.
        strcpy(app.info.text0, "cam-0001");
        strcpy(app.info.text1, "second-text");
        strcpy(app.info.text2, "first-text");
        strcpy(app.info.text3, "a longer device text");
        app.info.int0 = 0x1A1;
        app.info.int1 = 2;
        app.info.int2 = 0xBEEF;
        app.info.int3 = 3;
        app.info.int4 = 4;
        // bytes0 runs from 0xB0 to 0xBF, so its first and last bytes mark both ends of its 16-byte
        // field.
        for (int i = 0; i < 16; i++)
            app.info.bytes0[i] = (unsigned char)(0xB0 + i);
        kes_gnxp_wlan_callback_t cb = &App::callback;
        kes_gnxp_wlan_callback_register(&cb);
        // The default script answers each registration with status 0 and a 16-character value, and
        // sends nothing for other frames.
        server->setScript([](const WlanFrame &f) {
            return f.type == KES_GNXP_WLAN_MSG_REG ? FakeWlanServer::regAnswer(0, "VALUE-0123456789")
                                                   : std::string();
        });
    }
    void TearDown() override
    {
        // Only tests that called connect own conn; controller tests stop their own object.
        if (conn) {
            kes_gnxp_wlan_client_disconnect(conn);
            EXPECT_EQ(kes_gnxp_wlan_client_destory(conn), 0);
        }
        // The callback is unregistered before self is cleared, because the callback dereferences
        // self on every event.
        kes_gnxp_wlan_callback_register(nullptr);
        App::self = nullptr;
    }
    // A registered connection object without the controller.
    void connect()
    {
        ASSERT_TRUE(server->ok());
        // disconnects counts the onDisconnected calls for this connection.
        conn = kes_gnxp_wlan_client_create(onDisconnected, &disconnects);
        ASSERT_NE(conn, nullptr);
        ASSERT_EQ(kes_gnxp_wlan_client_connect(conn, "127.0.0.1"), 0);
    }
    // Sends bytes and returns the device's next frame of answerType.
    WlanFrame exchange(const std::string &bytes, int answerType)
    {
        // Frames counted before sending are skipped, so an older frame of the same type is not
        // mistaken for the answer.
        size_t before = server->frameCount();
        EXPECT_TRUE(server->send(bytes));
        // Stays at type -1 with an empty payload when no answer arrives.
        WlanFrame f{-1, ""};
        EXPECT_TRUE(server->waitFrame(answerType, &f, before)) << "no answer of type " << answerType;
        return f;
    }

    std::unique_ptr<FakeWlanServer> server; // made inside the namespace
    App app;
    KesLogCapture log;
    kes_gnxp_wlan_client_t *conn = nullptr;
    std::atomic<int> disconnects{0};
};

TEST_F(Wlan, RegistersWithTheDeviceDescription)
{
    connect();
    WlanFrame reg;
    ASSERT_TRUE(server->waitFrame(KES_GNXP_WLAN_MSG_REG, &reg));
    // 257 bytes: text0 at 0, text3 at 64, the low byte of int0 at 192, bytes0 from 193 to 208,
    // int1 at 209, int2 high byte first at 210 and 211, int3 at 212, int4 at 213, and 43 zero
    // bytes to the end.
    ASSERT_EQ(reg.payload.size(), 257u);
    EXPECT_EQ(std::string(reg.payload.c_str()), "cam-0001");
    EXPECT_EQ(std::string(reg.payload.c_str() + 64), "a longer device text");
    EXPECT_EQ(uint8_t(reg.payload[192]), 0xA1) << "the low byte";
    EXPECT_EQ(uint8_t(reg.payload[193]), 0xB0);
    EXPECT_EQ(uint8_t(reg.payload[208]), 0xBF);
    EXPECT_EQ(reg.payload[209], 2);
    EXPECT_EQ(reg.payload.substr(210, 2), "\xBE\xEF");
    EXPECT_EQ(reg.payload[212], 3);
    EXPECT_EQ(reg.payload[213], 4);
    EXPECT_EQ(reg.payload.substr(214), std::string(43, '\0'));
    EXPECT_EQ(app.regValue, "VALUE-012345678") << "at most 15 characters";
    EXPECT_TRUE(log.contains("reg success"));
    // Once registered, a heartbeat can also be sent by hand.
    EXPECT_EQ(kes_gnxp_wlan_heart(conn), 0);
    EXPECT_TRUE(server->waitFrame(KES_GNXP_WLAN_MSG_HEART, nullptr));
}

TEST_F(Wlan, AnswersServerRequests)
{
    // The WAKEUP callback returns 1, and that return becomes the answer byte for the wakeup
    // request.
    app.results[KES_GNXP_WLAN_EV_WAKEUP] = 1;
    connect();
    // Each case sends one request and expects an answer of the same type, plus either one new
    // event with the given value or no new status or reset event. Status 3 on type 3 and 1 on type
    // 8 are refused with 1 and never reach the application, while 0xFF on type 8 reaches RESET as
    // -1. The device-info answer is text2 then text1 in 64-byte fields, and the first-use answer
    // is isFirst followed by text0 padded to 64.
    struct Case
    {
        std::string request;
        int answerType;
        std::string answer;
        int event; // -1: none
        int value;
    } cases[] = {
        {wlanFrame(3, "\x03"), 3, "\x01", -1, 0},
        {wlanFrame(3, std::string(1, '\x01')), 3, std::string(1, '\0'), KES_GNXP_WLAN_EV_STATUS, 1},
        {wlanFrame(8, "\x01"), 8, "\x01", -1, 0},
        {wlanFrame(8, std::string(1, '\0')), 8, std::string(1, '\0'), KES_GNXP_WLAN_EV_RESET, 0},
        {wlanFrame(8, "\xFF"), 8, std::string(1, '\0'), KES_GNXP_WLAN_EV_RESET, -1},
        {wlanFrame(7, ""), 7, "\x01", KES_GNXP_WLAN_EV_WAKEUP, -1000},
        {wlanFrame(9, "ignored"), 9, std::string(1, '\0'), KES_GNXP_WLAN_EV_DHCPC_IP, -1000},
        {wlanFrame(5, ""), 5,
         std::string("first-text") + std::string(54, '\0') + "second-text" + std::string(53, '\0'),
         KES_GNXP_WLAN_EV_DEV_INFO, -1000},
        {wlanFrame(4, ""), 4, std::string("\x01") + "cam-0001" + std::string(56, '\0'),
         KES_GNXP_WLAN_EV_IS_FIRST, 1},
        // Garbage before the start code goes with the frame.
        {"\x01\x02garbage" + wlanFrame(3, std::string(1, '\x02')), 3, std::string(1, '\0'),
         KES_GNXP_WLAN_EV_STATUS, 2},
    };
    // A case with an event needs exactly one new call, plus at least one recorded call with the
    // expected value anywhere in the history, so an earlier call with the same value also
    // satisfies the second check.
    for (const Case &c : cases) {
        int before = c.event >= 0 ? app.count(c.event) : 0;
        int statusBefore = app.count(KES_GNXP_WLAN_EV_STATUS), resetBefore = app.count(KES_GNXP_WLAN_EV_RESET);
        WlanFrame f = exchange(c.request, c.answerType);
        EXPECT_EQ(f.payload, c.answer) << "request type " << c.answerType;
        if (c.event >= 0) {
            EXPECT_EQ(app.count(c.event), before + 1) << c.answerType;
            std::lock_guard<std::mutex> lock(app.mutex);
            int n = 0;
            for (auto &e : app.events)
                n += e.first == c.event && e.second == c.value;
            EXPECT_GE(n, 1) << c.answerType;
        } else {
            // Refused requests must not reach the status or reset callbacks.
            EXPECT_EQ(app.count(KES_GNXP_WLAN_EV_STATUS), statusBefore);
            EXPECT_EQ(app.count(KES_GNXP_WLAN_EV_RESET), resetBefore);
        }
    }
    // A frame split across two reads.
    std::string split = wlanFrame(3, std::string(1, '\0'));
    size_t before = server->frameCount();
    // Six bytes first, then the rest: the client has to keep the partial frame until the second
    // read completes it.
    ASSERT_TRUE(server->send(split.substr(0, 6)));
    ASSERT_TRUE(server->send(split.substr(6)));
    EXPECT_TRUE(server->waitFrame(3, nullptr, before));
    // A list change: a common answer, then a list request.
    before = server->frameCount();
    // A type 2 request gets a one-byte 0 answer and then makes the client ask for the list.
    WlanFrame f = exchange(wlanFrame(2, "x"), 2);
    EXPECT_EQ(f.payload, std::string(1, '\0'));
    EXPECT_TRUE(server->waitFrame(KES_GNXP_WLAN_MSG_LIST, nullptr, before));
    // A list reaches the application.
    std::string entry = std::string("net") + std::string(61, '\0') + "\x07";
    ASSERT_TRUE(server->send(wlanFrame(1, "\x02" + entry + entry)));
    EXPECT_TRUE(app.waitEvent(KES_GNXP_WLAN_EV_LIST, 2));
}

TEST_F(Wlan, AHeaderLongerThanTheRingIsSkippedAtOnce)
{
    connect();
    // A length no receive ring can hold, then a good request: answered at once, and the link
    // stays (no wait for the silence watchdog).
    std::string impossible = wlanFrame(3, "").substr(0, 6) + "\xFF\xF0" + "tail";
    // The good request arrives in the same send, so its answer shows the oversized header was
    // dropped without waiting for more bytes.
    WlanFrame f = exchange(impossible + wlanFrame(3, std::string(1, '\x01')), 3);
    EXPECT_EQ(f.payload, std::string(1, '\0'));
    EXPECT_EQ(app.count(KES_GNXP_WLAN_EV_STATUS, 1), 1);
    // The log names the declared length and the 10239 limit it exceeds.
    EXPECT_TRUE(log.contains("frame length[65530] over [10239]"));
    EXPECT_EQ(disconnects.load(), 0);
}

TEST_F(Wlan, RequestsBeforeRegistrationAreDropped)
{
    // This server sends a status request before it answers the registration.
    server->setScript([](const WlanFrame &f) {
        return f.type == KES_GNXP_WLAN_MSG_REG
                   ? wlanFrame(3, "\x01") + FakeWlanServer::regAnswer(0, "")
                   : std::string();
    });
    connect();
    // The wakeup answer shows registration is complete, and by then no answer of type 3 had been
    // sent.
    exchange(wlanFrame(7, ""), 7); // answered after registration
    EXPECT_EQ(server->count(3), 0) << "the early status request got no answer";
    EXPECT_EQ(app.count(KES_GNXP_WLAN_EV_STATUS), 0);
    EXPECT_TRUE(log.contains("not reg"));
}

TEST_F(Wlan, WithoutCallbackEveryEventFails)
{
    connect();
    // Unregistering after connect leaves registration done but makes every later event fail.
    kes_gnxp_wlan_callback_register(nullptr);
    // With no callback, the first-use answer is 65 zero bytes, the device-info answer is 128 zero
    // bytes, and the status request is refused with 1.
    EXPECT_EQ(exchange(wlanFrame(4, ""), 4).payload, std::string(65, '\0'));
    EXPECT_EQ(exchange(wlanFrame(5, ""), 5).payload, std::string(128, '\0'));
    EXPECT_EQ(exchange(wlanFrame(3, std::string(1, '\0')), 3).payload, "\x01");
    // A new registration also fails with -1 when no callback is registered.
    EXPECT_EQ(kes_gnxp_wlan_reg(conn), -1);
}

TEST_F(Wlan, ApplyResults)
{
    std::atomic<int> answer{0};
    // The apply answer is a type 0 frame whose single byte comes from answer, which changes
    // between calls.
    server->setScript([&](const WlanFrame &f) {
        if (f.type == KES_GNXP_WLAN_MSG_REG)
            return FakeWlanServer::regAnswer(0, "");
        if (f.type == KES_GNXP_WLAN_MSG_APPLY)
            return wlanFrame(0, std::string(1, char(answer.load())));
        return std::string();
    });
    connect();
    EXPECT_EQ(kes_gnxp_wlan_client_wifi_apply(conn, "HomeNet", "secret-key-1"), 0);
    WlanFrame f;
    ASSERT_TRUE(server->waitFrame(KES_GNXP_WLAN_MSG_APPLY, &f));
    // 128 bytes: the first argument at 0 and the second at 64.
    ASSERT_EQ(f.payload.size(), 128u);
    EXPECT_EQ(std::string(f.payload.c_str()), "HomeNet");
    EXPECT_EQ(std::string(f.payload.c_str() + 64), "secret-key-1");
    // Answer byte 0 gave 0; byte 1 gives -2 and logs the denial with the key cut to two characters
    // and an ellipsis, and byte 7 gives -1.
    answer = 1;
    EXPECT_EQ(kes_gnxp_wlan_client_wifi_apply(conn, "HomeNet", "secret-key-1"), -2);
    EXPECT_TRUE(log.contains("wlan apply[se\u2026] denied"));
    answer = 7;
    EXPECT_EQ(kes_gnxp_wlan_client_wifi_apply(conn, "HomeNet", "secret-key-1"), -1);
    for (const auto &l : log.lines())
        EXPECT_EQ(l.text.find("secret-key"), std::string::npos) << l.text;

    // Both refused calls below are checked against this count of apply frames.
    int applies = server->count(KES_GNXP_WLAN_MSG_APPLY);
    // An empty second argument trips the check that is logged under p_hostname.
    EXPECT_EQ(kes_gnxp_wlan_client_wifi_apply(conn, "HomeNet", ""), -1);
    EXPECT_TRUE(log.contains("check [p_hostname == NULL || p_hostname[0] == '\\0']"));
    // A 64-character first argument, which fills its whole 64-byte field, is refused as well.
    EXPECT_EQ(kes_gnxp_wlan_client_wifi_apply(conn, std::string(64, 'h').c_str(), "k"), -1);
    EXPECT_EQ(server->count(KES_GNXP_WLAN_MSG_APPLY), applies) << "refused applies send nothing";
}

TEST_F(Wlan, ApplySucceedsWhileTheServerAsksSomethingElse)
{
    server->setScript([](const WlanFrame &f) {
        if (f.type == KES_GNXP_WLAN_MSG_REG)
            return FakeWlanServer::regAnswer(0, "");
        if (f.type == KES_GNXP_WLAN_MSG_APPLY)
            return wlanFrame(3, std::string(1, '\x01')); // a request first
        if (f.type == KES_GNXP_WLAN_MSG_STATUS)
            return wlanFrame(0, std::string(1, '\0')); // the apply answer once it was answered
        return std::string();
    });
    connect();
    // 0 only with the apply answer in hand: a wait that ran out would give -1 and log the miss.
    EXPECT_EQ(kes_gnxp_wlan_client_wifi_apply(conn, "Net", "key"), 0);
    // The status request that came in between was answered, with value 1, while apply was waiting.
    EXPECT_EQ(app.count(KES_GNXP_WLAN_EV_STATUS, 1), 1);
    EXPECT_FALSE(log.contains("recv ret")) << "the answer came while apply waited";
}

TEST_F(Wlan, ControllerGoesOnlineAndSendsHeartbeatsAndLists)
{
    KesLogCapture &l = log;
    // An empty address is refused before any controller is made.
    EXPECT_EQ(kes_gnxp_wlan_start(""), nullptr);
    EXPECT_TRUE(l.contains("check [ip == NULL || ip[0] == '\\0']"));
    kes_gnxp_wlan_t *wlan = kes_gnxp_wlan_start("127.0.0.1");
    ASSERT_NE(wlan, nullptr);
    // ONLINE with 0 follows a successful registration; the controller then asks for the list and
    // sends heartbeats.
    EXPECT_TRUE(app.waitEvent(KES_GNXP_WLAN_EV_ONLINE, 0));
    EXPECT_TRUE(server->waitFrame(KES_GNXP_WLAN_MSG_LIST, nullptr));
    EXPECT_TRUE(server->waitFrame(KES_GNXP_WLAN_MSG_HEART, nullptr));
    EXPECT_EQ(kes_gnxp_wlan_restart(wlan, "127.0.0.1"), 0);
    // Stop ends the controller's sleep, joins it and closes its link: the server sees the
    // device hang up.
    const int closed = server->closedByDevice();
    EXPECT_EQ(kes_gnxp_wlan_stop(wlan), 0);
    EXPECT_TRUE(server->waitClosedByDevice(closed));
    EXPECT_EQ(server->count(KES_GNXP_WLAN_MSG_REG), 1) << "the same address changes nothing";
    EXPECT_EQ(kes_gnxp_wlan_stop(nullptr), -1);
}

TEST_F(Wlan, DeniedRegistrationIsRetried)
{
    // Registration is always answered with status 1, which the client logs as denied.
    server->setScript([](const WlanFrame &f) {
        return f.type == KES_GNXP_WLAN_MSG_REG ? FakeWlanServer::regAnswer(1, "") : std::string();
    });
    kes_gnxp_wlan_t *wlan = kes_gnxp_wlan_start("127.0.0.1");
    ASSERT_NE(wlan, nullptr);
    WlanFrame f;
    // Starting from a frame count of 1 waits for a registration after the first one.
    EXPECT_TRUE(server->waitFrame(KES_GNXP_WLAN_MSG_REG, &f, 1)) << "a second attempt";
    EXPECT_TRUE(log.contains("wlan reg access denied"));
    EXPECT_TRUE(log.contains("check [ret != 0]"));
    // A denied registration never reports ONLINE with 0.
    EXPECT_EQ(app.count(KES_GNXP_WLAN_EV_ONLINE, 0), 0);
    EXPECT_EQ(kes_gnxp_wlan_stop(wlan), 0);
}

TEST_F(Wlan, RestartMovesToTheNewAddress)
{
    FakeWlanServer other("127.0.0.2");
    ASSERT_TRUE(other.ok());
    other.setScript([](const WlanFrame &f) {
        return f.type == KES_GNXP_WLAN_MSG_REG ? FakeWlanServer::regAnswer(0, "") : std::string();
    });
    kes_gnxp_wlan_t *wlan = kes_gnxp_wlan_start("127.0.0.1");
    ASSERT_NE(wlan, nullptr);
    ASSERT_TRUE(app.waitEvent(KES_GNXP_WLAN_EV_ONLINE, 0));
    EXPECT_EQ(kes_gnxp_wlan_restart(wlan, "127.0.0.2"), 0);
    EXPECT_TRUE(other.waitFrame(KES_GNXP_WLAN_MSG_REG, nullptr));
    // Two ONLINE 0 events mean registration succeeded at both addresses; the ONLINE 1 between them
    // marks the first link being dropped, and the first server saw only one registration.
    EXPECT_TRUE(app.waitEvent(KES_GNXP_WLAN_EV_ONLINE, 0, 2));
    EXPECT_GE(app.count(KES_GNXP_WLAN_EV_ONLINE, 1), 1);
    EXPECT_EQ(server->count(KES_GNXP_WLAN_MSG_REG), 1);
    EXPECT_EQ(kes_gnxp_wlan_stop(wlan), 0);
}

// Slow: the watchdog needs more than 6 s of silence.
TEST_F(Wlan, SilentServerLosesTheLinkAndIsReconnected)
{
    // The default script never answers heartbeats, so the link goes silent after registration.
    kes_gnxp_wlan_t *wlan = kes_gnxp_wlan_start("127.0.0.1");
    ASSERT_NE(wlan, nullptr);
    ASSERT_TRUE(app.waitEvent(KES_GNXP_WLAN_EV_ONLINE, 0));
    // ONLINE with 1 marks the link lost to the watchdog; a second registration and a second ONLINE
    // 0 show the reconnect.
    EXPECT_TRUE(app.waitEvent(KES_GNXP_WLAN_EV_ONLINE, 1));
    EXPECT_TRUE(server->waitFrame(KES_GNXP_WLAN_MSG_REG, nullptr, 1)) << "registers again";
    EXPECT_TRUE(app.waitEvent(KES_GNXP_WLAN_EV_ONLINE, 0, 2));
    EXPECT_EQ(kes_gnxp_wlan_stop(wlan), 0);
}

} // namespace
