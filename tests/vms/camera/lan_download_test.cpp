// Downloading a LAN camera's recording against the device simulator: the MP4 written from
// the asked window, its progress, the "hvc1" copy of H.265 files, a stop half-way, a
// conversion that fails, and the output name built from device texts.
#include "06_PbVideowindows/downloadvideo.h"
#include "camera/cameradevice.h"
#include "camera/downloaddevice.h"
#include "camera/downloadworkerthread.h"
#include "config/configinfo.h"
#include "config/leftoverparts.h"
#include "ffmpeg/recoder.h"
#include "mainvms.h"

#include "../13_LoginPage/session_fixture.h"
#include "lan_playback_util.h"
#include "log_capture.h"
#include "media_file.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include "thread_spy.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <memory>
#include <sys/resource.h>

using namespace lanpb;
using namespace lanstream;
using gnxp2sim::Kind;

namespace {

// Every window asked for below starts here; the expected file names and simulator requests are
// derived from it.
constexpr int kStart = 1765533600; // 2025-12-12 10:00:00 UTC

// What an MP4 written by a download turns out to hold, read back with libavformat; ok stays false
// when the file cannot be opened, has no stream info or has no video stream, and the other fields
// then keep their defaults.
struct Mp4
{
    bool ok = false;
    double seconds = 0;
    AVCodecID codec = AV_CODEC_ID_NONE;
    uint32_t tag = 0;
};

// Opens the file, probes its streams and takes codec, codec tag and container duration from the
// best video stream; the format context is closed on every path that got one.
Mp4 openMp4(const QString &path)
{
    Mp4 out;
    AVFormatContext *fmt = nullptr;
    // encodeName gives the local 8-bit file-name encoding that avformat_open_input expects as a C
    // string.
    QByteArray name = QFile::encodeName(path);
    if (avformat_open_input(&fmt, name.constData(), nullptr, nullptr) < 0)
        return out;
    // Without stream info the codec parameters and duration may be unset, so ok is left false.
    if (avformat_find_stream_info(fmt, nullptr) >= 0) {
        int vi = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (vi >= 0) {
            out.ok = true;
            out.codec = fmt->streams[vi]->codecpar->codec_id;
            out.tag = fmt->streams[vi]->codecpar->codec_tag;
            // duration is in AV_TIME_BASE units, so 21000000 becomes 21.0 seconds.
            out.seconds = double(fmt->duration) / AV_TIME_BASE;
        }
    }
    avformat_close_input(&fmt);
    return out;
}

} // namespace

// Each test gets a main window and its own "downloads" folder under the session's path, set as the
// configured download folder, so one test's files never sit beside another's.
class LanDownloadTest : public velkor::test::SessionTest
{
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        window = std::make_unique<MainVms>();
        folder = path("downloads");
        QDir().mkpath(folder);
        ConfigInfo::GetInstance()->setConfigDownloadPath(folder);
    }
    void TearDown() override
    {
        // Puts back the 3000 ms removal interval that AReleasedCopyStaysUntilItsDownloadEnds
        // lowers to 100 ms.
        CameraDevice::setRemovalIntervalMs(3000);
        // The window goes before the base fixture tears its session down, the reverse of the order
        // SetUp built them in.
        window.reset();
        SessionTest::TearDown();
    }

    // A download of [kStart, kStart + seconds] of a recording streamed at `fps`.
    struct Run
    {
        // Declared first, so it is built before the login and camera that connect to it and
        // destroyed after them.
        gnxp2sim::Simulator sim;
        std::unique_ptr<Login> login;
        CameraDevice cam;
        // Held by pointer so the spies below can attach to it as they are built; declared before
        // them, it outlives them.
        std::unique_ptr<DownloadDevice> dl{new DownloadDevice(0)};
        // Each recorded emission is its list of arguments; the tests read argument 1 as the
        // percent done.
        velkor::test::ThreadSpy progress{dl.get(), &DownloadDevice::sendCameraDownloadInfo};
        velkor::test::ThreadSpy ended{dl.get(), &DownloadDevice::sendDownloadEnd};
        velkor::test::ThreadSpy deleting{dl.get(), &DownloadDevice::toDeleteDownLoadDevice};

        // Serves the codec's clip as the playback stream at fps frames a second, logs in, and
        // gives the camera that handle, the channel, type 1, and the name and serial the output
        // file name is built from.
        Run(rectest::Codec codec, int fps, int chan)
        {
            auto c = rectest::clip(codec);
            EXPECT_TRUE(c);
            sim.setStream(Kind::Playback, recordedStream(*c, fps));
            login = std::make_unique<Login>(sim);
            cam.setHandle(login->handle);
            cam.setChan(chan);
            cam.setType(1);
            cam.setName("Door");
            // Written into the camera state's own char buffer; the name check in the first test
            // expects "S123" right after "Door".
            std::strcpy(cam.getCameraState()->serial, "S123");
        }
        void start(int seconds)
        {
            // Every test here opens before it starts.
            dl->cameraPlaybackDownloadOpen(&cam);
            char name[64] = "rec-1000";
            // The end second counts as part of the window: a 20-second window is expected to give
            // about 21 seconds of video.
            EXPECT_EQ(dl->cameraPlaybackDownloadStart(kStart, kStart + seconds, &cam, name), 0);
            // Overwriting the buffer right after start lets the check on the simulator's
            // "filename" field show that start kept its own copy of "rec-1000".
            std::strcpy(name, "gone"); // the request holds its own copy
        }
    };
    std::unique_ptr<MainVms> window;
    QString folder;
};

