// A playback tile bound to cameras of the emulated cloud: status reactions, the frame-time path
// to the timeline with the camera clock brought back to UTC, the day's end, the next record,
// painting, the two-lens inset, the lens swap, closing and destruction, battery sleep.
#include "pbtile_fixture.h"

#include "05_VideoWindow/videodigitalzoomwgt.h"
#include "toolWidget/customstatebox.h"
#include "toolWidget/languagetranslator.h"

#include <QStackedLayout>
#include <QSvgWidget>

#include <algorithm>
#include <QSvgWidget>

using velkor::test::PbTileTest;
using velkor::test::pbAt;
using velkor::test::pbDay;

namespace {

// A frame time as the camera sends it: its wall clock read as UTC seconds.
qv_image_info_t cameraTime(qint64 utc)
{
    // The frame stamp is eight hours ahead of UTC. A tile bound with a zone of −8 h (see
    // getTzHours) must subtract 28800 s to emit the original value, which FrameTimePathsByTable
    // checks.
    return {uint32_t(utc + 8 * 3600)};
}

} // namespace

// Tile 0 carries the #FEA403 style while tile 1 carries #21252B, and tileByChNo finds a tile by
// its channel number. Before any play the render state is −1. The inset is the multi-flag picture.
// The tip, sleep and dormancy timers run at 120 s, 30 s and 1 s.
TEST_F(PbTileTest, ConstructionBindsThePlayersAndStartsEmpty)
{
    PlayBackLabel *tile = makeTile(0);
    PlayBackLabel *other = makeTile(1, 800);
    EXPECT_TRUE(tile->styleSheet().contains("#FEA403"));
    EXPECT_TRUE(other->styleSheet().contains("#21252B"));
    EXPECT_EQ(PlayBackLabel::tileByChNo(1), other);
    EXPECT_EQ(tile->getRenderState(), -1);
    EXPECT_TRUE(tile->getLocalCloudStatus());
    EXPECT_TRUE(tile->getInsetImage()->getMultiFlag());
    EXPECT_FALSE(tile->getMainImage()->getMultiFlag());
    EXPECT_FALSE(tile->getEndTipWidget()->isVisible());
    EXPECT_EQ(tile->getEndTipLabel()->text(), QString::fromUtf8("录像已结束!"));
    EXPECT_EQ(tile->getEndTipWidget()->size(), QSize(300, 100));
    EXPECT_EQ(tile->getTipTimer()->interval(), 120000);
    EXPECT_EQ(tile->getSleepTimer()->interval(), 30000);
    EXPECT_EQ(tile->getDormancyClock()->interval(), 1000);
    // Empty tile: logo and number, no text.
    EXPECT_EQ(paintedText(tile), QString());
    EXPECT_FALSE(tile->getLocalCloudStatusWidget()->isVisible());
}

// The day of CAM1 holds three records: 8:00:00–8:00:04, 10:00:00–10:00:03 and 12:00:00–12:00:03.
// Index 1 of the latest-first table is the 10:00 record, so play runs 10:00 then 12:00 and
// finishes there.
TEST_F(PbTileTest, PlaysTheDayAndItsFrameTimesMoveTheTimelineToTheDayEnd)
{
    PlayBackLabel *tile = makeTile(0);
    QSignalSpy times(tile, &PlayBackLabel::sendCurrImageUtcTime);
    QSignalSpy next(tile, &PlayBackLabel::sendLabelNextVideoTime);
    QSignalSpy finish(tile, &PlayBackLabel::sendPlayBackFinish);
    ASSERT_TRUE(bind(tile, record("CAM1")));
    EXPECT_EQ(tile->getTzHours(), -8);
    EXPECT_EQ(tile->getTzMinutes(), 0);
    // Started in the middle record: it ends, the next is announced, the day ends after it.
    ASSERT_TRUE(playDay(tile, 1));
    ASSERT_TRUE(waitUntil([&] { return finish.count() == 1; }, 20000));
    EXPECT_TRUE(picture(tile) || tile->getDayPlayEnded());
    std::vector<unsigned> seen;
    for (const QList<QVariant> &a : times)
        seen.push_back(a.at(0).toUInt());
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), unsigned(pbAt(10, 0, 0)));
    EXPECT_EQ(seen.back(), unsigned(pbAt(12, 0, 3)));
    // Only seconds inside the records are passed on.
    for (unsigned t : seen)
        EXPECT_TRUE(t <= unsigned(pbAt(10, 0, 3)) || t >= unsigned(pbAt(12, 0, 0))) << t;
    EXPECT_NE(std::find(seen.begin(), seen.end(), unsigned(pbAt(10, 0, 3))), seen.end());
    ASSERT_GE(next.count(), 1);
    EXPECT_EQ(next.at(0).at(0).toInt(), int(pbAt(12, 0, 0)));
    // At the day's end, the stream status drops to 0, the end notice shows, and the main picture
    // is hidden.
    EXPECT_TRUE(tile->getDayPlayEnded());
    EXPECT_EQ(tile->getQVCameraPoint()->videostatus, 0);
    EXPECT_TRUE(tile->getEndTipWidget()->isVisible());
    EXPECT_FALSE(tile->getMainImage()->isVisible());
    // The notice speaks while it shows; without it the tile paints the end itself.
    EXPECT_EQ(paintedText(tile), QString());
    // While the notice is visible, the tile paints no text of its own; hiding it brings back the
    // day-ended text.
    tile->getEndTipWidget()->hide();
    EXPECT_EQ(paintedText(tile), QString::fromUtf8("播放结束"));
    EXPECT_GE(calls("player.stop_sd_history").size(), 1u);
    // The player's resume point holds the last record's end.
    EXPECT_EQ(tile->getQVPlayer()->resume.time, uint32_t(pbAt(12, 0, 3)));
}

