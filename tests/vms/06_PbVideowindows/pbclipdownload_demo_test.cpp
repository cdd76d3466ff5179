// The clip download's main road with the demo account, the page's links played by the test: a
// camera dropped on a tile plays its card, a range is marked with the timeline's clip frame and
// confirmed, the download notice's button opens the list, the row reaches 100 % and the MP4
// holds the range. With VELKOR_PLAYBACK_SCREENSHOTS set to a folder, each state is saved there
// (on a real X display also the whole screen).
#include "../13_LoginPage/demo_account.h"
#include "../13_LoginPage/session_fixture.h"
#include "../../platform/cloud_test_util.h"
#include "clip_probe.h"
#include "tz_guard.h"
#include "sd_chain.h"

#include "01_DeviceTree/droppayload.h"
#include "06_PbVideowindows/downloadvideo.h"
#include "06_PbVideowindows/pbclipdownload.h"
#include "06_PbVideowindows/playbackdownload.h"
#include "06_PbVideowindows/playbackhelpers.h"
#include "06_PbVideowindows/playbacklabel.h"
#include "06_PbVideowindows/playbackvideotimeselect.h"
#include "13_LoginPage/iotlogin.h"
#include "config/configinfo.h"
#include "toolWidget/custom_tip/customtip.h"
#include "toolWidget/languagetranslator.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <memory>

using namespace velkor::test;
using cloudtest::waitFor;

namespace {

// Receives file URLs through QDesktopServices::setUrlHandler, so opening the folder is recorded in
// urls instead of being sent to the desktop.
class FolderCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // Qt calls this slot by name; it must stay "open", the name passed to setUrlHandler.
    void open(const QUrl &url) { urls << url; }
};

// Signs in the demo account, wires the SD chain, and builds a window with one tile, a timeline and
// the clip download unit, connected by hand as the page connects them.
class ClipDemo : public SessionTest
{
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        // A static shared by all tiles, so it is set back to 0 for each test.
        PlayBackLabel::playSelectIndex = 0;
        http = getQVHttpReqInterface();
        session = getIotUser();
        ASSERT_NO_FATAL_FAILURE(signInDemoAccount(http));
        reportDemoStatuses(http);
        useDemoLocalAccount();
        wireSdChain(session);
        ASSERT_TRUE(folder.isValid());
        LanguageTranslator::GetInstance()->startWith(1, {}); // as the demo client shows it
        // Downloads go into the temporary folder; the file path is later checked against it.
        ConfigInfo::GetInstance()->setConfigDownloadPath(folder.path());

