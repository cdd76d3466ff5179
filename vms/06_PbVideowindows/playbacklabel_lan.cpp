// A LAN camera on a playback tile: a playback copy of the clicked camera is bound, its record
// list and next-record times are relayed, and the frame times of its playback reach the
// timeline. The camera model plays into the tile's frame player through `labInfo`.
#include "playbacklabel.h"

#include "05_VideoWindow/videocontrlbox.h"
#include "05_VideoWindow/videodigitalzoomwgt.h"
#include "camera/cameradevice.h"
#include "camera/registeredcamera.h"
#include "pbclipdownload.h"
#include "toolWidget/custom_message_dialog/custommessagedialog.h"
#include "toolWidget/customstatebox.h"
#include "QvplayerImage.h"

#include <QDebug>
#include <QPointer>

#include <cstring>

// The frame player's frame-time report (kind 2) may come from a player thread: only the time is
// kept there, and a changed time goes on to the GUI thread.
void PlayBackLabel::registerLanFrameTime()
{
    labInfo.player = &mplayer;
    labInfo.window = renderWindow;
    labInfo.mutex = &bindMutex;
    labInfo.index = int(chNo);
    QPointer<PlayBackLabel> self(this);
    std::shared_ptr<std::atomic<qint64>> last = lanFrameTime;
    mplayer.RegisterCommonCallback(2, [self, last](int, const void *buf, int len) {
        if (!buf || len <= 0)
            return;
        qint64 time = 0;
        std::memcpy(&time, buf, size_t(qMin(len, int(sizeof time))));
        if (last->exchange(time) == time)
            return;
        QMetaObject::invokeMethod(self, [self, time] {
            if (self)
                self->receiveImg(int(time));
        }, Qt::QueuedConnection);
    });
}

void PlayBackLabel::cameraClickedPlay(unsigned long long camera_id)
{
    qDebug() << "PlayBackLabel::cameraClickedPlay";
    // The id is a camera's address: it is taken only when the registry holds that camera.
    playLanCamera(registeredCamera(camera_id));
}

void PlayBackLabel::playLanCamera(CameraDevice *camera)
{
    if (!camera || digitalZoomMode)
        return;
    if (isDownloading) {
        showDialog(CUS_MESSAGE_DOWNLOAD_BUSY);
        return;
    }
    if (!camera->getPlaybackAllowed()) {
        showDialog(CUS_MESSAGE_NO_PLAYBACK_PERMISSION);
        return;
    }
    // A copy of its own: several tiles may play one camera; the model releases the copy.
    auto *copy = new CameraDevice;
    copy->setCameraParentCam(camera);
    setCamera(copy);
    restyleSelection(chNo, true);
    if (current_camera)
        vdBoxShow();
}

void PlayBackLabel::unbindLanCamera()
{
    CameraDevice *camera = current_camera;
    if (!camera)
        return;
    camera->setIsCloseCamera(true);
    disconnect(camera, &CameraDevice::sendNextVideoTime, this, &PlayBackLabel::refresh_start_end_Utc);
    disconnect(camera, &CameraDevice::sendCurrCameraVideoListCamera, this, &PlayBackLabel::sendCurrCameraVideoListLab);
    disconnect(camera, &CameraDevice::sendCurrCameraVideoSearchFailedCamera, this, &PlayBackLabel::recordSearchFailed);
    {
        std::lock_guard<std::recursive_mutex> sync(lanBindMutex);
        QMutexLocker lock(&bindMutex);
        labInfo.handle = nullptr;
        current_camera = nullptr;
    }
    *lanFrameTime = 0;
    // A copy without a download is deleted here: nothing of it is read afterwards.
    camera->pbCameraDisconnect(&labInfo);
    emit sendCameraIsNull(this);
}

void PlayBackLabel::setCamera(CameraDevice *camera)
{
    multiScreenRestore();
    renderState = -1;
    leaveSleepingState();
    digitalZoomMode = false;
    if (!camera) {
        setToolTip(QString());
        if (!current_camera) {
            qDebug() << "lab->current_camera == NULL";
            return;
        }
        unbindLanCamera();
        emit sendCameraConnected(chNo);
        return;
    }
    pbBox->raise();
    if (current_camera)
        unbindLanCamera();
    else if (current_qvcamera)
        releaseCloudDevice();
    {
        std::lock_guard<std::recursive_mutex> sync(lanBindMutex);
        QMutexLocker lock(&bindMutex);
        labInfo.handle = camera->getHandle();
        current_camera = camera;
    }
    setToolTip(camera->getName());
    camera->setCurrPbScreen(&labInfo);
    cameraChanged = true;
    pbBoxShow();
    camera->pbCameraConnect(&labInfo);
    connect(camera, &CameraDevice::sendNextVideoTime, this, &PlayBackLabel::refresh_start_end_Utc);
    connect(camera, &CameraDevice::sendCurrCameraVideoListCamera, this, &PlayBackLabel::sendCurrCameraVideoListLab);
    connect(camera, &CameraDevice::sendCurrCameraVideoSearchFailedCamera, this, &PlayBackLabel::recordSearchFailed);
    emit sendCameraConnected(chNo);
}

void PlayBackLabel::recordSearchFailed(void *, CameraDevice *camera)
{
    if (!camera || camera != current_camera)
        return; // the tile holds another camera by now
    qWarning() << "record search failed for" << camera->getName();
    PbClipDownload::toast(tr("加载失败"));
}

// The time of the LAN frame on screen, already UTC: it moves the timeline inside the current
// record, and the day's last record end shows the end notice.
void PlayBackLabel::receiveImg(int time)
{
    CameraDevice *camera = current_camera;
    if (!camera)
        return;
    const qint64 t = time;
    if (t >= curStartUtc && t <= curEndUtc && sendImageUtcFlag) {
        currPlayUtcTime = int(t);
        emit sendCurrImageUtcTime(unsigned(t));
    }
    const video_time_t *list = camera->getAllVideoList();
    const int count = *camera->getCameraVideoCount();
    if (list && count > 0 && t == qint64(list[0].end)) {
        qvplayerImage->hide();
        qvplayerImageMulti->hide();
        endTipWidget->move((width() - endTipWidget->width()) / 2, (height() - endTipWidget->height()) / 2);
        endTipWidget->show();
        endTipWidget->raise();
        emit sendPlayBackFinish();
        dayPlayEnded = true;
    } else {
        dayPlayEnded = false;
        endTipWidget->hide();
    }
}

void PlayBackLabel::recvDelSignalFromCameraStorage(CameraDevice *point)
{
    videoContrlBox->hide();
    CameraDevice *camera = current_camera;
    if (!point || !camera || camera->getCameraParentCam() != point)
        return;
    // The camera's command handle is going: the copy is let go even while it downloads (the
    // download cannot go on without the camera), and no busy dialog holds it back.
    isDownloading = false;
    closeCamera();
}