TEST_F(PbTileTest, FrameTimePathsByTable)
{
    PlayBackLabel *tile = makeTile(0);
    ASSERT_TRUE(bind(tile, record("CAM1")));
    ASSERT_TRUE(playDay(tile));
    QVDevice *device = tile->getQVCameraPoint();
    // The real history is stopped so only frames fed by hand reach receiveQVImg, and videostatus 1
    // makes the tile treat them as playing. The window 8:00:00–8:00:04 is then opened for this
    // tile.
    session->QVplayerStopHistory(tile->getQVPlayer());
    settle();
    device->videostatus = 1;
    tile->setSendImageUtcFlag(int(pbAt(8, 0, 0)), int(pbAt(8, 0, 4)), tile, true);
    QSignalSpy times(tile, &PlayBackLabel::sendCurrImageUtcTime);
    QSignalSpy ended(tile, &PlayBackLabel::sendThisVideoTime);
    QSignalSpy finish(tile, &PlayBackLabel::sendPlayBackFinish);

    struct Case { qint64 t; bool passed; bool recordEnded; };
    const Case cases[] = {
        {pbAt(7, 59, 59), false, false},
        {pbAt(8, 0, 0), true, false},
        {pbAt(8, 0, 2), true, false},
        {pbAt(8, 0, 4), true, true},
        {pbAt(8, 0, 5), false, false},
    };
    // The rows mirror frameStep: both ends pass, and only the end emits sendThisVideoTime. The
    // emitted time equals c.t, the UTC value before cameraTime added eight hours.
    for (const Case &c : cases) {
        times.clear();
        ended.clear();
        qv_image_info_t info = cameraTime(c.t);
        tile->receiveQVImg(&info);
        EXPECT_EQ(times.count(), c.passed ? 1 : 0) << c.t - pbDay();
        if (c.passed) {
            EXPECT_EQ(times.at(0).at(0).toUInt(), unsigned(c.t));
        }
        EXPECT_EQ(ended.count(), c.recordEnded ? 1 : 0) << c.t - pbDay();
        // The 8:00 record is not the latest, so its end never ends the day.
        EXPECT_FALSE(tile->getDayPlayEnded());
    }
    // The current play time is the last frame that passed.
    EXPECT_EQ(tile->getCurrPlayUtcTime(), int(pbAt(8, 0, 4)));
    // The flag cleared: nothing is passed on.
    tile->setSendImageUtcFlag(int(pbAt(8, 0, 0)), int(pbAt(8, 0, 4)), tile, false);
    times.clear();
    qv_image_info_t inside = cameraTime(pbAt(8, 0, 1));
    tile->receiveQVImg(&inside);
    EXPECT_EQ(times.count(), 0);
    // Another tile's window is not this tile's.
    tile->setSendImageUtcFlag(0, 0, nullptr, true);
    EXPECT_EQ(tile->getCurStartUtc(), int(pbAt(8, 0, 0)));
    EXPECT_FALSE(tile->getSendImageUtcFlag());
    // Stopped history: the player's frame times are not the tile's business.
    EXPECT_EQ(finish.count(), 0);
}

