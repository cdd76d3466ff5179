// The tile's overlays: when each shows, where it goes, how their buttons switch one another, and
// placing them again or closing them for the grid. They are child widgets of the tile, placed in
// its own coordinates.
#include "05_VideoWindow/videolable.h"

#include "05_VideoWindow/dormancybox.h"
#include "05_VideoWindow/overlaykit.h"
#include "05_VideoWindow/presetpointlist.h"
#include "05_VideoWindow/videocontrlbox.h"
#include "05_VideoWindow/videodigitalzoomwgt.h"
#include "05_VideoWindow/videodirectwgt.h"
#include "05_VideoWindow/videolable_layout.h"
#include "05_VideoWindow/videozoomfocuswgt.h"
#include "05_VideoWindow/watchtowerposition.h"
#include "13_LoginPage/iotlogin.h"
#include "camera/cameradevice.h"
#include "mainvms.h"
#include "toolWidget/custom_message_dialog/custommessagedialog.h"
#include "toolWidget/customstatebox.h"

#include <QDebug>

#include "QvplayerImage.h"

using namespace tilelayout;

// The listed overlay actions are each forwarded as one OperateDeviceSignal, so anything that
// listens sees use of any of these overlays as operating the device. Qt calls slots in the order
// they were connected, so for the preset-list and collect buttons this signal goes out before
// their own handlers below run.
void VideoLable::connectOverlays()
{
    auto operated = [this] { emit OperateDeviceSignal(); };
    connect(videoContrlBox, &VideoContrlBox::videoBoxClicked, this, operated);
    connect(videoDirectWgt, &VideoDirectWgt::ptzAction, this, operated);
    connect(videoDirectWgt, &VideoDirectWgt::ptzIotAction, this, operated);
    connect(videoZoomFocusWgt, &VideoZoomFocusWgt::zoomFocusAction, this, operated);
    connect(videoZoomFocusWgt, &VideoZoomFocusWgt::presetPointListBtnPress, this, operated);
    connect(videoZoomFocusWgt, &VideoZoomFocusWgt::collectPresetPointBtnPress, this, operated);
    connect(presetPointVerticalList, &PresetPointListBase::jumpPresetPointImage, this, operated);
    connect(presetPointVerticalList, &PresetPointListBase::deletePresetPoint, this, operated);
    connect(presetPointHorizontalList, &PresetPointListBase::jumpPresetPointImage, this, operated);
    connect(presetPointHorizontalList, &PresetPointListBase::deletePresetPoint, this, operated);
    connect(videoDigitalZoomWgt, &VideoDigitalZoomWgt::DigitalZoomAction, this, operated);

    // The button handlers below switch overlays on and off. presetPointListBtnPress and
    // collectPresetPointBtnPress are each connected a second time here, after the forwarding
    // lambda above.
    connect(videoContrlBox, &VideoContrlBox::videoBoxSendChangeMulti, this, &VideoLable::multiScreenExchange);
    connect(videoContrlBox, &VideoContrlBox::videoBoxGimbal, this, &VideoLable::gimbalButton);
    connect(videoContrlBox, &VideoContrlBox::videoBoxPetFeed, this, &VideoLable::videoWindowPetFeed);
    connect(videoContrlBox, &VideoContrlBox::videoBoxDigitalZoom, this, &VideoLable::digitalZoomButton);
    connect(videoDigitalZoomWgt, &VideoDigitalZoomWgt::DigitalZoomWidgetClosed, this, &VideoLable::digitalZoomClosed);
    connect(videoZoomFocusWgt, &VideoZoomFocusWgt::closeBtnPress, this, &VideoLable::zoomFocusClosed);
    connect(videoZoomFocusWgt, &VideoZoomFocusWgt::presetPointListBtnPress, this, &VideoLable::presetListButton);
    connect(videoZoomFocusWgt, &VideoZoomFocusWgt::watchTowerPositionBtnPress, this, &VideoLable::watchTowerButton);
    connect(videoZoomFocusWgt, &VideoZoomFocusWgt::collectPresetPointBtnPress, this, &VideoLable::collectButton);

    // Queued: the tile closes once the overlay's click handling has returned.
    connect(customStateBox, &CustomStateBox::toClose, this, &VideoLable::closeCamera, Qt::QueuedConnection);
    // This connection is direct, so the tile is deselected at once, before the queued closeCamera
    // runs.
    connect(customStateBox, &CustomStateBox::toClose, this, [this] { selectThis(false); });
}

// ---- Show functions -------------------------------------------------------------------------

