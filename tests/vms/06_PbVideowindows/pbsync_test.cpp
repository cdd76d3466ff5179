// The synchronisation engine, one pass at a time over emulated LAN tiles: the reference, the
// allowance, the steady and realign passes and the ending; then the real loop started and
// stopped from the GUI thread, and four tiles kept together over an emulated minute.
#include "06_PbVideowindows/pbsync.h"
#include "06_PbVideowindows/playbacklabel.h"

#include "pbsync_fake.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>

using pbsynctest::FakeTile;
using pbsynctest::Rec;

namespace {

const unsigned kDay = 1772380800; // a local midnight
const int k10 = int(kDay) + 36000; // 10:00:00

char labs[8];
PlayBackLabel *lab(int i)
{
    return reinterpret_cast<PlayBackLabel *>(&labs[i]);
}

class PbSyncTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sync.setIntervals(1, 0);
        sync.setTargetResolver([this](PlayBackLabel *l) -> PbSyncTarget * {
            auto it = tiles.find(l);
            return it == tiles.end() ? nullptr : it->second.get();
        });
    }

    FakeTile *add(int i, unsigned day, std::vector<Rec> recs, int t)
    {
        tiles[lab(i)] = std::make_unique<FakeTile>(lab(i), day, std::move(recs), t);
        return tiles[lab(i)].get();
    }
    void useTiles(int n)
    {
        QList<PlayBackLabel *> list;
        for (int i = 0; i < 4; i++)
            list << lab(i);
        sync.refreshSyncPbLabList(list, n);
    }
    // A pass that is not a realign (the list change asks for one first).
    void steady()
    {
        sync.runPass();
    }
    static std::vector<Rec> oneRecord() { return {{k10 - 600, k10 + 600, 1}}; }
    static bool has(const std::vector<std::string> &j, const std::string &c)
    {
        return std::find(j.begin(), j.end(), c) != j.end();
    }

    std::map<PlayBackLabel *, std::unique_ptr<FakeTile>> tiles;
    PbSync sync;
};

TEST_F(PbSyncTest, ReferenceIsTheEarliestDayThenTheEarliestTime)
{
    struct Case
    {
        const char *name;
        unsigned days[3];
        int times[3];
        bool records[3];
        int ref;
    } cases[] = {
        {"earliest time wins", {kDay, kDay, kDay}, {k10 + 5, k10, k10 + 3}, {true, true, true}, 1},
        {"earlier day wins over time", {kDay, kDay - 86400, kDay}, {k10, k10 + 50, k10 - 9}, {true, true, true}, 1},
        {"equal times: the first stays", {kDay, kDay, kDay}, {k10, k10, k10}, {true, true, true}, 0},
        {"no records: not by time", {kDay, kDay, kDay}, {k10 + 5, k10, k10 + 3}, {true, false, true}, 2},
        {"no records: by an earlier day", {kDay, kDay - 86400, kDay}, {k10, k10, k10}, {true, false, true}, 1},
        {"day 0 never", {kDay, 0, kDay}, {k10 + 5, k10 - 100, k10 + 3}, {true, true, true}, 2},
    };
    for (const Case &c : cases) {
        tiles.clear();
        for (int i = 0; i < 3; i++)
            add(i, c.days[i], c.records[i] ? oneRecord() : std::vector<Rec>{}, c.times[i]);
        useTiles(3);
        sync.runPass();
        const pb_min_info_t ref = sync.get_min_info();
        EXPECT_EQ(ref.lab, lab(c.ref)) << c.name;
        EXPECT_EQ(ref.day, c.days[c.ref]) << c.name;
        EXPECT_EQ(ref.time, c.times[c.ref]) << c.name;
    }
    // Tiles without a LAN camera are not driven.
    tiles.erase(lab(2));
    sync.runPass();
    EXPECT_EQ(sync.get_pb_lab_list(), (QList<PlayBackLabel *>{lab(0), lab(1)}));
}

