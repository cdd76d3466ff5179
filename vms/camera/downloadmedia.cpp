// The download media callback: frames inside the crop window go into the recorder, progress
// is reported at least once a second, and the end of the window or of the file ends it.
#include "camera/downloaddevice.h"

#include "ffmpeg/recoder.h"

#include <QDebug>

#include <atomic>
#include <chrono>

namespace {

std::atomic<int> g_stallLimitMs{20000};

int64_t nowMs()
{
    return DownloadDevice::steadyMs();
}

} // namespace

int64_t DownloadDevice::steadyMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void DownloadDevice::setStallLimitMs(int ms)
{
    g_stallLimitMs = ms;
}

int DownloadDevice::stallLimitMs()
{
    return g_stallLimitMs;
}

void DownloadDevice::mediaCallback(void *, const char *payload, int len, int stream_type,
                                   gnxp_stream_info_t info, void *user_data)
{
    auto *ctx = static_cast<DownloadContext *>(user_data);
    if (!ctx || !payload || len < 0)
        return;
    ctx->lastFrameMs = DownloadDevice::steadyMs();
    DownloadDevice *owner = ctx->owner.load();
    if (!owner || !ctx->recorder.load())
        return;
    owner->onFrame(payload, len, stream_type, info);
}

void DownloadDevice::onFrame(const char *payload, int len, int streamType,
                             const gnxp_stream_info_t &info)
{
    uint32_t t = info.sec;
    bool write = false;
    switch (m_cropPos) {
    case CropFromFirst:
        write = true;
        break;
    case CropFromKeyFrame:
    case CropWindow:
    case CropFromKeyFrame2:
        // A key frame up to 3 s before the window lets the picture start whole.
        if (!m_ctx.started && info.frame_type == 'I' && int64_t(t) <= int64_t(m_cropStart) &&
            int64_t(t) >= int64_t(m_cropStart) - 3)
            m_ctx.started = 1;
        if (!m_ctx.started && m_cropPos == CropWindow && t >= m_cropStart)
            m_ctx.started = 1;
        write = m_ctx.started;
        break;
    default:
        break;
    }
    if ((m_cropPos == CropFromFirst || m_cropPos == CropWindow) && t > m_cropEnd &&
        info.frame_type != 'E') {
        finish();
        return;
    }
    Recoder *rec = m_ctx.recorder.load();
    bool media = info.frame_type == 'I' || info.frame_type == 'P';
    if (write && media && len > 0 && (streamType == GNXP_STREAM_H264 || streamType == GNXP_STREAM_H265)) {
        int64_t ms = int64_t(info.sec) * 1000 + info.msec;
        bool key = info.frame_type == 'I';
        // The file begins at a key frame the recorder took; frames before it are dropped.
        if (rec->recvVstream(payload, len, streamType == GNXP_STREAM_H264 ? 0 : 1, key,
                             info.u.video.width, info.u.video.height, info.sec, ms) &&
            (key || m_ctx.written > 0)) {
            m_ctx.codec = streamType;
            m_ctx.written++;
        }
        if (rec->failed()) {
            // A full disk: the file lost frames and cannot be finished.
            failDownload("write");
            return;
        }
    }
    if (write) {
        m_received += len;
        if (m_cropEnd > m_cropStart)
            report(t);
    }
    if (info.frame_type == 'E') {
        qDebug() << "info.frame_type == 'E'" << (write ? "true" : "false");
        finish();
        return;
    }
    if (write && streamType == 258 && len > 0)
        rec->recvAstream(payload, len, 0, int64_t(info.sec) * 1000 + info.msec);
}

void DownloadDevice::report(uint32_t frameTime)
{
    int64_t now = nowMs();
    if (m_reported && now - m_lastReport < 1000) {
        m_preTime = frameTime;
        return;
    }
    // Frames from 3 s before the window count too: the figure stays within 0 to 100.
    int64_t span = int64_t(m_cropEnd) - int64_t(m_cropStart);
    int64_t percent = (int64_t(frameTime) - int64_t(m_cropStart)) * 100 / span;
    percent = qBound<int64_t>(0, percent, 100);
    int speed = m_received / 1024;
    m_received = 0;
    m_lastReport = now;
    m_reported = true;
    emit sendCameraDownloadInfo(speed, int(percent));
}

void DownloadDevice::finish()
{
    DownloadDevice *owner = m_ctx.owner.exchange(nullptr);
    if (!owner)
        return;
    Recoder *rec = m_ctx.recorder.load();
    if (rec)
        rec->stop_record();
    // Only a file that was written and finished is a success: no 100 % for anything else.
    if (m_ctx.written > 0 && rec && !rec->failed()) {
        m_ctx.outcome = 1;
        emit sendCameraDownloadInfo(0, 100);
    } else {
        m_ctx.outcome = 2;
        qWarning() << "download failed:" << (m_ctx.written > 0 ? "the file could not be finished" : "nothing written");
        emit sendDownloadFailed(owner);
    }
    emit sendDownloadEnd(owner);
}

void DownloadDevice::failDownload(const char *why)
{
    DownloadDevice *owner = m_ctx.owner.exchange(nullptr);
    if (!owner)
        return;
    m_ctx.outcome = 2;
    // What came is no recording of the asked window: it never takes the window's name.
    if (Recoder *rec = m_ctx.recorder.load())
        rec->abandon_record();
    qWarning() << "download failed:" << why;
    emit sendDownloadFailed(owner);
    emit sendDownloadEnd(owner);
}
