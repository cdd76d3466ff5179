// Calendar placement and paging, the alarm calendar's days, closing everything, the volume
// slider, page switches, the alarm clip page with its two idle timers and the forwarders to
// the current tile.
#include "pbvideowindows.h"

#include "camera/cameradevice.h"

#include "02_PbDeviceTree/pbdetectpage.h"
#include "02_PbDeviceTree/pbdevicetree.h"
#include "05_VideoWindow/screenselect.h"
#include "cloudsetting.h"
#include "config/configinfo.h"
#include "cuatomcalendar.h"
#include "mqtt_playwindow.h"
#include "pbpagerules.h"
#include "pbvideowindows_form.h"
#include "playbackhelpers.h"
#include "playbacklabel.h"
#include "playbacksetting.h"
#include "playbackvideotimeselect.h"

#include <QDateTime>
#include <QDebug>
#include <QSlider>
#include <QStackedWidget>
#include <QTimer>

// The calendar's bottom edge on the grid's bottom edge, centred over the grid.
void PbVideoWindows::placeCalendar(CalendarWidget *calendar)
{
    // Example: page at global x 100, tree 200 wide, grid 800 wide, calendar 300 wide gives x = 100
    // + 200 + 400 − 150 = 550. The y value aligns the calendar's bottom with the grid's bottom.
    const QPoint g = mapToGlobal(QPoint(0, 0));
    const int treeWidth = ui->widget_2->width();
    const int w = ui->widget_4->width();
    const int h = ui->widget_4->height();
    calendar->move(g.x() + treeWidth + w / 2 - calendar->width() / 2, g.y() + h - calendar->height());
    // With a LAN or cloud camera selected, the calendar's own selection marker is hidden.
    if (currentCamera || currentQVCamera)
        calendar->currSelectHide();
    emit closeToolBoxs();
}

void PbVideoWindows::cutomCalenderMoveAndShow() { placeCalendar(customCalendar); }
void PbVideoWindows::alarmCalenderMoveAndShow() { placeCalendar(alarmCalendar); }

void PbVideoWindows::closeToolBox() { emit closeToolBoxs(); }
void PbVideoWindows::updateTool() { emit updateToolPos(); }

void PbVideoWindows::resetProgressBar(bool)
{
    qDebug() << " come in emit reesetSelectFramePos";
    emit reesetSelectFramePos();
}

void PbVideoWindows::autoRefreshCurrVideoTime(int start_time, int end_time)
{
    // The current tile is sent the next record's start and end as the span for its image times.
    emit stopSendImageUtcToLabel(start_time, end_time, currentPbLab, true);
}

void PbVideoWindows::recvCalendarDate(QDate date)
{
    qDebug() << "recvCalendarDate " << date;
    // Stored as the UTC second of local midnight, the same scale as QVDevice::pbDay, which
    // getTimeDay compares with it.
    m_selectedDay = quint32(pbhelpers::localMidnightUtc(date));
    // A LAN camera is asked for the month's days here (its answer is relayed to the calendar);
    // a cloud device answers with its day query.
    if (currentCamera && currentPbLab)
        currentCamera->cameraPlaybackVideoQuery(1, date.year(), date.month(), 0);
}

void PbVideoWindows::selectDetectDate(const QDate &date)
{
    m_selectedDay = quint32(pbhelpers::localMidnightUtc(date));
    ui->cloudSettingWidget->setcalendarLabelText(date.toString(QStringLiteral("yyyy-MM-dd")));
    if (messageListWidget)
        messageListWidget->selectDetectDate(date);
}

// The JSON answer is reduced to a day bitmask with its month and year, which the alarm calendar
// uses for its marked days.
void PbVideoWindows::refreshCalendarRedPoint(QString json)
{
    const pbrules::AlarmDays days = pbrules::alarmDays(json.toUtf8());
    emit alarmCalendar->sig_VideoList(days.mask, days.month, days.year);
}

void PbVideoWindows::closeAllPlaybackVideo()
{
    // A tile is closed if it holds a LAN camera, a cloud camera or a player with sdStatus ≥ 0. A
    // negative sdStatus counts as no SD link.
    for (PlayBackLabel *tile : qAsConst(pbLabList))
        if (tile->getCameraPoint() || tile->getQVCameraPoint() || tile->getQVPlayer()->sdStatus >= 0)
            tile->closeCamera();
    if (messageListWidget)
        messageListWidget->deletePicLabel();
    ui->stackedWidget->setCurrentIndex(0);
    ui->mqttWidget->stopVideoPlay();
    // Both current devices are cleared after the tiles close, so no later forwarder acts on a
    // closed device.
    currentCamera = nullptr;
    currentQVCamera = nullptr;
}

void PbVideoWindows::pageSwitchToPreview()
{
    closeAllPlaybackVideo();
    if (messageListWidget) {
        messageListWidget->hide();
        emit pbMessageaListWidgetShowOrHide(false);
    }
}

// Leaving for the shopping page does the same as leaving for preview.
void PbVideoWindows::pageswitchToShopping() { pageSwitchToPreview(); }

