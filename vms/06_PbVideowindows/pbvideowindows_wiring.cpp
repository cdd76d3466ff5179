// Every connection the playback page makes, once, while it is built: the constructor's group,
// one group per tile, the group after the tiles and the function group with its per-tile part.
#include "pbvideowindows.h"

#include "camera/cameradevice.h"

#include "02_PbDeviceTree/pbdetectpage.h"
#include "02_PbDeviceTree/pbdevicetree.h"
#include "05_VideoWindow/screenselect.h"
#include "05_VideoWindow/videocontrlbox.h"
#include "05_VideoWindow/videodigitalzoomwgt.h"
#include "10_CameraSetting/camerastorage.h"
#include "13_LoginPage/iotlogin.h"
#include "cloudsetting.h"
#include "cuatomcalendar.h"
#include "mainvms.h"
#include "mqtt_playwindow.h"
#include "pbclipdownload.h"
#include "pbsync.h"
#include "pbvideowindows_form.h"
#include "playbackhelpers.h"
#include "playbacklabel.h"
#include "playbacksetting.h"
#include "playbackvideotimeselect.h"

#include <QDateTime>
#include <QDebug>
#include <QPointer>
#include <QSlider>
#include <QStackedWidget>
#include <QTimer>

// The tree's camera and cloud-device clicks play in the tile at
// PlayBackLabel::getPlaySelectIndex(), read at click time. With four tiles, an index of 4 or any
// negative index drops the click, so nothing plays.
void PbVideoWindows::connectConstructor()
{
    connect(pbLabStopTimer, &QTimer::timeout, this, &PbVideoWindows::pbLabToStop);
    connect(pbLabLoginoutTimer, &QTimer::timeout, this, &PbVideoWindows::pbLabToLoginout);
    pBDeviceTree *tree = ui->widget_2;
    connect(tree, &pBDeviceTree::cameraitemNvrClicked, this, [this](qulonglong id) {
        const int index = int(PlayBackLabel::getPlaySelectIndex());
        if (index >= 0 && index < pbLabList.size())
            pbLabList.at(index)->cameraClickedPlay(id);
    });
    connect(tree, &pBDeviceTree::iot_item_clicked, this, [this](qulonglong id, int channel, QString sn) {
        const int index = int(PlayBackLabel::getPlaySelectIndex());
        if (index >= 0 && index < pbLabList.size())
            pbLabList.at(index)->iotClickedPlay(id, channel, sn);
    });
    connect(tree, &pBDeviceTree::statusToOnlineSignal, this, &PbVideoWindows::onDeviceOnline);
    connect(tree, &pBDeviceTree::switchToDetect, this, [] {});
    // The key points into the list's copy for this one emission: the tile copies it during the call.
    connect(messageListWidget, &pbDetectPage::sendVideoFile, this, &PbVideoWindows::playAlarmClip,
            Qt::DirectConnection);
    // The lambda keeps its own copy of the pointer to the clip bar. The previous and next flags
    // from the list set the clip bar's two button icons directly.
    cloudSetting *clip = ui->cloudSettingWidget;
    connect(messageListWidget, &pbDetectPage::sendPreAndNextButtonIcon, this, [clip](bool previous, bool next) {
        clip->setPreButtonIcon(previous);
        clip->setNextButtonIcon(next);
    });
    pbDetectPage *list = messageListWidget;
    // The list is the context, so this link ends when the list is destroyed. Clearing comes before
    // the refresh so that the chosen date's entries replace the old ones instead of being added to
    // them.
    connect(ui->mqttWidget, &MqttPlayWindow::refreshDetectDate, list, [list](QString date) {
        list->clearList();
        list->refreshDetectPage(date);
    });
}

