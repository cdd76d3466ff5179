// SD cards of the emulated cloud: fixture rules, card states, month and day searches, event
// times, and logins that do not take place or lose their device session.
#include "cloud_test_util.h"

#include "fixture.h"
#include "sd_schedule.h"

#include <cjson/cJSON.h>

#include <algorithm>
#include <cstring>

using namespace cloudtest;

namespace {

// LISTED carries a card-state list, one day of spans that includes a malformed entry, and one
// event. GEN has no sd member, so the searches on it get generated days. NVRS holds the sd data on
// its channel with index 4 and not on the recorder itself.
const char kSdCloud[] = R"({
  "latencyMs": {"default": 1},
  "accounts": [{"account": "sd@test", "password": "sd-pw-1", "userId": 9001}],
  "devices": [
    {"list": 0, "serial": "LISTED", "deviceId": 1, "dp": {"114": "1"},
     "sd": {"card": ["3", "1"], "days": {
        "20260302": {"spans": ["080000-081000", "bad"], "events": ["20260302080500"]}}}},
    {"list": 0, "serial": "GEN", "deviceId": 2},
    {"list": 8, "serial": "NVRS", "deviceId": 3,
     "channels": [{"index": 4, "state": 1, "serial": "NVRSCH4",
                   "sd": {"days": {"20260302": {"spans": ["010000-010100"], "events": ["20260302010030"]}}}}]}
  ]
})";

class SdCardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(qvemu::control().loadFixture(kSdCloud, &error)) << error;
        qvplayer_init();
        // Player and HTTP answers are delivered on this thread, so the Recorder waits here can
        // pump them; the lanes member restores the delivery when the test ends.
        makeQvPlayerCallbackOnCurrentThread();
        makeQvHttpCallbackOnCurrentThread();
        h = getQVHttpReqInterface();
        Recorder r;
        h->login("", "", "sd@test", "sd-pw-1", r.code());
        ASSERT_TRUE(r.waitCount(1));
        ASSERT_EQ(r.at(0).code, 1001);
    }
    // Writes the serials and channel straight into the player, builds login data from them, and
    // then requires result "0". strcpy needs each name to fit the player's fixed buffers.
    void login(QVPlayer &p, const char *sn, const char *nvr = "", int channel = 0)
    {
        std::strcpy(p.mdevice.snNum, sn);
        std::strcpy(p.nvrSnNum, nvr);
        p.channel = channel;
        p.get_login_data("");
        Recorder r;
        p.login(p.loginData, r.player(), nullptr);
        ASSERT_TRUE(r.waitCount(1));
        ASSERT_EQ(r.at(0).map["result"], "0");
    }
    // A non-zero d picks the day search and zero picks the month search. If no answer arrived, an
    // empty map is returned, so a failed wait never reads an empty recorder.
    QVMap search(QVPlayer &p, int y, int m, int d = 0)
    {
        Recorder r;
        if (d)
            p.search_sd_day(y, m, d, p.channel, r.player());
        else
            p.search_sd_month(y, m, p.channel, r.player());
        EXPECT_TRUE(r.waitCount(1));
        return r.count() ? r.at(0).map : QVMap();
    }
    // Version 2 selects the _v2 call and any other value the v1 call; both must answer 1001 and
    // return the event times as plain text.
    std::string events(int version, int64_t id, int channel, int y, int m, int d)
    {
        Recorder r;
        if (version == 2)
            h->getIotTodayTime_v2(id, channel, y, m, d, r.text());
        else
            h->getIotTodayTime_v1(id, channel, y, m, d, r.text());
        EXPECT_TRUE(r.waitCount(1));
        EXPECT_EQ(r.at(0).code, 1001);
        return r.at(0).text;
    }
    LanesRestore lanes;
    QVHttpReq *h = nullptr;
};

} // namespace

