// Day routing of LAN cameras: a LAN tile becoming current, a day picked for it, the end of its
// record search and the first play of its day from the earliest record.
#include "pbvideowindows.h"

#include "camera/cameradevice.h"
#include "camera/playback_state.h"
#include "camera/threadforsearchvideo.h"
#include "pbsync.h"
#include "pbvideowindows_form.h"
#include "playbackhelpers.h"
#include "playbacklabel.h"
#include "playbacksetting.h"
#include "playbackvideotimeselect.h"

#include <QDateTime>
#include <QDebug>
#include <QThread>

namespace {

// fromSecsSinceEpoch reads the seconds in local time, so the date returned is the local calendar
// day of that moment.
QDate dayOf(qint64 utc)
{
    return QDateTime::fromSecsSinceEpoch(utc).date();
}

} // namespace

// Scans pbLabList linearly and compares by pointer identity, so the first matching tile wins. A
// null lab never matches, and the result is null when no tile holds the lab.
PlayBackLabel *PbVideoWindows::tileOfLab(const void *lab) const
{
    for (PlayBackLabel *tile : pbLabList)
        if (lab && tile->getLabInfo() == lab)
            return tile;
    return nullptr;
}

// Uses the same linear, first-match search as tileOfLab, but compares each tile's camera pointer.
// A null camera never matches.
PlayBackLabel *PbVideoWindows::tileOfCamera(const CameraDevice *camera) const
{
    for (PlayBackLabel *tile : pbLabList)
        if (camera && tile->getCameraPoint() == camera)
            return tile;
    return nullptr;
}

// Moves the timeline and refresh connections from the camera that was current to the new one.
// Without the disconnects, a camera that is no longer current would keep driving the timeline.
void PbVideoWindows::relinkLanCamera(CameraDevice *from, CameraDevice *to)
{
    PlayBackVideoTimeSelect *line = ui->playBackTime;
    if (from) {
        disconnect(from, &CameraDevice::sendNextVideoTime, line, &PlayBackVideoTimeSelect::getVideoStartEndTime);
        disconnect(from, &CameraDevice::sendNextVideoTime, this, &PbVideoWindows::autoRefreshCurrVideoTime);
        // The month query is forwarded through a lambda, which cannot be disconnected by naming a
        // slot. Passing this as receiver with a null slot drops every connection of that signal to
        // this object, including the lambda.
        disconnect(from, &CameraDevice::sendCurrCameraMonthQueryCamera, this, nullptr);
    }
    if (to) {
        qDebug() << "currentCamera    wswwwwww  = " << static_cast<void *>(to);
        // UniqueConnection keeps a second link from forming if this camera is already connected to
        // the slot.
        connect(to, &CameraDevice::sendNextVideoTime, line, &PlayBackVideoTimeSelect::getVideoStartEndTime,
                Qt::UniqueConnection);
        connect(to, &CameraDevice::sendNextVideoTime, this, &PbVideoWindows::autoRefreshCurrVideoTime,
                Qt::UniqueConnection);
        // A lambda cannot use UniqueConnection, so this link does not pile up only because the
        // disconnect above removes it whenever the camera stops being current.
        connect(to, &CameraDevice::sendCurrCameraMonthQueryCamera, this,
                [this](int mask, int month, int year) { emit sendCurrCameraMonthQuery(mask, month, year); });
    }
}