// Runs both codecs; only H.265 must pass through the "hvc1" conversion, so the final file differs
// by codec.
TEST_F(LanDownloadTest, ARecordingBecomesAnMp4OfTheAskedWindowWithRisingProgress)
{
    for (rectest::Codec codec : {rectest::Codec::H265, rectest::Codec::H264}) {
        bool hevc = codec == rectest::Codec::H265;
        SCOPED_TRACE(hevc ? "H.265" : "H.264");
        // Both codecs produce the same name from the same window, so each writes into its own
        // folder.
        QString own = QDir(folder).filePath(hevc ? "h265" : "h264");
        QDir().mkpath(own);
        ConfigInfo::GetInstance()->setConfigDownloadPath(own);
        // 200 frames a second on channel 3; the window is 20 seconds.
        Run r(codec, 200, 3);
        r.start(20);
        // An open, started download counts as one use of its camera.
        EXPECT_EQ(r.cam.getDownloadUseCount(), 1);
        QString out = r.dl->outputFileName();
        // fromSecsSinceEpoch gives local time, so the expected name follows the machine's time
        // zone just as the code's does.
        EXPECT_EQ(QFileInfo(out).fileName(),
                  QString("CAMERA_Door_S123_%1_%2_%3.mp4")
                      .arg(QDateTime::fromSecsSinceEpoch(kStart).toString("yyyy-MM-dd"),
                           QDateTime::fromSecsSinceEpoch(kStart).toString("HH-mm-ss"),
                           QDateTime::fromSecsSinceEpoch(kStart + 20).toString("HH-mm-ss")));
        // The end is reported once, with the download itself as its argument.
        ASSERT_TRUE(waitFor([&] { return r.ended.size() == 1; }, 30000));
        EXPECT_EQ(r.ended[0][0].value<DownloadDevice *>(), r.dl.get());

        // The first recorded playback request must carry the channel, file name and window that
        // start was given.
        gnxp2sim::Request asked = actions(r.sim, 10).at(0);
        EXPECT_EQ(asked.intField("chan"), 3) << "the camera's own channel";
        EXPECT_EQ(asked.textField("filename"), "rec-1000");
        EXPECT_EQ(asked.intField("file_start_time"), kStart);
        EXPECT_EQ(asked.intField("file_stop_time"), kStart + 20);

        ASSERT_GE(r.progress.size(), 3) << "reported while it runs, not only at the end";
        int last = -1;
        // Percentages may repeat but never fall, never pass 100, and must finish at 100 with
        // argument 0 in the last report.
        for (const QList<QVariant> &p : r.progress) {
            int percent = p[1].toInt();
            EXPECT_GE(percent, last);
            EXPECT_LE(percent, 100);
            last = percent;
        }
        EXPECT_EQ(last, 100);
        EXPECT_EQ(r.progress.last()[0].toInt(), 0);

        // Closing drops the use count back to zero and leads to the delete signal and to the
        // playback connection closing.
        r.dl->cameraPlaybackDownloadClose();
        EXPECT_EQ(r.cam.getDownloadUseCount(), 0);
        ASSERT_TRUE(waitFor([&] { return r.deleting.size() == 1; }, 30000));
        EXPECT_EQ(r.deleting[0][0].value<DownloadDevice *>(), r.dl.get());
        EXPECT_TRUE(r.sim.waitConnections(Kind::Playback, 0, 30000));
        // Replaces ".mp4" with "_hvc1.mp4": "a.mp4" becomes "a_hvc1.mp4".
        QString hvc1 = out.left(out.size() - 4) + "_hvc1.mp4";
        QString final = hevc ? hvc1 : out;
        EXPECT_EQ(QFileInfo::exists(out), !hevc) << "the converted input is removed";
        EXPECT_EQ(QFileInfo::exists(hvc1), hevc) << "only H.265 is converted";
        Mp4 m = openMp4(final);
        ASSERT_TRUE(m.ok);
        EXPECT_EQ(m.codec, hevc ? AV_CODEC_ID_HEVC : AV_CODEC_ID_H264);
        if (hevc) {
            EXPECT_EQ(m.tag, MKTAG('h', 'v', 'c', '1'));
        }
        EXPECT_NEAR(m.seconds, 21.0, 0.2) << "10:00:00 to the last frame of 10:00:20";
        // Opening again after close still answers 0.
        EXPECT_EQ(r.dl->cameraPlaybackDownloadOpen(&r.cam), 0);
        EXPECT_EQ(r.cam.getDownloadUseCount(), 0) << "a closed download stays closed";
    }
}

