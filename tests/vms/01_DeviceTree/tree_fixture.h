#pragma once
// A test home with the shipped sheets, the emulated cloud signed in and the SDK's answers on
// the test's thread; device-list reports are raised through the session's declared signal, as
// the session's device-list flow does once it has fetched the lists.
#include "../../platform/cloud_test_util.h"
#include "../13_LoginPage/session_fixture.h"

#include "13_LoginPage/iotlogin.h"
#include "qvemu_control.h"
#include "qvplayer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace velkor::test {

// Three cameras with one-letter names, a second-category record, a battery camera, an NVR in
// each NVR list (the first with channels online, empty, offline and asleep).
inline const char *kTreeFixture = R"({
  "latencyMs": {"default": 1},
  "accounts": [{"account": "t@test", "password": "pw-tree-1", "userId": 77}],
  "devices": [
    {"list": 0, "serial": "CAMB", "deviceId": 1, "name": "b", "status": "online"},
    {"list": 2, "serial": "CAMUA", "deviceId": 2, "name": "A", "status": "online"},
    {"list": 4, "serial": "CAMLA", "deviceId": 3, "name": "a", "status": "offline"},
    {"list": 1, "serial": "BAT1", "deviceId": 4, "name": "Garden", "kind": 7, "status": "dormancy"},
    {"list": 0, "serial": "OTHER1", "deviceId": 5, "name": "Not IoT", "type": 2},
    {"list": 8, "serial": "NVR1", "deviceId": 21, "name": "Yard", "status": "online",
     "channels": [{"index": 1, "state": 1, "serial": "NVR1CH1", "caps": {"ptz": 1}},
                  {"index": 2, "state": 0},
                  {"index": 3, "state": 2, "serial": "NVR1CH3"},
                  {"index": 4, "state": 3, "serial": "NVR1CH4"}]},
    {"list": 9, "serial": "NVR2", "deviceId": 22, "name": "Barn", "status": "online",
     "channels": [{"index": 1, "state": 1, "serial": "NVR2CH1"}]}
  ]
})";

inline const char *kEmptyFixture = R"({
  "latencyMs": {"default": 1},
  "accounts": [{"account": "t@test", "password": "pw-tree-1", "userId": 77}]
})";

using cloudtest::waitFor;
inline bool waitUntil(const std::function<bool()> &pred, int ms = 30000)
{
    return waitFor(pred, ms);
}

class TreeTest : public SessionTest
{
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        http = getQVHttpReqInterface();
        session = getIotUser();
    }

    // Loads a cloud, signs in and fetches the device lists (no report yet).
    void signIn(const char *fixture = kTreeFixture)
    {
        std::string error;
        ASSERT_TRUE(qvemu::control().loadFixture(fixture, &error)) << error;
        int code = 0;
        http->login("", "", "t@test", "pw-tree-1", [&code](int c) { code = c; });
        ASSERT_TRUE(waitUntil([&] { return code != 0; }));
        ASSERT_EQ(code, 1001);
        fetchLists();
    }

    void fetchLists()
    {
        int code = 0;
        http->getAllDeviceList([&code](int c, const std::string &) { code = c; }, nullptr);
        ASSERT_TRUE(waitUntil([&] { return code != 0; }));
        ASSERT_EQ(code, 1001);
    }

    // What the session raises after a device list arrived.
    void report() { emit session->getIotDeviceListSuccess(); }

    QVDevice *record(const char *sn) const
    {
        return cloudtest::listedRecord(http, sn);
    }
    static unsigned long long idOf(const QVDevice *record)
    {
        return reinterpret_cast<quintptr>(record);
    }

    QVHttpReq *http = nullptr;
    IOTLogin *session = nullptr;
};

} // namespace velkor::test
