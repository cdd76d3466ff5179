// Low-power cameras on a live tile, with the timers shortened: the notice period, the two ways
// of sleeping, the dormancy box and both wake paths.
#include "tile_fixture.h"

#include "05_VideoWindow/videolable_layout.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

#include "QvplayerImage.h"

using namespace velkor::test;

namespace {

class SleepTest : public TileTest
{
protected:
    // A playing low-power camera on a tile whose timers run in milliseconds.
    VideoLable *playingBattery(const char *sn, int inactivityMs = 60, int sleepMs = 60)
    {
        VideoLable *tile = makeTile(2);
        tile->getDormancyTimer()->setInterval(20);
        tile->setQvCamera(record(sn), 0, QString());
        EXPECT_TRUE(waitPlaying(tile));
        // The short times only once it plays: a loaded machine may otherwise put it to sleep
        // before the wait sees it playing. Setting the interval restarts the armed timer.
        tile->getSleepTimer()->setInterval(sleepMs);
        tile->getInactivityTimer()->setInterval(inactivityMs);
        return tile;
    }
    static QPoint expectedBoxPos(VideoLable *tile)
    {
        return tilelayout::bottomRightInside(tile->mapToGlobal(QPoint(0, 0)), tile->width(), tile->height(),
                                             tile->getDormancyBox()->size());
    }
    // Before a wake: long idle times again, so a loaded machine cannot put the woken camera back
    // to sleep before the wait sees it playing.
    static void keepAwakeAfterWake(VideoLable *tile)
    {
        tile->getSleepTimer()->setInterval(600000);
        tile->getInactivityTimer()->setInterval(600000);
    }
};

} // namespace

TEST_F(SleepTest, IdleCameraGetsANoticeThenSleepsPlainly)
{
    VideoLable *tile = playingBattery("BAT1");
    QVDevice *cam = record("BAT1");
    EXPECT_TRUE(tile->getInactivityTimer()->isActive());
    QSignalSpy marks(session, &IOTLogin::sendLabelQVCameraConnected);
    // The notice period starts when the idle time ends (checked then: it only lasts 60 ms).
    int noticeStarted = -1;
    const QMetaObject::Connection idle = QObject::connect(
        tile->getInactivityTimer(), &QTimer::timeout, tile, [&] { noticeStarted = tile->getSleepTimer()->isActive(); });
    ASSERT_TRUE(waitFor([tile] { return tile->getFourthGenerationCamera() != nullptr; }, 20000));
    QObject::disconnect(idle);
    EXPECT_EQ(noticeStarted, 1);

    EXPECT_EQ(tile->getQVCameraPoint(), nullptr);
    EXPECT_EQ(cam->liveSleeping, 1);
    EXPECT_EQ(cam->liveInUse, 1);
    EXPECT_EQ(tile->getFourthGenerationTime(), 0u);
    // The tree keeps showing the camera in this tile.
    ASSERT_GE(marks.count(), 1);
    EXPECT_EQ(marks.at(0).at(0).value<QVDevice *>(), cam);
    EXPECT_EQ(marks.at(0).at(1).toInt(), 3);
    EXPECT_TRUE(marks.at(0).at(3).toBool());
    // Plain sleep: the player is logged out and the tile counts the time itself.
    EXPECT_TRUE(tile->getDormancyTimer()->isActive());
    EXPECT_TRUE(tile->getDormancyBox()->isVisible());
    EXPECT_EQ(tile->getDormancyBox()->mapToGlobal(QPoint(0, 0)), expectedBoxPos(tile));
    // Ticks are 20 ms apart: a loaded machine may run two between polls, so wait for the count
    // and check the box shows it.
    DormancyBox *box = tile->getDormancyBox();
    ASSERT_TRUE(waitFor([box] { return box->dormancySeconds >= 2; }, 20000));
    EXPECT_EQ(box->shownText(), DormancyBox::timeText(box->dormancySeconds));
    settle();
    EXPECT_GE(calls("player.logout").size(), 2u);

    // The box follows the tile.
    tile->move(300, 200);
    QApplication::processEvents();
    tile->dormancyBoxUpdatePos();
    EXPECT_EQ(tile->getDormancyBox()->mapToGlobal(QPoint(0, 0)), expectedBoxPos(tile));

    // Wake: bound from scratch, a new login and live start.
    qvemu::control().clearJournal();
    keepAwakeAfterWake(tile);
    tile->getDormancyBox()->findChild<QPushButton *>()->click();
    EXPECT_FALSE(tile->getDormancyTimer()->isActive());
    EXPECT_EQ(tile->getFourthGenerationCamera(), nullptr);
    EXPECT_EQ(tile->getQVCameraPoint(), cam);
    EXPECT_EQ(cam->liveSleeping, 0);
    ASSERT_TRUE(waitPlaying(tile));
    EXPECT_FALSE(calls("player.login").empty());
}

