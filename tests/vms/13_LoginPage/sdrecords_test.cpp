// Pure rules of live view and SD-card playback: card states, month masks, day tables with
// event marks, stream choice and saved access passwords.
#include "13_LoginPage/liveauth.h"
#include "13_LoginPage/sdrecords.h"
#include "config/configinfo.h"
#include "home_test.h"
#include "../06_PbVideowindows/tz_guard.h"
#include "../config/config_restore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <ctime>
#include <vector>

using namespace sdrecords;

namespace {

// Day tables are in local time: every case runs in a fixed zone with daylight saving.
class LocalTime : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Zeroed tables of QV_DAY_TABLE_CAPACITY entries, so entries past the filled count read 0,
        // as recInfo[3].start checks.
        recInfo.assign(QV_DAY_TABLE_CAPACITY, video_time_t{});
        eventRecInfo.assign(QV_DAY_TABLE_CAPACITY, video_time_t{});
    }
    // Parses a day answer for the fixed day of these cases and fills both tables with the
    // comma-separated event times; the answer must parse.
    DayTables fill(const QByteArray &dayAnswer, const QString &events)
    {
        const DayAnswer day = parseDay(dayAnswer, 2026, 3, 2);
        EXPECT_TRUE(day.ok);
        return fillDayTables(day.spans, eventTimes(events), recInfo.data(), eventRecInfo.data());
    }
    std::vector<video_time_t> recInfo, eventRecInfo;
    pbtest::TzGuard zone{"Europe/Berlin"};
};

// Converts a 14-digit local timestamp to UTC seconds in the fixture's zone, and an impossible
// month gives -1, as the last event case shows.
int64_t at(const char *digits)
{
    return localToUtc(QByteArray(digits));
}

} // namespace

TEST(SdRecords, CardStatesAndTheirCodes)
{
    // Each value maps to one state and each state to one code: usable 0, no card -1000, busy
    // -1001, unsupported -1002, unknown -1.
    const struct { const char *value; CardState state; int code; } cases[] = {
        {"1", CardState::Usable, 0},
        {"0", CardState::NoCard, -1000}, {"2", CardState::NoCard, -1000},
        {"3", CardState::Busy, -1001}, {"5", CardState::Busy, -1001},
        {"4", CardState::Unsupported, -1002}, {"6", CardState::Unsupported, -1002},
        // Unknown values report a failure instead of leaving the tile loading.
        {"12", CardState::Unknown, -1}, {"", CardState::Unknown, -1}, {"7", CardState::Unknown, -1},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(cardState(c.value), c.state) << c.value;
        EXPECT_EQ(failureCode(cardState(c.value)), c.code) << c.value;
    }
}

TEST(SdRecords, MonthMaskComesFromTheAnswerAlone)
{
    MonthAnswer march = parseMonth("[0,1,1]");
    ASSERT_TRUE(march.ok);
    // Item d (from 1) set to 1 sets bit d, so [0,1,1] gives bits 2 and 3, while dayFlag keeps the
    // items by zero-based position.
    EXPECT_EQ(march.mask, (1u << 2) | (1u << 3));
    EXPECT_EQ(march.dayFlag[0], 0);
    EXPECT_EQ(march.dayFlag[1], 1);

    QByteArray full = "[", thirty = "[";
    for (int d = 1; d <= 31; ++d) {
        full += QByteArray(d > 1 ? "," : "") + "1";
        if (d <= 30)
            thirty += QByteArray(d > 1 ? "," : "") + "1";
    }
    full += "]";
    thirty += "]";
    // Thirty-one ones set bits 1 to 31, which is 0xFFFFFFFE.
    EXPECT_EQ(parseMonth(full).mask, 0xFFFFFFFEu); // bit 0 is never set
    // A 30-day answer never inherits day 31 of an earlier month.
    EXPECT_EQ(parseMonth(thirty).mask & (1u << 31), 0u);
    EXPECT_EQ(parseMonth(thirty).dayFlag[30], 0);

    for (const char *bad : {"", "not json", "{\"1\":1}", "1"})
        EXPECT_FALSE(parseMonth(bad).ok) << bad;
    // Any value other than 1 leaves its day unset, so [2,1] marks day 2 alone.
    EXPECT_EQ(parseMonth("[2,1]").mask, 1u << 2); // only 1 marks a day
}

