// The playback page over the emulated cloud: construction and layouts, day routing with stale
// answers dropped, the first play, play/pause/continue/step/stop, seeks, speeds, volume, the
// local/cloud switch, calendars, the sync switch, the alarm clip page and its timers.
#include "pbpage_fixture.h"

#include "02_PbDeviceTree/pbdetectpage.h"
#include "05_VideoWindow/screenselect.h"
#include "06_PbVideowindows/cloudsetting.h"
#include "06_PbVideowindows/mqtt_playwindow.h"
#include "06_PbVideowindows/pbsync.h"
#include "mainvms.h"

#include <QGridLayout>
#include <QSlider>

using namespace velkor::test;

namespace {

// The device record of an NVR channel row, by the channel's serial, or null.
QVDevice *channelRecordOf(QVHttpReq *http, const char *channelSn)
{
    for (int t = 0; t < http->nvrChannelNum; ++t)
        for (int c = 0; c < http->nvrChannels[t].channelNum; ++c)
            if (std::strcmp(http->nvrChannels[t].channels[c].chnSn, channelSn) == 0)
                return &http->nvrChannels[t].channels[c].device;
    return nullptr;
}

} // namespace

TEST_F(PbPageTest, ConstructionAndTheTwoLayouts)
{
    EXPECT_EQ(page->minimumSize(), QSize(1250, 613));
    ASSERT_EQ(page->tiles().size(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(tile(i)->objectName(), QString("labVideo%1").arg(i + 1));
        EXPECT_EQ(tile(i)->getChNo(), unsigned(i));
        EXPECT_EQ(tile(i)->getScreenIndex(), unsigned(i));
    }
    EXPECT_EQ(page->stopTimer()->interval(), 120000);
    EXPECT_EQ(page->loginoutTimer()->interval(), 300000);
    EXPECT_TRUE(page->stopTimer()->isSingleShot() && page->loginoutTimer()->isSingleShot());
    EXPECT_FALSE(page->stopTimer()->isActive());
    EXPECT_EQ(page->volumeSlider()->objectName(), "audio_slider");
    EXPECT_EQ(page->volumeSlider()->size(), QSize(60, 240));
    EXPECT_EQ(page->volumeSlider()->maximum(), 100);
    EXPECT_EQ(page->recordCalendar()->objectName(), "cus_calender");
    EXPECT_EQ(page->alarmDayCalendar()->objectName(), "alarmCalender");
    EXPECT_EQ(page->recordCalendar()->size(), QSize(500, 400));
    EXPECT_FALSE(page->alarmList()->isVisible());
    EXPECT_EQ(getIotUser()->playbackPlayerList.size(), 4);
    EXPECT_EQ(getIotUser()->playbackPlayerList.at(2), tile(2)->getQVPlayer());

    // One tile at first; a double-click there does nothing.
    EXPECT_EQ(page->channelType(), 0);
    auto shown = [&] {
        QList<int> out;
        for (int i = 0; i < 4; ++i)
            if (tile(i)->isVisible())
                out << i;
        return out;
    };
    EXPECT_EQ(shown(), QList<int>({0}));
    page->onVideoDoubleClick(0);
    EXPECT_FALSE(page->isZoomed());

    emit page->picker()->sendScreenIdx(1);
    QApplication::processEvents();
    EXPECT_EQ(page->channelType(), 1);
    EXPECT_EQ(shown(), QList<int>({0, 1, 2, 3}));
    EXPECT_LT(tile(0)->x(), tile(1)->x());
    EXPECT_LT(tile(1)->y(), tile(2)->y());

    // Maximise tile 2 and restore it.
    emit tile(2)->videoDoubleClick(2);
    QApplication::processEvents();
    EXPECT_TRUE(page->isZoomed());
    EXPECT_EQ(shown(), QList<int>({2}));
    EXPECT_EQ(page->channelType(), 1);
    emit tile(2)->videoDoubleClick(2);
    QApplication::processEvents();
    EXPECT_FALSE(page->isZoomed());
    EXPECT_EQ(shown(), QList<int>({0, 1, 2, 3}));

    // The picker's 1-cell choice; the shown mode again after it changes nothing.
    emit page->picker()->sendScreenIdx(0);
    EXPECT_EQ(shown(), QList<int>({0}));
    tile(1)->show();
    emit page->picker()->sendScreenIdx(0);
    EXPECT_TRUE(tile(1)->isVisible());
    // A tile's screen-index change lays the current mode out again.
    emit tile(0)->screenIndexChange(0, 0);
    EXPECT_EQ(shown(), QList<int>({0}));
}

TEST_F(PbPageTest, BindingPlaysTheDayFromItsEarliestRecordAndCommandsFollow)
{
    showFixtureDay();
    QSignalSpy iot(page.get(), &PbVideoWindows::sendPbIOTVideoInfo);
    QSignalSpy span(page.get(), &PbVideoWindows::sendCurrVideoStartEndTime);
    ASSERT_TRUE(clickCamera("CAM1"));
    QVDevice *d = record("CAM1");
    ASSERT_TRUE(started("20260302080000"));
    EXPECT_EQ(d->cnt, 3);
    EXPECT_EQ(d->videostatus, 1);
    EXPECT_EQ(page->currentTile(), tile(0));
    ASSERT_TRUE(waitUntil([&] { return !iot.isEmpty() && iot.last().at(1).toInt() == 3; }));
    ASSERT_FALSE(span.isEmpty());
    EXPECT_EQ(span.last().at(0).toInt(), int(pbAt(8, 0, 0)));
    EXPECT_EQ(span.last().at(1).toInt(), int(pbAt(12, 0, 3)));

    // Pause, continue, pause.
    const std::vector<std::pair<const char *, int>> steps = {{"(0,", 2}, {"(1,", 3}, {"(0,", 2}};
    size_t before = calls("player.send_sd_history_options").size();
    for (const auto &step : steps) {
        emit page->toolBar()->playBackPlayVideo();
        EXPECT_EQ(d->videostatus, step.second);
        ASSERT_TRUE(waitCalls("player.send_sd_history_options", ++before));
        EXPECT_NE(calls("player.send_sd_history_options").back().find(step.first), std::string::npos);
    }

    // Seeks: into a record to the time itself, into a gap to the next record's start, past the
    // day's last record unchanged.
    emit page->timeline()->sendCurrVideoStartTime(unsigned(pbAt(10, 0, 1)));
    emit page->timeline()->sendCurrVideoStartTime(unsigned(pbAt(9, 0, 0)));
    emit page->timeline()->sendCurrVideoStartTime(unsigned(pbAt(13, 0, 0)));
    ASSERT_TRUE(waitUntil([&] { return seeksTo("20260302130000") == 1; }));
    EXPECT_EQ(seeksTo("20260302100001"), 1u);
    EXPECT_EQ(seeksTo("20260302100000"), 1u);
    EXPECT_EQ(seeksTo("20260302090000"), 0u);
    EXPECT_EQ(d->videostatus, 2);

    // A step keeps it paused and marks the step mode.
    emit page->toolBar()->playBackNext();
    ASSERT_TRUE(waitCalls("player.step_to_next_frame", 1));
    EXPECT_EQ(d->stepMode, 1);
    EXPECT_EQ(d->videostatus, 2);
    // Continue ends the stepping.
    emit page->toolBar()->playBackPlayVideo();
    EXPECT_EQ(d->videostatus, 3);
    EXPECT_EQ(d->stepMode, 0);

    // The cloud plays 1/2x to 4x: 1/4x and 8x are clamped and the bar's label corrected.
    page->toolBar()->playBackSetPlaybackSpeed("1/4x");
    emit page->toolBar()->playBackSpeedSelect(0, 4);
    EXPECT_EQ(page->toolBar()->speedText(), "1/2x");
    EXPECT_DOUBLE_EQ(d->speed, 0.5);
    page->toolBar()->playBackSetPlaybackSpeed("8x");
    emit page->toolBar()->playBackSpeedSelect(1, 8);
    EXPECT_EQ(page->toolBar()->speedText(), "4x");
    EXPECT_DOUBLE_EQ(d->speed, 4.0);
    ASSERT_TRUE(waitCalls("player.set_sd_history_speed", 2));
    EXPECT_NE(calls("player.set_sd_history_speed").at(0).find("(0.5"), std::string::npos);
    EXPECT_NE(calls("player.set_sd_history_speed").at(1).find("(4.0"), std::string::npos);
    // Coming back to the tile shows the stored factor's label.
    QSignalSpy label(page.get(), &PbVideoWindows::sendCurrCameraPlaybackSpeed);
    page->getCurrPbLabIot(0);
    ASSERT_FALSE(label.isEmpty());
    EXPECT_EQ(label.first().at(0).toString(), "4x");

    // Stop ends the history and empties the timeline.
    QSignalSpy lan(page.get(), &PbVideoWindows::sendPbVideoInfo);
    emit page->toolBar()->playBackStopVideo();
    EXPECT_EQ(d->videostatus, 0);
    ASSERT_TRUE(waitCalls("player.stop_sd_history", 1));
    ASSERT_FALSE(lan.isEmpty());
    EXPECT_EQ(lan.last().at(1).toInt(), 0);
    // Play again starts the earliest record anew.
    const size_t starts = calls("player.start_sd_history").size();
    emit page->toolBar()->playBackPlayVideo();
    EXPECT_EQ(d->videostatus, 1);
    EXPECT_TRUE(started("20260302080000", starts + 1));
}

// Stop leaves an empty-looking tile: the device's tree row no longer names the tile and the
// local/cloud switch goes, even when the tile is laid out again; Play brings both back.
TEST_F(PbPageTest, StopLetsTheTreeRowGoAndHidesTheSwitchUntilPlay)
{
    showFixtureDay();
    ASSERT_TRUE(clickCamera("CAM1"));
    ASSERT_TRUE(started("20260302080000"));
    QVDevice *d = record("CAM1");
    QWidget *sw = tile(0)->getLocalCloudStatusWidget();
    tile(0)->localCloudStatusWgtShow();
    ASSERT_TRUE(sw->isVisible());
    QList<bool> reports;
    QObject::connect(getIotUser(), &IOTLogin::sendLabelQVCameraConnected, page.get(),
                     [&](QVDevice *device, int number, bool live, bool on) {
                         if (device == d && number == 1 && !live)
                             reports << on;
                     });

    emit page->toolBar()->playBackStopVideo();
    EXPECT_EQ(d->videostatus, 0);
    EXPECT_EQ(reports, QList<bool>({false}));
    EXPECT_FALSE(sw->isVisible());
    tile(0)->localCloudStatusWgtShow();
    EXPECT_FALSE(sw->isVisible()) << "laid out again, a stopped tile still offers no switch";
    emit page->toolBar()->playBackStopVideo();
    EXPECT_EQ(reports, QList<bool>({false})) << "a second stop reports nothing new";

    const size_t starts = calls("player.start_sd_history").size();
    emit page->toolBar()->playBackPlayVideo();
    EXPECT_TRUE(started("20260302080000", starts + 1));
    EXPECT_EQ(reports, QList<bool>({false, true}));
    EXPECT_TRUE(sw->isVisible());
}

TEST_F(PbPageTest, StaleAndOtherDayAnswersAreDropped)
{
    showFixtureDay();
    ASSERT_TRUE(clickCamera("CAM1"));
    ASSERT_TRUE(started("20260302080000"));
    QVDevice *d = record("CAM1");
    QVPlayer *p = tile(0)->getQVPlayer();
    const size_t starts = calls("player.start_sd_history").size();
    QSignalSpy iot(page.get(), &PbVideoWindows::sendPbIOTVideoInfo);
    QSignalSpy first(page.get(), &PbVideoWindows::sendStartFirstVideo);
    // An answer of an older login, and one for another day than the device shows.
    p->mdevice.cnt = 0;
    emit session->getRecinfo(p->sessionCount - 1, p, d, 3, 2);
    emit session->getRecinfo(p->sessionCount, p, d, 3, 5);
    QApplication::processEvents();
    EXPECT_EQ(d->cnt, 3);
    EXPECT_EQ(d->videostatus, 1);
    EXPECT_TRUE(iot.isEmpty());
    EXPECT_TRUE(first.isEmpty());
    EXPECT_EQ(calls("player.start_sd_history").size(), starts);
}

TEST_F(PbPageTest, PickingDaysInTheCalendar)
{
    ASSERT_TRUE(clickCamera("CAM1"));
    QVDevice *d = record("CAM1");
    // Today has no records: nothing starts and the counts are known.
    ASSERT_TRUE(waitUntil([&] { return d->cnt == 0; }, 30000));
    EXPECT_EQ(d->videostatus, 0);
    EXPECT_TRUE(calls("player.start_sd_history").empty());

    QSignalSpy dates(page.get(), &PbVideoWindows::sendDate);
    ASSERT_TRUE(pickDay(QDate(2026, 3, 2)));
    EXPECT_EQ(page->selectedDay(), quint32(pbDay()));
    EXPECT_EQ(page->toolBar()->dateText(), "2026-03-02");
    ASSERT_FALSE(dates.isEmpty());
    EXPECT_EQ(dates.first().at(0).toUInt(), unsigned(pbDay()));
    ASSERT_TRUE(started("20260302080000"));
    EXPECT_EQ(d->videostatus, 1);

    // The same day again changes nothing.
    const size_t months = calls("player.search_sd_month").size();
    ASSERT_TRUE(pickDay(QDate(2026, 3, 2)));
    QApplication::processEvents();
    EXPECT_EQ(calls("player.search_sd_month").size(), months);

    // A day without records while playing (the calendar offers only marked days to a click; its
    // selection takes any): the history stops, the answer empties the timeline and starts
    // nothing; back on a day with records it plays again.
    QSignalSpy emptied(page.get(), &PbVideoWindows::sendPbVideoInfo);
    const size_t stops = calls("player.stop_sd_history").size();
    emit page->recordCalendar()->sig_selectTimeday(QDate(2026, 3, 3));
    EXPECT_EQ(d->videostatus, 0);
    ASSERT_TRUE(waitUntil([&] { return d->cnt == 0 && !emptied.isEmpty(); }, 30000));
    EXPECT_EQ(emptied.last().at(1).toInt(), 0);
    EXPECT_GT(calls("player.stop_sd_history").size(), stops);
    emit page->recordCalendar()->sig_selectTimeday(QDate(2026, 3, 2));
    EXPECT_TRUE(started("20260302080000", 2));
    EXPECT_EQ(d->cnt, 3);
}

TEST_F(PbPageTest, LocalCloudSwitchCalendarsAndCloseAll)
{
    // Without a device the calendar is placed but not shown.
    CalendarWidget *calendar = page->recordCalendar();
    emit page->toolBar()->showCustomCalender();
    EXPECT_TRUE(calendar->isHidden());
    const QPoint g = page->mapToGlobal(QPoint(0, 0));
    const QWidget *grid = tile(0)->parentWidget();
    EXPECT_EQ(calendar->x(), g.x() + page->deviceTree()->width() + grid->width() / 2 - 250);
    EXPECT_EQ(calendar->y(), g.y() + grid->height() - 400);

    showFixtureDay();
    ASSERT_TRUE(clickCamera("CAM1", 2));
    emit page->toolBar()->showCustomCalender();
    EXPECT_TRUE(calendar->isVisible());
    emit page->toolBar()->showCustomCalender();
    EXPECT_TRUE(calendar->isHidden());

    // Cloud playback on tile 2: the clip bar and the alarm list; back to local hides them.
    QSignalSpy alarmDay(page->alarmDayCalendar(), &CalendarWidget::sig_selectTimeday);
    page->localCloudStatusChangeVoid(2, false);
    EXPECT_EQ(page->currentTile(), tile(2));
    EXPECT_EQ(page->settingStack()->currentIndex(), 1);
    EXPECT_TRUE(page->alarmList()->isVisible());
    page->localCloudStatusChangeVoid(2, true);
    EXPECT_EQ(page->settingStack()->currentIndex(), 0);
    EXPECT_FALSE(page->alarmList()->isVisible());
    ASSERT_EQ(alarmDay.count(), 1);
    EXPECT_EQ(alarmDay.at(0).at(0).toDate(), QDate(2026, 3, 2));

    // A tile without a device switched back to local (its camera closed in cloud status) becomes
    // current with no device routed, so no command reaches another tile's camera.
    page->localCloudStatusChangeVoid(3, true);
    EXPECT_EQ(page->currentTile(), tile(3));
    EXPECT_EQ(page->currentCloudDevice(), nullptr);
    page->getCurrPbLabIot(2);
    EXPECT_EQ(page->currentCloudDevice(), record("CAM1"));

    // The alarm list's day text marks the alarm calendar; malformed days are skipped.
    QSignalSpy marks(page->alarmDayCalendar(), &CalendarWidget::sig_VideoList);
    emit page->alarmList()->refreshRedPoint(R"({"result":{"msg":["20250301","oops","20250317"]}})");
    ASSERT_EQ(marks.count(), 1);
    EXPECT_EQ(marks.at(0).at(0).toInt(), (1 << 1) | (1 << 17));
    EXPECT_EQ(marks.at(0).at(1).toInt(), 3);
    EXPECT_EQ(marks.at(0).at(2).toInt(), 2025);

    // Closing everything drops the tiles' devices.
    emit page->toolBar()->playBackAllStop();
    EXPECT_EQ(page->currentCloudDevice(), nullptr);
    EXPECT_TRUE(waitUntil([&] { return tile(2)->getQVCameraPoint() == nullptr; }));
}

TEST_F(PbPageTest, VolumeGearsSliderAndItsClosing)
{
    QSignalSpy icons(page.get(), &PbVideoWindows::changeAudioIcon);
    QSlider *slider = page->volumeSlider();
    for (int v : {0, 20, 50, 90, 91})
        slider->setValue(v);
    QList<int> gears;
    for (const QList<QVariant> &a : icons)
        gears << a.at(0).toInt();
    EXPECT_EQ(gears, QList<int>({1, 2, 3, 4}));
    slider->setValue(35);
    emit page->toolBar()->displaySetAudio();
    EXPECT_EQ(slider->value(), 0);
    emit page->toolBar()->displaySetAudio();
    EXPECT_EQ(slider->value(), 100);

    emit page->toolBar()->playBackSetAudioVolume();
    ASSERT_TRUE(slider->isVisible());
    slider->setValue(70);
    // A press on the main window's own frame never closes it; one elsewhere does.
    QWidget mainFrame;
    mainFrame.setObjectName("MainVmsWindow");
    const QPoint far = slider->geometry().bottomRight() + QPoint(300, 300);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(far), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&mainFrame, &press);
    EXPECT_TRUE(slider->isVisible());
    QWidget other;
    QApplication::sendEvent(&other, &press);
    EXPECT_FALSE(slider->isVisible());
    EXPECT_EQ(ConfigInfo::GetInstance()->getConfigAudoValue(), 70);
}

