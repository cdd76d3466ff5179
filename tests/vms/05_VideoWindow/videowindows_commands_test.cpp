// The grid's per-tile commands reached through the tiles' control bars, against the emulated
// cloud: flip, day/night and night-vision steps, definition and its rollback, always-on play,
// talk and microphone, snapshots and recordings with their names and notices.
#include "command_fixture.h"

#include "05_VideoWindow/videowindows.h"
#include "05_VideoWindow/videowindows_files.h"
#include "log_capture.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace velkor::test;

namespace {

class GridCommandTest : public CommandTest
{
protected:
    void SetUp() override
    {
        CommandTest::SetUp();
        grid = std::make_unique<videowindows>();
        grid->resize(1280, 720);
        grid->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        grid.reset();
        CommandTest::TearDown();
    }

    // Tile n of the grid playing sn (or an NVR channel).
    VideoLable *bind(int n, const char *sn, int channel = 0, const char *channelSerial = "")
    {
        VideoLable *tile = grid->getVideoLable(n);
        tile->iotClickedPlay(idOf(record(sn)), channel, QString::fromLatin1(channelSerial));
        EXPECT_TRUE(waitFor([tile] { return playing(tile) && tile->getQVPlayer()->getCameraPlayerIndex() >= 0; }, 30000))
            << sn;
        return tile;
    }
    VideoContrlBox *bar(int n) const { return grid->getVideoLable(n)->getVideoContrlBox(); }

    // Writes a data point's value as the camera would have it, and waits for the answer.
    void cached(void (QVHttpReq::*write)(const char *, const char *, int, QVCodeCallback), const char *sn,
                int channel, const char *value)
    {
        int code = 0;
        // Through a local: gcc 12 with -fsanitize=vptr checks `this` of `(http->*write)(...)` from
        // a register it sets only for virtual members, and aborts on a correct call.
        QVHttpReq *const req = http;
        (req->*write)(sn, value, channel, [&code](int c) { code = c; });
        ASSERT_TRUE(waitFor([&] { return code != 0; }));
        ASSERT_EQ(code, 1001);
        qvemu::control().clearJournal();
    }
    std::unique_ptr<videowindows> grid;
};

// Bytes the recordings being written in a folder hold so far (their partial files).
qint64 recordingBytes(const QString &folder)
{
    qint64 n = 0;
    for (const QFileInfo &f : QDir(folder).entryInfoList({"*.velkor-part"}, QDir::Files))
        n += f.size();
    return n;
}

std::vector<int> ints(const QSignalSpy &spy)
{
    std::vector<int> out;
    for (const QList<QVariant> &args : spy)
        out.push_back(args.at(0).toInt());
    return out;
}

} // namespace

TEST_F(GridCommandTest, FlipWritesZeroOnlyAfterOne)
{
    bind(0, "PTZ1");
    const std::vector<std::pair<const char *, std::string>> cases = {
        {"1", "setImageFlip (PTZ1,0,1114214=0)"}, {"0", "setImageFlip (PTZ1,0,1114214=1)"},
        {"", "setImageFlip (PTZ1,0,1114214=1)"}, {"on", "setImageFlip (PTZ1,0,1114214=1)"}};
    for (const auto &c : cases) {
        cached(&QVHttpReq::setImageFlip, "PTZ1", 0, c.first);
        emit bar(0)->videoBoxCameraReversed(1);
        EXPECT_EQ(calls("setImageFlip"), std::vector<std::string>{c.second}) << c.first;
    }
}