// A 600-second window at 50 frames a second, stopped after 150 frames, about three seconds in.
TEST_F(LanDownloadTest, AStopHalfWayLeavesNoFileUnderTheWindowsName)
{
    Run r(rectest::Codec::H265, 50, 0);
    // A plain QSignalSpy is enough because the close signal comes synchronously from
    // stopToDownload, so its count is checked without waiting.
    QSignalSpy closed(r.dl.get(), &DownloadDevice::playbackDownloadCloseSignal); // emitted on this thread
    r.start(600);
    QString out = r.dl->outputFileName();
    ASSERT_TRUE(waitFor([&] { return r.sim.framesSent(Kind::Playback) >= 150; }, 30000));
    // partialPath is where the file lives while it is still being written.
    ASSERT_TRUE(QFileInfo::exists(velkor::partialPath(out))) << "it was being written";
    r.dl->stopToDownload();
    EXPECT_EQ(closed.size(), 1);
    EXPECT_EQ(r.cam.getDownloadUseCount(), 0);
    ASSERT_TRUE(waitFor([&] { return r.deleting.size() == 1; }, 30000));
    // A stopped download never reports an end.
    EXPECT_TRUE(r.ended.isEmpty());
    // A few seconds are no recording of the ten minutes the name would promise.
    EXPECT_FALSE(QFileInfo::exists(out));
    EXPECT_FALSE(QFileInfo::exists(velkor::partialPath(out)));
    // Checks the whole folder, not only the two expected names, and prints what was left if
    // anything.
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty()) << QDir(folder).entryList(QDir::Files).join(' ').toStdString();
}