TEST_F(PbPageTest, AlarmClipPageTimersAndLogout)
{
    showFixtureDay();
    ASSERT_TRUE(clickCamera("CAM1"));
    ASSERT_TRUE(started("20260302080000"));
    // Entry and a return within the time stop both timers.
    page->setMqttPage();
    EXPECT_EQ(page->outerStack()->currentIndex(), 1);
    EXPECT_TRUE(page->stopTimer()->isActive() && page->loginoutTimer()->isActive());
    emit page->alarmClipPage()->backToPbpageSignal();
    EXPECT_EQ(page->outerStack()->currentIndex(), 0);
    EXPECT_FALSE(page->stopTimer()->isActive() || page->loginoutTimer()->isActive());

    // Staying: the stop timer stops the current tile's history, the logout timer closes the
    // cloud tiles and brings the grid back (intervals shortened).
    page->stopTimer()->setInterval(20);
    page->loginoutTimer()->setInterval(60);
    page->setMqttPage();
    ASSERT_TRUE(waitUntil([&] { return record("CAM1")->videostatus == 0; }));
    ASSERT_TRUE(waitUntil([&] { return page->outerStack()->currentIndex() == 0; }));
    EXPECT_EQ(page->currentCloudDevice(), nullptr);
    EXPECT_TRUE(waitUntil([&] { return tile(0)->getQVCameraPoint() == nullptr; }));
}

