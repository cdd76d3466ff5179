// Cloud players: live and history streams into render widgets, statuses, frame times,
// snapshots, recordings and clip export.
#include "media_test_util.h"

#include "media/av_util.h"

#include <QTemporaryDir>

#include <cstring>

using namespace mediatest;
using qvemu::media::streamSpec;

namespace {

// Duration in seconds of a media file, as libavformat probes it; -1 when it cannot be read.
double probeSeconds(const QString &path, int *videoStreams = nullptr)
{
    AVFormatContext *fc = nullptr;
    if (avformat_open_input(&fc, path.toUtf8().constData(), nullptr, nullptr) < 0)
        return -1;
    qvemu::media::InputPtr in(fc);
    // Stream info must be read before duration and each stream's codecpar are filled in.
    if (avformat_find_stream_info(fc, nullptr) < 0)
        return -1;
    if (videoStreams) {
        *videoStreams = 0;
        // Each video stream adds one, since the comparison is 0 or 1.
        for (unsigned i = 0; i < fc->nb_streams; i++)
            *videoStreams += fc->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO;
    }
    // Duration is in AV_TIME_BASE units, so 6000000 gives 6.0 seconds; an unset duration is
    // negative and gives -1.
    return fc->duration > 0 ? fc->duration / double(AV_TIME_BASE) : -1;
}

} // namespace

// While live, the player holds a camera player index; stopping clears it.
TEST_F(MediaTest, LiveReportsFirstPictureThenRenderingAndDrawsTheCameraScene)
{
    QVPlayer p;
    loginPlayer(p, "CAM1");
    Statuses st;
    p.RegisterStatusCallback(st.fn());
    Recorder r;
    // Going through r.call lets the recorder tell whether the answer came back before startLive
    // returned.
    r.call([&] { p.startLive(0, 100, r.player(), nullptr); });
    ASSERT_TRUE(r.waitCount(1));
    // The answer must come after startLive has returned, not from inside it.
    EXPECT_FALSE(r.at(0).insideCall);
    EXPECT_EQ(r.at(0).map["result"], "0");
    // Status 1 must come first and status 2 second.
    ASSERT_TRUE(st.waitFor(2));
    auto seen = st.get();
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[0], 1);
    EXPECT_EQ(seen[1], 2);
    EXPECT_GE(p.getCameraPlayerIndex(), 0);
    // The camera's scene, and it moves: a later picture differs.
    QImage a = main.grab().toImage();
    EXPECT_LT(bestMatch(a, streamSpec(100)), SAME_SCENE);
    // Waits until a later grab differs by more than 0.1 on average, so a frozen picture fails.
    EXPECT_TRUE(waitFor([&] { return meanDiff(a, main.grab().toImage()) > 0.1; }));
    r.call([&] { p.stopLive(r.player()); });
    ASSERT_TRUE(r.waitCount(2));
    EXPECT_LT(p.getCameraPlayerIndex(), 0);
}

TEST_F(MediaTest, LiveJoinsTheCameraStreamWhereItIs)
{
    // Two players of one camera, started a second apart, show the same moment of its stream:
    // a session joins the camera's stream, it does not start its own from the beginning.
    QVPlayer first, second;
    loginPlayer(first, "CAM1");
    loginPlayer(second, "CAM1");
    // Each player draws into its own window, so each one's frame can be read on its own.
    void *one[1] = {main.getRenderWindow()}, *other[1] = {inset.getRenderWindow()};
    first.setPlay(one, 1);
    second.setPlay(other, 1);
    Statuses a, b;
    first.RegisterStatusCallback(a.fn());
    second.RegisterStatusCallback(b.fn());
    first.startLive(0, 100, nullptr, nullptr);
    ASSERT_TRUE(a.waitFor(2));
    // The first player runs about a second before the second one starts.
    pump(1000);
    second.startLive(0, 100, nullptr, nullptr);
    ASSERT_TRUE(b.waitFor(2));
    const auto spec = streamSpec(100);
    const int frames = spec.frames;
    int closest = frames;
    // Up to five looks, 200 ms apart, ending early once the two frames are within 3 of each other.
    for (int tries = 0; tries < 5 && closest > 3; tries++) { // a loaded machine may hold one back
        pump(200);
        const int fa = bestFrame(main.currentImage(), spec), fb = bestFrame(inset.currentImage(), spec);
        const int apart = std::abs(fa - fb);
        // The distance is taken around the stream's loop: frames 1 and frames-1 are 2 apart, not
        // frames-2.
        closest = std::min(closest, std::min(apart, frames - apart));
    }
    EXPECT_LE(closest, 3);
}

