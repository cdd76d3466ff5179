// What each playback command does on the playback command thread.
#include "camera/pbworkerthread.h"

#include "camera/cameradevice.h"
#include "camera/handleguard.h"
#include "camera/playback_ctx.h"
#include "kes_gnxp2_client.h"
#include "kes_gnxp2_client_cmd.h"
#include "qv_records.h"

#include <QDebug>

namespace {

// The camera whose handle a command uses: asked for at the call, since a relogin frees the
// handle that was current when the command was queued.
const DeviceBase *cameraOf(const camera_playback_cb_ctx_t *ctx)
{
    // Loaded atomically at each call, so a command sees the camera as it is at that moment.
    return ctx ? ctx->camera.load() : nullptr;
}

} // namespace

void PbWorkerThread::closeConnection()
{
    // Exchanging first makes isOpen read false before the device call returns.
    void *conn = m_conn.exchange(nullptr);
    int ret = kes_gnxp2_client_close_playback(conn);
    qDebug() << "PbWorkerThread 2" << ret << conn;
}

void *PbWorkerThread::openConnection(const CommandRecord &c)
{
    // The lease holds the handle only for the open call itself.
    lanhandle::Lease lease(cameraOf(c.ctx), c.handle);
    if (!lease.handle())
        return nullptr;
    return kes_gnxp2_client_open_playback(lease.handle(), c.chan, 1, client_media_pb_msg_cb, c.ctx);
}

void PbWorkerThread::execute(const CommandRecord &c)
{
    // Loaded once; the commands other than Open and Close pass it to the device as is, even when
    // it is null.
    void *conn = m_conn.load();
    switch (c.cmd) {
    case Open:
        // An Open while a connection exists is ignored.
        if (conn)
            return;
        conn = openConnection(c);
        m_conn = conn;
        qDebug() << "PbWorkerThread 1" << conn;
        return;
    case Close:
        if (conn) {
            closeConnection();
            m_playing = false;
            emit pbResultReady2();
        } else if (m_playing) {
            m_playing = false;
            emit pbResultReady2();
        }
        return;
    case StartByFile:
        startByFile(c);
        return;
    case Pause:
        qDebug() << "PbWorkerThread 4  " << kes_gnxp2_client_pause_playback(conn);
        return;
    case Continue:
        qDebug() << "PbWorkerThread 5 " << kes_gnxp2_client_continue_playback(conn);
        return;
    case Fast:
        qDebug() << "PbWorkerThread 6 " << kes_gnxp2_client_fast_playback(conn, m_speed);
        return;
    case Slow:
        qDebug() << "PbWorkerThread 7 " << kes_gnxp2_client_slow_playback(conn, m_speed);
        return;
    case Normal:
        qDebug() << "PbWorkerThread 8 " << kes_gnxp2_client_normal_playback(conn);
        return;
    case Locate: {
        int target = 0;
        {
            std::lock_guard<std::mutex> lock(m_seekMutex);
            if (m_seeks.isEmpty())
                return;
            target = m_seeks.takeFirst();
        }
        qDebug() << "PbWorkerThread 9" << kes_gnxp2_client_locate_playback(conn, target) << conn;
        return;
    }
    case Step:
        qDebug() << "PbWorkerThread 10" << kes_gnxp2_client_step_playback(conn);
        return;
    case MonthQuery:
        monthQuery(c);
        return;
    case Search:
        search(c);
        return;
    default:
        return;
    }
}

void PbWorkerThread::startByFile(const CommandRecord &c)
{
    // A second start while playing waits, with its file, for the next start after a close.
    if (m_playing)
        return;
    FileRecord f;
    {
        std::lock_guard<std::mutex> lock(m_fileMutex);
        if (m_files.isEmpty())
            return;
        // Each start consumes one file record, oldest first.
        f = m_files.takeFirst();
    }
    int ret = kes_gnxp2_client_start_playback_byfile(m_conn.load(), c.chan, f.name.c_str(),
                                                     f.start, f.end);
    qDebug() << "PbWorkerThread 3" << ret << f.name.c_str() << f.start << f.end;
    // The playing flag is set whatever the start returned.
    m_playing = true;
    if (m_closePending) {
        // The tile was released before the start ran: close again at once.
        closeConnection();
        m_closePending = false;
        m_playing = false;
        emit pbResultReady2();
        qDebug() << "PbWorkerThread close_playback";
    }
}

void PbWorkerThread::monthQuery(const CommandRecord &c)
{
    MonthRecord m{};
    {
        std::lock_guard<std::mutex> lock(m_monthMutex);
        if (m_months.isEmpty())
            return;
        m = m_months.takeFirst();
    }
    lanhandle::Lease lease(cameraOf(c.ctx), c.handle);
    // Without a handle the result is -1, and like any nonzero result it suppresses the signal.
    int ret = lease.handle() ? kes_gnxp2_client_query_recmonth(lease.handle(), c.chan, m.stream,
                                                               m.year, m.month, &m.mask, false)
                             : -1;
    if (ret != 0)
        return;
    // Example: a device mask of 5 (days 1 and 3) is sent as 10 (bits 1 and 3). Shifting as
    // unsigned keeps the shift defined when day 31 moves from bit 30 to bit 31.
    qDebug() << "PbWorkerThread 11 query_recmonth" << m.year << m.month << " month_mask = "
             << m.mask;
    // The device puts day 1 in bit 0; the shared mask has day d in bit d.
    emit sendCurrCameraMonthQueryThread(int(unsigned(m.mask) << 1), m.month, m.year);
}

void PbWorkerThread::search(const CommandRecord &c)
{
    // The lock is held across the device call, so addSearchRecord blocks until the search returns.
    std::lock_guard<std::mutex> lock(m_searchMutex);
    if (m_searches.isEmpty())
        return;
    SearchRecord s = m_searches.takeFirst();
    lanhandle::Lease lease(cameraOf(c.ctx), c.handle);
    // Fills s.files with at most QV_DAY_TABLE_CAPACITY entries. The count, or -1 without a handle,
    // is emitted either way.
    int count = lease.handle() ? kes_gnxp2_client_search_record_ex(lease.handle(), c.chan, 1, 900,
                                                                   s.start, s.end, s.files,
                                                                   QV_DAY_TABLE_CAPACITY, nullptr)
                               : -1;
    emit pbResultReady12(count);
    qDebug() << "PbWorkerThread 12 search_record" << count << lease.handle();
}
