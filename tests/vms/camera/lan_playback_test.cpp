// Playback of a LAN camera's recordings against the device simulator: the playback command
// thread's commands and state, the month mask, the playback media callback's gates, and the
// playback copies' lifetime.
#include "camera/cameradevice.h"
#include "camera/pbworkerthread.h"
#include "camera/playback_ctx.h"
#include "camera/threadforsearchvideo.h"
#include "mainvms.h"

#include "../13_LoginPage/session_fixture.h"
#include "lan_playback_util.h"
#include "media_file.h"

#include <QPointer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace lanpb;
using namespace lanstream;
using gnxp2sim::Kind;

namespace {
// Midnight of the test day in Unix seconds; every start, end and seek below is an offset in
// seconds from it, so kDay + 8 * 3600 + 600 is ten minutes past eight hours in.
constexpr int kDay = 1765497600; // 2025-12-12 00:00:00 UTC
} // namespace

// Each test runs in a logged-in session with a main window switched to the playback page, because
// the playback media callback plays nothing while the live page is shown, as the callback test
// checks.
class LanPlaybackTest : public velkor::test::SessionTest
{
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        window = std::make_unique<MainVms>();
        window->onBtnFunc(MainVms::PagePlayback);
    }
    void TearDown() override
    {
        // The copies test shortens the removal interval to 100 ms; it is set back to 3000 ms here
        // so no later test inherits the short one.
        CameraDevice::setRemovalIntervalMs(3000);
        // The window goes before the session it was built in is torn down.
        window.reset();
        SessionTest::TearDown();
    }
    std::unique_ptr<MainVms> window;
};

