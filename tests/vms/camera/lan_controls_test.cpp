// A LAN camera's controls against the device simulator: the Set requests they send only while
// the channel is connected, the day/night cycle, the local recording of the live stream and
// the snapshot with their file names and notices.
#include "camera/cameradevice.h"
#include "camera/nvrdevice.h"
#include "config/configinfo.h"
#include "mainvms.h"
#include "toolWidget/custom_tip/customtip.h"

#include "../13_LoginPage/session_fixture.h"
#include "lan_device_util.h"
#include "log_capture.h"
#include "media_file.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

using gnxp2sim::Kind;
using lanstream::Tile;
using lanstream::waitFor;
using namespace rectest;

class LanControlsTest : public velkor::test::SessionTest
{
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        window = std::make_unique<MainVms>();
    }
    void TearDown() override
    {
        // Notices are top-level CustomTip widgets. Deleting them here keeps one test's notices out
        // of the next test's tips().
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<CustomTip *>(w))
                delete w;
        cam.reset();
        window.reset();
        SessionTest::TearDown();
    }
    void login(gnxp2sim::Simulator &sim)
    {
        // The camera logs in by itself, with its own address, port, user and password, not through
        // the session's handle.
        cam.reset(new CameraDevice);
        cam->setIpAddr("127.0.0.1");
        cam->setPort(sim.port());
        cam->setUsr("admin");
        cam->setPsk("12");
        cam->setChan(0);
        cam->setName("Door");
        landev::Results r;
        cam->Login(r.callback());
        // One callback result is awaited, and it must be 0 before the test goes on.
        ASSERT_TRUE(r.waitCount(1));
        ASSERT_EQ(r.values().front(), 0);
    }
    // Shown notices as "title|text".
    static QStringList tips()
    {
        QStringList out;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *tip = qobject_cast<CustomTip *>(w))
                if (tip->isVisible())
                    out << tip->titleLabel()->text() + '|' + tip->textLabel()->text();
        return out;
    }
    // The Set requests so far: "action=value" (the channel goes first, the value second).
    static QStringList sets(const gnxp2sim::Simulator &sim, int chan = 0)
    {
        QStringList out;
        for (const gnxp2sim::Request &r : sim.requests()) {
            // Requests other than Set are skipped. A Set for another channel fails the calling
            // test through EXPECT_EQ, but it stays in the list.
            if (r.cmd != 100700)
                continue;
            EXPECT_EQ(r.intField("int_value1"), chan);
            out << QString("%1=%2").arg(r.intField("action")).arg(r.intField("int_value2"));
        }
        return out;
    }
    QString folder(const QString &name)
    {
        QString dir = path(name);
        // Missing parent folders are created too; if creation fails, the test fails.
        EXPECT_TRUE(QDir().mkpath(dir));
        return dir;
    }

    std::unique_ptr<MainVms> window;
    landev::Owned<CameraDevice> cam;
};

