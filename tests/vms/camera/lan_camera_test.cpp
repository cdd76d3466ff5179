// A LAN camera against the device simulator streaming the emulated H.264/H.265 clips: one
// stream connection shared by its tiles, the key frame asked for on return to the preview
// page, PCM and AAC audio, reconnection after a dropped connection, destruction while frames
// arrive, and two cameras side by side.
#include "camera/cameradevice.h"
#include "camera/workerthread.h"
#include "ffmpeg/recoder.h"
#include "mainvms.h"

#include "../13_LoginPage/session_fixture.h"
#include "lan_stream_util.h"
#include "log_capture.h"
#include "media_file.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <gtest/gtest.h>

#include <memory>

using namespace lanstream;
using namespace rectest;
using gnxp2sim::Kind;

namespace {

// How many times the device was asked to start a preview stream.
int previewOpens(const gnxp2sim::Simulator &sim)
{
    int n = 0;
    // A request counts only when its cmd is 100600 and its action is 1. The bool adds 1 per match,
    // so other actions of the same command are left out.
    for (const gnxp2sim::Request &r : sim.requests())
        n += r.cmd == 100600 && r.intField("action") == 1;
    return n;
}

std::unique_ptr<CameraDevice> camera(const Login &login)
{
    // The camera is not logged in itself; it uses the handle opened by login and watches channel
    // 0.
    auto cam = std::make_unique<CameraDevice>();
    cam->setHandle(login.handle);
    cam->setChan(0);
    return cam;
}

// Every video packet of a recording, decoded: the picture sizes seen and the decode errors.
struct Decoded
{
    // codec stays AV_CODEC_ID_NONE when the file cannot be opened or has no video stream, and the
    // counts then stay 0.
    AVCodecID codec = AV_CODEC_ID_NONE;
    // frames counts decoded pictures, errors counts packets the decoder refused, and wrongSize
    // counts pictures whose size is not the expected width and height.
    int frames = 0, errors = 0, wrongSize = 0;
};

// Opens the file, decodes every packet of its best video stream and counts frames, errors and
// wrongly sized pictures. A file that cannot be opened gives an empty Decoded, which fails the
// caller's frame-count checks.
Decoded decodeVideo(const QString &path, int width, int height)
{
    Decoded out;
    AVFormatContext *fmt = nullptr;
    QByteArray name = QFile::encodeName(path);
    if (avformat_open_input(&fmt, name.constData(), nullptr, nullptr) < 0)
        return out;
    // Stream info is probed so that the stream's codec parameters are filled before the decoder is
    // set up from them.
    avformat_find_stream_info(fmt, nullptr);
    int vi = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (vi >= 0) {
        const AVCodecParameters *par = fmt->streams[vi]->codecpar;
        out.codec = par->codec_id;
        const AVCodec *dec = avcodec_find_decoder(par->codec_id);
        AVCodecContext *ctx = avcodec_alloc_context3(dec);
        avcodec_parameters_to_context(ctx, par);
        avcodec_open2(ctx, dec, nullptr);
        AVPacket *pkt = av_packet_alloc();
        AVFrame *f = av_frame_alloc();
        // Pulls every frame the decoder has ready. It runs after each packet because one packet
        // can give zero frames or several.
        auto drain = [&] {
            while (avcodec_receive_frame(ctx, f) == 0) {
                out.frames++;
                out.wrongSize += f->width != width || f->height != height;
            }
        };
        while (av_read_frame(fmt, pkt) >= 0) {
            if (pkt->stream_index == vi) {
                if (avcodec_send_packet(ctx, pkt) < 0)
                    out.errors++;
                drain();
            }
            // Packets of other streams, such as audio, are released without being decoded.
            av_packet_unref(pkt);
        }
        // A null packet flushes the decoder, so the frames it still holds back are counted by the
        // last drain.
        avcodec_send_packet(ctx, nullptr);
        drain();
        av_frame_free(&f);
        av_packet_free(&pkt);
        avcodec_free_context(&ctx);
    }
    avformat_close_input(&fmt);
    return out;
}

} // namespace

