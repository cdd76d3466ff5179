// The LAN camera object without a device: its defaults, the continuity and audio-kind rules
// of live video, and the media callback's routing with the main window's page gate.
#include "camera/cameradevice.h"
#include "camera/workerthread.h"
#include "ffmpeg/recoder.h"
#include "mainvms.h"

#include "../13_LoginPage/session_fixture.h"
#include "log_capture.h"
#include "lan_stream_util.h"
#include "media_file.h"

#include "kes_platform_log.h"

#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace rectest;

namespace {

gnxp_stream_info_t frameInfo(char letter, uint32_t seq, int16_t w = 640, int16_t h = 360)
{
    gnxp_stream_info_t info{};
    info.frame_type = letter;
    info.seq = seq;
    info.sec = 1767225600u + seq / 25;
    info.msec = (seq % 25) * 40;
    if (letter == 'I' || letter == 'P') {
        info.u.video.width = w;
        info.u.video.height = h;
    } else {
        info.u.value = 8000;
    }
    return info;
}

// onPlatformLine appends and platformLogged scans under this one lock. The list is never cleared,
// so a search also matches lines from earlier tests in the process.
std::mutex g_platformMutex;
std::vector<std::string> g_platformLines;

// Stores the level, a space, then the text, so searching for "2 " plus a text checks the level as
// well.
void onPlatformLine(int level, const char *, const char *line)
{
    std::lock_guard<std::mutex> lock(g_platformMutex);
    g_platformLines.push_back(std::to_string(level) + " " + line);
}

bool platformLogged(const std::string &text)
{
    std::lock_guard<std::mutex> lock(g_platformMutex);
    for (const std::string &l : g_platformLines)
        if (l.find(text) != std::string::npos)
            return true;
    return false;
}

} // namespace

TEST(CameraDevice, LifecycleLinesGoToThePlatformLog)
{
    // Registered before the camera is built so that its creation line is caught.
    kes_set_callback(onPlatformLine);
    char created[64], start[64], end[64];
    {
        CameraDevice cam;
        // The expected texts are built with %p from this camera's own address, so they match only
        // its lines, not those of other cameras.
        std::snprintf(created, sizeof created, "Device create. [%p], previewWorkerThread[%p]",
                      static_cast<void *>(&cam), static_cast<void *>(cam.previewThread()));
        std::snprintf(start, sizeof start, "Device destroy......start[%p]. parent[(nil)]",
                      static_cast<void *>(&cam));
        std::snprintf(end, sizeof end, "Device destroy......end[%p]. parent[(nil)]",
                      static_cast<void *>(&cam));
    }
    // The destroy-end line can arrive after the scope has closed, so it is polled for; the other
    // checks run only once it is there.
    EXPECT_TRUE(lanstream::waitFor([&] { return platformLogged(end); }));
    EXPECT_TRUE(platformLogged(std::string("2 ") + created));
    EXPECT_TRUE(platformLogged(start));
    EXPECT_TRUE(platformLogged("cameradevice.cpp:"));
    // Stops the capture so later tests do not fill g_platformLines.
    kes_set_callback(nullptr);
}

TEST(CameraDevice, NewCameraHasTheDocumentedDefaults)
{
    CameraDevice cam;
    EXPECT_EQ(cam.getChan(), -1);
    EXPECT_EQ(cam.getCameraDefinitState(), 1);
    EXPECT_EQ(cam.getScreenIndex(), -1);
    EXPECT_EQ(cam.getNeicunIsFull(), -1);
    EXPECT_EQ(cam.boundTileCount(), 0);
    EXPECT_EQ(cam.recorder(), nullptr) << "made on the first live binding";
    const NV_IPCListItem &pre = cam.previousCameraRsp();
    EXPECT_EQ(pre.bconnect, -1);
    EXPECT_EQ(pre.brecord, -1);
    EXPECT_EQ(pre.bflip, -1);
    EXPECT_EQ(pre.daynightmode, -1);
    // The pre-stream record starts out pointing back at the camera that owns it.
    EXPECT_EQ(cam.getPreStreamInfo()->camera.load(), &cam);
    EXPECT_FALSE(cam.previewThread()->isRunning()) << "started by the first binding";
    // 101 is out of range and reads back as 0, while 100 is kept, so 100 is the highest value
    // stored.
    cam.setCameraMotionWifiValue(101);
    EXPECT_EQ(cam.getCameraMotionWifiValue(), 0);
    cam.setCameraMotionWifiValue(100);
    EXPECT_EQ(cam.getCameraMotionWifiValue(), 100);
}