TEST_F(LanControlsTest, ControlsSendTheirRequestsOnlyWhileTheChannelIsConnected)
{
    gnxp2sim::Simulator sim;
    login(sim);
    QSignalSpy mic(cam.get(), &CameraDevice::sendMicState);
    QSignalSpy dayNight(cam.get(), &CameraDevice::sendDayNightMode);
    auto all = [&] {
        cam->cameraReversed();
        cam->cameraDayNightMode();
        cam->cameraSetPtz(3);
        cam->cameraControlMic();
    };
    // States 0, -1 and 2 all count as not connected. No control sends a Set request or emits its
    // signal in any of them.
    for (int state : {0, -1, 2}) {
        cam->getCameraState()->bconnect = state;
        all();
    }
    EXPECT_TRUE(sets(sim).isEmpty());
    EXPECT_EQ(mic.count() + dayNight.count(), 0);

    cam->getCameraState()->bconnect = 1;
    cam->getCameraState()->daynightmode = 2;
    velkor::test::LogCapture log;
    // Starting from mode 2, the calls give this sequence: reversed 60=1, day/night from 2 to 0
    // (61=0), PTZ 302=3, mic 59=1. Then reversed again 60=0, day/night 0 to 1, 1 to 2 and 2 to 0,
    // and mic 59=0.
    all();
    cam->cameraReversed();
    cam->cameraDayNightMode();
    cam->cameraDayNightMode();
    cam->cameraDayNightMode();
    cam->cameraControlMic();
    EXPECT_EQ(sets(sim), QStringList({"60=1", "61=0", "302=3", "59=1", "60=0", "61=1", "61=2",
                                      "61=0", "59=0"}));
    EXPECT_TRUE(log.contains("cameraSetPtz"));
    // Four day/night calls give four signals, the first and the last carrying mode 0. The two mic
    // calls toggle the state from 1 to 0.
    ASSERT_EQ(dayNight.count(), 4);
    EXPECT_EQ(dayNight.at(0).at(0).toInt(), 0);
    EXPECT_EQ(dayNight.at(3).at(0).toInt(), 0);
    ASSERT_EQ(mic.count(), 2);
    EXPECT_EQ(mic.at(0).at(0).toInt(), 1);
    EXPECT_EQ(mic.at(1).at(0).toInt(), 0);
    // The client's own view is stored in both entries, so the next comparison signals nothing.
    EXPECT_EQ(cam->getCameraState()->bflip, 0);
    EXPECT_EQ(cam->previousCameraRsp().bflip, 0);
    EXPECT_EQ(cam->getCameraState()->daynightmode, 0);
    EXPECT_EQ(cam->previousCameraRsp().daynightmode, 0);

    // A mode outside the cycle has no successor: 1 goes out, the stored mode stays.
    cam->getCameraState()->daynightmode = -1;
    cam->cameraDayNightMode();
    EXPECT_EQ(sets(sim).last(), "61=1");
    EXPECT_EQ(dayNight.last().at(0).toInt(), 1);
    EXPECT_EQ(cam->getCameraState()->daynightmode, -1);
}

TEST_F(LanControlsTest, FileNamesAreMadeOfSafeParts)
{
    QDateTime at(QDate(2026, 3, 5), QTime(14, 7, 9));
    NvrDevice nvr;
    struct Case
    {
        const char *nvrName; // null: a stand-alone camera
        const char *camName;
        const char *ext;
        const char *expected;
    } cases[] = {
        {"Shop", "Door", ".mp4", "Shop_Door_2026-03-05_14-07-09.mp4"},
        {nullptr, "Door", ".jpeg", "Door_2026-03-05_14-07-09.jpeg"},
        {nullptr, "문 앞", ".jpeg", "문 앞_2026-03-05_14-07-09.jpeg"},
        {"../../etc", "a/b\\c", ".mp4", "_.._etc_a_b_c_2026-03-05_14-07-09.mp4"},
        {nullptr, "..", ".mp4", "camera_2026-03-05_14-07-09.mp4"},
    };
    // Each case builds a fresh camera. The shared NVR is attached only when nvrName is set, which
    // puts its name first. The fourth case shows that slashes and backslashes in either name never
    // reach the result, and the fifth that a name of '..' alone becomes 'camera'.
    for (const Case &c : cases) {
        CameraDevice camera;
        camera.setName(QString::fromUtf8(c.camName));
        if (c.nvrName) {
            nvr.setName(QString::fromUtf8(c.nvrName));
            camera.setParentNvr(&nvr);
        }
        QString name = camera.localFileName(at, c.ext);
        EXPECT_EQ(name, QString::fromUtf8(c.expected)) << c.camName;
        EXPECT_FALSE(name.contains('/'));
    }
}

