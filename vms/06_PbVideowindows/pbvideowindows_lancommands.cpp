// Commands of the tool bar and the timeline on a LAN camera: play, pause and continue, seek,
// speed, events only, single-frame step and stop. Each camera call only queues a command for the
// camera's playback worker. With synchronised playback on, play states, steps, stops and speeds
// act on every LAN tile and a seek hands the engine its new reference.
#include "pbvideowindows.h"

#include "camera/cameradevice.h"
#include "camera/playback_state.h"
#include "pbpagerules.h"
#include "pbsync.h"
#include "pbvideowindows_form.h"
#include "playbacklabel.h"
#include "playbacksetting.h"
#include "playbackvideotimeselect.h"
#include "toolWidget/customstatebox.h"

#include <QDateTime>
#include <QDebug>

namespace {

// Opens and starts a record of the camera's day.
void startRecord(CameraDevice *c, const S_RECORD_FILEINFO &r)
{
    // Sets the current video before opening and starting it by name and bounds. It does not set
    // the status, so each caller sets the status it needs.
    c->setCurrentVideo(r);
    c->cameraPlaybackOpen();
    c->cameraPlaybackStart(r.szRecordName, r.startTime, r.endTime);
}

} // namespace

// With sync on, returns every tile that holds a camera. Otherwise it returns only the tiles whose
// camera is the current one. The order follows pbLabList.
QList<PlayBackLabel *> PbVideoWindows::lanTargets() const
{
    QList<PlayBackLabel *> out;
    for (PlayBackLabel *tile : pbLabList)
        if (tile->getCameraPoint() && (m_sync || tile->getCameraPoint() == currentCamera))
            out << tile;
    return out;
}

// Toggles the current camera by its status, so currentCamera must not be null.
void PbVideoWindows::lanOperate()
{
    CameraDevice *camera = currentCamera;
    // An open camera that has reached the end re-emits its end signal instead of toggling.
    if (camera->getIsEndStatus() && camera->getVideoStatus() != 0) {
        emit camera->sendCameraPlaybackIsEnd();
        return;
    }
    const int status = camera->getVideoStatus();
    qDebug() << "status = " << status;
    switch (status) {
    // From closed, the current tile starts its first video. With sync on, every other closed tile
    // that has records starts too.
    case 0:
        camera->setIsCloseMode(false);
        emit sendStartCameraFirstVideo(camera->getCurrPbScreen(), camera);
        currentPbLab->setIsDefaultImage(false);
        currentPbLab->setIsSampleMode(false);
        ui->playBackTime->resetVideoPlayTime(false);
        sendLanVideoInfo(camera);
        if (m_sync)
            for (PlayBackLabel *tile : lanTargets())
                if (tile != currentPbLab && tile->getCameraPoint()->getVideoStatus() == 0
                    && *tile->getCameraPoint()->getCameraVideoCount() > 0) {
                    tile->getCameraPoint()->setIsCloseMode(false);
                    emit sendStartCameraFirstVideo(tile->getLabInfo(), tile->getCameraPoint());
                }
        return;
    case 1:
    case 3:
        qDebug() << (status == 1 ? " status = 1, cameraPlaybackPause true" : " status = 3, cameraPlaybackPause");
        // Pausing from either playing status moves every target to status 2.
        for (PlayBackLabel *tile : lanTargets()) {
            tile->getCameraPoint()->cameraPlaybackPause();
            tile->getCameraPoint()->setVideoStatus(2);
        }
        break;
    case 2:
        qDebug() << " status = 2, cameraPlaybackContinue";
        // Continuing leaves single-frame mode on each target and sets status 3.
        ui->playBackSetting->resetPlaySpeed();
        for (PlayBackLabel *tile : lanTargets()) {
            CameraDevice *c = tile->getCameraPoint();
            if (c->getSingleFrameMode())
                c->setSingleFrameMode(false);
            c->cameraPlaybackContinue();
            c->setVideoStatus(3);
        }
        break;
    default:
        return;
    }
    // Only pause and continue reach this refresh. A start refreshes later, inside startFirstVideo.
    syncRefresh();
}