TEST_F(PbPageTest, LostCameraOfTheCurrentTileEmptiesTheTimeline)
{
    showFixtureDay();
    ASSERT_TRUE(clickCamera("CAM1"));
    QSignalSpy info(page.get(), &PbVideoWindows::sendPbVideoInfo);
    emit tile(1)->sendCameraIsNull(tile(1));
    EXPECT_NE(page->currentCloudDevice(), nullptr);
    EXPECT_TRUE(info.isEmpty());
    emit tile(0)->sendCameraIsNull(tile(0));
    EXPECT_EQ(page->currentCloudDevice(), nullptr);
    ASSERT_EQ(info.count(), 1);
    EXPECT_EQ(info.at(0).at(1).toInt(), 0);
}

TEST_F(PbPageTest, SyncSwitchAndDestructionWithTheEngineRunning)
{
    emit page->toolBar()->playBackAsyncPlay(true);
    EXPECT_TRUE(page->isSync());
    emit page->toolBar()->playBackAsyncPlay(false);
    EXPECT_FALSE(page->isSync());
    EXPECT_FALSE(page->syncRunning());
    emit page->toolBar()->playBackAsyncPlay(true);
    EXPECT_TRUE(page->isSync());
    // The engine is stopped before the tiles go.
    showFixtureDay();
    ASSERT_TRUE(clickCamera("CAM1"));
    page.reset();
    SUCCEED();
}

