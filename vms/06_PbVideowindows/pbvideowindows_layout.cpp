// Grid layouts, maximise by double-click, the alarm-event list window, the volume slider's
// closing, the event filter and the two page timers of the alarm clip page.
#include "pbvideowindows.h"

#include "camera/cameradevice.h"

#include "02_PbDeviceTree/pbdetectpage.h"
#include "05_VideoWindow/videocontrlbox.h"
#include "05_VideoWindow/videodigitalzoomwgt.h"
#include "config/configinfo.h"
#include "mainvms.h"
#include "mqtt_playwindow.h"
#include "pbvideowindows_form.h"
#include "playbacklabel.h"
#include "playbacksetting.h"
#include "playbackvideotimeselect.h"

#include <QDebug>
#include <QWindow>
#include <QGridLayout>
#include <QMouseEvent>
#include <QSlider>
#include <QStackedWidget>
#include <QTimer>

// Takes tiles out of the grid before a new layout, where cells = (mode + 1)². When screenModeSet
// is true, every tile has its player image hidden and is removed. Otherwise only tiles whose
// screen index lies outside [first, first + cells) are removed. Example: mode 1 and first 4 give 4
// cells, so tiles 4 to 7 stay in place.
void PbVideoWindows::takeTilesOut(int mode, int first)
{
    const int cells = (mode + 1) * (mode + 1);
    for (PlayBackLabel *tile : qAsConst(pbLabList)) {
        const int index = int(tile->getScreenIndex());
        if (screenModeSet) {
            tile->qvplayerImageShowOrHide(false);
        } else if (index >= first && index < first + cells) {
            continue;
        }
        tile->hide();
        ui->gridLayout->removeWidget(tile);
    }
}

// Lays out an n × n grid with n = mode + 1, so at most 5 × 5 = 25 cells. The tile at index first +
// r·n + c goes to row r, column c. Example: mode 2 and first 0 put tile 5 at row 1, column 2. It
// records the mode and first tile that onVideoDoubleClick later saves and restores.
void PbVideoWindows::layOut(int mode, int first)
{
    // Any other mode leaves the grid and curChannelType as they were.
    if (mode < 0 || mode > 4)
        return;
    const int n = mode + 1;
    takeTilesOut(mode, first);
    // All six rows and columns are reset, so rows and columns left over from a larger previous
    // grid get zero stretch and take no space.
    for (int i = 0; i < 6; ++i) {
        ui->gridLayout->setRowStretch(i, i < n ? 1 : 0);
        ui->gridLayout->setColumnStretch(i, i < n ? 1 : 0);
    }
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            const int index = first + r * n + c;
            // A cell past the end of the tile list stays empty instead of failing.
            if (index < 0 || index >= pbLabList.size())
                continue;
            PlayBackLabel *tile = pbLabList.at(index);
            ui->gridLayout->addWidget(tile, r, c, 1, 1);
            tile->setVisible(true);
        }
    // takeTilesOut hid every player image in screen mode, so they are shown again here for all
    // tiles.
    if (screenModeSet)
        for (PlayBackLabel *tile : qAsConst(pbLabList))
            tile->qvplayerImageShowOrHide(true);
    // Only the 2 × 2 layout (mode 1) shows each tile's local/cloud status widget here.
    if (mode == 1)
        for (PlayBackLabel *tile : qAsConst(pbLabList))
            tile->localCloudStatusWgtShow();
    hideCurrentControls();
    curChannelType = mode;
    curIndex = first;
    // The maximised flag survives only in the single-tile layout, so a later double-click does not
    // restore a stale previous grid.
    if (mode != 0)
        isVideoZoom = false;
}