// t is a UTC second on the current day. pbrules::lanSeek picks, from the list of the current mode,
// either a record that contains t (Inside) or a record for a gap (Gap). Any other kind starts
// nothing.
void PbVideoWindows::lanSeek(unsigned int time)
{
    CameraDevice *c = currentCamera;
    const int t = int(time);
    const int count = m_eventOnly ? *c->getOutputVideoCnt() : *c->getCameraVideoCount();
    const S_RECORD_FILEINFO *files = m_eventOnly ? c->getEventVideoInfo() : c->getAllVideoInfo();
    const CameraVideoTime now = *c->getCurrentVideoTime();
    emit stopSendImageUtcToLabel(now.start, now.end, currentPbLab, false);
    const pbrules::LanSeek target = pbrules::lanSeek(files, count, t);
    const bool single = c->getSingleFrameMode();
    if (target.kind == pbrules::LanSeek::Inside) {
        const S_RECORD_FILEINFO k = files[target.index];
        // With no current record (start and end both 0), the chosen record starts fresh and is
        // positioned at t. In single-frame mode it stays paused.
        if (now.start == 0 && now.end == 0) {
            startRecord(c, k);
            emit sendCurrVideoStartEndTime(k.startTime, k.endTime);
            if (single) {
                c->cameraPlaybackPause();
                c->setVideoStatus(2);
            } else {
                c->setVideoStatus(1);
            }
            c->cameraPlaybackPosition(t);
            c->setCurrentVideoTime(k.startTime, k.endTime, k.fileType);
        } else if (now.start == k.startTime && now.end == k.endTime && !c->getIsEndStatus()) {
            if (c->getVideoStatus() == 0) {
                startRecord(c, k);
                emit sendCurrVideoStartEndTime(k.startTime, k.endTime);
                c->setVideoStatus(1);
            } else if (c->getVideoStatus() == 2) {
                c->cameraPlaybackPause();
            }
            c->cameraPlaybackPosition(t);
        } else {
            qDebug() << " use time = " << QDateTime::currentMSecsSinceEpoch();
            // For a different record, the old one is closed first. In single-frame mode, one step
            // after positioning followed by a pause shows the frame at t.
            if (c->getVideoStatus() != 0)
                c->cameraPlaybackClose();
            startRecord(c, k);
            emit sendCurrVideoStartEndTime(k.startTime, k.endTime);
            c->cameraPlaybackPosition(t);
            if (single) {
                c->cameraPlaybackstep();
                c->cameraPlaybackPause();
                c->setVideoStatus(2);
            } else if (c->getVideoStatus() == 2) {
                c->cameraPlaybackPause();
            } else {
                c->setVideoStatus(1);
            }
            c->setCurrentVideoTime(k.startTime, k.endTime, k.fileType);
        }
        // The tile's image range now runs from the seek point to the end of the record.
        emit stopSendImageUtcToLabel(t, k.endTime, currentPbLab, true);
    } else if (target.kind == pbrules::LanSeek::Gap) {
        const S_RECORD_FILEINFO k = files[target.index];
        // In a gap, the chosen record plays from its own start and is not positioned at t.
        c->cameraPlaybackClose();
        c->setVideoStatus(0);
        startRecord(c, k);
        emit sendCurrVideoStartEndTime(k.startTime, k.endTime);
        c->setCurrentVideoTime(k.startTime, k.endTime, k.fileType);
        if (single) {
            c->cameraPlaybackPause();
            c->setVideoStatus(2);
        } else {
            c->setVideoStatus(1);
        }
        emit stopSendImageUtcToLabel(k.startTime, k.endTime, currentPbLab, true);
    }
    // With sync on, the seek point on this tile becomes the engine's new reference.
    if (m_sync && pbSync)
        pbSync->setPlayMinInfo(c->getcurrTimeday(), t, currentPbLab);
    // The seek is reported as playing only when the camera is neither paused nor in single-frame
    // mode.
    if (c->getVideoStatus() == 2) {
        qDebug() << "currentCamera->getVideoStatus() == 2";
        emit sendStartSeekVideo(false);
    } else if (c->getSingleFrameMode()) {
        qDebug() << "currentCamera->getSingleFrameMode() == true";
        emit sendStartSeekVideo(false);
    } else {
        qDebug() << "currentCamera->getSingleFrameMode() == false";
        emit sendStartSeekVideo(true);
    }
    // The stored speed goes again with the newly started or positioned record.
    const int f = c->getVideoPlaybackSpeed();
    // The stored speed is applied again. Factors 2, 4 and 8 go fast when the stored direction is 1
    // and slow otherwise. A factor of 0 means normal speed, so no command is needed. Any other
    // factor is only logged.
    if (f == 2 || f == 4 || f == 8) {
        if (c->getVideoStatus() != 0) {
            if (c->getVideoPlaybackSlowOrFast() == 1)
                c->cameraPlaybackFast(f);
            else
                c->cameraPlaybackSlow(f);
        }
    } else if (f == 0) {
        if (c->getVideoStatus() != 0)
            qDebug() << "return";
    } else {
        qDebug() << "speed is err" << f;
    }
}