        window = std::make_unique<QWidget>();
        window->setWindowTitle("Velkor playback clip download");
        window->setObjectName("host");
        window->setStyleSheet("QWidget#host{background:#16181C;}");
        window->setGeometry(40, 40, 920, 470);
        tile = new PlayBackLabel(window.get());
        tile->setGeometry(10, 10, 640, 360);
        QObject::connect(session, &IOTLogin::qvplayerSDLoginFailed, tile, &PlayBackLabel::videoQvplayerLiveLoginFail);
        QObject::connect(session, &IOTLogin::qvplayerSDLoginSuccessToLab, tile, &PlayBackLabel::videoQvplayerLiveLoginSuccess);
        QObject::connect(tile, &PlayBackLabel::sendThisVideoTime, tile, &PlayBackLabel::sendVideoTime);
        timeline = new PlayBackVideoTimeSelect(window.get(), qMakePair(1.0, 1.0));
        timeline->setGeometry(10, 380, 900, 76);
        QObject::connect(tile, &PlayBackLabel::sendCurrImageUtcTime, timeline, &PlayBackVideoTimeSelect::getPlayingVideoTime);
        // The page's part: the clip download unit and its two links.
        clips = new PbClipDownload(window.get());
        clips->setTiles({tile});
        // The timeline's confirmed range becomes a download for the only tile, with both flags
        // false.
        QObject::connect(timeline, &PlayBackVideoTimeSelect::sendStartDownload, clips, [this](int s, int e) {
            clips->pbStartDownloadVideo(tile, tile->getQVCameraPoint(), false, false, s, e);
        });
        window->show();
        QApplication::processEvents();
    }

    void TearDown() override
    {
        // Deleting the window takes the tile, timeline and download unit with it before the
        // session is unwired.
        window.reset();
        unwireSdChain(session);
        LanguageTranslator::GetInstance()->startWith(0, {});
        // Notices are top-level widgets outside the window, so they are deleted here.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<CustomTip *>(w))
                delete w;
        SessionTest::TearDown();
    }

    void dropRow(QVDevice *device)
    {
        // The drop payload carries the device's name and a tag holding the device pointer itself.
        std::unique_ptr<QMimeData> mime(dropdata::make(QString::fromUtf8(device->deviceName),
            dropdata::iotCamTag(reinterpret_cast<quintptr>(device), 0, QString())));
        // The enter event goes first, then the drop at the same point, as in a real drag.
        QDragEnterEvent enter(QPoint(300, 200), Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tile, &enter);
        QDropEvent drop(QPointF(300, 200), Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tile, &drop);
        // The drop is done only when the tile holds that very device.
        ASSERT_TRUE(waitFor([&] { return tile->getQVCameraPoint() == device; }, 30000));
    }

    // The first day of January 2026 with records: tables into the device, the day on the timeline,
    // the history played from the earliest record.
    void playADay()
    {
        QVPlayer *player = tile->getQVPlayer();
        QVDevice *device = tile->getQVCameraPoint();
        QSignalSpy recinfo(session, &IOTLogin::getRecinfo);
        // Asks for the records of 2026-01-05 and waits until getRecinfo answers.
        session->QVHttpToSDreFreshDp(player, device, 2026, 1, 5);
        ASSERT_TRUE(waitFor([&] { return recinfo.count() > 0; }, 30000));
        // The tables arrive in the player's own device copy; they are copied into the tile's
        // device, whole table capacity included, so the timeline and the download read the same
        // records.
        const QVDevice &own = player->mdevice;
        ASSERT_GT(own.cnt, 0);
        device->cnt = own.cnt;
        device->eventCnt = own.eventCnt;
        std::memcpy(device->recInfo, own.recInfo, sizeof(video_time_t) * QV_DAY_TABLE_CAPACITY);
        std::memcpy(device->eventRecInfo, own.eventRecInfo, sizeof(video_time_t) * QV_DAY_TABLE_CAPACITY);
        // Local midnight in the time zone the test has set.
        device->pbDay = int(pbhelpers::localMidnightUtc(QDate(2026, 1, 5)));
        timeline->setTimeDay(uint(device->pbDay));
        timeline->getPbIotInfo(device->recInfo, device->cnt);
        // Tables are kept latest first, so the last entry is the day's earliest record.
        const video_time_t &r = device->recInfo[device->cnt - 1];
        tile->setSendImageUtcFlag(r.start, int(r.end), tile, true);
        timeline->getVideoStartEndTime(r.start, int(r.end));
        const QByteArray stamp = pbhelpers::localStamp14(r.start);
        // The history start is that record's local 14-digit stamp; snprintf keeps it inside the
        // field.
        std::snprintf(player->recPlayInfo.startTime, sizeof player->recPlayInfo.startTime, "%s", stamp.constData());
        // 1 marks the history as playing; starting a download later sets it to 0.
        device->videostatus = 1;
        session->QVplayerStartHistory(player, &player->recPlayInfo);
    }

    // The windows of this test as they lie on the screen.
    void shoot(const char *name, QWidget *what)
    {
        QApplication::processEvents();
        // The window is grabbed even without the folder, so every state must at least render.
        const QImage image = what->grab().toImage();
        EXPECT_FALSE(image.isNull());
        const QByteArray out = qgetenv("VELKOR_PLAYBACK_SCREENSHOTS");
        if (out.isEmpty())
            return;
        const QDir dir(QString::fromLocal8Bit(out));
        EXPECT_TRUE(image.save(dir.filePath(QString::fromLatin1(name) + ".png")));
        // On X11 the whole screen is saved too, after a 400 ms wait.
        if (QGuiApplication::platformName() == QLatin1String("xcb")) {
            QTest::qWait(400);
            const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
            EXPECT_TRUE(screen.save(dir.filePath(QString::fromLatin1(name) + "-screen.png")));
        }
    }

    QTemporaryDir folder;
    QVHttpReq *http = nullptr;
    IOTLogin *session = nullptr;
    std::unique_ptr<QWidget> window;
    PlayBackLabel *tile = nullptr;
    PlayBackVideoTimeSelect *timeline = nullptr;
    PbClipDownload *clips = nullptr;
};

