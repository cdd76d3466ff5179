// Continuous play of a LAN camera's day: the record following the one that ended starts by
// itself, the walk pauses after the day's last record, and the speed is kept across records.
#include "camera/cameradevice.h"

#include "camera/pbworkerthread.h"
#include "camera/playback_state.h"

#include <QDebug>

namespace {

// Speeds that continuous play applies again to the next record; with any other value the next
// record plays at normal speed.
bool acceptedSpeed(int s)
{
    switch (s) {
    case 0: case 2: case 3: case 4: case 5: case 6: case 8: case 32:
        return true;
    default:
        return false;
    }
}

} // namespace

// Reopens the playback connection on one record of the active table (event or all) and stores its
// times as current so playNextVideo can find it. The index must be inside that table.
void CameraDevice::startRecordAt(int index)
{
    CameraPlaybackState &pb = *m_pb;
    const S_RECORD_FILEINFO &r = pb.eventOnly ? pb.events[index] : pb.all[index];
    pb.currentTime = {r.startTime, r.endTime, r.fileType};
    cameraPlaybackClose();
    cameraPlaybackOpen();
    cameraPlaybackStart(r.szRecordName, r.startTime, r.endTime);
    emit sendNextVideoTime(r.startTime, r.endTime);
    pb.videoStatus = 1;
}

void CameraDevice::playNextVideo()
{
    CameraPlaybackState &pb = *m_pb;
    qDebug("playNextVideo");
    pb.videoStatus = 0;
    const S_RECORD_FILEINFO *list = pb.eventOnly ? pb.events : pb.all;
    // The count is capped at the table capacity so a larger stored count cannot read past the
    // arrays.
    int count = qBound(0, pb.eventOnly ? pb.eventCount : pb.allCount, int(QV_DAY_TABLE_CAPACITY));
    if (count <= 0)
        return;
    auto isCurrent = [&](int i) {
        return pb.currentTime.start == list[i].startTime && pb.currentTime.end == list[i].endTime;
    };
    // Index 0 is the walk's last record. Its first end pauses playback with status 2 and sets
    // endStatus; a later end starts again from count - 1.
    if (isCurrent(0)) {
        if (!pb.endStatus) {
            queuePb(PbWorkerThread::Pause);
            pb.videoStatus = 2;
            pb.endStatus = true;
            return;
        }
        startRecordAt(count - 1);
        return;
    }
    // The record after the one at i is i - 1. The kept speed is sent again: direction 1 means
    // fast, any other value means slow.
    for (int i = 1; i < count; i++) {
        if (!isCurrent(i))
            continue;
        // One step per end: records with equal times must not start twice.
        startRecordAt(i - 1);
        if (acceptedSpeed(pb.speed)) {
            if (pb.direction == 1)
                cameraPlaybackFast(pb.speed);
            else
                cameraPlaybackSlow(pb.speed);
        }
        return;
    }
}

void CameraDevice::setVideoPlaybackSpeed(int direction, int speed)
{
    m_pb->direction = direction;
    m_pb->speed = speed;
}

int CameraDevice::getVideoPlaybackSpeed() const { return m_pb->speed; }
int CameraDevice::getVideoPlaybackSlowOrFast() const { return m_pb->direction; }

void CameraDevice::setVideoPlaybackSpeedSync()
{
    int s = m_pb->speed;
    int status = m_pb->videoStatus;
    if (s > 32 || !acceptedSpeed(s)) {
        qDebug() << "speed is err" << s;
        return;
    }
    // Speed 0 asks for normal speed only while the status is neither 0 nor 2; with status 0
    // nothing is sent.
    if (s == 0 && status != 0 && status != 2) {
        cameraPlaybackNormal();
        return;
    }
    if (status == 0)
        return;
    if (m_pb->direction == 1)
        cameraPlaybackFast(s);
    else
        cameraPlaybackSlow(s);
}

QString CameraDevice::getSpeedString()
{
    int s = m_pb->speed;
    // Direction 0 shows a nonzero speed as a fraction: speed 4 gives "1/4x", while fast 4 gives
    // "4x" and speed 0 shows "1x".
    if (m_pb->direction == 0 && s != 0)
        m_pb->speedText = QString::asprintf("1/%dx", s);
    else
        m_pb->speedText = QString::asprintf("%dx", s == 0 ? 1 : s);
    return m_pb->speedText;
}

void CameraDevice::setSpeedString(int speed)
{
    m_pb->speedText = QString::asprintf("%dx", speed == 0 ? 1 : speed);
}