void VideoLable::vdBoxShow()
{
    // A LAN camera (cameraPoint) is handled first and returns. A negative channel from getChan()
    // is clamped to 0, so -1 becomes 0. The bar is moved before it is shown, and its width is not
    // adjusted on this path.
    if (CameraDevice *camera = cameraPoint) {
        // A LAN camera's bar shows whether or not a picture has come yet.
        videoContrlBox->setChIndex(screenIndex, narrowBar(width()), unsigned(qMax(camera->getChan(), 0)),
                                   char(*camera->getCameraMotionState()));
        videoContrlBox->move(bottomRightInside(QPoint(0, 0), width(), height(), videoContrlBox->size()));
        overlaykit::showOverlay(videoContrlBox);
        return;
    }
    // A cloud camera's bar only appears while paintMode is 0 or 1. Any other mode, or no cloud
    // camera at all, leaves the bar as it is.
    if (!qvCameraPoint || (paintMode != 0 && paintMode != 1))
        return;
    // The definition state is the stream id offset by 100, so stream id 101 is reported as 1.
    emit definitioStateChanged(qvPlayer->mdevice.streamId - 100);
    // A non-empty nvrSnNum means the camera sits behind a recorder, whose channel numbers start at
    // 1. Channel 3 therefore becomes index 2. A camera on its own always uses index 0.
    const bool channel = qvPlayer->nvrSnNum[0] != 0;
    videoContrlBox->setPreIndex(screenIndex, narrowBar(width()), channel ? unsigned(qvPlayer->channel - 1) : 0u,
                                &qvPlayer->mdevice);
    // The bar is shown and its width fitted to its buttons before it is moved, because
    // bottomRightInside places it by its final size.
    overlaykit::showOverlay(videoContrlBox);
    videoContrlBox->adjustWidthBasedOnButtons();
    videoContrlBox->move(bottomRightInside(QPoint(0, 0), width(), height(), videoContrlBox->size()));
    activateMain();
}

void VideoLable::cusBoxShow(bool detail)
{
    // Nothing is shown unless the tile holds some camera: a cloud one, a sleeping low-power one or
    // a LAN one.
    if (!qvCameraPoint && !fourthGenerationCamera && !cameraPoint)
        return;
    customStateBox->move(topRight(QPoint(0, 0), width(), customStateBox->size()));
    overlaykit::showOverlay(customStateBox);
    // The readings come from the cloud player's device: a LAN camera has none to show.
    customStateBox->setDisplayMode(stateBoxDetail(width()) && detail && !cameraPoint, true, qvPlayer);
}

void VideoLable::cusBoxHideState()
{
    // setHideState is only applied to a box that is visible within the tile.
    if (customStateBox->isVisibleTo(this))
        customStateBox->setHideState();
}

void VideoLable::ptzBoxShow()
{
    // The preset list takes the pad's place, so the pad stays hidden while the list is on.
    // activateMain is skipped here too.
    if (presetListOn)
        return;
    if (ptzBoxOn) {
        // The pad's position also depends on the control bar's height, which is passed in with the
        // tile height.
        videoDirectWgt->move(panTiltPad(QPoint(0, 0), height(), videoDirectWgt->size(),
                                        videoContrlBox->height()));
        overlaykit::showOverlay(videoDirectWgt);
    }
    activateMain();
}

void VideoLable::zmfBoxShow()
{
    if (zoomFocusBoxOn) {
        QVHttpReq *http = getQVHttpReqInterface();
        // Watch-tower support needs preset support and the lowest bit of check_is_wtl. When there
        // is no cloud camera, both stay false.
        const bool preset = qvCameraPoint && http->checkIsSupporPreset(qvCameraPoint);
        const bool watch = preset && (http->check_is_wtl(qvCameraPoint->snNum) & 1);
        videoZoomFocusWgt->isSupportPresetPointAndWatchTower(preset, watch);
        overlaykit::showOverlay(videoZoomFocusWgt);
        videoZoomFocusWgt->adjustWidthOnButtons();
        videoZoomFocusWgt->move(bottomRightFlush(QPoint(0, 0), width(), height(), videoZoomFocusWgt->size()));
        // The zoom-focus bar replaces the control bar at the bottom right, so the control bar is
        // hidden while it shows.
        videoContrlBox->hide();
        // The vertical list is refilled even while it is hidden, so it is current when it opens.
        presetPointVerticalList->setPresetPointList(presetList());
    }
    activateMain();
}

void VideoLable::dzBoxShow()
{
    // The digital-zoom bar also takes the control bar's place. digitalZoomClosed brings the
    // control bar back.
    if (digitalZoomOn) {
        overlaykit::showOverlay(videoDigitalZoomWgt);
        videoDigitalZoomWgt->adjustWidthOnButtons();
        videoDigitalZoomWgt->move(bottomRightFlush(QPoint(0, 0), width(), height(), videoDigitalZoomWgt->size()));
        videoContrlBox->hide();
    }
    activateMain();
}