// A tile showing a LAN camera (or nothing) became current.
void PbVideoWindows::getCurrPbLabCamera(unsigned int chNo)
{
    qDebug() << "getCurrPbLabCamera";
    // A channel number at or beyond the number of tiles is ignored.
    if (int(chNo) >= pbLabList.size())
        return;
    PlayBackLabel *tile = pbLabList.at(int(chNo));
    // Switching tiles clears the cloud camera and unhooks the record advance from the previous
    // tile before the LAN state below is applied.
    if (tile != currentPbLab) {
        makeCurrent(tile);
        currentQVCamera = nullptr;
        relinkRecordAdvance(prevPbLab, nullptr);
    }
    CameraDevice *camera = tile->getCameraPoint();
    // relinkLanCamera needs the old pointer, so the signals are moved before currentCamera is
    // overwritten.
    if (currentCamera != camera) {
        relinkLanCamera(currentCamera, camera);
        currentCamera = camera;
        currentQVCamera = nullptr;
    }
    PlayBackSetting *bar = ui->playBackSetting;
    bar->speedSupport(true);
    if (!currentCamera) {
        emptyDevice();
        return;
    }
    emit sendCurrCameraPlaybackSpeed(currentCamera->getSpeedString());
    // Statuses as the commands set them: 0 is closed, 1 is playing after a start, 2 is paused, 3
    // is playing after a continue. Closed and paused tiles show as not playing and refresh their
    // pause time.
    switch (currentCamera->getVideoStatus()) {
    case 0:
    case 2:
        tile->setLabelPlayVideoStatus(false);
        tile->setRefreshPauseTime();
        break;
    case 1:
    case 3:
        tile->setLabelPlayVideoStatus(true);
        break;
    default:
        break;
    }
    bar->playBackSetIoTorLocal(false);
    // With sync on, the camera takes its day from the sync engine's reference tile, so all
    // synchronised tiles show the same day. If there is no reference, it uses the bar's date.
    // Without sync, a camera keeps its own day and only takes the bar's date when it has none (0).
    PlayBackLabel *reference = m_sync && pbSync ? pbSync->get_min_info().lab : nullptr;
    if (m_sync) {
        CameraDevice *refCamera = reference ? reference->getCameraPoint() : nullptr;
        currentCamera->setcurrTimeday(refCamera ? refCamera->getcurrTimeday() : bar->getCurrDate());
    } else if (currentCamera->getcurrTimeday() == 0) {
        currentCamera->setcurrTimeday(bar->getCurrDate());
    }
    const QDate day = dayOf(currentCamera->getcurrTimeday());
    emit sendCurrentCameraTimeday(day);
    currentCamera->cameraPlaybackVideoQuery(1, day.year(), day.month(), 0);
    currentCamera->setIsOnlyEventVideo(m_eventOnly != 0);

    // On the first visit the camera has no list yet. A day search starts, and its result arrives
    // later in sendThreadVideoCnt. The flag then marks the list as requested.
    if (!currentCamera->getVideoListFlag()) {
        qDebug() << "currentPbLab->getVideoListFlag() == false";
        emit sendDate(currentCamera->getcurrTimeday());
        searchDay(tile, currentCamera);
        currentCamera->setVideoListFlag(true);
        return;
    }
    qDebug() << "currentPbLab->getVideoListFlag() == true";
    emit sendDate(currentCamera->getcurrTimeday());
    // On later visits the stored list is rebuilt for the current mode. A closed camera offers its
    // first video, and an open one just pushes its list to the timeline.
    if (m_eventOnly)
        currentCamera->refreshEventVideoList();
    else
        currentCamera->refreshAllVideoList();
    if (currentCamera->getVideoStatus() == 0) {
        if (m_eventOnly)
            currentCamera->refreshEventVideoInfo();
        // lanStop sets close mode, and this check keeps a stopped camera from restarting just
        // because its tile became current again.
        if (currentCamera->getIsCloseMode())
            return;
        emit sendStartCameraFirstVideo(currentCamera->getCurrPbScreen(), currentCamera);
        emit sendPbVideoInfo(currentCamera->getAllVideoList(), *currentCamera->getCameraVideoCount());
    } else {
        if (m_eventOnly)
            currentCamera->refreshEventVideoInfo();
        sendLanVideoInfo(currentCamera);
    }
    const CameraVideoTime *now = currentCamera->getCurrentVideoTime();
    emit sendCurrVideoStartEndTime(now->start, now->end);
}

// One search of the camera's day on its search thread, when that thread is idle.
bool PbVideoWindows::searchDay(PlayBackLabel *tile, CameraDevice *camera)
{
    // The thread's run-enable flag works as an idle flag. Clearing it before start makes any
    // further call return false until the flag is set again. The thread is given the camera, the
    // mode, the day and, for the current mode, the list and count it writes into.
    ThreadForSearchVideo *thread = camera->searchThread();
    if (!thread || !thread->getThreadRunEnable())
        return false;
    thread->setVideoLab(tile->getLabInfo());
    const bool events = m_eventOnly != 0;
    thread->setThreadInfo(camera, events, camera->getcurrTimeday(), camera->getAllVideoInfo(),
                          events ? camera->getEventVideoList() : camera->getAllVideoList(),
                          events ? camera->getOutputVideoCnt() : camera->getCameraVideoCount());
    thread->setThreadRunEnable(false);
    thread->start(QThread::InheritPriority);
    return true;
}

