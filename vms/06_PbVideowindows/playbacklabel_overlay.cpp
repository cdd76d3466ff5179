// The overlays of the tile (state box, control bar, zoom pad, dormancy box, local/cloud buttons),
// and the tile's side of the local/cloud switch. They are child widgets of the tile, placed in its
// own coordinates, so they move, hide and stack with it.
#include "06_PbVideowindows/playbacklabel.h"

#include "05_VideoWindow/dormancybox.h"
#include "05_VideoWindow/overlaykit.h"
#include "05_VideoWindow/videocontrlbox.h"
#include "05_VideoWindow/videodigitalzoomwgt.h"
#include "05_VideoWindow/videolable_layout.h"
#include "06_PbVideowindows/localcloudstatuswidget.h"
#include "06_PbVideowindows/playbackhelpers.h"
#include "06_PbVideowindows/playbacklabel_layout.h"
#include "camera/cameradevice.h"
#include "13_LoginPage/iotlogin.h"
#include "toolWidget/customstatebox.h"

#include <QStackedLayout>
#include <QTimer>

#include "QvplayerImage.h"

// Both zoom paths toggle digitalZoomMode instead of setting it, so the button and the pad's close
// must alternate. DigitalZoomAction has two receivers: its re-emit as OperateSDDeviceSignal
// reaches onOperation through the connection below, and videoDigitalZoomCtl is called as well.
// Calling this twice would double every connection.
void PlayBackLabel::connectOverlays()
{
    connect(videoContrlBox, &VideoContrlBox::videoBoxSendChangeMulti, this, &PlayBackLabel::multiScreenExchange);
    connect(videoContrlBox, &VideoContrlBox::videoBoxDigitalZoom, this, [this](int) {
        digitalZoomMode = !digitalZoomMode;
        dzBoxShow();
    });
    connect(videoDigitalZoomWgt, &VideoDigitalZoomWgt::DigitalZoomAction, this, &PlayBackLabel::OperateSDDeviceSignal);
    connect(videoDigitalZoomWgt, &VideoDigitalZoomWgt::DigitalZoomAction, this, &PlayBackLabel::videoDigitalZoomCtl);
    connect(videoDigitalZoomWgt, &VideoDigitalZoomWgt::DigitalZoomWidgetClosed, this, [this] {
        digitalZoomMode = !digitalZoomMode;
        videoDigitalZoomWgt->hide();
        vdBoxShow();
    });
    connect(localCloudStatusWgt, &localCloudStatusWidget::localCloudStatusChangeSignal, this,
            &PlayBackLabel::localCloudStatusChangeVoid);
    connect(dormancyBox, &DormancyBox::wakeUpSignal, this, &PlayBackLabel::wakeUp);
    // Each tick of the clock timer refreshes the time shown in the dormancy box.
    connect(dormancyClockTimer, &QTimer::timeout, dormancyBox, [this] { dormancyBox->setDormancyTime(); });
    connect(fourthGenTipTimer, &QTimer::timeout, this, &PlayBackLabel::sleepNotice);
    connect(fourthGenSleepTimer, &QTimer::timeout, this, &PlayBackLabel::toCloseFourthGCamera);
    connect(this, &PlayBackLabel::OperateSDDeviceSignal, this, &PlayBackLabel::onOperation);
    // When the alarm page idles, mqttToStopQvplayer stops the SD history still running behind it.
    connect(alarmIdleTimer, &QTimer::timeout, this, &PlayBackLabel::mqttToStopQvplayer);
}

void PlayBackLabel::OperateDevice()
{
    // Reaches onOperation through the self-connection made in connectOverlays.
    emit OperateSDDeviceSignal();
}

// The overlays' origin: the tile's own top-left corner.
static const QPoint kOrigin(0, 0);

void PlayBackLabel::pbBoxShow()
{
    // With nothing bound there is no close button to offer, so the box stays as it is.
    if (!current_camera && !current_qvcamera && !fourthGenerationCamera)
        return;
    pbBox->move(tilelayout::topRight(kOrigin, width(), pbBox->size()));
    pbBox->show();
    // Over the tile's video pages, which come up over it when the page changes: its close button
    // must stay reachable. Raised only when under them, since a paint calls this.
    const QObjectList &kids = children();
    // children() lists the widgets in stacking order, and raise moves a widget to the end of it. A
    // lower index than either page means the box is under that page; indexOf gives -1 for an
    // absent page.
    if (kids.indexOf(pbBox) < qMax(kids.indexOf(sdPage), kids.indexOf(alarmPage)))
        pbBox->raise();
}