TEST_F(MediaTest, StartRefusalsFollowTheDevice)
{
    struct Case { const char *sn; bool login; int lenses; const char *result; } cases[] = {
        {"CAM1", false, 1, "-1"}, // never logged in
        {"DUO1", true, 0, "-1"},  // multi-lens without lens ids
    };
    for (const Case &c : cases) {
        QVPlayer p;
        if (c.login)
            loginPlayer(p, c.sn);
        else
            ASSERT_TRUE(h->find_device_by_sn(c.sn, &p.mdevice));
        Recorder r;
        // The one-lens camera gets a count of 1 with no id array; the two-lens one gets neither
        // ids nor a count.
        p.startMultiLive(0, 100, nullptr, c.lenses, r.player(), nullptr);
        ASSERT_TRUE(r.waitCount(1)) << c.sn;
        EXPECT_EQ(r.at(0).map["result"], c.result) << c.sn;
        // A refused start must leave no camera player index behind.
        EXPECT_LT(p.getCameraPlayerIndex(), 0);
    }
    // The next player.startLive fails with -5, and that code must come back unchanged as the
    // result.
    qvemu::control().failNext("player.startLive", -5);
    QVPlayer p;
    loginPlayer(p, "CAM1");
    Recorder r;
    p.startLive(0, 100, r.player(), nullptr);
    ASSERT_TRUE(r.waitCount(1));
    EXPECT_EQ(r.at(0).map["result"], "-5");
    // Gives a late start time to show up before the index is checked.
    pump(200);
    EXPECT_LT(p.getCameraPlayerIndex(), 0);
}

TEST_F(MediaTest, TwoLensLiveSendsEachLensToItsWindow)
{
    QVPlayer p;
    loginPlayer(p, "DUO1");
    Statuses st;
    p.RegisterStatusCallback(st.fn());
    // Lens ids 3 and 7 pick streamSpec(100, 3) and streamSpec(100, 7); the first goes to main, the
    // second to inset.
    int lenses[2] = {3, 7};
    Recorder r;
    p.startMultiLive(0, 100, lenses, 2, r.player(), nullptr);
    ASSERT_TRUE(r.waitCount(1));
    EXPECT_EQ(r.at(0).map["result"], "0");
    ASSERT_TRUE(st.waitFor(2));
    // The second window may get its first picture later, so this waits for it.
    ASSERT_TRUE(waitFor([&] { return !inset.currentImage().isNull(); }));
    // Each window shows its own lens's scene, not the other's.
    QImage a = main.currentImage(), b = inset.currentImage();
    EXPECT_LT(bestMatch(a, streamSpec(100, 3)), SAME_SCENE);
    EXPECT_LT(bestMatch(b, streamSpec(100, 7)), SAME_SCENE);
    // Above OTHER_SCENE means the other lens's scene does not match.
    EXPECT_GT(bestMatch(a, streamSpec(100, 7)), OTHER_SCENE);
    EXPECT_GT(bestMatch(b, streamSpec(100, 3)), OTHER_SCENE);

    QTemporaryDir dir;
    std::string p0 = dir.filePath("l0.jpg").toStdString(), p1 = dir.filePath("l1.jpg").toStdString();
    // One file per lens, in lens order, checked against each lens's scene below.
    p.snapshot_multi(p0.c_str(), p1.c_str(), r.player());
    ASSERT_TRUE(r.waitCount(2));
    EXPECT_EQ(r.at(1).map["result"], "0");
    EXPECT_LT(bestMatch(QImage(QString::fromStdString(p0)), streamSpec(100, 3)), SAME_SCENE);
    EXPECT_LT(bestMatch(QImage(QString::fromStdString(p1)), streamSpec(100, 7)), SAME_SCENE);
}

TEST_F(MediaTest, SnapshotMatchesAReferenceFrame)
{
    QVPlayer p;
    loginPlayer(p, "CAM1");
    Recorder r;
    QTemporaryDir dir;
    std::string path = dir.filePath("snap.jpg").toStdString();
    // With nothing playing, the snapshot is refused with -1.
    p.snapshot(path.c_str(), r.player()); // nothing playing yet
    ASSERT_TRUE(r.waitCount(1));
    EXPECT_EQ(r.at(0).map["result"], "-1");
    Statuses st;
    p.RegisterStatusCallback(st.fn());
    p.startLive(0, 100, r.player(), nullptr);
    ASSERT_TRUE(st.waitFor(1));
    p.snapshot(path.c_str(), r.player());
    // Three answers: the refused snapshot, startLive and this snapshot.
    ASSERT_TRUE(r.waitCount(3));
    EXPECT_EQ(r.at(2).map["result"], "0");
    QImage shot(QString::fromStdString(path));
    // The saved file has the stream's full 640x360 size.
    ASSERT_EQ(shot.size(), QSize(640, 360));
    EXPECT_LT(bestMatch(shot, streamSpec(100)), SAME_SCENE);
}