// Shows the single tile at index in one cell without touching curChannelType or curIndex. Because
// those stay set to the grid it left, onVideoDoubleClick can go back to prevChannelType. When
// screenModeSet is false, takeTilesOut(0, index) keeps only that tile in place.
void PbVideoWindows::change_video_zoom_1(int index)
{
    takeTilesOut(0, index);
    for (int i = 0; i < 6; ++i) {
        ui->gridLayout->setRowStretch(i, i < 1 ? 1 : 0);
        ui->gridLayout->setColumnStretch(i, i < 1 ? 1 : 0);
    }
    if (index >= 0 && index < pbLabList.size()) {
        ui->gridLayout->addWidget(pbLabList.at(index), 0, 0, 1, 1);
        pbLabList.at(index)->setVisible(true);
    }
    if (screenModeSet)
        for (PlayBackLabel *tile : qAsConst(pbLabList))
            tile->qvplayerImageShowOrHide(true);
    // The tiles left out close their tool boxes and dormancy boxes so nothing of theirs floats
    // over the maximised tile.
    for (PlayBackLabel *tile : qAsConst(pbLabList))
        if (int(tile->getScreenIndex()) != index) {
            tile->closeToolBoxs();
            tile->dormancyBoxHide();
        }
    hideCurrentControls();
    // Hidden tiles are skipped, so only the maximised tile shows its status widget.
    for (PlayBackLabel *tile : qAsConst(pbLabList))
        if (tile->isVisible())
            tile->localCloudStatusWgtShow();
}

// Switches to grid mode from tile 0. It returns early only when the mode is unchanged and screen
// mode is already set. Around the relayout, each tile's dormancy box is hidden then shown, and
// afterwards shown then hidden, so the last call on every tile is dormancyBoxHide.
void PbVideoWindows::VideoSelect(int mode, int)
{
    if (mode == curChannelType && screenModeSet)
        return;
    for (PlayBackLabel *tile : qAsConst(pbLabList)) {
        tile->dormancyBoxHide();
        tile->dormancyBoxShow();
    }
    layOut(mode, 0);
    syncRefresh();
    for (PlayBackLabel *tile : qAsConst(pbLabList)) {
        tile->dormancyBoxShow();
        tile->dormancyBoxHide();
    }
}

void PbVideoWindows::setVideoScreenMode(int mode)
{
    // The flag is set first, so VideoSelect's early return applies when mode equals the current
    // one, and takeTilesOut removes every tile.
    screenModeSet = true;
    VideoSelect(mode);
}

void PbVideoWindows::videoTurn()
{
    qDebug() << "---------------videoTurn:curIndex" << curIndex;
    screenModeSet = true;
    // Relays the current mode starting from tile 0; curIndex is not used.
    layOut(curChannelType, 0);
}

// Removes every tile from the grid whatever the mode, and hides its player image.
void PbVideoWindows::removelayout()
{
    for (PlayBackLabel *tile : qAsConst(pbLabList)) {
        tile->qvplayerImageShowOrHide(false);
        tile->hide();
        ui->gridLayout->removeWidget(tile);
    }
}

void PbVideoWindows::allQvplayerImageShowOrHide(bool show)
{
    for (PlayBackLabel *tile : qAsConst(pbLabList))
        tile->qvplayerImageShowOrHide(show);
    for (PlayBackLabel *tile : qAsConst(pbLabList))
        tile->localCloudStatusWgtShow();
}

void PbVideoWindows::dormancyBoxShowALL() { for (PlayBackLabel *t : qAsConst(pbLabList)) t->dormancyBoxShow(); }
void PbVideoWindows::dormancyBoxHideALL() { for (PlayBackLabel *t : qAsConst(pbLabList)) t->dormancyBoxHide(); }
void PbVideoWindows::localCloudStatusWgtShowALL() { for (PlayBackLabel *t : qAsConst(pbLabList)) t->localCloudStatusWgtShow(); }
void PbVideoWindows::localCloudStatusWgtHideALL() { for (PlayBackLabel *t : qAsConst(pbLabList)) t->localCloudStatusWgtHide(); }