TEST_F(LocalTime, DayTablesAreLatestFirstAndStartAtTheEarliest)
{
    const DayAnswer day = parseDay(R"(["120000-121000","080000-081500","100000-100958"])", 2026, 3, 2);
    ASSERT_EQ(day.spans.size(), 3);
    // The parsed spans are sorted earliest first and carry the full date before the time.
    EXPECT_EQ(day.spans.first().start, QByteArray("20260302080000"));
    // recInfo is written latest first: 12:00, 10:00, then 08:00, each with type 1 and its end
    // stored as uint32.
    const DayTables t = fillDayTables(day.spans, {}, recInfo.data(), eventRecInfo.data());
    EXPECT_EQ(t.cnt, 3);
    EXPECT_EQ(t.eventCnt, 0);
    EXPECT_EQ(recInfo[0].start, at("20260302120000"));
    EXPECT_EQ(recInfo[0].end, uint32_t(at("20260302121000")));
    EXPECT_EQ(recInfo[1].start, at("20260302100000"));
    EXPECT_EQ(recInfo[2].start, at("20260302080000"));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(recInfo[i].type, 1u);
    EXPECT_EQ(recInfo[3].start, 0);
}

TEST_F(LocalTime, UnreadableDayItemsAreSkippedAndTheTableIsCapped)
{
    // Four items are skipped: one too short, one with a non-digit start, one with a non-digit end
    // and one that is a number; only the good span is kept.
    const DayAnswer day = parseDay(R"(["12","ab0000-010000","010000-0100x0",7,"020000-021000"])", 2026, 3, 2);
    ASSERT_TRUE(day.ok);
    ASSERT_EQ(day.spans.size(), 1);
    EXPECT_EQ(day.skipped, 4);
    EXPECT_EQ(day.spans[0].end, QByteArray("20260302021000"));
    EXPECT_FALSE(parseDay("nope", 2026, 3, 2).ok);
    EXPECT_TRUE(parseDay("[]", 2026, 3, 2).spans.isEmpty());

    QByteArray many = "[";
    for (int i = 0; i < 1500; ++i)
        many += QByteArray(i ? "," : "") + "\"000000-000001\"";
    many += "]";
    // 1500 readable items are cut to the table capacity.
    EXPECT_EQ(parseDay(many, 2026, 3, 2).spans.size(), QV_DAY_TABLE_CAPACITY);
}

TEST_F(LocalTime, EventsMarkSpansWithinFiveSecondsInUtc)
{
    // Span 10:00:00 to 10:10:58. The margin is five real seconds, also across a minute.
    const struct { const char *event; bool marks; } cases[] = {
        {"20260302101103", true},  // end + 5 s
        {"20260302101104", false}, // end + 6 s
        {"20260302101101", true},  // next minute, 3 s after the end
        {"20260302095955", true},  // start - 5 s
        {"20260302095954", false}, // start - 6 s
        {"20260302100500", true},
        {"x20260302100500", false},
    };
    for (const auto &c : cases) {
        // An event within five seconds of either end turns the span's type from 1 to 4 and adds
        // one event entry. A leading stray character makes the time unreadable.
        const DayTables t = fill(R"(["100000-101058"])", QString::fromLatin1(c.event));
        EXPECT_EQ(recInfo[0].type, c.marks ? 4u : 1u) << c.event;
        EXPECT_EQ(t.eventCnt, c.marks ? 1 : 0) << c.event;
    }
}

TEST_F(LocalTime, EventTablesAreLatestFirstAndRepeatsCountOnce)
{
    const QString events = "20260302120500,20260302080100,20260302120500,,20260302080100,";
    // Empty items and repeats are dropped, leaving two distinct times.
    EXPECT_EQ(eventTimes(events).size(), 2);
    const DayTables t = fill(R"(["120000-121000","080000-081500","100000-100958"])", events);
    EXPECT_EQ(t.eventCnt, 2);
    // The event table holds only marked spans, latest first, each typed 4.
    EXPECT_EQ(eventRecInfo[0].start, at("20260302120000"));
    EXPECT_EQ(eventRecInfo[1].start, at("20260302080000"));
    EXPECT_EQ(eventRecInfo[0].type, 4u);
    EXPECT_EQ(recInfo[1].type, 1u); // 10:00 holds no event

    // One event inside two overlapping spans marks both.
    const DayTables both = fill(R"(["100000-101000","100500-102000"])", "20260302100700");
    // The count is of spans marked, not of events: one event inside two overlapping spans gives 2.
    EXPECT_EQ(both.eventCnt, 2);
    EXPECT_EQ(recInfo[0].type, 4u);
    EXPECT_EQ(recInfo[1].type, 4u);
    EXPECT_EQ(localToUtc("20261399000000"), -1);
}