// A five-second H.265 download whose conversion cannot write its new copy, because the copy's
// partial path is made a directory beforehand.
TEST_F(LanDownloadTest, AFailedConversionKeepsTheInputAndAnEarlierCopyAsItWas)
{
    Run r(rectest::Codec::H265, 200, 0);
    r.start(5);
    QString out = r.dl->outputFileName();
    QString hvc1 = out.left(out.size() - 4) + "_hvc1.mp4";
    // An older "_hvc1" file stands where the conversion would put its result; it must come through
    // untouched.
    QFile earlier(hvc1);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("an earlier copy");
    earlier.close();
    QDir().mkpath(velkor::partialPath(hvc1)); // the new copy cannot be written
    ASSERT_TRUE(waitFor([&] { return r.ended.size() == 1; }, 30000));
    r.dl->cameraPlaybackDownloadClose();
    ASSERT_TRUE(waitFor([&] { return r.deleting.size() == 1; }, 30000));
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), QByteArray("an earlier copy"));
    // Opening with libavformat shows the H.265 input is still a playable MP4.
    EXPECT_TRUE(openMp4(out).ok) << "the input stays when its copy fails";
}

TEST_F(LanDownloadTest, AFullDiskIsAFailureAndLeavesNoPart)
{
    // A 600-second window at 200 frames a second, long enough to be cut off by the size limit
    // while running.
    Run r(rectest::Codec::H264, 200, 0);
    // Spied on before start so a failure reported from the worker thread is not missed.
    velkor::test::ThreadSpy failed(r.dl.get(), &DownloadDevice::sendDownloadFailed);
    velkor::test::LogCapture log;
    r.start(600);
    QString out = r.dl->outputFileName();
    // The limit below is set from the partial file's current size, so it must already hold bytes.
    ASSERT_TRUE(waitFor([&] { return QFileInfo(velkor::partialPath(out)).size() > 0; }, 30000));
    // From here the file system takes no file beyond 64 KiB more (EFBIG, as ENOSPC on a full
    // disk). Set once the connection runs: its receive ring is a file as well.
    struct rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of ending the test
    // process.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // A part of 100000 bytes, for instance, gives a limit of 165536 bytes for every file the
    // process writes.
    small.rlim_cur = rlim_t(QFileInfo(velkor::partialPath(out)).size() + 64 * 1024);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // Kept in a variable and asserted only after the old limit and handler are back, so a failed
    // wait never leaves them in force for later tests.
    const bool ended = waitFor([&] { return r.ended.size() == 1; }, 30000);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    ASSERT_TRUE(ended);
    // A write error ends the download as one failure.
    EXPECT_EQ(failed.size(), 1);
    EXPECT_TRUE(log.contains("download failed: write")) << "ended by the write error";
    // A failed write must never be reported as complete.
    for (const QList<QVariant> &p : r.progress)
        EXPECT_NE(p[1].toInt(), 100) << "no 100 % for a file that could not be written";
    r.dl->cameraPlaybackDownloadClose();
    ASSERT_TRUE(waitFor([&] { return r.deleting.size() == 1; }, 30000));
    // Neither a finished file nor its part may stay after close.
    EXPECT_FALSE(QFileInfo::exists(out));
    EXPECT_FALSE(QFileInfo::exists(velkor::partialPath(out))) << "an unplayable part is removed";
}

// Frames stop coming and the download must end itself as failed, with its list row marked
// interrupted.
TEST_F(LanDownloadTest, ADeviceGoneMidDownloadEndsItAsFailedWithoutAFile)
{
    // 1500 ms of silence ends a download; set back to 20000 right after the wait, before any
    // assertion.
    DownloadDevice::setStallLimitMs(1500);
    Run r(rectest::Codec::H264, 50, 0);
    velkor::test::ThreadSpy failed(r.dl.get(), &DownloadDevice::sendDownloadFailed);
    velkor::test::ThreadSpy rowClosed(r.dl.get(), &DownloadDevice::playbackDownloadCloseSignal);
    // A list row bound to this download, as the download queue shows it; the times are its display
    // texts.
    DownloadVideo row(nullptr, "Door", "10:00:00", "10:10:00", 0, r.dl.get());
    r.start(600);
    QString out = r.dl->outputFileName();
    // 100 frames at 50 frames a second is two seconds of a 600-second window.
    ASSERT_TRUE(waitFor([&] { return r.sim.framesSent(Kind::Playback) >= 100; }, 30000));
    r.sim.closeAll(); // the device goes away; its listener stays, nothing more is sent
    const bool ended = waitFor([&] { return r.ended.size() == 1; }, 30000);
    DownloadDevice::setStallLimitMs(20000);
    ASSERT_TRUE(ended) << "the download ends by itself";
    EXPECT_EQ(failed.size(), 1);
    // The user sees its row end as interrupted, and the queue goes on to the next download.
    ASSERT_TRUE(waitFor([&] { return row.getCurrVideoIsFinish(); }, 30000));
    EXPECT_TRUE(row.isInterrupted());
    // The end label shows the interrupted text.
    EXPECT_EQ(row.endLabel()->text(), QString::fromUtf8("已中断"));
    EXPECT_TRUE(waitFor([&] { return rowClosed.size() >= 1; }, 30000));
    // An interrupted download is never reported at 100 percent.
    for (const QList<QVariant> &p : r.progress)
        EXPECT_NE(p[1].toInt(), 100);
    // As the playback page does on the end: close, and the download goes.
    r.dl->cameraPlaybackDownloadClose();
    // The delete signal comes only after the close.
    ASSERT_TRUE(waitFor([&] { return r.deleting.size() == 1; }, 30000));
    EXPECT_FALSE(QFileInfo::exists(out)) << "what came is not the whole window";
    EXPECT_FALSE(QFileInfo::exists(velkor::partialPath(out)));
}