void PbVideoWindows::connectTile(PlayBackLabel *tile)
{
    // connectTile runs once for each tile. The session's SD-login results go to every tile, and
    // each tile sees both outcomes.
    IOTLogin *session = getIotUser();
    connect(tile, &PlayBackLabel::screenIndexChange, this, [this](int, int) {
        // The flag is cleared before VideoSelect runs, so VideoSelect sees screenModeSet as false
        // and applies the layout for curChannelType again.
        screenModeSet = false;
        VideoSelect(curChannelType);
    });
    connect(tile, &PlayBackLabel::sendQVCamearClose, this, [this](int chIndex) {
        // The double-click handler is replayed for the closing channel only while isVideoZoom is
        // set, so a zoomed tile is left before its camera goes.
        if (isVideoZoom)
            onVideoDoubleClick(unsigned(chIndex));
    });
    connect(tile, &PlayBackLabel::sendCurrCameraVideoListLab, this, &PbVideoWindows::sendThreadVideoCnt);
    connect(tile, &PlayBackLabel::enterLabelEvent, this, &PbVideoWindows::enterLabelEvent);
    // This link is queued, so getCurrPbLabCamera runs on a later pass of the event loop, after the
    // tile's emitting call has returned.
    connect(tile, &PlayBackLabel::sendCameraConnected, this, &PbVideoWindows::getCurrPbLabCamera, Qt::QueuedConnection);
    connect(tile, &PlayBackLabel::videoDoubleClick, this, &PbVideoWindows::onVideoDoubleClick);
    connect(session, &IOTLogin::qvplayerSDLoginFailed, tile, &PlayBackLabel::videoQvplayerLiveLoginFail);
    connect(session, &IOTLogin::qvplayerSDLoginSuccessToLab, tile, &PlayBackLabel::videoQvplayerLiveLoginSuccess);
    // This link is queued like the camera link above, so getCurrPbLabIot runs after the tile has
    // finished its own handling.
    connect(tile, &PlayBackLabel::sendIotConnected, this, &PbVideoWindows::getCurrPbLabIot, Qt::QueuedConnection);
    connect(tile, &PlayBackLabel::closeLabQvcameraToDeleteAlarm, messageListWidget, &pbDetectPage::toCloseAlarmCurLab);
}

void PbVideoWindows::connectInit()
{
    PlayBackSetting *bar = ui->playBackSetting;
    IOTLogin *session = getIotUser();
    // Both slots hang on the same signal and run in connection order: the selector is hidden
    // first, then the page refreshes its choice.
    connect(bar, &PlayBackSetting::playBackScreenSelect, screenSelect, &ScreenSelect::videoSelectHide);
    connect(bar, &PlayBackSetting::playBackScreenSelect, this, &PbVideoWindows::refreshVideoSelect);
    connect(screenSelect, &ScreenSelect::sendScreenIdx, this, &PbVideoWindows::setVideoScreenMode);
    connect(screenSelect, &ScreenSelect::closeToolBox, this, &PbVideoWindows::closeToolBox);
    // When either calendar hides, focus goes back to the bar that opens it. This bar is the
    // playback bar here and the clip bar on the next link.
    connect(customCalendar, &CalendarWidget::sig_calendarHide, this, [bar] { bar->setFocus(Qt::OtherFocusReason); });
    cloudSetting *clip = ui->cloudSettingWidget;
    connect(alarmCalendar, &CalendarWidget::sig_calendarHide, this, [clip] { clip->setFocus(Qt::OtherFocusReason); });
    // One slider drives both the page's own volume handler and the session's playback volume.
    connect(audioSlider, &QSlider::valueChanged, this, &PbVideoWindows::playBackAudioValueChange);
    connect(this, &PbVideoWindows::changeAudioIcon, bar, &PlayBackSetting::playBackChangeAudioIcon);
    connect(audioSlider, &QSlider::valueChanged, session, &IOTLogin::playbackAudioChange);
    connect(session, &IOTLogin::playChangeAudioIcon, bar, &PlayBackSetting::playBackChangeAudioIcon);
    // valueChanged fires only on a change, so the slider's current value is applied once by hand
    // to set the starting icon.
    playBackAudioValueChange(audioSlider->value());
    connect(session, &IOTLogin::getRecinfo, this, &PbVideoWindows::getRecinfo);
    // The session's SD-card chain, step by step, for every playback tile.
    connect(session, &IOTLogin::qvplayerSDLoginEnd, session, &IOTLogin::HttpToGetSD, Qt::UniqueConnection);
    connect(session, &IOTLogin::qvplayerSDLoginSuccess, session, &IOTLogin::QVplayerToGetMonth, Qt::UniqueConnection);
    connect(session, &IOTLogin::searchSdMonthData, session, &IOTLogin::QVplayerToMonthDataAnalysis, Qt::UniqueConnection);
    connect(session, &IOTLogin::searchSdDayData, session, &IOTLogin::QVplayerToDayDataAnalysis, Qt::UniqueConnection);
    connect(session, &IOTLogin::searchSdDaySuccess_v1, session, &IOTLogin::getIotTodayTime_v1, Qt::UniqueConnection);
    connect(session, &IOTLogin::searchSdDaySuccess_v2, session, &IOTLogin::getIotTodayTime_v2, Qt::UniqueConnection);
    connect(session, &IOTLogin::getIotTodayTimeData_v1, session, &IOTLogin::getIotTodayTimeDataAnalysis_v1, Qt::UniqueConnection);
    connect(session, &IOTLogin::getIotTodayTimeData_v2, session, &IOTLogin::getIotTodayTimeDataAnalysis_v2, Qt::UniqueConnection);
    // The month mask is re-emitted as the page's own signal. connectFunction routes that signal on
    // to the custom calendar's sig_VideoList.
    connect(session, &IOTLogin::getMonthMaskSuccess, this,
            [this](int mask, int month, int year) { emit sendCurrCameraMonthQuery(mask, month, year); });
}