TEST(SdFixture, BrokenSdMembersAreNamed)
{
    // Each broken sd member must fail parsing with an error that names its JSON path. The cases
    // include a date key written with dashes and a day that its month does not have.
    const struct { const char *sd; const char *member; } cases[] = {
        {"[]", ".sd: must be an object"},
        {"{\"card\": \"1\"}", ".sd.card: must be an array"},
        {"{\"days\": {\"2026-03-02\": {}}}", ".sd.days.2026-03-02: key must be a date"},
        {"{\"days\": {\"20260230\": {}}}", ".sd.days.20260230: key must be a date"},
        {"{\"days\": {\"20260302\": {\"spans\": [1]}}}", ".sd.days.20260302.spans[0]: must be a string"},
    };
    for (const auto &c : cases) {
        // The sd text is spliced into a one-device fixture, so only that member can be at fault.
        const std::string json = std::string(R"({"accounts": [{"account": "a", "password": "p", "userId": 1}],
            "devices": [{"list": 0, "serial": "S", "deviceId": 1, "sd": )") + c.sd + "}]}";
        qvemu::Fixture fx;
        std::string error;
        EXPECT_FALSE(qvemu::parseFixture(json.data(), json.size(), &fx, &error)) << c.sd;
        EXPECT_NE(error.find(c.member), std::string::npos) << error;
    }
}

TEST_F(SdCardTest, CardStatesStepThroughTheFixtureAndTheLastOneStays)
{
    // Three ids are requested but only 114 is checked. Each read takes the next entry of the
    // fixture's card list, and once the list runs out the last entry repeats: two entries give 3,
    // 1, 1.
    const int ids[] = {114, 115, 116};
    std::vector<std::string> seen;
    for (int i = 0; i < 3; i++) {
        Recorder r;
        h->getIoTDeviceConfig("LISTED", ids, 3, 0, 0, r.map());
        ASSERT_TRUE(r.waitCount(1));
        seen.push_back(r.at(0).map["114"]);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"3", "1", "1"}));
}

TEST_F(SdCardTest, ListedDaysAnswerMonthDayAndEvents)
{
    QVPlayer p;
    // Before login the search is refused with result "-1".
    QVMap refused = search(p, 2026, 3); // not logged in
    EXPECT_EQ(refused["result"], "-1");
    login(p, "LISTED");
    QVMap month = search(p, 2026, 3);
    EXPECT_EQ(month["result"], "0");
    // The month params is a JSON array with one entry per day. Only index 1, the second day, holds
    // the listed spans, so it alone is 1.
    cJSON *days = cJSON_Parse(month["params"].c_str());
    ASSERT_TRUE(cJSON_IsArray(days));
    EXPECT_EQ(cJSON_GetArraySize(days), 31);
    for (int i = 0; i < 31; i++)
        EXPECT_EQ(cJSON_GetArrayItem(days, i)->valueint, i == 1 ? 1 : 0) << i;
    cJSON_Delete(days);
    // The listed spans come back as they are, the malformed one included. A day with no entry
    // answers an empty array, and a date the month lacks answers "-1".
    EXPECT_EQ(search(p, 2026, 3, 2)["params"], R"(["080000-081000","bad"])");
    EXPECT_EQ(search(p, 2026, 3, 3)["params"], "[]");
    EXPECT_EQ(search(p, 2026, 2, 30)["result"], "-1");
    EXPECT_EQ(events(1, 1, 0, 2026, 3, 2), "20260302080500");
    EXPECT_EQ(events(2, 1, 0, 2026, 3, 2), "20260302080500");
    EXPECT_EQ(events(1, 3, 4, 2026, 3, 2), "20260302010030"); // an NVR's channel by its index

    // A channel player logs in with the channel serial, the recorder serial and channel index 4,
    // and then gets that channel's own spans.
    QVPlayer channel;
    login(channel, "NVRSCH4", "NVRS", 4);
    EXPECT_EQ(search(channel, 2026, 3, 2)["params"], R"(["010000-010100"])");
}