class LanCameraTest : public velkor::test::SessionTest
{
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        window = std::make_unique<MainVms>();
    }
    void TearDown() override
    {
        // Some tests shorten the stall timeouts. They are restored to 3000, 1000 and 10000 here so
        // the next test starts with them again.
        WorkerThread::setStallTimeouts(3000, 1000, 10000);
        window.reset();
        SessionTest::TearDown();
    }
    std::unique_ptr<MainVms> window;
};

TEST_F(LanCameraTest, FirstBindOpensTheStreamASecondTileSharesItTheLastUnbindClosesIt)
{
    // Each codec gets its own simulator, login, camera and tiles, so the second pass starts from
    // nothing.
    for (Codec codec : {Codec::H264, Codec::H265}) {
        SCOPED_TRACE(codec == Codec::H264 ? "H.264" : "H.265");
        auto c = clip(codec);
        ASSERT_TRUE(c);
        gnxp2sim::Simulator sim;
        sim.setStream(Kind::Preview, cameraStream(*c));
        Login login(sim);
        auto cam = camera(login);
        Tile a, b;
        velkor::test::LogCapture log;
        // The log is captured before the first bind so the counts cover that bind alone. log.clear
        // then lets the second bind be checked by itself.
        cam->connectCamera(&a.lab);
        EXPECT_EQ(log.count("m_workerThread void_choose 3"), 1) << "a left-over main stream is closed first";
        EXPECT_EQ(log.count("m_workerThread void_choose 1"), 1);
        ASSERT_TRUE(sim.waitConnections(Kind::Preview, 1, 30000));
        EXPECT_TRUE(waitFor([&] { return a.painted > 0; }));
        log.clear();
        cam->connectCamera(&b.lab);
        EXPECT_TRUE(waitFor([&] { return b.painted > 0; }));
        EXPECT_EQ(log.count("m_workerThread void_choose 1"), 0) << "the second tile shares the stream";
        EXPECT_EQ(cam->boundTileCount(), 2);
        EXPECT_EQ(previewOpens(sim), 1);
        EXPECT_EQ(sim.connections(Kind::Preview), 1);

        std::atomic<int> stopped{0};
        // Unbinding one of two tiles runs the callback once that tile is stopped, but it keeps the
        // one connection open for the other tile.
        cam->disconnectCamera(&a.lab, [&] { stopped++; });
        EXPECT_TRUE(waitFor([&] { return stopped == 1; }));
        int seen = b.seconds;
        EXPECT_TRUE(waitFor([&] { return b.seconds >= seen + 2; })) << "the other tile still plays";
        EXPECT_EQ(sim.connections(Kind::Preview), 1);
        EXPECT_EQ(previewOpens(sim), 1);

        // The last unbind closes the stream on both sides: the simulator's preview connection and
        // stream 1 of the preview thread.
        cam->disconnectCamera(&b.lab);
        EXPECT_TRUE(sim.waitConnections(Kind::Preview, 0, 30000)) << "the last tile closes the stream";
        EXPECT_TRUE(waitFor([&] { return !cam->previewThread()->isStreamOpen(1); }));
        EXPECT_EQ(cam->boundTileCount(), 0);
    }
}

