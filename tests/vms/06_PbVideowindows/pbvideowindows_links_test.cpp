// The playback page's links to the units built beside it, over the emulated cloud: a range
// marked on the timeline becomes a download row that finishes into an MP4 of the range, a cut
// that fails while the list is hidden is told by a toast, the page may go while a row still polls,
// an alarm event clicked in the panel plays in the current tile, and the sync switch runs and
// stops the engine.
#include "pbpage_fixture.h"

#include "02_PbDeviceTree/alarm/picturewidget.h"
#include "02_PbDeviceTree/pbdetectpage.h"
#include "06_PbVideowindows/cloudsetting.h"
#include "06_PbVideowindows/downloadvideo.h"
#include "06_PbVideowindows/pbclipdownload.h"
#include "06_PbVideowindows/pbsync.h"
#include "06_PbVideowindows/pbwindowsworkerthread.h"
#include "06_PbVideowindows/playbackdownload.h"
#include "config/leftoverparts.h"
#include "toolWidget/custom_tip/customtip.h"

#include "clip_probe.h"

#include <QDir>
#include <QFileInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>

using namespace velkor::test;

namespace {

class PbLinksTest : public PbPageTest
{
protected:
    PbLinksTest()
    {
        // CAM1 has alarm events on the fixture's day.
        const std::string alarms =
            R"(,"alarms": {"CAM1": {"dates": ["20260302"], "perDay": 4, "types": ["2"], "pageSize": 10}}})";
        cloudJson.replace(cloudJson.rfind('}'), 1, alarms);
    }

    void SetUp() override
    {
        PbPageTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        ConfigInfo::GetInstance()->setConfigDownloadPath(folder.path());
    }

    void TearDown() override
    {
        page.reset();
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<CustomTip *>(w))
                delete w;
        PbPageTest::TearDown();
    }

    PlaybackDownload *list() const { return page->clipDownloader()->listWindow(); }
    int rows() const { return list() ? list()->rows().count() : 0; }

    QTemporaryDir folder;
};

} // namespace

TEST_F(PbLinksTest, RangeOnTheTimelineDownloadsThroughTheListToTheEnd)
{
    showFixtureDay();
    ASSERT_TRUE(clickCamera("CAM1"));
    ASSERT_TRUE(started("20260302080000"));
    // The tool bar's button shows the (empty) list; the tiles hear of finished rows.
    emit page->toolBar()->playBackVideoDownload();
    ASSERT_NE(list(), nullptr);
    EXPECT_TRUE(list()->isVisible());
    list()->hide();

    emit page->timeline()->sendStartDownload(int(pbAt(10, 0, 0)), int(pbAt(10, 0, 3)));
    EXPECT_TRUE(tile(0)->getIsDownloading());
    EXPECT_FALSE(list()->isVisible()) << "a request hides the list";
    ASSERT_TRUE(waitUntil([&] { return rows() == 1; }));
    emit page->toolBar()->playBackVideoDownload();
    EXPECT_TRUE(list()->isVisible());
    DownloadVideo *row = list()->rows().first();
    ASSERT_TRUE(waitUntil([&] { return row->getCurrVideoIsFinish(); }, 20000));
    EXPECT_EQ(row->progressBar()->value(), 100);
    const QString path = QDir(folder.path()).filePath("Front_CAM1_20260302100000_20260302100003.mp4");
    const cliptest::Probe p = cliptest::probe(path);
    ASSERT_TRUE(p.ok) << path.toStdString();
    EXPECT_NEAR(p.seconds, 3.0, p.gop + 0.05);
    // Closing the list lets the finished row go and frees the tile for the next cut.
    EXPECT_TRUE(tile(0)->getIsDownloading());
    list()->closeDownloadWidget();
    EXPECT_FALSE(tile(0)->getIsDownloading());
    EXPECT_EQ(rows(), 0);

    // The LAN queue is held, never started.
    ASSERT_NE(page->downloadQueue(), nullptr);
    EXPECT_FALSE(page->downloadQueue()->isRunning());
}

TEST_F(PbLinksTest, ACutThatFailsWhileTheListIsHiddenIsToldByAToast)
{
    showFixtureDay();
    ASSERT_TRUE(clickCamera("CAM1"));
    ASSERT_TRUE(started("20260302080000"));
    auto shown = [](const char *title) {
        int n = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *tip = qobject_cast<CustomTip *>(w))
                n += tip->isVisible() && tip->titleLabel()->text() == QString::fromUtf8(title);
        return n;
    };

    // The first cut cannot write its file: a folder stands where it would be written.
    const QDir dir(folder.path());
    const QString firstCut = dir.filePath("Front_CAM1_20260302100000_20260302100003.mp4");
    ASSERT_TRUE(QDir().mkpath(velkor::partialPath(firstCut) + "/in-the-way"));
    emit page->timeline()->sendStartDownload(int(pbAt(10, 0, 0)), int(pbAt(10, 0, 3)));
    ASSERT_TRUE(tile(0)->getIsDownloading());
    ASSERT_TRUE(waitUntil([&] { return !tile(0)->getIsDownloading(); }, 20000));
    EXPECT_FALSE(list()->isVisible());
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(shown("下载失败"), 1) << "the failure is told without opening the list";
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<CustomTip *>(w))
            delete w;

    // The second one is written, and nothing is told.
    emit page->timeline()->sendStartDownload(int(pbAt(12, 0, 0)), int(pbAt(12, 0, 3)));
    ASSERT_TRUE(tile(0)->getIsDownloading());
    ASSERT_TRUE(waitUntil([&] { return !tile(0)->getIsDownloading(); }, 20000));
    EXPECT_TRUE(QFileInfo(dir.filePath("Front_CAM1_20260302120000_20260302120003.mp4")).isFile());
    EXPECT_EQ(shown("下载失败"), 0);
}

