#include "camera/workerthread.h"

#include "camera/cameradevice.h"
#include "camera/handleguard.h"
#include "camera/preview_ctx.h"
#include "kes_gnxp2_client.h"
#include "kes_gnxp2_client_cmd.h"

#include <QDebug>

namespace {
std::atomic<int> g_stallMs{3000};
std::atomic<int> g_firstRetryMs{1000};
std::atomic<int> g_maxRetryMs{10000};
} // namespace

WorkerThread::WorkerThread(QObject *parent) : QThread(parent) {}

WorkerThread::~WorkerThread()
{
    stopAndDiscard();
    wait();
}

void WorkerThread::setStallTimeouts(int stallMs, int firstRetryMs, int maxRetryMs)
{
    g_stallMs = stallMs;
    g_firstRetryMs = firstRetryMs;
    g_maxRetryMs = maxRetryMs;
}

void WorkerThread::setVoidChoose(int cmd, int chan, void *handle, camera_preview_cb_ctx_t *ctx)
{
    qDebug("m_workerThread void_choose %d", cmd);
    std::lock_guard<std::mutex> lock(m_cmdMutex);
    m_commands.append({cmd, chan, handle, ctx});
}

void WorkerThread::stopAndDiscard()
{
    m_run = false;
    std::lock_guard<std::mutex> lock(m_cmdMutex);
    m_commands.clear();
}

bool WorkerThread::isStreamOpen(int stream) const
{
    if (stream != 1 && stream != 2)
        return false;
    return m_streams[stream - 1].conn.load() != nullptr;
}

void WorkerThread::run()
{
    while (m_run) {
        CommandRecord c{0, 0, nullptr, nullptr};
        {
            std::lock_guard<std::mutex> lock(m_cmdMutex);
            if (!m_commands.isEmpty())
                c = m_commands.takeFirst();
        }
        // Run outside the lock: an open may wait for the device, and queueing must not.
        if (c.cmd != 0)
            execute(c);
        watch(m_streams[0], 1);
        watch(m_streams[1], 2);
        msleep(50);
    }
    // Both streams deliver into the camera's live context, so neither may outlive the loop.
    close(m_streams[0]);
    close(m_streams[1]);
}

namespace {
const char *const kCommandLines[] = {
    "void workerThread::open_preview_main",        "void workerThread::open_preview_sub",
    "void workerThread::close_preview_main",       "void workerThread::close_preview_sub",
    "void workerThread::set_ipc_force_i_frame_mian", "void workerThread::set_ipc_force_i_frame_sub",
};
} // namespace

void WorkerThread::execute(const CommandRecord &c)
{
    if (c.cmd >= OpenMain && c.cmd <= KeyFrameSub)
        qDebug("%s", kCommandLines[c.cmd - OpenMain]);
    switch (c.cmd) {
    case OpenMain:
    case OpenSub: {
        Stream &s = m_streams[c.cmd - OpenMain];
        if (s.conn.load())
            return;
        s.wanted = true;
        s.handle = c.handle;
        s.chan = c.chan;
        s.ctx = c.ctx;
        s.backoffMs = 0;
        open(s, c.cmd - OpenMain + 1);
        return;
    }
    case CloseMain:
    case CloseSub: {
        Stream &s = m_streams[c.cmd - CloseMain];
        s.wanted = false;
        close(s);
        return;
    }
    case KeyFrameMain:
    case KeyFrameSub: {
        int stream = c.cmd - KeyFrameMain + 1;
        if (void *conn = m_streams[stream - 1].conn.load())
            kes_gnxp2_client_set_ipc_force_i_frame(conn, 0, stream, false);
        return;
    }
    default:
        return;
    }
}

void WorkerThread::open(Stream &s, int stream)
{
    if (s.ctx) {
        // A new stream starts with a key frame; nothing of the old one counts. No pump thread
        // of this context runs here: the other stream's is closed before an open.
        s.ctx->synced = false;
        s.ctx->lastFrameMs = previewNowMs();
    }
    // The camera's handle as it is now (a relogin may have replaced the queued one), kept
    // alive while the open uses it.
    lanhandle::Lease lease(s.ctx ? s.ctx->camera.load() : nullptr, s.handle);
    void *conn = lease.handle() ? kes_gnxp2_client_open_preview(lease.handle(), s.chan, stream,
                                                                client_media_msg_cb, s.ctx)
                                : nullptr;
    s.conn = conn;
    int64_t now = previewNowMs();
    if (conn) {
        s.backoffMs = 0;
        if (s.ctx)
            s.ctx->lastFrameMs = now;
        return;
    }
    // A failed open is tried again later, each time waiting longer.
    s.backoffMs =
        s.backoffMs == 0 ? g_firstRetryMs.load() : qMin(s.backoffMs * 2, g_maxRetryMs.load());
    s.retryAtMs = now + s.backoffMs;
}

void WorkerThread::close(Stream &s)
{
    // Forgotten only once closed: a closed stream's pump thread has ended.
    if (void *conn = s.conn.load()) {
        kes_gnxp2_client_close_preview(conn);
        s.conn = nullptr;
    }
}

void WorkerThread::watch(Stream &s, int stream)
{
    if (!s.wanted || !m_run)
        return;
    int64_t now = previewNowMs();
    if (s.conn.load()) {
        if (!s.ctx || now - s.ctx->lastFrameMs.load() < g_stallMs.load())
            return;
        qDebug() << "preview stream" << stream << "stalled, opening it again";
        close(s);
        s.backoffMs = g_firstRetryMs;
        s.retryAtMs = now + s.backoffMs;
        return;
    }
    if (now >= s.retryAtMs)
        open(s, stream);
}
