// Binding a cloud camera or NVR channel to the tile through the SD session's logout
// continuation, the SD login results, the time window of frame notices and the small slots the
// page calls.
#include "06_PbVideowindows/playbacklabel.h"

#include "01_DeviceTree/droppayload.h"
#include "05_VideoWindow/dormancybox.h"
#include "05_VideoWindow/videocontrlbox.h"
#include "06_PbVideowindows/playbackhelpers.h"
#include "13_LoginPage/iotlogin.h"
#include "toolWidget/custom_message_dialog/custommessagedialog.h"
#include "toolWidget/customstatebox.h"

#include <QDebug>
#include <QPointer>
#include <QTimer>

#include <cstring>
#include <ctime>

#include "QvplayerImage.h"

namespace {

QByteArray fieldBytes(const char *field, size_t size)
{
    return QByteArray(field, int(qstrnlen(field, uint(size))));
}

void putSerial(char (&field)[32], const QByteArray &text)
{
    std::memset(field, 0, sizeof field);
    std::memcpy(field, text.constData(), size_t(qMin(text.size(), int(sizeof field) - 1)));
}

} // namespace

void PlayBackLabel::restyleSelection(unsigned int n, bool announce)
{
    playSelectIndex = n;
    restyleAll();
    if (announce)
        emit videoSelect(n);
}

// A camera asleep on this tile is still this tile's.
bool PlayBackLabel::isOwnDevice(const QVDevice *device) const
{
    return device && (device == current_qvcamera || device == fourthGenerationCamera);
}

void PlayBackLabel::iotClickedPlay(unsigned long long camera_id, int channel, QString channelSerial)
{
    qDebug() << "PlayBackLabel::iotClickedPlay";
    if (digitalZoomMode)
        return;
    if (isDownloading) {
        showDialog(CUS_MESSAGE_DOWNLOAD_BUSY);
        return;
    }
    // The tree hands the record's id; only a record the platform lists now is used.
    dropdata::IotCam cam;
    if (!dropdata::resolveIotCam(dropdata::iotCamTag(camera_id, channel, channelSerial), &cam)) {
        qWarning() << "iotClickedPlay: no listed device with that id";
        return;
    }
    QVDevice *device = cam.record;
    if (device->pbInUse && !isOwnDevice(device)) {
        showDialog(CUS_MESSAGE_CLOUD_ONE_PLAYBACK);
        return;
    }
    setQvCamera(device, channel, channelSerial);
    update();
    restyleSelection(chNo, true);
    if (current_qvcamera)
        videoContrlBox->hide();
}

void PlayBackLabel::leaveSleepingState()
{
    if (QVDevice *sleeping = fourthGenerationCamera) {
        sleeping->pbInUse = 0;
        sleeping->secondPlayback = 0;
        sleeping->sleepMark = 0;
        emit getIotUser()->sendLabelQVCameraConnected(sleeping, int(screenIndex) + 1, false, false);
    }
    fourthGenerationCamera = nullptr;
    fourthGenTipTimer->stop();
    fourthGenSleepTimer->stop();
    dormancyClockTimer->stop();
    dormancyBox->hide();
}

void PlayBackLabel::releaseCloudDevice()
{
    QVDevice *device = current_qvcamera;
    if (!device)
        return;
    IOTLogin *session = getIotUser();
    device->pbInUse = 0;
    device->secondPlayback = 0;
    session->QVplayerSDToLoginout(qvplayer, device);
    sdLoginResult = 0;
    unregisterCloudCallbacks();
    device->videostatus = 0;
    emit session->sendLabelQVCameraConnected(device, int(screenIndex) + 1, false, false);
    current_qvcamera = nullptr;
}

void PlayBackLabel::setQvCamera(QVDevice *device, int channel, const QString &channelSerial)
{
    // A serial that does not fit the player's 32-byte field names no channel of ours.
    if (device && channelSerial.toUtf8().size() > 31) {
        qWarning() << "setQvCamera: channel serial too long" << channelSerial.toUtf8().size();
        return;
    }
    renderState = -1;
    multiScreenRestore();
    leaveSleepingState();
    // A binding still waiting for its logout gives way to this call.
    if (pendingDevice && pendingDevice != device && pendingDevice != current_qvcamera)
        pendingDevice->pbInUse = 0;
    pendingDevice = nullptr;
    const int generation = ++bindGeneration;

    const pbhelpers::TzCorrection tz = pbhelpers::tzCorrection(std::time(nullptr));
    tzHours = tz.hours;
    tzMinutes = tz.minutes;
    qvplayer->pbStop = 0;
    digitalZoomMode = false;
    dayPlayEnded = false;
    endTipWidget->hide();

    if (!device) {
        setToolTip(QString());
        releaseCloudDevice();
        emit sendIotConnected(chNo);
        update();
        return;
    }

    pendingDevice = device;
    device->pbInUse = 1;
    char variant = 'C';
    if (QVDevice *old = current_qvcamera) {
        variant = 'B';
        sdLoginResult = 0;
        unregisterCloudCallbacks();
        qvplayerImage->hide();
        qvplayerImageMulti->hide();
        old->videostatus = 0;
        old->secondPlayback = 0;
        if (old != device)
            old->pbInUse = 0;
    }
    getQVHttpReqInterface()->find_device_by_sn(device->snNum, &qvplayer->mdevice);
    QPointer<PlayBackLabel> self(this);
    const QString serial = channelSerial;
    ResultCodeCallBack continuation = [self, generation, variant, device, channel, serial](int) {
        if (self && self->bindGeneration == generation)
            self->bindContinuation(variant, device, channel, serial);
    };
    getIotUser()->QVplayerSDToLoginoutAndLogin(qvplayer, variant == 'B' ? current_qvcamera : nullptr, continuation);
    qvplayer->mdevice.pbBusy = 1;
    localCloudStatusWgtShow();
    update();
}