void PbVideoWindows::ShowTreeDevice() { ui->widget_2->show(); }
void PbVideoWindows::HideTreeDevice() { ui->widget_2->hide(); }
void PbVideoWindows::FreshTreeDevice() { ui->widget_2->refreshPbDeviceTree(); }

// The picker's right edge 16 px in from the page's, its bottom above the tool bar and timeline.
void PbVideoWindows::refreshVideoSelect()
{
    // Example: page at x 0 and 1200 wide with a 200-wide picker gives x = 1200 − 200 − 16 = 984.
    // The y value stacks the picker 2 px above the settings bar and timeline.
    const QPoint g = mapToGlobal(QPoint(0, 0));
    screenSelect->move(g.x() + width() - screenSelect->width() - 16,
                       g.y() + height() - screenSelect->height() - ui->playBackTime->height()
                           - ui->playBackSetting->height() - 2);
}

// Acts as a toggle. An open slider is closed, and its value saved. A closed one is placed at the
// volume button of whichever settings bar is showing (local or cloud), its bottom on the grid's
// bottom, and loaded with the saved volume.
void PbVideoWindows::displayAudioSlider()
{
    qDebug() << " come in displayAudioSlider" << (audioSlider ? audioSlider->width() : 0);
    if (!audioSlider)
        return;
    if (!audioSliderHidden) {
        closeSlider();
        return;
    }
    const int x = ui->stackedSettingWidget->currentIndex() == 0
                      ? ui->playBackSetting->getAudioSilderButtonGlobalX().x()
                      : ui->cloudSettingWidget->getAudioSilderButtonGlobalX().x();
    const int y = mapToGlobal(QPoint(0, 0)).y() + ui->widget_4->height() - audioSlider->height();
    audioSlider->move(x, y);
    audioSlider->setValue(ConfigInfo::GetInstance()->getConfigAudoValue());
    audioSlider->show();
    audioSliderHidden = false;
}

void PbVideoWindows::displaySetAudio()
{
    // Mute toggle: any nonzero volume becomes 0, and 0 becomes 100 instead of the previous level.
    audioSlider->setValue(audioSlider->value() == 0 ? 100 : 0);
}

void PbVideoWindows::setMqttPage()
{
    qDebug() << "setMqttPage";
    ui->stackedWidget->setCurrentIndex(1);
    emit closeToolBoxs();
    // Both idle timers run only while the clip page (stack index 1) is shown; returnToPlaybackPage
    // stops them.
    pbLabStopTimer->start();
    pbLabLoginoutTimer->start();
    // Re-applies the list's current visibility, so a shown list is re-laid out and raised for the
    // new page.
    messageListShowOrHide(ismessageListWidgetShow());
    if (currentPbLab) {
        // On the clip page, the current tile's players get SetAudioPlay(true) and setmute(true);
        // returnToPlaybackPage passes false to both.
        currentPbLab->getMplayer()->SetAudioPlay(true);
        currentPbLab->getQVPlayer()->setmute(true);
    }
}

void PbVideoWindows::returnToPlaybackPage()
{
    qDebug() << "returnToPlaybackPage";
    ui->stackedWidget->setCurrentIndex(0);
    pbLabStopTimer->stop();
    pbLabLoginoutTimer->stop();
    // Re-applies the list's visibility, as setMqttPage does, for page 0's geometry.
    messageListShowOrHide(ismessageListWidgetShow());
    if (messageListWidget) {
        messageListWidget->picWidgetPlayStatusRestore();
        if (currentPbLab)
            messageListWidget->changeCurQvPlayerTime(currentPbLab->getQVPlayer(), currentPbLab->getQVCameraPoint());
    }
    // The clip page is moved to the day the playback bar shows, so both pages agree on the date
    // when the user comes back.
    ui->mqttWidget->changeTime(QDateTime::fromSecsSinceEpoch(ui->playBackSetting->getCurrDate()).date());
    if (currentPbLab) {
        currentPbLab->getMplayer()->SetAudioPlay(false);
        currentPbLab->getQVPlayer()->setmute(false);
    }
}

void PbVideoWindows::OperateDeviceCurrentLab()
{
    if (currentPbLab)
        currentPbLab->OperateDevice();
}

void PbVideoWindows::cloudVideoSeek(double fraction)
{
    if (currentPbLab)
        currentPbLab->videoSeek(fraction);
}

void PbVideoWindows::downloadAlarmVideo()
{
    if (currentPbLab)
        currentPbLab->downloadAlarmVideo();
}

void PbVideoWindows::cloudPlayPause(bool play)
{
    if (currentPbLab)
        currentPbLab->setPlayerPlayStatus(play);
}

void PbVideoWindows::mousePressEvent(QMouseEvent *event)
{
    // WA_NoMouseReplay stops Qt from replaying the press that closed a popup to this page.
    setAttribute(Qt::WA_NoMouseReplay);
    QWidget::mousePressEvent(event);
}

void PbVideoWindows::toDeleteMqttPicLabel()
{
    if (messageListWidget)
        messageListWidget->TodeleteALLPicLabel();
}
