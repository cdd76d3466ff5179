// The range rules of a clip download: where the clip starts in a day's table (latest record
// first) and how a range across midnight is cut back to the start's day.
#include "06_PbVideowindows/pbclipdownload.h"
#include "06_PbVideowindows/playbackhelpers.h"
#include "tz_guard.h"

#include <QDate>
#include <gtest/gtest.h>

#include <vector>

namespace {

// Day 0 = 1000; records 5000-6000 (event), 3000-4000, 1200-2000 (earliest), latest first.
const std::vector<video_time_t> kDay = {{5000, 6000, 4}, {3000, 4000, 1}, {1200, 2000, 1}};

struct StartCase
{
    const char *what;
    qint64 start, end;
    bool ok;
    qint64 clip;
};

TEST(ClipStart, FollowsTheDayTable)
{
    const StartCase cases[] = {
        {"inside the latest record", 5500, 5900, true, 5500},
        {"inside the earliest record", 1500, 1900, true, 1500},
        {"on a record's first second", 3000, 3500, true, 3000},
        {"on a record's last second", 4000, 4500, true, 4000},
        {"in the gap before the latest record", 4500, 5900, true, 5000},
        {"in the gap before the middle record", 2500, 3900, true, 3000},
        {"after the latest record's end, end past the earliest's end", 6500, 7000, true, 1200},
        {"before the earliest record, end past its end", 1000, 2500, true, 1200},
        {"before the earliest record, end before its end", 1000, 1900, false, 0},
        {"in a gap whose later record starts after the end", 2500, 2900, false, 0},
    };
    for (const StartCase &c : cases) {
        qint64 clip = -1;
        EXPECT_EQ(pbclip::clipStart(kDay.data(), int(kDay.size()), c.start, c.end, &clip), c.ok) << c.what;
        if (c.ok) {
            EXPECT_EQ(clip, c.clip) << c.what;
        }
    }
}

TEST(ClipStart, EventTableAndEmptyTables)
{
    // Only the event record: inside it the start stays; in front of it the clip starts there.
    const video_time_t events[] = {{5000, 6000, 4}};
    qint64 clip = 0;
    ASSERT_TRUE(pbclip::clipStart(events, 1, 5100, 5200, &clip));
    EXPECT_EQ(clip, 5100);
    ASSERT_TRUE(pbclip::clipStart(events, 1, 4000, 6000, &clip));
    EXPECT_EQ(clip, 5000);
    EXPECT_FALSE(pbclip::clipStart(events, 0, 5100, 5200, &clip));
    EXPECT_FALSE(pbclip::clipStart(nullptr, 3, 5100, 5200, &clip));
}

TEST(ClipRange, CrossingMidnightEndsAtTheStartDaysLastSecond)
{
    for (const char *zone : {"Asia/Shanghai", "America/Sao_Paulo", "Europe/Berlin"}) {
        pbtest::TzGuard tz(zone);
        const qint64 day = pbhelpers::localMidnightUtc(QDate(2026, 3, 2));
        const qint64 next = pbhelpers::localMidnightUtc(QDate(2026, 3, 3));
        qint64 end = next; // the clip frame's furthest end: the next midnight
        ASSERT_TRUE(pbclip::clampRange(day + 86000, &end)) << zone;
        EXPECT_EQ(end, next - 1) << zone;
        EXPECT_EQ(pbhelpers::localStamp14(end), QByteArray("20260302235959")) << zone;

        end = next + 3600;
        ASSERT_TRUE(pbclip::clampRange(day + 86000, &end)) << zone;
        EXPECT_EQ(end, next - 1) << zone;

        end = day + 600; // same day: untouched
        ASSERT_TRUE(pbclip::clampRange(day + 300, &end)) << zone;
        EXPECT_EQ(end, day + 600) << zone;

        end = day + 300; // nothing left
        EXPECT_FALSE(pbclip::clampRange(day + 300, &end)) << zone;
        end = next + 10; // starting on the last second leaves nothing either
        EXPECT_FALSE(pbclip::clampRange(next - 1, &end)) << zone;
    }
}

} // namespace
