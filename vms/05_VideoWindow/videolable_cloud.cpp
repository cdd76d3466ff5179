// Binding a cloud camera or NVR channel to the tile, handing the player to the session for the
// live start, failed live logins, and letting the device go again.
#include "05_VideoWindow/videolable.h"

#include "05_VideoWindow/dormancybox.h"
#include "05_VideoWindow/videocontrlbox.h"
#include "13_LoginPage/iotlogin.h"
#include "camera/cameradevice.h"
#include "toolWidget/custom_message_dialog/custommessagedialog.h"

#include <QDebug>
#include <QPointer>
#include <QTimer>

#include <cstdlib>
#include <cstring>

namespace {

// Reads a fixed-size char field that may not end in a NUL. qstrnlen stops at the first NUL or at
// size, so a full field yields size bytes of UTF-8 and nothing beyond it.
QString fieldText(const char *field, size_t size)
{
    return QString::fromUtf8(field, int(qstrnlen(field, uint(size))));
}

// Copies text into a 32-byte serial field; the caller has checked the length.
void putSerial(char (&field)[32], const QByteArray &text)
{
    // Zeroing first and copying at most 31 bytes leaves byte 31 as a NUL. A 40-byte text keeps its
    // first 31 bytes and the field stays terminated.
    std::memset(field, 0, sizeof field);
    std::memcpy(field, text.constData(), size_t(qMin(text.size(), int(sizeof field) - 1)));
}

} // namespace

bool VideoLable::isOwnDevice(const QVDevice *device) const
{
    // A camera asleep on this tile is still this tile's.
    return device == qvCameraPoint || (device && device == fourthGenerationCamera);
}

void VideoLable::iotClickedPlay(unsigned long long camera_id, int channel, QString channelSerial)
{
    qDebug() << "VideoLable::cameraClickedPlay";
    if (digitalZoomOn)
        return;
    videoContrlBox->hide();
    // The id carries the device's address as an integer; an id of zero yields null and nothing
    // happens.
    auto *device = reinterpret_cast<QVDevice *>(static_cast<quintptr>(camera_id));
    if (!device)
        return;
    // A device already live elsewhere is refused with the one-preview notice. One this tile owns,
    // awake or asleep, is bound again.
    if (device->liveInUse && !isOwnDevice(device)) {
        auto *notice = new CustomMessageDialog(this);
        notice->setDialogKind(CUS_MESSAGE_CLOUD_ONE_PREVIEW);
        notice->activateWindow();
        notice->show();
        return;
    }
    setQvCamera(device, channel, channelSerial);
}

void VideoLable::setToolTipFor(QVDevice *device, int channel)
{
    // Example: channel 3 gives "<name> CH3", while channel 0 or below gives the name alone.
    QString tip = fieldText(device->deviceName, sizeof device->deviceName);
    if (channel >= 1)
        tip += QStringLiteral(" CH%1").arg(channel);
    setToolTip(tip);
}

void VideoLable::releaseSleepingCamera()
{
    if (!fourthGenerationCamera)
        return;
    QVDevice *sleeping = fourthGenerationCamera;
    // Clearing both live flags lets another tile take the camera, and it is reported gone from
    // this tile (screenIndex counts from 0, tile numbers from 1). The AOV player is stopped only
    // when fourthGenerationTime is set.
    sleeping->liveInUse = 0;
    sleeping->liveSleeping = 0;
    emit getIotUser()->sendLabelQVCameraConnected(sleeping, int(screenIndex) + 1, true, false);
    if (fourthGenerationTime != 0)
        aovPlayer->stop();
    fourthGenerationCamera = nullptr;
    dormancyBox->hide();
}

void VideoLable::clearPadWishes()
{
    ptzBoxOn = false;
    zoomFocusBoxOn = false;
    digitalZoomOn = false;
}

void VideoLable::resetForBinding()
{
    // paintMode -1 makes the next paint show the not-playing state. The timers stop so none fires
    // for the device being replaced, and the old login error no longer decides the tile's text.
    paintMode = -1;
    multiScreenRestore();
    releaseSleepingCamera();
    inactivityTimer->stop();
    sleepTimer->stop();
    dormancyTimer->stop();
    loginErrorCode = 0;
    clearPadWishes();
}