TEST_F(PbTileTest, NextRecordAndTheLastRecordFlag)
{
    PlayBackLabel *tile = makeTile(0);
    ASSERT_TRUE(bind(tile, record("CAM1")));
    ASSERT_TRUE(playDay(tile));
    QVDevice *device = tile->getQVCameraPoint();
    session->QVplayerStopHistory(tile->getQVPlayer());
    settle();
    QSignalSpy next(tile, &PlayBackLabel::sendLabelNextVideoTime);
    // The successor of the 8:00 record is 10:00–10:00:03, announced once, and lastRecord stays 0.
    tile->sendVideoTime(int(pbAt(8, 0, 0)), int(pbAt(8, 0, 4)));
    ASSERT_EQ(next.count(), 1);
    EXPECT_EQ(next.at(0).at(0).toInt(), int(pbAt(10, 0, 0)));
    EXPECT_EQ(next.at(0).at(1).toInt(), int(pbAt(10, 0, 3)));
    EXPECT_EQ(device->lastRecord, 0);
    // The latest record has no successor.
    tile->sendVideoTime(int(pbAt(12, 0, 0)), int(pbAt(12, 0, 3)));
    EXPECT_EQ(next.count(), 1);
    EXPECT_EQ(device->lastRecord, 1);
    // An unknown record, and an empty table, set the flag too.
    device->lastRecord = 0;
    tile->sendVideoTime(1, 2);
    EXPECT_EQ(device->lastRecord, 1);
    device->lastRecord = 0;
    device->cnt = 0;
    tile->sendVideoTime(int(pbAt(8, 0, 0)), int(pbAt(8, 0, 4)));
    EXPECT_EQ(device->lastRecord, 1);
    // Events only: the player jumps to the next event record's start (camera time).
    device->eventOnly = 1;
    qvemu::control().clearJournal();
    // The event table is filled latest first like the day table, so the 10:00 event at index 1 has
    // the 12:00 event at index 0 as its successor.
    device->eventRecInfo[0] = {int32_t(pbAt(12, 0, 0)), uint32_t(pbAt(12, 0, 3)), 4};
    device->eventRecInfo[1] = {int32_t(pbAt(10, 0, 0)), uint32_t(pbAt(10, 0, 3)), 4};
    device->eventCnt = 2;
    next.clear();
    tile->sendVideoTime(int(pbAt(10, 0, 0)), int(pbAt(10, 0, 3)));
    ASSERT_EQ(next.count(), 1);
    EXPECT_TRUE(waitCalls("player.send_sd_history_options", 1));
    const std::vector<std::string> seek = calls("player.send_sd_history_options");
    ASSERT_FALSE(seek.empty());
    EXPECT_NE(seek.back().find("(2,20260302120000)"), std::string::npos) << seek.back();
}

// Reports 9, 10 and 5 together must produce exactly one playSuccess, one render-success signal and
// render state 1. The table then feeds status 11 against stepMode, lastRecord and the prior
// videostatus.
TEST_F(PbTileTest, StatusReportsOfTheHistory)
{
    PlayBackLabel *tile = makeTile(0);
    ASSERT_TRUE(bind(tile, record("CAM1")));
    QVDevice *device = tile->getQVCameraPoint();
    QSignalSpy played(tile, &PlayBackLabel::playSuccess);
    QSignalSpy rendered(tile, &PlayBackLabel::d3d11RenderSuccess);
    tile->playerStatusCallback(9);
    tile->playerStatusCallback(10);
    tile->playerStatusCallback(5);
    EXPECT_EQ(played.count(), 1);
    EXPECT_EQ(rendered.count(), 1);
    EXPECT_EQ(tile->getRenderState(), 1);

    struct Case { int status; uint8_t step; uint8_t last; int before; int after; size_t pauses; size_t steps; };
    const Case cases[] = {
        {11, 1, 0, 1, 2, 1, 1}, // stepping: one step, then paused
        {11, 0, 0, 2, 2, 1, 0}, // paused: stays paused
        {11, 0, 0, 3, 1, 0, 0}, // running
        {11, 0, 0, 0, 0, 0, 0}, // stopped by the tile: a late report changes nothing
        {11, 1, 0, 0, 0, 0, 0}, // nor steps a stopped stream
        {11, 0, 1, 3, 3, 0, 0}, // after the last record: unchanged
    };
    // The journal is cleared per row so step and pause counts belong to that row only. Pauses are
    // counted as history-option calls whose arguments contain "(0,)".
    for (const Case &c : cases) {
        qvemu::control().clearJournal();
        device->stepMode = c.step;
        device->lastRecord = c.last;
        device->videostatus = c.before;
        tile->playerStatusCallback(c.status);
        settle();
        EXPECT_EQ(device->videostatus, c.after) << int(c.step) << c.before;
        EXPECT_EQ(calls("player.step_to_next_frame").size(), c.steps) << int(c.step) << c.before;
        size_t pauses = 0;
        for (const std::string &line : calls("player.send_sd_history_options"))
            pauses += line.find("(0,)") != std::string::npos;
        EXPECT_EQ(pauses, c.pauses) << int(c.step) << c.before;
    }
}