TEST_F(MediaTest, RecordingWritesAnMp4OfThePlayedStream)
{
    QVPlayer p;
    loginPlayer(p, "CAM1");
    Statuses st;
    p.RegisterStatusCallback(st.fn());
    Recorder r;
    p.startLive(0, 102, r.player(), nullptr);
    ASSERT_TRUE(st.waitFor(1));
    QTemporaryDir dir;
    std::string path = dir.filePath("rec.mp4").toStdString();
    // The recording holds what played while it ran: never more than the time between the
    // start and the stop's answer, however long a loaded machine takes.
    QElapsedTimer running;
    // Started before startrec, so the elapsed time bounds how long recording could have run.
    running.start();
    p.startrec(path.c_str(), r.player());
    ASSERT_TRUE(r.waitCount(2));
    EXPECT_EQ(r.at(1).map["result"], "0");
    pump(2500); // past a key frame (every 2 s)
    p.stoprec(r.player());
    ASSERT_TRUE(r.waitCount(3));
    const double ran = running.elapsed() / 1000.0;
    EXPECT_EQ(r.at(2).map["result"], "0");
    double seconds = probeSeconds(QString::fromStdString(path));
    EXPECT_GT(seconds, 0.0);
    EXPECT_LE(seconds, ran + 1.0); // frames still on their way when it started
    p.stoprec(r.player()); // nothing recording any more
    ASSERT_TRUE(r.waitCount(4));
    // A second stop with no recording running is refused.
    EXPECT_EQ(r.at(3).map["result"], "-1");
}

TEST_F(MediaTest, HistoryStatusesFrameTimesAndSeek)
{
    QVPlayer p;
    loginPlayer(p, "CAM1");
    Statuses st;
    p.RegisterStatusCallback(st.fn());
    std::mutex m;
    std::vector<int64_t> times;
    // Kind 2 carries the frame time as an 8-byte integer at the start of buf; memcpy reads it
    // without assuming alignment.
    p.RegisterCommonCallback(2, [&](int kind, const void *buf, int len) {
        ASSERT_EQ(kind, 2);
        ASSERT_GE(len, 8);
        int64_t t;
        std::memcpy(&t, buf, 8);
        // The lock guards times against timesNow, which copies the list on the test thread.
        std::lock_guard<std::mutex> l(m);
        times.push_back(t);
    });
    auto timesNow = [&] {
        std::lock_guard<std::mutex> l(m);
        return times;
    };
    Recorder r;
    p.start_sd_history(0, "20260105120000", "20260105120004", 0, 0, 0, r.player(), nullptr);
    ASSERT_TRUE(r.waitCount(1));
    EXPECT_EQ(r.at(0).map["result"], "0");
    // The first three statuses of a history start are 9, 10, 11 in that order.
    ASSERT_TRUE(st.waitFor(11));
    auto seen = st.get();
    EXPECT_EQ(std::vector<int>(seen.begin(), seen.begin() + 3), (std::vector<int>{9, 10, 11}));

    // 12:00:00 local wall clock as seconds, and the span's end second exactly at the end.
    const int64_t t0 = 1767614400;
    // Waits up to 30 s until the last reported time is the span's end second.
    ASSERT_TRUE(waitFor([&] { auto t = timesNow(); return !t.empty() && t.back() == t0 + 4; }, 30000));
    auto t = timesNow();
    EXPECT_EQ(t.front(), t0);
    // Times start at the span's first second and step by exactly one second each.
    for (size_t i = 1; i < t.size(); i++)
        EXPECT_EQ(t[i], t[i - 1] + 1);
    pump(300);
    EXPECT_EQ(timesNow().back(), t0 + 4); // nothing after the end

    // Option 2 seeks to the given time; the first time reported after it must be within a second
    // of t0 + 2.
    p.send_sd_history_options(2, "20260105120002", r.player());
    ASSERT_TRUE(r.waitCount(2));
    EXPECT_EQ(r.at(1).map["result"], "0");
    size_t before = timesNow().size();
    ASSERT_TRUE(waitFor([&] { return timesNow().size() > before; }));
    EXPECT_LE(std::llabs(timesNow()[before] - (t0 + 2)), 1);
    size_t elevens = 0;
    for (int s : st.get())
        elevens += s == 11;
    // Status 11 shows up again once playback resumes after the seek.
    EXPECT_GE(elevens, 2u); // again after the seek
}