TEST_F(PbPageTest, EventsOnlyResumeAndRestartAtTime)
{
    showFixtureDay();
    ASSERT_TRUE(clickCamera("CAM1"));
    ASSERT_TRUE(started("20260302080000"));
    QVDevice *d = record("CAM1");
    QVPlayer *p = tile(0)->getQVPlayer();
    ASSERT_GE(d->eventCnt, 1);
    const int eventStart = d->eventRecInfo[d->eventCnt - 1].start;
    const QByteArray eventText = pbhelpers::localStamp14(eventStart);

    // Events only: the timeline gets the event table and the tile moves to the earliest event.
    QSignalSpy iot(page.get(), &PbVideoWindows::sendPbIOTVideoInfo);
    page->setOnlyDisplayEventRecord(2);
    EXPECT_TRUE(page->isEventOnly());
    EXPECT_EQ(d->eventOnly, 1);
    ASSERT_FALSE(iot.isEmpty());
    EXPECT_EQ(iot.first().at(1).toInt(), d->eventCnt);
    EXPECT_TRUE(waitUntil([&] { return seeksTo(eventText.constData()) == 1; }));
    page->setOnlyDisplayEventRecord(0);
    EXPECT_EQ(d->eventOnly, 0);

    // Back from the alarm clip page with a frame time in a gap: play goes on from the next record.
    emit page->toolBar()->playBackStopVideo();
    const size_t toTen = seeksTo("20260302100000");
    p->resume.seekPending = 1;
    p->resume.time = uint32_t(pbAt(9, 0, 0));
    emit page->toolBar()->playBackPlayVideo();
    EXPECT_TRUE(started("20260302080000", 2));
    EXPECT_TRUE(waitUntil([&] { return seeksTo("20260302100000") == toTen + 1; }));
    EXPECT_EQ(seeksTo("20260302090000"), 0u);
    EXPECT_EQ(p->resume.seekPending, 0);

    // The stop before a clip cut: the next play restarts at the last frame's time.
    emit page->toolBar()->playBackCropVideo();
    EXPECT_EQ(d->videostatus, 0);
    EXPECT_EQ(p->resume.restartAtTime, 1);
    p->resume.time = uint32_t(pbAt(12, 0, 1));
    emit page->toolBar()->playBackPlayVideo();
    EXPECT_TRUE(started("20260302120001"));
    EXPECT_EQ(p->resume.restartAtTime, 0);
}

