// Every connection of the live grid, in the order it makes them: per tile while the tiles are
// numbered, then the session, the bottom bar and the main window, then the session per tile.
#include "videowindows.h"

#include "02_PbDeviceTree/pbdetectpage.h"
#include "05_VideoWindow/screenselect.h"
#include "05_VideoWindow/videocontrlbox.h"
#include "05_VideoWindow/videolable.h"
#include "10_CameraSetting/camerastorage.h"
#include "13_LoginPage/iotlogin.h"
#include "mainvms.h"

#include <QApplication>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>

void videowindows::connectTile(VideoLable *tile, int i)
{
    VideoContrlBox *bar = tile->getVideoContrlBox();

    // Any screen swap clears fullRelayout and calls VideoSelect with the current mode and 0.
    connect(tile, &VideoLable::screenIndexChange, this, [this](int, int) {
        fullRelayout = 0;
        VideoSelect(screenMode, 0);
    });
    // Leaving the zoom goes back to the tile that closed, wherever it sits on the page.
    connect(tile, &VideoLable::sendQVCamearClose, this, [this, tile](int) {
        if (isZoomed)
            onVideoDoubleClick(tile->getScreenIndex());
    });
    // A second selection is replayed as a synthetic left press at (0,0) on the tile at the static
    // selection index; sendEvent delivers it synchronously.
    connect(tile, &VideoLable::videoSelectSecond, this, [this](unsigned int) {
        if (VideoLable *selected = videoLabList.value(int(VideoLable::getSelectIndex()))) {
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(0, 0), Qt::LeftButton, Qt::LeftButton,
                              Qt::NoModifier);
            QApplication::sendEvent(selected, &press);
        }
    });
    // String-based connections are checked only at run time, so a renamed signal or slot breaks
    // them without a compile error.
    connect(tile, SIGNAL(videoSelect(unsigned int)), this, SLOT(onVideoSelect(unsigned int)));
    connect(tile, SIGNAL(videoDoubleClick(unsigned int)), this, SLOT(onVideoDoubleClick(unsigned int)));

    // The bar's own value is not used: the command works on the tile the bar belongs to.
    connect(bar, &VideoContrlBox::videoBoxCameraReversed, this, [this, i](int) { videoWindowCameraReversed(i); });
    connect(bar, &VideoContrlBox::videoBoxDayNightMode, this, [this, i](int) { videoWindowDayNightMode(i); });
    connect(bar, &VideoContrlBox::videoBoxDefinition, this, [this, i](int) { videoWindowDefinition(i); });
    connect(bar, &VideoContrlBox::videoBoxMiccing, this, [this, i](int) { videoWindowMiccing(i); });
    connect(bar, &VideoContrlBox::videoBoxTalking, this, [this, i](int) { videoWindowTalking(i); });
    // Only tile 0 makes this connection, so the grid's talking failure reaches
    // videoWindowStopTalking once rather than once per tile.
    if (i == 0)
        connect(this, &videowindows::qvplayerTalkingFail, this, &videowindows::videoWindowStopTalking);
    connect(bar, &VideoContrlBox::videoBoxPhotoing, this, [this, i](int) { videoWindowPhotoing(i); });
    connect(bar, &VideoContrlBox::videoBoxRecording, this, [this, i](int) { videoWindowRecording(i); });
    connect(bar, &VideoContrlBox::videoBoxAovPlayMode, this, [this, i](int) { videoWindowAovMode(i); });

    connect(tile, SIGNAL(voiceStateChanged(bool)), bar, SLOT(changeVoiceState(bool)));
    connect(tile, SIGNAL(recordStateChanged(bool)), bar, SLOT(changeRecordingState(bool)));
    connect(tile, SIGNAL(micStateChanged(int)), bar, SLOT(changeMicState(int)));
    connect(tile, SIGNAL(definitioStateChanged(int)), bar, SLOT(changeDefinitioStat(int)));
    connect(tile, SIGNAL(dayNightModeChanged(int)), bar, SLOT(changeDayNightMode(int)));
    connect(this, SIGNAL(updateToolPos()), tile, SLOT(updateToolPos()));
    connect(this, SIGNAL(closeToolBoxs()), tile, SLOT(closeToolBoxs()));
    // Each grid-level signal fans out to every tile's bar, so all bars receive the selected tile's
    // state.
    connect(this, SIGNAL(sendOnSelectLabRecState(bool)), bar, SLOT(changeRecordingState(bool)));
    connect(this, &videowindows::sendOnSelectLabVoiceToStop, tile, &VideoLable::sendOnSelectLabVoiceToStopVoid);
    connect(this, SIGNAL(sendOnSelectLabTalkState(int)), bar, SLOT(changeMicState(int)));
    connect(this, SIGNAL(sendOnSelectLabDefinitState(int)), bar, SLOT(changeDefinitioStat(int)));
    connect(this, &videowindows::sendOnSelectLabDayNightMode, bar, &VideoContrlBox::changeDayNightMode);
    connect(this, &videowindows::sendOnSelectLabAovMode, bar, &VideoContrlBox::changeAovPlayMode);
    connect(tile, &VideoLable::enterLabelEvent, this, &videowindows::enterLabelEvent);
    connect(tile, &VideoLable::closeLabQvcameraToDeleteAlarm, alarmPage, &pbDetectPage::toCloseAlarmCurLab);
    // A LAN camera deleted in its settings leaves the tile that shows it.
    connect(CameraStorage::GetInstance(), SIGNAL(sendCurrCameraDelToLabs(CameraDevice *)), tile,
            SLOT(recvDelSignalFromCameraStorage(CameraDevice *)));
}