TEST_F(MediaTest, HistoryPauseStepAndSpeed)
{
    QVPlayer p;
    loginPlayer(p, "CAM1");
    Statuses st;
    p.RegisterStatusCallback(st.fn());
    Recorder r;
    p.start_sd_history(0, "20260105080000", "", 0, 0, 0, r.player(), nullptr);
    ASSERT_TRUE(st.waitFor(10));
    // Option 0 pauses; frames already decoded may still appear, hence the pump before the copy.
    p.send_sd_history_options(0, nullptr, r.player());
    ASSERT_TRUE(r.waitCount(2));
    pump(1000); // a picture decoded before the pause is shown
    QImage paused = main.currentImage().copy();
    pump(300);
    EXPECT_EQ(meanDiff(paused, main.currentImage()), 0.0);
    p.step_to_next_frame(r.player());
    ASSERT_TRUE(r.waitCount(3));
    // Stepping must change the paused picture.
    ASSERT_TRUE(waitFor([&] { return meanDiff(paused, main.currentImage()) > 0; }));
    struct Case { double factor; const char *result; } speeds[] = {{2, "0"}, {4, "0"}, {0.5, "0"}, {3, "-1"}};
    // Three answers so far: the start, the pause and the step.
    size_t n = 3;
    for (const Case &c : speeds) {
        p.set_sd_history_speed(c.factor, r.player());
        ASSERT_TRUE(r.waitCount(++n));
        EXPECT_EQ(r.at(n - 1).map["result"], c.result) << c.factor;
    }
    p.stop_sd_history(r.player());
    ASSERT_TRUE(r.waitCount(++n));
    // After stop, option 1 has nothing to continue and is refused.
    p.send_sd_history_options(1, nullptr, r.player()); // nothing left to continue
    ASSERT_TRUE(r.waitCount(++n));
    EXPECT_EQ(r.at(n - 1).map["result"], "-1");
}

TEST_F(MediaTest, CropReachesOneHundredAndWritesTheSpan)
{
    QVPlayer p;
    loginPlayer(p, "CAM1");
    QTemporaryDir dir;
    std::string path = dir.filePath("clip.mp4").toStdString();
    Recorder r;
    // Asking for progress before any export is refused.
    p.crop_precent(r.player()); // nothing exported yet
    ASSERT_TRUE(r.waitCount(1));
    EXPECT_EQ(r.at(0).map["result"], "-1");
    p.crop_sd_history(path.c_str(), 0, "20260105100000", "20260105100006", r.player());
    ASSERT_TRUE(r.waitCount(2));
    EXPECT_EQ(r.at(1).map["result"], "0");
    int last = -1;
    // Polls every 50 ms, up to 1200 times, until 100 is reached; each poll must answer 0 and never
    // go down.
    for (int polls = 0; polls < 1200 && last != 100; polls++) { // a minute on a loaded machine
        size_t n = r.count();
        p.crop_precent(r.player());
        ASSERT_TRUE(r.waitCount(n + 1));
        Seen s = r.at(n);
        ASSERT_EQ(s.map["result"], "0");
        // The number after the colon is parsed, so {"downloadpercent":42} gives 42; atoi stops at
        // the closing brace.
        int pct = std::atoi(s.map["params"].substr(s.map["params"].find(':') + 1).c_str());
        EXPECT_GE(pct, last);
        last = pct;
        pump(50);
    }
    EXPECT_EQ(last, 100);
    // The six-second span gives a file of about six seconds.
    EXPECT_NEAR(probeSeconds(QString::fromStdString(path)), 6.0, 1.0);

    // Bad spans are refused at once.
    const char *bad[][2] = {{"20260105100006", "20260105100000"}, {"2026010510", "20260105100006"}};
    for (auto &b : bad) {
        size_t n = r.count();
        p.crop_sd_history(path.c_str(), 0, b[0], b[1], r.player());
        ASSERT_TRUE(r.waitCount(n + 1));
        EXPECT_EQ(r.at(n).map["result"], "-1") << b[0];
    }
}