// The rows are applied cumulatively with no reset, so later rows undo what earlier ones set.
// "encrypted" clears eventOnly, and "reconnecting" clears loginPending and needAuth. "no card"
// sets cnt 5 so the login failure, not an empty day, decides the text.
TEST_F(PbTileTest, PaintedTextsOfARealTile)
{
    PlayBackLabel *tile = makeTile(0);
    ASSERT_TRUE(bind(tile, record("CAM1")));
    QVPlayer *player = tile->getQVPlayer();
    QVDevice *device = tile->getQVCameraPoint();
    // Just bound: counts not known yet.
    EXPECT_EQ(paintedText(tile), QString::fromUtf8("加载中"));
    EXPECT_TRUE(tile->getPbBox()->isVisible());
    EXPECT_TRUE(tile->getLocalCloudStatusWidget()->isVisible());

    struct Case { const char *name; std::function<void()> set; const char *text; };
    const Case cases[] = {
        {"no card", [&] { player->mdevice.cnt = 5; emit session->qvplayerSDLoginFailed(player->mdevice.snNum, -1000); }, "无SD卡"},
        {"busy", [&] { emit session->qvplayerSDLoginFailed(player->mdevice.snNum, -1001); }, "请稍后重试"},
        {"odd card", [&] { emit session->qvplayerSDLoginFailed(player->mdevice.snNum, -1002); }, "不支持的SD卡"},
        {"failed", [&] { emit session->qvplayerSDLoginFailed(player->mdevice.snNum, -1); }, "加载失败"},
        {"no records", [&] { emit session->qvplayerSDLoginSuccessToLab(player->mdevice.snNum, 0); player->mdevice.cnt = 0; }, "暂无录像"},
        {"no events", [&] { device->eventOnly = 1; }, "暂无事件录像"},
        {"encrypted", [&] { device->eventOnly = 0; player->mdevice.needAuth = 1; player->mdevice.deviceLoginState = 2; }, "视频已加密"},
        {"pending", [&] { player->loginPending = 1; }, "加载中"},
        {"reconnecting", [&] { player->loginPending = 0; player->mdevice.needAuth = 0; tile->setRenderState(1); player->sdStatus = 1; }, "加载中"},
        {"refused", [&] { player->sdStatus = 2; }, "加载失败"},
        {"disconnected", [&] { player->sdStatus = 3; }, "设备断开"},
        {"playing", [&] { player->sdStatus = 0; player->mdevice.cnt = 3; }, ""},
    };
    for (const Case &c : cases) {
        c.set();
        EXPECT_EQ(paintedText(tile), QString::fromUtf8(c.text)) << c.name;
    }
    // The lock stands over the encrypted text only.
    player->mdevice.needAuth = 1;
    player->mdevice.deviceLoginState = 0;
    EXPECT_EQ(paintedText(tile), QString::fromUtf8("视频已加密"));
    EXPECT_TRUE(tile->getLockWidget()->isVisible());
    EXPECT_EQ(tile->getLockWidget()->geometry(), QRect(320 - 26, 180 - 26, 53, 53));
    player->mdevice.needAuth = 0;
    EXPECT_EQ(paintedText(tile), QString());
    EXPECT_FALSE(tile->getLockWidget()->isVisible());
    // An offline device: the disconnect picture, no text.
    setStatus("CAM1", "offline");
    EXPECT_EQ(paintedText(tile), QString());
    EXPECT_FALSE(tile->getMainImage()->isVisible());
}

