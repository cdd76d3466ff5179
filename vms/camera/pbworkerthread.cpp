/*
 * Runs one camera's playback command loop. Callers append commands and their arguments to separate
 * mutex-guarded queues, and run polls every 50 ms, taking at most one command per pass and
 * executing it while holding the command lock. File, seek, month and search records are consumed
 * first-in first-out by the command that needs them, so each must be added before its command is
 * queued. stopAndDiscard ends the loop, after which run closes any open playback connection; the
 * destructor waits for that close.
 */
#include "camera/pbworkerthread.h"

#include "camera/playback_ctx.h"
#include "kes_gnxp2_client.h"
#include "kes_gnxp2_client_cmd.h"
#include "kes_platform_log.h"
#include "qv_records.h"

#include <QDebug>

#include <cstring>

// The part of __FILE__ after its last slash, used in the log lines.
#define PB_FILE (std::strrchr(__FILE__, '/') ? std::strrchr(__FILE__, '/') + 1 : __FILE__)

PbWorkerThread::PbWorkerThread(QObject *parent) : QThread(parent) {}

PbWorkerThread::~PbWorkerThread()
{
    stopAndDiscard();
    // Waiting after the stop lets run close the playback connection before the members go away.
    wait();
}

void PbWorkerThread::setVoidChoose(int cmd, int chan, void *handle, camera_playback_cb_ctx_t *ctx)
{
    std::lock_guard<std::mutex> lock(m_cmdMutex);
    m_commands.append({cmd, chan, handle, ctx});
    qDebug() << "void_choose:" << cmd;
}

void PbWorkerThread::addFileRecord(const char *name, int start, int end)
{
    // A copy: the caller's record may be replaced by the next search before the start runs.
    std::lock_guard<std::mutex> lock(m_fileMutex);
    m_files.append({name ? std::string(name) : std::string(), start, end});
}

int PbWorkerThread::queuedFileRecords() const
{
    std::lock_guard<std::mutex> lock(m_fileMutex);
    return m_files.size();
}

void PbWorkerThread::addSeekPosition(int utc)
{
    std::lock_guard<std::mutex> lock(m_seekMutex);
    m_seeks.append(utc);
}

void PbWorkerThread::addMonthRecord(int stream, int year, int month, int mask)
{
    std::lock_guard<std::mutex> lock(m_monthMutex);
    m_months.append({stream, year, month, mask});
}

void PbWorkerThread::addSearchRecord(int start, int end, S_RECORD_FILEINFO *files)
{
    std::lock_guard<std::mutex> lock(m_searchMutex);
    m_searches.append({start, end, files});
}

void PbWorkerThread::stopAndDiscard()
{
    // A command already executing finishes first, because clearing the queue waits for the
    // m_cmdMutex that execute runs under.
    m_run = false;
    std::lock_guard<std::mutex> lock(m_cmdMutex);
    m_commands.clear();
}

void PbWorkerThread::run()
{
    kes_print_log(4, "qvsdk-jni", "playbackThread start. [%p] [%s:%d:%s]\n",
                  static_cast<void *>(this), PB_FILE, __LINE__, "run");
    while (m_run) {
        {
            // Held while the command runs: queueing waits for a running command.
            std::lock_guard<std::mutex> lock(m_cmdMutex);
            if (!m_commands.isEmpty())
                execute(m_commands.takeFirst());
        }
        // Each queued command therefore waits up to 50 ms before it runs.
        msleep(50);
    }
    // Its frames go into the camera's playback context, so it may not outlive the loop.
    if (void *conn = m_conn.exchange(nullptr)) {
        kes_gnxp2_client_close_playback(conn);
        m_playing = false;
    }
    kes_print_log(4, "qvsdk-jni", "playbackThread end.... [%p] [%s:%d:%s]\n",
                  static_cast<void *>(this), PB_FILE, __LINE__, "run");
}