TEST(CameraDevice, CamerasMadeOnAnotherThreadLiveOnTheGuiThreadWithTheirParent)
{
    QObject owner;
    CameraDevice *made = nullptr;
    std::unique_ptr<QThread> t(QThread::create([&] { made = CameraDevice::create(&owner); }));
    t->start();
    // The worker blocks until the GUI thread has built the camera.
    ASSERT_TRUE(lanstream::waitFor([&] { return t->isFinished(); }));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->thread(), QCoreApplication::instance()->thread());
    EXPECT_EQ(made->parent(), &owner);
    EXPECT_EQ(made->previewThread()->thread(), QCoreApplication::instance()->thread());
}

TEST(CameraDevice, FirstStatusComparisonSignalsAllFourThenOnlyChanges)
{
    CameraDevice cam;
    QSignalSpy conn(&cam, &CameraDevice::sendCameraBconnect), rec(&cam, &CameraDevice::sendCameraBrecord),
        flip(&cam, &CameraDevice::sendCameraBflip), dn(&cam, &CameraDevice::sendCameraDaynightmode);
    NV_IPCListItem *now = cam.getCameraState();
    // The previous state starts at -1 in all four fields and the current state at zero, so all
    // four differ on the first comparison.
    cam.compareCameraRsp(); // all zero against -1
    EXPECT_EQ(conn.count(), 1);
    EXPECT_EQ(rec.count(), 1);
    EXPECT_EQ(flip.count(), 1);
    EXPECT_EQ(dn.count(), 1);
    // Only bflip changes here: the connect and day/night signals stay at one, while the record
    // signal fires again anyway.
    now->bflip = 1;
    cam.compareCameraRsp();
    EXPECT_EQ(conn.count(), 1);
    EXPECT_EQ(rec.count(), 2) << "the record state is told on every comparison";
    EXPECT_EQ(flip.count(), 2);
    EXPECT_EQ(flip.last().at(0).toInt(), 1);
    EXPECT_EQ(dn.count(), 1);
}

TEST(CameraDevice, StreamSwitchNeedsAConnectedChannel)
{
    CameraDevice cam;
    QSignalSpy def(&cam, &CameraDevice::sendDefinitionState);
    // With bconnect at 0 the switch does nothing: no signal is sent and the state stays 1.
    cam.getCameraState()->bconnect = 0;
    cam.cameraDefinition();
    EXPECT_EQ(def.count(), 0);
    EXPECT_EQ(cam.getCameraDefinitState(), 1);
    cam.getCameraState()->bconnect = 1;
    cam.cameraDefinition();
    ASSERT_EQ(def.count(), 1);
    // Once the channel is connected, the state goes from 1 to 0 and the new value is sent.
    EXPECT_EQ(def.last().at(0).toInt(), 0);
    EXPECT_EQ(cam.getCameraDefinitState(), 0);
}

TEST(CameraDevice, LiveVideoContinuity)
{
    // shown[i] is the result expected for frames[i].
    struct Case { const char *name; std::vector<std::pair<char, uint32_t>> frames; std::vector<bool> shown; };
    const Case cases[] = {
        {"a stream joined at a P frame waits for a key frame", {{'P', 0}, {'P', 1}, {'I', 2}, {'P', 3}}, {false, false, true, true}},
        {"a gap drops P frames until the next key frame", {{'I', 4}, {'P', 5}, {'P', 6}, {'P', 8}, {'P', 9}, {'I', 10}, {'P', 11}}, {true, true, true, false, false, true, true}},
        {"a key frame after a gap starts again", {{'I', 5}, {'P', 6}, {'I', 9}, {'P', 10}}, {true, true, true, true}},
        {"numbers wrap", {{'I', 0xFFFFFFFFu}, {'P', 0}, {'P', 1}}, {true, true, true}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh context so that no sync state carries over between cases.
        camera_preview_cb_ctx_t ctx;
        for (size_t i = 0; i < c.frames.size(); i++)
            EXPECT_EQ(CameraDevice::checkPreFrame(c.frames[i].first, c.frames[i].second, &ctx), c.shown[i]) << i;
    }
    // Trace: after I5, P8 skips 6 and 7, so the stream drops out of sync and logs "return false".
    // I9 then starts again without logging. I12, although it follows a gap, is a key frame while
    // in sync, and it logs "return true".
    velkor::test::LogCapture log;
    camera_preview_cb_ctx_t ctx;
    CameraDevice::checkPreFrame('I', 5, &ctx);
    CameraDevice::checkPreFrame('P', 8, &ctx);
    EXPECT_FALSE(ctx.synced);
    EXPECT_TRUE(log.contains("return false !!!!!!"));
    EXPECT_FALSE(log.contains("return true ")) << "unsynced: a key frame starts quietly";
    CameraDevice::checkPreFrame('I', 9, &ctx);
    CameraDevice::checkPreFrame('I', 12, &ctx); // a gap, but a key frame
    EXPECT_TRUE(log.contains("return true "));
}

TEST(CameraDevice, AudioKindsPlayPcmOnlyUntilAacArrives)
{
    // kinds collects the audio types seen so far: 257 adds 2 and 258 adds 1. A 257 frame plays
    // only while the 1 from 258 is absent: 2, 2, 3, then false at 3, while 258 keeps playing.
    int kinds = 0;
    const int types[] = {257, 257, 258, 257, 258};
    const bool played[] = {true, true, true, false, true};
    const int after[] = {2, 2, 3, 3, 3};
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(checkAudioType(types[i], &kinds), played[i]) << i;
        EXPECT_EQ(kinds, after[i]) << i;
    }
    kinds = 0;
    EXPECT_TRUE(checkAudioType(258, &kinds));
    EXPECT_EQ(kinds, 1);
    EXPECT_FALSE(checkAudioType(257, &kinds)) << "AAC seen first: PCM never plays";
    // A type that is neither 257 nor 258 is never played.
    EXPECT_FALSE(checkAudioType(1, &kinds));
}

