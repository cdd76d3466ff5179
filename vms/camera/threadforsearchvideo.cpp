#include "camera/threadforsearchvideo.h"

#include "camera/cameradevice.h"
#include "camera/handleguard.h"
#include "kes_gnxp2_client_cmd.h"
#include "camera/playback_state.h"

#include <QDebug>

#include <cstdio>
#include <cstring>

ThreadForSearchVideo::ThreadForSearchVideo(QObject *parent) : QThread(parent)
{
    std::memset(m_buffer, 0, sizeof m_buffer);
}

void ThreadForSearchVideo::setThreadInfo(CameraDevice *camera, bool eventOnly, uint32_t dayStart,
                                         S_RECORD_FILEINFO *files, video_time_t *times, int *count)
{
    m_camera = camera;
    m_eventOnly = eventOnly;
    m_dayStart = dayStart;
    m_files = files;
    m_times = times;
    m_count = count;
    if (m_count)
        *m_count = 0;
}

void ThreadForSearchVideo::run()
{
    qDebug("void ThreadForSearchVideo::run()");
    if (!m_camera || !m_files || !m_times || !m_count) {
        qDebug("currentCamera == NULL");
        m_run = true;
    } else {
        searchDay();
    }
}

void ThreadForSearchVideo::publish(int kept, int listed, bool empty)
{
    const size_t cap = QV_DAY_TABLE_CAPACITY;
    wait(); // the search has posted this as its last step: its run is ending
    std::memset(m_files, 0, sizeof(S_RECORD_FILEINFO) * cap);
    if (empty) {
        *m_count = 0;
        m_camera->copyVideoInfo(nullptr, 0);
        std::memset(m_times, 0, sizeof(video_time_t) * cap);
    } else {
        std::memcpy(m_files, m_found, sizeof(S_RECORD_FILEINFO) * size_t(kept));
        std::memcpy(m_times, m_spans, sizeof(video_time_t) * size_t(listed));
        *m_count = listed;
        m_camera->copyVideoInfo(m_files, kept);
    }
    m_run = true;
    emit sendCurrCameraVideoList(m_tile, m_camera, listed);
}

void ThreadForSearchVideo::searchDay()
{
    const size_t cap = QV_DAY_TABLE_CAPACITY;
    // Nothing of an earlier search may pass for a record of this one.
    std::memset(m_buffer, 0, sizeof m_buffer);
    int refused = 0;
    int ret = -1;
    {
        // The camera's handle as it is now, held while the search pages through the day.
        lanhandle::Lease lease(m_camera, nullptr);
        if (lease.handle())
            ret = kes_gnxp2_client_search_record_ex(lease.handle(), m_camera->getChan(), 1, 900,
                                                    int(m_dayStart), int(m_dayStart + 86399),
                                                    m_buffer, int(cap), &refused);
    }
    std::printf("cameraPlaybackBind == %d [%d] \n", refused ? refused : ret, int(m_dayStart));
    std::fflush(stdout);
    if (ret < 0) {
        // A failed search is no empty day: the pages that came before it are kept (the buffer
        // was zeroed, so they are the entries up to the first empty one) and the user is told.
        int came = 0;
        while (came < int(cap) && (m_buffer[came].szRecordName[0] || m_buffer[came].startTime || m_buffer[came].endTime))
            ++came;
        qWarning() << "record search failed:" << (refused ? refused : ret) << "records kept:" << came;
        emit sendCurrCameraVideoSearchFailed(m_tile, m_camera);
        ret = came;
    }
    if (ret < 1) {
        qDebug("videolist is null");
        QMetaObject::invokeMethod(this, [this] { publish(0, 0, true); }, Qt::QueuedConnection);
        return;
    }
    int found = qMin(ret, int(cap));
    // Records of the day, in the device's order and without gaps: one that began on the day
    // before is left out, and the day's last record keeps its place.
    int kept = 0, events = 0;
    for (int i = 0; i < found; i++) {
        const S_RECORD_FILEINFO &r = m_buffer[i];
        if (uint32_t(r.startTime) < m_dayStart)
            continue;
        m_found[kept++] = r;
        video_time_t span{r.startTime, uint32_t(r.endTime), uint32_t(r.fileType)};
        if (!m_eventOnly)
            m_spans[kept - 1] = span;
        else if (r.fileType == kRecordFileEvent)
            m_spans[events++] = span;
    }
    const int listed = m_eventOnly ? events : kept;
    qDebug(m_eventOnly ? "come in only event record" : "come in all record");
    QMetaObject::invokeMethod(this, [this, kept, listed] { publish(kept, listed, false); }, Qt::QueuedConnection);
    if (m_eventOnly)
        qDebug() << "----------------event_video_cnt" << events;
    else
        qDebug() << "----------------------ret" << ret;
}