TEST_F(SdCardTest, GeneratedScheduleIsStableAndWellFormed)
{
    QVPlayer p;
    login(p, "GEN");
    // The generated month must come out the same on every search.
    QVMap first = search(p, 2026, 2);
    EXPECT_EQ(search(p, 2026, 2)["params"], first["params"]);
    cJSON *days = cJSON_Parse(first["params"].c_str());
    ASSERT_EQ(cJSON_GetArraySize(days), 28);
    int recorded = 0;
    // A marked day must have spans and an unmarked day none. Each span is HHMMSS-HHMMSS in 13
    // characters, and a plain string compare of fixed-width digits orders them like times.
    for (int d = 1; d <= 28; d++) {
        const bool has = cJSON_GetArrayItem(days, d - 1)->valueint == 1;
        recorded += has;
        cJSON *spans = cJSON_Parse(search(p, 2026, 2, d)["params"].c_str());
        EXPECT_EQ(cJSON_GetArraySize(spans) > 0, has) << d;
        const cJSON *s = nullptr;
        cJSON_ArrayForEach(s, spans) {
            const std::string t = s->valuestring;
            ASSERT_EQ(t.size(), 13u);
            EXPECT_EQ(t[6], '-');
            EXPECT_LT(t.substr(0, 6), t.substr(7, 6));
        }
        cJSON_Delete(spans);
        // An event, if any, must begin with the searched day in YYYYMMDD form.
        const std::string ev = events(1, 2, 0, 2026, 2, d);
        EXPECT_TRUE(ev.empty() || ev.compare(0, 8, "202602" + std::string(d < 10 ? "0" : "") + std::to_string(d)) == 0) << ev;
    }
    cJSON_Delete(days);
    // More than half of the 28 days are recorded, but not all of them.
    EXPECT_GT(recorded, 14);
    EXPECT_LT(recorded, 28);
}

// A generated card looks like a camera's: gaps between files, files that follow each other one
// second apart with an event in the second, and recordings that run on over midnight into the
// next day's first file.
TEST(SdSchedule, GeneratedDaysHaveGapsBackToBackFilesAndMidnightRecordings)
{
    const qvemu::FxSd generated;
    int backToBack = 0, overMidnight = 0;
    // The end of the last span of the day before the range seeds the midnight check for the first
    // day.
    const qvemu::FxSdDay newYearsEve = qvemu::sdDay(generated, "EMUPTZ0001", 2025, 12, 31);
    std::string previousLast = newYearsEve.spans.empty() ? "" : newYearsEve.spans.back().substr(7, 6);
    for (int m = 1; m <= 3; m++)
        for (int d = 1; d <= qvemu::daysInMonth(2026, m); d++) {
            const qvemu::FxSdDay day = qvemu::sdDay(generated, "EMUPTZ0001", 2026, m, d);
            const std::string date = "2026" + std::string(m < 10 ? "0" : "") + std::to_string(m) +
                                     (d < 10 ? "0" : "") + std::to_string(d);
            // Turns HHMMSS into seconds since midnight; 010203 gives 3600 + 120 + 3 = 3723.
            auto secs = [](const std::string &hms) {
                return std::stoi(hms.substr(0, 2)) * 3600 + std::stoi(hms.substr(2, 2)) * 60 + std::stoi(hms.substr(4, 2));
            };
            const bool opensAtMidnight = !day.spans.empty() && day.spans.front().substr(0, 6) == "000000";
            if (!day.spans.empty()) {
                // A day opens at 000000 exactly when the day before ended its last file at 235959.
                // An empty day makes no claim, but it still resets previousLast to empty.
                EXPECT_EQ(opensAtMidnight, previousLast == "235959") << date;
            }
            overMidnight += opensAtMidnight;
            for (size_t i = 0; i < day.spans.size(); i++) {
                const std::string &s = day.spans[i];
                ASSERT_EQ(s.size(), 13u) << date;
                EXPECT_LT(secs(s.substr(0, 6)), secs(s.substr(7, 6))) << date << " " << s;
                if (i == 0)
                    continue;
                // A gap of one second marks back-to-back files. Such a file must hold an event
                // after its start and no later than its end; the event's HHMMSS is compared from
                // character 8 on.
                const int gap = secs(s.substr(0, 6)) - secs(day.spans[i - 1].substr(7, 6));
                EXPECT_GE(gap, 1) << date << " " << s;
                if (gap == 1) {
                    ++backToBack;
                    const std::string inside = date + s.substr(0, 6);
                    EXPECT_TRUE(std::any_of(day.events.begin(), day.events.end(), [&](const std::string &e) {
                        return e > inside && e.compare(8, 6, s.substr(7, 6)) <= 0;
                    })) << date << " " << s;
                }
            }
            previousLast = day.spans.empty() ? "" : day.spans.back().substr(7, 6);
        }
    // Over three months there must be more than ten back-to-back pairs and more than five openings
    // at midnight.
    EXPECT_GT(backToBack, 10);
    EXPECT_GT(overMidnight, 5);
}

