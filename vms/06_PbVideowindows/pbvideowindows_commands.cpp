// The tool bar's and timeline's commands on the current tile: play, pause and continue, seek,
// speed, events only, single-frame step, stop, the stop before a clip is cut, the volume and
// the move of the timeline and tool bar feeds and of the sound to a newly current tile.
// LAN cameras are commanded in pbvideowindows_lancommands.cpp.
#include "pbvideowindows.h"

#include "camera/cameradevice.h"

#include "05_VideoWindow/videocontrlbox.h"
#include "05_VideoWindow/videodigitalzoomwgt.h"
#include "13_LoginPage/iotlogin.h"
#include "cloudsetting.h"
#include "config/configinfo.h"
#include "pbpagerules.h"
#include "pbvideowindows_form.h"
#include "playbackhelpers.h"
#include "playbacklabel.h"
#include "playbacksetting.h"
#include "playbackvideotimeselect.h"
#include "toolWidget/custom_message_dialog/custommessagedialog.h"
#include "toolWidget/customstatebox.h"
#include "QVHttpReq.h"

#include <QDebug>
#include <QSlider>

// Toggles the current tile's playback. First, a tile that is downloading refuses: the play icon
// goes back to "not playing" and a busy dialog, parented to the page, is shown. LAN tiles go to
// lanOperate. For cloud devices, videostatus works as a state machine: 0 starts the first record
// (or rebinds the camera while sdStatus is not 0); 1 and 3 pause and become 2; 2 continues and
// becomes 3. For example, stop → play → pause → continue runs 0, 1, 2, 3, and the next press
// returns to 2.
void PbVideoWindows::howToOperateVideo()
{
    if (currentPbLab) {
        currentPbLab->OperateDevice();
        if (currentPbLab->getIsDownloading()) {
            ui->playBackSetting->setPlayVideoStatus(false);
            auto *dialog = new CustomMessageDialog(this);
            dialog->setDialogKind(CUS_MESSAGE_DOWNLOAD_BUSY);
            dialog->show();
            dialog->activateWindow();
            return;
        }
    }
    qDebug() << "come in howToOperateVideo";
    // currentPbLab is checked again because the download check above runs only when a tile is
    // current.
    if (currentCamera && currentPbLab) {
        lanOperate();
        return;
    }
    QVDevice *d = currentQVCamera;
    if (!d || !currentPbLab)
        return;
    // The lastRecord mark is taken once: it is cleared, and the current record's start and end are
    // sent again by the tile.
    if (d->lastRecord) {
        d->lastRecord = 0;
        emit currentPbLab->sendThisVideoTime(currentPbLab->getCurStartUtc(), currentPbLab->getCurEndUtc());
    }
    if (!d->recInfo)
        return;
    QVPlayer *p = currentPbLab->getQVPlayer();
    IOTLogin *session = getIotUser();
    switch (d->videostatus) {
    case 0:
        currentPbLab->setStoppedByUser(false);
        if (p->sdStatus == 0) {
            // The first play sets the state to playing only when a record was started.
            startFirstQVVideo(p, d);
            currentPbLab->setIsDefaultImage(false);
            currentPbLab->setIsSampleMode(false);
            ui->playBackTime->resetVideoPlayTime(false);
            // The timeline gets the event table only when eventOnly is 1. A negative count is sent
            // as 0.
            if (d->eventOnly == 1)
                emit sendPbVideoInfo(d->eventRecInfo, qMax(d->eventCnt, 0));
            else
                emit sendPbVideoInfo(d->recInfo, qMax(d->cnt, 0));
        } else {
            qDebug() << "currentQVCamera->p2p_sding == false";
            // An empty serial is passed when the player's nvrSnNum begins with a zero byte.
            currentPbLab->setQvCamera(d, p->channel, p->nvrSnNum[0] ? QString::fromUtf8(p->mdevice.snNum) : QString());
        }
        return;
    case 1:
        qDebug() << " status = 1, cameraPlaybackPause";
        session->QVplayerPause(p);
        d->videostatus = 2;
        break;
    case 2:
        qDebug() << " status = 2, cameraPlaybackContinue";
        ui->playBackSetting->resetPlaySpeed();
        // Continuing ends single steps, or the tile's history reports would keep pausing it.
        d->stepMode = 0;
        session->QVplayerContinue(p);
        d->videostatus = 3;
        break;
    case 3:
        qDebug() << " status = 3, cameraPlaybackPause";
        session->QVplayerPause(p);
        d->videostatus = 2;
        break;
    default:
        return;
    }
    // Only a pause or a continue reaches this point: case 0 and unknown states return before it.
    // The sync engine therefore follows only real state changes.
    syncRefresh();
}

