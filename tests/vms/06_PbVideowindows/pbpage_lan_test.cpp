// LAN cameras on the playback page, against the device simulator playing recorded files on their
// own clock: a camera clicked in the tree binds a playback copy to the selected tile, its day is
// searched, the timeline gets the day's records and the earliest record plays, its frame times
// move the timeline; a new day searches again; a day without records empties the timeline.
#include "../13_LoginPage/session_fixture.h"
#include "../camera/lan_playback_util.h"
#include "../camera/registered_for_test.h"
#include "clip_probe.h"
#include "tz_guard.h"

#include "02_PbDeviceTree/pbdevicetree.h"
#include "05_VideoWindow/screenselect.h"
#include "06_PbVideowindows/pbsync.h"
#include "06_PbVideowindows/downloadvideo.h"
#include "06_PbVideowindows/pbclipdownload.h"
#include "06_PbVideowindows/pbvideowindows.h"
#include "06_PbVideowindows/playbackdownload.h"
#include "06_PbVideowindows/playbacklabel.h"
#include "06_PbVideowindows/playbacksetting.h"
#include "06_PbVideowindows/playbackvideotimeselect.h"
#include "05_VideoWindow/videocontrlbox.h"
#include "06_PbVideowindows/cuatomcalendar.h"
#include "06_PbVideowindows/localcloudstatuswidget.h"
#include "toolWidget/customstatebox.h"
#include "10_CameraSetting/camerastorage.h"
#include "toolWidget/custom_message_dialog/custommessagedialog.h"
#include "camera/cameradevice.h"
#include "camera/playback_state.h"
#include "camera/threadforsearchvideo.h"
#include "config/configinfo.h"
#include "mainvms.h"
#include "toolWidget/custom_tip/customtip.h"

#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace lanpb;
using namespace lanstream;
using gnxp2sim::Kind;

namespace {

constexpr int kDay = 1765497600; // 2025-12-12 00:00:00 UTC

class PbLanTest : public velkor::test::SessionTest
{
protected:
    void SetUp() override
    {
        zone = std::make_unique<pbtest::TzGuard>("UTC");
        SessionTest::SetUp();
        qRegisterMetaType<video_time_t *>("video_time_t*");
        window = std::make_unique<MainVms>();
        window->onBtnFunc(MainVms::PagePlayback); // LAN frames reach the tiles only on this page
        page = window->playbackPage();
        page->toolBar()->playBackSetCurrDate(QDate(2025, 12, 12));
        PlayBackLabel::playSelectIndex = 0;
        clip = rectest::clip(rectest::Codec::H264);
        sim = std::make_unique<gnxp2sim::Simulator>();
        sim->setStream(Kind::Playback, recordedStream(*clip, 50));
        // Newest first, as the device lists them.
        sim->setRecords({{0, 1, "rec0", kDay + 36000, kDay + 36020, 10, 1},
                         {0, 1, "rec1", kDay + 32400, kDay + 32420, 10, 4},
                         {0, 1, "rec2", kDay + 28800, kDay + 28820, 10, 1}});
        login = std::make_unique<Login>(*sim);
        camera = std::make_unique<CameraDevice>();
        camera->setHandle(login->handle);
        camera->setChan(0);
        camera->setName("Door");
        registered = std::make_unique<lantest::RegisteredForTest>(camera.get());
    }

    void TearDown() override
    {
        window.reset();
        registered.reset();
        camera.reset();
        login.reset();
        sim.reset();
        SessionTest::TearDown();
        zone.reset();
    }

    PlayBackLabel *tile(int i) const { return page->tiles().at(i); }

    // The camera plays on tile 0, and downloads go to the folder.
    bool playingWithDownloadsIn(const QTemporaryDir &folder)
    {
        if (!folder.isValid())
            return false;
        ConfigInfo::GetInstance()->setConfigDownloadPath(folder.path());
        if (!clickCamera())
            return false;
        CameraDevice *copy = tile(0)->getCameraPoint();
        return waitFor([&] { return copy->getVideoStatus() == 1; }, 10000);
    }