TEST_F(LanControlsTest, ALocalRecordingOfTheLiveStreamIsAPlayableFile)
{
    auto c = clip(Codec::H264);
    ASSERT_TRUE(c);
    gnxp2sim::Simulator sim;
    sim.setStream(Kind::Preview, lanstream::cameraStream(*c));
    login(sim);
    // The folder name mixes two non-Latin scripts, so the recording path must keep it intact.
    QString videos = folder(QString::fromUtf8("录像 видео"));
    ConfigInfo::GetInstance()->setConfigVideoPath(videos);
    Tile tile;
    cam->connectCamera(&tile.lab);
    ASSERT_TRUE(waitFor([&] { return tile.painted > 0; }));
    QSignalSpy state(cam.get(), &CameraDevice::sendRecordingState);
    // The first cameraRecording starts a file in the configured video folder, named after the
    // camera. The second call, below, stops it.
    cam->cameraRecording();
    EXPECT_TRUE(cam->getCameraLocalRecording());
    QString file = cam->getRecordPath();
    EXPECT_EQ(QFileInfo(file).absolutePath(), QDir(videos).absolutePath());
    EXPECT_TRUE(QFileInfo(file).fileName().startsWith("Door_"));
    uint64_t sent = sim.framesSent(Kind::Preview);
    ASSERT_TRUE(waitFor([&] { return sim.framesSent(Kind::Preview) >= sent + 300; }));
    cam->cameraRecording();
    EXPECT_FALSE(cam->getCameraLocalRecording());
    // Three recording-state signals are emitted, and the last one, false, reports the stop.
    ASSERT_EQ(state.count(), 3);
    EXPECT_FALSE(state.at(2).at(0).toBool());
    // The success notice names the configured video folder.
    EXPECT_EQ(tips(), QStringList({QString::fromUtf8("录制成功|视频已保存在") + videos}));
    FileInfo info = probe(file);
    ASSERT_TRUE(info.ok) << info.error;
    EXPECT_EQ(info.video, AV_CODEC_ID_H264);
    EXPECT_GT(info.videoPackets(), 50);
    cam->disconnectCamera(&tile.lab);
}

TEST_F(LanControlsTest, ARecordingWithoutATileGetsARecorderAndAMissingFileIsAFailure)
{
    gnxp2sim::Simulator sim;
    login(sim);
    ConfigInfo::GetInstance()->setConfigVideoPath(folder("videos"));
    ASSERT_EQ(cam->recorder(), nullptr);
    cam->cameraRecording();
    EXPECT_NE(cam->recorder(), nullptr) << "a camera bound to no tile gets a recorder";
    // Stopping before any frame has arrived leaves no file, which is reported as a failure notice
    // with empty text.
    cam->cameraRecording();
    EXPECT_EQ(tips(), QStringList({QString::fromUtf8("录制失败|")})) << "no frame, no file";
}

TEST_F(LanControlsTest, ASnapshotIsAJpegInAFolderOfAnyScript)
{
    auto c = clip(Codec::H264);
    ASSERT_TRUE(c);
    gnxp2sim::Simulator sim;
    sim.setStream(Kind::Preview, lanstream::cameraStream(*c));
    login(sim);
    QString pics = folder(QString::fromUtf8("사진 图片"));
    ConfigInfo::GetInstance()->setConfigPicPath(pics);

    // No tile shows the camera: nothing to take.
    cam->cameraSnapshot();
    ASSERT_TRUE(waitFor([&] { return !tips().isEmpty(); }));
    EXPECT_EQ(tips(), QStringList({QString::fromUtf8("抓拍失败|")}));
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<CustomTip *>(w))
            delete w;

    Tile tile;
    cam->connectCamera(&tile.lab);
    ASSERT_TRUE(waitFor([&] { return tile.painted > 0; }));
    cam->cameraSnapshot();
    ASSERT_TRUE(waitFor([&] { return !tips().isEmpty(); }));
    EXPECT_EQ(tips(), QStringList({QString::fromUtf8("抓拍成功|图片已保存在") + pics}));
    QStringList files = QDir(pics).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files.first().startsWith("Door_"));
    EXPECT_TRUE(files.first().endsWith(".jpeg"));
    QFile shot(QDir(pics).filePath(files.first()));
    ASSERT_TRUE(shot.open(QIODevice::ReadOnly));
    // The first two bytes are the JPEG start-of-image marker, and the saved picture has the clip's
    // width and height.
    EXPECT_TRUE(shot.read(2) == QByteArray("\xFF\xD8", 2));
    EXPECT_EQ(QImage(shot.fileName()).size(), QSize(c->spec.width, c->spec.height));
    cam->disconnectCamera(&tile.lab);
}