TEST_F(SdCardTest, DroppedLoginsAndDisconnectsUseTheSecondFunction)
{
    QVPlayer p;
    std::strcpy(p.mdevice.snNum, "GEN");
    p.get_login_data("");
    // The next login of GEN is dropped. Only the second function fires, with -1, and after a pump
    // no answer has reached the recorder.
    qvemu::control().dropLogin("GEN");
    Recorder answers;
    std::atomic<int> second{0};
    p.login(p.loginData, answers.player(), [&second](int code) { second = code; });
    ASSERT_TRUE(waitFor([&] { return second != 0; }));
    EXPECT_EQ(second, -1);
    pump(50);
    EXPECT_EQ(answers.count(), 0u); // no answer follows a login that did not take place

    // The second login succeeds. Disconnecting its session returns 1 and fires the second
    // function; a repeat returns 0.
    second = 0;
    p.login(p.loginData, answers.player(), [&second](int code) { second = code; });
    ASSERT_TRUE(answers.waitCount(1));
    EXPECT_EQ(answers.at(0).map["result"], "0");
    EXPECT_EQ(qvemu::control().disconnectPlayer("GEN"), 1);
    ASSERT_TRUE(waitFor([&] { return second != 0; }));
    EXPECT_EQ(qvemu::control().disconnectPlayer("GEN"), 0); // the session is gone
    // Once the session is lost, searches answer "-1".
    Recorder month;
    p.search_sd_month(2026, 3, 0, month.player());
    ASSERT_TRUE(month.waitCount(1));
    EXPECT_EQ(month.at(0).map["result"], "-1");
}

// With the live clock a card holds nothing after the current moment: later days are empty,
// today ends now (a span running now is cut there), and so do the day's events.
TEST(SdSchedule, NothingAfterTheCutOff)
{
    // With the cut-off at ten o'clock, 095500-100500 is cut to 095500-100000 and 120000-121000 is
    // dropped. The malformed span stays, and an event exactly at the cut-off is kept.
    qvemu::FxSd sd;
    sd.listed = true;
    sd.days["20260302"] = {{"080000-081000", "095500-100500", "120000-121000", "bad"},
                           {"20260302080500", "20260302100000", "20260302120500"}};
    sd.days["20260303"] = {{"010000-010100"}, {"20260303010030"}};
    const std::string cutOff = "20260302100000";
    const qvemu::FxSdDay today = qvemu::sdDay(sd, "S", 2026, 3, 2, cutOff);
    EXPECT_EQ(today.spans, (std::vector<std::string>{"080000-081000", "095500-100000", "bad"}));
    EXPECT_EQ(today.events, (std::vector<std::string>{"20260302080500", "20260302100000"}));
    EXPECT_TRUE(qvemu::sdDay(sd, "S", 2026, 3, 3, cutOff).spans.empty());
    EXPECT_TRUE(qvemu::sdDay(sd, "S", 2026, 3, 3, cutOff).events.empty());
    // Index 2 is the day after the cut-off, so it stays unmarked even though it holds a span.
    const std::vector<int> month = qvemu::sdMonth(sd, "S", 2026, 3, cutOff);
    ASSERT_EQ(month.size(), 31u);
    EXPECT_EQ(month[1], 1);
    EXPECT_EQ(month[2], 0) << "a day still to come is not marked";
    // Without a cut-off every day is whole; a generated card follows the same rule.
    EXPECT_EQ(qvemu::sdDay(sd, "S", 2026, 3, 3).spans.size(), 1u);
    // A generated day with a cut-off at 063000 must have no span that starts or ends after it.
    for (const std::string &span : qvemu::sdDay({}, "GEN", 2026, 3, 2, "20260302063000").spans)
        EXPECT_LE(span.substr(0, 6), "063000") << span;
    for (const std::string &span : qvemu::sdDay({}, "GEN", 2026, 3, 2, "20260302063000").spans)
        EXPECT_LE(span.substr(7, 6), "063000") << span;
}