TEST(CameraDevice, MediaHeaderBytes)
{
    QV_MEDIA_HEADER h;
    // A width of -2 checks that the 16-bit field is sign-extended when widened.
    gnxp_stream_info_t v = frameInfo('I', 0, -2, 1080);
    v.sec = 0x12345678;
    v.msec = 250;
    ASSERT_TRUE(fillMediaHeader(&h, 2, v, 777));
    // b aliases h, so b[16] also shows the later fills into the same header.
    const auto *b = reinterpret_cast<const uint8_t *>(&h);
    for (int i = 0; i < 12; i++)
        EXPECT_EQ(b[i], 0);
    EXPECT_EQ(h.codec, 4u);
    EXPECT_EQ(b[16], 0xF0);
    EXPECT_EQ(h.width, -2) << "16-bit width widened with its sign";
    EXPECT_EQ(h.height, 1080);
    // 0x12345678 times 1000 does not fit in 32 bits: the expected value is worked out in 64 bits
    // and truncated, as timeMs is.
    EXPECT_EQ(h.timeMs, uint32_t(uint64_t(0x12345678) * 1000 + 250));
    EXPECT_EQ(h.seconds, 0x12345678u);
    EXPECT_EQ(h.length, 777u);
    ASSERT_TRUE(fillMediaHeader(&h, 1, frameInfo('P', 1), 5));
    EXPECT_EQ(h.codec, 1u);
    EXPECT_EQ(b[16], 0xF1);
    ASSERT_TRUE(fillMediaHeader(&h, 258, frameInfo('A', 1), 5));
    // Type 258 maps to codec 129 and marker 0xFA. For audio the width and height fields hold 16
    // and 1, and the sample rate is taken from the frame's value field.
    EXPECT_EQ(h.codec, 129u);
    EXPECT_EQ(b[16], 0xFA);
    EXPECT_EQ(h.sampleRate, 8000u);
    EXPECT_EQ(h.width, 16);
    EXPECT_EQ(h.height, 1);
    ASSERT_TRUE(fillMediaHeader(&h, 257, frameInfo('A', 1), 5));
    EXPECT_EQ(h.codec, 134u);
    // Type 256 is rejected, so fillMediaHeader returns false.
    EXPECT_FALSE(fillMediaHeader(&h, 256, frameInfo('A', 1), 5));
}

// The tile's frame-time callback runs on a player thread: the record reaches the GUI thread.
TEST(CameraDevice, PlaybackFrameRecordGoesOutThroughSendPbImg)
{
    CameraDevice cam;
    const QMetaObject *mo = cam.metaObject();
    // The signal's name and argument list must stay as written, and it must keep its place between
    // sendDefinitionState and snapshotStatus in the meta-object's signal order.
    const int sig = mo->indexOfSignal("send_pbImg(image_info_t*)");
    ASSERT_GE(sig, 0);
    EXPECT_EQ(mo->indexOfSignal("sendDefinitionState(int)"), sig - 1);
    EXPECT_EQ(mo->indexOfSignal("snapshotStatus(int)"), sig + 1);
    QObject receiver;
    image_info_t *got = nullptr;
    QThread *on = nullptr;
    // The receiver lives on the test thread, so an emit from the std::thread below is queued and
    // runs here, not on the emitting thread.
    QObject::connect(&cam, &CameraDevice::send_pbImg, &receiver, [&](image_info_t *info) {
        got = info;
        on = QThread::currentThread();
    });
    std::thread player([&cam] {
        cam.getPbImageInfo()->time = 1765533600u;
        emit cam.send_pbImg(cam.getPbImageInfo());
    });
    player.join();
    ASSERT_TRUE(lanstream::waitFor([&] { return got != nullptr; }));
    // The camera's own record arrives, not a copy, along with the time written on the player
    // thread.
    EXPECT_EQ(got, cam.getPbImageInfo());
    EXPECT_EQ(got->time, 1765533600u);
    EXPECT_EQ(on, QThread::currentThread());
}

