// The playback tile's main road with the demo account, in a small window with a day timeline
// under two tiles, the page's links played by the test: a camera dropped on a tile logs in to its
// SD card and plays the emulated recording, its frame times move the timeline, the day's end
// shows "录像已结束!"; the two-lens camera shows its inset; the sleeping battery camera's tile
// sleeps and wakes. With VELKOR_PLAYBACK_SCREENSHOTS set to a folder, each state is saved there
// (the floating overlays drawn in at their places).
#include "../13_LoginPage/demo_account.h"
#include "../13_LoginPage/session_fixture.h"
#include "../../platform/cloud_test_util.h"
#include "tz_guard.h"
#include "sd_chain.h"

#include "01_DeviceTree/droppayload.h"
#include "05_VideoWindow/dormancybox.h"
#include "06_PbVideowindows/playbackhelpers.h"
#include "06_PbVideowindows/playbacklabel.h"
#include "06_PbVideowindows/playbackvideotimeselect.h"
#include "13_LoginPage/iotlogin.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "QvplayerImage.h"

#include <cstring>
#include <memory>

using namespace velkor::test;
using cloudtest::waitFor;

namespace {

// Fixture: signs in the demo account, wires the SD chain to the session, and builds a host window
// with two 640x360 tiles side by side and a day timeline under them. Tests reach them through
// `tiles` and `timeline`.
class PbTileDemo : public SessionTest
{
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        // The selection index is a static shared by every tile, so it is reset here. Otherwise a
        // value left by an earlier test would decide which tile counts as selected.
        PlayBackLabel::playSelectIndex = 0;
        http = getQVHttpReqInterface();
        session = getIotUser();
        // A failed sign-in ends SetUp here, so no later step runs without a session.
        ASSERT_NO_FATAL_FAILURE(signInDemoAccount(http));
        reportDemoStatuses(http);
        useDemoLocalAccount();
        wireSdChain(session);

        window = std::make_unique<QWidget>();
        window->setWindowTitle("Velkor playback tiles");
        window->setObjectName("host");
        window->setStyleSheet("QWidget#host{background:#16181C;}");
        window->setGeometry(40, 40, 1300, 470);
        for (int i = 0; i < 2; ++i) {
            auto *tile = new PlayBackLabel(window.get());
            tile->setChNo(unsigned(i));
            tile->setScreenIndex(unsigned(i));
            // Tile i sits at x = 10 + 645·i: tile 0 spans 10–650 and tile 1 spans 655–1295. That
            // leaves a 5-pixel gap inside the 1300-wide window.
            tile->setGeometry(10 + i * 645, 10, 640, 360);
            // Each tile is connected to every SD login result the session reports. Which results
            // concern it is left to the tile.
            QObject::connect(session, &IOTLogin::qvplayerSDLoginFailed, tile, &PlayBackLabel::videoQvplayerLiveLoginFail);
            QObject::connect(session, &IOTLogin::qvplayerSDLoginSuccessToLab, tile, &PlayBackLabel::videoQvplayerLiveLoginSuccess);
            // Routes the tile's time signal back into its own slot, standing in for the page's
            // link.
            QObject::connect(tile, &PlayBackLabel::sendThisVideoTime, tile, &PlayBackLabel::sendVideoTime);
            tiles[i] = tile;
        }
        // The timeline starts at y = 380, just below the tiles, which end at y = 370.
        timeline = new PlayBackVideoTimeSelect(window.get(), qMakePair(1.0, 1.0));
        timeline->setGeometry(10, 380, 900, 76);
        window->show();
        QApplication::processEvents();
    }

    void TearDown() override
    {
        // The tiles are destroyed with the window before the SD chain is unwired and the session
        // torn down, so no tile stays connected to them.
        window.reset();
        unwireSdChain(session);
        SessionTest::TearDown();
    }

    QVDevice *record(const char *sn) const { return cloudtest::listedRecord(http, sn); }

