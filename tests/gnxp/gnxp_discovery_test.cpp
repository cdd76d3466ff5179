// The protocol client's LAN discovery against scripted devices, in a private network namespace.
#include "kes_gnxp_discovery.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fake_dis_device.h"
#include "kes_log_capture.h"
#include "loopback_peer.h"
#include "private_netns.h"

using namespace velkor::test;

namespace {

constexpr int kWaitMs = 1000; // room for a loaded machine: every answer must land inside it

class LanDiscovery : public ::testing::Test
{
protected:
    void SetUp() override { VELKOR_REQUIRE_PRIVATE_NETNS(); }

    // Each device answers every request with its fixed texts.
    void devices(std::vector<std::vector<std::string>> answers)
    {
        // Each lambda keeps its own copy of texts and ignores the request, so a device gives the
        // same answers every time and the copies outlive the argument vector.
        for (auto &texts : answers)
            fakes.push_back(std::make_unique<FakeDisDevice>(
                [texts](const std::string &) { return texts; }));
    }
    // Counts log lines equal to text as a whole, so the trailing tab in the expected strings has
    // to match exactly.
    int logged(const std::string &text)
    {
        int n = 0;
        for (const auto &l : log.lines())
            n += l.text == text;
        return n;
    }

    std::vector<std::unique_ptr<FakeDisDevice>> fakes;
    KesLogCapture log;
    kes_gnxp_discovery_dev_t entries[4];
};

TEST_F(LanDiscovery, KeepsOnlyFactoryThreeAndLogsEveryAnswer)
{
    devices({{disAnswer("CAM-1", 3)}, {disAnswer("CAM-2", 3)}, {disAnswer("OTHER-1", 1)},
             {disAnswer("NOFACTORY", -1)}});
    // Filling with 0xFF bytes makes any field the call leaves untouched stand out from the zeroing
    // it promises for unused entries.
    memset(entries, 0xFF, sizeof entries);
    kes_gnxp_discovery_from_t from[4];
    memset(from, 0xFF, sizeof from);
    // Four devices answer, but only the two reporting factory 3 become entries; the other two are
    // still logged.
    int n = kes_gnxp_device_discovery_from_by_ifr(entries, from, nullptr, 4, kWaitMs);
    ASSERT_EQ(n, 2);
    // Answers can arrive in any order, so the serials are sorted before they are compared.
    std::vector<std::string> sns = {entries[0].sn, entries[1].sn};
    std::sort(sns.begin(), sns.end());
    EXPECT_EQ(sns, (std::vector<std::string>{"CAM-1", "CAM-2"}));
    const kes_gnxp_discovery_dev_t &e = entries[0];
    EXPECT_EQ(e.gnxp, 1);
    EXPECT_STREQ(e.ip, "10.9.8.7") << "the address the device reports";
    EXPECT_STREQ(from[0].ip, "127.0.0.1") << "beside it, the address the answer came from";
    EXPECT_STREQ(from[1].ip, "127.0.0.1");
    EXPECT_STREQ(from[2].ip, "") << "unused source addresses are zeroed";
    EXPECT_STREQ(e.model, "MD-1");
    EXPECT_STREQ(e.version, "2.1");
    EXPECT_EQ(e.port, 11300);
    EXPECT_EQ(e.comm_mode, 1);
    const kes_gnxp_discovery_dev_t zero[2]{};
    // zero spans two entries, so this covers entries[2] and entries[3], the two beyond the
    // returned count.
    EXPECT_EQ(0, memcmp(&entries[2], zero, sizeof zero)) << "unused entries are zeroed";
    EXPECT_EQ(logged("serial_no:OTHER-1\t"), 1);
    EXPECT_EQ(logged("serial_no:NOFACTORY\t"), 1);
    // OTHER-1 reports 1 and NOFACTORY reports none, so each adds one factory:1 line.
    EXPECT_EQ(logged("factory:1\t"), 2) << "no factory reads as 1";
    EXPECT_EQ(logged("factory:3\t"), 2);
}

TEST_F(LanDiscovery, CustomModelWinsAndTokensAreMasked)
{
    devices({{disAnswer("A", 3, R"(,"custom_model":"Garden Cam","token":"tok-SECRET-123")"),
              disAnswer("A", 3, R"(,"custom_model":"")")}});
    // Both answers come from one device with serial A: the first carries a custom model, and the
    // second an empty one, which falls back to the reported model.
    int n = kes_gnxp_device_discovery_by_ifr(entries, "lo", 4, kWaitMs);
    ASSERT_EQ(n, 2) << "a device that answers twice fills two entries";
    EXPECT_STREQ(entries[0].model, "Garden Cam");
    EXPECT_STREQ(entries[1].model, "MD-1");
    for (const auto &l : log.lines())
        EXPECT_EQ(l.text.find("SECRET"), std::string::npos) << l.text;
    // Only the first two characters of the token survive, followed by an ellipsis.
    EXPECT_EQ(logged("token:to\u2026\t"), 1);
}

TEST_F(LanDiscovery, CapacityBoundsTheEntries)
{
    devices({{disAnswer("C1", 3)}, {disAnswer("C2", 3)}, {disAnswer("C3", 3)}});
    memset(entries, 0xFF, sizeof entries);
    // Three devices answer, but a capacity of 2 stops the writing at two entries.
    EXPECT_EQ(kes_gnxp_device_discovery(entries, 2, kWaitMs), 2);
    EXPECT_EQ(entries[2].gnxp, -1) << "nothing written past the capacity";
    // All three answers are still logged, though only two were stored.
    int answersLogged = 0;
    for (const auto &l : log.lines())
        answersLogged += l.text.rfind("serial_no:C", 0) == 0;
    EXPECT_EQ(answersLogged, 3);
}

TEST_F(LanDiscovery, StrayAnswersKeepTheEntriesFound)
{
    // After the valid answer the device sends a common response and an unknown message type;
    // neither adds an entry or drops the one already found.
    devices({{disAnswer("K1", 3), R"({"msgtype":"cmn_resp","uuid":"x","result":0})",
              R"({"msgtype":"hello"})"}});
    EXPECT_EQ(kes_gnxp_device_discovery(entries, 4, kWaitMs), 1);
    EXPECT_STREQ(entries[0].sn, "K1");
}

TEST_F(LanDiscovery, RefusalsAndEmptyNetwork)
{
    // counter answers nothing and only counts the requests it receives.
    FakeDisDevice counter([](const std::string &) { return std::vector<std::string>{}; });
    EXPECT_EQ(kes_gnxp_device_discovery(nullptr, 4, kWaitMs), -1);
    EXPECT_TRUE(log.contains("check [device == NULL]"));
    EXPECT_EQ(kes_gnxp_device_discovery_by_ifr(entries, "nosuch0", 4, 100), -1);
    EXPECT_TRUE(log.contains("check [ret < 0]"));
    // Zero right after the refusals could still be a race; the exact count of one after the real
    // call below confirms that neither refused call sent a request.
    EXPECT_EQ(counter.count(), 0);
    EXPECT_EQ(kes_gnxp_device_discovery(entries, 4, 100), 0) << "nobody answered";
    // The real call's request may reach counter after the 100 ms call returns, so the test waits
    // up to 30 s for it.
    ASSERT_TRUE(waitFor([&] { return counter.count() >= 1; }, 30000));
    EXPECT_EQ(counter.count(), 1) << "the refused calls sent nothing";
}

} // namespace
