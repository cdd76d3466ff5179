// A clip download requested from the timeline, through the emulated cloud: requests that change
// nothing, the support check, ranges refused before the play is touched, a refused cut, the
// single-lens and two-lens cuts with one row each added on the SDK's answer, and the MP4 files
// they produce read back with libavformat.
#include "clipdownload_fixture.h"

#include "06_PbVideowindows/pbclipdownload.h"

#include "clip_probe.h"

#include <QTemporaryDir>

using namespace velkor::test;
using cliptest::Probe;
using cliptest::probe;

namespace {

class CutTest : public ClipDownloadTest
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
        host.reset(); // the list and its rows go before the tiles and their players
        ClipDownloadTest::TearDown();
    }

    // The tile plays its device's day (history running, tables in the record).
    void playing(const char *sn)
    {
        ASSERT_TRUE(bind(tile, record(sn)));
        ASSERT_TRUE(playDay(tile));
        ASSERT_GT(tile->getQVCameraPoint()->cnt, 0);
        ASSERT_EQ(tile->getQVCameraPoint()->videostatus, 1);
    }

    void request(qint64 start, qint64 end, bool eventOnly = false)
    {
        clips->pbStartDownloadVideo(tile, tile->getQVCameraPoint(), false, eventOnly, int(start), int(end));
    }

    int rows() const { return clips->listWindow() ? clips->listWindow()->rows().count() : 0; }

    QTemporaryDir folder;
    std::unique_ptr<QWidget> host;
    PbClipDownload *clips = nullptr;
    PlayBackLabel *tile = nullptr;
};

TEST_F(CutTest, RequestsWithoutACloudDeviceChangeNothing)
{
    clips->pbStartDownloadVideo(tile, nullptr, false, false, int(pbAt(10, 0, 0)), int(pbAt(10, 0, 3)));
    clips->pbStartDownloadVideo(tile, nullptr, true, false, int(pbAt(10, 0, 0)), int(pbAt(10, 0, 3)));
    clips->pbStartDownloadVideo(nullptr, record("CAM1"), false, false, int(pbAt(10, 0, 0)), int(pbAt(10, 0, 3)));
    settle();
    EXPECT_EQ(clips->listWindow(), nullptr);
    EXPECT_TRUE(toasts().isEmpty());
    EXPECT_FALSE(tile->getIsDownloading());
    EXPECT_TRUE(calls("player.crop_sd_history").empty());
}

TEST_F(CutTest, DeviceWithoutDownloadSupportIsToldSo)
{
    ASSERT_NO_FATAL_FAILURE(playing("CAM1"));
    std::string error;
    ASSERT_TRUE(qvemu::control().addDevice(
        R"({"list":0,"serial":"NODL1","deviceId":11,"name":"Porch","status":"online","caps":{"download":0}})", &error))
        << error;
    fetchLists();
    clips->pbStartDownloadVideo(tile, record("NODL1"), false, false, int(pbAt(10, 0, 0)), int(pbAt(10, 0, 3)));
    EXPECT_EQ(toasts(), QStringList{QString::fromUtf8("不支持下载")});
    settle();
    EXPECT_EQ(tile->getQVCameraPoint()->videostatus, 1);
    EXPECT_FALSE(tile->getIsDownloading());
    EXPECT_TRUE(calls("player.crop_sd_history").empty());
}

TEST_F(CutTest, RefusedRangesLeaveThePlayAlone)
{
    ASSERT_NO_FATAL_FAILURE(playing("CAM1"));
    const size_t stops = calls("player.stop_sd_history").size();
    // Before the earliest record with an end inside it, in the whole day's table and in the
    // event table.
    request(pbAt(7, 0, 0), pbAt(8, 0, 2));
    request(pbAt(7, 0, 0), pbAt(9, 0, 0), true);
    EXPECT_EQ(toasts().count(QString::fromUtf8("剪辑录像失败")), 2);
    settle();
    EXPECT_EQ(tile->getQVCameraPoint()->videostatus, 1);
    EXPECT_EQ(calls("player.stop_sd_history").size(), stops);
    EXPECT_TRUE(calls("player.crop_sd_history").empty());
    EXPECT_FALSE(tile->getIsDownloading());
}