TEST_F(GridCommandTest, DayNightAndNightVisionStepKnownModesOnly)
{
    bind(0, "PTZ1");
    bind(1, "PTZ2");
    bind(2, "NVR1", 3, "NVR1CH3");
    using Write = void (QVHttpReq::*)(const char *, const char *, int, QVCodeCallback);
    const struct
    {
        int tile;
        Write write;
        const char *sn;
        int channel;
        const char *value;
        const char *call; // empty: nothing written
        int barCode;      // -1: the bar is not told
    } cases[] = {
        {0, &QVHttpReq::setLightColor, "PTZ1", 0, "0", "setLightColor (PTZ1,0,1179761=1)", 0},
        {0, &QVHttpReq::setLightColor, "PTZ1", 0, "1", "setLightColor (PTZ1,0,1179761=2)", 1},
        {0, &QVHttpReq::setLightColor, "PTZ1", 0, "2", "setLightColor (PTZ1,0,1179761=0)", 2},
        {0, &QVHttpReq::setLightColor, "PTZ1", 0, "7", "", -1},
        {0, &QVHttpReq::setLightColor, "PTZ1", 0, "", "", -1},
        {1, &QVHttpReq::setNightVisionColor, "PTZ2", 0, "1", "setNightVisionColor (PTZ2,0,1179857=2)", 5},
        {1, &QVHttpReq::setNightVisionColor, "PTZ2", 0, "2", "setNightVisionColor (PTZ2,0,1179857=0)", 3},
        {1, &QVHttpReq::setNightVisionColor, "PTZ2", 0, "7", "", -1},
        // An NVR channel reads under the channel camera and writes under the NVR.
        {2, &QVHttpReq::setLightColor, "NVR1", 3, "0", "setLightColor (NVR1,3,1179761=1)", 0},
    };
    for (const auto &c : cases) {
        cached(c.write, c.sn, c.channel, c.value);
        QSignalSpy codes(grid.get(), &videowindows::sendOnSelectLabDayNightMode);
        emit bar(c.tile)->videoBoxDayNightMode(1);
        const std::string name = c.write == &QVHttpReq::setLightColor ? "setLightColor" : "setNightVisionColor";
        EXPECT_EQ(calls(name), *c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{})
            << c.sn << " " << c.value;
        EXPECT_EQ(ints(codes), c.barCode < 0 ? std::vector<int>{} : std::vector<int>{c.barCode}) << c.sn << " " << c.value;
    }
}

TEST_F(GridCommandTest, RefusedModeAndMicrophoneWritesPutTheBarBack)
{
    VideoLable *tile = bind(0, "PTZ1");
    tile->setSelectIndex(0);
    cached(&QVHttpReq::setLightColor, "PTZ1", 0, "1");
    qvemu::control().failNext("setLightColor", 1006, 1, "");
    QSignalSpy codes(grid.get(), &videowindows::sendOnSelectLabDayNightMode);
    emit bar(0)->videoBoxDayNightMode(1);
    ASSERT_TRUE(waitFor([&] { return codes.count() == 2; }));
    EXPECT_EQ(ints(codes), (std::vector<int>{1, 0})) << "night shown, then day again";

    // Microphone: cached on, so the press closes it; a refusal opens it again.
    QSignalSpy mic(tile, &VideoLable::micStateChanged);
    emit bar(0)->videoBoxMiccing(1);
    EXPECT_EQ(calls("setMic"), std::vector<std::string>{"setMic (PTZ1,0,1114319=0)"});
    settle();
    cached(&QVHttpReq::setMic, "PTZ1", 0, "1");
    qvemu::control().failNext("setMic", 1006, 1, "");
    emit bar(0)->videoBoxMiccing(1);
    ASSERT_TRUE(waitFor([&] { return mic.count() == 3; }));
    EXPECT_EQ(ints(mic), (std::vector<int>{0, 0, 1}));

    // A camera without a controllable microphone is left alone.
    bind(1, "PTZ2");
    qvemu::control().clearJournal();
    emit bar(1)->videoBoxMiccing(1);
    EXPECT_TRUE(calls("setMic").empty());
}