TEST_F(LanPlaybackTest, CommandsReachTheDeviceInOrderAndASecondStartWaitsForTheNextClose)
{
    auto c = rectest::clip(rectest::Codec::H264);
    ASSERT_TRUE(c);
    gnxp2sim::Simulator sim;
    sim.setStream(Kind::Playback, recordedStream(*c, 50));
    gnxp2sim::Reply month;
    // The reply's value 5 sets bits 0 and 2; the camera hands it on shifted up by one, as 0b1010,
    // so that day d sits in bit d.
    month.fields = "\"int_value1\":5"; // days 1 and 3
    // This reply answers one request only, so the refusal scripted later applies to the second
    // month query.
    month.uses = 1;
    sim.script(100700, month);
    Login login(sim);
    PbTile tile(login.handle); // outlives the camera, as a tile outlives what it plays
    CameraDevice cam;
    cam.setHandle(login.handle);
    cam.setChan(2);
    cam.pbCameraConnect(&tile.lab);
    cam.cameraPlaybackOpen();
    // Starting before the playback connection is up could lose the start request, so the test
    // waits for the connection.
    ASSERT_TRUE(sim.waitConnections(Kind::Playback, 1, 30000));

    // The name is the thread's own copy: the caller's text may change at once.
    char name[64] = "rec-0800";
    cam.cameraPlaybackStart(name, kDay + 8 * 3600, kDay + 8 * 3600 + 600);
    // The buffer is overwritten right after the call, before the thread can send it, so the
    // filename check passes only if the start took its own copy.
    std::strcpy(name, "overwritten");
    ASSERT_TRUE(waitAction(sim, 1));
    gnxp2sim::Request start = actions(sim, 1)[0];
    EXPECT_EQ(start.textField("filename"), "rec-0800");
    EXPECT_EQ(start.intField("chan"), 2);
    EXPECT_EQ(start.intField("file_start_time"), kDay + 8 * 3600);
    EXPECT_TRUE(waitFor([&] { return tile.painted > 0; })) << "the tile shows the record";
    // lastSecond is the frame second from the player's common callback 2; reaching the start time
    // shows the frames carry the file's own clock.
    EXPECT_TRUE(waitFor([&] { return tile.lastSecond >= kDay + 8 * 3600; }));

    // A start while the first record plays: the device never sees it and its file waits in the
    // thread's queue, as checked after the steps.
    cam.cameraPlaybackStart("rec-0900", kDay + 9 * 3600, kDay + 9 * 3600 + 600);
    // Each step is a camera call, the playback action it must send, and an optional integer field
    // with its expected value.
    struct Step { std::function<void()> call; int action; const char *field; int value; };
    const Step steps[] = {
        {[&] { cam.cameraPlaybackPause(); }, 3, nullptr, 0},
        {[&] { cam.cameraPlaybackContinue(); }, 4, nullptr, 0},
        {[&] { cam.cameraPlaybackFast(4); }, 6, "speed", 4},
        {[&] { cam.cameraPlaybackSlow(2); }, 7, "speed", 2},
        {[&] { cam.cameraPlaybackNormal(); }, 9, nullptr, 0},
        {[&] { cam.cameraPlaybackPosition(kDay + 8 * 3600 + 30); }, 5, "seek_time", kDay + 8 * 3600 + 30},
        {[&] { cam.cameraPlaybackstep(); }, 12, nullptr, 0},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.action);
        s.call();
        // Each call waits for its own action before the next is made, so a command sent out of
        // order fails here and not later.
        ASSERT_TRUE(waitAction(sim, s.action));
        if (s.field) {
            // Every action appears once in this list, so the first request of that action is the
            // one just sent.
            EXPECT_EQ(actions(sim, s.action)[0].intField(s.field), s.value);
        }
    }
    EXPECT_EQ(actions(sim, 1).size(), 1u) << "a start while playing is dropped";
    EXPECT_EQ(cam.playbackThread()->queuedFileRecords(), 1) << "its file waits for the next start";

    // The signal carries the day mask, the month and the year, in that order.
    QSignalSpy monthSpy(&cam, &CameraDevice::sendCurrCameraMonthQueryCamera);
    // The request's channel (int_value1 = 2) comes from setChan(2), not from this call's first
    // argument.
    cam.cameraPlaybackVideoQuery(1, 2025, 12, 0);
    ASSERT_TRUE(waitFor([&] { return monthSpy.size() == 1; }));
    EXPECT_EQ(monthSpy[0][0].toInt(), 0b1010) << "day d in bit d";
    EXPECT_EQ(monthSpy[0][1].toInt(), 12);
    EXPECT_EQ(monthSpy[0][2].toInt(), 2025);
    gnxp2sim::Request q;
    ASSERT_TRUE(sim.waitRequest(100700, 30000, &q));
    EXPECT_EQ(q.kind, Kind::Command);
    EXPECT_EQ(q.intField("action"), 5002);
    EXPECT_EQ(q.intField("int_value1"), 2);
    EXPECT_EQ(q.intField("int_value3"), 2025);
    EXPECT_EQ(q.intField("int_value4"), 12);
    gnxp2sim::Reply refused;
    refused.result = 1002;
    // A result of 1002 makes the next month answer a refusal.
    sim.script(100700, refused);
    monthSpy.clear();
    cam.cameraPlaybackVideoQuery(1, 2025, 11, 0);
    // Waiting for the second request, not for a fixed time, makes sure the refused answer was sent
    // before the check.
    ASSERT_TRUE(sim.waitRequest(100700, 30000, nullptr, 2));
    cam.cameraPlaybackVideoQuery(1, 2025, 11, 0); // a marker: its request follows the refusal
    ASSERT_TRUE(sim.waitRequest(100700, 30000, nullptr, 3));
    EXPECT_TRUE(monthSpy.isEmpty()) << "a refused month answer emits nothing";

    // pbResultReady2 is emitted when the close finishes; the spy counts it.
    QSignalSpy closed(cam.playbackThread(), &PbWorkerThread::pbResultReady2);
    cam.cameraPlaybackClose();
    // Close drops the playback connection; the thread must then report that it is not playing.
    ASSERT_TRUE(sim.waitConnections(Kind::Playback, 0, 30000));
    EXPECT_TRUE(waitFor([&] { return closed.size() == 1; }));
    EXPECT_FALSE(cam.playbackThread()->isPlaying());
    cam.cameraPlaybackOpen();
    // The queued rec-0900 is started before rec-1000, so the second start request names it.
    cam.cameraPlaybackStart("rec-1000", kDay + 10 * 3600, kDay + 10 * 3600 + 600);
    ASSERT_TRUE(waitAction(sim, 1, 2));
    EXPECT_EQ(actions(sim, 1)[1].textField("filename"), "rec-0900") << "the waiting file goes first";
    cam.pbCameraDisconnect(&tile.lab); // close-camera flag clear: only the tile is stored
    // Disconnecting the tile leaves the playback connection open, since the close flag is clear.
    EXPECT_EQ(sim.connections(Kind::Playback), 1);
}

