#pragma once
// A queue of record changes for LAN cameras: each entry opens the camera's playback again on a
// record and moves it to a position. Nothing in the client constructs it yet; it stands ready for
// a caller that switches a LAN tile to another record off the GUI thread. One `start()` makes one
// sweep over what is queued then. The caller keeps each queued camera alive until the sweep has
// ended (`getThreadIsRunning()` false).
#include <QList>
#include <QMutex>
#include <QThread>

#include <atomic>
#include <functional>

#include "netmsgdef.h"

class CameraDevice;

class ThreadForChangeVideo : public QThread
{
public:
    // The camera commands a sweep uses; by default the camera's own (they only queue work for its
    // playback thread, under its own locks).
    struct CameraCalls
    {
        std::function<int(CameraDevice *)> state;
        std::function<void(CameraDevice *, int)> setState;
        std::function<void(CameraDevice *)> close;
        std::function<void(CameraDevice *)> open;
        std::function<void(CameraDevice *, const char *, int, int)> start;
        std::function<void(CameraDevice *, int)> position;
    };

    explicit ThreadForChangeVideo(QObject *parent = nullptr);
    // Waits for a sweep that still runs.
    ~ThreadForChangeVideo() override;

    void setCameraCalls(const CameraCalls &calls);
    // Queues (camera, position, a copy of the record); a null camera or record is refused.
    void setThreadChangeInfo(CameraDevice *camera, unsigned int position, S_RECORD_FILEINFO *record);
    int pendingChanges();
    static void videoInfoCopy(S_RECORD_FILEINFO *to, const S_RECORD_FILEINFO *from);

    void setThreadRefreshFlag(bool on) { refreshFlag = on; }
    bool getThreadRefreshFlag() const { return refreshFlag; }
    void setThreadIsRunning(bool on) { running = on; }
    bool getThreadIsRunning() const { return running; }

protected:
    void run() override;

private:
    struct Change
    {
        CameraDevice *camera = nullptr;
        unsigned int position = 0;
        S_RECORD_FILEINFO record{};
    };

    QMutex lock;
    QList<Change> changes;
    CameraCalls calls;
    std::atomic<bool> refreshFlag{false};
    std::atomic<bool> running{false};
};
