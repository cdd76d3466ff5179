// The dormant record-change queue with recording camera calls: one sweep runs every queued
// change in order (close when playing, open, start the record, seek, mark playing) and empties
// the queue; refused entries and the record copy.
#include "06_PbVideowindows/threadforchangevideo.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// Fake camera handles made from integers. The recorder only prints them, so their number is the id
// in each logged call.
CameraDevice *camera(quintptr n) { return reinterpret_cast<CameraDevice *>(n); }

// Zero-initialises the record; snprintf cuts the name to the field and always terminates it.
S_RECORD_FILEINFO record(const char *name, int start, int end)
{
    S_RECORD_FILEINFO r{};
    std::snprintf(r.szRecordName, sizeof r.szRecordName, "%s", name);
    r.startTime = start;
    r.endTime = end;
    return r;
}

// Call table that logs every camera call as a string in call order, with a per-camera state map.
struct Recorder
{
    std::vector<std::string> calls;
    std::map<CameraDevice *, int> state;

    ThreadForChangeVideo::CameraCalls make()
    {
        ThreadForChangeVideo::CameraCalls c;
        auto id = [](CameraDevice *cam) { return std::to_string(quintptr(cam)); };
        // operator[] inserts 0 for an unseen camera, so camera 1 reads as not playing and is not
        // closed.
        c.state = [this](CameraDevice *cam) { return state[cam]; };
        c.setState = [this, id](CameraDevice *cam, int s) {
            state[cam] = s;
            calls.push_back("state " + id(cam) + " " + std::to_string(s));
        };
        c.close = [this, id](CameraDevice *cam) { calls.push_back("close " + id(cam)); };
        c.open = [this, id](CameraDevice *cam) { calls.push_back("open " + id(cam)); };
        c.start = [this, id](CameraDevice *cam, const char *name, int s, int e) {
            calls.push_back("start " + id(cam) + " " + name + " " + std::to_string(s) + "-" + std::to_string(e));
        };
        c.position = [this, id](CameraDevice *cam, int utc) {
            calls.push_back("position " + id(cam) + " " + std::to_string(utc));
        };
        return c;
    }
};

TEST(PbChangeVideo, OneSweepRunsEveryChangeInOrder)
{
    Recorder r;
    r.state[camera(2)] = 1; // playing: closed first
    ThreadForChangeVideo worker;
    worker.setCameraCalls(r.make());
    S_RECORD_FILEINFO a = record("rec_a", 100, 200);
    S_RECORD_FILEINFO b = record("rec_b", 300, 400);
    // Only entries with both a camera and a record are queued; the nullptr entries below are
    // refused, leaving two.
    worker.setThreadChangeInfo(camera(1), 150, &a);
    worker.setThreadChangeInfo(camera(2), 350, &b);
    // Changed after queueing, yet the sweep still starts rec_a, showing the queue holds a copy.
    std::strcpy(a.szRecordName, "changed"); // the queue holds its own copy
    worker.setThreadChangeInfo(nullptr, 1, &a);
    worker.setThreadChangeInfo(camera(3), 1, nullptr);
    EXPECT_EQ(worker.pendingChanges(), 2);
    EXPECT_FALSE(worker.getThreadIsRunning());

    // The sweep runs on the worker thread; wait bounds it at ten seconds and the ASSERT stops on a
    // hang.
    worker.start();
    ASSERT_TRUE(worker.wait(10000));
    // Camera 1 reads 0, so it goes straight to open. Camera 2 reads 1, so it is closed and set to
    // 0 first, then each ends with state 1.
    EXPECT_EQ(r.calls, (std::vector<std::string>{
                           "open 1", "start 1 rec_a 100-200", "position 1 150", "state 1 1",
                           "close 2", "state 2 0", "open 2", "start 2 rec_b 300-400", "position 2 350", "state 2 1"}));
    EXPECT_EQ(worker.pendingChanges(), 0);
    EXPECT_FALSE(worker.getThreadIsRunning());

    // An empty queue: a sweep does nothing.
    r.calls.clear();
    // The same finished thread started again finds an empty queue and makes no calls.
    worker.start();
    ASSERT_TRUE(worker.wait(10000));
    EXPECT_TRUE(r.calls.empty());
}

TEST(PbChangeVideo, AccessorsAndTheRecordCopy)
{
    ThreadForChangeVideo worker;
    worker.setThreadRefreshFlag(true);
    EXPECT_TRUE(worker.getThreadRefreshFlag());
    worker.setThreadIsRunning(true);
    EXPECT_TRUE(worker.getThreadIsRunning());
    S_RECORD_FILEINFO from = record("x", 1, 2);
    from.fileType = 4;
    S_RECORD_FILEINFO to{};
    // memcmp shows the whole struct copied byte for byte; a null destination returns without
    // copying.
    ThreadForChangeVideo::videoInfoCopy(&to, &from);
    EXPECT_EQ(std::memcmp(&to, &from, sizeof to), 0);
    ThreadForChangeVideo::videoInfoCopy(nullptr, &from); // refused quietly
}

} // namespace