// pbrules::lanSpeed validates the pair and gives the state text and command. Each target stores
// the speed even while closed, so a later lanSeek applies it again.
void PbVideoWindows::lanSpeed(int direction, int factor)
{
    const pbrules::LanSpeed speed = pbrules::lanSpeed(direction, factor);
    if (!speed.valid) {
        qDebug() << "speed is err" << factor;
        return;
    }
    for (PlayBackLabel *tile : lanTargets()) {
        CameraDevice *c = tile->getCameraPoint();
        tile->getPbBox()->setPlaybackState(speed.stateText);
        c->setVideoPlaybackSpeed(direction, factor);
        const int status = c->getVideoStatus();
        if (status == 0)
            continue;
        // Command 1 goes slow and command 2 goes fast. Otherwise, a paused camera gets a factor-0
        // slow or fast call by direction instead of normal play.
        if (speed.command == 1)
            c->cameraPlaybackSlow(factor);
        else if (speed.command == 2)
            c->cameraPlaybackFast(factor);
        else if (status == 2)
            direction == 0 ? c->cameraPlaybackSlow(0) : c->cameraPlaybackFast(0);
        else
            c->cameraPlaybackNormal();
    }
}

// Without sync, stepping needs an open camera that has not ended. With sync on, only the current
// camera's end state blocks it.
void PbVideoWindows::lanStep()
{
    CameraDevice *current = currentCamera;
    if (!m_sync && (current->getVideoStatus() == 0 || current->getIsEndStatus()))
        return;
    if (m_sync && current->getIsEndStatus())
        return;
    for (PlayBackLabel *tile : lanTargets()) {
        CameraDevice *c = tile->getCameraPoint();
        // A tile already in single-frame mode steps one frame. Any other tile first enters that
        // mode by pausing at status 2, so its first press only pauses.
        if (c->getSingleFrameMode()) {
            c->cameraPlaybackstep();
            continue;
        }
        c->cameraPlaybackPause();
        c->setVideoStatus(2);
        if (tile == currentPbLab)
            tile->setIsDefaultImage(false);
        c->setSingleFrameMode(true);
        emit sendStartSeekVideo(false);
    }
}

// With sync on, tiles that are already closed are skipped. Each remaining target is closed, set to
// close mode so that selecting its tile does not restart it, and shown with its default image. The
// timeline is cleared for each one.
void PbVideoWindows::lanStop()
{
    for (PlayBackLabel *tile : lanTargets()) {
        CameraDevice *c = tile->getCameraPoint();
        if (m_sync && c->getVideoStatus() == 0)
            continue;
        if (c->getVideoStatus() != 0) {
            c->cameraPlaybackClose();
            c->setVideoStatus(0);
        }
        // Without sync, the camera also leaves single-frame mode, the tile's play time goes back
        // to its current-day value, and the timeline position is restored.
        if (!m_sync) {
            c->setSingleFrameMode(false);
            tile->setCurrPlayUtcTime(int(c->getcurrTimeday()));
        }
        tile->setLabelPlayVideoStatus(false);
        c->setIsCloseMode(true);
        tile->setIsDefaultImage(true);
        emit sendPbVideoInfo(nullptr, 0);
        ui->playBackTime->resetVideoPlayTime(true);
        if (!m_sync)
            ui->playBackTime->restorePosition();
        tile->setIsSampleMode(true);
    }
}

// The events-only switch on one LAN tile: its list rebuilt and its day restarted.
void PbVideoWindows::lanEventsOnly(PlayBackLabel *tile)
{
    // Follows m_eventOnly, which must already hold the new switch state when this runs.
    CameraDevice *c = tile->getCameraPoint();
    const bool on = m_eventOnly != 0;
    c->setIsOnlyEventVideo(on);
    if (on) {
        c->refreshEventVideoList();
        c->refreshEventVideoInfo();
    } else {
        c->refreshAllVideoList();
    }
    // Only the current camera's rebuilt list reaches the timeline.
    if (c == currentCamera)
        sendLanVideoInfo(c);
    // The first play sets the status from what it started (nothing started stays stopped).
    emit sendStartCameraFirstVideo(tile->getLabInfo(), c);
}
