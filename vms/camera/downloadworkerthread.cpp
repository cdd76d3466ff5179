#include "camera/downloadworkerthread.h"

#include "camera/downloaddevice.h"
#include "camera/handleguard.h"
#include "config/leftoverparts.h"
#include "ffmpeg/recoder.h"
#include "ffmpegprocess.h"
#include "kes_gnxp2_client.h"
#include "kes_gnxp2_client_cmd.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <vector>

DownloadWorkerThread::DownloadWorkerThread(QObject *parent) : QThread(parent) {}

DownloadWorkerThread::~DownloadWorkerThread()
{
    stopAndDiscard();
    wait();
}

void DownloadWorkerThread::setVoidChoose(int cmd, void *handle, int chan, DownloadContext *ctx)
{
    std::lock_guard<std::mutex> lock(m_cmdMutex);
    m_commands.append({cmd, handle, chan, ctx, nullptr});
}

void DownloadWorkerThread::setVoidChoose(int cmd, std::shared_ptr<const HandleSlot> slot, int chan,
                                         DownloadContext *ctx)
{
    std::lock_guard<std::mutex> lock(m_cmdMutex);
    m_commands.append({cmd, nullptr, chan, ctx, std::move(slot)});
}

void DownloadWorkerThread::addFileRequest(const char *name, int start, int end)
{
    // A copy: the caller's record may be gone before the start command runs.
    std::lock_guard<std::mutex> lock(m_fileMutex);
    m_files.append({name ? std::string(name) : std::string(), start, end});
}

void DownloadWorkerThread::setOutputFileName(const QString &name)
{
    std::lock_guard<std::mutex> lock(m_nameMutex);
    m_output = name;
}

QString DownloadWorkerThread::outputFileName() const
{
    std::lock_guard<std::mutex> lock(m_nameMutex);
    return m_output;
}

void DownloadWorkerThread::stopAndDiscard()
{
    m_run = false;
    std::lock_guard<std::mutex> lock(m_cmdMutex);
    m_commands.clear();
}

void DownloadWorkerThread::run()
{
    while (m_run) {
        {
            std::lock_guard<std::mutex> lock(m_cmdMutex);
            if (!m_commands.isEmpty())
                execute(m_commands.takeFirst());
        }
        checkStall();
        msleep(25);
    }
    // Its frames go into the download's context, which may not outlive this thread.
    if (m_playback) {
        kes_gnxp2_client_stop_download_byfile(m_playback);
        kes_gnxp2_client_close_playback(m_playback);
        m_playback = nullptr;
    }
}

void *DownloadWorkerThread::openPlayback(const CommandRecord &c)
{
    // The camera's handle as it is now: a relogin frees the one current at the queueing.
    auto lease = c.slot ? std::make_unique<lanhandle::Lease>(c.slot)
                        : std::make_unique<lanhandle::Lease>(nullptr, c.handle);
    if (!lease->handle())
        return nullptr;
    return kes_gnxp2_client_open_playback(lease->handle(), c.chan, 1,
                                          &DownloadDevice::mediaCallback, c.ctx);
}

void DownloadWorkerThread::execute(const CommandRecord &c)
{
    switch (c.cmd) {
    case Open:
        if (m_playback)
            return;
        m_playback = openPlayback(c);
        qDebug() << "DownloadWorkerThread open_playback" << m_playback << c.chan;
        return;
    case Start: {
        FileRequest f;
        {
            std::lock_guard<std::mutex> lock(m_fileMutex);
            if (m_files.isEmpty())
                return;
            f = m_files.takeFirst();
        }
        int ret = kes_gnxp2_client_start_download_byfile(m_playback, c.chan, f.name.c_str(),
                                                         f.start, f.end);
        qDebug() << "DownloadWorkerThread start_download" << ret << m_playback << c.chan
                 << f.name.c_str() << f.start << f.end;
        // A refused start brings no frame either: the stall limit ends it as well.
        m_started = c.ctx;
        m_startedMs = DownloadDevice::steadyMs();
        return;
    }
    case Stop: {
        m_started = nullptr;
        if (m_playback) {
            int r1 = kes_gnxp2_client_stop_download_byfile(m_playback);
            int r2 = kes_gnxp2_client_close_playback(m_playback);
            qDebug() << "DownloadWorkerThread stop_download" << r1 << r2;
            m_playback = nullptr;
        }
        // No frame comes any more: the file is finished before it is converted.
        int codec = 0;
        if (c.ctx) {
            // Only a download that reached its end keeps its file.
            if (Recoder *rec = c.ctx->recorder.load()) {
                if (c.ctx->outcome == 1)
                    rec->stop_record();
                else
                    rec->abandon_record();
            }
            codec = c.ctx->codec;
        }
        ffmpegToHVC1(codec);
        // After the conversion, so deleting the download never waits for one.
        emit toDeleteDownLoadDevice(m_owner);
        return;
    }
    default:
        return;
    }
}

void DownloadWorkerThread::checkStall()
{
    DownloadContext *ctx = m_started;
    if (!ctx)
        return;
    DownloadDevice *owner = ctx->owner.load();
    if (!owner) {
        m_started = nullptr; // ended by itself
        return;
    }
    const int64_t last = std::max<int64_t>(ctx->lastFrameMs.load(), m_startedMs);
    if (DownloadDevice::steadyMs() - last < DownloadDevice::stallLimitMs())
        return;
    m_started = nullptr;
    qWarning() << "DownloadWorkerThread: no frame for" << DownloadDevice::stallLimitMs() << "ms";
    owner->failDownload("the device stopped sending");
}

bool DownloadWorkerThread::ffmpegToHVC1(int codec)
{
    QString input = outputFileName();
    if (input.isEmpty() || !QFileInfo::exists(input))
        return false;
    // Only H.265 needs the tag; an H.264 file keeps its name as it is.
    if (codec != GNXP_STREAM_H265)
        return true;
    QString output = input.left(input.size() - 4) + "_hvc1" + input.right(4);
    // Written beside and renamed over an earlier copy only once whole: a failed conversion
    // leaves any copy already there as it was. The converter writes MP4 whatever the name.
    QString partial = velkor::partialPath(output);
    qDebug() << "outputFileName" << output << input;
    std::vector<QByteArray> args = {"ffmpeg.exe", "-y", "-i", input.toUtf8()};
    for (const char *a : {"-c:v", "copy", "-vtag", "hvc1"})
        args.push_back(a);
    args.push_back(partial.toUtf8());
    std::vector<char *> argv;
    for (QByteArray &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    int ret = ffmpegprocess(int(args.size()), argv.data(), nullptr);
    // rename() replaces an earlier copy in one step; it refuses anything that is not a file.
    const bool written = ret == 0 && QFileInfo(partial).isFile() && QFileInfo(partial).size() > 0
                         && std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(output).constData()) == 0;
    if (!written) {
        // The download stays as it is: a failed copy never costs the recording.
        QFile::remove(partial);
        std::printf("ffmpegprocess error\n");
        std::fflush(stdout);
        return false;
    }
    if (!QFile::remove(input))
        qDebug() << "Failed to remove file:" << input;
    return true;
}