void VideoLable::ppvlWBoxShow()
{
    if (presetListOn) {
        const QPoint g(0, 0);
        PresetPointListBase *list = nullptr;
        // The horizontal list is only used when the main window is maximised and this tile is in
        // single-screen mode. Every other case uses the vertical list.
        if (MainVms::m_ismaxed && singleScreen) {
            list = presetPointHorizontalList;
            list->move(horizontalPresetList(g, height(), list->size()));
        } else {
            list = presetPointVerticalList;
            list->move(verticalPresetList(g, height(), list->size()));
        }
        overlaykit::showOverlay(list);
        // The list is filled after it is shown. presetList() may return null, which is passed on
        // unchanged.
        list->setPresetPointList(presetList());
    }
    activateMain();
}

QList<presetPointInfo> *VideoLable::presetList() const
{
    // The session's cached list for this tile's cloud player. It may be null, and watchTowerButton
    // checks for that.
    return getIotUser()->getPresetPointInfoList(qvPlayer);
}

bool VideoLable::presetListsFitNow() const
{
    // The fit is judged from the vertical list's width, the control bar's width and the tile's
    // width. The same test is used whichever list would be shown.
    return presetListsFit(presetPointVerticalList->width(), videoContrlBox->width(), width());
}

void VideoLable::hidePresetLists()
{
    presetPointVerticalList->hide();
    presetPointHorizontalList->hide();
}

// ---- Placing again and closing --------------------------------------------------------------

void VideoLable::updateToolPos()
{
    // Each overlay that is visible within the tile is placed again by running its show function.
    // Those functions check their on-flags again, so for example a pad that is visible while
    // presetListOn is true is not moved. The status box is always asked for its detail view here.
    if (videoContrlBox->isVisibleTo(this))
        vdBoxShow();
    if (customStateBox->isVisibleTo(this))
        cusBoxShow(true);
    if (videoDirectWgt->isVisibleTo(this))
        ptzBoxShow();
    if (videoZoomFocusWgt->isVisibleTo(this))
        zmfBoxShow();
    dormancyBoxUpdatePos();
    if (videoDigitalZoomWgt->isVisibleTo(this))
        dzBoxShow();
    // Preset lists are only placed again while they still fit. Otherwise they stay where they are.
    if (presetListsFitNow() && (presetPointVerticalList->isVisibleTo(this) || presetPointHorizontalList->isVisibleTo(this)))
        ppvlWBoxShow();
}

void VideoLable::closeToolBoxs()
{
    // Only the widgets are hidden. presetListOn and digitalZoomOn keep their values, so the
    // overlays can come back when their buttons are pressed again.
    for (QWidget *w : {static_cast<QWidget *>(videoContrlBox), static_cast<QWidget *>(customStateBox),
                       static_cast<QWidget *>(videoDirectWgt), static_cast<QWidget *>(videoZoomFocusWgt),
                       static_cast<QWidget *>(videoDigitalZoomWgt)}) {
        if (w->isVisibleTo(this))
            w->hide();
    }
    if (presetPointVerticalList->isVisibleTo(this) || presetPointHorizontalList->isVisibleTo(this))
        hidePresetLists();
    // The pad and zoom-focus wishes are cleared only when closeClearsPadWishes says so for this
    // width. Otherwise they survive the close.
    if (closeClearsPadWishes(width())) {
        ptzBoxOn = false;
        zoomFocusBoxOn = false;
    }
}

void VideoLable::hideOverlaysForDrop()
{
    // The status box and the digital-zoom bar are left as they are, and no on-flag changes.
    videoContrlBox->hide();
    videoDirectWgt->hide();
    videoZoomFocusWgt->hide();
    hidePresetLists();
}

// ---- Buttons of the overlays ----------------------------------------------------------------