    bool clickCamera(int tileIndex = 0)
    {
        PlayBackLabel::playSelectIndex = unsigned(tileIndex);
        emit page->deviceTree()->cameraitemNvrClicked(qulonglong(quintptr(camera.get())));
        return waitFor([&] {
            CameraDevice *c = tile(tileIndex)->getCameraPoint();
            return c && c->getCameraParentCam() == camera.get() && page->currentLanCamera() == c;
        }, 10000);
    }

    std::unique_ptr<pbtest::TzGuard> zone;
    std::unique_ptr<MainVms> window;
    PbVideoWindows *page = nullptr;
    std::shared_ptr<const rectest::Clip> clip;
    std::unique_ptr<gnxp2sim::Simulator> sim;
    std::unique_ptr<Login> login;
    std::unique_ptr<CameraDevice> camera;
    std::unique_ptr<lantest::RegisteredForTest> registered;
};

} // namespace

TEST_F(PbLanTest, ClickedCameraSearchesItsDayAndPlaysTheEarliestRecord)
{
    QSignalSpy lists(page, &PbVideoWindows::sendPbVideoInfo);
    QSignalSpy spans(page, &PbVideoWindows::sendCurrVideoStartEndTime);
    ASSERT_TRUE(clickCamera());
    CameraDevice *copy = tile(0)->getCameraPoint();
    EXPECT_EQ(copy->getName(), "Door");
    EXPECT_EQ(copy->getcurrTimeday(), unsigned(kDay));
    EXPECT_TRUE(copy->getVideoListFlag());

    ASSERT_TRUE(waitFor([&] { return copy->getVideoStatus() == 1; }, 30000));
    bool listed = false;
    for (const QList<QVariant> &l : lists)
        listed |= l.at(1).toInt() == 3;
    EXPECT_TRUE(listed) << "the day's three records reach the timeline";
    ASSERT_FALSE(spans.isEmpty());
    EXPECT_EQ(spans.last(), (QList<QVariant>{kDay + 28800, kDay + 28820}));
    ASSERT_TRUE(waitAction(*sim, 1));
    EXPECT_EQ(actions(*sim, 1).front().textField("filename"), "rec2");
    EXPECT_EQ(copy->getCurrentVideoTime()->start, kDay + 28800);

    // The frames' times pass through the tile to the timeline.
    QSignalSpy times(tile(0), &PlayBackLabel::sendCurrImageUtcTime);
    ASSERT_TRUE(waitFor([&] { return times.size() >= 2; }, 30000));
    for (const QList<QVariant> &t : times) {
        EXPECT_GE(t.at(0).toUInt(), unsigned(kDay + 28800));
        EXPECT_LE(t.at(0).toUInt(), unsigned(kDay + 28820));
    }
    EXPECT_GE(tile(0)->getCurrPlayUtcTime(), kDay + 28800);
}

TEST_F(PbLanTest, AFailedDaySearchIsNoEmptyDayTheUserIsTold)
{
    gnxp2sim::Reply closes;
    closes.close = true; // the device drops the connection instead of answering the search
    sim->script(100402, closes);
    auto noticeShown = [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *tip = qobject_cast<CustomTip *>(w))
                if (tip->isVisible() && tip->titleLabel()->text() == PlayBackLabel::tr("加载失败"))
                    return true;
        return false;
    };
    ASSERT_TRUE(clickCamera());
    EXPECT_TRUE(waitFor(noticeShown, 30000));
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<CustomTip *>(w))
            delete w;
}

TEST_F(PbLanTest, EventsOnlyStartsTheEarliestEventRecord)
{
    emit page->toolBar()->playBackDisplayEventRecord(2);
    ASSERT_TRUE(clickCamera());
    CameraDevice *copy = tile(0)->getCameraPoint();
    ASSERT_TRUE(waitFor([&] { return copy->getVideoStatus() == 1; }, 30000));
    ASSERT_TRUE(waitAction(*sim, 1));
    EXPECT_EQ(actions(*sim, 1).back().textField("filename"), "rec1");
}

