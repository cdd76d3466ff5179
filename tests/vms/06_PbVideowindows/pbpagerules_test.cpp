// The playback page's pure rules: where a seek lands, the cloud speed clamp and its labels, the
// volume gears and the alarm calendar's days.
#include "06_PbVideowindows/pbpagerules.h"

#include <gtest/gtest.h>

namespace {

// Latest first: 12:00-12:10, 10:00-10:05, 08:00-08:01 (seconds of an arbitrary day at 100000).
const int kDay = 100000;
// Three records ordered latest first, each with a start, an end and a third field. The gaps
// between them (kDay+28860 to kDay+36000, and kDay+36300 to kDay+43200) are what the gap cases
// below land in.
video_time_t kTable[] = {
    {kDay + 43200, unsigned(kDay + 43800), 1},
    {kDay + 36000, unsigned(kDay + 36300), 4},
    {kDay + 28800, unsigned(kDay + 28860), 1},
};

} // namespace

// A time inside a record keeps its value. A time in a gap, or before the first record, moves to
// the start of the next later record: kDay+30000 lands on index 1 at kDay+36000. A time after the
// latest end reports not found and is returned unchanged.
TEST(PbPageRules, CloudSeekInsideGapAndOutside)
{
    struct Case
    {
        qint64 t;
        bool found;
        int index;
        qint64 seekTo;
    } cases[] = {
        {kDay + 28800, true, 2, kDay + 28800},   // the earliest record's first second
        {kDay + 36100, true, 1, kDay + 36100},   // inside: to the time itself
        {kDay + 43800, true, 0, kDay + 43800},   // the latest record's last second
        {kDay + 30000, true, 1, kDay + 36000},   // gap: to the next record's start
        {kDay + 40000, true, 0, kDay + 43200},
        {kDay + 100, true, 2, kDay + 28800},     // before the day's first record
        {kDay + 50000, false, -1, kDay + 50000}, // after the last: unchanged
    };
    for (const Case &c : cases) {
        // The time is narrowed to quint32 to match the table's unsigned ends. At kDay+43800 the
        // bound is inclusive, so the latest record is still found.
        const pbrules::SeekTarget s = pbrules::cloudSeek(kTable, 3, quint32(c.t));
        // Each failure message streams the second of the day, such as 36100, rather than the whole
        // value.
        EXPECT_EQ(s.found, c.found) << c.t - kDay;
        EXPECT_EQ(s.index, c.index) << c.t - kDay;
        EXPECT_EQ(s.seekTo, c.seekTo) << c.t - kDay;
    }
    // Empty and missing tables never index an entry.
    for (int count : {0, -1}) {
        // A count of 0 or -1 finds nothing and hands the asked time back as the seek target.
        const pbrules::SeekTarget s = pbrules::cloudSeek(kTable, count, kDay + 36100);
        EXPECT_FALSE(s.found);
        EXPECT_EQ(s.seekTo, kDay + 36100);
    }
    // A null table with a positive count is also not found.
    EXPECT_FALSE(pbrules::cloudSeek(nullptr, 3, 5).found);
}

TEST(PbPageRules, DaySpanOnlyForRecords)
{
    int first = -7, last = -7;
    // Because the table is latest first, first comes from the last entry's start (kDay+28800) and
    // last from the first entry's end (kDay+43800).
    ASSERT_TRUE(pbrules::daySpan(kTable, 3, &first, &last));
    EXPECT_EQ(first, kDay + 28800);
    EXPECT_EQ(last, kDay + 43800);
    first = last = -7;
    EXPECT_FALSE(pbrules::daySpan(kTable, 0, &first, &last));
    EXPECT_FALSE(pbrules::daySpan(kTable, -1, &first, &last));
    EXPECT_EQ(first, -7);
}