TEST_F(LanPlaybackTest, TheMediaCallbackFeedsOnlyTheTilesCurrentCameraOnThePlaybackPage)
{
    auto c = rectest::clip(rectest::Codec::H265);
    gnxp2sim::Simulator sim;
    sim.setStream(Kind::Playback, recordedStream(*c, 75));
    Login login(sim);
    PbTile tile(login.handle);
    CameraDevice cam;
    cam.setHandle(login.handle);
    cam.setChan(0);
    cam.pbCameraConnect(&tile.lab);
    cam.cameraPlaybackOpen();
    cam.cameraPlaybackStart("rec", kDay, kDay + 3600);
    // Two distinct frame seconds shown means playback is running before the gate is changed.
    ASSERT_TRUE(waitFor([&] { return tile.seconds >= 2; }));

    // The tile moved on to another camera: this connection's frames are no longer its own.
    {
        QMutexLocker lock(&tile.mutex);
        tile.lab.handle = nullptr;
        // The context now holds the tile's address while the camera's handle is login.handle, so
        // the callback treats the frames as another camera's.
        cam.getPBStreamInfo()->tileHandle = &tile; // what a newer open of another camera leaves
    }
    uint64_t sent = sim.framesSent(Kind::Playback);
    // Progress is measured in frames the simulator sent rather than in time: 60 frames let those
    // already in flight drain, then 90 more must add no second.
    ASSERT_TRUE(waitFor([&] { return sim.framesSent(Kind::Playback) >= sent + 60; }));
    int seen = tile.seconds;
    ASSERT_TRUE(waitFor([&] { return sim.framesSent(Kind::Playback) >= sent + 150; }));
    // One extra second is allowed for a frame already queued in the player when the gate changed.
    EXPECT_LE(tile.seconds, seen + 1) << "frames of another camera are dropped";

    // With the camera's own handle back in the context, as the end-frame test sets it, the page is
    // the only gate left.
    cam.getPBStreamInfo()->tileHandle = login.handle;
    window->onBtnFunc(MainVms::PagePreview);
    sent = sim.framesSent(Kind::Playback);
    ASSERT_TRUE(waitFor([&] { return sim.framesSent(Kind::Playback) >= sent + 60; }));
    seen = tile.seconds;
    ASSERT_TRUE(waitFor([&] { return sim.framesSent(Kind::Playback) >= sent + 150; }));
    // The same frame-count measure as above, now with the live page shown.
    EXPECT_LE(tile.seconds, seen + 1) << "nothing is played while the live page is shown";
    window->onBtnFunc(MainVms::PagePlayback);
    EXPECT_TRUE(waitFor([&] { return tile.seconds >= seen + 2; })) << "and it plays again";
}

TEST_F(LanPlaybackTest, ACameraGoneWithQueuedCommandsLeavesNoPlaybackConnection)
{
    auto c = rectest::clip(rectest::Codec::H264);
    gnxp2sim::Simulator sim;
    sim.setStream(Kind::Playback, recordedStream(*c, 100));
    Login login(sim);
    PbTile tile(login.handle);
    auto cam = std::make_unique<CameraDevice>();
    cam->setHandle(login.handle);
    cam->setChan(0);
    cam->pbCameraConnect(&tile.lab);
    cam->cameraPlaybackOpen();
    cam->cameraPlaybackStart("rec", kDay, kDay + 3600);
    ASSERT_TRUE(waitFor([&] { return tile.seconds >= 1; }));
    // Twenty step commands are queued faster than the device answers them, so some are still
    // queued when the camera goes.
    for (int i = 0; i < 20; i++)
        cam->cameraPlaybackstep();
    auto *copy = new CameraDevice;
    copy->setCameraParentCam(cam.get());
    // The copy is attached to the same tile, so the tile is still in use after the parent goes.
    copy->pbCameraConnect(&tile.lab);
    // The parent is destroyed with step commands still queued.
    cam.reset();
    EXPECT_EQ(copy->getCameraParentCam(), nullptr) << "a copy never reaches a parent that is gone";
    delete copy;
    EXPECT_TRUE(sim.waitConnections(Kind::Playback, 0, 30000));
    // Fewer than twenty step actions reached the device, so the queue was dropped rather than
    // drained.
    EXPECT_LT(actions(sim, 12).size(), 20u) << "the queued commands were dropped";
}