void PlayBackLabel::bindContinuation(char variant, QVDevice *device, int channel, const QString &serial)
{
    pendingDevice = nullptr;
    if (variant == 'B' && !current_qvcamera)
        return;
    IOTLogin *session = getIotUser();
    const int tileNumber = int(screenIndex) + 1;
    emit session->sendLabelQVCameraConnected(current_qvcamera, tileNumber, false, false);
    current_qvcamera = device;
    stoppedByUser = false;
    emit session->sendLabelQVCameraConnected(device, tileNumber, false, true);
    const QByteArray name = fieldBytes(device->deviceName, sizeof device->deviceName);
    // Names are UTF-8 whatever the channel: read as Latin-1 they would show garbled.
    if (channel < 1)
        setToolTip(QString::fromUtf8(name));
    else
        setToolTip(QString::fromUtf8(name) + QStringLiteral(" CH") + QString::number(channel));
    device->cnt = -1;
    device->eventCnt = -1;
    qvplayer->channel = channel;
    std::memset(qvplayer->nvrSnNum, 0, sizeof qvplayer->nvrSnNum);
    if (!serial.isEmpty()) {
        getQVHttpReqInterface()->find_cap_by_sn_replace_cap(serial.toLatin1().constData(), &qvplayer->mdevice);
        putSerial(qvplayer->nvrSnNum, serial.toUtf8());
        char swap[32];
        std::memcpy(swap, qvplayer->nvrSnNum, sizeof swap);
        std::memcpy(qvplayer->nvrSnNum, qvplayer->mdevice.snNum, sizeof swap);
        std::memcpy(qvplayer->mdevice.snNum, swap, sizeof swap);
    } else if (variant == 'C' && device->parent) {
        std::memcpy(qvplayer->nvrSnNum, device->parent->snNum, sizeof qvplayer->nvrSnNum);
    }
    // A channel row's own record is not listed, so the swap above found no NVR serial: the
    // player logs in to the channel through its NVR.
    if (!qvplayer->nvrSnNum[0] && !serial.isEmpty() && device->parent)
        std::memcpy(qvplayer->nvrSnNum, device->parent->snNum, sizeof qvplayer->nvrSnNum);
    registerCloudCallbacks();
    emit sendQVCameraChanged(qvplayer, device);
    emit sendIotConnected(chNo);
    cameraChanged = true;
    localCloudStatusWgtShow();
    update();
}

// ---- SD login results -----------------------------------------------------------------------

void PlayBackLabel::videoQvplayerLiveLoginFail(char *snNum, int ret)
{
    if (!current_qvcamera || !snNum || qstrncmp(snNum, qvplayer->mdevice.snNum, sizeof qvplayer->mdevice.snNum) != 0)
        return;
    sdLoginResult = ret;
    update();
    getIotUser()->QVplayerSDToLoginout(qvplayer, current_qvcamera);
    unregisterCloudCallbacks();
    current_qvcamera->videostatus = 0;
    qvplayerImage->hide();
    qvplayerImageMulti->hide();
}

void PlayBackLabel::videoQvplayerLiveLoginSuccess(char *snNum, int ret)
{
    if (!current_qvcamera || !snNum || qstrncmp(snNum, qvplayer->mdevice.snNum, sizeof qvplayer->mdevice.snNum) != 0)
        return;
    sdLoginResult = ret;
    update();
}

// ---- Time window and small slots ------------------------------------------------------------

void PlayBackLabel::setSendImageUtcFlag(int start_time, int end_time, PlayBackLabel *lab, bool flag)
{
    if (lab != this)
        return;
    qDebug() << "setSendImageUtcFlag" << start_time << end_time << flag;
    curStartUtc = start_time;
    curEndUtc = end_time;
    sendImageUtcFlag = flag;
}

void PlayBackLabel::refresh_start_end_Utc(int start_time, int end_time)
{
    curStartUtc = start_time;
    curEndUtc = end_time;
}

void PlayBackLabel::setRefreshPauseTime()
{
    if (!current_qvcamera)
        return;
    // A play stopped for a cut resumes at its last frame, so the timeline keeps that time too.
    const bool keepsTime = current_qvcamera->videostatus != 0 || qvplayer->resume.restartAtTime != 0;
    int value = keepsTime ? currPlayUtcTime - current_qvcamera->pbDay : 0;
    if (value < 0 || value > 86400)
        value = 0;
    emit refreshPauseTime(unsigned(value));
}

void PlayBackLabel::setIsSampleMode(bool sample)
{
    if (!pbBox)
        return;
    isSampleMode = sample;
    pbBox->setDisplayMode(sample, false, qvplayer);
}

void PlayBackLabel::setIsDefaultImage(bool on)
{
    if (on) {
        qvplayerImage->hide();
        qvplayerImageMulti->hide();
    }
    update();
}

void PlayBackLabel::setLabelPlayVideoStatus(bool status)
{
    emit sendPbVideoPlayStatus(status);
}

// The list names a download by its player's device record, which is this tile's player's record
// whatever is bound: for an NVR channel it is the channel's serial, not the tile's device record.
void PlayBackLabel::downloadFinish(char *id)
{
    if (isDownloading && id && qstrncmp(qvplayer->mdevice.snNum, id, sizeof qvplayer->mdevice.snNum) == 0)
        isDownloading = false;
}

void PlayBackLabel::cusBoxHideState()
{
    if (pbBox->isVisible())
        pbBox->setHideState();
}
