// The player's status reports and the frame-time path that moves the timeline: the record's
// window, the camera clock brought back to UTC, the end of the day and the next record.
#include "06_PbVideowindows/playbacklabel.h"

#include "06_PbVideowindows/playbackhelpers.h"
#include "06_PbVideowindows/playbacklabel_layout.h"
#include "13_LoginPage/iotlogin.h"

#include <QDebug>
#include <QLabel>

#include <cstring>

// Status 9 and 10 only relay signals. Status 11 changes the bound device's state: in step mode the
// player steps once and pauses, and the state is set to 2. A later report in state 2 pauses again,
// and otherwise the state becomes 1 unless lastRecord is set. With lastRecord set, the state stays
// as it is.
void PlayBackLabel::playerStatusCallback(int status)
{
    switch (status) {
    case 9:
        emit playSuccess();
        return;
    case 10:
        emit d3d11RenderSuccess();
        return;
    case 11: {
        QVDevice *device = current_qvcamera;
        // Every start sets the state before it asks: a report while stopped is of a stream
        // this tile has already stopped, and must not bring it back as playing.
        if (!device || device->videostatus == 0)
            return;
        IOTLogin *session = getIotUser();
        if (device->stepMode) {
            session->QVplayerToStep(qvplayer);
            session->QVplayerPause(qvplayer);
            device->videostatus = 2;
        } else if (device->videostatus == 2) {
            session->QVplayerPause(qvplayer);
        } else if (!device->lastRecord) {
            device->videostatus = 1;
        }
        return;
    }
    default:
        return;
    }
}

void PlayBackLabel::cloudFrameTime(const void *buf, int len)
{
    if (!current_qvcamera || current_qvcamera->videostatus == 0 || !buf || len <= 0)
        return;
    qint64 time = 0;
    // At most 8 bytes are copied; with a shorter buffer the bytes not copied stay zero. Only the
    // low 32 bits are kept as the frame time.
    std::memcpy(&time, buf, size_t(qMin(len, int(sizeof time))));
    const uint32_t low = uint32_t(time);
    // A time equal to the one getIotPlayer's imageInfo already holds is dropped. Otherwise it goes
    // into qvplayer's imageInfo and is handled like a frame by receiveQVImg.
    if (QVPlayer *iot = getIotPlayer())
        if (iot->imageInfo.time == low)
            return;
    qvplayer->imageInfo.time = low;
    receiveQVImg(&qvplayer->imageInfo);
}

// current_qvcamera is dereferenced unchecked, so callers must check it first; both callers here
// do. eventOnly chooses the event table and its count.
const video_time_t *PlayBackLabel::currentDayTable(int *count) const
{
    const QVDevice *d = current_qvcamera;
    const bool events = d->eventOnly != 0;
    *count = events ? d->eventCnt : d->cnt;
    const video_time_t *table = events ? d->eventRecInfo : d->recInfo;
    if (!table || *count <= 0) {
        *count = 0;
        return nullptr;
    }
    return table;
}

void PlayBackLabel::receiveQVImg(qv_image_info_t *info)
{
    if (!current_qvcamera || !info)
        return;
    // The frame time is in the camera's clock; the tile's timezone hours and minutes bring it back
    // to UTC.
    const qint64 t = pbhelpers::cameraTimeToUtc(qint64(info->time), {tzHours, tzMinutes});
    int count = 0;
    const video_time_t *table = currentDayTable(&count);
    // table points at entry 0, the day's latest record, or is null for an empty table.
    const pbtile::FrameStep step = pbtile::frameStep(t, curStartUtc, curEndUtc, sendImageUtcFlag, table);
    if (step.pass) {
        currPlayUtcTime = int(t);
        qvplayer->resume.time = uint32_t(t);
        emit sendCurrImageUtcTime(unsigned(t));
    }
    if (step.recordEnded)
        emit sendThisVideoTime(curStartUtc, int(t));
    // The record's end may have closed the tile's binding.
    if (!current_qvcamera)
        return;
    if (step.dayEnded) {
        dayEnded();
    } else {
        endTipWidget->hide();
        endTipLabel->hide();
        endTipWidget->lower();
        dayPlayEnded = false;
    }
}

void PlayBackLabel::dayEnded()
{
    qvplayerImage->hide();
    qvplayerImageMulti->hide();
    if (localCloudStatus)
        endTipLabel->show();
    endTipWidget->show();
    endTipWidget->raise();
    endTipWidget->move(pbtile::centred(width(), height(), endTipWidget->size()));
    emit sendPlayBackFinish();
    getIotUser()->QVplayerStopHistory(qvplayer);
    // State 0 makes later status-11 reports and frame times return early in playerStatusCallback
    // and cloudFrameTime.
    current_qvcamera->videostatus = 0;
    dayPlayEnded = true;
    update();
}

void PlayBackLabel::sendVideoTime(int start_time, int end_time)
{
    QVDevice *device = current_qvcamera;
    if (!device)
        return;
    int count = 0;
    const video_time_t *table = currentDayTable(&count);
    // No next record sets lastRecord, which keeps playerStatusCallback from setting the state to
    // 1.
    const int next = pbtile::nextRecordIndex(table, count, start_time, end_time);
    if (next < 0) {
        device->lastRecord = 1;
        return;
    }
    const video_time_t &record = table[next];
    emit sendLabelNextVideoTime(record.start, int(record.end));
    // Only in event-only mode is the player seeked, to the next record's start as a 14-character
    // local stamp. Otherwise only the signal tells the timeline.
    if (device->eventOnly) {
        QByteArray text = pbhelpers::localStamp14(record.start);
        getIotUser()->QVplayerSeek(qvplayer, text.data());
    }
}
