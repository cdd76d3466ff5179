#pragma once
// What a LAN camera keeps for playing back its recordings: the playback tile and flags, its
// copies, and the day's record lists with the record being played.
#include "camera/playback_ctx.h"
#include "netmsgdef.h"
#include "qv_records.h"

#include <QList>
#include <QString>

#include <atomic>

class CameraDevice;
class PbWorkerThread;
class QTimer;
class ThreadForSearchVideo;
struct lab_info_t;

// Record-file type of an event recording; every other value is a normal recording.
enum { kRecordFileEvent = 4 };

struct CameraVideoTime
{
    int start = 0;
    int end = 0;
    int type = 0;
};

struct CameraPlaybackState
{
    camera_playback_cb_ctx_t ctx;
    PbWorkerThread *thread = nullptr;
    ThreadForSearchVideo *search = nullptr;
    lab_info_t *tile = nullptr;
    bool closeCamera = false;
    bool singleFrame = false;
    std::atomic<bool> audioMuted{false};
    std::atomic<int> downloadUse{0};
    QTimer *removalTimer = nullptr;
    QList<CameraDevice *> copies;

    // The day's records (at most QV_DAY_TABLE_CAPACITY per list).
    S_RECORD_FILEINFO all[QV_DAY_TABLE_CAPACITY];
    S_RECORD_FILEINFO events[QV_DAY_TABLE_CAPACITY];
    video_time_t allSpans[QV_DAY_TABLE_CAPACITY];
    video_time_t eventSpans[QV_DAY_TABLE_CAPACITY];
    int allCount = 0;
    int eventCount = 0;
    bool eventOnly = false;
    bool listFlag = false;
    CameraVideoTime currentTime;
    S_RECORD_FILEINFO current{};
    std::atomic<int> videoStatus{0};
    bool endStatus = false;
    int speed = 0;
    int direction = 0; // 1 fast, 0 slow
    QString speedText = QStringLiteral("1x");
};