TEST_F(LanPlaybackTest, EndFramesOnAnyPageAndMutedAudio)
{
    CameraDevice cam;
    // There is no login; the test calls the playback media callback itself with this camera's
    // context.
    cam.setHandle(reinterpret_cast<void *>(0x10));
    camera_playback_cb_ctx_t *ctx = cam.getPBStreamInfo();
    // The context's tile handle matches the camera's handle, so the tile gate lets frames through.
    ctx->tileHandle = cam.getHandle();
    QSignalSpy ended(&cam, &CameraDevice::sendCameraPlaybackIsEnd);
    gnxp_stream_info_t info{};
    info.frame_type = 'E';
    window->onBtnFunc(MainVms::PagePreview);
    // An end frame ('E') with an empty payload, sent while the live page is shown.
    client_media_pb_msg_cb(nullptr, "", 0, GNXP_STREAM_H264, info, ctx);
    EXPECT_EQ(ended.size(), 1) << "the end of a record counts on the live page too";

    window->onBtnFunc(MainVms::PagePlayback);
    MemPlayer player;
    // The audio path needs a player in the context before it counts kinds.
    ctx->player = &player;
    char aac[16] = {};
    info.frame_type = 'A';
    cam.setPlaybackAudioMuted(true);
    // audioKinds stays 0 while muted, so muted audio is dropped before it is counted.
    client_media_pb_msg_cb(nullptr, aac, sizeof aac, kLiveAudioAac, info, ctx);
    EXPECT_EQ(ctx->audioKinds, 0) << "muted audio is dropped before it counts";
    cam.setPlaybackAudioMuted(false);
    client_media_pb_msg_cb(nullptr, aac, sizeof aac, kLiveAudioAac, info, ctx);
    EXPECT_EQ(ctx->audioKinds, 1);
    // Cleared because the camera and its context outlive this local player.
    ctx->player = nullptr;
}

TEST_F(LanPlaybackTest, CopiesAreListedOnceAndGoWhenReleasedOrWhenTheirDownloadsEnd)
{
    CameraDevice parent;
    parent.setHandle(reinterpret_cast<void *>(0x20));
    parent.setChan(5);
    parent.setName("Door");
    PbTile tile(parent.getHandle());

    auto *copy = new CameraDevice;
    // A copy takes its handle, channel and name from the parent, as the next three checks show.
    copy->setCameraParentCam(&parent);
    EXPECT_EQ(copy->getHandle(), parent.getHandle());
    EXPECT_EQ(copy->getChan(), 5);
    EXPECT_EQ(copy->getName(), "Door");
    copy->pbCameraConnect(&tile.lab);
    // A second connect of the same tile must not list the copy twice.
    copy->pbCameraConnect(&tile.lab);
    EXPECT_EQ(parent.virtualCameras().size(), 1) << "a copy is listed once";
    // QPointer turns null when the copy is deleted, which is how removal is observed.
    QPointer<CameraDevice> gone(copy);
    copy->setIsCloseCamera(true);
    // With the close flag set and no download running, the disconnect deletes the copy and removes
    // it from the parent's list.
    copy->pbCameraDisconnect(&tile.lab);
    EXPECT_TRUE(gone.isNull()) << "no download: removed at once";
    EXPECT_TRUE(parent.virtualCameras().isEmpty());

    CameraDevice stranger;
    // -1 for a camera that was never a copy of this parent, and for null.
    EXPECT_EQ(parent.removeVirtualCamera(&stranger), -1);
    EXPECT_EQ(parent.removeVirtualCamera(nullptr), -1);

    // A 100 ms removal interval makes the retry after the download ends come quickly; TearDown
    // restores it.
    CameraDevice::setRemovalIntervalMs(100);
    copy = new CameraDevice;
    copy->setCameraParentCam(&parent);
    copy->pbCameraConnect(&tile.lab);
    // A download use count of 1 keeps the copy alive past its disconnect.
    copy->changeDownloadUseCount(1);
    QPointer<CameraDevice> kept(copy);
    copy->setIsCloseCamera(true);
    copy->pbCameraDisconnect(&tile.lab);
    // After 400 ms, four removal intervals, the copy must still exist.
    EXPECT_FALSE(waitFor([&] { return kept.isNull(); }, 400)) << "kept while its download runs";
    EXPECT_EQ(parent.virtualCameras().size(), 1);
    kept->changeDownloadUseCount(-1);
    EXPECT_TRUE(waitFor([&] { return kept.isNull(); }, 30000)) << "removed once the download ended";
    EXPECT_TRUE(parent.virtualCameras().isEmpty());
}