void PbVideoWindows::connectFunction()
{
    PlayBackSetting *bar = ui->playBackSetting;
    PlayBackVideoTimeSelect *line = ui->playBackTime;
    cloudSetting *clip = ui->cloudSettingWidget;
    // A zoom step on the bar changes the timeline's gears and also reaches
    // OperateDeviceCurrentLab, which gets the same step through the next two links.
    connect(bar, &PlayBackSetting::playBackScreenReduced, line, &PlayBackVideoTimeSelect::reduceGears);
    connect(bar, &PlayBackSetting::playBackScreenEnlarged, line, &PlayBackVideoTimeSelect::enLargeGears);
    connect(bar, &PlayBackSetting::playBackScreenReduced, this, &PbVideoWindows::OperateDeviceCurrentLab);
    connect(bar, &PlayBackSetting::playBackScreenEnlarged, this, &PbVideoWindows::OperateDeviceCurrentLab);
    // The close handler checks messageListWidget for null before hiding it. It then tells
    // listeners that the list is hidden.
    connect(messageListWidget, &pbDetectPage::pbDetectPageClose, this, [this] {
        if (!messageListWidget)
            return;
        messageListWidget->hide();
        emit pbMessageaListWidgetShowOrHide(false);
    });
    connect(ui->mqttWidget, &MqttPlayWindow::backToPbpageSignal, this, &PbVideoWindows::returnToPlaybackPage);
    connect(messageListWidget, &pbDetectPage::toMqttPage, this, &PbVideoWindows::setMqttPage);
    connect(messageListWidget, &pbDetectPage::refreshRedPoint, this, &PbVideoWindows::refreshCalendarRedPoint);
    // A picked calendar date reaches recvCalendarDate, the bar's date label and getTimeDay, in
    // that order of connection.
    connect(customCalendar, &CalendarWidget::sig_sendCurrDate, this, &PbVideoWindows::recvCalendarDate);
    connect(customCalendar, &CalendarWidget::sig_calendarCurrDate, bar, &PlayBackSetting::playBackSetCurrDate);
    connect(customCalendar, &CalendarWidget::sig_calendarCurrDate, this, &PbVideoWindows::getTimeDay);
    // This is the end of the month-mask path begun in connectInit: the session's mask reaches the
    // calendar through the page's signal.
    connect(this, &PbVideoWindows::sendCurrCameraMonthQuery, customCalendar, &CalendarWidget::sig_VideoList);
    connect(this, &PbVideoWindows::sendCurrentCameraTimeday, customCalendar, &CalendarWidget::sig_selectTimeday);
    connect(alarmCalendar, &CalendarWidget::sig_calendarCurrDate, this, &PbVideoWindows::selectDetectDate);
    connect(this, &PbVideoWindows::sendDate, line, &PlayBackVideoTimeSelect::setTimeDay);
    connect(this, &PbVideoWindows::sendPbVideoInfo, line, &PlayBackVideoTimeSelect::getPbVideoInfo);
    connect(this, &PbVideoWindows::sendPbIOTVideoInfo, line, &PlayBackVideoTimeSelect::getPbIotInfo);
    connect(this, &PbVideoWindows::sendCurrVideoStartEndTime, line, &PlayBackVideoTimeSelect::getVideoStartEndTime);
    connect(this, &PbVideoWindows::reesetSelectFramePos, line, &PlayBackVideoTimeSelect::refreshSelectFrame);
    // The per-tile function links are made first. Then the clip downloader is handed the same tile
    // list.
    for (PlayBackLabel *tile : qAsConst(pbLabList))
        connectTileFunction(tile);
    clipDownload->setTiles(pbLabList);
    // These are self-connections within one object. Emitting either signal runs its start handler
    // during the emit.
    connect(this, &PbVideoWindows::sendStartCameraFirstVideo, this, &PbVideoWindows::startFirstVideo);
    connect(this, &PbVideoWindows::sendStartFirstVideo, this, &PbVideoWindows::startFirstQVVideo);
    connect(bar, &PlayBackSetting::playBackPlayVideo, this, &PbVideoWindows::howToOperateVideo);
    connect(bar, &PlayBackSetting::playBackCropVideo, this, &PbVideoWindows::cropStopVideo);
    connect(bar, &PlayBackSetting::playBackStopVideo, this, &PbVideoWindows::stopVideo);
    connect(bar, &PlayBackSetting::playBackSpeedSelect, this, &PbVideoWindows::setVideoPlaybackSpeed);
    connect(bar, &PlayBackSetting::playBackDisplayEventRecord, this, &PbVideoWindows::setOnlyDisplayEventRecord);
    // This link is queued, so displayNextFrame runs after the bar's click handler has returned.
    connect(bar, &PlayBackSetting::playBackNext, this, &PbVideoWindows::displayNextFrame, Qt::QueuedConnection);
    connect(bar, &PlayBackSetting::playBackVideoCrop, line, &PlayBackVideoTimeSelect::createCropFrame);
    connect(bar, &PlayBackSetting::playBackVideoDownload, clipDownload, &PbClipDownload::displayDownloadWgt);
    connect(bar, &PlayBackSetting::showCustomCalender, this, &PbVideoWindows::cutomCalenderMoveAndShow);
    connect(clip, &cloudSetting::showCustomCalender, this, &PbVideoWindows::alarmCalenderMoveAndShow);
    connect(clip, &cloudSetting::detectNext, messageListWidget, &pbDetectPage::PlayNext);
    connect(clip, &cloudSetting::detectPrev, messageListWidget, &pbDetectPage::PlayPre);
    connect(clip, &cloudSetting::videoSeek, this, &PbVideoWindows::cloudVideoSeek);
    connect(clip, &cloudSetting::downloadAlarmVideoSignal, this, &PbVideoWindows::downloadAlarmVideo);
    // The sync switch on the bar starts or stops the synchronised-playback engine through
    // setPlayBackIsSync.
    connect(bar, &PlayBackSetting::playBackAsyncPlay, this, &PbVideoWindows::setPlayBackIsSync);
    connect(bar, &PlayBackSetting::playBackAllStop, this, &PbVideoWindows::closeAllPlaybackVideo);
    MainVms *mainWindow = gMainVmsHandel;
    // Without a main window, the page-switch and idle links are not made, so idleStop is never
    // reached from there.
    if (mainWindow) {
        connect(mainWindow, &MainVms::switchToPreview, this, &PbVideoWindows::pageSwitchToPreview);
        connect(mainWindow, &MainVms::switchToPlayback, this, &PbVideoWindows::pageSwitchToPlayback);
        connect(mainWindow, &MainVms::switchToShopping, this, &PbVideoWindows::pageswitchToShopping);
        connect(mainWindow, &MainVms::minuteLoginout, this, &PbVideoWindows::idleStop);
    }
    // The context object decides when the two max lambdas below are disconnected: the main
    // window's lifetime if there is one, otherwise the page's.
    QObject *context = mainWindow ? static_cast<QObject *>(mainWindow) : this;
    // Each max button updates the other bar's max icon. The layout is removed before the main
    // window maximises, and videoTurn runs last.
    connect(bar, &PlayBackSetting::playBackScreenMax, context, [this, clip] {
        removelayout();
        if (gMainVmsHandel)
            gMainVmsHandel->PlaybackMax();
        clip->setMaxPlayIcon();
        videoTurn();
    });
    connect(clip, &cloudSetting::playBackScreenMax, context, [this, bar] {
        removelayout();
        if (gMainVmsHandel)
            gMainVmsHandel->PlaybackMax();
        bar->playBackVideoScreenMaxIcon();
        videoTurn();
    });
    // Slots run in connection order. On the clip bar's max signal, the lambda above runs before
    // setIsMaxFlag. On the playback bar's signal, the lambda runs, then setIsMaxFlag, then
    // hideCurrentControls.
    connect(clip, &cloudSetting::playBackScreenMax, this, &PbVideoWindows::setIsMaxFlag);
    connect(clip, &cloudSetting::cloudPlayPauseSignal, this, &PbVideoWindows::cloudPlayPause);
    connect(bar, &PlayBackSetting::playBackScreenMax, this, &PbVideoWindows::setIsMaxFlag);
    connect(bar, &PlayBackSetting::playBackScreenMax, this, [this] { hideCurrentControls(); });
    connect(bar, &PlayBackSetting::displaySetAudio, this, &PbVideoWindows::displaySetAudio);
    connect(bar, &PlayBackSetting::playBackSetAudioVolume, this, &PbVideoWindows::displayAudioSlider);
    connect(clip, &cloudSetting::showAudioSlider, this, &PbVideoWindows::displayAudioSlider);
    connect(this, &PbVideoWindows::sendCurrCameraPlaybackSpeed, bar, &PlayBackSetting::playBackSetPlaybackSpeed);
    connect(this, &PbVideoWindows::sendCurrCameraChanged, this, &PbVideoWindows::disconnectPreCameraWithProcessBar);
    connect(line, &PlayBackVideoTimeSelect::sendCurrPlayingTime, bar, &PlayBackSetting::playBackSetVideoPlayTime);
    connect(line, &PlayBackVideoTimeSelect::sendCurrVideoStartTime, this, &PbVideoWindows::getVideoStartTime);
    connect(line, &PlayBackVideoTimeSelect::sendStartDownload, this, &PbVideoWindows::pbStartDownloadVideo);
    // This is a string-based link, checked only at run time. If the signature does not match, Qt
    // logs a warning and no link exists.
    connect(this, SIGNAL(sendStartSeekVideo(bool)), bar, SLOT(playBackStartSeekVideo(bool)));
}