void PbVideoWindows::getVideoStartTime(unsigned int time)
{
    qDebug() << "PbVideoWindows::getVideoStartTime(unsigned int time)" << time;
    if (currentCamera && currentPbLab) {
        lanSeek(time);
        return;
    }
    // Seeks within the table that chosenTable picks, the event table or the full one, so a seek
    // follows the events-only filter.
    if (!currentQVCamera || !currentPbLab)
        return;
    int count = 0;
    const video_time_t *table = chosenTable(currentQVCamera, &count);
    cloudSeekTo(currentPbLab->getQVPlayer(), table, count, time);
}

void PbVideoWindows::setVideoPlaybackSpeed(int direction, int factor)
{
    if (currentPbLab)
        currentPbLab->OperateDevice();
    // Unlike the other commands, the LAN branch here tests only currentCamera, without requiring a
    // current tile.
    if (currentCamera) {
        lanSpeed(direction, factor);
        return;
    }
    QVDevice *d = currentQVCamera;
    if (!d || !currentPbLab)
        return;
    const int support = getQVHttpReqInterface()->check_is_speed_support(d->snNum);
    // Only the answers 1 and 3 allow a speed change; any other answer sets the bar back to "1x"
    // and leaves the speed unchanged.
    if (support != 1 && support != 3) {
        // No speed change on this device (an unknown answer counts as none).
        ui->playBackSetting->playBackSetPlaybackSpeed(QStringLiteral("1x"));
        return;
    }
    const pbrules::CloudSpeed speed = pbrules::cloudSpeed(direction, factor);
    currentPbLab->getPbBox()->setPlaybackState(speed.stateText);
    // An empty bar label keeps the tool bar's current text. Only the tile's box state text is
    // always updated.
    if (!speed.barLabel.isEmpty())
        ui->playBackSetting->playBackSetPlaybackSpeed(speed.barLabel);
    d->speed = speed.factor;
    getIotUser()->QVplayerToSpeed(currentPbLab->getQVPlayer(), speed.factor);
}

void PbVideoWindows::setOnlyDisplayEventRecord(int state)
{
    // A check-box state of 2 (checked) turns events-only on; any other state turns it off.
    m_eventOnly = state == 2 ? 1 : 0;
    // Every cloud tile gets the flag and is restarted on its first record. LAN tiles are passed to
    // lanEventsOnly, and tiles with neither device are skipped. Only the current device refreshes
    // the timeline and its day span.
    for (PlayBackLabel *tile : qAsConst(pbLabList)) {
        QVDevice *d = tile->getQVCameraPoint();
        if (!d) {
            if (tile->getCameraPoint())
                lanEventsOnly(tile);
            continue;
        }
        d->eventOnly = m_eventOnly;
        if (d == currentQVCamera) {
            int count = 0;
            // The table is read-only here; the cast is needed only because the signal takes a
            // non-const pointer.
            video_time_t *table = const_cast<video_time_t *>(chosenTable(d, &count));
            emit sendPbIOTVideoInfo(table, qMax(count, 0));
            int first = 0, last = 0;
            // When daySpan finds no span, the previous start and end range stays in place.
            if (pbrules::daySpan(table, count, &first, &last))
                emit sendCurrVideoStartEndTime(first, last);
        }
        emit sendStartFirstVideo(tile->getQVPlayer(), d);
    }
    syncEventOnly();
}

