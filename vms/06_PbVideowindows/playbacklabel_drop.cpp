// Pointer handling: the tile as a drag source, drops of tree rows and of other tiles (which swap
// places), panning and wheel zoom, double-click, hover and resize. Payloads carry ids that are
// looked up before use; a payload from another process, with an unknown id (a source that is
// gone) or of another kind is refused.
#include "06_PbVideowindows/playbacklabel.h"

#include "01_DeviceTree/droppayload.h"
#include "01_DeviceTree/iotitem.h"
#include "05_VideoWindow/dormancybox.h"
#include "05_VideoWindow/videocontrlbox.h"
#include "05_VideoWindow/videolable_layout.h"
#include "06_PbVideowindows/localcloudstatuswidget.h"
#include "13_LoginPage/iotlogin.h"
#include "toolWidget/custom_message_dialog/custommessagedialog.h"
#include "toolWidget/customstatebox.h"

#include <QCursor>
#include <QDebug>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "QvplayerImage.h"

namespace {

const char kTilePrefix[] = "playbacklabel:";

PlayBackLabel *tileOfTag(const QString &tag)
{
    if (!tag.startsWith(QLatin1String(kTilePrefix)))
        return nullptr;
    bool ok = false;
    const uint n = tag.mid(int(sizeof kTilePrefix) - 1).toUInt(&ok);
    return ok ? PlayBackLabel::tileByChNo(n) : nullptr;
}

// The tag of a payload this process made; empty otherwise. What it names is looked up before
// use, so a drag whose source tile or device is gone by the drop names nothing.
QString ownTag(const QDropEvent *event)
{
    QString tag;
    if (!dropdata::readTag(event->mimeData(), &tag))
        return QString();
    return tag;
}

} // namespace

QMimeData *PlayBackLabel::dragMimeData() const
{
    return dropdata::make(tr("窗口:%1").arg(screenIndex),
                          QLatin1String(kTilePrefix) + QString::number(chNo));
}

void PlayBackLabel::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint at = event->localPos().toPoint();
    if (digitalZoomMode && leftPressed) {
        if (at.x() > 0 && at.x() < width() && at.y() > 0 && at.y() < height()) {
            qvplayerImage->move3(at.x() - movePoint.x(), at.y() - movePoint.y());
            movePoint = at;
        }
    }
    if (digitalZoomMode || !(event->buttons() & Qt::LeftButton) || doubleClickGuard)
        return;
    if (!IotItem::dragDistanceReached(pressPoint, at))
        return;
    auto *drag = new QDrag(this);
    drag->setMimeData(dragMimeData());
    drag->exec(Qt::MoveAction);
}

void PlayBackLabel::mouseReleaseEvent(QMouseEvent *event)
{
    doubleClickGuard = false;
    if (event->button() == Qt::LeftButton)
        leftPressed = false;
    qDebug() << "mouseReleaseEvent";
    update();
}

void PlayBackLabel::mouseDoubleClickEvent(QMouseEvent *)
{
    qDebug() << "mouseDoubleClickEvent";
    if (chNo == playSelectIndex) {
        emit videoDoubleClick(screenIndex);
        isSampleMode = false;
        pbBox->setDisplayMode(false, false, qvplayer);
    }
    doubleClickGuard = true;
}

void PlayBackLabel::enterEvent(QEvent *)
{
    emit enterLabelEvent(int(chNo));
    pbBox->setShowState();
}

void PlayBackLabel::leaveEvent(QEvent *)
{
    const QPoint g = mapToGlobal(QPoint(0, 0));
    const QPoint c = QCursor::pos();
    if (g.x() < c.x() && c.x() < g.x() + width() && g.y() < c.y() && c.y() < g.y() + height())
        return;
    if (pbBox->isVisible())
        pbBox->setHideState();
    if (current_qvcamera) {
        pbBox->hide();
        pbBox->show();
        qvplayerImage->activateWindow();
    }
}

void PlayBackLabel::wheelEvent(QWheelEvent *event)
{
    if (!digitalZoomMode || chNo != playSelectIndex)
        return;
    QLayoutItem *first = sdLayout->itemAt(0);
    auto *target = first ? qobject_cast<QvplayerImage *>(first->widget()) : nullptr;
    if (target != qvplayerImage && target != qvplayerImageMulti)
        return;
    const QPoint at = event->position().toPoint();
    target->zoom3(event->angleDelta().y() > 0 ? 1 : -1, at.x(), at.y());
}