TEST_F(PbTileTest, TwoLensInsetRescaleAndSwap)
{
    // Built at 1280×720, the two-lens DUO1 tile places its inset at 746,60 with size 426×240.
    PlayBackLabel *tile = makeTile(0, 0, 0, 1280, 720);
    ASSERT_TRUE(bind(tile, record("DUO1")));
    ASSERT_TRUE(playDay(tile));
    QvplayerImage *inset = tile->getInsetImage();
    ASSERT_TRUE(waitUntil([&] { return tile->getRenderState() == 1 && inset->isVisible(); }, 30000));
    EXPECT_EQ(inset->geometry(), QRect(746, 60, 426, 240));

    // Width alone, then height alone: the inset stays.
    tile->resize(1000, 720);
    QApplication::processEvents();
    EXPECT_EQ(inset->geometry(), QRect(746, 60, 426, 240));
    tile->resize(1000, 600);
    QApplication::processEvents();
    EXPECT_EQ(inset->geometry(), QRect(746, 60, 426, 240));
    // Both: scaled by the width ratio, height from the new aspect, held inside the tile.
    tile->resize(500, 300);
    QApplication::processEvents();
    EXPECT_EQ(inset->geometry(), QRect(287, 30, 213, 127));
    EXPECT_EQ(tile->getMainImage()->geometry(), QRect(0, 0, 500, 300));

    // The swap: the second lens fills the tile, the first becomes the inset; and back.
    const QRect insetBefore = inset->geometry();
    // After the swap the main picture takes the multi flag and the inset's former rectangle, and a
    // second swap returns the flag to the inset.
    tile->multiScreenExchange();
    EXPECT_TRUE(tile->isLensSwapped());
    EXPECT_TRUE(tile->getMainImage()->getMultiFlag());
    EXPECT_FALSE(inset->getMultiFlag());
    EXPECT_EQ(tile->getMainImage()->geometry(), insetBefore);
    EXPECT_TRUE(tile->getMainImage()->isVisible());
    tile->multiScreenExchange();
    EXPECT_FALSE(tile->isLensSwapped());
    EXPECT_TRUE(inset->getMultiFlag());
    // Restore acts only when swapped, and leaves the inset hidden.
    tile->multiScreenExchange();
    // Restore after a swap unswaps and hides the inset, and a second restore changes nothing.
    tile->multiScreenRestore();
    EXPECT_FALSE(tile->isLensSwapped());
    EXPECT_FALSE(inset->isVisible());
    tile->multiScreenRestore();
    EXPECT_FALSE(tile->isLensSwapped());
}

TEST_F(PbTileTest, DayWithoutRecordsHidesThePictures)
{
    PlayBackLabel *tile = makeTile(0);
    ASSERT_TRUE(bind(tile, record("CAM1")));
    // The main picture is shown first so that hiding it can be observed.
    tile->getMainImage()->show();
    QVPlayer *player = tile->getQVPlayer();
    player->mdevice.cnt = 0;
    // Another device's day is not this tile's.
    emit session->getRecinfo(0, player, record("DUO1"), 3, 2);
    EXPECT_FALSE(tile->getMainImage()->isHidden());
    emit session->getRecinfo(0, player, record("CAM1"), 3, 2);
    EXPECT_TRUE(tile->getMainImage()->isHidden());
}