TEST_F(GridCommandTest, DefinitionStepsTheStreamAndRollsBackWhenTheChangeFails)
{
    VideoLable *tile = bind(0, "PTZ1");
    QVPlayer *player = tile->getQVPlayer();
    player->mdevice.streamId = 101;
    QSignalSpy shown(tile, &VideoLable::definitioStateChanged);
    emit bar(0)->videoBoxDefinition(1);
    EXPECT_EQ(player->mdevice.streamId, 102);
    EXPECT_EQ(calls("player.changeLive"), std::vector<std::string>{"player.changeLive (102)"});
    EXPECT_EQ(ints(shown), std::vector<int>{2});
    settle();

    qvemu::control().failNext("player.changeLive", -1, 1, "");
    emit bar(0)->videoBoxDefinition(1);
    ASSERT_TRUE(waitFor([&] { return shown.count() == 3; }));
    EXPECT_EQ(ints(shown), (std::vector<int>{2, 0, 2})) << "100 chosen, then the playing 102 again";
    EXPECT_EQ(player->mdevice.streamId, 102);

    // A camera with one stream cannot switch.
    bind(1, "PTZ2");
    qvemu::control().clearJournal();
    emit bar(1)->videoBoxDefinition(1);
    EXPECT_TRUE(calls("player.changeLive").empty());
}

TEST_F(GridCommandTest, AlwaysOnModeAlternatesRealTimeAndDataSaving)
{
    VideoLable *tile = bind(0, "PTZ1");
    tile->getQVPlayer()->mdevice.streamId = 101;
    qvemu::control().clearJournal();
    QSignalSpy modes(grid.get(), &videowindows::sendOnSelectLabAovMode);
    emit bar(0)->videoBoxAovPlayMode(1);
    settle();
    emit bar(0)->videoBoxAovPlayMode(1);
    EXPECT_EQ(ints(modes), (std::vector<int>{1, 0}));
    ASSERT_TRUE(waitFor([] { return calls("player.startLive").size() == 2u; }));
    const std::vector<std::string> starts = calls("player.startLive");
    EXPECT_NE(starts[0].find("101"), std::string::npos) << starts[0];
    EXPECT_EQ(starts[0].find("1010001"), std::string::npos) << starts[0];
    EXPECT_NE(starts[1].find("1010001"), std::string::npos) << starts[1];
}

TEST_F(GridCommandTest, TalkModeFollowsTheCameraAndFailuresAreUndone)
{
    VideoLable *two = bind(0, "PTZ1");
    VideoLable *one = bind(1, "PTZ2");
    VideoLable *none = bind(2, "TRI1");
    QSignalSpy voice(two, &VideoLable::voiceStateChanged);
    emit bar(0)->videoBoxTalking(1);
    emit bar(1)->videoBoxTalking(1);
    EXPECT_EQ(calls("player.startvoice"), (std::vector<std::string>{"player.startvoice (1)", "player.startvoice (0)"}));
    settle();
    EXPECT_EQ(two->getQVCameraPoint()->isTalking, 1);
    // The next press stops it.
    emit bar(0)->videoBoxTalking(1);
    EXPECT_EQ(two->getQVCameraPoint()->isTalking, 0);
    EXPECT_EQ(calls("player.stopvoice").size(), 1u);
    ASSERT_EQ(voice.count(), 2);
    EXPECT_FALSE(voice.at(1).at(0).toBool());

    // A failed start: the button goes back and the voice is stopped.
    qvemu::control().failNext("player.startvoice", -1, 1, "");
    emit bar(0)->videoBoxTalking(1);
    ASSERT_TRUE(waitFor([&] { return voice.count() == 4; }));
    EXPECT_FALSE(voice.at(3).at(0).toBool());
    EXPECT_EQ(two->getQVCameraPoint()->isTalking, 0);
    EXPECT_EQ(calls("player.stopvoice").size(), 2u);

    // No talk on the camera: nothing starts and the button does not claim it runs.
    QSignalSpy noneVoice(none, &VideoLable::voiceStateChanged);
    qvemu::control().clearJournal();
    emit bar(2)->videoBoxTalking(1);
    EXPECT_EQ(noneVoice.count(), 0);
    EXPECT_EQ(none->getQVCameraPoint()->isTalking, 0);
    EXPECT_TRUE(calls("player.startvoice").empty());
    Q_UNUSED(one);
}