TEST_F(PbLanTest, ADayWithoutRecordsEmptiesTheTimelineAndANewDaySearchesAgain)
{
    ASSERT_TRUE(clickCamera());
    CameraDevice *copy = tile(0)->getCameraPoint();
    ASSERT_TRUE(waitFor([&] { return copy->getVideoStatus() == 1; }, 30000));
    ASSERT_TRUE(waitFor([&] { return copy->searchThread()->getThreadRunEnable(); }, 30000));

    sim->setRecords({});
    QSignalSpy lists(page, &PbVideoWindows::sendPbVideoInfo);
    page->getTimeDay(QDate(2025, 12, 11));
    EXPECT_EQ(copy->getcurrTimeday(), unsigned(kDay - 86400));
    ASSERT_TRUE(waitFor([&] { return !lists.isEmpty() && lists.last().at(1).toInt() == 0; }, 30000));
    EXPECT_EQ(copy->getVideoStatus(), 0);
    EXPECT_EQ(page->toolBar()->getCurrDate(), unsigned(kDay - 86400));
}

TEST_F(PbLanTest, ClosingTheTileLetsTheCopyGoAndEmptiesTheTimeline)
{
    ASSERT_TRUE(clickCamera());
    QPointer<CameraDevice> copy(tile(0)->getCameraPoint());
    ASSERT_TRUE(waitFor([&] { return copy->getVideoStatus() == 1; }, 30000));
    QSignalSpy lists(page, &PbVideoWindows::sendPbVideoInfo);
    tile(0)->closeCamera();
    EXPECT_EQ(tile(0)->getCameraPoint(), nullptr);
    EXPECT_EQ(page->currentLanCamera(), nullptr);
    EXPECT_TRUE(waitFor([&] { return copy.isNull(); }, 30000)) << "a copy without a download goes";
    ASSERT_FALSE(lists.isEmpty());
    EXPECT_EQ(lists.last().at(1).toInt(), 0);
    EXPECT_TRUE(camera->virtualCameras().isEmpty());
}

TEST_F(PbLanTest, PauseContinueSeeksAndSpeedsDriveTheCamera)
{
    ASSERT_TRUE(clickCamera());
    CameraDevice *copy = tile(0)->getCameraPoint();
    ASSERT_TRUE(waitFor([&] { return copy->getVideoStatus() == 1; }, 30000));
    ASSERT_TRUE(waitAction(*sim, 1));

    // Pause, continue, pause: statuses 2, 3, 2.
    emit page->toolBar()->playBackPlayVideo();
    EXPECT_EQ(copy->getVideoStatus(), 2);
    ASSERT_TRUE(waitAction(*sim, 3));
    emit page->toolBar()->playBackPlayVideo();
    EXPECT_EQ(copy->getVideoStatus(), 3);
    ASSERT_TRUE(waitAction(*sim, 4));
    emit page->toolBar()->playBackPlayVideo();
    EXPECT_EQ(copy->getVideoStatus(), 2);
    emit page->toolBar()->playBackPlayVideo();
    ASSERT_EQ(copy->getVideoStatus(), 3);

    // Inside the playing record: only positioned.
    QSignalSpy seekState(page, &PbVideoWindows::sendStartSeekVideo);
    page->getVideoStartTime(kDay + 28810);
    ASSERT_TRUE(waitAction(*sim, 5));
    EXPECT_EQ(actions(*sim, 5).back().intField("seek_time"), kDay + 28810);
    EXPECT_EQ(actions(*sim, 1).size(), 1u);
    ASSERT_FALSE(seekState.isEmpty());
    EXPECT_TRUE(seekState.last().at(0).toBool());

    // Inside another record: that record opens and is positioned at the time.
    QSignalSpy spans(page, &PbVideoWindows::sendCurrVideoStartEndTime);
    page->getVideoStartTime(kDay + 32410);
    ASSERT_TRUE(waitAction(*sim, 1, 2));
    EXPECT_EQ(actions(*sim, 1).back().textField("filename"), "rec1");
    ASSERT_TRUE(waitAction(*sim, 5, 2));
    EXPECT_EQ(actions(*sim, 5).back().intField("seek_time"), kDay + 32410);
    EXPECT_EQ(copy->getCurrentVideoTime()->start, kDay + 32400);
    EXPECT_EQ(spans.last(), (QList<QVariant>{kDay + 32400, kDay + 32420}));

    // In the gap before a record: that record from its beginning, no position.
    page->getVideoStartTime(kDay + 34000);
    ASSERT_TRUE(waitAction(*sim, 1, 3));
    EXPECT_EQ(actions(*sim, 1).back().textField("filename"), "rec0");
    EXPECT_EQ(copy->getCurrentVideoTime()->start, kDay + 36000);
    EXPECT_EQ(copy->getVideoStatus(), 1);

    // Speeds: the table's commands; a factor the table lacks changes nothing.
    struct Case { int direction, factor, action, speed; const char *label; } cases[] = {
        {1, 4, 6, 4, "4x"}, {0, 2, 7, 2, "1/2x"}, {1, 8, 6, 8, "8x"}, {1, 0, 9, -1, "1x"}};
    size_t fast = 0, slow = 0, normal = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        emit page->toolBar()->playBackSpeedSelect(c.direction, c.factor);
        size_t &n = c.action == 6 ? fast : c.action == 7 ? slow : normal;
        ++n;
        ASSERT_TRUE(waitAction(*sim, c.action, n));
        if (c.speed >= 0) {
            EXPECT_EQ(actions(*sim, c.action).back().intField("speed"), c.speed);
        }
        EXPECT_EQ(copy->getSpeedString(), QString::fromLatin1(c.label));
    }
    emit page->toolBar()->playBackSpeedSelect(1, 7);
    EXPECT_EQ(copy->getVideoPlaybackSpeed(), 0) << "speed is err: the stored speed stands";

    // Stop: closed, close mode on, the timeline emptied; routing the tile again restarts nothing.
    QSignalSpy lists(page, &PbVideoWindows::sendPbVideoInfo);
    emit page->toolBar()->playBackStopVideo();
    EXPECT_EQ(copy->getVideoStatus(), 0);
    EXPECT_TRUE(copy->getIsCloseMode());
    ASSERT_FALSE(lists.isEmpty());
    EXPECT_EQ(lists.last().at(1).toInt(), 0);
}

