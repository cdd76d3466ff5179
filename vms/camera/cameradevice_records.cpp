// The day's record lists of a LAN camera and their spans, as the search fills them and the
// playback page reads them.
#include "camera/cameradevice.h"

#include "camera/playback_state.h"

#include <QDebug>

#include <cstring>

// A null list clears the whole table and its count. Otherwise the count is clamped to the table
// size, so a negative count gives 0 and an oversized one gives the capacity.
void CameraDevice::copyVideoInfo(const S_RECORD_FILEINFO *info, int count)
{
    CameraPlaybackState &pb = *m_pb;
    if (!info) {
        qDebug("copyVideoInfo 515   info == null ");
        std::memset(pb.all, 0, sizeof pb.all);
        pb.allCount = 0; // an empty list has no entries
        return;
    }
    count = qBound(0, count, int(QV_DAY_TABLE_CAPACITY));
    // Copying onto itself is skipped. memmove tolerates a source that overlaps the table.
    if (info != pb.all)
        std::memmove(pb.all, info, sizeof(S_RECORD_FILEINFO) * size_t(count));
    pb.allCount = count;
}

void CameraDevice::setCameraVideoCount(int count)
{
    m_pb->allCount = qBound(0, count, int(QV_DAY_TABLE_CAPACITY));
}

int *CameraDevice::getCameraVideoCount() { return &m_pb->allCount; }
int *CameraDevice::getOutputVideoCnt() { return &m_pb->eventCount; }
S_RECORD_FILEINFO *CameraDevice::getAllVideoInfo() { return m_pb->all; }
S_RECORD_FILEINFO *CameraDevice::getEventVideoInfo() { return m_pb->events; }
video_time_t *CameraDevice::getAllVideoList() { return m_pb->allSpans; }
video_time_t *CameraDevice::getEventVideoList() { return m_pb->eventSpans; }

// Turns the first allCount records into spans of start, end and file type, in the same order and
// at the same indexes.
void CameraDevice::refreshAllVideoList()
{
    CameraPlaybackState &pb = *m_pb;
    for (int i = 0; i < pb.allCount; i++)
        pb.allSpans[i] = {pb.all[i].startTime, uint32_t(pb.all[i].endTime),
                          uint32_t(pb.all[i].fileType)};
}

void CameraDevice::refreshEventVideoList()
{
    CameraPlaybackState &pb = *m_pb;
    // An empty list returns early, leaving the previous event spans and event count in place.
    if (pb.allCount <= 0)
        return;
    int n = 0;
    for (int i = 0; i < pb.allCount; i++)
        if (pb.all[i].fileType == kRecordFileEvent)
            pb.eventSpans[n++] = {pb.all[i].startTime, uint32_t(pb.all[i].endTime),
                                  uint32_t(kRecordFileEvent)};
    pb.eventCount = n;
}

void CameraDevice::refreshEventVideoInfo()
{
    CameraPlaybackState &pb = *m_pb;
    if (pb.allCount <= 0)
        return;
    int n = 0;
    for (int i = 0; i < pb.allCount; i++) {
        S_RECORD_FILEINFO &e = pb.events[i];
        // Slot i is cleared before an event may be written to slot n, and n never exceeds i. For
        // example, with types event, normal, event, slots 0 and 1 receive the two events, and slot
        // 2 was cleared and stays clear.
        e.chan = e.stream = e.startTime = e.endTime = e.nLen = e.fileType = 0;
        if (pb.all[i].fileType == kRecordFileEvent)
            pb.events[n++] = pb.all[i];
    }
    pb.eventCount = n;
}

S_RECORD_FILEINFO *CameraDevice::getVideoInfoByIndex(int index)
{
    // The check is against the table capacity, not allCount, so indexes past the current count
    // still return a slot.
    if (index < 0 || index >= int(QV_DAY_TABLE_CAPACITY))
        return nullptr;
    return &m_pb->all[index];
}

void CameraDevice::setCurrentVideo(const S_RECORD_FILEINFO &record)
{
    m_pb->current = record;
    qDebug() << "curr_play_video.startTime = " << record.startTime;
    qDebug() << "curr_play_video.endTime = " << record.endTime;
}

S_RECORD_FILEINFO *CameraDevice::getCurrentVideo() { return &m_pb->current; }
void CameraDevice::setCurrentVideoTime(int start, int end, int type) { m_pb->currentTime = {start, end, type}; }
CameraVideoTime *CameraDevice::getCurrentVideoTime() { return &m_pb->currentTime; }
void CameraDevice::setVideoStatus(int status) { m_pb->videoStatus = status; }
int CameraDevice::getVideoStatus() const { return m_pb->videoStatus; }
void CameraDevice::setIsOnlyEventVideo(bool on) { m_pb->eventOnly = on; }
bool CameraDevice::getIsOnlyEventVideo() const { return m_pb->eventOnly; }
void CameraDevice::setVideoListFlag(bool on) { m_pb->listFlag = on; }
bool CameraDevice::getVideoListFlag() const { return m_pb->listFlag; }
void CameraDevice::setIsEndStatus(bool on) { m_pb->endStatus = on; }
bool CameraDevice::getIsEndStatus() const { return m_pb->endStatus; }