TEST(GridFiles, NamesUseHyphenedTimesLensIdsAndCopies)
{
    const QDateTime t(QDate(2026, 1, 5), QTime(9, 5, 3));
    EXPECT_EQ(gridfiles::fileName("SN1", t, -1, ".jpeg"), QString("IoT_SN1_2026-01-05_09-05-03.jpeg"));
    EXPECT_EQ(gridfiles::fileName("SN1", t, 2, ".mp4"), QString("IoT_SN1_2026-01-05_09-05-03_2.mp4"));
    EXPECT_EQ(gridfiles::fileName("SN1", t, 0, ".mp4", 1), QString("IoT_SN1_2026-01-05_09-05-03_0(1).mp4"));
}

TEST_F(GridCommandTest, SameSecondPathsNeverCollideAndBadSerialsAreRefused)
{
    const QString folder = QDir::current().filePath(QString::fromUtf8("UserData/图片/sub"));
    const QDateTime t(QDate(2026, 1, 5), QTime(14, 7, 9));
    const QStringList first = gridfiles::reservePaths(folder, "SN1", t, {}, ".jpeg");
    ASSERT_EQ(first.size(), 1);
    EXPECT_TRUE(QFileInfo(folder).isDir()) << "the folder is made";
    EXPECT_TRUE(first[0].endsWith("/IoT_SN1_2026-01-05_14-07-09.jpeg")) << first[0].toStdString();
    // Handed out but not yet written: the next press in the same second gets another name.
    const QStringList second = gridfiles::reservePaths(folder, "SN1", t, {}, ".jpeg");
    ASSERT_EQ(second.size(), 1);
    EXPECT_TRUE(second[0].endsWith("_14-07-09(1).jpeg")) << second[0].toStdString();
    // A file already on disk (from an earlier run) is not overwritten either; both lenses move on.
    writeFile(QString::fromUtf8("UserData/图片/sub/IoT_SN2_2026-01-05_14-07-09_5.mp4"), "x");
    const QStringList lenses = gridfiles::reservePaths(folder, "SN2", t, {4, 5}, ".mp4");
    ASSERT_EQ(lenses.size(), 2);
    EXPECT_TRUE(lenses[0].endsWith("_14-07-09_4(1).mp4")) << lenses[0].toStdString();
    EXPECT_TRUE(lenses[1].endsWith("_14-07-09_5(1).mp4")) << lenses[1].toStdString();
    for (const char *bad : {"../up", "a/b", "..", ".", "", "0123456789012345678901234567890123"})
        EXPECT_TRUE(gridfiles::reservePaths(folder, QString::fromLatin1(bad), t, {}, ".jpeg").isEmpty()) << bad;
}