TEST_F(ClipDemo, MarkedRangeIsDownloadedIntoAnMp4)
{
    // The guard holds New York time for the whole test, so midnights and stamps are local to it.
    pbtest::TzGuard zone("America/New_York");
    ASSERT_NO_FATAL_FAILURE(dropRow(cloudtest::listedRecord(http, "EMUPTZ0001")));
    QSignalSpy times(tile, &PlayBackLabel::sendCurrImageUtcTime);
    ASSERT_NO_FATAL_FAILURE(playADay());
    // Three image times and a visible main image mean the history is playing.
    ASSERT_TRUE(waitFor([&] { return times.count() >= 3 && tile->getMainImage()->isVisible(); }, 20000));

    timeline->createCropFrame();
    ASSERT_TRUE(timeline->getCropWgtIsExist());
    shoot("clip-1-range", window.get());
    QSignalSpy range(timeline, &PlayBackVideoTimeSelect::sendStartDownload);
    // Confirming the frame emits sendStartDownload once with the range's start and end.
    timeline->cropFinishButton()->click();
    ASSERT_EQ(range.count(), 1);
    const qint64 start = range.at(0).at(0).toLongLong(), end = range.at(0).at(1).toLongLong();
    EXPECT_TRUE(tile->getIsDownloading());
    // Starting the download stops the play on the tile.
    EXPECT_EQ(tile->getQVCameraPoint()->videostatus, 0);

    // The download notice; its button shows the list.
    CustomTip *notice = nullptr;
    // The notice is picked out among top-level tips by being visible and by its English title.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *t = qobject_cast<CustomTip *>(w))
            if (t->isVisible() && t->titleLabel()->text() == QStringLiteral("Tip"))
                notice = t;
    ASSERT_NE(notice, nullptr);
    shoot("clip-2-notice", notice);
    PlaybackDownload *list = clips->listWindow();
    ASSERT_NE(list, nullptr);
    // The row exists before the notice's button is pressed; the button only shows the list.
    ASSERT_TRUE(waitFor([&] { return list->rows().count() == 1; }, 30000));
    notice->button()->click();
    ASSERT_TRUE(waitFor([&] { return list->isVisible(); }, 30000));
    DownloadVideo *row = list->rows().first();
    // Waits for some progress so the running screenshot shows it.
    ASSERT_TRUE(waitFor([&] { return row->progressBar()->value() >= 20; }, 20000));
    shoot("clip-3-list-running", list);

    ASSERT_TRUE(waitFor([&] { return row->getCurrVideoIsFinish(); }, 60000));
    EXPECT_FALSE(row->isInterrupted());
    EXPECT_EQ(row->progressBar()->value(), 100);
    shoot("clip-4-list-done", list);

    // The file holds the clip: from the start (inside a record it stays) to the end.
    const QString path = list->pathOf(row);
    // The file name begins with the device name and serial.
    EXPECT_TRUE(path.startsWith(folder.path() + "/Front gate PTZ_EMUPTZ0001_"));
    const cliptest::Probe p = cliptest::probe(path);
    ASSERT_TRUE(p.ok) << path.toStdString();
    // The length must match the marked range within one GOP plus 0.05 s.
    EXPECT_NEAR(p.seconds, double(end - start), p.gop + 0.05) << path.toStdString();

    FolderCatcher catcher;
    // The handler is set only around the click and removed right after it.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    list->openFolderButton()->click();
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_EQ(catcher.urls[0], QUrl::fromLocalFile(folder.path()));

    list->closeButton()->click();
    EXPECT_FALSE(list->isVisible());
    // Closing the list lets the tile go.
    EXPECT_FALSE(tile->getIsDownloading());
}

} // namespace

#include "pbclipdownload_demo_test.moc"