TEST_F(LanCameraTest, ReturnToThePreviewPageAsksForAKeyFrameAndWaitsForIt)
{
    auto c = clip(Codec::H264);
    gnxp2sim::Simulator sim;
    // The third argument of cameraStream paces the sending; 0 elsewhere means as fast as the
    // socket takes the frames.
    sim.setStream(Kind::Preview, cameraStream(*c, false, 100));
    Login login(sim);
    auto cam = camera(login);
    Tile a;
    cam->connectCamera(&a.lab);
    ASSERT_TRUE(waitFor([&] { return a.painted > 0; }));
    QString file = path("rec.mp4");
    cam->recorder()->start_record(file);

    // 200 frames are sent while the playback page is shown. The recording keeps running through
    // that time, which the probe at the end relies on.
    window->onBtnFunc(MainVms::PagePlayback);
    uint64_t sent = sim.framesSent(Kind::Preview);
    ASSERT_TRUE(waitFor([&] { return sim.framesSent(Kind::Preview) >= sent + 200; }));
    velkor::test::LogCapture log;
    int seen = a.seconds;
    window->onBtnFunc(MainVms::PagePreview);
    gnxp2sim::Request set;
    // Coming back to the preview page must send a Set request with action 66 on the preview
    // connection itself. Either of the two log lines then marks the end of the wait for a key
    // frame.
    ASSERT_TRUE(sim.waitRequest(100700, 30000, &set));
    EXPECT_EQ(set.kind, Kind::Preview) << "asked on the stream's own connection";
    EXPECT_EQ(set.intField("action"), 66);
    EXPECT_TRUE(waitFor([&] { return log.contains("return false !!!!!!") || log.contains("return true "); }))
        << "the frames of the playback page left a gap";
    EXPECT_TRUE(waitFor([&] { return a.seconds >= seen + 2; })) << "the picture goes on";
    cam->recorder()->stop_record();
    cam->disconnectCamera(&a.lab);
    // The recorder took the 200 frames of the playback page, less its wait for the first key
    // frame (a group is 50 frames).
    FileInfo info = probe(file);
    ASSERT_TRUE(info.ok) << info.error;
    // The least the file may hold is 200 frames minus one 50-frame group: 150.
    EXPECT_GE(info.videoPackets(), 150);
}

TEST_F(LanCameraTest, PcmThenAacAudioIsPlayedAndRecorded)
{
    auto c = clip(Codec::H264);
    gnxp2sim::Simulator sim;
    gnxp2sim::Stream s = cameraStream(*c, true, 100);
    // After the PCM frames of one pass, the camera's AAC: 16 kHz ADTS frames.
    std::vector<QByteArray> aac = adtsTone(int(c->packets.size()), 440);
    std::vector<gnxp2sim::Frame> frames;
    // The audio stream holds two frames per clip packet. Each step copies one pair, and i / 2 is
    // the packet number that picks the AAC frame: at i = 10, it is aac[5].
    for (size_t i = 0; i < s.frames.size(); i += 2) {
        frames.push_back(s.frames[i]);
        frames.push_back(s.frames[i + 1]);
        gnxp2sim::Frame a;
        a.type = 'A';
        a.streamType = 258;
        // value carries the 16 kHz rate of the ADTS frames.
        a.value = 16000;
        a.payload = aac[i / 2].toStdString();
        if (i >= s.frames.size() / 2) // the second half of the clip has AAC as well
            frames.push_back(a);
    }
    s.frames = frames;
    sim.setStream(Kind::Preview, s);
    Login login(sim);
    auto cam = camera(login);
    Tile a;
    cam->connectCamera(&a.lab);
    ASSERT_TRUE(waitFor([&] { return a.painted > 0; }));
    QString file = path("audio.mp4");
    cam->recorder()->start_record(file);
    uint64_t sent = sim.framesSent(Kind::Preview);
    ASSERT_TRUE(waitFor([&] { return sim.framesSent(Kind::Preview) >= sent + 500; }));
    cam->recorder()->stop_record();
    cam->disconnectCamera(&a.lab);
    ASSERT_TRUE(sim.waitConnections(Kind::Preview, 0, 30000));
    ASSERT_TRUE(waitFor([&] { return !cam->previewThread()->isStreamOpen(1); }));
    // By now the camera has seen both PCM and AAC audio.
    EXPECT_EQ(cam->getPreStreamInfo()->audioKinds, 3) << "both kinds seen: only AAC plays now";
    FileInfo info = probe(file);
    ASSERT_TRUE(info.ok) << info.error;
    // The recording's audio track is AAC, even though PCM frames arrived first and only the second
    // half of each pass adds AAC.
    EXPECT_EQ(info.audio, AV_CODEC_ID_AAC);
    EXPECT_GT(info.audioPackets(), 10);
    DecodedAudio au = decodeAudio(file);
    EXPECT_TRUE(au.ok);
}