TEST_F(PbPageTest, TileChoiceMovesFeedsAndSound)
{
    showFixtureDay();
    ASSERT_TRUE(clickCamera("CAM1", 0));
    ASSERT_TRUE(started("20260302080000"));
    ASSERT_TRUE(clickCamera("DUO1", 1));
    EXPECT_EQ(page->currentTile(), tile(1));
    // Choosing tile 0 again routes it without a new day query and shows its table.
    const size_t days = calls("player.search_sd_day").size();
    QSignalSpy iot(page.get(), &PbVideoWindows::sendPbIOTVideoInfo);
    emit tile(0)->sendCurrPbLabIndex(0);
    EXPECT_EQ(page->currentTile(), tile(0));
    EXPECT_EQ(page->currentCloudDevice(), record("CAM1"));
    ASSERT_FALSE(iot.isEmpty());
    EXPECT_EQ(iot.last().at(1).toInt(), 3);
    QApplication::processEvents();
    EXPECT_EQ(calls("player.search_sd_day").size(), days);
    // The previous tile is muted; only the current tile's frame times reach the timeline.
    EXPECT_EQ(tile(1)->getQVPlayer()->mdevice.is_mute, 1);
    QSignalSpy frames(page->timeline(), &PlayBackVideoTimeSelect::sendCurrPlayingTime);
    emit tile(1)->sendCurrImageUtcTime(unsigned(pbAt(9, 0, 5)));
    EXPECT_TRUE(frames.isEmpty());
    emit tile(0)->sendCurrImageUtcTime(unsigned(pbAt(8, 0, 2)));
    EXPECT_FALSE(frames.isEmpty());
}