    // A device-tree row of the device dropped on the tile, as a user drags it.
    void dropRow(PlayBackLabel *tile, QVDevice *device)
    {
        // The row carries the device's name as text and a tag naming the device by its address,
        // with channel 0 and no serial.
        std::unique_ptr<QMimeData> mime(dropdata::make(QString::fromUtf8(device->deviceName),
            dropdata::iotCamTag(reinterpret_cast<quintptr>(device), 0, QString())));
        QDragEnterEvent enter(QPoint(300, 200), Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tile, &enter);
        // A failed assertion here leaves only this helper; callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop the test.
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(300, 200), Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tile, &drop);
        // The binding lands asynchronously, after the logout continuation, so the helper polls for
        // up to 30 s.
        ASSERT_TRUE(waitFor([&] { return tile->getQVCameraPoint() == device; }, 30000));
    }

    // The page's day routing: the SD chain for a day of January 2026 with at least two records
    // (the first found), the tables copied into the device, the timeline given the day.
    QDate routeDay(PlayBackLabel *tile)
    {
        QVPlayer *player = tile->getQVPlayer();
        QVDevice *device = tile->getQVCameraPoint();
        QSignalSpy recinfo(session, &IOTLogin::getRecinfo);
        // Days 5 to 28 are tried in order. Day 5 goes through QVHttpToSDreFreshDp and later days
        // through QVplayerToGetMonth with the player's session count. Each attempt waits for one
        // more getRecinfo emission than was counted before the request.
        for (int d = 5; d <= 28; ++d) {
            const int before = recinfo.count();
            if (d == 5)
                session->QVHttpToSDreFreshDp(player, device, 2026, 1, d);
            else
                session->QVplayerToGetMonth(player->sessionCount, device, player, 2026, 1, d);
            // If no record list arrives within 15 s, the search stops and returns an invalid date.
            if (!waitFor([&] { return recinfo.count() > before; }, 15000))
                return QDate();
            const QVDevice &own = player->mdevice;
            // A day with fewer than two records is skipped. The tests play the first and the last
            // table entry as different records.
            if (own.cnt < 2)
                continue;
            device->cnt = own.cnt;
            device->eventCnt = own.eventCnt;
            // The whole table capacity is copied, not only `cnt` entries, so the device's tables
            // match the player's entry for entry.
            std::memcpy(device->recInfo, own.recInfo, sizeof(video_time_t) * QV_DAY_TABLE_CAPACITY);
            std::memcpy(device->eventRecInfo, own.eventRecInfo, sizeof(video_time_t) * QV_DAY_TABLE_CAPACITY);
            const QDate date(2026, 1, d);
            // pbDay is the UTC time of the date's local midnight. The timeline gets the same day
            // and the record table.
            device->pbDay = int(pbhelpers::localMidnightUtc(date));
            timeline->setTimeDay(uint(device->pbDay));
            timeline->getPbIotInfo(device->recInfo, device->cnt);
            return date;
        }
        // An invalid date means no day from 5 to 28 had two records; every caller asserts isValid.
        return QDate();
    }

    // The page's play of a record: its window on the tile and the timeline, the history from
    // `from` (UTC).
    void play(PlayBackLabel *tile, const video_time_t &r, qint64 from, bool seek)
    {
        QVDevice *device = tile->getQVCameraPoint();
        // The record's window is given to the tile and to the timeline alike, with its end
        // narrowed to int.
        tile->setSendImageUtcFlag(r.start, int(r.end), tile, true);
        timeline->getVideoStartEndTime(r.start, int(r.end));
        // `from` becomes the 14-character local stamp that both the seek and the history start
        // take.
        QByteArray stamp = pbhelpers::localStamp14(from);
        device->videostatus = 1;
        QVPlayer *player = tile->getQVPlayer();
        // A seek reuses the running history. Otherwise the stamp goes into recPlayInfo.startTime,
        // where snprintf truncates it to the field and terminates it, and a new history starts.
        if (seek) {
            session->QVplayerSeek(player, stamp.data());
            return;
        }
        std::snprintf(player->recPlayInfo.startTime, sizeof player->recPlayInfo.startTime, "%s", stamp.constData());
        session->QVplayerStartHistory(player, &player->recPlayInfo);
    }

    // The window with the overlays that float over it drawn in.
    void shoot(const char *name)
    {
        QApplication::processEvents();
        QImage image = window->grab().toImage();
        QPainter painter(&image);
        const QPoint origin = window->mapToGlobal(QPoint(0, 0));
        // Only visible top-level widgets whose parent chain reaches the host window are drawn.
        // Each is placed at its global position minus the window's global origin.
        for (QWidget *w : QApplication::topLevelWidgets()) {
            QWidget *up = w->parentWidget();
            while (up && up != window.get())
                up = up->parentWidget();
            if (w == window.get() || !w->isVisible() || !up)
                continue;
            painter.drawPixmap(w->pos() - origin, w->grab());
        }
        painter.end();
        // The image is checked even with no folder set, so every state is at least rendered.
        EXPECT_FALSE(image.isNull());
        const QByteArray folder = qgetenv("VELKOR_PLAYBACK_SCREENSHOTS");
        if (!folder.isEmpty()) {
            const QDir dir(QString::fromLocal8Bit(folder));
            EXPECT_TRUE(image.save(dir.filePath(QString::fromLatin1(name) + ".png")));
            // On a real X display the screen itself, with the floating overlays as windows.
            if (QGuiApplication::platformName() == QLatin1String("xcb")) {
                QTest::qWait(300);
                const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
                EXPECT_TRUE(screen.save(dir.filePath(QString::fromLatin1(name) + "-screen.png")));
            }
        }
    }

    QVHttpReq *http = nullptr;
    IOTLogin *session = nullptr;
    std::unique_ptr<QWidget> window;
    // The tiles and the timeline are children of `window` and are deleted with it.
    PlayBackLabel *tiles[2] = {};
    PlayBackVideoTimeSelect *timeline = nullptr;
};