void VideoLable::stopTalkAndRecording(QVDevice *device)
{
    // toStopVoice and toStopRecord toggle their flags, so they are called only while the flag is
    // set; called otherwise they would start talk or recording.
    if (device->isTalking)
        toStopVoice();
    if (device->isRecording)
        toStopRecord();
}

void VideoLable::setQvCamera(QVDevice *device, int channel, const QString &channelSerial)
{
    const QByteArray serial = channelSerial.toUtf8();
    // Checked before anything changes: nvrSnNum and snNum hold 31 bytes and a NUL, so a longer
    // serial leaves the tile as it was. Unbinding ignores the serial.
    if (device && serial.size() > 31) {
        qWarning() << "setQvCamera: channel serial too long" << serial.size();
        return;
    }
    if (device) {
        // A cloud device takes the tile from a LAN camera, and from one still waiting to bind.
        ++lanBinding;
        releaseLanCamera({});
    }
    resetForBinding();

    IOTLogin *session = getIotUser();
    const int tileNumber = int(screenIndex) + 1;
    // A logout continuation runs only for the binding that asked for it: a tile rebound before
    // the first logout answered must not set up the earlier device (or its channel serial).
    const quint32 binding = ++liveBinding;

    // Unbinding: the player's logout is skipped while the tile is being destroyed. The status
    // callback still goes, the alarm is closed and the tile reports itself free.
    if (!device) {
        setToolTip(QString());
        if (QVDevice *old = qvCameraPoint) {
            // Talk and recording end before the player's one logout, so the file is complete.
            stopTalkAndRecording(old);
            old->liveSleeping = 0;
            old->liveInUse = 0;
            if (!destroying)
                session->QVplayerLiveToLoginout(qvPlayer->sessionCount, qvPlayer, old);
            qvPlayer->UnregisterStatusCallback();
            emit closeLabQvcameraToDeleteAlarm(old);
            emit session->sendLabelQVCameraConnected(old, tileNumber, true, false);
            qvCameraPoint = nullptr;
            emit sendCameraConnected(chIndex);
        }
        update();
        return;
    }

    // Marked live at once, so a click or drop on another tile meanwhile sees it taken.
    device->liveInUse = 1;
    QVHttpReq *http = getQVHttpReqInterface();
    QPointer<VideoLable> self(this);
    if (QVDevice *old = qvCameraPoint) {
        stopTalkAndRecording(old);
        qvPlayer->UnregisterStatusCallback();
        old->liveSleeping = 0;
        // Rebinding the same device keeps it marked live; the old one is reported gone before the
        // new one is reported on this tile.
        if (old != device)
            old->liveInUse = 0;
        emit session->sendLabelQVCameraConnected(old, tileNumber, true, false);
        qvCameraPoint = device;
        emit session->sendLabelQVCameraConnected(device, tileNumber, true, true);
        setToolTipFor(device, channel);
        videoContrlBox->changeAovPlayMode(0);
        // mdevice is filled from the device's serial before logout and login, so postLogout starts
        // from this device's record.
        http->find_device_by_sn(device->snNum, &qvPlayer->mdevice);
        // parentFallback is false here and true in the first-binding branch below. Only a first
        // binding falls back to the parent's serial when no channel serial is given.
        session->QVplayerLiveToLoginoutAndLogin(qvPlayer->sessionCount, qvPlayer, old,
            [self, binding, device, channel, channelSerial](int) {
                if (self && self->holdsBinding(binding, device))
                    self->postLogout(device, channel, channelSerial, false);
            });
    } else {
        qvCameraPoint = device;
        emit session->sendLabelQVCameraConnected(device, tileNumber, true, true);
        setToolTipFor(device, channel);
        http->find_device_by_sn(device->snNum, &qvPlayer->mdevice);
        videoContrlBox->changeAovPlayMode(0);
        session->QVplayerLiveToLoginoutAndLogin(qvPlayer->sessionCount, qvPlayer, nullptr,
            [self, binding, device, channel, channelSerial](int) {
                if (self && self->holdsBinding(binding, device))
                    self->postLogout(device, channel, channelSerial, true);
            });
    }
    qvPlayer->mdevice.liveBusy = 1;
    update();
}

