// The record search thread against the device simulator: a day searched in pages into the
// camera's own lists, records of the day before left out without a gap, event-only jobs,
// refusals, and the list's bound.
#include "camera/cameradevice.h"
#include "camera/threadforsearchvideo.h"

#include "lan_playback_util.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <vector>

using namespace lanpb;
using namespace lanstream;

namespace {

constexpr int kDay = 1765497600; // 2025-12-12 00:00:00 UTC

// Builds n records on one channel, spaced 50 s apart from kDay, so record i runs from kDay+50i to
// kDay+50i+40 and has size 1000+i. Every eventEvery-th record, starting at 0, gets file type 4 and
// the rest get 1. With eventEvery 0 the && stops before the modulo, so no record is an event and
// nothing is divided by zero.
std::vector<gnxp2sim::Record> day(int n, int eventEvery = 0, int chan = 0)
{
    std::vector<gnxp2sim::Record> out;
    for (int i = 0; i < n; i++) {
        gnxp2sim::Record r;
        r.chan = chan;
        r.name = "rec" + std::to_string(i);
        r.startTime = kDay + i * 50;
        r.endTime = r.startTime + 40;
        r.nLen = 1000 + i;
        r.fileType = eventEvery && i % eventEvery == 0 ? 4 : 1;
        out.push_back(r);
    }
    return out;
}

// Holds one camera bound to a logged-in handle and channel, plus a spy on its list signal. The
// address of tile stands for the tile that the signal must carry back.
struct Search
{
    CameraDevice cam;
    QSignalSpy spy{&cam, &CameraDevice::sendCurrCameraVideoListCamera};
    int tile = 0;

    Search(void *handle, int chan)
    {
        cam.setHandle(handle);
        cam.setChan(chan);
    }
    // One search as the playback page starts it; the count the signal carried.
    int run(bool eventOnly)
    {
        // Returns the count the signal carried, or -100 when the signal did not arrive exactly
        // once, so a missing signal is never taken for an empty day.
        ThreadForSearchVideo *t = cam.searchThread();
        // The run flag reads true while the thread is idle. It is cleared just before start, and
        // the wait below also needs it true again, so run returns only after the thread has
        // finished its job, not merely after it emitted.
        EXPECT_TRUE(t->getThreadRunEnable());
        // An event-only job fills the event list and the output count. A full job fills the
        // all-video list and the camera count. Both jobs use the same info array.
        if (eventOnly)
            t->setThreadInfo(&cam, true, kDay, cam.getAllVideoInfo(), cam.getEventVideoList(),
                             cam.getOutputVideoCnt());
        else
            t->setThreadInfo(&cam, false, kDay, cam.getAllVideoInfo(), cam.getAllVideoList(),
                             cam.getCameraVideoCount());
        t->setVideoLab(&tile);
        t->setThreadRunEnable(false);
        // Clearing the spy keeps the previous run's emission from satisfying this run's wait.
        spy.clear();
        t->start();
        EXPECT_TRUE(waitFor([&] { return spy.size() == 1 && t->getThreadRunEnable(); }));
        t->wait();
        if (spy.size() != 1)
            return -100;
        // The signal carries three arguments in order: the tile pointer, the camera and the count.
        EXPECT_EQ(spy[0][0].value<void *>(), &tile);
        EXPECT_EQ(spy[0][1].value<CameraDevice *>(), &cam);
        return spy[0][2].toInt();
    }
};

} // namespace

TEST(LanSearchTest, ADayIsSearchedInPagesIntoTheCamerasLists)
{
    gnxp2sim::Simulator sim;
    auto recs = day(150, 0, 3);
    recs.push_back(day(1, 0, 1)[0]); // another channel's record
    sim.setRecords(recs);
    Login login(sim);
    Search s(login.handle, 3);
    EXPECT_EQ(s.run(false), 150);
    std::vector<int> offsets;
    for (const gnxp2sim::Request &r : sim.requests())
        if (r.cmd == 100402) {
            offsets.push_back(r.intField("nRecordCnt"));
            // 8 has only bit 3 set, the bit of channel 3, so the record added on channel 1 is
            // never asked for.
            EXPECT_EQ(r.intField("chan_mask"), 8);
            EXPECT_EQ(r.intField("stream"), 1);
            EXPECT_EQ(r.intField("fileType"), 900);
            EXPECT_EQ(r.intField("startTime"), kDay);
            // The window runs from the day's first second to its last, 86399 s later.
            EXPECT_EQ(r.intField("endTime"), kDay + 86399);
        }
    // 150 records come in pages of 64: the pages at 0 and 64 bring 64 each, and the page at 128
    // brings the last 22.
    EXPECT_EQ(offsets, (std::vector<int>{0, 64, 128}));
    EXPECT_EQ(*s.cam.getCameraVideoCount(), 150);
    // Index 149 holds the last record, so the pages landed back to back with nothing lost or
    // doubled.
    EXPECT_STREQ(s.cam.getAllVideoInfo()[149].szRecordName, "rec149");
    EXPECT_EQ(s.cam.getAllVideoList()[149].start, kDay + 149 * 50);
    EXPECT_EQ(s.cam.getAllVideoList()[149].end, uint32_t(kDay + 149 * 50 + 40));
}