TEST_F(LanPlaybackTest, ADaySearchedInPagesPlaysThroughItsRecordsAtTheChosenSpeed)
{
    auto c = rectest::clip(rectest::Codec::H264);
    gnxp2sim::Simulator sim;
    sim.setStream(Kind::Playback, recordedStream(*c, 150));
    // Newest first, as the device lists them: the walk goes from entry i to entry i - 1.
    std::vector<gnxp2sim::Record> recs;
    for (int i = 0; i < 130; i++)
        recs.push_back({0, 1, "rec" + std::to_string(i), kDay + 80000 - i * 600, kDay + 80002 - i * 600, 10, 1});
    sim.setRecords(recs);
    Login login(sim);
    PbTile tile(login.handle);
    CameraDevice cam;
    cam.setHandle(login.handle);
    cam.setChan(0);
    QSignalSpy listed(&cam, &CameraDevice::sendCurrCameraVideoListCamera);
    cam.searchThread()->setThreadInfo(&cam, false, kDay, cam.getAllVideoInfo(),
                                      cam.getAllVideoList(), cam.getCameraVideoCount());
    cam.searchThread()->setThreadRunEnable(false);
    cam.searchThread()->start();
    ASSERT_TRUE(waitFor([&] { return listed.size() == 1; }));
    ASSERT_EQ(listed[0][2].toInt(), 130);
    int pages = 0;
    for (const gnxp2sim::Request &r : sim.requests())
        pages += r.cmd == 100402;
    EXPECT_EQ(pages, 3);

    QSignalSpy next(&cam, &CameraDevice::sendNextVideoTime);
    // Entry 2 is rec2, so the walk goes on to rec1 and then rec0, the day's last record.
    const S_RECORD_FILEINFO &first = cam.getAllVideoInfo()[2];
    cam.setCurrentVideoTime(first.startTime, first.endTime, first.fileType);
    // Direction 1 with speed 2 is sent as action 6 with speed 2 each time a following record
    // starts.
    cam.setVideoPlaybackSpeed(1, 2);
    cam.pbCameraConnect(&tile.lab);
    cam.cameraPlaybackOpen();
    cam.cameraPlaybackStart(first.szRecordName, first.startTime, first.endTime);
    ASSERT_TRUE(waitFor([&] { return next.size() == 2 && cam.getIsEndStatus(); }, 30000));
    // The first following record announced is rec1 at kDay + 79400, the second is rec0 at kDay +
    // 80000.
    EXPECT_EQ(next[0][0].toInt(), kDay + 80000 - 600);
    EXPECT_EQ(next[1][0].toInt(), kDay + 80000);
    EXPECT_EQ(cam.getVideoStatus(), 2) << "paused after the day's last record";
    // Action 3, the pause, is sent after rec0 ends.
    ASSERT_TRUE(waitAction(sim, 3));
    std::vector<std::string> started;
    for (const gnxp2sim::Request &r : actions(sim, 1))
        started.push_back(r.textField("filename"));
    EXPECT_EQ(started, (std::vector<std::string>{"rec2", "rec1", "rec0"}));
    auto fast = actions(sim, 6);
    ASSERT_EQ(fast.size(), 2u) << "the speed goes again with each following record";
    EXPECT_EQ(fast[0].intField("speed"), 2);
    // The walk reuses one playback connection for all three records.
    EXPECT_EQ(sim.connections(Kind::Playback), 1);
}