void videowindows::connectFunction()
{
    IOTLogin *session = getIotUser();
    connect(session, &IOTLogin::playBackChangeAudioIcon, this, &videowindows::videoWindowAudioValueChange);
    connect(this, &videowindows::snapShotResult, this, &videowindows::snapShotSuccess);
    connect(this, &videowindows::recResult, this, &videowindows::recSuccess);
    connect(m_btnNext, SIGNAL(clicked()), this, SLOT(videoRightTurn()));
    connect(m_btnPrev, SIGNAL(clicked()), this, SLOT(videoLeftTurn()));
    connect(alarmPage, &pbDetectPage::pbDetectPageClose, this, [this] { hideAlarmPanel(); });
    connect(m_btnSpeaker, SIGNAL(clicked()), this, SLOT(displayAudioSlider()));
    MainVms *mainWindow = gMainVmsHandel;
    // With the main window as context, the connection is dropped when that window is destroyed. A
    // click removes the layout, closes the tool boxes and the alarm panel, maximizes and then
    // turns the video, in that order.
    connect(m_btnFull, &QPushButton::clicked, mainWindow ? static_cast<QObject *>(mainWindow) : this, [this] {
        removelayout();
        emit closeToolBoxs();
        hideAlarmPanel();
        if (gMainVmsHandel)
            gMainVmsHandel->PreviewMax();
        videoTurn();
    });
    connect(m_btnSplit, SIGNAL(clicked()), screenSelect, SLOT(videoSelectHide()));
    connect(m_btnSplit, SIGNAL(clicked()), this, SLOT(refreshVideoSelect()));
    if (mainWindow) {
        connect(mainWindow, &MainVms::switchToPreview, this, &videowindows::pageSwitchToPreview);
        connect(mainWindow, &MainVms::switchToPlayback, this, &videowindows::pageSwitchToPlayback);
        connect(mainWindow, &MainVms::switchToShopping, this, &videowindows::pageswitchToShopping);
        // The minute signal closes cloud tiles and sleeping fourth-generation tiles through
        // idleClose.
        connect(mainWindow, &MainVms::minuteLoginout, this, [this] { idleClose(); });
    }

    // These connections come after connectTile's, and Qt calls slots in connection order. A
    // selection therefore runs onVideoSelect before getCurLab, and a camera connection also
    // updates the current tile.
    for (VideoLable *tile : qAsConst(videoLabList)) {
        connect(tile, SIGNAL(sendStatusChange(int)), levelBar, SLOT(setValue(int)));
        connect(tile, SIGNAL(videoSelect(unsigned int)), this, SLOT(getCurLab(unsigned int)));
        connect(tile, SIGNAL(sendCameraConnected(unsigned int)), this, SLOT(getCurLab(unsigned int)));
        connect(session, &IOTLogin::qvplayerLiveLoginFail, tile, &VideoLable::videoQvplayerLiveLoginFail);
        connect(session, &IOTLogin::toChangeLiveDayAndNightStatus, tile, &VideoLable::ChangeLiveDayAndNightStatus);
    }
}