// Two LAN tiles with synchronised playback: the engine drives both (the empty tiles and cloud
// tiles take no part), a seek on one moves the other to the same moment, and their frame times
// stay within the allowance of each other.
TEST_F(PbLanTest, SyncKeepsTwoLanTilesTogether)
{
    emit page->picker()->sendScreenIdx(1);
    ASSERT_TRUE(clickCamera(0));
    ASSERT_TRUE(clickCamera(1));
    CameraDevice *a = tile(0)->getCameraPoint();
    CameraDevice *b = tile(1)->getCameraPoint();
    ASSERT_NE(a, b);
    ASSERT_TRUE(waitFor([&] { return a->getVideoStatus() == 1 && b->getVideoStatus() == 1; }, 30000));
    emit page->toolBar()->playBackAsyncPlay(true);
    ASSERT_TRUE(page->syncRunning());
    ASSERT_TRUE(waitFor([&] { return page->syncEngine()->get_pb_lab_list().size() == 2; }, 30000));

    // Tile 1 seeks ahead: the engine takes it as the reference and moves tile 0 there.
    page->getVideoStartTime(kDay + 28812);
    ASSERT_TRUE(waitFor([&] {
        for (const gnxp2sim::Request &r : actions(*sim, 5))
            if (r.intField("seek_time") >= kDay + 28812)
                return true;
        return false;
    }, 10000));
    ASSERT_TRUE(waitFor([&] {
        return tile(0)->getCurrPlayUtcTime() >= kDay + 28812 && tile(1)->getCurrPlayUtcTime() >= kDay + 28812;
    }, 15000));
    int worst = 0;
    for (int i = 0; i < 20; ++i) {
        QTest::qWait(50);
        worst = qMax(worst, qAbs(tile(0)->getCurrPlayUtcTime() - tile(1)->getCurrPlayUtcTime()));
    }
    EXPECT_LE(worst, 2) << "within the allowance (1 s) and one frame second";
    emit page->toolBar()->playBackAsyncPlay(false);
    EXPECT_FALSE(page->syncRunning());
}