// Frames are fed straight into the media callback, so the second a frame carries drives progress
// and the end without any device.
TEST_F(LanDownloadTest, ProgressIsClampedAndAWindowWithNothingWrittenIsNoSuccess)
{
    CameraDevice cam; // no handle: the commands fail in the library, the frames come from here
    // Type 0 makes the name start with "NVR_" where type 1 gives "CAMERA_".
    cam.setType(0);
    cam.setName("Yard");
    DownloadDevice dl(0);
    QSignalSpy progress(&dl, &DownloadDevice::sendCameraDownloadInfo);
    QSignalSpy ended(&dl, &DownloadDevice::sendDownloadEnd);
    velkor::test::LogCapture log;
    // A window with start equal to end is refused with -1 and a log line.
    EXPECT_EQ(dl.cameraPlaybackDownloadStart(kStart, kStart, &cam, "x"), -1);
    EXPECT_TRUE(log.contains("start_time >= end_time"));
    dl.cameraPlaybackDownloadOpen(&cam);
    ASSERT_EQ(dl.cameraPlaybackDownloadStart(kStart, kStart + 100, &cam, "x"), 0);
    // "Yard" follows "NVR_", then the camera's empty serial leaves two underscores in a row.
    EXPECT_TRUE(QFileInfo(dl.outputFileName()).fileName().startsWith("NVR_Yard__"));

    char junk[64] = {};
    gnxp_stream_info_t info{};
    // Calls the static callback as the library would, passing the download's context; the 64 zero
    // bytes stand in as frame data.
    auto frame = [&](char type, uint32_t sec) {
        info.frame_type = type;
        info.sec = sec;
        DownloadDevice::mediaCallback(nullptr, junk, sizeof junk, GNXP_STREAM_H264, info, dl.context());
    };
    // Five seconds before the window no progress is reported.
    frame('P', kStart - 5);
    EXPECT_TRUE(progress.isEmpty()) << "before the window nothing counts";
    frame('I', kStart - 2); // a key frame just before the window starts the file
    ASSERT_EQ(progress.size(), 1);
    // Two seconds before the start would be a negative share; it is clamped to 0.
    EXPECT_EQ(progress[0][1].toInt(), 0) << "not below 0";
    frame('P', kStart + 50);
    EXPECT_EQ(progress.size(), 1) << "once a second at most";
    // Moves the time of the last report back by 2500, so the once-a-second gate is open for the
    // next frame.
    dl.setDownloadCurrTime(dl.getDownloadCurrTime() - 2500); // the next second is long past
    frame('P', kStart + 50);
    ASSERT_EQ(progress.size(), 2) << "a later second reports again, however many passed";
    // 50 seconds into a 100-second window: 50 percent.
    EXPECT_EQ(progress[1][1].toInt(), 50);
    // Second kStart + 101 lies past the last second of the window, so the download ends.
    frame('P', kStart + 101);
    EXPECT_EQ(ended.size(), 1);
    frame('P', kStart + 102);
    EXPECT_EQ(ended.size(), 1) << "ended once";

    // Nothing but frames no file can begin with: the end is no success.
    DownloadDevice none(0);
    QSignalSpy noneProgress(&none, &DownloadDevice::sendCameraDownloadInfo);
    QSignalSpy noneEnded(&none, &DownloadDevice::sendDownloadEnd);
    none.cameraPlaybackDownloadOpen(&cam);
    ASSERT_EQ(none.cameraPlaybackDownloadStart(kStart, kStart + 100, &cam, "x"), 0);
    // Seven P frames at 0, 20, … 120 seconds in; the last one lies past the window's end and ends
    // it.
    for (uint32_t t = kStart; t <= kStart + 120; t += 20) {
        info.frame_type = 'P';
        info.sec = t;
        DownloadDevice::mediaCallback(nullptr, junk, sizeof junk, GNXP_STREAM_H264, info, none.context());
    }
    // The end is still reported once, though nothing was ever written.
    ASSERT_EQ(noneEnded.size(), 1);
    for (const QList<QVariant> &p : noneProgress)
        EXPECT_NE(p[1].toInt(), 100);
    none.cameraPlaybackDownloadClose();
    dl.cameraPlaybackDownloadClose();
}