void PbVideoWindows::sendLanVideoInfo(CameraDevice *camera)
{
    if (m_eventOnly)
        emit sendPbVideoInfo(camera->getEventVideoList(), *camera->getOutputVideoCnt());
    else
        emit sendPbVideoInfo(camera->getAllVideoList(), *camera->getCameraVideoCount());
}

// A day picked while a LAN camera is current: its search starts again for that day (with sync,
// every synchronised LAN tile's does).
bool PbVideoWindows::lanTimeDay(const QDate &date)
{
    // Returns false when no LAN camera is current or when the picked day equals the camera's
    // current day, so the caller can handle the day elsewhere.
    CameraDevice *camera = currentCamera;
    if (!camera || camera->getcurrTimeday() == m_selectedDay)
        return false;
    PlayBackSetting *bar = ui->playBackSetting;
    // First closes any open playback and sets status 0. If the search thread is busy, it returns,
    // leaving the camera stopped with its old day. Otherwise it moves the camera to the picked
    // day, resets the tile's render state and starts a new search.
    auto restart = [this](PlayBackLabel *tile, CameraDevice *c) {
        if (c->getVideoStatus() != 0) {
            c->cameraPlaybackClose();
            c->setVideoStatus(0);
        }
        if (!c->searchThread()->getThreadRunEnable()) {
            qDebug() << "currentCamera->cameraThread->getThreadRunEnable() == false";
            return;
        }
        c->setcurrTimeday(m_selectedDay);
        tile->setRenderState(-1);
        emit sendDate(c->getcurrTimeday());
        searchDay(tile, c);
    };
    if (m_sync && pbSync) {
        // The bar's date only moves when the current camera's search thread is idle, which is the
        // same condition under which that camera's day changes.
        if (camera->searchThread()->getThreadRunEnable())
            bar->playBackSetCurrDate(date);
        // Every tile in the sync engine's list restarts. Null tiles and tiles without a camera are
        // skipped.
        for (PlayBackLabel *tile : pbSync->get_pb_lab_list())
            if (CameraDevice *c = tile ? tile->getCameraPoint() : nullptr)
                restart(tile, c);
        return true;
    }
    if (camera->searchThread()->getThreadRunEnable())
        bar->playBackSetCurrDate(date);
    // Without sync, only the tile holding the current camera restarts.
    if (PlayBackLabel *tile = tileOfCamera(camera))
        restart(tile, camera);
    return true;
}

// A LAN camera's day search ended (every tile's, current or not).
void PbVideoWindows::sendThreadVideoCnt(void *lab, CameraDevice *camera, int count)
{
    qDebug() << "sendThreadVideoCnt::value:" << count;
    if (!camera)
        return;
    qDebug() << "getCameraVideoCount" << *camera->getCameraVideoCount();
    PlayBackLabel *tile = tileOfLab(lab);
    // The result is dropped unless the tile still holds the camera the search ran for.
    if (!tile || tile->getCameraPoint() != camera)
        return; // the tile holds another camera by now
    // Only the current tile's list reaches the timeline.
    const bool current = camera == currentCamera;
    if (current) {
        if (m_eventOnly) {
            camera->refreshEventVideoList();
            emit sendPbVideoInfo(camera->getEventVideoList(), *camera->getOutputVideoCnt());
        } else {
            // In all-records mode the thread's count is used directly. In events-only mode the
            // event list is rebuilt first, and its output count is sent instead.
            emit sendPbVideoInfo(camera->getAllVideoList(), count);
        }
        ui->playBackSetting->resetPlaySpeed();
    }
    // Any tile whose search found records starts its first play, whether it is current or not.
    // With zero records, the tile shows its default image, its image range is stopped, and the
    // timeline is cleared only if the camera is current.
    if (count != 0) {
        emit sendStartCameraFirstVideo(lab, camera);
        return;
    }
    tile->setIsDefaultImage(true);
    emit stopSendImageUtcToLabel(0, 0, tile, false);
    camera->setVideoStatus(0);
    if (current)
        clearTimeline();
}

