// Low-power cameras: an idle playing tile passes a notice on, then puts the camera to sleep,
// in always-on mode (the always-on player keeps a slow picture) or plainly (the player logs
// out and the tile counts the time asleep); the dormancy box's button wakes it.
#include "05_VideoWindow/videolable.h"

#include "05_VideoWindow/dormancybox.h"
#include "05_VideoWindow/presetpointlist.h"
#include "05_VideoWindow/videocontrlbox.h"
#include "05_VideoWindow/videodigitalzoomwgt.h"
#include "05_VideoWindow/videodirectwgt.h"
#include "05_VideoWindow/videolable_layout.h"
#include "05_VideoWindow/videozoomfocuswgt.h"
#include "13_LoginPage/iotlogin.h"
#include "config/configinfo.h"
#include "mainvms.h"

#include <QDebug>
#include <QTimer>

#include <cstring>

namespace {

// The account's saved record of a serial, or null.
const device_num_info_t *savedRecord(const char *serial)
{
    const QVector<device_num_info_t> *records = ConfigInfo::GetInstance()->getDeviceNumVec();
    if (!records)
        return nullptr;
    // strncmp stops at the size of the snNum field, so a serial that fills the field is still
    // compared only up to that length.
    for (const device_num_info_t &record : *records)
        if (std::strncmp(record.snNum, serial, sizeof record.snNum) == 0)
            return &record;
    return nullptr;
}

bool lowPowerKind(const QVDevice *device)
{
    // A null device is never low-power.
    return device && (device->devKind == 7 || device->devKind == 18);
}

} // namespace

QString VideoLable::sleepNoticeText()
{
    // The notice passed to the main window by sleepNotice. tr lets it be translated.
    return tr("为节省设备电量，即将进入休眠模式\n点击视频窗口可以继续播放");
}

bool VideoLable::holdsLowPowerDevice() const
{
    // Only the cloud camera currently playing is checked. Once the tile is asleep, qvCameraPoint
    // is null and this returns false.
    return lowPowerKind(qvCameraPoint);
}

void VideoLable::onOperation()
{
    // While a low-power camera is playing, an operation cancels any pending sleep countdown and
    // restarts the idle timer from zero.
    if (holdsLowPowerDevice() && (paintMode == 0 || paintMode == 1)) {
        inactivityTimer->stop();
        sleepTimer->stop();
        inactivityTimer->start();
    }
}

void VideoLable::toStart4GTimer()
{
    if (!holdsLowPowerDevice())
        return;
    qDebug() << "qvplayer4gLoginSuccess";
    // The idle timer only starts while the tile is not holding a sleeping camera.
    if (!fourthGenerationCamera) {
        inactivityTimer->stop();
        inactivityTimer->start();
    }
}

void VideoLable::sleepNotice()
{
    if (!holdsLowPowerDevice())
        return;
    qDebug() << "qvplayer4gLoginSuccess";
    // The idle timer gives way to sleepTimer. An operation during the notice period stops
    // sleepTimer again through onOperation.
    inactivityTimer->stop();
    if (gMainVmsHandel)
        gMainVmsHandel->iotSuccessBoxShow(sleepNoticeText());
    sleepTimer->start();
}