void VideoLable::gimbalButton()
{
    // The pad flag is flipped first on every path. On the zoom-focus path it is then forced back
    // to true.
    ptzBoxOn = !ptzBoxOn;
    // For a LAN camera the pad is bound to that camera, with the cloud player cleared, and is
    // toggled by whether it is visible.
    if (CameraDevice *camera = cameraPoint) {
        if (videoDirectWgt->isVisibleTo(this)) {
            videoDirectWgt->hide();
        } else {
            videoDirectWgt->setSelectIot(nullptr);
            videoDirectWgt->setSelectCam(camera);
            ptzBoxShow();
        }
        return;
    }
    if (!qvCameraPoint)
        return;
    // From here on the pad drives the cloud player, so any LAN camera binding is dropped.
    videoDirectWgt->setSelectCam(nullptr);
    // A device with zoom and focus switches the zoom-focus bar instead. The pad is always shown
    // beside it, and the preset list is closed because the pad takes its place.
    if (getQVHttpReqInterface()->check_is_zmf(qvPlayer->mdevice.snNum)) {
        zoomFocusBoxOn = !zoomFocusBoxOn;
        if (videoZoomFocusWgt->isVisibleTo(this))
            videoZoomFocusWgt->hide();
        else
            zmfBoxShow();
        presetListOn = false;
        hidePresetLists();
        ptzBoxOn = true;
        videoDirectWgt->setSelectIot(qvPlayer);
        ptzBoxShow();
        return;
    }
    // A plain pan-tilt cloud camera just toggles the pad by whether it is visible.
    if (videoDirectWgt->isVisibleTo(this)) {
        videoDirectWgt->hide();
    } else {
        videoDirectWgt->setSelectIot(qvPlayer);
        ptzBoxShow();
    }
}

void VideoLable::digitalZoomButton()
{
    // Each press flips the wish. dzBoxShow then shows the bar only when the flag is now on, and
    // otherwise does nothing to it.
    digitalZoomOn = !digitalZoomOn;
    dzBoxShow();
}

void VideoLable::digitalZoomClosed()
{
    // The flag is flipped, not cleared, so this must only follow a bar that was on. The control
    // bar is then shown again in the bar's place.
    digitalZoomOn = !digitalZoomOn;
    videoDigitalZoomWgt->hide();
    vdBoxShow();
}

void VideoLable::zoomFocusClosed()
{
    if (!qvCameraPoint)
        return;
    // The pad is toggled the same way gimbalButton toggles it for a plain cloud camera.
    ptzBoxOn = !ptzBoxOn;
    if (videoDirectWgt->isVisibleTo(this)) {
        videoDirectWgt->hide();
    } else {
        videoDirectWgt->setSelectIot(qvPlayer);
        ptzBoxShow();
    }
    // An open preset list is closed, since it shares the pad's place.
    if (presetListOn) {
        presetListOn = false;
        hidePresetLists();
    }
    if (getQVHttpReqInterface()->check_is_zmf(qvPlayer->mdevice.snNum)) {
        zoomFocusBoxOn = !zoomFocusBoxOn;
        // This checks isHidden rather than isVisibleTo. When the bar closes, the control bar is
        // shown first and the zoom-focus bar is hidden after it.
        if (videoZoomFocusWgt->isHidden()) {
            zmfBoxShow();
        } else {
            vdBoxShow();
            videoZoomFocusWgt->hide();
        }
    }
}

void VideoLable::presetListButton()
{
    // While the lists do not fit the tile, the button does nothing and no flag changes.
    if (!presetListsFitNow())
        return;
    // The list and the pad swap places. Closing the list brings the pad back, and opening the list
    // hides the pad and turns its wish off.
    if (presetListOn) {
        presetListOn = false;
        hidePresetLists();
        ptzBoxOn = true;
        ptzBoxShow();
        return;
    }
    presetListOn = true;
    ptzBoxOn = false;
    if (videoDirectWgt->isVisibleTo(this))
        videoDirectWgt->hide();
    ppvlWBoxShow();
}

void VideoLable::collectButton()
{
    // This only opens the list if it is not already open. The capture itself runs in
    // collectPresetPoint, which is connected to the same button after this slot.
    if (presetListsFitNow() && !presetListOn) {
        presetListOn = true;
        if (videoDirectWgt->isVisibleTo(this))
            videoDirectWgt->hide();
        ppvlWBoxShow();
    }
}

void VideoLable::watchTowerButton()
{
    QList<presetPointInfo> *presets = presetList();
    // A watch-tower position needs at least one preset, so a null or empty cached list only shows
    // a notice.
    if (!presets || presets->isEmpty()) {
        auto *notice = new CustomMessageDialog(this);
        notice->setDialogKind(CUS_MESSAGE_SET_PRESET_FIRST);
        notice->show();
        notice->activateWindow();
        return;
    }
    // The dialog is a child of the tile. Its save signal carries the position text into
    // watchTowerPositionSave.
    auto *dialog = new WatchTowerPosition(this);
    dialog->setQVPlayer(qvPlayer);
    connect(dialog, &WatchTowerPosition::sendSetWatchTowerPositionSignal, this, &VideoLable::watchTowerPositionSave);
    dialog->show();
    dialog->activateWindow();
}

void VideoLable::watchTowerPositionSave(char *str)
{
    qDebug() << "watchTowerPositionSave" << str;
    // The text from the dialog goes to the session unchanged, for this tile's cloud player.
    getIotUser()->saveWatchTowerPosition(qvPlayer, str);
}