TEST_F(PbTileDemo, DroppedCameraPlaysItsCardToTheDayEnd)
{
    // The zone holds for the test's scope; in January New York is five hours behind UTC, which
    // getTzHours reports as 5.
    pbtest::TzGuard zone("America/New_York");
    PlayBackLabel *tile = tiles[0];
    QObject::connect(tile, &PlayBackLabel::sendCurrImageUtcTime, timeline, &PlayBackVideoTimeSelect::getPlayingVideoTime);
    QSignalSpy times(tile, &PlayBackLabel::sendCurrImageUtcTime);
    QSignalSpy finish(tile, &PlayBackLabel::sendPlayBackFinish);
    ASSERT_NO_FATAL_FAILURE(dropRow(tile, record("EMUPTZ0001")));
    EXPECT_EQ(tile->getTzHours(), 5);
    const QDate date = routeDay(tile);
    ASSERT_TRUE(date.isValid());
    QVDevice *device = tile->getQVCameraPoint();
    const qint64 midnight = pbhelpers::localMidnightUtc(date);

    // The earliest record from its start: the ruler follows the frame times.
    const video_time_t earliest = device->recInfo[device->cnt - 1];
    play(tile, earliest, earliest.start, false);
    // At least three frame times and a visible main image show that playback is really running.
    ASSERT_TRUE(waitFor([&] { return times.count() >= 3 && tile->getMainImage()->isVisible(); }, 20000));
    const qint64 t = times.last().at(0).toLongLong();
    EXPECT_GE(t, earliest.start);
    EXPECT_LE(t, qint64(earliest.end));
    QString clock;
    // The marker must read the clock for seconds since local midnight. For example, a frame 8 h 0
    // min 2 s after midnight gives the clock for 28802.
    pbhelpers::dayClockText(t - midnight, &clock);
    EXPECT_EQ(timeline->markerText(), clock);
    EXPECT_EQ(tile->paintedText(), QString());
    shoot("playback-1-playing");

    // The latest record, three seconds before its end: the day is over.
    const video_time_t latest = device->recInfo[0];
    // Seeking to three seconds before the record's end lets the finish signal come after a short
    // stretch of play.
    play(tile, latest, qint64(latest.end) - 3, true);
    ASSERT_TRUE(waitFor([&] { return finish.count() == 1; }, 20000));
    QString endClock;
    pbhelpers::dayClockText(qint64(latest.end) - midnight, &endClock);
    EXPECT_EQ(timeline->markerText(), endClock);
    EXPECT_TRUE(tile->getEndTipWidget()->isVisible());
    EXPECT_EQ(tile->getEndTipLabel()->text(), QString::fromUtf8("录像已结束!"));
    EXPECT_EQ(device->videostatus, 0);
    EXPECT_EQ(device->lastRecord, 1);
    // The grab forces a paint, so paintedText reflects the tile after the finish.
    tile->grab();
    EXPECT_EQ(tile->paintedText(), QString()); // the notice alone speaks
    shoot("playback-2-day-end");
}