void PbVideoWindows::connectTileFunction(PlayBackLabel *tile)
{
    connect(tile, &PlayBackLabel::sendCurrPbLabIndex, this, &PbVideoWindows::onCurrentTileIndex);
    // The guard returns early when ui, the stacked widget or the current tile is missing. The
    // status shown is the current tile's, while the index comes from the emitting tile.
    connect(tile, &PlayBackLabel::sendCurrPbLabLocalCloudStatusChange, this, [this](unsigned int index) {
        if (!ui || !ui->stackedSettingWidget || !currentPbLab)
            return;
        ui->cloudSettingWidget->setPlayStatus(currentPbLab->getIsVideoPlaying());
        localCloudStatusChangeVoid(int(index), currentPbLab->getLocalCloudStatus());
    });
    connect(tile, &PlayBackLabel::setTimeLabelSignal, this,
            [this](int duration) { ui->cloudSettingWidget->setTimeLabel(duration, false); });
    connect(tile, &PlayBackLabel::sendQVCameraChanged, this, [this](QVPlayer *player, QVDevice *device) {
        // A device with a pbDay of zero takes the bar's current date before it goes to the list.
        // onDeviceOnline later reads that same field.
        if (device && device->pbDay == 0)
            device->pbDay = int(ui->playBackSetting->getCurrDate());
        qDebug() << "sendQVCameraChanged";
        messageListWidget->setPbQvPlayer(player, device, 0);
    });
    connect(tile, &PlayBackLabel::videoSelect, this, &PbVideoWindows::onVideoSelect);
    connect(tile, &PlayBackLabel::sendCameraIsNull, this, &PbVideoWindows::checkCurrcameraWithCloseCam);
    connect(this, &PbVideoWindows::stopSendImageUtcToLabel, tile, &PlayBackLabel::setSendImageUtcFlag);
    // pbSync must already exist here. A null sender makes connect fail with a warning, and the
    // tile then never receives sync timestamps.
    connect(pbSync, &PbSync::sendPbSyncImgUtcTime, tile, &PlayBackLabel::setSendImageUtcFlag);
    // A LAN camera deleted or rebooted in its settings leaves the tile that plays a copy of it.
    connect(CameraStorage::GetInstance(), &CameraStorage::sendCurrCameraDelToLabs, tile,
            &PlayBackLabel::recvDelSignalFromCameraStorage);
    connect(this, &PbVideoWindows::updateToolPos, tile, &PlayBackLabel::updateToolPos);
    connect(this, &PbVideoWindows::closeToolBoxs, tile, &PlayBackLabel::closeToolBoxs);
}