// The first play of a LAN camera's day: its earliest record (earliest event record under
// events only).
void PbVideoWindows::startFirstVideo(void *lab, CameraDevice *camera)
{
    qDebug() << "**************startFirstVideo****************";
    if (!camera) {
        qDebug() << "PbVideoWindows 634 currentCamera == NULL";
        return;
    }
    PlayBackLabel *tile = tileOfLab(lab);
    if (!tile || tile->getCameraPoint() != camera)
        return;
    // The count is the camera's all-records count, even in events-only mode.
    const int count = *camera->getCameraVideoCount();
    // With no records, an open playback is closed and the tile shows its default image. A camera
    // that is already closed only clears the timeline when it is current.
    if (count < 1) {
        if (camera->getVideoStatus() != 0) {
            qDebug() << " video_cnt = " << count;
            camera->cameraPlaybackClose();
            camera->setVideoStatus(0);
            tile->setIsDefaultImage(true);
        } else if (camera == currentCamera) {
            qDebug() << " camera->getCameraVideoCount() <= 0";
            clearTimeline();
        }
        return;
    }
    if (camera->getVideoStatus() != 0) {
        camera->cameraPlaybackClose();
        camera->setVideoStatus(0);
    }
    // In events-only mode with zero event records, nothing is started and the camera is left
    // closed.
    if (*camera->getOutputVideoCnt() == 0 && camera->getIsOnlyEventVideo()) {
        qDebug() << "camera->getOutputVideoCnt() == 0 && camera->getIsOnlyEventVideo()" << count
                 << (camera->getIsOnlyEventVideo() ? "true" : "false");
        camera->cameraPlaybackClose();
        camera->setVideoStatus(0);
        return;
    }
    if (m_eventOnly) {
        camera->refreshEventVideoInfo();
        const S_RECORD_FILEINFO *files = camera->getEventVideoInfo();
        bool found = false;
        // The index is capped at the table capacity and scanned downward from the last slot, so
        // the matching record with the highest index is chosen. For example, a count of 5 scans
        // slots 4, 3, 2, 1, 0 and stops at the first record with fileType 4.
        for (int i = qMin(count, int(QV_DAY_TABLE_CAPACITY)) - 1; i >= 0 && !found; --i)
            if (files[i].fileType == 4) {
                camera->setCurrentVideo(files[i]);
                found = true;
            }
        if (!found)
            qDebug() << "E_STORE_VIDEO_MOTION is null";
    } else {
        // In all-records mode, the record in the last filled slot (capped at the table capacity)
        // is played.
        camera->setCurrentVideo(camera->getAllVideoInfo()[qMin(count, int(QV_DAY_TABLE_CAPACITY)) - 1]);
    }
    const S_RECORD_FILEINFO record = *camera->getCurrentVideo();
    const int start = int(record.startTime);
    const int end = int(record.endTime);
    // Only the current camera moves the timeline range, but every tile's camera still starts
    // playing below.
    if (camera == currentCamera)
        emit sendCurrVideoStartEndTime(start, end);
    ui->playBackTime->resetVideoPlayTime(false);
    // Close mode is cleared before opening so that later tile switches treat this camera as
    // active. Status 1 marks it as playing after a start.
    camera->setIsCloseMode(false);
    camera->cameraPlaybackOpen();
    camera->cameraPlaybackStart(record.szRecordName, start, end);
    camera->setVideoStatus(1);
    tile->setLabelPlayVideoStatus(true);
    emit stopSendImageUtcToLabel(start, end, tile, true);
    tile->setIsDefaultImage(false);
    camera->setCurrentVideoTime(start, end, int(record.fileType));
    // Blocks the calling thread for 200 ms before the sync engine is refreshed.
    QThread::msleep(200);
    // With sync on, the tile's play time is set to the record's start, and the engine recomputes
    // from it.
    if (m_sync) {
        tile->setCurrPlayUtcTime(start);
        syncRefresh();
    }
}

CameraDevice *PbVideoWindows::currentLanCamera() const
{
    return currentCamera;
}
