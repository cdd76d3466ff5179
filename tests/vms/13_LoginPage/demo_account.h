#pragma once
// The emulated cloud's demo account brought in as the client would: signed in at the platform,
// its device lists fetched, the statuses the demo devices report, and the local account entry
// the session files device passwords under.
#include "config/configinfo.h"
#include "qvplayer.h"

#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

namespace velkor::test {

inline const std::map<std::string, std::string> &demoStatuses()
{
    static const std::map<std::string, std::string> statuses = {
        {"EMUPTZ0001", "online"},  {"EMUDUO0001", "online"},  {"EMUBAT0001", "dormancy"},
        {"EMUAOV0001", "online"},  {"EMUOFF0001", "offline"}, {"EMUPWD0001", "online"},
        {"EMUHUM0001", "online"},  {"EMUNOSD0001", "online"}, {"EMUBUSY0001", "online"},
        {"EMUNVR0001", "online"},  {"EMUNVR0002", "online"}};
    return statuses;
}

inline void reportDemoStatuses(QVHttpReq *http)
{
    for (const auto &s : demoStatuses())
        http->update_device_status(s.first.c_str(), s.second.c_str());
}

// Signs in and fetches the lists; `picture` gets each device picture the list reports.
inline void signInDemoAccount(QVHttpReq *http, std::function<void(const char *)> picture = nullptr)
{
    int code = 0;
    http->login("US", "1", "demo@velkor.test", "Velkor-demo-2026", [&code](int c) { code = c; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return code != 0; }, 30000));
    ASSERT_EQ(code, 1001);
    code = 0;
    http->getAllDeviceList([&code](int c, const std::string &) { code = c; }, picture);
    ASSERT_TRUE(QTest::qWaitFor([&] { return code != 0; }, 30000));
}

// The local account the session files the demo devices' access passwords under.
inline void useDemoLocalAccount()
{
    ConfigInfo *config = ConfigInfo::GetInstance();
    config->setConfigAccount("demo@velkor.test");
    account_info_t account;
    account.account = "demo@velkor.test";
    config->getAccountVec()->append(account);
}

} // namespace velkor::test
