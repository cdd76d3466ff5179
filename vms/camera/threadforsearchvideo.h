#pragma once
// The record search thread of a LAN camera: one search of one day per start, copied into the
// caller's record and span arrays (the camera's own lists) for the playback page. The search
// fills arrays of its own; the caller's arrays are written on the thread this object lives in
// (the GUI thread, which reads them), just before sendCurrCameraVideoList.
#include "netmsgdef.h"
#include "qv_records.h"

#include <QThread>

#include <atomic>

class CameraDevice;

class ThreadForSearchVideo : public QThread
{
    Q_OBJECT
public:
    explicit ThreadForSearchVideo(QObject *parent = nullptr);

    // The job: outputs of QV_DAY_TABLE_CAPACITY entries each, owned by the caller, written only
    // by the search. Sets the count output to 0.
    void setThreadInfo(CameraDevice *camera, bool eventOnly, uint32_t dayStart,
                       S_RECORD_FILEINFO *files, video_time_t *times, int *count);
    void setVideoLab(void *tile) { m_tile = tile; }
    // True while idle (set again once the results are in the caller's arrays); the caller clears
    // it before start() and starts only when it reads true.
    void setThreadRunEnable(bool on) { m_run = on; }
    bool getThreadRunEnable() const { return m_run; }

signals:
    void sendCurrCameraVideoList(void *video_lab, CameraDevice *camera, int count);
    // The search failed (the device refused, went silent or closed): emitted just before
    // sendCurrCameraVideoList, which then carries only the records that came before it failed.
    void sendCurrCameraVideoSearchFailed(void *video_lab, CameraDevice *camera);

protected:
    void run() override;

private:
    void searchDay();
    // On this object's thread: the results into the caller's arrays, then the signal.
    void publish(int kept, int listed, bool empty);

    S_RECORD_FILEINFO m_buffer[QV_DAY_TABLE_CAPACITY];
    S_RECORD_FILEINFO m_found[QV_DAY_TABLE_CAPACITY];
    video_time_t m_spans[QV_DAY_TABLE_CAPACITY];
    void *m_tile = nullptr;
    CameraDevice *m_camera = nullptr;
    bool m_eventOnly = false;
    uint32_t m_dayStart = 0;
    int *m_count = nullptr;
    S_RECORD_FILEINFO *m_files = nullptr;
    video_time_t *m_times = nullptr;
    std::atomic<bool> m_run{true};
};