// Toggles between one maximised tile and the grid it came from. It is ignored in the single layout
// (curChannelType 0) or for an index past the list.
void PbVideoWindows::onVideoDoubleClick(unsigned int index)
{
    qDebug() << "onVideoDoubleClick" << index << "curChannelType" << curChannelType << "curIndex" << curIndex
             << "prevChannelType" << prevChannelType << "prevIndex" << prevIndex;
    if (curChannelType == 0 || int(index) >= pbLabList.size())
        return;
    screenModeSet = true;
    PlayBackLabel *tile = pbLabList.at(int(index));
    if (isVideoZoom) {
        tile->setMaximizedMark(false);
        isVideoZoom = false;
        // Only grid modes 1 to 4 are restored, always from tile 0. After a zoom from the single
        // layout, no relayout happens.
        if (prevChannelType >= 1 && prevChannelType <= 4)
            layOut(prevChannelType, 0);
    } else {
        tile->setMaximizedMark(true);
        isVideoZoom = true;
        // The grid in use is saved before change_video_zoom_1, which leaves curChannelType
        // untouched, so the saved values are exactly what layOut last set.
        prevIndex = curIndex;
        prevChannelType = curChannelType;
        change_video_zoom_1(int(index));
    }
    // Whichever way it toggled, the other tiles' controls are hidden.
    onVideoSelect(index);
}

// Hides the control box and digital-zoom widget of every tile except index; the selected tile
// keeps whatever it shows.
void PbVideoWindows::onVideoSelect(unsigned int index)
{
    for (int i = 0; i < pbLabList.size(); ++i)
        if (i != int(index)) {
            pbLabList.at(i)->getVideoContrlBox()->hide();
            pbLabList.at(i)->getVideoDigitalZoomWgt()->hide();
        }
}

// Every tile on another channel than chNo is put in its hidden-box state.
void PbVideoWindows::enterLabelEvent(int chNo)
{
    for (PlayBackLabel *tile : qAsConst(pbLabList))
        if (int(tile->getChNo()) != chNo)
            tile->cusBoxHideState();
}

void PbVideoWindows::hideCurrentControls()
{
    if (!currentPbLab)
        return;
    currentPbLab->getVideoContrlBox()->hide();
    currentPbLab->getVideoDigitalZoomWgt()->hide();
}

// Hiding only hides the list and reports false. Showing first sizes and places the list if it has
// no remembered size or position. Its height then matches the grid area (widget_4) on page 0, or
// the clip page's widget on page 1. Its right edge is aligned with the page's right edge at the
// page's top.
void PbVideoWindows::messageListShowOrHide(bool show)
{
    if (!messageListWidget)
        return;
    if (!show) {
        messageListWidget->hide();
        emit pbMessageaListWidgetShowOrHide(false);
        return;
    }
    if (messageListWidget->rememberedSize() == QSize(0, 0)) {
        const int h = ui->stackedWidget->currentIndex() == 0 ? ui->widget_4->height() : ui->mqttWidget->getWidgetHeight();
        messageListWidget->resize(messageListWidget->width(), h);
    }
    if (messageListWidget->rememberedPos() == QPoint(0, 0)) {
        const QPoint g = mapToGlobal(QPoint(0, 0));
        messageListWidget->move(g.x() + width() - messageListWidget->width(), g.y());
    }
    // Transient parent is set before raise and show, so the list stays stacked above the main
    // window.
    keepListOverWindow();
    messageListWidget->raise();
    messageListWidget->show();
    // The current tile's player goes to the list only when it has both a player and a cloud
    // camera.
    if (currentPbLab && currentPbLab->getQVPlayer() && currentPbLab->getQVCameraPoint())
        messageListWidget->setPbQvPlayer(currentPbLab->getQVPlayer(), currentPbLab->getQVCameraPoint(),
                                          currentPbLab->getVideoIndex());
    emit pbMessageaListWidgetShowOrHide(true);
}

// The list is a parentless tool window: without a transient parent a window manager stacks the
// main window over it as soon as the user clicks the page.
void PbVideoWindows::keepListOverWindow()
{
    QWidget *top = window();
    // Before the page sits in a window, window() is the page itself; while it is also hidden there
    // is nothing to attach to.
    if (top == this && !isVisible())
        return;
    // winId() creates the native windows, so both windowHandle() calls return handles instead of
    // null.
    top->winId();
    messageListWidget->winId();
    if (QWindow *handle = messageListWidget->windowHandle())
        handle->setTransientParent(top->windowHandle());
}