TEST_F(PbSyncTest, TilesAheadByTheAllowancePauseAndResumeWhenCaughtUp)
{
    FakeTile *ahead = add(0, kDay, oneRecord(), k10 + 5);
    FakeTile *ref = add(1, kDay, oneRecord(), k10);
    useTiles(2);
    sync.runPass(); // realign: both in the same record, positions moved
    ahead->set(k10 + 5);
    ahead->clearJournal();
    QSignalSpy windows(&sync, &PbSync::sendPbSyncImgUtcTime);
    steady();
    EXPECT_TRUE(ahead->syncPaused());
    EXPECT_EQ(ahead->journal(), std::vector<std::string>{"pause"});
    ASSERT_EQ(windows.count(), 2);
    for (const auto &w : windows) {
        EXPECT_EQ(w.at(0).toInt(), k10);
        EXPECT_EQ(w.at(1).toInt(), k10 + 600);
        EXPECT_TRUE(w.at(3).toBool());
    }
    // Paused already: no second pause.
    steady();
    EXPECT_EQ(ahead->journal().size(), 1u);
    // The reference catches up to within the allowance.
    ref->set(k10 + 4);
    steady();
    EXPECT_TRUE(ahead->syncPaused());
    ref->set(k10 + 5);
    steady();
    EXPECT_FALSE(ahead->syncPaused());
    EXPECT_EQ(ahead->journal(), (std::vector<std::string>{"pause", "resume", "speed"}));
    EXPECT_TRUE(ref->journal().empty());
}

TEST_F(PbSyncTest, AllowanceFollowsTheReferenceSpeedAndNeedsAPicture)
{
    struct Case
    {
        int speed, lead, render;
        bool paused;
    } cases[] = {{0, 0, 0, false}, {0, 1, 0, true}, {1, 1, 0, true}, {4, 3, 0, false}, {4, 4, 0, true},
                 {8, 7, 0, false}, {0, 5, -1, false}};
    for (const Case &c : cases) {
        tiles.clear();
        FakeTile *ahead = add(0, kDay, oneRecord(), k10);
        FakeTile *ref = add(1, kDay, oneRecord(), k10);
        useTiles(2);
        sync.runPass();
        ref->setSpeed(c.speed);
        ahead->set(k10 + c.lead);
        ahead->setRender(c.render);
        steady();
        EXPECT_EQ(ahead->syncPaused(), c.paused) << c.speed << " " << c.lead << " " << c.render;
    }
}

TEST_F(PbSyncTest, OtherDaysAndUserPausesAreLeftAlone)
{
    FakeTile *later = add(0, kDay + 86400, oneRecord(), k10 + 90000);
    FakeTile *ref = add(1, kDay, oneRecord(), k10);
    FakeTile *user = add(2, kDay, oneRecord(), k10 + 30);
    user->setStatusNow(2);
    useTiles(3);
    sync.runPass();
    later->clearJournal();
    user->clearJournal();
    QSignalSpy windows(&sync, &PbSync::sendPbSyncImgUtcTime);
    steady();
    EXPECT_TRUE(later->journal().empty());
    EXPECT_TRUE(user->journal().empty());
    ASSERT_EQ(windows.count(), 1);
    EXPECT_EQ(*static_cast<PlayBackLabel *const *>(windows.at(0).at(2).constData()), lab(1));
    EXPECT_FALSE(ref->syncPaused());
}

