#include "ffmpeg/recoder.h"

#include "config/leftoverparts.h"
#include "ffmpeg/aac_encoder.h"

#include <QDebug>
#include <QFile>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <cerrno>
#include <cstdio>

namespace {

// The file is written beside its final name and renamed once the trailer is in.
QString partPath(const QString &path)
{
    return velkor::partialPath(path);
}

} // namespace

Recoder::Recoder()
{
    qDebug() << "1record_is_running" << m_fileOpen;
}

Recoder::~Recoder()
{
    // A camera or download that goes away mid-file still leaves a finished file.
    stop_record();
}

void Recoder::start_record(QString filePath)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    qDebug() << "filePath" << filePath;
    qDebug() << "record_is_running" << m_fileOpen;
    if (m_fileOpen)
        return;
    m_filePath = filePath;
    m_failed = false;
    m_headerWritten = false;
    m_audioBaseSet = false;
    m_videoBase = 0;
    m_recordRequested = true;
}

void Recoder::stop_record()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    qDebug() << "stop_record" << m_fileOpen;
    m_recordRequested = false;
    if (m_fileOpen)
        closeFile();
    releaseAudio();
}

void Recoder::abandon_record()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    qDebug() << "abandon_record" << m_fileOpen;
    m_recordRequested = false;
    if (m_fileOpen)
        closeFile(false);
    releaseAudio();
}

void Recoder::markFailed(const char *what, int code)
{
    // Logged once: a full disk fails every later frame the same way.
    if (!m_failed.exchange(true))
        qWarning() << "录制错误" << what << code << m_filePath;
}

// A packet the muxer refuses (its time stamps) is dropped and the file goes on; a write the
// file system refuses (a full disk) fails the whole file.
void Recoder::writeRefused(const char *what, int code)
{
    if (m_oc && m_oc->pb && m_oc->pb->error < 0)
        markFailed(what, m_oc->pb->error);
    else
        qDebug() << "录制错误" << what << code;
}

void Recoder::write_tail()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_oc)
        closeFile();
    // A finished file is never started again under the same name (it would be replaced).
    m_recordRequested = false;
}

bool Recoder::recvVstream(const char *data, int len, int streamType, bool key, int width, int height,
                          int64_t utcSeconds, int64_t ptsMs)
{
    (void)utcSeconds;
    std::lock_guard<std::mutex> lock(m_mutex);
    // Only stop_record closes a file, so nothing here can leave one without its trailer.
    if (!m_recordRequested)
        return true;
    if (!data || len <= 0)
        return false;
    // Nothing more goes into a file that already lost frames: it is removed when it closes.
    if (m_failed)
        return false;
    if (!m_headerWritten) {
        if (!key)
            return true; // the file begins at a key frame
        if (!createOc())
            return false;
        if (!addVideoStream(streamType, width, height) || !addAudioStream(0, 16000) || !write_head()) {
            freeContext();
            return false;
        }
        m_videoBase = ptsMs;
        m_headerWritten = true;
    }
    write_vstream(data, len, ptsMs - m_videoBase, key);
    return true;
}

bool Recoder::createOc()
{
    QByteArray name = QFile::encodeName(m_filePath);
    if (avformat_alloc_output_context2(&m_oc, nullptr, nullptr, name.constData()) < 0 || !m_oc) {
        qDebug() << "avformat_alloc_output_context2 err.";
        m_oc = nullptr;
        return false;
    }
    return true;
}

bool Recoder::addVideoStream(int streamType, int width, int height)
{
    m_video = avformat_new_stream(m_oc, nullptr);
    if (!m_video) {
        qDebug() << "avformat_new_stream video err.";
        return false;
    }
    AVCodecParameters *par = m_video->codecpar;
    par->codec_type = AVMEDIA_TYPE_VIDEO;
    if (streamType == 0)
        par->codec_id = AV_CODEC_ID_H264;
    else if (streamType == 1)
        par->codec_id = AV_CODEC_ID_HEVC;
    par->width = width;
    par->height = height;
    m_video->id = m_video->index;
    m_video->time_base = AVRational{1, 1000};
    qDebug() << "timebase" << m_video->time_base.num << m_video->time_base.den;
    return true;
}

bool Recoder::write_head()
{
    qDebug() << "write_head 163 str = " << m_filePath;
    // Always the file protocol: a path never selects another of libavformat's protocols.
    QByteArray url = "file:" + QFile::encodeName(partPath(m_filePath));
    if (!(m_oc->oformat->flags & AVFMT_NOFILE)) {
        int ret = avio_open(&m_oc->pb, url.constData(), AVIO_FLAG_WRITE);
        if (ret < 0) {
            qDebug() << "open file." << m_filePath;
            return false;
        }
    }
    AVDictionary *opts = nullptr;
    av_dict_set(&opts, "video_track_timescale", "1000", 0);
    int ret = avformat_write_header(m_oc, &opts);
    av_dict_free(&opts);
    if (ret < 0) {
        qDebug() << "write header." << ret;
        avio_closep(&m_oc->pb);
        QFile::remove(partPath(m_filePath));
        return false;
    }
    m_fileOpen = 1;
    return true;
}

void Recoder::write_vstream(const char *data, int len, int64_t pts, bool key)
{
    AVPacket *pkt = av_packet_alloc();
    if (!pkt)
        return;
    // Not reference-counted: the muxer copies what it keeps, the caller's buffer stays theirs.
    pkt->data = reinterpret_cast<uint8_t *>(const_cast<char *>(data));
    pkt->size = len;
    pkt->stream_index = m_video->index;
    pkt->pts = pkt->dts = av_rescale_q(pts, AVRational{1, 1000}, m_video->time_base);
    pkt->duration = 0;
    if (key)
        pkt->flags |= AV_PKT_FLAG_KEY;
    int ret = av_interleaved_write_frame(m_oc, pkt);
    if (ret < 0)
        writeRefused("video", ret);
    av_packet_free(&pkt);
}

void Recoder::closeFile(bool keep)
{
    if (!m_oc)
        return;
    int ret = 0;
    if (m_headerWritten && keep && !m_failed) {
        flushAudio();
        ret = av_write_trailer(m_oc);
        if (ret >= 0 && m_oc->pb && m_oc->pb->error < 0)
            ret = m_oc->pb->error;
        if (ret < 0)
            markFailed("write trailer err.", ret);
    }
    // Closing flushes what avio still holds: that write can fail too.
    if (m_oc->pb && !(m_oc->oformat->flags & AVFMT_NOFILE)) {
        avio_flush(m_oc->pb);
        if (m_oc->pb->error < 0 && keep)
            markFailed("flush", m_oc->pb->error);
        if (avio_closep(&m_oc->pb) < 0 && keep)
            markFailed("close", -1);
    }
    freeContext();
    const QByteArray part = QFile::encodeName(partPath(m_filePath));
    if (m_headerWritten && keep && !m_failed) {
        const QByteArray to = QFile::encodeName(m_filePath);
        if (std::rename(part.constData(), to.constData()) != 0)
            markFailed("rename err.", errno);
    }
    // An unplayable part is no recording: it goes.
    if (m_headerWritten && (!keep || m_failed))
        std::remove(part.constData());
    m_headerWritten = false;
    m_audioBaseSet = false;
}

void Recoder::freeContext()
{
    if (m_oc) {
        if (!(m_oc->oformat->flags & AVFMT_NOFILE))
            avio_closep(&m_oc->pb);
        avformat_free_context(m_oc);
    }
    m_oc = nullptr;
    m_video = nullptr;
    m_audio = nullptr;
    m_fileOpen = 0;
}