TEST_F(PbPageTest, DeviceOnlineAndIdleStop)
{
    showFixtureDay();
    ASSERT_TRUE(clickCamera("CAM1"));
    ASSERT_TRUE(started("20260302080000"));
    // A device no tile shows: nothing is logged out.
    const size_t logouts = calls("player.logout").size();
    emit page->deviceTree()->statusToOnlineSignal(idOf(record("DUO1")));
    QApplication::processEvents();
    EXPECT_EQ(calls("player.logout").size(), logouts);
    // The shown one logs out and in again and queries its day anew.
    const size_t days = calls("player.search_sd_day").size();
    emit page->deviceTree()->statusToOnlineSignal(idOf(record("CAM1")));
    EXPECT_TRUE(waitCalls("player.logout", logouts + 1));
    EXPECT_TRUE(waitCalls("player.search_sd_day", days + 1));
    EXPECT_TRUE(started("20260302080000", 2));

    // A tile rebound while the logout runs is left alone by the completion.
    const size_t days2 = calls("player.search_sd_day").size();
    emit page->deviceTree()->statusToOnlineSignal(idOf(record("CAM1")));
    tile(0)->closeCamera();
    settle();
    EXPECT_EQ(calls("player.search_sd_day").size(), days2);

    // The idle stop closes cloud tiles.
    ASSERT_TRUE(clickCamera("CAM1"));
    page->idleStop();
    EXPECT_TRUE(waitUntil([&] { return tile(0)->getQVCameraPoint() == nullptr; }));
}