TEST_F(PbTileTest, LocalCloudSwitchOfTheTile)
{
    PlayBackLabel *tile = makeTile(2);
    ASSERT_TRUE(bind(tile, record("CAM1")));
    QSignalSpy current(tile, &PlayBackLabel::sendCurrPbLabIndex);
    localCloudStatusWidget *overlay = tile->getLocalCloudStatusWidget();
    ASSERT_TRUE(overlay->isVisible());
    // The overlay is a child of the tile, centred horizontally on the 640-wide tile at y 36, with
    // local selected at start.
    EXPECT_EQ(overlay->pos(), QPoint(320 - overlay->width() / 2, 36));
    EXPECT_EQ(overlay->parentWidget(), tile);
    EXPECT_TRUE(overlay->localButton()->isChecked());
    // Switching to cloud reports tile index 2 through the signal and playSelectIndex, and hides
    // the main picture.
    overlay->cloudButton()->click();
    EXPECT_FALSE(tile->getLocalCloudStatus());
    ASSERT_EQ(current.count(), 1);
    EXPECT_EQ(current.at(0).at(0).toUInt(), 2u);
    EXPECT_EQ(PlayBackLabel::playSelectIndex, 2u);
    EXPECT_FALSE(tile->getMainImage()->isVisible());
    overlay->localButton()->click();
    EXPECT_TRUE(tile->getLocalCloudStatus());
    // The alarm page's idle time stops the history behind it.
    tile->getQVCameraPoint()->videostatus = 1;
    overlay->cloudButton()->click();
    EXPECT_TRUE(tile->getAlarmIdleTimer()->isActive());
    qvemu::control().clearJournal();
    tile->getAlarmIdleTimer()->setInterval(10);
    overlay->cloudButton()->click();
    ASSERT_TRUE(waitUntil([&] { return tile->getQVCameraPoint()->videostatus == 0; }));
    EXPECT_EQ(tile->getQVPlayer()->resume.seekPending, 1);
    EXPECT_TRUE(waitCalls("player.stop_sd_history", 1));
    // Going back to local stops the idle timer.
    overlay->localButton()->click();
    EXPECT_FALSE(tile->getAlarmIdleTimer()->isActive());
    // Closing in alarm mode switches back.
    overlay->cloudButton()->click();
    // Closing while on the cloud page returns to local and hides the overlay.
    tile->closeCamera();
    EXPECT_TRUE(tile->getLocalCloudStatus());
    EXPECT_FALSE(overlay->isVisible());
    // Without a cloud device the page hears of the switch by its own signal.
    QSignalSpy empty(tile, &PlayBackLabel::sendCurrPbLabLocalCloudStatusChange);
    // With no device bound after the close, the switch is reported only through
    // sendCurrPbLabLocalCloudStatusChange.
    tile->localCloudStatusChangeVoid(0);
    EXPECT_EQ(empty.count(), 1);
}

TEST_F(PbTileTest, ClosingReleasesTheDeviceAndADownloadKeepsIt)
{
    PlayBackLabel *tile = makeTile(1);
    QVDevice *device = record("CAM1");
    ASSERT_TRUE(bind(tile, device));
    QSignalSpy isNull(tile, &PlayBackLabel::sendCameraIsNull);
    QSignalSpy alarm(tile, &PlayBackLabel::closeLabQvcameraToDeleteAlarm);
    QSignalSpy marks(session, &IOTLogin::sendLabelQVCameraConnected);

    // During a download, close shows the downloading notice, keeps the device and stops the tip
    // timer. It sends neither the alarm-close signal nor a connection report.
    tile->setIsDownloading(true);
    tile->getTipTimer()->start();
    tile->closeCamera();
    EXPECT_EQ(noticesShown(), QStringList{QString::fromUtf8("正在下载中，此时无法进行操作")});
    EXPECT_EQ(tile->getQVCameraPoint(), device);
    EXPECT_FALSE(tile->getTipTimer()->isActive());
    EXPECT_EQ(alarm.count(), 0);
    EXPECT_EQ(marks.count(), 0);

    char id[] = "CAM1";
    // A finish for the bound device's id clears the downloading flag, so the next close goes
    // through.
    tile->downloadFinish(id);
    EXPECT_FALSE(tile->getIsDownloading());
    // A full close clears the device, drops pbInUse to 0, and emits sendCameraIsNull and the
    // alarm-close signal once each, plus one connection report.
    tile->closeCamera();
    EXPECT_EQ(tile->getQVCameraPoint(), nullptr);
    EXPECT_EQ(device->pbInUse, 0);
    EXPECT_EQ(isNull.count(), 1);
    ASSERT_EQ(alarm.count(), 1);
    EXPECT_EQ(reports(marks), (std::vector<Report>{{device, 2, false, false}}));
    EXPECT_EQ(paintedText(tile), QString());
}

TEST_F(PbTileTest, DestroyingADownloadingTileAsksNothingAndStopsTheExport)
{
    PlayBackLabel *tile = makeTile(0);
    QVDevice *device = record("CAM1");
    ASSERT_TRUE(bind(tile, device));
    tile->setIsDownloading(true);
    qvemu::control().clearJournal();
    // Clearing the fixture's tile list destroys the tile. A downloading tile then shows no notice,
    // stops the crop export exactly once and releases the device.
    tiles.clear();
    settle();
    EXPECT_TRUE(noticesShown().isEmpty());
    EXPECT_EQ(calls("player.stop_crop_history").size(), 1u);
    EXPECT_EQ(device->pbInUse, 0);
}