TEST_F(SleepTest, AnOperationDuringTheNoticeKeepsItAwake)
{
    VideoLable *tile = playingBattery("BAT1", 60, 600000); // a notice that lasts until the operation
    ASSERT_TRUE(waitFor([tile] { return tile->getSleepTimer()->isActive(); }, 20000));
    tile->OperateDevice();
    EXPECT_FALSE(tile->getSleepTimer()->isActive());
    EXPECT_TRUE(tile->getInactivityTimer()->isActive());
    EXPECT_EQ(tile->getQVCameraPoint(), record("BAT1"));
}

TEST_F(SleepTest, OperationsWhileNotPlayingDoNotArmTheTimer)
{
    VideoLable *tile = makeTile(0);
    qvemu::control().holdAnswers("player.login", true);
    tile->setQvCamera(record("BAT1"), 0, QString());
    settle();
    ASSERT_EQ(tile->getPaintMode(), -1);
    tile->OperateDevice();
    EXPECT_FALSE(tile->getInactivityTimer()->isActive());
    // Not a low-power camera: nothing is armed either.
    qvemu::control().holdAnswers("player.login", false);
    tile->setQvCamera(record("CAM1"), 0, QString());
    ASSERT_TRUE(waitPlaying(tile));
    tile->OperateDevice();
    EXPECT_FALSE(tile->getInactivityTimer()->isActive());
}

TEST_F(SleepTest, SavedIntervalSleepsInAlwaysOnModeAndWakesThroughThePlayer)
{
    saveDeviceRecord("AOV1", 3600);
    VideoLable *tile = playingBattery("AOV1");
    QVDevice *cam = record("AOV1");
    qvemu::control().clearJournal();
    ASSERT_TRUE(waitFor([tile] { return tile->getFourthGenerationCamera() != nullptr; }, 20000));
    EXPECT_EQ(tile->getFourthGenerationTime(), 3600u);
    EXPECT_FALSE(tile->getDormancyTimer()->isActive());
    EXPECT_EQ(tile->getDormancyBox()->shownText(), QString("00:00"));
    settle();
    EXPECT_FALSE(calls("aov_start_dormant").empty());
    // The always-on player reports the time shown.
    emit tile->dormancyBoxToSetSignal(59);
    EXPECT_EQ(tile->getDormancyBox()->shownText(), QString("00:59"));

    keepAwakeAfterWake(tile);

    tile->getDormancyBox()->findChild<QPushButton *>()->click();
    EXPECT_EQ(tile->getQVCameraPoint(), cam);
    EXPECT_EQ(tile->getFourthGenerationCamera(), nullptr);
    EXPECT_EQ(tile->getPaintMode(), -1);
    EXPECT_EQ(paintedText(tile), QString::fromUtf8("加载中"));
    // Awake again: the session may reconnect it by itself.
    EXPECT_EQ(cam->liveSleeping, 0);
    EXPECT_FALSE(tile->getDormancyBox()->isVisible());
    ASSERT_TRUE(waitPlaying(tile));
    EXPECT_TRUE(paintedText(tile).isEmpty());
    EXPECT_FALSE(calls("aov_stop_dormant").empty());
}

TEST_F(SleepTest, ClosingOrBindingAnotherDeviceReleasesTheSleepingCamera)
{
    saveDeviceRecord("AOV1", 3600);
    for (int step = 0; step < 2; ++step) {
        SCOPED_TRACE(step);
        VideoLable *tile = playingBattery("AOV1");
        QVDevice *cam = record("AOV1");
        ASSERT_TRUE(waitFor([tile] { return tile->getFourthGenerationCamera() != nullptr; }, 20000));
        QSignalSpy marks(session, &IOTLogin::sendLabelQVCameraConnected);
        qvemu::control().clearJournal();
        if (step == 0)
            tile->closeCamera();
        else
            tile->setQvCamera(record("CAM1"), 0, QString());
        EXPECT_EQ(tile->getFourthGenerationCamera(), nullptr);
        EXPECT_EQ(cam->liveInUse, 0);
        EXPECT_EQ(cam->liveSleeping, 0);
        EXPECT_FALSE(tile->getDormancyBox()->isVisible());
        EXPECT_FALSE(tile->getInactivityTimer()->isActive());
        EXPECT_FALSE(tile->getSleepTimer()->isActive());
        EXPECT_FALSE(tile->getDormancyTimer()->isActive());
        ASSERT_GE(marks.count(), 1);
        EXPECT_EQ(marks.at(0).at(0).value<QVDevice *>(), cam);
        EXPECT_FALSE(marks.at(0).at(3).toBool());
        settle();
        EXPECT_FALSE(calls("aov.stop").empty());
        tiles.clear();
    }
}

TEST_F(SleepTest, ChoosingTheSleepingCameraForItsOwnTileBindsItAgain)
{
    VideoLable *tile = playingBattery("BAT1");
    ASSERT_TRUE(waitFor([tile] { return tile->getFourthGenerationCamera() != nullptr; }, 20000));
    tile->iotClickedPlay(idOf(record("BAT1")), 0, QString());
    EXPECT_TRUE(noticesShown().isEmpty());
    EXPECT_EQ(tile->getQVCameraPoint(), record("BAT1"));
    EXPECT_EQ(record("BAT1")->liveInUse, 1);
    ASSERT_TRUE(waitPlaying(tile));
}