TEST_F(LanCameraTest, AConnectionDroppedMidFrameIsOpenedAgainAndThePictureComesBack)
{
    auto c = clip(Codec::H265);
    gnxp2sim::Simulator sim;
    gnxp2sim::Stream s = cameraStream(*c, false, 100);
    s.closeMidFrameAfter = 120; // every connection: 1.2 s of frames, then half a frame
    sim.setStream(Kind::Preview, s);
    // A stream silent for 600 ms is opened again, the first retry after 200 ms.
    WorkerThread::setStallTimeouts(600, 200, 2000);
    Login login(sim);
    auto cam = camera(login);
    Tile a;
    cam->connectCamera(&a.lab);
    ASSERT_TRUE(waitFor([&] { return a.painted > 0; }));
    // Every connection is cut after 120 frames. With the shortened stall timeouts, the preview
    // must be opened a second time and later a third time. 30000 gives each wait longer than the
    // default.
    ASSERT_TRUE(waitFor([&] { return previewOpens(sim) >= 2; }, 30000)) << "opened again";
    int seen = a.seconds;
    EXPECT_TRUE(waitFor([&] { return a.seconds > seen; }, 30000)) << "the picture came back";
    EXPECT_TRUE(waitFor([&] { return previewOpens(sim) >= 3; }, 30000)) << "and again";
    cam->disconnectCamera(&a.lab);
    EXPECT_TRUE(sim.waitConnections(Kind::Preview, 0, 30000));
}

TEST_F(LanCameraTest, TheChannelComingBackRebindsEveryTile)
{
    auto c = clip(Codec::H264);
    gnxp2sim::Simulator sim;
    sim.setStream(Kind::Preview, cameraStream(*c, false, 100));
    Login login(sim);
    auto cam = camera(login);
    Tile a, b;
    cam->connectCamera(&a.lab);
    cam->connectCamera(&b.lab);
    ASSERT_TRUE(waitFor([&] { return a.painted > 0 && b.painted > 0; }));
    // Only the current state is set to 1, so compareCameraRsp sees a change from the stored
    // previous state.
    cam->getCameraState()->bconnect = 1;
    velkor::test::LogCapture log;
    cam->compareCameraRsp(); // -1 -> 1: the channel came back
    EXPECT_TRUE(log.contains(" come in reconnectCamera"));
    // Coming back reopens the one shared stream, a second 100600 open, and both tiles must be
    // painted again.
    EXPECT_TRUE(waitFor([&] { return previewOpens(sim) == 2; }));
    EXPECT_TRUE(waitFor([&] { return a.painted >= 2 && b.painted >= 2; })) << "both players prepared and fed again";
    EXPECT_EQ(cam->boundTileCount(), 2);
    cam->disconnectCamera(&a.lab);
    cam->disconnectCamera(&b.lab);
    EXPECT_TRUE(sim.waitConnections(Kind::Preview, 0, 30000));
}

TEST_F(LanCameraTest, TheSubStreamStaysWhileATileIsBoundAndTheLastUnbindClosesIt)
{
    auto c = clip(Codec::H264);
    gnxp2sim::Simulator sim;
    sim.setStream(Kind::Preview, cameraStream(*c, false, 100));
    Login login(sim);
    auto cam = camera(login);
    Tile a, b;
    cam->connectCamera(&a.lab);
    cam->connectCamera(&b.lab);
    ASSERT_TRUE(waitFor([&] { return a.painted > 0 && b.painted > 0; }));
    cam->getCameraState()->bconnect = 1;
    // cameraDefinition switches the camera to the sub stream. The simulator sees main opened, main
    // closed and then sub opened, so the third 100600 request is the one checked.
    cam->cameraDefinition();
    gnxp2sim::Request sub;
    ASSERT_TRUE(sim.waitRequest(100600, 30000, &sub, 3)); // open main, close main, open sub
    EXPECT_EQ(sub.intField("stream"), 2);
    EXPECT_EQ(sub.intField("action"), 1);
    ASSERT_TRUE(waitFor([&] { return cam->previewThread()->isStreamOpen(2); }));
    EXPECT_FALSE(cam->previewThread()->isStreamOpen(1));
    int seen = b.seconds;
    EXPECT_TRUE(waitFor([&] { return b.seconds >= seen + 2; })) << "the sub stream plays";

    cam->disconnectCamera(&a.lab);
    // getCameraDefinitState stays 0 while any tile is still bound, and it turns 1 once the last
    // tile is unbound and the sub stream closes.
    EXPECT_EQ(cam->getCameraDefinitState(), 0) << "a tile is still bound to the sub stream";
    cam->disconnectCamera(&b.lab);
    EXPECT_EQ(cam->getCameraDefinitState(), 1);
    EXPECT_TRUE(sim.waitConnections(Kind::Preview, 0, 30000)) << "the last tile closed the sub stream";
    EXPECT_TRUE(waitFor([&] { return !cam->previewThread()->isStreamOpen(2); }));
}