void PlayBackLabel::vdBoxShow()
{
    // The control bar belongs to the SD page only. A negative LAN channel is clamped to 0. A cloud
    // device gets the bar only once a picture exists (renderState 0 or 1).
    if (!localCloudStatus)
        return;
    if (CameraDevice *camera = current_camera) {
        videoContrlBox->setChIndex(chNo, true, unsigned(qMax(camera->getChan(), 0)), char(-1));
        videoContrlBox->move(tilelayout::bottomRightInside(kOrigin, width(), height(), videoContrlBox->size()));
        overlaykit::showOverlay(videoContrlBox);
        return;
    }
    if (current_qvcamera) {
        if (renderState != 0 && renderState != 1)
            return;
        videoContrlBox->setPreIndex(screenIndex, true, 0, &qvplayer->mdevice);
        videoContrlBox->show();
        videoContrlBox->adjustWidthBasedOnButtons();
        videoContrlBox->move(tilelayout::bottomRightInside(kOrigin, width(), height(), videoContrlBox->size()));
        videoContrlBox->raise();
        return;
    }
    qvplayerImage->activateWindow();
}

void PlayBackLabel::dzBoxShow()
{
    // While the pad shows, the control bar is hidden. The player window is activated in every
    // case.
    if (digitalZoomMode) {
        videoDigitalZoomWgt->show();
        videoDigitalZoomWgt->adjustWidthOnButtons();
        videoDigitalZoomWgt->move(tilelayout::bottomRightFlush(kOrigin, width(), height(),
                                                               videoDigitalZoomWgt->size()));
        videoDigitalZoomWgt->raise();
        videoContrlBox->hide();
    }
    qvplayerImage->activateWindow();
}

void PlayBackLabel::dormancyBoxShow()
{
    // The box is shown only for a fourth-generation camera and only while the tile itself is
    // visible.
    if (fourthGenerationCamera && isVisible())
        dormancyBox->show();
}

void PlayBackLabel::dormancyBoxHide()
{
    if (fourthGenerationCamera)
        dormancyBox->hide();
}

void PlayBackLabel::dormancyBoxUpdatePos()
{
    if (fourthGenerationCamera)
        dormancyBox->move(tilelayout::bottomRightInside(kOrigin, width(), height(), dormancyBox->size()));
}

void PlayBackLabel::localCloudStatusWgtShow()
{
    // The size is adjusted before moving, so the position is computed from the current size.
    localCloudStatusWgt->adjustSizeWgt();
    localCloudStatusWgt->move(pbtile::switchOverlayPos(kOrigin, width(), height(),
                                                       localCloudStatusWgt->size()));
    localCloudStatusWgt->setLocalCloudStatus(localCloudStatus);
    // Shown only with a cloud device that the user has not stopped; otherwise it is kept hidden
    // even after being positioned.
    if (current_qvcamera && !stoppedByUser) {
        localCloudStatusWgt->show();
        localCloudStatusWgt->raise();
    } else {
        localCloudStatusWgt->hide();
    }
}

void PlayBackLabel::localCloudStatusWgtHide()
{
    localCloudStatusWgt->hide();
}

void PlayBackLabel::setStoppedByUser(bool stopped)
{
    // Does nothing when the state is unchanged or no cloud device is bound. The signal carries the
    // 1-based screen index and whether the device runs, which is !stopped.
    if (stopped == stoppedByUser || !current_qvcamera)
        return;
    stoppedByUser = stopped;
    emit getIotUser()->sendLabelQVCameraConnected(current_qvcamera, int(screenIndex) + 1, false, !stopped);
    if (stopped)
        localCloudStatusWgt->hide();
    else
        localCloudStatusWgtShow();
}

void PlayBackLabel::clearLocalCloudStatusWgt()
{
    // Back on the SD page the alarm clip is forgotten: a later replay request plays nothing.
    picturePath = QLatin1String("");
    m3u8Path = QLatin1String("");
    mp4Path = QLatin1String("");
}