class CameraMediaTest : public velkor::test::SessionTest
{
};

// The media threads read the page from a published value, never from the window, which may be
// going away on the GUI thread: without a window no player is fed.
TEST_F(CameraMediaTest, TheMediaPathReadsThePublishedPageAndNoneWithoutAWindow)
{
    {
        MainVms w;
        EXPECT_EQ(MainVms::shownPage(), int(MainVms::PagePreview));
        w.onBtnFunc(MainVms::PagePlayback);
        EXPECT_EQ(MainVms::shownPage(), int(MainVms::PagePlayback));
        w.onBtnFunc(MainVms::PagePreview);
        EXPECT_EQ(MainVms::shownPage(), int(MainVms::PagePreview));
    }
    // Once the window is destroyed, the published page is -1.
    EXPECT_EQ(MainVms::shownPage(), -1);
    auto c = clip(Codec::H264);
    ASSERT_TRUE(c);
    camera_preview_cb_ctx_t ctx;
    const AVPacket *p = c->packets[0].get();
    // With no window, the frame reaches no player, so the context's header, zero from
    // construction, is never filled.
    client_media_msg_cb(nullptr, reinterpret_cast<const char *>(p->data), p->size, 1,
                        frameInfo('I', 0), &ctx);
    EXPECT_EQ(ctx.header.length, 0u);
}

// Frames go through the live callback as a pump thread would hand them. The shared header is
// filled only on the way to the players, so it tells which frames reached them.
TEST_F(CameraMediaTest, PlaybackPageStopsThePlayersWhileTheRecorderIsStillFed)
{
    // A null context makes the callback return without touching anything.
    client_media_msg_cb(nullptr, "x", 1, 1, frameInfo('I', 0), nullptr); // no context: nothing
    auto c = clip(Codec::H264);
    ASSERT_TRUE(c);
    MainVms w;
    camera_preview_cb_ctx_t ctx;
    // The recorder hangs off the context, so it gets frames from this callback whatever page is
    // shown.
    Recoder rec;
    ctx.recorder = &rec;
    QString file = path("gate.mp4");
    rec.start_record(file);
    auto feed = [&](uint32_t seq) {
        const AVPacket *p = c->packets[seq % c->packets.size()].get();
        char letter = (p->flags & AV_PKT_FLAG_KEY) ? 'I' : 'P';
        client_media_msg_cb(nullptr, reinterpret_cast<const char *>(p->data), p->size, 1,
                            frameInfo(letter, seq), &ctx);
    };
    uint32_t seq = 0;
    for (; seq < 50; seq++) // preview page: every frame is shown
        feed(seq);
    // After 50 frames the header holds the size of packet 49, the last one handed to the players.
    EXPECT_EQ(ctx.header.length, uint32_t(c->packets[49]->size));
    EXPECT_EQ(ctx.lastSeq, 49u);
    w.onBtnFunc(MainVms::PagePlayback);
    ASSERT_EQ(w.getCurView(), 1);
    // Cleared so that any fill during the playback page would show.
    std::memset(&ctx.header, 0, sizeof ctx.header);
    for (; seq < 150; seq++)
        feed(seq);
    EXPECT_EQ(ctx.header.length, 0u) << "no player input on the playback page";
    EXPECT_EQ(ctx.lastSeq, 49u) << "continuity is not followed there";
    w.onBtnFunc(MainVms::PagePreview);
    for (; seq < 160; seq++) // back: a gap, so P frames wait for the key frame at 150
        feed(seq);
    EXPECT_EQ(ctx.lastSeq, 159u);
    // Audio on the preview page: PCM, PCM, AAC, PCM; the last PCM reaches no player.
    QByteArray pcm = tone(8000, 40, 440);
    // Each frame has its own length, so each recorded header length tells which frame was filled.
    int lengths[] = {100, 102, 104, 106};
    int types[] = {257, 257, 258, 257};
    uint32_t seen[4];
    for (int i = 0; i < 4; i++) {
        std::memset(&ctx.header, 0, sizeof ctx.header);
        client_media_msg_cb(nullptr, pcm.constData(), lengths[i], types[i], frameInfo('A', seq), &ctx);
        seen[i] = ctx.header.length;
    }
    EXPECT_EQ(seen[0], 100u);
    EXPECT_EQ(seen[1], 102u);
    EXPECT_EQ(seen[2], 104u);
    // The fourth frame is PCM after AAC, so checkAudioType refuses it and the header stays 0.
    EXPECT_EQ(seen[3], 0u);
    rec.stop_record();
    FileInfo info = probe(file);
    ASSERT_TRUE(info.ok) << info.error;
    // Every frame from the first key frame is in the file, those of the playback page too.
    EXPECT_EQ(info.videoPackets(), 160);
}