bool VideoLable::holdsBinding(quint32 binding, const QVDevice *device) const
{
    // Example: binding A takes 5, then B takes 6 before A's logout answers. A's continuation sees
    // 5 ≠ 6 and does nothing.
    if (binding == liveBinding && qvCameraPoint == device)
        return true;
    qDebug() << "setQvCamera: logout of an earlier binding answered; the tile moved on";
    return false;
}

void VideoLable::postLogout(QVDevice *device, int channel, const QString &channelSerial, bool parentFallback)
{
    QVPlayer *player = qvPlayer;
    player->channel = channel;
    player->loginPending = 0;
    // nvrSnNum stays zeroed unless a channel serial or, on a first binding, the device's parent
    // supplies one.
    std::memset(player->nvrSnNum, 0, sizeof player->nvrSnNum);
    if (!channelSerial.isEmpty()) {
        getQVHttpReqInterface()->find_cap_by_sn_replace_cap(channelSerial.toLatin1().constData(), &player->mdevice);
        qDebug() << "setQvCamera qvplayer" << player->nvrSnNum << "setQvCamera mdevice" << player->mdevice.snNum
                 << channel << channelSerial;
        // Order matters: nvrSnNum takes mdevice's current serial before mdevice.snNum is
        // overwritten with the channel serial.
        putSerial(player->nvrSnNum, QByteArray(player->mdevice.snNum, int(qstrnlen(player->mdevice.snNum, sizeof player->mdevice.snNum))));
        putSerial(player->mdevice.snNum, channelSerial.toUtf8());
    } else if (parentFallback && device->parent) {
        putSerial(player->nvrSnNum, QByteArray(device->parent->snNum, int(qstrnlen(device->parent->snNum, sizeof device->parent->snNum))));
    }
    registerPlayerStatus();
    connectShowHandlers();
    emit sendCameraConnected(chIndex);
    IOTLogin *session = getIotUser();
    session->QVHttpToLiveRefreshDp(player, device);
    videoContrlBox->setAovMode(player->getSupportAov());
    if (getQVHttpReqInterface()->check_is_zmf(player->mdevice.snNum))
        session->getPresetPoint(player);
}

void VideoLable::videoQvplayerLiveLoginFail(char *sn, int code)
{
    // Failures for another serial are ignored; the comparison stops at the field's size or the
    // first NUL.
    if (!qvCameraPoint || !sn || qstrncmp(sn, qvPlayer->mdevice.snNum, sizeof qvPlayer->mdevice.snNum) != 0)
        return;
    // -18 is kept and any other code becomes -1, the two error cases decidePaint tells apart.
    loginErrorCode = code == -18 ? -18 : -1;
    update();
    getIotUser()->QVplayerLiveToLoginout(qvPlayer->sessionCount, qvPlayer, qvCameraPoint);
    qvPlayer->UnregisterStatusCallback();
    disconnectShowHandlers();
}

void VideoLable::toStopVoice()
{
    if (!qvCameraPoint)
        return;
    // Toggles rather than stops: called while talking, it ends talk and tells the player to stop
    // voice.
    qvCameraPoint->isTalking = qvCameraPoint->isTalking ? 0 : 1;
    emit voiceStateChanged(qvCameraPoint->isTalking != 0);
    if (!qvCameraPoint->isTalking)
        qvPlayer->stopvoice([](QVMap) {});
}

void VideoLable::toStopRecord()
{
    if (!qvCameraPoint)
        return;
    qvCameraPoint->isRecording = qvCameraPoint->isRecording ? 0 : 1;
    emit recordStateChanged(qvCameraPoint->isRecording != 0);
    if (qvCameraPoint->isRecording)
        return;
    QPointer<VideoLable> self(this);
    qvPlayer->stoprec([self](QVMap answer) {
        const auto it = answer.find("result");
        // A missing "result" key parses as atoi("") = 0. The QPointer drops the signal if the tile
        // went before the answer.
        const int result = std::atoi(it == answer.end() ? "" : it->second.c_str());
        if (self)
            emit self->recResult(result);
    });
}

void VideoLable::sendOnSelectLabVoiceToStopVoid(int index)
{
    // When another tile is selected, talk on this tile ends; recording goes on.
    if (index != int(chIndex) && qvCameraPoint && qvCameraPoint->isTalking)
        toStopVoice();
}
