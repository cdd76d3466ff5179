// Battery cameras (kinds 7 and 18): after two minutes without user activity a notice, thirty
// seconds later the camera sleeps behind the dormancy box; the box's wake button binds it again.
// The tile sets and clears only the playback sleep mark: live reconnection is the live tiles'.
#include "06_PbVideowindows/playbacklabel.h"

#include "05_VideoWindow/dormancybox.h"
#include "05_VideoWindow/videocontrlbox.h"
#include "05_VideoWindow/videodigitalzoomwgt.h"
#include "13_LoginPage/iotlogin.h"

#include <QCoreApplication>
#include <QDebug>
#include <QTimer>

namespace {

bool batteryKind(const QVDevice *d)
{
    return d && (d->devKind == 7 || d->devKind == 18);
}

} // namespace

QString PlayBackLabel::sleepNoticeText()
{
    return tr("为节省设备电量，即将进入休眠模式\n点击视频窗口可以继续播放");
}

void PlayBackLabel::toStart4GTimer()
{
    if (batteryKind(current_qvcamera) && !fourthGenerationCamera)
        fourthGenTipTimer->start();
}

void PlayBackLabel::onOperation()
{
    if (!batteryKind(current_qvcamera) || fourthGenerationCamera || (renderState != 0 && renderState != 1))
        return;
    fourthGenTipTimer->stop();
    fourthGenSleepTimer->stop();
    fourthGenTipTimer->start();
}

void PlayBackLabel::sleepNotice()
{
    if (!batteryKind(current_qvcamera))
        return;
    fourthGenTipTimer->stop();
    // The main window's notice of success boxes shows nothing; the text goes to the log.
    qDebug() << "PlayBackLabel sleep notice" << sleepNoticeText();
    fourthGenSleepTimer->start();
}

void PlayBackLabel::toCloseFourthGCamera()
{
    fourthGenSleepTimer->stop();
    QVDevice *device = current_qvcamera;
    if (isDownloading || !device)
        return;
    if (videoDigitalZoomWgt->isVisible()) {
        digitalZoomMode = false;
        videoDigitalZoomWgt->hide();
    }
    if (videoContrlBox->isVisible())
        videoContrlBox->hide();
    IOTLogin *session = getIotUser();
    session->QVplayerSDToLoginout(qvplayer, device);
    device->videostatus = 0;
    emit sendCameraIsNull(this);
    emit session->sendLabelQVCameraConnected(device, int(screenIndex) + 1, false, true);
    current_qvcamera = nullptr;
    dormancyBox->initDormancyTime();
    dormancyBox->dormancySeconds = 0;
    dormancyClockTimer->start();
    fourthGenerationCamera = device;
    device->sleepMark = 1;
    // The local/cloud buttons belong to a bound cloud device.
    localCloudStatusWgtShow();
    dormancyBoxShow();
    dormancyBoxUpdatePos();
    update();
}

void PlayBackLabel::wakeUp()
{
    dormancyBox->hide();
    dormancyClockTimer->stop();
    if (QVDevice *device = fourthGenerationCamera)
        setQvCamera(device, 0, QString());
}
