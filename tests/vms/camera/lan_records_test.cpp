// A LAN camera's day lists and continuous play: the walk from record to record, the pause at
// the day's last record, event-only walks, duplicate times, and the speed kept across records.
#include "camera/cameradevice.h"
#include "camera/pbworkerthread.h"
#include "camera/playback_state.h"

#include "lan_playback_util.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace lanpb;

namespace {

// A record's name, start and end seconds and file type; in these tests type 4 is an event record
// and type 1 a normal one.
struct Rec
{
    const char *name;
    int start, end, type;
};

// Fills the device's file structures, copies them into the camera, then rebuilds the full list and
// both event lists from that copy.
void load(CameraDevice &cam, const std::vector<Rec> &recs)
{
    std::vector<S_RECORD_FILEINFO> files(recs.size());
    for (size_t i = 0; i < recs.size(); i++) {
        // "%s" keeps the name from being read as a format, and snprintf cuts a long name to the
        // field's size and ends it.
        std::snprintf(files[i].szRecordName, sizeof files[i].szRecordName, "%s", recs[i].name);
        files[i].startTime = recs[i].start;
        files[i].endTime = recs[i].end;
        files[i].fileType = recs[i].type;
    }
    cam.copyVideoInfo(files.data(), int(files.size()));
    cam.refreshAllVideoList();
    cam.refreshEventVideoList();
    cam.refreshEventVideoInfo();
}

// One end of record: the slot runs queued on this thread.
void endOfRecord(CameraDevice &cam)
{
    emit cam.sendCameraPlaybackIsEnd();
    // Runs the queued slot that handles the end signal before the checks.
    QCoreApplication::processEvents();
}

} // namespace

TEST(LanRecordsTest, TheWalkGoesToTheFollowingRecordPausesAtTheLastAndStartsOver)
{
    CameraDevice cam;
    load(cam, {{"c", 300, 400, 1}, {"b", 200, 300, 1}, {"a", 100, 200, 1}});
    // The walk starts at "a" (100 to 200), the earliest record, and moves forward in time through
    // b and c.
    cam.setCurrentVideoTime(100, 200, 1);
    QSignalSpy next(&cam, &CameraDevice::sendNextVideoTime);
    struct Row { int start, end; std::vector<int> cmds; int status; bool endStatus; };
    const Row rows[] = {
        // The stored speed (0, slow) goes again after each step to the following record...
        {200, 300, {2, 1, 3, 7}, 1, false},
        {300, 400, {2, 1, 3, 7}, 1, false},
        {300, 400, {4}, 2, true},        // the day's last record: pause
        {100, 200, {2, 1, 3}, 1, false}, // ...but not when the next end starts the day again
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.start);
        velkor::test::LogCapture log;
        next.clear();
        endOfRecord(cam);
        EXPECT_EQ(queued(log), r.cmds);
        EXPECT_EQ(cam.getCurrentVideoTime()->start, r.start);
        EXPECT_EQ(cam.getCurrentVideoTime()->end, r.end);
        EXPECT_EQ(cam.getVideoStatus(), r.status);
        EXPECT_EQ(cam.getIsEndStatus(), r.endStatus);
        // Only the rows that started a record queue three or more commands, and only those
        // announce the new record's times.
        if (r.cmds.size() >= 3) {
            ASSERT_EQ(next.size(), 1);
            EXPECT_EQ(next[0][0].toInt(), r.start);
            EXPECT_EQ(next[0][1].toInt(), r.end);
        } else {
            EXPECT_TRUE(next.isEmpty());
        }
    }
}

TEST(LanRecordsTest, UnknownRecordsEventOnlyWalksAndDuplicateTimes)
{
    CameraDevice cam;
    load(cam, {{"e2", 500, 600, 4}, {"n", 400, 500, 1}, {"e1", 300, 400, 4}});
    // Two of the three records have type 4, so the event count is 2.
    EXPECT_EQ(*cam.getOutputVideoCnt(), 2);
    // A time that matches no record in the list: the end queues nothing and resets status 3 to 0.
    cam.setCurrentVideoTime(1, 2, 1);
    cam.setVideoStatus(3);
    {
        velkor::test::LogCapture log;
        endOfRecord(cam);
        EXPECT_TRUE(queued(log).empty()) << "a record not in the list changes nothing";
        EXPECT_EQ(cam.getVideoStatus(), 0);
    }
    cam.setIsOnlyEventVideo(true);
    cam.setCurrentVideoTime(300, 400, 4);
    endOfRecord(cam);
    // In an event-only walk from e1 (300), n (400) is skipped and e2 (500) follows.
    EXPECT_EQ(cam.getCurrentVideoTime()->start, 500) << "the normal record between is skipped";

    // Equal times later in the list must not start the record just left a second time.
    load(cam, {{"x", 500, 600, 1}, {"a", 100, 200, 1}, {"b", 300, 400, 1}, {"a2", 100, 200, 1}});
    cam.setIsOnlyEventVideo(false);
    cam.setCurrentVideoTime(300, 400, 1);
    velkor::test::LogCapture log;
    endOfRecord(cam);
    EXPECT_EQ(queued(log), (std::vector<int>{2, 1, 3, 7}));
    // From b (300), the walk goes to a (100) once, with a single start sequence.
    EXPECT_EQ(cam.getCurrentVideoTime()->start, 100);
}