// File names built from device texts must not leave the download folder, however odd the name and
// serial are.
TEST_F(LanDownloadTest, OutputNamesStayInTheDownloadFolder)
{
    QString p = DownloadDevice::buildOutputPath(folder, true, "../../etc/x", "a/b\\c:\n..d",
                                                kStart, kStart + 60);
    ASSERT_FALSE(p.isEmpty());
    // The built path's directory is the download folder itself.
    EXPECT_EQ(QFileInfo(p).absolutePath(), QDir(folder).absolutePath());
    QString name = QFileInfo(p).fileName();
    // In the serial, '/', '\\', ':' and the newline each became '_', turning "a/b\\c:\n..d" into
    // "a_b_c__..d".
    EXPECT_TRUE(name.startsWith("CAMERA__.._etc_x_a_b_c__..d_")) << name.toStdString();
    EXPECT_FALSE(name.contains('/'));
    // With type false the prefix is "NVR_", and a name of only ".." does not remain as a path
    // component.
    EXPECT_TRUE(DownloadDevice::buildOutputPath(folder, false, "..", "", kStart, kStart + 1)
                    .startsWith(QDir(folder).filePath("NVR___")));
}

// A playback copy of the camera, released while its download runs, must survive until that
// download closes.
TEST_F(LanDownloadTest, AReleasedCopyStaysUntilItsDownloadEnds)
{
    // With a 100 ms interval a released copy would be removed almost at once.
    CameraDevice::setRemovalIntervalMs(100);
    Run r(rectest::Codec::H264, 50, 0);
    auto *copy = new CameraDevice;
    // Made a copy of r.cam and connected to a playback tile on r.cam's handle.
    copy->setCameraParentCam(&r.cam);
    PbTile tile(r.cam.getHandle());
    copy->pbCameraConnect(&tile.lab);
    QPointer<CameraDevice> kept(copy);
    r.dl->cameraPlaybackDownloadOpen(copy);
    ASSERT_EQ(r.dl->cameraPlaybackDownloadStart(kStart, kStart + 600, copy, "rec"), 0);
    // Marked closed and disconnected: with no download it would now be removed.
    copy->setIsCloseCamera(true);
    copy->pbCameraDisconnect(&tile.lab);
    // 500 ms is five removal intervals, and the copy is still alive.
    EXPECT_FALSE(waitFor([&] { return kept.isNull(); }, 500));
    r.dl->cameraPlaybackDownloadClose();
    EXPECT_TRUE(waitFor([&] { return kept.isNull(); }, 30000));
    // Once gone, the copy is no longer listed under its parent.
    EXPECT_TRUE(r.cam.virtualCameras().isEmpty());
    ASSERT_TRUE(waitFor([&] { return r.deleting.size() == 1; }, 30000));
}
