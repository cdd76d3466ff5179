/*
 * A single-download queue runs on its own thread. addTask appends under the mutex, and run checks
 * about every 100 ms. When not busy and both the open and start calls are set, run takes the
 * oldest task, marks the thread busy, registers the close callback, then opens and starts the
 * loader. Only that callback clears busy, so downloads run one after another.
 */
#include "06_PbVideowindows/pbwindowsworkerthread.h"

#include <QDebug>
#include <QMutexLocker>

#include <memory>

PbWindowsWorkerThread::PbWindowsWorkerThread(QObject *parent) : QThread(parent) {}

PbWindowsWorkerThread::~PbWindowsWorkerThread()
{
    // The loop sees the cleared flag within about 100 ms, and wait blocks until it returns.
    runFlag = false;
    wait();
}

void PbWindowsWorkerThread::setLoaderCalls(const LoaderCalls &loaderCalls)
{
    QMutexLocker locker(&lock);
    calls = loaderCalls;
}

void PbWindowsWorkerThread::addTask(const Task &task)
{
    QMutexLocker locker(&lock);
    tasks.append(task);
}

int PbWindowsWorkerThread::pendingTasks()
{
    QMutexLocker locker(&lock);
    return tasks.count();
}

QList<PbWindowsWorkerThread::Task> PbWindowsWorkerThread::takeTasksOf(DownloadDevice *loader)
{
    QMutexLocker locker(&lock);
    QList<Task> out;
    // The loop walks backwards so that takeAt never shifts an unvisited index, and prepend keeps
    // the original order. For example, [A1, B, A2] with loader A yields [A1, A2] and leaves [B].
    for (int i = tasks.count() - 1; i >= 0; --i)
        if (tasks.at(i).loader == loader)
            out.prepend(tasks.takeAt(i));
    return out;
}

void PbWindowsWorkerThread::run()
{
    // Calling stop() before start() makes run return at once.
    if (!runFlag)
        return;
    while (runFlag) {
        msleep(50);
        if (!busy) {
            QMutexLocker locker(&lock);
            // Tasks stay queued until both the open and start calls have been handed in.
            if (!tasks.isEmpty() && calls.open && calls.start) {
                qDebug() << "PbWindowsWorkerThread record_start";
                const Task task = tasks.takeFirst();
                busy = true;
                // Watched before it starts, so a download that closes at once still frees the
                // queue. Only the first close report of a task frees it: a late second one would
                // let the next two downloads run at once.
                auto closed = std::make_shared<std::atomic<bool>>(false);
                if (calls.whenClosed)
                    calls.whenClosed(task.loader, [this, closed] {
                        if (closed->exchange(true))
                            return;
                        busy = false;
                        qDebug() << "PbWindowsWorkerThread record_finished";
                    });
                calls.open(task.loader, task.camera);
                calls.start(task.loader, task.start, task.end, task.camera, task.text.constData());
            }
        }
        msleep(50);
    }
}
