// Drag and drop: a tile dragged onto another swaps their places; a cloud camera, NVR channel or
// LAN camera row dropped on a tile binds there. Payloads carry ids that are looked up before use; anything
// from another process, with an unknown id or of another kind is refused.
#include "05_VideoWindow/videolable.h"

#include "01_DeviceTree/droppayload.h"
#include "01_DeviceTree/iotitem.h"
#include "05_VideoWindow/dormancybox.h"
#include "13_LoginPage/iotlogin.h"
#include "camera/cameradevice.h"
#include "toolWidget/custom_message_dialog/custommessagedialog.h"

#include <QDebug>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>

namespace {

const char kTilePrefix[] = "videolabel:";

// The live tile a "videolabel:<chIndex>" tag names, or null.
VideoLable *tileOfTag(const QString &tag)
{
    if (!tag.startsWith(QLatin1String(kTilePrefix)))
        return nullptr;
    bool ok = false;
    const uint n = tag.mid(int(sizeof kTilePrefix) - 1).toUInt(&ok);
    return ok ? VideoLable::tileByChIndex(n) : nullptr;
}

// The tag of a payload this tile can take, or an empty text.
QString acceptableTag(const QMimeData *mime)
{
    QString tag;
    if (!dropdata::readTag(mime, &tag))
        return QString();
    if (tileOfTag(tag) || dropdata::resolveLanCam(tag) || dropdata::resolveIotCam(tag, nullptr))
        return tag;
    return QString();
}

} // namespace

QMimeData *VideoLable::dragMimeData() const
{
    return dropdata::make(tr("窗口:%1").arg(screenIndex),
                          QLatin1String(kTilePrefix) + QString::number(chIndex));
}

void VideoLable::mouseMoveEvent(QMouseEvent *event)
{
    if (moveZoomedPicture(event))
        return;
    if (doubleClicked || digitalZoomOn || !(event->buttons() & Qt::LeftButton))
        return;
    if (!IotItem::dragDistanceReached(pressPos, event->localPos().toPoint()))
        return;
    auto *drag = new QDrag(this);
    drag->setMimeData(dragMimeData());
    drag->exec(Qt::MoveAction);
}

void VideoLable::dragEnterEvent(QDragEnterEvent *event)
{
    if (digitalZoomOn || !event->mimeData()->hasText())
        return;
    const QString tag = acceptableTag(event->mimeData());
    qDebug() << "dragEnterEvent" << tag;
    if (tag.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

void VideoLable::dropEvent(QDropEvent *event)
{
    if (digitalZoomOn || !event->mimeData()->hasText())
        return;
    const QString tag = acceptableTag(event->mimeData());
    if (tag.isEmpty()) {
        event->ignore();
        return;
    }
    if (VideoLable *source = tileOfTag(tag)) {
        swapWith(source);
        event->acceptProposedAction();
        return;
    }
    // A paint under way ends before the tile takes another device.
    paintMutex.lock();
    paintMutex.unlock();
    if (CameraDevice *camera = dropdata::resolveLanCam(tag)) {
        dropLanCamera(camera);
    } else {
        qDebug() << "str.contains(iot_cam_,Qt::CaseSensitive)";
        dropCloudDevice(tag);
    }
    event->acceptProposedAction();
}

void VideoLable::swapWith(VideoLable *source)
{
    VideoLable *target = this;
    if (source->screenIndex == target->screenIndex)
        return;
    qSwap(source->screenIndex, target->screenIndex);
    IOTLogin *session = getIotUser();
    const std::pair<QVDevice *, VideoLable *> moved[] = {
        {target->qvCameraPoint, target}, {source->qvCameraPoint, source},
        {target->fourthGenerationCamera, target}, {source->fourthGenerationCamera, source}};
    for (const auto &m : moved)
        if (m.first)
            emit session->sendLabelQVCameraConnected(m.first, int(m.second->screenIndex) + 1, true, true);
    emit target->screenIndexChange(int(source->screenIndex), int(target->screenIndex));
    source->dormancyBoxUpdatePos();
    target->dormancyBoxUpdatePos();
    selectIndex = source->chIndex;
    restyleAll();
    emit target->videoSelect(selectIndex);
    emit target->videoSelectExchange();
    target->hideOverlaysForDrop();
    source->hideOverlaysForDrop();
}

void VideoLable::dropCloudDevice(const QString &tag)
{
    dropdata::IotCam cam;
    if (!dropdata::resolveIotCam(tag, &cam))
        return;
    if (cam.record->liveInUse && !isOwnDevice(cam.record)) {
        auto *notice = new CustomMessageDialog(this);
        notice->setDialogKind(CUS_MESSAGE_CLOUD_ONE_PREVIEW);
        notice->activateWindow();
        notice->show();
        return;
    }
    setQvCamera(cam.record, cam.channel, cam.channelSerial);
    cusBoxShow(true);
    hideOverlaysForDrop();
    selectThis(false);
    emit videoSelect(chIndex);
    emit videoSelectExchange();
}