TEST_F(CutTest, RefusedCutFreesTheTileAndAddsNoRow)
{
    ASSERT_NO_FATAL_FAILURE(playing("CAM1"));
    qvemu::control().failNext("player.crop_sd_history", -1);
    request(pbAt(23, 59, 0), pbhelpers::localMidnightUtc(QDate(2026, 3, 3)));
    EXPECT_TRUE(tile->getIsDownloading());
    ASSERT_TRUE(waitUntil([&] { return !tile->getIsDownloading(); }));
    EXPECT_TRUE(toasts().contains(QString::fromUtf8("剪辑录像失败")));
    EXPECT_EQ(rows(), 0);
    // Across midnight: from the day's earliest record (the start lies after the last one) to
    // the day's last second.
    const auto cut = calls("player.crop_sd_history");
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_NE(cut[0].find("20260302080000,20260302235959"), std::string::npos) << cut[0];
}

TEST_F(CutTest, OneLensCutAddsOneRowOnTheAnswerAndWritesTheRange)
{
    ASSERT_NO_FATAL_FAILURE(playing("CAM1"));
    const size_t stops = calls("player.stop_sd_history").size();
    request(pbAt(10, 0, 0), pbAt(10, 0, 3));
    EXPECT_TRUE(tile->getIsDownloading());
    EXPECT_EQ(tile->getQVCameraPoint()->videostatus, 0);
    EXPECT_EQ(rows(), 0) << "the row waits for the SDK's answer";
    ASSERT_NE(clips->listWindow(), nullptr);
    EXPECT_FALSE(clips->listWindow()->isVisible());
    EXPECT_EQ(toasts(), QStringList{QString::fromUtf8("提示")});
    request(pbAt(10, 0, 0), pbAt(10, 0, 3)); // the tile's cut still runs: ignored
    ASSERT_TRUE(waitUntil([&] { return rows() == 1; }));
    EXPECT_EQ(calls("player.stop_sd_history").size(), stops + 1);
    EXPECT_EQ(calls("player.crop_sd_history").size(), 1u);

    DownloadVideo *row = clips->listWindow()->rows().first();
    const QString path = QDir(folder.path()).filePath("Front_CAM1_20260302100000_20260302100003.mp4");
    EXPECT_EQ(clips->listWindow()->pathOf(row), path);
    EXPECT_EQ(row->nameLabel()->text(), QStringLiteral("Front"));
    // Ends while the list is hidden: cleaned up at once, the tile freed, no failure told.
    ASSERT_TRUE(waitUntil([&] { return !tile->getIsDownloading(); }, 20000));
    EXPECT_EQ(rows(), 0);
    EXPECT_FALSE(toasts().contains(QString::fromUtf8("下载失败")));
    const Probe p = probe(path);
    ASSERT_TRUE(p.ok) << path.toStdString();
    EXPECT_NEAR(p.seconds, 3.0, p.gop + 0.05);
}

TEST_F(CutTest, TwoLensCutWritesTwoSanitisedFilesWithOneRow)
{
    std::string error;
    ASSERT_TRUE(qvemu::control().addDevice(
        R"({"list":0,"serial":"DUO2","deviceId":12,"name":"../Gate/Yard","status":"online",
            "caps":{"msc":2,"lensIds":[3,7]},
            "sd":{"card":["1"],"days":{"20260302":{"spans":["090000-090030"]}}}})", &error)) << error;
    fetchLists();
    setStatus("DUO2", "online");
    ASSERT_NO_FATAL_FAILURE(playing("DUO2"));
    clips->displayDownloadWgt(); // the user watches the list
    request(pbAt(9, 0, 5), pbAt(9, 0, 10));
    EXPECT_FALSE(clips->listWindow()->isVisible()) << "hidden at every request";
    ASSERT_TRUE(waitUntil([&] { return rows() == 1; }));
    clips->displayDownloadWgt();
    DownloadVideo *row = clips->listWindow()->rows().first();
    ASSERT_TRUE(waitUntil([&] { return row->getCurrVideoIsFinish(); }, 20000));
    EXPECT_FALSE(row->isInterrupted());
    EXPECT_EQ(rows(), 1) << "an ended row waits while the list is shown";
    EXPECT_TRUE(tile->getIsDownloading());
    ASSERT_TRUE(waitCalls("player.stop_crop_history_multi", 1));

    const QString stem = QDir(folder.path()).filePath("_Gate_Yard_DUO2_20260302090005_20260302090010");
    EXPECT_EQ(clips->listWindow()->pathOf(row), stem + "_3.mp4");
    for (const char *lens : {"_3.mp4", "_7.mp4"}) {
        const Probe p = probe(stem + lens);
        ASSERT_TRUE(p.ok) << lens;
        EXPECT_NEAR(p.seconds, 5.0, p.gop + 0.05) << lens;
    }
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 2);

    // Closing the list lets the tile go.
    clips->listWindow()->closeButton()->click();
    EXPECT_FALSE(tile->getIsDownloading());
    EXPECT_EQ(rows(), 0);
}

} // namespace