// A page made current comes up over the overlays: they go back on top of it.
void PlayBackLabel::raiseOverlays()
{
    // Each raise puts its widget on top, so after the loop the dormancy box is topmost and pbBox
    // lowest of these.
    for (QWidget *w : {static_cast<QWidget *>(pbBox), static_cast<QWidget *>(localCloudStatusWgt),
                       static_cast<QWidget *>(videoContrlBox), static_cast<QWidget *>(videoDigitalZoomWgt),
                       static_cast<QWidget *>(dormancyBox)})
        w->raise();
}

// Only visible overlays are repositioned. Each show function recomputes from the current width and
// height, so this suits a call after a resize.
void PlayBackLabel::updateToolPos()
{
    if (videoContrlBox->isVisible())
        vdBoxShow();
    if (pbBox->isVisible())
        pbBoxShow();
    if (fourthGenerationCamera && dormancyBox->isVisible())
        dormancyBoxUpdatePos();
    if (videoDigitalZoomWgt->isVisible())
        dzBoxShow();
    if (localCloudStatusWgt->isVisible())
        localCloudStatusWgtShow();
}

// The dormancy box and the local/cloud switch are not touched here.
void PlayBackLabel::closeToolBoxs()
{
    if (videoContrlBox->isVisible())
        videoContrlBox->hide();
    if (pbBox->isVisible())
        pbBox->hide();
    if (videoDigitalZoomWgt->isVisible())
        videoDigitalZoomWgt->hide();
}

void PlayBackLabel::setVisible(bool visible)
{
    QFrame::setVisible(visible);
    // Showing the tile re-runs the switch's conditions, so the switch may still stay hidden.
    if (visible)
        localCloudStatusWgtShow();
    else
        localCloudStatusWgtHide();
}

// The SD history that still runs behind the alarm clip page stops; the next first play of the
// player seeks back to the last frame shown.
void PlayBackLabel::mqttToStopQvplayer()
{
    QVDevice *device = current_qvcamera;
    if (!device)
        return;
    // The seek back is requested even when nothing was playing.
    qvplayer->resume.seekPending = 1;
    if (device->videostatus != 0) {
        // State 0 makes further status and frame reports of the stopped stream return early.
        getIotUser()->QVplayerStopHistory(qvplayer);
        device->videostatus = 0;
    }
    // The play time goes back to today's local midnight in UTC.
    currPlayUtcTime = int(pbhelpers::localMidnightUtc(QDate::currentDate()));
    qvplayerImage->hide();
    qvplayerImageMulti->hide();
    update();
    if (pbBox) {
        isSampleMode = true;
        pbBox->setDisplayMode(true, false, qvplayer);
    }
}

void PlayBackLabel::localCloudStatusChangeVoid(int flag)
{
    // A nonzero flag selects the SD page, at layout index 1; zero selects the alarm clip page.
    localCloudStatus = flag != 0;
    pageLayout->setCurrentIndex(localCloudStatus ? 1 : 0);
    raiseOverlays();
    if (localCloudStatus)
        dzBoxShow();
    else
        videoDigitalZoomWgt->hide();
    if (localCloudStatus) {
        clearLocalCloudStatusWgt();
        sdPage->show();
        // The SD picture is shown again only if it had one (renderState 0 or 1).
        if (renderState == 0 || renderState == 1) {
            qvplayerImage->show();
            qvplayerImage->activateWindow();
        }
        alarmPlayerImage->hide();
        alarmPlayerImageMulti->hide();
        alarmPage->hide();
        // Leaving the alarm page stops its idle timer and the alarm clip player.
        alarmIdleTimer->stop();
        standardPlayer->Stop();
    } else {
        qvplayerImage->hide();
        qvplayerImageMulti->hide();
        sdPage->hide();
        alarmPage->show();
        alarmPlayerImage->show();
        // The idle timer's timeout runs mqttToStopQvplayer.
        alarmIdleTimer->start();
        videoContrlBox->hide();
    }
    // The tile becomes selected; which signal announces it depends on whether a cloud device is
    // bound.
    playSelectIndex = chNo;
    if (current_qvcamera)
        emit sendCurrPbLabIndex(chNo);
    else
        emit sendCurrPbLabLocalCloudStatusChange(chNo);
}
