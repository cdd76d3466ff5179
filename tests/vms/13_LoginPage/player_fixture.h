#pragma once
// Players and device records of tiles, bound to cameras of a small emulated cloud, with the
// HTTP session logged in and the account's saved access passwords at hand.
#include "session_fixture.h"

#include "../06_PbVideowindows/tz_guard.h"
#include "../config/config_restore.h"

#include "13_LoginPage/iotlogin.h"
#include "config/configinfo.h"

#include <QSignalSpy>
#include <QTest>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace velkor::test {

inline const char kPlayerCloud[] = R"({
  "latencyMs": {"default": 1},
  "accounts": [{"account": "play@test", "password": "play-pw-5", "userId": 8001}],
  "devices": [
    {"list": 0, "serial": "CAM1", "deviceId": 11,
     "capMap": {"bps2": "{\"101\":1}", "ver": "80", "adb": "0"},
     "sd": {"card": ["1"], "days": {
        "20260302": {"spans": ["120000-121000", "080000-081500", "100000-100958"],
                     "events": ["20260302101003", "20260302120500"]},
        "20260303": {"spans": ["090000-091000"]}}}},
    {"list": 0, "serial": "CAMPW", "deviceId": 12, "password": "9999",
     "capMap": {"bps2": "{\"100\":1,\"101\":1,\"102\":1}", "ver": "81", "adb": "1"},
     "caps": {"evt": 1},
     "sd": {"card": ["1"], "days": {"20260302": {"spans": ["070000-071000"], "events": ["20260302070500"]}}}},
    {"list": 1, "serial": "AOV1", "deviceId": 13, "kind": 18, "caps": {"aov": 1},
     "capMap": {"bps2": "{\"101\":1}", "ver": "70", "adb": "0"}},
    {"list": 0, "serial": "DUO1", "deviceId": 14, "caps": {"lensIds": [3, 7]}},
    {"list": 3, "serial": "SDNONE", "deviceId": 21, "sd": {"card": ["0"]}},
    {"list": 3, "serial": "SDOLD", "deviceId": 22, "sd": {"card": ["2"]}},
    {"list": 3, "serial": "SDBAD4", "deviceId": 23, "sd": {"card": ["4"]}},
    {"list": 3, "serial": "SDBAD6", "deviceId": 24, "sd": {"card": ["6"]}},
    {"list": 3, "serial": "SDODD", "deviceId": 25, "sd": {"card": ["12"]}},
    {"list": 3, "serial": "SDNOVAL", "deviceId": 26, "sd": {"card": [""]}},
    {"list": 3, "serial": "SDBUSY", "deviceId": 27, "sd": {"card": ["3", "1"]}},
    {"list": 3, "serial": "SDSTUCK", "deviceId": 28, "sd": {"card": ["5", "5", "1"]}},
    {"list": 8, "serial": "NVR1", "deviceId": 31,
     "channels": [{"index": 2, "state": 1, "serial": "NVR1CH2", "sd": {"card": ["0"]}}]}
  ]
})";

// A tile: its player and the device record it shows.
struct Tile
{
    QVPlayer player;
    QVDevice device = {};

    Tile(const char *serial, int category = 0, int64_t deviceId = 0)
    {
        for (QVDevice *d : {&player.mdevice, &device}) {
            std::strncpy(d->snNum, serial, sizeof d->snNum - 1);
            std::strncpy(d->deviceName, serial, sizeof d->deviceName - 1);
            d->category = category;
            d->deviceType = 3;
            d->deviceId = deviceId;
            d->streamId = 100;
        }
        device.liveInUse = 1;
        device.pbInUse = 1;
    }
    // As a tile does: answers still on their way for the player go nowhere once it is gone.
    ~Tile() { getIotUser()->forgetPlayer(&player); }
    Tile(const Tile &) = delete;
    Tile &operator=(const Tile &) = delete;
};

// Records a session signal of (serial text, code), such as the tiles' failure signals. The
// session outlives a test, so the link is cut when the recorder goes.
struct SerialCodes
{
    std::vector<std::pair<std::string, int>> seen;

    template <typename Signal>
    SerialCodes(IOTLogin *session, Signal signal)
        : link(QObject::connect(session, signal, session,
                                [this](char *sn, int code) { seen.emplace_back(sn ? sn : "", code); }))
    {
    }
    ~SerialCodes() { QObject::disconnect(link); }
    SerialCodes(const SerialCodes &) = delete;
    SerialCodes &operator=(const SerialCodes &) = delete;
    int count() const { return int(seen.size()); }
    std::vector<int> codesOf(const std::string &sn) const
    {
        std::vector<int> out;
        for (const auto &s : seen)
            if (s.first == sn)
                out.push_back(s.second);
        return out;
    }

private:
    QMetaObject::Connection link;
};

class PlayerTest : public SessionTest
{
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        ASSERT_TRUE(qvemu::control().loadFixture(kPlayerCloud));
        int code = 0;
        getQVHttpReqInterface()->login("", "", "play@test", "play-pw-5", [&code](int c) { code = c; });
        ASSERT_TRUE(QTest::qWaitFor([&code] { return code != 0; }, 30000));
        ASSERT_EQ(code, 1001);
        session = getIotUser();
        qvemu::control().clearJournal();
        // Saved passwords are the configuration's, which outlives a test.
        records.startEmpty();
    }

    // The current account's saved passwords for a serial (the record is created when missing).
    static void savePasswords(const char *serial, std::initializer_list<const char *> passwords, int fourthGen = 0)
    {
        QVector<device_num_info_t> *records = ConfigInfo::GetInstance()->getDeviceNumVec();
        ASSERT_NE(records, nullptr);
        device_num_info_t record;
        record.setSerial(serial);
        record.fourthGen = fourthGen;
        for (const char *pw : passwords) {
            auth_password_t p;
            p.setText(pw);
            record.authPasswordVec.append(p);
        }
        records->append(record);
    }
    static const device_num_info_t *recordOf(const char *serial)
    {
        const QVector<device_num_info_t> *records = ConfigInfo::GetInstance()->getDeviceNumVec();
        if (!records)
            return nullptr;
        for (const device_num_info_t &r : *records)
            if (r.serial() == serial)
                return &r;
        return nullptr;
    }
    // Waits (bounded) until the journal holds n calls of `name`.
    static bool waitCalls(const std::string &name, size_t n, int ms = 30000)
    {
        return QTest::qWaitFor([&] { return calls(name).size() >= n; }, ms);
    }

    IOTLogin *session = nullptr;
    pbtest::TzGuard zone{"Europe/Berlin"};
    DeviceRecordsRestore records;
};

} // namespace velkor::test
