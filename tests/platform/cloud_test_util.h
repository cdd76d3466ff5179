#pragma once
// Shared helpers for the SDK stand-in tests: a small fixture, bounded waits and an answer
// recorder that notes the thread and whether the answer ran inside its call.
#include "dispatcher.h"
#include "event_wait.h"
#include "platform_log.h"
#include "qvemu_control.h"
#include "qvplayer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace cloudtest {

inline const char *kFixture = R"({
  "latencyMs": {"default": 1},
  "accounts": [
    {"account": "alice@test", "password": "alice-pw-7731", "country": "GB", "phone": "44",
     "userId": 5001, "nickName": "Alice", "iotServer": "emu-euce-07"},
    {"account": "bob@test", "password": "bob-pw-1", "userId": 5002}
  ],
  "qr": {"servers": ["http://qr.test/a", "http://qr.test/b"], "durationSecond": 60,
         "account": "alice@test"},
  "devices": [
    {"list": 0, "serial": "CAM1", "deviceId": 11, "name": "Cam one", "status": "online",
     "capMap": {"bps2": "{\"100\":1,\"101\":1,\"102\":1}", "ver": "81", "adb": "1"},
     "caps": {"ptz": 1, "zmf": 1, "preset": 1},
     "dp": {"114": "1", "1114214": "0", "2360330": "{\"p\":1,\"t\":2,\"v_id\":0}"}},
    {"list": 0, "serial": "CAMPW", "deviceId": 12, "status": "online", "password": "9999"},
    {"list": 0, "serial": "CAMOFF", "deviceId": 13, "status": "offline"},
    {"list": 1, "serial": "BAT1", "deviceId": 14, "kind": 7, "status": "dormancy"},
    {"list": 0, "serial": "DUO1", "deviceId": 15, "caps": {"lensIds": [3, 7]}},
    {"list": 2, "serial": "HUM1", "deviceId": 16, "caps": {"humidity": 1, "temperature": 1},
     "dp": {"2294768": "21500", "2294769": "40"}, "renameLocks": [1, 0]},
    {"list": 8, "serial": "NVR1", "deviceId": 21, "name": "Yard",
     "channels": [{"index": 1, "state": 1, "serial": "NVR1CH1", "caps": {"ptz": 2},
                   "dp": {"114": "1"}},
                  {"index": 2, "state": 0},
                  {"index": 3, "state": 2, "serial": "NVR1CH3"},
                  {"index": 4, "state": 3, "serial": "NVR1CH4"}]},
    {"list": 0, "serial": "BOBCAM", "deviceId": 31, "account": "bob@test"}
  ]
})";

// Tests run together share one process. These put process-wide SDK state back as a process
// starts, so one test's switches never reach the next.

// Every answer lane back on the SDK thread. A lane left switched to this thread would queue the
// next test's answers to an event loop that test may never run; one switched to a thread that
// has ended would lose them.
class LanesRestore
{
public:
    LanesRestore() = default;
    LanesRestore(const LanesRestore &) = delete;
    LanesRestore &operator=(const LanesRestore &) = delete;
    ~LanesRestore() { restore(); }
    // Early, while a worker thread that took a lane still runs and can delete its lane object.
    void restore()
    {
        for (qvemu::Lane lane : {qvemu::Lane::Http, qvemu::Lane::Player, qvemu::Lane::AovLogin})
            qvemu::Dispatcher::get().switchLane(lane, false);
    }
};

// The platform log's callback, print level, encryption and libhv-style logger as at start: a
// routed logger left behind filters the SDK's level-1 lines before any callback sees them.
class PlatformLogRestore
{
public:
    PlatformLogRestore() = default;
    PlatformLogRestore(const PlatformLogRestore &) = delete;
    PlatformLogRestore &operator=(const PlatformLogRestore &) = delete;
    ~PlatformLogRestore()
    {
        // Lines already queued still reach the callback the test set.
        qvemu::flushLog(20000);
        kes_set_callback(nullptr);
        kes_set_level_print(3);
        kes_enable_log_encrypt(0);
        logger_t *logger = hv_default_logger();
        logger_set_handler(logger, nullptr);
        logger_set_level(logger, 2);
        logger_set_format(logger, "%s");
    }
};