// The main window's idle stop: cloud and battery tiles let their devices go, LAN tiles play on.
void PbVideoWindows::idleStop()
{
    for (PlayBackLabel *tile : qAsConst(pbLabList))
        if (tile->getQVCameraPoint() || tile->getFourthGenerationCamera())
            tile->closeCamera();
}

// A cloud device came back online: the first tile showing it logs its SD link out and in again
// and queries its day anew, as long as it still shows that device when the logout ends.
void PbVideoWindows::onDeviceOnline(unsigned long long cameraId)
{
    // The id carries a QVDevice pointer's value. Tiles are matched by pointer identity, the first
    // match is taken, and no match ends the call.
    auto *device = reinterpret_cast<QVDevice *>(quintptr(cameraId));
    int index = -1;
    for (int i = 0; i < pbLabList.size(); ++i)
        if (pbLabList.at(i)->getQVCameraPoint() == device) {
            index = i;
            break;
        }
    if (index < 0)
        return;
    // pbDay holds seconds since the epoch. It is turned into a date now, so the refresh queries
    // the day as it was when the device came back.
    const QDate day = QDateTime::fromSecsSinceEpoch(quint32(device->pbDay)).date();
    PlayBackLabel *tile = pbLabList.at(index);
    // The callback may arrive after the page or its tiles have changed. The QPointer turns a
    // destroyed page into an early return.
    QPointer<PbVideoWindows> self(this);
    ResultCodeCallBack done = [self, index, device, day](int) {
        if (!self || index >= self->pbLabList.size())
            return;
        PlayBackLabel *again = self->pbLabList.at(index);
        if (again->getQVCameraPoint() != device)
            return;
        getIotUser()->QVHttpToSDreFreshDp(again->getQVPlayer(), device, day.year(), day.month(), day.day());
    };
    // The result code passed to the callback is ignored. The day query runs whatever the logout
    // and login reported.
    getIotUser()->QVplayerSDToLoginoutAndLogin(tile->getQVPlayer(), device, done);
}