TEST_F(PbTileTest, BatteryCameraSleepsAndWakes)
{
    PlayBackLabel *tile = makeTile(3);
    QVDevice *device = record("BAT1");
    ASSERT_TRUE(bind(tile, device));
    // Both timers are cut to 60 ms so the battery camera falls asleep within the test.
    tile->getTipTimer()->setInterval(60);
    tile->getSleepTimer()->setInterval(60);
    ASSERT_TRUE(playDay(tile));
    ASSERT_TRUE(waitUntil([&] { return tile->getRenderState() >= 0; }, 30000));
    QSignalSpy marks(session, &IOTLogin::sendLabelQVCameraConnected);
    // Once asleep, the device moves from the camera pointer to the fourth-generation one.
    // sleepMark is 1, liveSleeping stays 0, pbInUse stays 1 and the stream status is 0.
    ASSERT_TRUE(waitUntil([&] { return tile->getFourthGenerationCamera() == device; }, 30000));
    EXPECT_EQ(tile->getQVCameraPoint(), nullptr);
    EXPECT_EQ(device->sleepMark, 1);
    EXPECT_EQ(device->liveSleeping, 0); // the live tiles' mark is theirs
    EXPECT_EQ(device->pbInUse, 1);
    EXPECT_EQ(device->videostatus, 0);
    EXPECT_EQ(reports(marks), (std::vector<Report>{{device, 4, false, true}}));
    // The dormancy box replaces the overlay, and its clock counts seconds.
    EXPECT_TRUE(tile->getDormancyBox()->isVisible());
    EXPECT_FALSE(tile->getLocalCloudStatusWidget()->isVisible());
    EXPECT_TRUE(tile->getDormancyClock()->isActive());
    ASSERT_TRUE(waitUntil([&] { return tile->getDormancyBox()->dormancySeconds >= 1; }, 30000));
    // Its own sleeping camera chosen in the tree again is no other tile's: no dialog.
    tile->iotClickedPlay(idOf(device), 0, QString());
    EXPECT_TRUE(noticesShown().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return tile->getQVCameraPoint() == device; }, 30000));
    tile->toCloseFourthGCamera();
    ASSERT_EQ(tile->getFourthGenerationCamera(), device);

    // Wake: the device binds again and the box goes.
    emit tile->getDormancyBox()->wakeUpSignal();
    EXPECT_FALSE(tile->getDormancyBox()->isVisible());
    EXPECT_FALSE(tile->getDormancyClock()->isActive());
    EXPECT_EQ(tile->getFourthGenerationCamera(), nullptr);
    EXPECT_EQ(device->sleepMark, 0);
    ASSERT_TRUE(waitUntil([&] { return tile->getQVCameraPoint() == device; }, 30000));
    EXPECT_EQ(device->pbInUse, 1);

    // Asleep again: the clock starts from 0; a download keeps it awake.
    tile->toCloseFourthGCamera();
    EXPECT_EQ(tile->getDormancyBox()->dormancySeconds, 0);
    emit tile->getDormancyBox()->wakeUpSignal();
    ASSERT_TRUE(waitUntil([&] { return tile->getQVCameraPoint() == device; }, 30000));
    // While downloading, the sleep call keeps the device bound and sets no sleeping device.
    tile->setIsDownloading(true);
    tile->toCloseFourthGCamera();
    EXPECT_EQ(tile->getQVCameraPoint(), device);
    EXPECT_EQ(tile->getFourthGenerationCamera(), nullptr);

    // A camera that is not a battery camera never starts the timer.
    PlayBackLabel *mains = makeTile(1, 800);
    ASSERT_TRUE(bind(mains, record("CAM1")));
    // For CAM1, which is not a battery camera, toStart4GTimer leaves the tip timer stopped.
    mains->toStart4GTimer();
    EXPECT_FALSE(mains->getTipTimer()->isActive());
}