TEST(PbPageRules, CloudSpeedClampAndLabels)
{
    struct Case
    {
        // Direction 0 with factor 2, 4 or 8 gives 0.5; direction 1 gives 2.0 or 4.0, and 8 is held
        // at 4.0. A factor of 0 gives 1.0 either way. Forward factor 3 keeps 1.0 while its state
        // text still reads 3x.
        int direction, factor;
        double speed;
        const char *state;
        // The bar label is empty except in the rows whose request was held back: {0,3}, {0,4},
        // {0,8} and {1,8}.
        const char *bar;
    } cases[] = {
        {0, 2, 0.5, "1/2x", ""},   {0, 4, 0.5, "1/2x", "1/2x"}, {0, 8, 0.5, "1/2x", "1/2x"},
        {0, 0, 1.0, "1x", ""},     {1, 0, 1.0, "1x", ""},       {1, 2, 2.0, "2x", ""},
        {1, 4, 4.0, "4x", ""},     {1, 8, 4.0, "4x", "4x"},     {1, 3, 1.0, "3x", ""},
        {0, 3, 0.5, "1/2x", "1/2x"},
    };
    for (const Case &c : cases) {
        const pbrules::CloudSpeed s = pbrules::cloudSpeed(c.direction, c.factor);
        EXPECT_DOUBLE_EQ(s.factor, c.speed) << c.direction << "," << c.factor;
        EXPECT_EQ(s.stateText, QString::fromLatin1(c.state)) << c.direction << "," << c.factor;
        EXPECT_EQ(s.barLabel, QString::fromLatin1(c.bar)) << c.direction << "," << c.factor;
    }
    // The expected labels show that 0.4 reads 1/4x while exactly 0.25 and 0.0 give an empty
    // string.
    EXPECT_EQ(pbrules::cloudSpeedLabel(0.4), "1/4x");
    EXPECT_EQ(pbrules::cloudSpeedLabel(0.5), "1/2x");
    EXPECT_EQ(pbrules::cloudSpeedLabel(1.0), "1x");
    EXPECT_EQ(pbrules::cloudSpeedLabel(8.0), "8x");
    EXPECT_EQ(pbrules::cloudSpeedLabel(0.25), QString());
    EXPECT_EQ(pbrules::cloudSpeedLabel(0.0), QString());
}