TEST_F(PbTileDemo, TwoLensCameraShowsItsInset)
{
    PlayBackLabel *tile = tiles[1];
    ASSERT_NO_FATAL_FAILURE(dropRow(tile, record("EMUDUO0001")));
    ASSERT_TRUE(routeDay(tile).isValid());
    QVDevice *device = tile->getQVCameraPoint();
    play(tile, device->recInfo[device->cnt - 1], device->recInfo[device->cnt - 1].start, false);
    QvplayerImage *inset = tile->getInsetImage();
    ASSERT_TRUE(waitFor([&] { return inset->isVisible() && !inset->currentImage().isNull(); }, 20000));
    // 213x120 is a third of the 640x360 tile, rounded down. Its right edge at 586 leaves 54 pixels
    // to the tile's edge.
    EXPECT_EQ(inset->geometry(), QRect(373, 30, 213, 120));
    shoot("playback-3-two-lens");
    tile->multiScreenExchange();
    // The wait gives the lens exchange time to take effect before the check and the shot.
    QTest::qWait(300);
    EXPECT_TRUE(tile->isLensSwapped());
    shoot("playback-4-two-lens-swapped");
}

TEST_F(PbTileDemo, SleepingBatteryCameraSleepsAndWakes)
{
    PlayBackLabel *tile = tiles[0];
    QVDevice *battery = record("EMUBAT0001");
    ASSERT_NO_FATAL_FAILURE(dropRow(tile, battery));
    // The shortened tip and sleep timers make the camera fall asleep within the waits below.
    tile->getTipTimer()->setInterval(1500);
    tile->getSleepTimer()->setInterval(500);
    ASSERT_TRUE(routeDay(tile).isValid());
    play(tile, battery->recInfo[battery->cnt - 1], battery->recInfo[battery->cnt - 1].start, false);
    ASSERT_TRUE(waitFor([&] { return tile->getRenderState() == 1; }, 20000));
    shoot("playback-5-battery-playing");
    ASSERT_TRUE(waitFor([&] { return tile->getFourthGenerationCamera() == battery; }, 30000));
    // The box must count at least one second of dormancy before the asleep state is checked and
    // shot.
    ASSERT_TRUE(waitFor([&] { return tile->getDormancyBox()->dormancySeconds >= 1; }, 30000));
    EXPECT_TRUE(tile->getDormancyBox()->isVisible());
    EXPECT_EQ(battery->sleepMark, 1);
    shoot("playback-6-battery-asleep");

    // This stands in for the user's wake-up click. The camera then binds again, so the day is
    // routed and played afresh.
    emit tile->getDormancyBox()->wakeUpSignal();
    ASSERT_TRUE(waitFor([&] { return tile->getQVCameraPoint() == battery; }, 30000));
    EXPECT_FALSE(tile->getDormancyBox()->isVisible());
    EXPECT_EQ(battery->sleepMark, 0);
    ASSERT_TRUE(routeDay(tile).isValid());
    play(tile, battery->recInfo[battery->cnt - 1], battery->recInfo[battery->cnt - 1].start, false);
    ASSERT_TRUE(waitFor([&] { return tile->getRenderState() == 1 && tile->getMainImage()->isVisible(); }, 20000));
    shoot("playback-7-battery-awake");
}

} // namespace
