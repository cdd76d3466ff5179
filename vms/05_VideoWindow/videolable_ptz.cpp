// The tile's camera commands from its overlays: pan and tilt of a cloud camera, its motorised
// zoom and focus, and the digital zoom of the picture (buttons, wheel and moving the zoomed
// picture). Results of these writes are not shown: the picture itself tells.
#include "05_VideoWindow/videolable.h"

#include "05_VideoWindow/presetpointlist.h"
#include "05_VideoWindow/videodigitalzoomwgt.h"
#include "05_VideoWindow/videodirectwgt.h"
#include "05_VideoWindow/videozoomfocuswgt.h"

#include <QMouseEvent>
#include <QtMath>
#include <QVBoxLayout>

#include "QvplayerImage.h"

namespace {

// Move and stop data points of the two cloud pan-tilt kinds.
struct PtzPoints
{
    const char *move;
    const char *stop;
    const char *stopValue;
};

const PtzPoints *ptzPointsOf(int kind)
{
    static const PtzPoints kinds[2] = {{"3408679", "3408680", "{}"}, {"3408713", "3408714", ""}};
    return kind == 1 || kind == 2 ? &kinds[kind - 1] : nullptr;
}

// Move values by pad code 1 to 4 (right, left, up, down as the pad sends them to a cloud player).
const char *const kPtzMoves[] = {"{\"ps\":80,\"ts\":0,\"zs\":0}", "{\"ps\":-80,\"ts\":0,\"zs\":0}",
                                 "{\"ps\":0,\"ts\":20,\"zs\":0}", "{\"ps\":0,\"ts\":-20,\"zs\":0}"};

// Lens texts by bar code 0 to 4: stop, zoom in, zoom out, focus in, focus out.
const char *const kZoomFocus[] = {"{\"stop\": 1}", "{\"scale\":1}", "{\"scale\":0}", "{\"focus\":1}", "{\"focus\":0}"};

} // namespace

void VideoLable::connectCommands()
{
    connect(videoDirectWgt, &VideoDirectWgt::ptzAction, this, &VideoLable::videoWindowPtzCtl);
    connect(videoDirectWgt, &VideoDirectWgt::ptzIotAction, this, &VideoLable::videoWindowIOTPtzCtl);
    connect(videoZoomFocusWgt, &VideoZoomFocusWgt::zoomFocusAction, this, &VideoLable::videoLabIotZmfCtl);
    connect(videoDigitalZoomWgt, &VideoDigitalZoomWgt::DigitalZoomAction, this, &VideoLable::videoDigitalZoomCtl);

    // Preset points: after the button's own list handling, which connectOverlays made first.
    connect(videoZoomFocusWgt, &VideoZoomFocusWgt::collectPresetPointBtnPress, this, &VideoLable::collectPresetPoint);
    for (PresetPointListBase *list : {static_cast<PresetPointListBase *>(presetPointVerticalList),
                                      static_cast<PresetPointListBase *>(presetPointHorizontalList)}) {
        connect(list, &PresetPointListBase::jumpPresetPointImage, this, &VideoLable::jumpToPreset);
        connect(list, &PresetPointListBase::deletePresetPoint, this, &VideoLable::deletePreset);
    }
    connect(this, &VideoLable::snapPhotoSuccessSignal, this, &VideoLable::presetSnapped);
    connect(this, &VideoLable::getIotDeviceDpInfoPTZSuccessSignal, this, &VideoLable::presetPositionRead);
    connect(this, &VideoLable::getAppOssTokenSuccessSignal, this, &VideoLable::presetUploaded);
    connect(this, &VideoLable::setPresetPointInfoFail, this, &VideoLable::presetCaptureFailed);
    connect(this, &VideoLable::deletePresetPointInfoFail, this, &VideoLable::presetDeleteFailed);
}

void VideoLable::videoWindowIOTPtzCtl(int code, QVPlayer *player)
{
    if (!player || code < 0 || code > 4)
        return;
    QVHttpReq *http = getQVHttpReqInterface();
    const PtzPoints *points = ptzPointsOf(http->check_is_ptz(player->mdevice.snNum));
    if (!points)
        return;
    const QVMap values = code == 0 ? QVMap{{points->stop, points->stopValue}} : QVMap{{points->move, kPtzMoves[code - 1]}};
    const bool channel = player->nvrSnNum[0] != 0;
    http->setPtz(channel ? player->nvrSnNum : player->mdevice.snNum, values, channel ? player->channel : 0, nullptr);
}

void VideoLable::videoLabIotZmfCtl(int code)
{
    if (!qvPlayer || code < 0 || code > 4)
        return;
    const int channel = qvPlayer->nvrSnNum[0] != 0 ? qvPlayer->channel : 0;
    getQVHttpReqInterface()->setZmf(qvPlayer->mdevice.snNum, kZoomFocus[code], channel, nullptr);
}

void VideoLable::videoDigitalZoomCtl(int code)
{
    if (code != 0 && code != 1)
        return;
    QWidget *big = imageLayout->count() > 0 ? imageLayout->itemAt(0)->widget() : nullptr;
    if (!big || (big != mainImage && big != insetImage))
        return;
    static_cast<QvplayerImage *>(big)->zoom3(code == 0 ? 1 : -1, -1, -1);
}

bool VideoLable::moveZoomedPicture(QMouseEvent *event)
{
    if (!digitalZoomOn || !leftPressed)
        return false;
    // Whole pixels, halves upward.
    const int x = qFloor(event->localPos().x() + 0.5);
    const int y = qFloor(event->localPos().y() + 0.5);
    if (x > 0 && x < width() && y > 0 && y < height()) {
        mainImage->move3(x - movePos.x(), y - movePos.y());
        movePos = QPoint(x, y);
    }
    return true;
}