TEST(PbPageRules, VolumeGears)
{
    // The gear boundaries are: 0 gives 1, 1 to 33 give 2, 34 to 66 give 3 and 67 to 100 give 4.
    // Values outside 0 to 100, such as 101 or -1, give 0.
    const std::pair<int, int> cases[] = {{0, 1}, {1, 2}, {33, 2}, {34, 3}, {66, 3}, {67, 4}, {100, 4}, {101, 0}, {-1, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(pbrules::volumeGear(c.first), c.second) << c.first;
}

TEST(PbPageRules, AlarmDaysSkipMalformedEntries)
{
    struct Case
    {
        const char *json;
        // The mask sets bit n for day n of the month, so 20250301 and 20250317 give bits 1 and 17.
        // Day 31 is built from unsigned shifts, because 1 << 31 overflows int, then cast back to
        // int.
        int mask, month, year;
    } cases[] = {
        {R"({"result":{"msg":["20250301","20250317"]}})", (1 << 1) | (1 << 17), 3, 2025},
        // A bad element marks nothing and keeps the month of the good ones.
        {R"({"result":{"msg":["20250301","bad","20250331"]}})", int((1u << 1) | (1u << 31)), 3, 2025},
        {R"({"result":{"msg":["20250301","20250317","xx"]}})", (1 << 1) | (1 << 17), 3, 2025},
        {R"({"result":{"msg":["20250300","20250332","2025031","202503011",7,null]}})", 0, 0, 0},
        {R"({"result":{"msg":["20251301"]}})", 0, 0, 0},
        {R"({"result":{}})", 0, 0, 0},
        {R"({"other":1})", 0, 0, 0},
        {"not json", 0, 0, 0},
        {"", 0, 0, 0},
    };
    // Bad dates, wrong lengths, non-string elements, a month of 13, a missing msg array, non-JSON
    // and empty input all leave mask, month and year at 0.
    for (const Case &c : cases) {
        const pbrules::AlarmDays d = pbrules::alarmDays(QByteArray(c.json));
        EXPECT_EQ(d.mask, c.mask) << c.json;
        EXPECT_EQ(d.month, c.month) << c.json;
        EXPECT_EQ(d.year, c.year) << c.json;
    }
}

TEST(PbPageRules, LanSeekTable)
{
    // Latest first: [300, 400], [100, 200], [10, 50].
    S_RECORD_FILEINFO files[3] = {};
    // The spans are latest first and copied into the zeroed record infos below.
    const int spans[3][2] = {{300, 400}, {100, 200}, {10, 50}};
    for (int i = 0; i < 3; ++i) {
        files[i].startTime = spans[i][0];
        files[i].endTime = spans[i][1];
    }
    // Bounds are inclusive: 300 and 400 are Inside index 0. A gap points at the next later record:
    // 250 gives 0, 60 gives 1, 5 gives 2. A time past every record, 500, gives the latest, 0.
    struct Case { int t; pbrules::LanSeek::Kind kind; int index; } cases[] = {
        {350, pbrules::LanSeek::Inside, 0}, {300, pbrules::LanSeek::Inside, 0}, {400, pbrules::LanSeek::Inside, 0},
        {150, pbrules::LanSeek::Inside, 1}, {10, pbrules::LanSeek::Inside, 2},
        {250, pbrules::LanSeek::Gap, 0},    {60, pbrules::LanSeek::Gap, 1},
        {5, pbrules::LanSeek::Gap, 2},      {500, pbrules::LanSeek::Gap, 0}};
    for (const Case &c : cases) {
        const pbrules::LanSeek s = pbrules::lanSeek(files, 3, c.t);
        EXPECT_EQ(s.kind, c.kind) << c.t;
        EXPECT_EQ(s.index, c.index) << c.t;
    }
    // A zero count or a null table gives None.
    EXPECT_EQ(pbrules::lanSeek(files, 0, 150).kind, pbrules::LanSeek::None);
    EXPECT_EQ(pbrules::lanSeek(nullptr, 3, 150).kind, pbrules::LanSeek::None);
}

TEST(PbPageRules, LanSpeedTable)
{
    // Valid factors are 0 and the powers of two shown. Direction 0 allows up to 8 (command 1, text
    // 1/Nx), and direction 1 allows up to 32 (command 2). Factor 0 gives 1x with command 3.
    // Factors 7, 64 in reverse and -2 are invalid, with empty text and command 0.
    struct Case { int d, f; bool valid; const char *text; int command; } cases[] = {
        {0, 8, true, "1/8x", 1}, {0, 4, true, "1/4x", 1}, {0, 2, true, "1/2x", 1},
        {1, 2, true, "2x", 2},   {1, 4, true, "4x", 2},   {1, 8, true, "8x", 2},
        {0, 0, true, "1x", 3},   {1, 0, true, "1x", 3},   {1, 32, true, "32x", 2},
        {1, 7, false, "", 0},    {0, 64, false, "", 0},   {1, -2, false, "", 0}};
    for (const Case &c : cases) {
        const pbrules::LanSpeed s = pbrules::lanSpeed(c.d, c.f);
        EXPECT_EQ(s.valid, c.valid) << c.d << " " << c.f;
        EXPECT_EQ(s.stateText, QString::fromLatin1(c.text)) << c.d << " " << c.f;
        EXPECT_EQ(s.command, c.command) << c.d << " " << c.f;
        // nonNormal is expected exactly for valid non-zero factors.
        EXPECT_EQ(s.nonNormal, c.valid && c.f != 0);
    }
}