TEST_F(PbTileTest, ClosingASleepingTileReleasesTheDevice)
{
    PlayBackLabel *tile = makeTile(0);
    QVDevice *device = record("BAT1");
    ASSERT_TRUE(bind(tile, device));
    // Render state 1 is set before sleeping; the sleeping tile still paints no text.
    tile->setRenderState(1);
    tile->toCloseFourthGCamera();
    ASSERT_EQ(tile->getFourthGenerationCamera(), device);
    EXPECT_EQ(paintedText(tile), QString());
    // Closing a sleeping tile releases the sleeping device: sleepMark and pbInUse drop to 0, and
    // the box and its clock stop.
    tile->closeCamera();
    EXPECT_EQ(tile->getFourthGenerationCamera(), nullptr);
    EXPECT_EQ(device->sleepMark, 0);
    EXPECT_EQ(device->pbInUse, 0);
    EXPECT_FALSE(tile->getDormancyBox()->isVisible());
    EXPECT_FALSE(tile->getDormancyClock()->isActive());
}

TEST_F(PbTileTest, EnglishAndKoreanTexts)
{
    const struct { int language; const char *ended, *loading, *local, *cloud; } cases[] = {
        {1, "Recording ended!", "Loading", "Local playback", "Cloud playback"},
        {2, "녹화가 종료되었습니다!", "로딩 중", "로컬 재생", "클라우드 재생"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        // The language is switched before the tile is built, and the tile's end notice and overlay
        // buttons carry that language. Language 1 gives English and 2 gives Korean.
        LanguageTranslator::GetInstance()->startWith(c.language, {});
        PlayBackLabel *tile = makeTile(unsigned(c.language));
        EXPECT_EQ(tile->getEndTipLabel()->text(), QString::fromUtf8(c.ended));
        EXPECT_EQ(tile->getLocalCloudStatusWidget()->localButton()->text(), QString::fromUtf8(c.local));
        EXPECT_EQ(tile->getLocalCloudStatusWidget()->cloudButton()->text(), QString::fromUtf8(c.cloud));
        ASSERT_TRUE(bind(tile, record(c.language == 1 ? "CAM1" : "DUO1")));
        EXPECT_EQ(paintedText(tile), QString::fromUtf8(c.loading));
    }
}

TEST_F(PbTileTest, DigitalZoomAndDoubleClick)
{
    PlayBackLabel *tile = makeTile(0);
    ASSERT_TRUE(bind(tile, record("CAM1")));
    ASSERT_TRUE(playDay(tile));
    ASSERT_TRUE(waitUntil([&] { return tile->getRenderState() == 1; }, 30000));
    // Entering digital zoom shows the zoom widget. Action 0 enlarges the main picture, and action
    // 1 returns it exactly to the earlier factor.
    emit tile->getVideoContrlBox()->videoBoxDigitalZoom(0);
    EXPECT_TRUE(tile->getDigitalZoomMode());
    EXPECT_TRUE(tile->getVideoDigitalZoomWgt()->isVisible());
    const double before = tile->getMainImage()->zoomFactor();
    emit tile->getVideoDigitalZoomWgt()->DigitalZoomAction(0);
    EXPECT_GT(tile->getMainImage()->zoomFactor(), before);
    emit tile->getVideoDigitalZoomWgt()->DigitalZoomAction(1);
    EXPECT_DOUBLE_EQ(tile->getMainImage()->zoomFactor(), before);
    // While zooming, tree clicks are ignored.
    tile->iotClickedPlay(idOf(record("DUO1")), 0, QString());
    EXPECT_EQ(record("DUO1")->pbInUse, 0);
    emit tile->getVideoDigitalZoomWgt()->DigitalZoomWidgetClosed();
    EXPECT_FALSE(tile->getDigitalZoomMode());
    EXPECT_FALSE(tile->getVideoDigitalZoomWgt()->isVisible());

    // A double-click on the selected tile asks the page to maximise it; on another, nothing.
    PlayBackLabel *other = makeTile(1, 800);
    QSignalSpy maxTile(tile, &PlayBackLabel::videoDoubleClick);
    QSignalSpy maxOther(other, &PlayBackLabel::videoDoubleClick);
    // Both tiles are double-clicked, but only tile 0, the selected one, emits videoDoubleClick,
    // and it does so once.
    QTest::mouseDClick(tile, Qt::LeftButton, Qt::NoModifier, QPoint(30, 30));
    QTest::mouseDClick(other, Qt::LeftButton, Qt::NoModifier, QPoint(30, 30));
    EXPECT_EQ(maxTile.count() + maxOther.count(), 1);
    EXPECT_EQ(maxOther.count(), 0);
}