void PbVideoWindows::messageListMinimized(bool minimize)
{
    if (!messageListWidget)
        return;
    if (minimize)
        messageListWidget->showMinimized();
    else
        messageListWidget->showNormal();
}

bool PbVideoWindows::ismessageListWidgetShow() const
{
    return messageListWidget && messageListWidget->isVisible();
}

bool PbVideoWindows::isMessageListMinimized() const
{
    // Tests the minimised bit alone, since windowState() can combine it with other flags.
    return messageListWidget && (messageListWidget->windowState() & Qt::WindowMinimized);
}

void PbVideoWindows::hideAudioSlider()
{
    if (audioSlider && audioSlider->isVisible())
        closeSlider();
}

// The slider's value is written to the config file on every close, so displayAudioSlider brings
// back the last volume the next time it opens.
void PbVideoWindows::closeSlider()
{
    audioSlider->hide();
    audioSliderHidden = true;
    ConfigInfo::GetInstance()->setConfigAudoValue(audioSlider->value());
    ConfigInfo::GetInstance()->wirteConfig();
}

// Filters events on watched widgets. A mouse press anywhere outside the open volume slider closes
// it, except presses on the main window object. The crop-area test only logs. The event is always
// passed on to QWidget::eventFilter and never swallowed.
bool PbVideoWindows::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress && watched->objectName() != QLatin1String("MainVmsWindow")) {
        const QPoint global = static_cast<QMouseEvent *>(event)->globalPos();
        if (ui && ui->playBackTime->getCropWgtIsExist()
            && !ui->playBackTime->geometry().contains(ui->widget->mapFromGlobal(global)))
            qDebug() << " objectName() = " << watched->objectName();
        // The slider is a top-level widget placed in global coordinates (see displayAudioSlider),
        // so its geometry is compared with the global position directly.
        if (audioSlider && !audioSliderHidden && !audioSlider->geometry().contains(global)) {
            // A press on the object named "pushButton" also clears the settings bar's record that
            // the slider is shown.
            if (watched->objectName() == QLatin1String("pushButton"))
                ui->playBackSetting->setAudioSliderIsDisplay(false);
            closeSlider();
        }
    }
    // Entering or leaving the settings stack hides the current tile's controls, only while the
    // main window reports maximised playback.
    if ((type == QEvent::Enter || type == QEvent::Leave) && ui && watched == ui->stackedSettingWidget
        && gMainVmsHandel && gMainVmsHandel->isMaxStatusPlayback())
        hideCurrentControls();
    return QWidget::eventFilter(watched, event);
}

// Stops the current video through stopVideo, then stops the player of every other tile that holds
// a cloud camera.
void PbVideoWindows::pbLabToStop()
{
    qDebug() << "pbLabToStop";
    stopVideo();
    for (PlayBackLabel *tile : qAsConst(pbLabList))
        if (tile->getQVCameraPoint() && tile != currentPbLab)
            tile->mqttToStopQvplayer();
}

// Closes every tile with a cloud camera, returns to the playback page and forgets the current
// cloud device; the LAN camera pointer is kept.
void PbVideoWindows::pbLabToLoginout()
{
    qDebug() << "pbLabToLoginout";
    for (PlayBackLabel *tile : qAsConst(pbLabList))
        if (tile->getQVCameraPoint())
            tile->closeCamera();
    ui->stackedWidget->setCurrentIndex(0);
    currentQVCamera = nullptr;
}

// Only the closing of the current tile matters: both camera pointers are cleared and the timeline
// is emptied, so it shows no stale day.
void PbVideoWindows::checkCurrcameraWithCloseCam(PlayBackLabel *tile)
{
    qDebug() << " come in checkCurrcameraWithCloseCam";
    if (!tile) {
        qDebug() << " point == null";
        return;
    }
    if (tile != currentPbLab)
        return;
    qDebug() << "currentPbLab->getCameraPoint() = " << static_cast<void *>(currentCamera);
    currentCamera = nullptr;
    currentQVCamera = nullptr;
    emit sendPbVideoInfo(nullptr, 0);
    ui->playBackTime->resetVideoPlayTime(true);
    ui->playBackTime->restorePosition();
    emit sendStartSeekVideo(false);
}