// Connections whose ends can be seen from outside, each driven from its sender.
TEST_F(PbPageTest, WiringReachesItsReceivers)
{
    // The cloud's month mask reaches the record calendar's marks.
    QSignalSpy marks(page->recordCalendar(), &CalendarWidget::sig_VideoList);
    emit session->getMonthMaskSuccess(0x6, 3, 2026);
    ASSERT_EQ(marks.count(), 1);
    EXPECT_EQ(marks.at(0).at(0).toInt(), 0x6);

    // Timeline zoom from the tool bar, and its clip-range frame.
    const int gear = page->timeline()->gear();
    emit page->toolBar()->playBackScreenReduced();
    EXPECT_EQ(page->timeline()->gear(), gear + 2);
    emit page->toolBar()->playBackScreenEnlarged();
    EXPECT_EQ(page->timeline()->gear(), gear);
    // A day table handed to the timeline lets the clip-range frame open.
    video_time_t day[1] = {{int(pbAt(8, 0, 0)), unsigned(pbAt(8, 30, 0)), 1}};
    emit page->sendDate(unsigned(pbDay()));
    emit page->sendPbIOTVideoInfo(day, 1);
    emit page->toolBar()->playBackVideoCrop();
    EXPECT_TRUE(page->timeline()->getCropWgtIsExist());
    emit page->toolBar()->playBackVideoCrop();
    EXPECT_FALSE(page->timeline()->getCropWgtIsExist());
    emit page->sendPbIOTVideoInfo(nullptr, 0);

    // The page's seek state reaches the tool bar's play button.
    emit page->sendStartSeekVideo(true);
    EXPECT_TRUE(page->toolBar()->isPlaying());
    emit page->sendStartSeekVideo(false);
    EXPECT_FALSE(page->toolBar()->isPlaying());

    // The main window's size change reaches the timeline's frame; tool boxes close on request.
    QSignalSpy frame(page.get(), &PbVideoWindows::reesetSelectFramePos);
    QSignalSpy boxes(page.get(), &PbVideoWindows::closeToolBoxs);
    page->resetProgressBar(true);
    emit page->picker()->closeToolBox();
    EXPECT_EQ(frame.count(), 1);
    EXPECT_EQ(boxes.count(), 1);

    // The split button shows the picker 16 px in from the page's right edge.
    emit page->toolBar()->playBackScreenSelect();
    ASSERT_TRUE(page->picker()->isVisible());
    EXPECT_EQ(page->picker()->x(), page->mapToGlobal(QPoint(0, 0)).x() + page->width() - page->picker()->width() - 16);

    // The alarm calendar's day goes to the clip bar; the list's close hides it.
    emit page->alarmDayCalendar()->sig_calendarCurrDate(QDate(2026, 3, 2));
    EXPECT_EQ(page->clipBar()->dateText(), "2026-03-02");
    EXPECT_EQ(page->selectedDay(), quint32(pbDay()));
    page->messageListShowOrHide(true);
    ASSERT_TRUE(page->alarmList()->isVisible());
    QSignalSpy shown(page.get(), &PbVideoWindows::pbMessageaListWidgetShowOrHide);
    emit page->alarmList()->pbDetectPageClose();
    EXPECT_FALSE(page->alarmList()->isVisible());
    ASSERT_EQ(shown.count(), 1);
    EXPECT_FALSE(shown.at(0).at(0).toBool());

    // The list's clip page request opens the alarm clip page with its timers.
    emit page->alarmList()->toMqttPage();
    EXPECT_EQ(page->outerStack()->currentIndex(), 1);
    EXPECT_TRUE(page->stopTimer()->isActive());
    emit page->alarmClipPage()->backToPbpageSignal();
    EXPECT_FALSE(page->stopTimer()->isActive());

    // The clip bar's speaker places the slider under its own button.
    page->settingStack()->setCurrentIndex(1);
    emit page->clipBar()->showAudioSlider();
    ASSERT_TRUE(page->volumeSlider()->isVisible());
    EXPECT_EQ(page->volumeSlider()->x(), page->clipBar()->getAudioSilderButtonGlobalX().x());
    emit page->clipBar()->showAudioSlider();
    EXPECT_FALSE(page->volumeSlider()->isVisible());

    // A maximised tile whose cloud camera closes brings the grid back.
    page->setVideoScreenMode(1);
    emit tile(3)->videoDoubleClick(3);
    ASSERT_TRUE(page->isZoomed());
    emit tile(3)->sendQVCamearClose(3);
    EXPECT_FALSE(page->isZoomed());
    EXPECT_TRUE(tile(0)->isVisible() && tile(3)->isVisible());
}