// A range over the end of one record and the start of the next: two downloads, one row each, run
// one after the other; each MP4 holds its part of the range.
TEST_F(PbLanTest, ARangeOverTwoRecordsDownloadsTwoMp4s)
{
    QTemporaryDir folder;
    ASSERT_TRUE(playingWithDownloadsIn(folder));

    emit page->timeline()->sendStartDownload(kDay + 28812, kDay + 32406);
    PlaybackDownload *list = page->clipDownloader()->listWindow();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->rows().size(), 2);
    DownloadVideo *first = list->rows().at(0);
    DownloadVideo *second = list->rows().at(1);
    EXPECT_EQ(first->nameLabel()->toolTip(), "Door");
    ASSERT_TRUE(waitFor([&] { return first->getCurrVideoIsFinish() && second->getCurrVideoIsFinish(); }, 60000));
    EXPECT_EQ(first->progressBar()->value(), 100);
    EXPECT_EQ(second->progressBar()->value(), 100);
    // The device was asked for the two files in the range's order, each for its own part.
    std::vector<gnxp2sim::Request> asked = actions(*sim, 10);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].textField("filename"), "rec2");
    EXPECT_EQ(asked[0].intField("file_start_time"), kDay + 28812);
    EXPECT_EQ(asked[0].intField("file_stop_time"), kDay + 28820);
    EXPECT_EQ(asked[1].textField("filename"), "rec1");
    EXPECT_EQ(asked[1].intField("file_start_time"), kDay + 32400);
    EXPECT_EQ(asked[1].intField("file_stop_time"), kDay + 32406);

    // Each loader goes once its file is written.
    ASSERT_TRUE(waitFor([&] { return !first->getLoader() && !second->getLoader(); }, 30000));
    const QStringList files = QDir(folder.path()).entryList({"*.mp4"}, QDir::Files, QDir::Name);
    ASSERT_EQ(files.size(), 2) << files.join(",").toStdString();
    const double expected[2] = {8.0, 6.0};
    for (int i = 0; i < 2; ++i) {
        const cliptest::Probe p = cliptest::probe(QDir(folder.path()).filePath(files[i]));
        ASSERT_TRUE(p.ok) << files[i].toStdString();
        EXPECT_NEAR(p.seconds, expected[i], p.gop + 0.2) << files[i].toStdString();
    }
    EXPECT_EQ(camera->virtualCameras().size(), 1) << "the playing copy only";
}

// The LAN tile's state box (with its close button) and its control bar show inside the tile.
TEST_F(PbLanTest, TheLanTileShowsItsStateBoxAndControlBarInsideIt)
{
    window->show();
    ASSERT_TRUE(clickCamera());
    PlayBackLabel *t = tile(0);
    ASSERT_TRUE(waitFor([&] { return t->getCameraPoint()->getVideoStatus() == 1; }, 30000));
    for (const QPoint at : {QPoint(0, 0), QPoint(350, 220)}) {
        window->move(at);
        QApplication::processEvents();
        QTest::mouseClick(t, Qt::LeftButton, {}, t->rect().center());
        t->grab();
        for (QWidget *w : {static_cast<QWidget *>(t->getPbBox()), static_cast<QWidget *>(t->getVideoContrlBox())}) {
            EXPECT_TRUE(w->isVisible()) << w->metaObject()->className();
            EXPECT_EQ(w->parentWidget(), t);
            EXPECT_TRUE(t->rect().contains(w->geometry())) << w->metaObject()->className();
            QWidget *top = t->childAt(w->geometry().center());
            EXPECT_TRUE(top == w || w->isAncestorOf(top))
                << w->metaObject()->className() << " lies under " << (top ? top->metaObject()->className() : "nothing")
                << " " << (top ? top->objectName().toStdString() : "") << " at " << w->geometry().center().x() << ","
                << w->geometry().center().y() << " size " << w->width() << "x" << w->height();
        }
    }
    EXPECT_FALSE(t->getLocalCloudStatusWidget()->isVisible()) << "the switch is a cloud tile's";
}