TEST(LanSearchTest, RecordsOfTheDayBeforeAreLeftOutWithoutAGapAndEventJobsAreCompacted)
{
    gnxp2sim::Simulator sim;
    auto recs = day(5, 2); // events at 0, 2, 4
    // This record starts 600 s before the day and ends inside it.
    recs.insert(recs.begin(), gnxp2sim::Record{0, 1, "early", kDay - 600, kDay + 10, 1, 4});
    sim.setRecords(recs);
    Login login(sim);
    Search s(login.handle, 0);

    // The early record is dropped rather than left as an empty slot, so the day's five records
    // fill slots 0 to 4.
    EXPECT_EQ(s.run(false), 5);
    EXPECT_EQ(*s.cam.getCameraVideoCount(), 5);
    EXPECT_STREQ(s.cam.getAllVideoInfo()[0].szRecordName, "rec0") << "no empty slot at 0";
    EXPECT_STREQ(s.cam.getAllVideoInfo()[4].szRecordName, "rec4") << "the day's last is kept";
    EXPECT_EQ(s.cam.getAllVideoList()[4].start, kDay + 200);

    // The events are records 0, 2 and 4, compacted into slots 0 to 2 at kDay, kDay+100 and
    // kDay+200.
    EXPECT_EQ(s.run(true), 3);
    EXPECT_EQ(*s.cam.getOutputVideoCnt(), 3);
    const video_time_t *ev = s.cam.getEventVideoList();
    EXPECT_EQ(ev[0].start, kDay);
    EXPECT_EQ(ev[1].start, kDay + 100);
    EXPECT_EQ(ev[2].start, kDay + 200);
    EXPECT_EQ(ev[2].type, 4u);
    EXPECT_STREQ(s.cam.getAllVideoInfo()[1].szRecordName, "rec1")
        << "the records stay a plain copy of the day";
    EXPECT_EQ(*s.cam.getCameraVideoCount(), 5);
}

TEST(LanSearchTest, ARefusalOrNoJobGivesNothingAndTheListIsBounded)
{
    gnxp2sim::Simulator sim;
    // All 1500 records start within the day, the last at kDay+74950, so the cut to 1440 comes from
    // the list's bound alone.
    sim.setRecords(day(1500));
    Login login(sim);
    Search s(login.handle, 0);
    EXPECT_EQ(s.run(false), 1440);
    EXPECT_EQ(*s.cam.getCameraVideoCount(), 1440);

    // A refusal whose code could pass for a count must not bring back the last search's rows.
    gnxp2sim::Reply refused;
    refused.result = 1002;
    sim.script(100402, refused);
    velkor::test::LogCapture log;
    // The refusal yields 0, and the count and both lists are cleared out to the bound's last slot,
    // index 1439.
    EXPECT_EQ(s.run(false), 0);
    EXPECT_TRUE(log.contains("videolist is null"));
    EXPECT_EQ(*s.cam.getCameraVideoCount(), 0);
    EXPECT_EQ(s.cam.getAllVideoList()[0].start, 0);
    EXPECT_EQ(s.cam.getAllVideoList()[1439].end, 0u);
    EXPECT_EQ(s.cam.getAllVideoInfo()[0].startTime, 0);

    // A thread that was never given a camera still runs, logs and sets its run flag back, so wait
    // returns within the 10 s allowed.
    ThreadForSearchVideo idle;
    idle.setThreadRunEnable(false);
    idle.start();
    ASSERT_TRUE(idle.wait(10000));
    EXPECT_TRUE(idle.getThreadRunEnable());
    EXPECT_TRUE(log.contains("currentCamera == NULL"));
}

TEST(LanSearchTest, AFailedSearchIsToldApartFromAnEmptyDayAndKeepsWhatCame)
{
    gnxp2sim::Reply closes;
    closes.close = true;
    closes.skip = 1; // the second page
    gnxp2sim::Reply silent;
    silent.silent = true;
    silent.skip = 1;
    gnxp2sim::Reply refused;
    refused.result = 1002;
    // Each case gives the records in the day, the reply scripted for the search (none for a plain
    // day), whether the failure signal must fire, and the count kept.
    struct Case
    {
        const char *what;
        int records;
        const gnxp2sim::Reply *page;
        bool failed;
        int count;
    } cases[] = {{"a day without recordings", 0, nullptr, false, 0},
                 {"the device closes on page 2", 100, &closes, true, 64},
                 {"the device goes silent on page 2", 100, &silent, true, 64},
                 {"the device refuses", 100, &refused, true, 0}};
    // Closing or going silent on page 2 keeps page 1's 64 records and still signals failure. A
    // refusal keeps none, and an empty day gives 0 without the failure signal.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh simulator, so a scripted reply cannot carry over into the next
        // case.
        gnxp2sim::Simulator sim;
        sim.setRecords(day(c.records));
        if (c.page)
            sim.script(100402, *c.page);
        Login login(sim);
        Search s(login.handle, 0);
        QSignalSpy failed(&s.cam, &CameraDevice::sendCurrCameraVideoSearchFailedCamera);
        EXPECT_EQ(s.run(false), c.count);
        EXPECT_EQ(failed.size(), c.failed ? 1 : 0);
        EXPECT_EQ(*s.cam.getCameraVideoCount(), c.count);
        if (c.count > 0) {
            EXPECT_STREQ(s.cam.getAllVideoInfo()[c.count - 1].szRecordName, ("rec" + std::to_string(c.count - 1)).c_str());
            // The slot just past the kept count must still be zero.
            EXPECT_EQ(s.cam.getAllVideoInfo()[c.count].startTime, 0) << "nothing past what came";
        }
    }
}