void PbVideoWindows::displayNextFrame()
{
    if (currentCamera) {
        lanStep();
        return;
    }
    QVDevice *d = currentQVCamera;
    if (!d || !currentPbLab) {
        qDebug() << "currentCamera == NULL ";
        return;
    }
    // Stepping is ignored while stopped. Every step leaves the state at 2, so the next press of
    // play takes the continue path, and that path clears stepMode.
    if (d->videostatus == 0)
        return;
    if (!d->stepMode) {
        d->stepMode = 1;
        currentPbLab->setIsDefaultImage(false);
    }
    d->videostatus = 2;
    getIotUser()->QVplayerToStep(currentPbLab->getQVPlayer());
    emit sendStartSeekVideo(false);
}

void PbVideoWindows::stopVideo()
{
    if (currentCamera && currentPbLab) {
        lanStop();
        return;
    }
    QVDevice *d = currentQVCamera;
    if (!d || !currentPbLab)
        return;
    // The history stream is stopped only if it runs. The rest of the reset also applies to a
    // camera that is already stopped: the timeline returns to today's local midnight with an empty
    // list.
    if (d->videostatus != 0) {
        getIotUser()->QVplayerStopHistory(currentPbLab->getQVPlayer());
        d->videostatus = 0;
    }
    d->stepMode = 0;
    currentPbLab->setLabelPlayVideoStatus(false);
    currentPbLab->setCurrPlayUtcTime(int(pbhelpers::localMidnightUtc(QDate::currentDate())));
    currentPbLab->setIsDefaultImage(true);
    emit sendPbVideoInfo(nullptr, 0);
    ui->playBackTime->resetVideoPlayTime(true);
    ui->playBackTime->restorePosition();
    currentPbLab->setIsSampleMode(true);
    // This mark is cleared again when case 0 of howToOperateVideo starts playing.
    currentPbLab->setStoppedByUser(true);
}

void PbVideoWindows::cropStopVideo()
{
    QVDevice *d = currentQVCamera;
    // Cloud only. Unlike stopVideo, this keeps the timeline, the image and stepMode; it only stops
    // the stream and sets restartAtTime on the player's resume state.
    if (currentCamera || !d || !currentPbLab)
        return;
    QVPlayer *p = currentPbLab->getQVPlayer();
    if (d->videostatus != 0) {
        getIotUser()->QVplayerStopHistory(p);
        d->videostatus = 0;
    }
    currentPbLab->setLabelPlayVideoStatus(false);
    p->resume.restartAtTime = 1;
}

void PbVideoWindows::vdBoxHide()
{
    qDebug() << " emit vBoxIsHide(true)";
    hideCurrentControls();
    m_boxHidden = true;
}

void PbVideoWindows::disconnectPreCameraWithProcessBar()
{
    // Nothing moves when the tile did not change, including when both pointers are null.
    if (currentPbLab == prevPbLab)
        return;
    moveFeeds(prevPbLab, currentPbLab);
}