TEST_F(LanCameraTest, DestroyingACameraWhileFramesArriveClosesItsStreams)
{
    auto c = clip(Codec::H264);
    gnxp2sim::Simulator sim;
    sim.setStream(Kind::Preview, cameraStream(*c, true, 0)); // as fast as the socket takes them
    Login login(sim);
    Tile a, b;
    QString file = path("cut.mp4");
    {
        auto cam = camera(login);
        cam->connectCamera(&a.lab);
        cam->connectCamera(&b.lab);
        ASSERT_TRUE(waitFor([&] { return a.painted > 0 && b.painted > 0; }));
        cam->recorder()->start_record(file);
        // The sub stream too: the destructor must close both.
        cam->getCameraState()->bconnect = 1;
        cam->cameraDefinition();
        ASSERT_TRUE(waitFor([&] { return cam->previewThread()->isStreamOpen(2); }));
        uint64_t sent = sim.framesSent(Kind::Preview);
        // More than 100 further frames are awaited so that frames are still arriving when the
        // block ends.
        ASSERT_TRUE(waitFor([&] { return sim.framesSent(Kind::Preview) > sent + 100; }));
    }
    EXPECT_TRUE(sim.waitConnections(Kind::Preview, 0, 30000));
    FileInfo info = probe(file);
    ASSERT_TRUE(info.ok) << "the recording was finished: " << info.error;
}

TEST_F(LanCameraTest, TwoCamerasOnTwoSimulatorsNeverMixFrames)
{
    // Different codecs and picture sizes let each recording show whose frames it received. A frame
    // from the other camera would fail to decode or have the wrong size.
    auto c1 = clip(Codec::H264, 100); // 640 x 360
    auto c2 = clip(Codec::H265, 101); // 960 x 540
    ASSERT_TRUE(c1 && c2);
    gnxp2sim::Simulator sim1, sim2;
    sim1.setStream(Kind::Preview, cameraStream(*c1, true, 150));
    sim2.setStream(Kind::Preview, cameraStream(*c2, true, 150));
    Login l1(sim1), l2(sim2);
    auto cam1 = camera(l1), cam2 = camera(l2);
    Tile a, b;
    cam1->connectCamera(&a.lab);
    cam2->connectCamera(&b.lab);
    ASSERT_TRUE(waitFor([&] { return a.painted > 0 && b.painted > 0; }));
    QString f1 = path("one.mp4"), f2 = path("two.mp4");
    cam1->recorder()->start_record(f1);
    cam2->recorder()->start_record(f2);
    uint64_t s1 = sim1.framesSent(Kind::Preview), s2 = sim2.framesSent(Kind::Preview);
    // Both simulators must send more than 400 further frames within the 20000 given to waitFor.
    ASSERT_TRUE(waitFor([&] {
        return sim1.framesSent(Kind::Preview) > s1 + 400 && sim2.framesSent(Kind::Preview) > s2 + 400;
    }, 20000));
    cam1->recorder()->stop_record();
    cam2->recorder()->stop_record();
    cam1->disconnectCamera(&a.lab);
    cam2->disconnectCamera(&b.lab);
    Decoded d1 = decodeVideo(f1, 640, 360), d2 = decodeVideo(f2, 960, 540);
    EXPECT_EQ(d1.codec, AV_CODEC_ID_H264);
    EXPECT_EQ(d2.codec, AV_CODEC_ID_HEVC);
    EXPECT_GT(d1.frames, 100);
    EXPECT_GT(d2.frames, 100);
    EXPECT_EQ(d1.errors + d1.wrongSize, 0) << "only the first camera's frames in its recording";
    EXPECT_EQ(d2.errors + d2.wrongSize, 0) << "only the second camera's frames in its recording";
}
