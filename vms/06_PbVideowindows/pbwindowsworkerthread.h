#pragma once
// The playback page's LAN download queue: one download at a time, oldest task first, looked at
// every 100 ms. The page starts it with its first LAN download and hands in the loader's calls
// through LoaderCalls.
#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QThread>

#include <atomic>
#include <functional>

class CameraDevice;
class DownloadDevice;

class PbWindowsWorkerThread : public QThread
{
public:
    struct Task
    {
        DownloadDevice *loader = nullptr;
        int start = 0;
        int end = 0;
        CameraDevice *camera = nullptr;
        QByteArray text;
    };
    // open(loader, camera), start(loader, start, end, camera, text) and whenClosed(loader, done),
    // which runs done when the loader reports its download closed (connected with the worker as
    // context, so that it never runs after the worker is gone); done acts on its first run only.
    struct LoaderCalls
    {
        std::function<void(DownloadDevice *, CameraDevice *)> open;
        std::function<void(DownloadDevice *, int, int, CameraDevice *, const char *)> start;
        std::function<void(DownloadDevice *, std::function<void()>)> whenClosed;
    };

    explicit PbWindowsWorkerThread(QObject *parent = nullptr);
    // Clears the run flag and waits for the loop.
    ~PbWindowsWorkerThread() override;

    void setLoaderCalls(const LoaderCalls &calls);
    void addTask(const Task &task);
    int pendingTasks();
    // Takes out the waiting tasks of a loader that goes before its turn.
    QList<Task> takeTasksOf(DownloadDevice *loader);
    bool isBusy() const { return busy; }
    void stop() { runFlag = false; }

protected:
    void run() override;

private:
    std::atomic<bool> runFlag{true};
    std::atomic<bool> busy{false};
    QMutex lock;
    QList<Task> tasks;
    LoaderCalls calls;
};