void VideoLable::toCloseFourthGCamera()
{
    // sleepTimer is stopped before the kind check, so a countdown whose camera has changed ends
    // without effect.
    sleepTimer->stop();
    QVDevice *device = qvCameraPoint;
    if (!lowPowerKind(device))
        return;
    // The session is told about the camera with a one-based screen number, so screen index 0 is
    // reported as 1.
    emit getIotUser()->sendLabelQVCameraConnected(device, int(screenIndex) + 1, true, true);
    // Clearing qvCameraPoint makes holdsLowPowerDevice false, so the idle timers stay off until
    // wakeUp brings the camera back.
    qvCameraPoint = nullptr;
    if (videoContrlBox->isVisibleTo(this))
        videoContrlBox->hide();
    // Each overlay wish is switched off with its widget, so updateToolPos and the show functions
    // cannot bring them back while the camera sleeps.
    if (ptzBoxOn) {
        ptzBoxOn = false;
        videoDirectWgt->hide();
    }
    if (zoomFocusBoxOn) {
        zoomFocusBoxOn = false;
        videoZoomFocusWgt->hide();
    }
    if (digitalZoomOn) {
        digitalZoomOn = false;
        videoDigitalZoomWgt->hide();
    }
    if (presetListOn) {
        presetListOn = false;
        hidePresetLists();
    }
    update();
    // fourthGenerationCamera has to be set before AovPlayerToDormant, which hands it to the
    // always-on login.
    fourthGenerationCamera = device;
    device->liveSleeping = 1;
    const device_num_info_t *saved = savedRecord(device->snNum);
    // The saved fourthGen value picks the wake path in wakeUp. A serial with no saved record
    // counts as 0.
    fourthGenerationTime = saved ? unsigned(saved->fourthGen) : 0;
    AovPlayerToDormant();
    dormancyBox->initDormancyTime();
    if (fourthGenerationCamera) {
        if (isVisible())
            dormancyBox->show();
        dormancyBoxUpdatePos();
    }
    update();
}

void VideoLable::AovPlayerToDormant()
{
    const device_num_info_t *saved = savedRecord(qvPlayer->mdevice.snNum);
    // A non-zero saved fourthGen selects always-on sleep, whose player reports time through
    // playerAovTimeCallback. Otherwise the box counts from 0 on dormancyTimer while the live
    // player logs out.
    if (saved && saved->fourthGen != 0) {
        getIotUser()->AovPlayerToLogin(aovPlayer, qvPlayer, fourthGenerationCamera);
        return;
    }
    dormancyBox->initDormancyTime();
    dormancyBox->dormancySeconds = 0;
    dormancyTimer->start();
    getIotUser()->QVplayerLiveToLoginout(qvPlayer->sessionCount, qvPlayer, qvCameraPoint);
}

void VideoLable::dormancyTick()
{
    // Each tick advances the box's shown time and places it again, since its size can change with
    // the text.
    dormancyBox->setDormancyTime();
    dormancyBoxUpdatePos();
}

void VideoLable::playerAovTimeCallback(int seconds)
{
    // May run on a player thread: only the signal crosses, the slot checks the state.
    emit dormancyBoxToSetSignal(seconds);
}

void VideoLable::dormancyBoxToSetVoid(int seconds)
{
    // Time that arrives after wakeUp has cleared fourthGenerationCamera is dropped.
    if (!fourthGenerationCamera)
        return;
    dormancyBox->setDormancyTime(seconds);
    dormancyBoxUpdatePos();
}

void VideoLable::wakeUp()
{
    dormancyBox->hide();
    dormancyBox->initDormancyTime();
    QVDevice *sleeping = fourthGenerationCamera;
    if (!sleeping)
        return;
    // This matches the mode chosen when the tile fell asleep. Always-on mode restores the camera
    // in place. Plain mode stops the counter and loads the camera again through setQvCamera.
    if (fourthGenerationTime != 0) {
        qvCameraPoint = sleeping;
        fourthGenerationCamera = nullptr;
        // paintMode -1 keeps vdBoxShow and onOperation idle until the player is playing again.
        paintMode = -1;
        // "Loading" until the player reports a picture again.
        qvPlayer->loginPending = 1;
        // Awake again: the session may reconnect it by itself.
        sleeping->liveSleeping = 0;
        aovPlayer->aov_stop_dormant();
        update();
        return;
    }
    dormancyTimer->stop();
    setQvCamera(sleeping, 0, QString());
}

void VideoLable::dormancyBoxShow()
{
    // The box only shows for a sleeping camera on a visible tile.
    if (fourthGenerationCamera && isVisible())
        dormancyBox->show();
}

void VideoLable::dormancyBoxHide()
{
    if (fourthGenerationCamera && dormancyBox->isVisibleTo(this))
        dormancyBox->hide();
}

void VideoLable::dormancyBoxUpdatePos()
{
    if (!fourthGenerationCamera)
        return;
    // The box sits at the bottom right inside the tile. Nothing is moved while no camera sleeps.
    dormancyBox->move(tilelayout::bottomRightInside(QPoint(0, 0), width(), height(), dormancyBox->size()));
}