TEST_F(PbSyncTest, RealignMovesOpensOrPausesEachTile)
{
    const int r = k10;
    // Same file: paused, moved and resumed.
    FakeTile *same = add(0, kDay, {{r - 100, r + 100, 1}}, r + 20);
    // Another file plays: closed, opened and started at the record holding r.
    FakeTile *other = add(1, kDay, {{r - 900, r - 800, 1}, {r - 50, r + 50, 4}}, r - 850);
    // A gap at r: paused.
    FakeTile *gap = add(2, kDay, {{r - 900, r - 800, 1}, {r + 100, r + 200, 1}}, r + 150);
    // r after its last record: left alone.
    FakeTile *done = add(3, kDay, {{r - 900, r - 800, 1}}, r - 850);
    done->setRender(0);
    sync.setIntervals(1, 0);
    useTiles(4);
    sync.setPlayMinInfo(kDay, r, lab(0));
    QSignalSpy windows(&sync, &PbSync::sendPbSyncImgUtcTime);
    sync.runPass();
    EXPECT_EQ(sync.get_min_info().lab, lab(0));
    EXPECT_EQ(same->playTime(), r);
    EXPECT_TRUE(same->journal().empty()); // the reference only takes the time
    EXPECT_EQ(other->journal(), (std::vector<std::string>{"close", "open", "start rec1 " + std::to_string(r - 50) + " " +
                                                             std::to_string(r + 50),
                                                         "position " + std::to_string(r), "speed"}));
    EXPECT_EQ(other->current().start, r - 50);
    EXPECT_EQ(other->videoStatus(), 1);
    EXPECT_EQ(gap->journal(), std::vector<std::string>{"pause"});
    EXPECT_TRUE(gap->syncPaused());
    EXPECT_TRUE(done->journal().empty());
    EXPECT_EQ(windows.count(), 2);

    // A tile in the same file as the reference moves with pause, position, resume.
    same->set(r + 30);
    other->clearJournal();
    sync.setPlayMinInfo(kDay, r + 10, lab(1));
    sync.runPass();
    EXPECT_EQ(same->journal(), (std::vector<std::string>{"pause", "position " + std::to_string(r + 10), "resume", "speed"}));
}

TEST_F(PbSyncTest, EventOnlyRealignPausesInsteadOfSwitchingFiles)
{
    add(0, kDay, {{k10 - 100, k10 + 100, 1}}, k10);
    FakeTile *event = add(1, kDay, {{k10 - 900, k10 - 800, 4}, {k10 - 50, k10 + 50, 4}}, k10 - 850);
    useTiles(2);
    sync.setOnlyEventToSync(true);
    sync.setPlayMinInfo(kDay, k10, lab(0));
    sync.runPass();
    EXPECT_EQ(event->journal(), std::vector<std::string>{"pause"});
    EXPECT_TRUE(event->syncPaused());
}

TEST_F(PbSyncTest, RequestedReferenceNeedsADayAndHoldsPausesWhilePending)
{
    add(0, kDay, oneRecord(), k10 + 9);
    add(1, kDay, oneRecord(), k10);
    useTiles(2);
    sync.runPass();
    tiles[lab(0)]->set(k10 + 9);
    // Day 0: never applied, and while its time is set the steady pass pauses nobody.
    sync.setPlayMinInfo(0, k10 + 100, lab(0));
    for (int i = 0; i < 3; i++)
        steady();
    EXPECT_EQ(sync.get_min_info().lab, lab(1));
    EXPECT_FALSE(tiles[lab(0)]->syncPaused());
    sync.setPlayMinInfo(0, 0, nullptr);
    steady();
    EXPECT_TRUE(tiles[lab(0)]->syncPaused());
}

TEST_F(PbSyncTest, ASingleTileIsItsOwnReferenceAndIsReleasedFromItsOwnGap)
{
    FakeTile *only = add(0, kDay, {{k10 - 900, k10 - 800, 1}, {k10 + 100, k10 + 200, 1}}, k10);
    useTiles(1);
    sync.runPass(); // realign: its own time lies in a gap
    EXPECT_TRUE(only->syncPaused());
    steady();
    EXPECT_FALSE(only->syncPaused());
    EXPECT_EQ(sync.get_min_info().lab, lab(0));
    // A changed device asks for a realign on the next pass.
    only->clearJournal();
    only->markChanged();
    steady();
    EXPECT_TRUE(only->syncPaused());
}