TEST_F(GridCommandTest, SnapshotsAreWrittenPerLensAndReported)
{
    const QString pictures = QDir::current().filePath(QString::fromUtf8("UserData/抓拍"));
    ConfigInfo::GetInstance()->setConfigPicPath(pictures);
    bind(0, "PTZ1");
    bind(1, "TRI1"); // both show pictures: every lens has one to save
    QSignalSpy results(grid.get(), &videowindows::snapShotResult);
    emit bar(0)->videoBoxPhotoing(1);
    emit bar(0)->videoBoxPhotoing(1); // same second: a second file, not an overwrite
    emit bar(1)->videoBoxPhotoing(1);
    ASSERT_TRUE(waitFor([&] { return results.count() == 3; }, 30000));
    EXPECT_EQ(ints(results), (std::vector<int>{0, 0, 0}));
    const QStringList files = filesIn(pictures);
    ASSERT_EQ(files.size(), 4) << files.join(' ').toStdString();
    EXPECT_EQ(files.filter(QRegularExpression("^IoT_PTZ1_\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d(\\(1\\))?\\.jpeg$")).size(), 2);
    EXPECT_EQ(files.filter(QRegularExpression("^IoT_TRI1_.*_4\\.jpeg$")).size(), 1) << "lens 0 of three";
    EXPECT_EQ(files.filter(QRegularExpression("^IoT_TRI1_.*_5\\.jpeg$")).size(), 1) << "lens 1 of three";
    EXPECT_TRUE(tipsShown().contains(QString::fromUtf8("抓拍成功|图片已保存在") + pictures));

    qvemu::control().failNext("player.snapshot", -1, 1, "");
    emit bar(0)->videoBoxPhotoing(1);
    ASSERT_TRUE(waitFor([&] { return results.count() == 4; }));
    EXPECT_EQ(results.at(3).at(0).toInt(), -1);
    EXPECT_TRUE(tipsShown().contains(QString::fromUtf8("抓拍失败|")));
}

TEST_F(GridCommandTest, RecordingTogglesAndReportsWhenItStopsOrCannotStart)
{
    const QString videos = QDir::current().filePath("UserData/Clips");
    ConfigInfo::GetInstance()->setConfigVideoPath(videos);
    VideoLable *tile = bind(0, "PTZ1");
    QSignalSpy state(tile, &VideoLable::recordStateChanged);
    QSignalSpy results(grid.get(), &videowindows::recResult);
    emit bar(0)->videoBoxRecording(1);
    EXPECT_EQ(tile->getQVCameraPoint()->isRecording, 1);
    // A file starts with a key frame (one every 2 s); stopped before one came, nothing is
    // written and the stop rightly reports a failure.
    ASSERT_TRUE(waitFor([&] { return recordingBytes(videos) > 1000; }, 30000)) << "no key frame reached the recorder";
    EXPECT_EQ(results.count(), 0) << "no notice at the start";
    emit bar(0)->videoBoxRecording(1);
    ASSERT_TRUE(waitFor([&] { return results.count() == 1; }, 30000));
    EXPECT_EQ(results.at(0).at(0).toInt(), 0);
    EXPECT_EQ(ints(state), (std::vector<int>{1, 0}));
    const QStringList files = filesIn(videos);
    ASSERT_EQ(files.size(), 1) << files.join(' ').toStdString();
    EXPECT_TRUE(files[0].startsWith("IoT_PTZ1_") && files[0].endsWith(".mp4")) << files[0].toStdString();
    EXPECT_GT(QFileInfo(videos + "/" + files[0]).size(), 1000);
    EXPECT_TRUE(tipsShown().contains(QString::fromUtf8("录制成功|视频已保存在") + videos));

    // A start the player refuses: the button goes back and the failure is shown.
    qvemu::control().failNext("player.startrec", -1, 1, "");
    emit bar(0)->videoBoxRecording(1);
    ASSERT_TRUE(waitFor([&] { return results.count() == 2; }));
    EXPECT_EQ(results.at(1).at(0).toInt(), -1);
    EXPECT_EQ(ints(state), (std::vector<int>{1, 0, 1, 0}));
    EXPECT_EQ(tile->getQVCameraPoint()->isRecording, 0);
    EXPECT_TRUE(tipsShown().contains(QString::fromUtf8("录制失败|")));
}

TEST_F(GridCommandTest, ATileWithoutACameraOnlyLogs)
{
    const QStringList tipsBefore = tipsShown();
    LogCapture log;
    emit bar(5)->videoBoxCameraReversed(1);
    emit bar(5)->videoBoxPhotoing(1);
    EXPECT_TRUE(log.contains("VideoLab[curIndex]->getCameraPoint() is NULL")) << log.lines().join('\n').toStdString();
    EXPECT_EQ(tipsShown(), tipsBefore);
}
