// A playback tile against answers that come late or never: a stopped tile stays stopped when a
// late history report arrives, a clip cut and its progress poll that are never answered end and
// give the tile back, and a cut refused before it is asked leaves the play alone.
#include "clipdownload_fixture.h"

#include "06_PbVideowindows/pbclipdownload.h"

#include <QFile>
#include <QTemporaryDir>

using namespace velkor::test;

namespace {

class PbTileUseTest : public ClipDownloadTest
{
protected:
    void SetUp() override
    {
        ClipDownloadTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        ConfigInfo::GetInstance()->setConfigDownloadPath(folder.path());
        host = std::make_unique<QWidget>();
        clips = new PbClipDownload(host.get());
        tile = makeTile(0);
        clips->setTiles({tile});
    }
    void TearDown() override
    {
        qvemu::control().holdAnswers("player.crop_sd_history", false);
        qvemu::control().holdAnswers("player.crop_precent", false);
        host.reset();
        ClipDownloadTest::TearDown();
    }

    void playing(const char *sn)
    {
        ASSERT_TRUE(bind(tile, record(sn)));
        ASSERT_TRUE(playDay(tile));
        ASSERT_GT(tile->getQVCameraPoint()->cnt, 0);
    }

    void request(qint64 start, qint64 end)
    {
        clips->pbStartDownloadVideo(tile, tile->getQVCameraPoint(), false, false, int(start), int(end));
    }

    int rows() const { return clips->listWindow() ? clips->listWindow()->rows().count() : 0; }

    QTemporaryDir folder;
    std::unique_ptr<QWidget> host;
    PbClipDownload *clips = nullptr;
    PlayBackLabel *tile = nullptr;
};

} // namespace

// A history report of a stream the tile has stopped changes nothing: the next Play starts, it
// does not pause.
TEST_F(PbTileUseTest, LateHistoryReportOfAStoppedTileLeavesItStopped)
{
    ASSERT_NO_FATAL_FAILURE(playing("CAM1"));
    QVDevice *device = tile->getQVCameraPoint();
    ASSERT_TRUE(waitUntil([&] { return tile->getRenderState() >= 0; }, 30000));
    session->QVplayerStopHistory(tile->getQVPlayer());
    device->videostatus = 0;
    const size_t pauses = calls("player.send_sd_history_options").size();
    for (int stepMode : {0, 1}) {
        device->stepMode = stepMode;
        tile->playerStatusCallback(11);
        EXPECT_EQ(device->videostatus, 0) << stepMode;
    }
    device->stepMode = 0;
    settle();
    EXPECT_EQ(calls("player.send_sd_history_options").size(), pauses) << "nothing paused or stepped";
    // A running stream's report still marks it playing.
    device->videostatus = 3;
    tile->playerStatusCallback(11);
    EXPECT_EQ(device->videostatus, 1);
}

// The cut's answer never comes: after the wait the tile is free, the user is told, and a late
// answer adds nothing; the next cut runs.
TEST_F(PbTileUseTest, UnansweredCutEndsWithTheFailureNoticeAndFreesTheTile)
{
    ASSERT_NO_FATAL_FAILURE(playing("CAM1"));
    clips->setCutAnswerLimit(300);
    qvemu::control().holdAnswers("player.crop_sd_history");
    request(pbAt(10, 0, 0), pbAt(10, 0, 3));
    EXPECT_TRUE(tile->getIsDownloading());
    ASSERT_TRUE(waitUntil([&] { return !tile->getIsDownloading(); }, 30000));
    EXPECT_TRUE(toasts().contains(QString::fromUtf8("剪辑录像失败")));
    EXPECT_EQ(rows(), 0);
    qvemu::control().holdAnswers("player.crop_sd_history", false);
    settle();
    EXPECT_EQ(rows(), 0);
    clips->setCutAnswerLimit(PbClipDownload::kCutAnswerMaxMs);
    request(pbAt(10, 0, 0), pbAt(10, 0, 3));
    ASSERT_TRUE(waitUntil([&] { return rows() == 1 || !tile->getIsDownloading(); }, 20000));
    ASSERT_TRUE(waitUntil([&] { return !tile->getIsDownloading(); }, 20000));
    EXPECT_EQ(calls("player.crop_sd_history").size(), 2u);
}

// A progress poll that is never answered asks once, not once a second, and ends the row as
// interrupted after the wait.
TEST_F(PbTileUseTest, UnansweredProgressPollAsksOnceAndEndsTheRow)
{
    QVPlayer player;
    name(player, "CAM1");
    qvemu::control().holdAnswers("player.crop_precent");
    auto r = row(&player, 20);
    r->pollThread()->setAnswerLimit(400);
    QSignalSpy end(r.get(), &DownloadVideo::sendDownloadIsEnd);
    ASSERT_TRUE(waitUntil([&] { return ended(r.get()); }, 30000));
    EXPECT_TRUE(r->isInterrupted());
    EXPECT_EQ(r->endLabel()->text(), QString::fromUtf8("已中断"));
    EXPECT_EQ(end.count(), 1);
    ASSERT_TRUE(waitUntil([&] { return !r->pollThread()->isRunning(); }));
    settle();
    EXPECT_EQ(calls("player.crop_precent").size(), 1u);
    ASSERT_TRUE(waitCalls("player.stop_crop_history", 1));
}

// A cut refused before it is asked for (the download folder cannot be made) says so and leaves
// the play running.
TEST_F(PbTileUseTest, CutRefusedForItsFolderLeavesThePlayAlone)
{
    ASSERT_NO_FATAL_FAILURE(playing("CAM1"));
    ASSERT_EQ(tile->getQVCameraPoint()->videostatus, 1);
    QFile blocker(folder.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ConfigInfo::GetInstance()->setConfigDownloadPath(folder.filePath("file/clips"));
    const size_t stops = calls("player.stop_sd_history").size();
    request(pbAt(10, 0, 0), pbAt(10, 0, 3));
    EXPECT_TRUE(toasts().contains(QString::fromUtf8("剪辑录像失败")));
    settle();
    EXPECT_EQ(tile->getQVCameraPoint()->videostatus, 1);
    EXPECT_EQ(calls("player.stop_sd_history").size(), stops);
    EXPECT_TRUE(calls("player.crop_sd_history").empty());
    EXPECT_FALSE(tile->getIsDownloading());
}