// Moves the timeline, tool bar and clip bar feeds, and the sound, from one tile to another. The
// old tile loses its seven connections and its cloud player is muted. The new tile gains the same
// seven connections, each made unique so that repeated calls never deliver a signal twice. A new
// cloud tile is muted only when the saved volume is 0.
void PbVideoWindows::moveFeeds(PlayBackLabel *from, PlayBackLabel *to)
{
    PlayBackVideoTimeSelect *line = ui->playBackTime;
    PlayBackSetting *bar = ui->playBackSetting;
    cloudSetting *clip = ui->cloudSettingWidget;
    IOTLogin *session = getIotUser();
    if (from) {
        disconnect(from, &PlayBackLabel::sendCurrImageUtcTime, line, &PlayBackVideoTimeSelect::getPlayingVideoTime);
        disconnect(from, &PlayBackLabel::sendPbVideoPlayStatus, bar, &PlayBackSetting::setPlayVideoStatus);
        disconnect(from, &PlayBackLabel::sendPlayBackFinish, bar, &PlayBackSetting::playBackChangePlayIcon);
        // The string form picks the restorePosition(unsigned int) overload by its signature; the
        // timeline also has a restorePosition() without arguments.
        disconnect(from, SIGNAL(refreshPauseTime(unsigned int)), line, SLOT(restorePosition(unsigned int)));
        disconnect(from, &PlayBackLabel::getVideoPosition_cb_Signal, clip, &cloudSetting::getVideoPosition_cb_void);
        disconnect(from, &PlayBackLabel::getVideoMediaInfo_cb_Signal, clip, &cloudSetting::getVideoMediaInfo_cb_void);
        disconnect(from, &PlayBackLabel::videoPlayEnd_cb_Signal, clip, &cloudSetting::videoPlayEnd_cb_void);
        from->getMplayer()->SetAudioPlay(true);
        from->getQVPlayer()->mdevice.is_mute = 1;
        session->QVplayerToMute(from->getQVPlayer(), true);
    }
    if (!to)
        return;
    connect(to, &PlayBackLabel::sendCurrImageUtcTime, line, &PlayBackVideoTimeSelect::getPlayingVideoTime,
            Qt::UniqueConnection);
    connect(to, &PlayBackLabel::sendPbVideoPlayStatus, bar, &PlayBackSetting::setPlayVideoStatus, Qt::UniqueConnection);
    connect(to, &PlayBackLabel::sendPlayBackFinish, bar, &PlayBackSetting::playBackChangePlayIcon, Qt::UniqueConnection);
    connect(to, SIGNAL(refreshPauseTime(unsigned int)), line, SLOT(restorePosition(unsigned int)), Qt::UniqueConnection);
    connect(to, &PlayBackLabel::getVideoPosition_cb_Signal, clip, &cloudSetting::getVideoPosition_cb_void,
            Qt::UniqueConnection);
    connect(to, &PlayBackLabel::getVideoMediaInfo_cb_Signal, clip, &cloudSetting::getVideoMediaInfo_cb_void,
            Qt::UniqueConnection);
    connect(to, &PlayBackLabel::videoPlayEnd_cb_Signal, clip, &cloudSetting::videoPlayEnd_cb_void, Qt::UniqueConnection);
    if (to->getQVCameraPoint()) {
        const bool mute = ConfigInfo::GetInstance()->getConfigAudoValue() == 0;
        to->getQVPlayer()->mdevice.is_mute = mute ? 1 : 0;
        session->QVplayerToMute(to->getQVPlayer(), mute);
    } else {
        to->getMplayer()->SetAudioPlay(false);
    }
}

void PbVideoWindows::playBackAudioValueChange(int value)
{
    // Values outside 0 to 100 are rejected before anything changes.
    if (value > 100 || value < 0) {
        qDebug() << " value is err " << value;
        return;
    }
    const int gear = pbrules::volumeGear(value);
    // The icon signal fires only when the gear changes. For example, sliding within a single gear
    // updates the volume but not the icon.
    if (gear != m_volumeGear) {
        m_volumeGear = gear;
        emit changeAudioIcon(gear);
    }
    // A LAN tile only sets its frame player's volume: there is no mute flag and the setting is not
    // saved.
    if (currentCamera && currentPbLab) {
        currentPbLab->getMplayer()->SetAudioVolume(value);
        return;
    }
    // Without a current cloud tile, only the gear is updated.
    if (!currentPbLab || !currentPbLab->getQVCameraPoint())
        return;
    currentPbLab->OperateDevice();
    QVPlayer *p = currentPbLab->getQVPlayer();
    p->setaudiovolume(value);
    currentPbLab->getStandardPlayer()->SetVolume(value);
    p->mdevice.is_mute = value == 0 ? 1 : 0;
    getIotUser()->QVplayerToMute(p, value == 0);
    // The slider's value is saved rather than `value`; the two are the same whenever the change
    // comes from the slider.
    ConfigInfo::GetInstance()->setConfigAudoValue(audioSlider ? audioSlider->value() : value);
}
