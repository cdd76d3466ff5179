// A LAN camera on the tile: the frame-fed player and its binding record, choosing a camera,
// binding it (after the cloud player's logout or the old camera's stop), relaying its state
// signals to the control bar, and letting it go again.
#include "05_VideoWindow/videolable.h"

#include "05_VideoWindow/presetpointlist.h"
#include "05_VideoWindow/videocontrlbox.h"
#include "05_VideoWindow/videodirectwgt.h"
#include "05_VideoWindow/videozoomfocuswgt.h"
#include "13_LoginPage/iotlogin.h"
#include "camera/cameradevice.h"
#include "camera/registeredcamera.h"
#include "toolWidget/customstatebox.h"

#include <QDateTime>
#include <QDebug>
#include <QTimer>

#include "MemPlayer.h"
#include "QvplayerImage.h"

CameraDevice *VideoLable::getCameraPoint() const
{
    return cameraPoint.data();
}

void VideoLable::setPort()
{
    if (mplayerPort >= 0)
        return;
    mplayerPort = mplayer->GetPort();
    // Player threads report here; the tile's signals take the states to the GUI thread.
    mplayer->RegisterStatusCallback([this](int status) { lanPlayerStatus(status); });
    mplayer->RegisterDecodeModeCallBack([this](int mode) { decodeMode = mode; });
    labInfo.player = mplayer;
    labInfo.window = renderWindow;
    labInfo.index = int(chIndex);
}

void VideoLable::lanPlayerStatus(int status)
{
    // Only a player fed by a bound camera shows its picture; a stopped one reports nothing more.
    if (status == 1)
        emit playSuccess();
    else if (status == 2)
        emit d3d11RenderSuccess();
}

void VideoLable::cameraClickedPlay(unsigned long long camera_id)
{
    qDebug() << "VideoLable::cameraClickedPlay";
    if (digitalZoomOn)
        return;
    CameraDevice *camera = registeredCamera(camera_id);
    if (!camera) {
        qDebug() << "cameraClickedPlay: no registered camera" << camera_id;
        return;
    }
    videoContrlBox->hide();
    millisSeconds = QDateTime::currentMSecsSinceEpoch();
    setCamera(camera);
}

void VideoLable::setCamera(CameraDevice *camera)
{
    setPort();
    resetForBinding();
    disconnectShowHandlers();
    const quint32 binding = ++lanBinding;
    ++liveBinding; // a cloud logout still under way binds nothing any more

    if (!camera) {
        setToolTip(QString());
        if (cameraPoint)
            releaseLanCamera({});
        else if (qvCameraPoint)
            setQvCamera(nullptr, 0, QString());
        update();
        return;
    }

    customStateBox->raise();
    QPointer<VideoLable> self(this);
    QPointer<CameraDevice> wanted(camera);
    auto bindLater = [self, wanted, binding] {
        if (!self || binding != self->lanBinding)
            return; // the tile moved on before the old player stopped
        if (!wanted) {
            qDebug() << "setCamera: the camera went before it could be bound";
            self->update();
            return;
        }
        self->bindLanCamera(wanted);
    };
    if (!cameraPoint && qvCameraPoint) {
        releaseCloudForLan(camera);
    } else if (!cameraPoint) {
        bindLanCamera(camera);
    } else {
        releaseLanCamera(bindLater);
    }
    update();
}

void VideoLable::releaseCloudForLan(CameraDevice *camera)
{
    QVDevice *old = qvCameraPoint;
    stopTalkAndRecording(old);
    old->liveSleeping = 0;
    old->liveInUse = 0;
    IOTLogin *session = getIotUser();
    QPointer<VideoLable> self(this);
    QPointer<CameraDevice> wanted(camera);
    const quint32 binding = lanBinding;
    session->QVplayerLiveToLoginoutAndLogin(qvPlayer->sessionCount, qvPlayer, old, [self, wanted, binding](int) {
        if (self && binding == self->lanBinding && wanted)
            self->bindLanCamera(wanted);
    });
    qvPlayer->UnregisterStatusCallback();
    emit session->sendLabelQVCameraConnected(old, int(screenIndex) + 1, true, false);
    qvCameraPoint = nullptr;
}

void VideoLable::releaseLanCamera(std::function<void()> stopped)
{
    CameraDevice *old = cameraPoint;
    if (!old)
        return;
    if (old->getCameraLocalRecording())
        old->cameraRecording();
    // The player reports its stop on its own thread: the next binding runs on the GUI thread.
    VideoLable *tile = this;
    old->disconnectCamera(&labInfo, [tile, stopped] {
        // Queued on the tile: dropped when the tile has gone meanwhile.
        if (stopped)
            QMetaObject::invokeMethod(tile, stopped, Qt::QueuedConnection);
    });
    if (videoDirectWgt->getSelectCam() == old)
        videoDirectWgt->setSelectCam(nullptr);
    for (const QMetaObject::Connection &c : qAsConst(lanConnections))
        disconnect(c);
    lanConnections.clear();
    cameraPoint = nullptr;
}

void VideoLable::bindLanCamera(CameraDevice *camera)
{
    cameraPoint = camera;
    setToolTip(camera->getName());
    camera->connectCamera(&labInfo);
    connectShowHandlers();
    lanConnections << connect(camera, SIGNAL(sendRecordingState(bool)), this, SIGNAL(recordStateChanged(bool)))
                   << connect(camera, SIGNAL(sendMicState(int)), this, SIGNAL(micStateChanged(int)))
                   << connect(camera, SIGNAL(sendDefinitionState(int)), this, SIGNAL(definitioStateChanged(int)))
                   << connect(camera, SIGNAL(sendDayNightMode(int)), this, SIGNAL(dayNightModeChanged(int)));
    videoContrlBox->setAovMode(false);
    aovRealTime = false;
    emit sendCameraConnected(chIndex);
    update();
}

void VideoLable::recvDelSignalFromCameraStorage(CameraDevice *point)
{
    videoContrlBox->hide();
    videoDirectWgt->hide();
    videoZoomFocusWgt->hide();
    hidePresetLists();
    if (point && point == cameraPoint) {
        setCamera(nullptr);
        update();
    }
}

void VideoLable::videoWindowPtzCtl(int code, CameraDevice *camera)
{
    // Only the camera this tile shows takes the pad's codes.
    if (camera && camera == cameraPoint)
        camera->cameraSetPtz(code);
}

void VideoLable::dropLanCamera(CameraDevice *camera)
{
    qDebug() << "str.contains(camera_,Qt::CaseSensitive)";
    millisSeconds = QDateTime::currentMSecsSinceEpoch();
    setCamera(camera);
    hideOverlaysForDrop();
    selectThis(false);
    emit videoSelect(chIndex);
    emit videoSelectExchange();
}