TEST_F(PbSyncTest, EndingReleasesEnginePausesButNotUserPauses)
{
    FakeTile *a = add(0, kDay, oneRecord(), k10 + 9);
    FakeTile *b = add(1, kDay, oneRecord(), k10 + 9);
    add(2, kDay, oneRecord(), k10);
    useTiles(3);
    sync.runPass();
    a->set(k10 + 9);
    b->set(k10 + 9);
    steady();
    ASSERT_TRUE(a->syncPaused() && b->syncPaused());
    b->setStatusNow(2);
    a->clearJournal();
    b->clearJournal();
    sync.finish();
    EXPECT_EQ(a->journal(), std::vector<std::string>{"resume"});
    EXPECT_FALSE(a->syncPaused());
    EXPECT_TRUE(b->journal().empty());
    EXPECT_TRUE(sync.get_pb_lab_list().isEmpty());
    // The list is gone: a new start needs a new one.
    sync.runPass();
    EXPECT_TRUE(sync.get_pb_lab_list().isEmpty());
}

TEST_F(PbSyncTest, ShortListIsRefused)
{
    add(0, kDay, oneRecord(), k10);
    sync.refreshSyncPbLabList({lab(0)}, 4);
    sync.runPass();
    EXPECT_TRUE(sync.get_pb_lab_list().isEmpty());
}

// The loop on its own thread, started and stopped as the page's switch does, while the test
// changes the tiles, the request and the event-only flag.
TEST_F(PbSyncTest, ThreadedStartAndStop)
{
    for (int i = 0; i < 4; i++)
        add(i, kDay, oneRecord(), k10 + i * 3);
    QObject receiver;
    int delivered = 0;
    QObject::connect(&sync, &PbSync::sendPbSyncImgUtcTime, &receiver, [&](int, int, PlayBackLabel *, bool) {
        delivered++;
    }, Qt::QueuedConnection);
    for (int round = 0; round < 3; round++) {
        sync.setThreadIsQuit(false);
        sync.start();
        useTiles(4);
        for (int i = 0; i < 40; i++) {
            for (auto &t : tiles)
                t.second->advance(50);
            sync.setPlayMinInfo(kDay, k10 + i, lab(i % 4));
            sync.setOnlyEventToSync(i % 2);
            (void)sync.get_min_info();
            (void)sync.get_pb_lab_list();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
            QThread::msleep(2);
        }
        sync.setThreadIsQuit(true);
        ASSERT_TRUE(sync.wait(10000));
        EXPECT_FALSE(sync.getThreadIsQuit());
        for (auto &t : tiles) {
            if (t.second->videoStatus() != 2) {
                EXPECT_FALSE(t.second->syncPaused());
            }
        }
    }
    QCoreApplication::processEvents();
    EXPECT_GT(delivered, 0);
}

// Four tiles whose cameras run at slightly different rates stay within the allowance of each
// other over an emulated minute (1200 passes of 50 ms).
TEST_F(PbSyncTest, FourTilesStayTogetherOverAMinute)
{
    const int rates[4] = {1000, 1030, 970, 1060};
    std::vector<Rec> day = {{k10 - 3600, k10 + 3600, 1}};
    for (int i = 0; i < 4; i++)
        add(i, kDay, day, k10 + i);
    useTiles(4);
    int worst = 0;
    for (int pass = 0; pass < 1200; pass++) {
        sync.runPass();
        for (int i = 0; i < 4; i++)
            tiles[lab(i)]->advance(50, rates[i]);
        if (pass < 40)
            continue; // the first second settles the start positions
        int lo = INT32_MAX, hi = INT32_MIN;
        for (int i = 0; i < 4; i++) {
            lo = std::min(lo, tiles[lab(i)]->playTime());
            hi = std::max(hi, tiles[lab(i)]->playTime());
        }
        worst = std::max(worst, hi - lo);
    }
    EXPECT_LE(worst, 1);
    // Everyone moved on about a minute.
    for (int i = 0; i < 4; i++)
        EXPECT_GE(tiles[lab(i)]->playTime(), k10 + 55) << i;
}

} // namespace