TEST_F(PbLinksTest, PageGoesWhileARowStillPolls)
{
    showFixtureDay();
    ASSERT_TRUE(clickCamera("CAM1"));
    ASSERT_TRUE(started("20260302080000"));
    emit page->timeline()->sendStartDownload(int(pbAt(8, 0, 0)), int(pbAt(8, 0, 4)));
    ASSERT_TRUE(waitUntil([&] { return rows() == 1; }));
    ASSERT_FALSE(list()->rows().first()->getCurrVideoIsFinish());
    page.reset(); // the rows stop their cuts before the tiles' players go
    SUCCEED();
}

TEST_F(PbLinksTest, RequestWithoutADeviceChangesNothing)
{
    emit page->timeline()->sendStartDownload(int(pbAt(10, 0, 0)), int(pbAt(10, 0, 3)));
    EXPECT_EQ(list(), nullptr);
    EXPECT_TRUE(calls("player.crop_sd_history").empty());
}

TEST_F(PbLinksTest, PanelEventClickedInCloudModePlaysInTheCurrentTile)
{
    showFixtureDay();
    ASSERT_TRUE(clickCamera("CAM1"));
    // The tile's cloud switch: the clip bar comes under the grid and the panel lists the day.
    page->localCloudStatusChangeVoid(0, false);
    EXPECT_EQ(page->settingStack()->currentIndex(), 1);
    pbDetectPage *panel = page->alarmList();
    ASSERT_TRUE(panel->isVisible());
    ASSERT_TRUE(waitUntil([&] { return panel->tiles().size() == 4; }, 20000));
    EXPECT_EQ(panel->curDevice(), record("CAM1"));

    // The panel exports the event's clip to an MP4 in the background; the tile plays that file.
    ASSERT_TRUE(waitUntil([&] {
        return panel->alarms().size() > 1 && QFileInfo(panel->alarms().at(1).mp4Path).size() > 0;
    }, 30000));
    QSignalSpy render(tile(0), &PlayBackLabel::rendersuccess);
    QSignalSpy icons(panel, &pbDetectPage::sendPreAndNextButtonIcon);
    panel->tiles()[1]->playButton()->click();
    EXPECT_TRUE(tile(0)->getIsVideoPlaying());
    EXPECT_EQ(tile(0)->getVideoIndex(), 1);
    EXPECT_FALSE(tile(0)->getLocalCloudStatus());
    EXPECT_EQ(page->settingStack()->currentIndex(), 1);
    ASSERT_EQ(icons.count(), 1);
    EXPECT_EQ(icons.last(), (QList<QVariant>{true, true}));
    ASSERT_TRUE(waitUntil([&] { return render.count() > 0; }, 30000));
    ASSERT_TRUE(waitUntil([&] { return !tile(0)->getAlarmImage()->currentImage().isNull(); }, 30000));

    // The clip bar's next button steps the panel on, which plays the next event in the tile.
    emit page->clipBar()->detectNext();
    EXPECT_EQ(tile(0)->getVideoIndex(), 2);
    // The tile lets its device go: the panel drops its events, and a clip handed over now plays
    // nowhere.
    tile(0)->closeCamera();
    QApplication::processEvents();
    EXPECT_TRUE(panel->findChildren<PictureWidget *>().isEmpty());
    EXPECT_EQ(panel->curDevice(), nullptr);
    QByteArray key("CAM1");
    emit panel->sendVideoFile(key.data(), QString(), folder.path() + "/none.m3u8", QString(), 2, 0);
    EXPECT_FALSE(tile(0)->getIsVideoPlaying());
}

TEST_F(PbLinksTest, SyncSwitchRunsAndStopsTheEngine)
{
    showFixtureDay();
    ASSERT_TRUE(clickCamera("CAM1"));
    emit page->toolBar()->playBackAsyncPlay(true);
    EXPECT_TRUE(page->syncRunning());
    // The engine keeps running on its own passes.
    QTest::qWait(150);
    EXPECT_TRUE(page->syncRunning());
    emit page->toolBar()->playBackAsyncPlay(false);
    EXPECT_FALSE(page->syncRunning());
    emit page->toolBar()->playBackAsyncPlay(true);
    EXPECT_TRUE(page->syncRunning());
    emit page->toolBar()->playBackAsyncPlay(true); // already on: one engine
    EXPECT_TRUE(page->syncRunning());
    page.reset(); // stopped and joined before the tiles go
}