TEST_F(MediaTest, TwoLensCropWritesOneFilePerLens)
{
    QVPlayer p;
    loginPlayer(p, "DUO1");
    QTemporaryDir dir;
    std::string a = dir.filePath("a.mp4").toStdString(), b = dir.filePath("b.mp4").toStdString();
    int ids[2] = {3, 7};
    Recorder r;
    // Both lens ids and both paths go into a single call that covers a three-second span.
    p.crop_sd_multi_history(a.c_str(), b.c_str(), ids, 2, 0, "20260105100000", "20260105100003", r.player());
    ASSERT_TRUE(r.waitCount(1));
    EXPECT_EQ(r.at(0).map["result"], "0");
    // Each poll asks for progress and waits for that answer; it stops when params is exactly
    // downloadpercent 100, within 60 s.
    ASSERT_TRUE(waitFor([&] {
        size_t n = r.count();
        p.crop_precent(r.player());
        return r.waitCount(n + 1) && r.at(n).map["params"] == "{\"downloadpercent\":100}";
    }, 60000));
    // Each lens's file covers about the three seconds asked for.
    EXPECT_NEAR(probeSeconds(QString::fromStdString(a)), 3.0, 1.0);
    EXPECT_NEAR(probeSeconds(QString::fromStdString(b)), 3.0, 1.0);
}

TEST_F(MediaTest, AlwaysOnCameraTicksAndWakesIntoLive)
{
    QVPlayer p;
    loginPlayer(p, "CAM1");
    AovPlayer aov(&p);
    std::atomic<int> ticks{0};
    std::atomic<unsigned> last{0};
    // Each tick must be below 3600 and never less than the one before.
    aov.RegisterAovPlayerCallback([&](unsigned s) {
        EXPECT_LT(s, 3600u) << "a duration since always-on video began, not a clock time";
        EXPECT_GE(s, last.load());
        last = s;
        ticks++;
    });
    Statuses st;
    p.RegisterStatusCallback(st.fn());
    Recorder r;
    p.startLive(0, 101 * 10000 + 1, r.player(), nullptr);
    ASSERT_TRUE(r.waitCount(1));
    EXPECT_EQ(r.at(0).map["result"], "0");
    ASSERT_TRUE(st.waitFor(2));
    ASSERT_TRUE(waitFor([&] { return ticks >= 1; }));
    // After the dormant calls, the statuses go through 1 and 2 a second time.
    aov.aov_again_dormant();
    aov.aov_stop_dormant();
    ASSERT_TRUE(waitFor([&] { return st.get().size() >= 4; }, 30000));
    // The whole status list must be exactly 1, 2, 1, 2.
    EXPECT_EQ(st.get(), (std::vector<int>{1, 2, 1, 2}));
    aov.stop();
    // Stopping the always-on player also clears the camera player index.
    ASSERT_TRUE(waitFor([&] { return p.getCameraPlayerIndex() < 0; }));
}

TEST_F(MediaTest, ZoomAndMoveKeepThePictureInside)
{
    // Left half pure red, right half pure blue, so a pixel's colour shows which half is on screen.
    QImage img(640, 360, QImage::Format_RGB32);
    for (int x = 0; x < 640; x++)
        for (int y = 0; y < 360; y++)
            img.setPixel(x, y, qRgb(x < 320 ? 255 : 0, 0, x < 320 ? 0 : 255));
    QTemporaryDir dir;
    ASSERT_TRUE(img.save(dir.filePath("p.png")));
    main.setImageFile(dir.filePath("p.png"));
    main.zoom3(1, 10, 90); // magnify around a point on the red half
    main.zoom3(1, 10, 90);
    // Two zoom-in steps around the point give a factor of exactly 2.
    EXPECT_DOUBLE_EQ(main.zoomFactor(), 2.0);
    QImage shown = main.grab().toImage();
    // Zooming in around a point on the red half leaves x 300 red.
    EXPECT_EQ(qRed(shown.pixel(300, 90)), 255); // all red now
    main.move3(-2000, 0);                        // far right: stops at the picture's edge
    shown = main.grab().toImage();
    // After the move is clamped at the picture's edge, the left of the view shows the blue half.
    EXPECT_EQ(qBlue(shown.pixel(10, 90)), 255);
    // Twenty zoom-out steps go back to a factor of 1 and no lower.
    for (int i = 0; i < 20; i++)
        main.zoom3(-1, -1, -1);
    EXPECT_DOUBLE_EQ(main.zoomFactor(), 1.0);
}
