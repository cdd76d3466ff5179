/*
 * Runs queued export jobs on its own thread, one at a time in commit order. commit appends a job
 * under the mutex and wakes run, which takes the front job and hands it to runJob outside the
 * lock. runJob calls the converter, which is the platform's unless setConverter replaced it, then
 * renames the temporary file into place and reports the final path with success or failure through
 * exportFinished. Stop clears m_running and wakes the thread; the job in progress finishes and the
 * rest are cleared.
 */
#include "downloaddetectthread.h"

#include "qvplayer.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

DownloadDetectThread::DownloadDetectThread(QObject *parent)
    : QThread(parent)
    , m_convert(&DownloadDetectThread::runPlatformConverter)
{
}

DownloadDetectThread::~DownloadDetectThread()
{
    m_abort = true; // a worker destroyed without Stop and wait does not outlive its export
    Stop();
    wait();
}

int DownloadDetectThread::runPlatformConverter(const std::vector<std::string> &args, const std::atomic<bool> *abort)
{
    // ffmpegprocess takes mutable char pointers, so they point into a local copy of the strings,
    // which lives until the call returns.
    std::vector<std::string> copy = args;
    std::vector<char *> argv;
    for (std::string &a : copy)
        argv.push_back(&a[0]);
    return ffmpegprocess(static_cast<int>(argv.size()), argv.data(), abort);
}

void DownloadDetectThread::commit(const ffmpegParams &job)
{
    // Each commit sets m_running back to true, so a commit made after Stop undoes that Stop.
    m_running = true;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.push_back(job);
    }
    m_wake.notify_one();
}

void DownloadDetectThread::Stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_running = false;
    }
    m_wake.notify_all();
}

void DownloadDetectThread::run()
{
    while (m_running) {
        ffmpegParams job;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // The predicate returns at once when a job is already queued or Stop has already run.
            // This covers a notify sent before this wait began, as well as spurious wakeups.
            m_wake.wait(lock, [this] { return !m_queue.empty() || !m_running; });
            // Stop wins over queued jobs: once m_running is false the loop ends, even with jobs
            // still waiting.
            if (!m_running || m_queue.empty())
                break;
            job = m_queue.front();
            m_queue.pop_front();
        }
        // The lock is released by now, so commit and Stop are not held up during a long
        // conversion.
        runJob(job);
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_queue.clear(); // queued exports are dropped unrun
}

void DownloadDetectThread::runJob(const ffmpegParams &job)
{
    // The converter is handed the abort flag, which only the destructor sets.
    const int result = m_convert(job.args, &m_abort);
    if (result != 0) {
        qDebug().noquote() << QStringLiteral("ffmpegprogress error.[%1]").arg(result);
        // A failed run can leave a partial temporary file. Removing it leaves any earlier final
        // file untouched.
        QFile::remove(job.tempPath);
        emit exportFinished(job.finalPath, false);
        return;
    }
    if (!QFileInfo(job.tempPath).isFile()) {
        emit exportFinished(job.finalPath, false);
        return;
    }
    // Too small to be a clip: an earlier export of the same event stays as it is.
    if (QFileInfo(job.tempPath).size() < MIN_CLIP_BYTES) {
        QFile::remove(job.tempPath);
        qDebug().noquote() << QStringLiteral("File removed because it's smaller than 5KB: %1").arg(job.finalPath);
        emit exportFinished(job.finalPath, false);
        return;
    }
    // rename() replaces an earlier export in one step: when it fails, that export is still there.
    if (std::rename(QFile::encodeName(job.tempPath).constData(), QFile::encodeName(job.finalPath).constData()) != 0) {
        qDebug() << "export cannot be put in place:" << job.finalPath;
        QFile::remove(job.tempPath);
        emit exportFinished(job.finalPath, false);
        return;
    }
    emit exportFinished(job.finalPath, true);
}