// A second LAN download on a tile that still downloads is ignored; the ended downloads free it.
TEST_F(PbLanTest, ASecondLanDownloadWaitsForTheFirst)
{
    QTemporaryDir folder;
    ASSERT_TRUE(playingWithDownloadsIn(folder));
    emit page->timeline()->sendStartDownload(kDay + 28812, kDay + 28818);
    PlaybackDownload *list = page->clipDownloader()->listWindow();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->rows().size(), 1);
    EXPECT_TRUE(tile(0)->getIsDownloading());
    emit page->timeline()->sendStartDownload(kDay + 28812, kDay + 28818);
    EXPECT_EQ(list->rows().size(), 1) << "the tile still downloads";
    ASSERT_TRUE(waitFor([&] { return !tile(0)->getIsDownloading(); }, 60000));
    emit page->timeline()->sendStartDownload(kDay + 36002, kDay + 36006);
    EXPECT_TRUE(tile(0)->getIsDownloading());
    ASSERT_TRUE(waitFor([&] { return !tile(0)->getIsDownloading(); }, 60000));
    EXPECT_TRUE(waitFor([&] { return QDir(folder.path()).entryList({"*.mp4"}, QDir::Files).size() == 2; }, 30000));
    // The loaders go before the test ends: a copy they hold must not outlive its tile.
    for (DownloadVideo *row : list->rows())
        EXPECT_TRUE(waitFor([&] { return !row->getLoader(); }, 30000));
}

// Closing all playback (a page switch) lets a tile that holds only a LAN camera go too; paging
// the record calendar asks the LAN camera for that month's recording days.
TEST_F(PbLanTest, PageSwitchClosesTheLanTileAndMonthPagingAsksTheCamera)
{
    ASSERT_TRUE(clickCamera());
    QPointer<CameraDevice> copy(tile(0)->getCameraPoint());
    ASSERT_TRUE(waitFor([&] { return copy->getVideoStatus() == 1; }, 30000));

    QSignalSpy months(page, &PbVideoWindows::sendCurrCameraMonthQuery);
    emit page->recordCalendar()->sig_sendCurrDate(QDate(2025, 11, 1));
    ASSERT_TRUE(waitFor([&] {
        for (const QList<QVariant> &a : months)
            if (a.at(1).toInt() == 11 && a.at(2).toInt() == 2025)
                return true;
        return false;
    }, 10000));

    emit window->switchToPreview();
    EXPECT_EQ(tile(0)->getCameraPoint(), nullptr);
    EXPECT_EQ(page->currentLanCamera(), nullptr);
    EXPECT_TRUE(waitFor([&] { return copy.isNull(); }, 30000)) << "the copy is let go";
    EXPECT_TRUE(camera->virtualCameras().isEmpty());
}

// A LAN camera deleted (or rebooted) in its settings leaves the playback tile that plays a copy
// of it; another camera's announcement leaves the tile alone.
TEST_F(PbLanTest, ACameraDeletedInItsSettingsLeavesTheTile)
{
    ASSERT_TRUE(clickCamera());
    QPointer<CameraDevice> copy(tile(0)->getCameraPoint());
    ASSERT_TRUE(waitFor([&] { return copy->getVideoStatus() == 1; }, 30000));
    CameraDevice other;
    emit CameraStorage::GetInstance()->sendCurrCameraDelToLabs(&other);
    EXPECT_EQ(tile(0)->getCameraPoint(), copy.data());
    emit CameraStorage::GetInstance()->sendCurrCameraDelToLabs(camera.get());
    EXPECT_EQ(tile(0)->getCameraPoint(), nullptr);
    EXPECT_EQ(page->currentLanCamera(), nullptr);
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<CustomMessageDialog *>(w)) {
            EXPECT_FALSE(d->isVisible()) << d->messageLabel()->text().toStdString();
        }
    EXPECT_TRUE(waitFor([&] { return copy.isNull(); }, 30000));
    EXPECT_TRUE(camera->virtualCameras().isEmpty());
}

// The page closed while a LAN download still runs: its rows stop the download after the queue
// has stood still, and nothing reaches the queue once it is gone.
TEST_F(PbLanTest, ClosingThePageDuringALanDownloadStopsItCleanly)
{
    QTemporaryDir folder;
    ASSERT_TRUE(playingWithDownloadsIn(folder));
    emit page->timeline()->sendStartDownload(kDay + 28812, kDay + 28818);
    ASSERT_TRUE(tile(0)->getIsDownloading());
    window.reset();
    EXPECT_TRUE(QDir(folder.path()).entryList({"*.mp4"}, QDir::Files).isEmpty())
        << "a stopped download leaves no file under the window's name";
}