TEST(LanRecordsTest, TheSpeedIsSentAgainAfterAJumpAndByTheSynchronisation)
{
    CameraDevice cam;
    load(cam, {{"b", 200, 300, 1}, {"a", 100, 200, 1}});
    cam.setCurrentVideoTime(100, 200, 1);
    // Direction 1 with speed 4: after the end the start sequence ends with 6, and the thread keeps
    // speed 4.
    cam.setVideoPlaybackSpeed(1, 4);
    {
        velkor::test::LogCapture log;
        endOfRecord(cam);
        EXPECT_EQ(queued(log), (std::vector<int>{2, 1, 3, 6}));
        EXPECT_EQ(cam.playbackThread()->getSpeed(), 4);
    }
    struct Row { int dir, speed, status; std::vector<int> cmds; };
    // Status 0 sends nothing; speeds 7 and 64 are refused and logged; speed 0 at status 1 queues
    // 8; status 2 sends the direction's command even at speed 0.
    const Row rows[] = {
        {1, 4, 1, {6}}, {0, 8, 3, {7}}, {1, 32, 0, {}}, {1, 7, 1, {}}, {1, 64, 1, {}},
        {1, 0, 1, {8}}, {1, 0, 0, {}}, {1, 0, 2, {6}}, {0, 0, 2, {7}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(testing::Message() << r.dir << " " << r.speed << " " << r.status);
        cam.setVideoPlaybackSpeed(r.dir, r.speed);
        cam.setVideoStatus(r.status);
        velkor::test::LogCapture log;
        cam.setVideoPlaybackSpeedSync();
        EXPECT_EQ(queued(log), r.cmds);
        bool refused = r.speed == 7 || r.speed == 64;
        EXPECT_EQ(log.contains("speed is err"), refused);
    }
    struct Label { int dir, speed; const char *text; };
    // Direction 1 reads as "4x", direction 0 as "1/4x", and speed 0 as "1x" either way.
    for (const Label &l : {Label{1, 4, "4x"}, Label{0, 4, "1/4x"}, Label{1, 0, "1x"}, Label{0, 0, "1x"}}) {
        cam.setVideoPlaybackSpeed(l.dir, l.speed);
        EXPECT_EQ(cam.getSpeedString(), l.text);
    }
}

TEST(LanRecordsTest, ListsKeepTheirBoundsAndAnEmptyCopyClearsTheCount)
{
    CameraDevice cam;
    load(cam, {{"n1", 100, 200, 1}, {"n2", 200, 300, 1}});
    EXPECT_EQ(*cam.getCameraVideoCount(), 2);
    EXPECT_EQ(*cam.getOutputVideoCnt(), 0) << "no event records";
    EXPECT_EQ(cam.getAllVideoList()[1].start, 200);
    // Copying no records sets the count to 0 and zeroes the first entry.
    cam.copyVideoInfo(nullptr, 0);
    EXPECT_EQ(*cam.getCameraVideoCount(), 0);
    EXPECT_EQ(cam.getAllVideoInfo()[0].startTime, 0);
    EXPECT_EQ(cam.getVideoInfoByIndex(-1), nullptr);
    // The table holds 1440 entries: indexes -1 and 1440 give null, and 1439 is the last valid one.
    EXPECT_EQ(cam.getVideoInfoByIndex(1440), nullptr);
    EXPECT_NE(cam.getVideoInfoByIndex(1439), nullptr);
    std::vector<S_RECORD_FILEINFO> many(2000);
    cam.copyVideoInfo(many.data(), 2000);
    // A copy of 2000 records is cut to the table's 1440.
    EXPECT_EQ(*cam.getCameraVideoCount(), 1440);
}