// The page inside the real main window: its idle stop closes the playback page's cloud tiles and
// a switch to the preview page closes everything the page plays.
TEST_F(PbPageTest, MainWindowIdleStopAndPageSwitch)
{
    page.reset();
    MainVms window;
    PbVideoWindows *inWindow = window.playbackPage();
    ASSERT_NE(inWindow, nullptr);
    inWindow->toolBar()->playBackSetCurrDate(QDate(2026, 3, 2));
    PlayBackLabel *first = inWindow->tiles().at(0);
    PlayBackLabel::playSelectIndex = 0;
    emit inWindow->deviceTree()->iot_item_clicked(idOf(record("CAM1")), 0, QString());
    ASSERT_TRUE(waitUntil([&] { return first->getQVCameraPoint() == record("CAM1"); }, 30000));
    ASSERT_TRUE(started("20260302080000"));
    EXPECT_TRUE(inWindow->getVideoLabYunDeviceIsRun());
    emit window.minuteLoginout();
    EXPECT_TRUE(waitUntil([&] { return first->getQVCameraPoint() == nullptr; }));
    EXPECT_FALSE(inWindow->getVideoLabYunDeviceIsRun());

    emit inWindow->deviceTree()->iot_item_clicked(idOf(record("CAM1")), 0, QString());
    ASSERT_TRUE(waitUntil([&] { return first->getQVCameraPoint() == record("CAM1"); }, 30000));
    inWindow->messageListShowOrHide(true);
    emit window.switchToPreview();
    EXPECT_TRUE(waitUntil([&] { return first->getQVCameraPoint() == nullptr; }));
    EXPECT_EQ(inWindow->currentCloudDevice(), nullptr);
    EXPECT_FALSE(inWindow->alarmList()->isVisible());
}

// An NVR channel row's record has no day tables of its own: the page gives it a pair of its own
// when the channel's day answer arrives, and takes them back when it goes.
TEST_F(PbPageTest, NvrChannelRecordGetsDayTablesOfThePage)
{
    QVDevice *channel = channelRecordOf(http, "NVR1CH2");
    ASSERT_NE(channel, nullptr);
    ASSERT_EQ(channel->recInfo, nullptr);
    // The day answer of a player that queried the channel's 2 March.
    QVPlayer *p = tile(0)->getQVPlayer();
    channel->pbDay = int(pbDay());
    p->mdevice.cnt = 1;
    p->mdevice.eventCnt = 0;
    p->mdevice.recInfo[0] = {int(pbAt(6, 0, 0)), unsigned(pbAt(6, 0, 10)), 1};
    QSignalSpy first(page.get(), &PbVideoWindows::sendStartFirstVideo);
    emit session->getRecinfo(p->sessionCount, p, channel, 3, 2);
    ASSERT_EQ(first.count(), 1);
    EXPECT_EQ(channel->cnt, 1);
    EXPECT_EQ(channel->eventCnt, 0);
    ASSERT_NE(channel->recInfo, nullptr);
    ASSERT_NE(channel->eventRecInfo, nullptr);
    EXPECT_NE(channel->recInfo, p->mdevice.recInfo);
    EXPECT_EQ(channel->recInfo[0].start, int(pbAt(6, 0, 0)));
    // The player's own copy changing later (another device) leaves the channel's table alone.
    p->mdevice.recInfo[0].start = 0;
    EXPECT_EQ(channel->recInfo[0].start, int(pbAt(6, 0, 0)));
    page.reset();
    EXPECT_EQ(channel->recInfo, nullptr);
    EXPECT_EQ(channel->eventRecInfo, nullptr);
}

// A double-click on an NVR channel row binds the channel's own record: it logs in through its NVR
// and plays the channel's day from its first record.
TEST_F(PbPageTest, NvrChannelRowPlaysItsDay)
{
    QVDevice *channel = channelRecordOf(http, "NVR1CH2");
    ASSERT_NE(channel, nullptr);
    showFixtureDay();
    PlayBackLabel::playSelectIndex = 0;
    emit page->deviceTree()->iot_item_clicked(idOf(channel), 2, QString("NVR1CH2"));
    ASSERT_TRUE(waitUntil([&] { return tile(0)->getQVCameraPoint() == channel; }, 30000));
    EXPECT_STREQ(tile(0)->getQVPlayer()->nvrSnNum, "NVR1");
    EXPECT_STREQ(tile(0)->getQVPlayer()->mdevice.snNum, "NVR1CH2");
    ASSERT_TRUE(started("20260302060000"));
    EXPECT_EQ(channel->cnt, 1);
}