// Limits are for a loaded 2-core machine: a wait that succeeds returns at once.
template <typename Pred>
bool waitFor(Pred pred, int ms = 20000)
{
    return velkor::test::runEventsUntil(pred, ms);
}

// Lets queued answers run for a while (for "nothing arrives" checks).
inline void pump(int ms)
{
    waitFor([] { return false; }, ms);
}

struct Seen
{
    int code = 0;
    std::string text;
    QVMap map;
    QThread *thread = nullptr;
    bool insideCall = false;
};

// Records answers; `calling` is set around each request so an answer inside it shows.
class Recorder
{
public:
    std::atomic<bool> calling{false};

    QVCodeCallback code()
    {
        return [this](int c) { add(c, {}, {}); };
    }
    QVTextCallback text()
    {
        return [this](int c, const std::string &t) { add(c, t, {}); };
    }
    QVMapCallback map()
    {
        return [this](int c, QVMap m) { add(c, {}, m); };
    }
    QVPlayerCallback player()
    {
        return [this](QVMap m) { add(0, {}, m); };
    }
    template <typename F>
    void call(F f)
    {
        calling = true;
        f();
        calling = false;
    }
    size_t count() const
    {
        std::lock_guard<std::mutex> l(m_mutex);
        return m_seen.size();
    }
    Seen at(size_t i) const
    {
        std::lock_guard<std::mutex> l(m_mutex);
        return m_seen.at(i);
    }
    bool waitCount(size_t n, int ms = 20000)
    {
        return waitFor([&] { return count() >= n; }, ms);
    }

private:
    void add(int c, const std::string &t, const QVMap &m)
    {
        std::lock_guard<std::mutex> l(m_mutex);
        m_seen.push_back({c, t, m, QThread::currentThread(), calling.load()});
    }
    mutable std::mutex m_mutex;
    std::vector<Seen> m_seen;
};

// The listed record of a serial in any of the SDK's device lists, or null.
inline QVDevice *listedRecord(QVHttpReq *http, const char *sn)
{
    for (int l = 0; l < QV_DEVICE_LIST_COUNT; l++)
        for (int i = 0; i < http->deviceNum[l]; i++)
            if (std::strncmp(http->deviceList[l][i].snNum, sn, sizeof(QVDevice::snNum)) == 0)
                return &http->deviceList[l][i];
    return nullptr;
}

// Each test starts from the small fixture with the answers switched to the test's thread, as the
// client's start-up does; the lanes go back to the SDK thread when it ends.
class CloudTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(qvemu::control().loadFixture(kFixture, &error)) << error;
        qvplayer_init();
        makeQvPlayerCallbackOnCurrentThread();
        makeQvHttpCallbackOnCurrentThread();
        makeAovPlayerLoginOnCurrentThread();
        h = getQVHttpReqInterface();
    }

    // Password login, IoT configuration and the first device list, as the client runs them.
    void signIn(const char *account = "alice@test", const char *password = "alice-pw-7731")
    {
        Recorder r;
        h->login("", "", account, password, r.code());
        ASSERT_TRUE(r.waitCount(1));
        ASSERT_EQ(r.at(0).code, 1001);
        h->getTavelIoTConfig(false, r.text());
        ASSERT_TRUE(r.waitCount(2));
        ASSERT_EQ(r.at(1).code, 1001);
        refreshList();
    }

    void refreshList(QVDeviceIconCallback perDevice = nullptr)
    {
        Recorder r;
        h->getAllDeviceList(r.text(), perDevice);
        ASSERT_TRUE(r.waitCount(1));
        ASSERT_EQ(r.at(0).code, 1001);
        ASSERT_EQ(r.at(0).text, "1001");
    }

    QVDevice *record(const char *sn) { return listedRecord(h, sn); }

    LanesRestore lanes;
    QVHttpReq *h = nullptr;
};

} // namespace cloudtest