TEST(LiveAuth, StreamChoiceFromTheCapabilityMap)
{
    const struct { const char *bps2, *ver, *adb; int current, expected; } cases[] = {
        {"{\"101\":1}", "80", "0", 100, 101},
        {"{\"101\":1}", "81", "1", 100, 105},
        {"{\"101\":1}", "80", "1", 100, 101},
        {"{\"100\":1,\"101\":1,\"102\":1}", "70", "0", 100, 102},
        {"{\"100\":1}", "", "", 102, 100},
        {"x", "81", "1", 102, 102},        // one character: left as it was
        {"", "81", "1", 101, 101},
        {"{}", "81", "0", 101, 101},
        {"[bad", "81", "1", 101, 105},     // not JSON: only the version rule applies
    };
    for (const auto &c : cases) {
        const QVMap caps{{"bps2", c.bps2}, {"ver", c.ver}, {"adb", c.adb}};
        // Version 81 with adb 1 gives 105 whether the map lists 101 or is not JSON at all, while
        // version 80 keeps the map's choice. Otherwise the highest stream listed is taken, and an
        // empty map or a bps2 of one character or less keeps the current stream.
        EXPECT_EQ(liveauth::chooseStream(caps, c.current), c.expected) << c.bps2 << " " << c.ver;
    }
    bool considered = true;
    // A one-character bps2 is not weighed at all, and the out flag reports that.
    liveauth::chooseStream({{"bps2", "1"}}, 100, &considered);
    EXPECT_FALSE(considered);
    // With the flag set the stream gets 0001 appended, so 101 becomes 1010001; without it the
    // stream comes back unchanged.
    EXPECT_EQ(liveauth::liveMode(101, true), 1010001);
    EXPECT_EQ(liveauth::liveMode(102, false), 102);
    EXPECT_EQ(liveauth::resultOf({{"result", "-18"}}), -18);
    // A missing result reads as 0.
    EXPECT_EQ(liveauth::resultOf({{"params", "[]"}}), 0);
}

TEST(LiveAuth, LoginDataAuthFlag)
{
    // Only an integer auth of 0 avoids a password. A string "0", a missing key, null or unparsable
    // text all require one.
    EXPECT_FALSE(liveauth::needsPassword("{\"auth\":0}"));
    EXPECT_TRUE(liveauth::needsPassword("{\"auth\":1}"));
    // No readable flag: the road waits for a password rather than guessing.
    for (const char *bad : {"", "{}", "{\"auth\":\"0\"}", "garbage"})
        EXPECT_TRUE(liveauth::needsPassword(bad)) << bad;
    EXPECT_TRUE(liveauth::needsPassword(nullptr));
    // Read within its length: the flag past the end does not count, nor does an overlong text.
    const char both[] = "{\"auth\":1}{\"auth\":0}";
    // With a length only that many bytes are read, so each half of both is judged alone.
    EXPECT_TRUE(liveauth::needsPassword(both, 10));
    EXPECT_FALSE(liveauth::needsPassword(both + 10, 10));
    std::string longText = "{\"auth\":0,\"pad\":\"" + std::string(liveauth::kLoginDataMaxBytes, 'x') + "\"}";
    // A text longer than kLoginDataMaxBytes is not read and counts as requiring a password.
    EXPECT_TRUE(liveauth::needsPassword(longText.c_str()));
}

class LiveAuthRecords : public velkor::test::HomeTest
{
protected:
    void SetUp() override
    {
        HomeTest::SetUp();
        copyResources();
        // startEmpty clears the device record list, so each case starts with no saved passwords.
        records.startEmpty();
    }
    velkor::test::DeviceRecordsRestore records;
};

TEST_F(LiveAuthRecords, SavedPasswordsAreReadNewestLastAndAppended)
{
    ConfigInfo *config = ConfigInfo::GetInstance();
    QVector<device_num_info_t> *records = config->getDeviceNumVec();
    ASSERT_NE(records, nullptr);
    device_num_info_t cam;
    cam.setSerial("CAM1");
    for (const char *pw : {"1111", "2222"}) {
        auth_password_t p;
        p.setText(pw);
        cam.authPasswordVec.append(p);
    }
    records->append(cam);
    // Several passwords for one serial: the last appended is the one returned.
    EXPECT_EQ(liveauth::savedPassword(records, "CAM1"), QByteArray("2222"));
    EXPECT_TRUE(liveauth::savedPassword(records, "OTHER").isEmpty());

    // savePassword appends even a password already saved.
    ASSERT_TRUE(liveauth::savePassword(config, "CAM1", "", "2222"));
    EXPECT_EQ(records->first().authPasswordVec.size(), 3); // repeats are appended too
    // An NVR channel without a record of its own is saved under the NVR's serial.
    ASSERT_TRUE(liveauth::savePassword(config, "NVRCH1", "NVR1", "3333"));
    EXPECT_EQ(records->last().serial(), QString("NVR1"));
    EXPECT_EQ(records->last().fourthGen, 0);
    EXPECT_EQ(records->last().authPasswordVec.size(), 1);
    // An empty password fails, and so does saving after the config account is switched to nobody.
    EXPECT_FALSE(liveauth::savePassword(config, "CAM1", "", ""));
    config->setConfigAccount("nobody");
    EXPECT_FALSE(liveauth::savePassword(config, "CAM1", "", "4444"));
}