void PlayBackLabel::resizeEvent(QResizeEvent *event)
{
    dormancyBoxUpdatePos();
    if (localCloudStatusWgt->isVisible())
        localCloudStatusWgtShow();
    QFrame::resizeEvent(event);
}

// ---- Drops ----------------------------------------------------------------------------------

void PlayBackLabel::dragEnterEvent(QDragEnterEvent *event)
{
    qDebug() << "dragEnterEvent";
    if (digitalZoomMode)
        return;
    if (!event->mimeData()->hasText()) {
        event->ignore();
        return;
    }
    const QString tag = ownTag(event);
    qDebug() << "dragEnterEvent tag" << tag;
    const bool tile = tileOfTag(tag) != nullptr && !maximizedMark;
    // A LAN row is taken in here even without playback right: the drop tells the user why.
    if (tile || dropdata::resolveIotCam(tag, nullptr) || dropdata::resolveLanCam(tag))
        event->acceptProposedAction();
    else
        event->ignore();
}

void PlayBackLabel::dropEvent(QDropEvent *event)
{
    if (digitalZoomMode)
        return;
    qDebug() << "dropEvent";
    const QString tag = event->mimeData()->hasText() ? ownTag(event) : QString();
    if (PlayBackLabel *source = tileOfTag(tag)) {
        swapWith(source);
    } else if (tag.startsWith(QLatin1String("iot_cam_"))) {
        dropCloudDevice(tag);
    } else if (CameraDevice *camera = dropdata::resolveLanCam(tag)) {
        // A LAN camera row: only a camera the registry holds is taken. The tile is selected
        // only when the camera binds; a refused one leaves the selection alone.
        qDebug() << "msg_from_camera" << tag;
        playLanCamera(camera);
    } else {
        qDebug() << "dropEvent not self";
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

void PlayBackLabel::dropCloudDevice(const QString &tag)
{
    if (isDownloading) {
        showDialog(CUS_MESSAGE_DOWNLOAD_BUSY);
        return;
    }
    qDebug() << "str.contains(iot_cam_,Qt::CaseSensitive)" << tag;
    dropdata::IotCam cam;
    if (!dropdata::resolveIotCam(tag, &cam))
        return;
    if (cam.record->pbInUse && !isOwnDevice(cam.record)) {
        showDialog(CUS_MESSAGE_CLOUD_ONE_PLAYBACK);
        return;
    }
    setQvCamera(cam.record, cam.channel, cam.channelSerial);
    restyleSelection(chNo, true);
    if (current_qvcamera)
        videoContrlBox->hide();
}

void PlayBackLabel::swapWith(PlayBackLabel *source)
{
    PlayBackLabel *target = this;
    if (source->screenIndex != target->screenIndex)
        qSwap(source->screenIndex, target->screenIndex);
    IOTLogin *session = getIotUser();
    const std::pair<QVDevice *, PlayBackLabel *> moved[] = {
        {target->current_qvcamera, target}, {source->current_qvcamera, source},
        {target->fourthGenerationCamera, target}, {source->fourthGenerationCamera, source}};
    for (const auto &m : moved)
        if (m.first)
            emit session->sendLabelQVCameraConnected(m.first, int(m.second->screenIndex) + 1, false, true);
    emit target->screenIndexChange(int(source->screenIndex), int(target->screenIndex));
    playSelectIndex = source->chNo;
    restyleAll();
    if (source->screenIndex == target->screenIndex)
        return;
    source->dormancyBoxUpdatePos();
    target->dormancyBoxUpdatePos();
    for (PlayBackLabel *tile : qAsConst(mPlayVideoList))
        if (tile->chNo == playSelectIndex || int(tile->chNo) == prevplaySelectIndex)
            tile->update();
    emit target->videoSelect(source->chNo);
    target->videoContrlBox->hide();
    source->videoContrlBox->hide();
    source->localCloudStatusWgt->hide();
    target->localCloudStatusWgtShow();
}
