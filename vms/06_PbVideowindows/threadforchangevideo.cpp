/*
 * Drains a mutex-guarded queue of playback changes on its own thread. setThreadChangeInfo copies
 * the record into a Change and appends it under the lock; run takes one entry at a time under the
 * same lock and releases it before calling the camera, so callers can keep queuing during a sweep.
 * For each entry, a camera whose state is not 0 is closed and set to 0, then opened, started on
 * the record's name and times, moved to the position and set to 1. Every camera command goes
 * through the replaceable calls table.
 */
#include "06_PbVideowindows/threadforchangevideo.h"

#include "camera/cameradevice.h"

#include <QDebug>
#include <QMutexLocker>

#include <cstring>

static_assert(sizeof(S_RECORD_FILEINFO) == 88, "one record is 88 bytes");

ThreadForChangeVideo::ThreadForChangeVideo(QObject *parent) : QThread(parent)
{
    calls.state = [](CameraDevice *c) { return c->getVideoStatus(); };
    calls.setState = [](CameraDevice *c, int s) { c->setVideoStatus(s); };
    calls.close = [](CameraDevice *c) { c->cameraPlaybackClose(); };
    calls.open = [](CameraDevice *c) { c->cameraPlaybackOpen(); };
    calls.start = [](CameraDevice *c, const char *name, int start, int end) { c->cameraPlaybackStart(name, start, end); };
    calls.position = [](CameraDevice *c, int utc) { c->cameraPlaybackPosition(utc); };
}

ThreadForChangeVideo::~ThreadForChangeVideo()
{
    wait();
}

void ThreadForChangeVideo::setCameraCalls(const CameraCalls &c)
{
    // Not guarded by the lock: run reads calls without it, so replace them only while no sweep
    // runs.
    calls = c;
}

void ThreadForChangeVideo::videoInfoCopy(S_RECORD_FILEINFO *to, const S_RECORD_FILEINFO *from)
{
    if (to && from)
        std::memcpy(to, from, sizeof *to);
}

void ThreadForChangeVideo::setThreadChangeInfo(CameraDevice *camera, unsigned int position, S_RECORD_FILEINFO *record)
{
    if (!camera || !record) {
        qDebug() << "setThreadChangeInfo: no camera or record";
        return;
    }
    Change change;
    change.camera = camera;
    change.position = position;
    videoInfoCopy(&change.record, record);
    // The name is used as a C string: it ends inside its field whatever was copied.
    change.record.szRecordName[sizeof change.record.szRecordName - 1] = '\0';
    QMutexLocker hold(&lock);
    changes.append(change);
}

int ThreadForChangeVideo::pendingChanges()
{
    QMutexLocker hold(&lock);
    return changes.size();
}

void ThreadForChangeVideo::run()
{
    // Set inside run, so just after start() this can still read false.
    running = true;
    for (;;) {
        Change change;
        {
            QMutexLocker hold(&lock);
            // An empty queue ends the sweep; entries queued after this point wait for the next
            // start().
            if (changes.isEmpty())
                break;
            change = changes.takeFirst();
        }
        CameraDevice *camera = change.camera;
        if (calls.state(camera) != 0) {
            calls.close(camera);
            calls.setState(camera, 0);
        }
        calls.open(camera);
        calls.start(camera, change.record.szRecordName, change.record.startTime, change.record.endTime);
        calls.position(camera, int(change.position));
        calls.setState(camera, 1);
    }
    running = false;
}
