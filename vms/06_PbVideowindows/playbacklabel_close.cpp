// Closing: what the tile shows is let go, unless a clip download of its device runs; the
// destructor's release asks nothing and stops the download with the player.
#include "06_PbVideowindows/playbacklabel.h"

#include "05_VideoWindow/dormancybox.h"
#include "05_VideoWindow/videocontrlbox.h"
#include "05_VideoWindow/videodigitalzoomwgt.h"
#include "06_PbVideowindows/localcloudstatuswidget.h"
#include "13_LoginPage/iotlogin.h"
#include "toolWidget/custom_message_dialog/custommessagedialog.h"
#include "toolWidget/customstatebox.h"

#include <QTimer>

#include "QvplayerImage.h"

void PlayBackLabel::closeCamera()
{
    release(false);
}

void PlayBackLabel::showDialog(int kind)
{
    auto *dialog = new CustomMessageDialog(this);
    dialog->setDialogKind(CUS_MESSAGE_DIALOG_E(kind));
    dialog->show();
    dialog->activateWindow();
}

// Destruction releases without the download guard and without dialogs: the player and its
// export go with the tile.
void PlayBackLabel::release(bool destroyingTile)
{
    multiScreenRestore();
    fourthGenTipTimer->stop();
    fourthGenSleepTimer->stop();
    if (videoContrlBox->isVisible())
        videoContrlBox->hide();
    if (pbBox->isVisible())
        pbBox->hide();
    if (videoDigitalZoomWgt->isVisible())
        videoDigitalZoomWgt->hide();
    digitalZoomMode = false;
    // The download is checked before anything lets the device go, so that the alarm panel and
    // the tree keep what the tile keeps.
    if (isDownloading && !destroyingTile) {
        showDialog(CUS_MESSAGE_DOWNLOAD_BUSY);
        return;
    }
    if (isDownloading) {
        // A LAN camera's download belongs to the page's queue, not to the cloud player.
        if (!current_camera && current_qvcamera
            && getQVHttpReqInterface()->check_is_msc(qvplayer->mdevice.snNum) >= 2)
            qvplayer->stop_crop_history_multi([](QVMap) {});
        else if (!current_camera)
            qvplayer->stop_crop_history([](QVMap) {});
        isDownloading = false;
    }
    IOTLogin *session = getIotUser();
    const int tileNumber = int(screenIndex) + 1;
    // A binding still waiting for its logout is called off.
    ++bindGeneration;
    if (pendingDevice && pendingDevice != current_qvcamera)
        pendingDevice->pbInUse = 0;
    pendingDevice = nullptr;
    dormancyClockTimer->stop();
    if (QVDevice *sleeping = fourthGenerationCamera) {
        unregisterCloudCallbacks();
        sleeping->pbInUse = 0;
        sleeping->sleepMark = 0;
        emit session->sendLabelQVCameraConnected(sleeping, tileNumber, false, false);
        ResultCodeCallBack nothing = [](int) {};
        if (!destroyingTile)
            session->QVplayerSDToLoginoutAndLogin(qvplayer, sleeping, nothing);
        fourthGenerationCamera = nullptr;
        dormancyBox->hide();
    }
    // The LAN copy lets the tile's player and binding go (and goes itself without a download).
    unbindLanCamera();
    emit closeLabQvcameraToDeleteAlarm(current_qvcamera);
    if (QVDevice *device = current_qvcamera) {
        unregisterCloudCallbacks();
        device->pbInUse = 0;
        device->secondPlayback = 0;
        emit sendQVCamearClose(int(chNo));
        ResultCodeCallBack nothing = [](int) {};
        if (!destroyingTile)
            session->QVplayerSDToLoginoutAndLogin(qvplayer, device, nothing);
        sdLoginResult = 0;
        device->videostatus = 0;
        emit session->sendLabelQVCameraConnected(device, tileNumber, false, false);
        current_qvcamera = nullptr;
        stoppedByUser = false;
        standardPlayer->Stop();
        videoIndex = 0;
        isVideoPlaying = false;
        isVideoPlayEnd = false;
        emit sendCameraIsNull(this);
        if (!localCloudStatus && !destroyingTile) {
            localCloudStatus = true;
            localCloudStatusChangeVoid(1);
            localCloudStatusWgt->setLocalCloudStatus(true);
        }
    }
    for (QWidget *w : {static_cast<QWidget *>(qvplayerImage), static_cast<QWidget *>(qvplayerImageMulti),
                       static_cast<QWidget *>(alarmPlayerImage), static_cast<QWidget *>(alarmPlayerImageMulti),
                       static_cast<QWidget *>(localCloudStatusWgt)})
        w->hide();
    currPlayUtcTime = 0;
    if (!destroyingTile)
        update();
}