// A tile was chosen, or switched between local and cloud playback.
void PbVideoWindows::onCurrentTileIndex(unsigned int index)
{
    // The unsigned index is cast to int and bounds-checked. An index at or past the list's size is
    // ignored.
    if (int(index) >= pbLabList.size())
        return;
    PlayBackLabel *tile = pbLabList.at(int(index));
    CameraDevice *camera = tile->getCameraPoint();
    // A LAN camera other than currentCamera takes the LAN path. A cloud device takes the IoT path.
    // An empty tile takes the LAN path to reset the view. The same LAN camera reloads nothing.
    if (camera && camera != currentCamera) {
        ui->playBackTime->setIsQvCamera(false);
        getCurrPbLabCamera(index);
    } else if (tile->getQVCameraPoint()) {
        getCurrPbLabIot(index);
    } else if (!camera) {
        ui->playBackTime->setIsQvCamera(false);
        getCurrPbLabCamera(index);
    }
    // From here on, currentPbLab feeds the message list and the clip bar, not necessarily the tile
    // at index. Without a current tile, nothing more happens.
    if (!currentPbLab)
        return;
    messageListWidget->setPbQvPlayer(currentPbLab->getQVPlayer(), currentPbLab->getQVCameraPoint(),
                                     currentPbLab->getVideoIndex());
    ui->cloudSettingWidget->setPlayStatus(currentPbLab->getIsVideoPlaying());
    localCloudStatusChangeVoid(int(index), currentPbLab->getLocalCloudStatus());
}

// An alarm clip chosen in the list plays in the current tile when it holds a cloud device.
void PbVideoWindows::playAlarmClip(char *key, QString imagePath, QString videoUrl, QString videoPath, int duration,
                                   int index)
{
    // A clip is dropped when there is no current tile or when that tile holds no cloud device.
    if (!currentPbLab || !currentPbLab->getQVCameraPoint())
        return;
    currentPbLab->playVideo(key, imagePath, videoUrl, videoPath, duration, index);
    ui->cloudSettingWidget->setcalendarLabel(imagePath);
    ui->cloudSettingWidget->setPlayerStart();
    // The settings stack is switched to page 1 only after the clip has started and the clip bar
    // has been set up.
    ui->stackedSettingWidget->setCurrentIndex(1);
}
