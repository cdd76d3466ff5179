/*
 * Runs a recording download for one camera through a DownloadWorkerThread. An open starts the
 * worker and a recorder and sends the camera's channel with the shared context. A start then sets
 * the crop window, queues the file request and begins recording to a sanitised path in the
 * download folder. A close or stop sends Stop once. Destruction stops the worker and, unless the
 * context marks the download complete, abandons the partial file before deleting the recorder.
 */
#include "camera/downloaddevice.h"

#include "camera/cameradevice.h"
#include "camera/downloadworkerthread.h"
#include "camera/fieldtext.h"
#include "config/configinfo.h"
#include "ffmpeg/recoder.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFileInfo>

// Only this constructor makes a worker; with the parent constructor every open, start and close
// returns 0 at once.
DownloadDevice::DownloadDevice(int) : DeviceBase(nullptr)
{
    m_worker = new DownloadWorkerThread;
    m_worker->setOwner(this);
    connect(m_worker, &DownloadWorkerThread::toDeleteDownLoadDevice, this,
            &DownloadDevice::toDeleteDownLoadDevice);
}

DownloadDevice::DownloadDevice(QObject *parent) : DeviceBase(parent) {}

DownloadDevice::~DownloadDevice()
{
    if (m_worker) {
        // The loop closes a playback connection still open, so no frame reaches this object.
        m_worker->stopAndDiscard();
        m_worker->wait();
        delete m_worker;
    }
    // Cleared before the recorder is deleted, because the media callback returns early when either
    // pointer is null.
    m_ctx.owner = nullptr;
    m_ctx.recorder = nullptr;
    // A download that did not complete leaves no file under the window's name.
    if (m_recorder && m_ctx.outcome != 1)
        m_recorder->abandon_record();
    delete m_recorder;
    releaseCamera();
    qDebug() << " ~DownloadDevice free loader " << this;
}

void DownloadDevice::releaseCamera()
{
    // The camera's download use count drops only if this download raised it, so a second release
    // changes nothing.
    if (m_usesCamera && m_camera)
        m_camera->changeDownloadUseCount(-1);
    m_usesCamera = false;
}

int DownloadDevice::cameraPlaybackDownloadOpen(CameraDevice *camera)
{
    if (m_closed || !m_worker || !camera)
        return 0;
    m_camera = camera;
    // The flag keeps a repeated open from counting this download twice in the camera's use count.
    if (!m_usesCamera) {
        camera->changeDownloadUseCount(1);
        m_usesCamera = true;
    }
    if (!m_worker->isRunning())
        m_worker->start(QThread::InheritPriority);
    if (!m_recorder)
        m_recorder = new Recoder;
    // A new open clears the key-frame start and the outcome of an earlier run.
    m_ctx.started = 0;
    m_ctx.outcome = 0;
    // The camera's own channel: an NVR channel's recording lives on that channel.
    m_ctx.channel = camera->getChan() < 0 ? 0 : camera->getChan();
    m_ctx.recorder = m_recorder;
    m_ctx.owner = this;
    m_worker->setVoidChoose(DownloadWorkerThread::Open, camera->handleSlot(), m_ctx.channel, &m_ctx);
    return 0;
}

int DownloadDevice::cameraPlaybackDownloadStart(int start, int end, CameraDevice *camera,
                                                const char *name)
{
    if (m_closed || !m_worker)
        return 0;
    // An empty or reversed window, such as 100 to 100, is refused with -1 before anything is
    // queued.
    if (start >= end) {
        qDebug("start_time >= end_time");
        qDebug() << "start_time =" << start;
        qDebug() << "end_time  =" << end;
        return -1;
    }
    if (camera)
        m_camera = camera;
    // The recorder exists only after an open, so a start before any open returns -1.
    if (!m_camera || !m_recorder)
        return -1;
    // The asked part is the window kept: without it nothing would be written.
    setCropStartEndTime(uint32_t(start), uint32_t(end));
    m_cropPos = CropWindow;
    m_worker->addFileRequest(name, start, end);
    m_worker->setVoidChoose(DownloadWorkerThread::Start, getHandle(), m_ctx.channel, &m_ctx);
    QString path = buildOutputPath(ConfigInfo::GetInstance()->getConfigDownloadPath(),
                                   m_camera->getType() == 1, m_camera->getName(),
                                   fieldText(m_camera->getCameraState()->serial,
                                             sizeof m_camera->getCameraState()->serial),
                                   m_cropStart, m_cropEnd);
    m_worker->setOutputFileName(path);
    m_recorder->start_record(path);
    return 0;
}

int DownloadDevice::cameraPlaybackDownloadClose()
{
    // The exchange lets only the first close or stop send Stop and release the camera.
    if (m_closed.exchange(true) || !m_worker)
        return 0;
    releaseCamera();
    m_worker->setVoidChoose(DownloadWorkerThread::Stop, getHandle(), m_ctx.channel, &m_ctx);
    return 0;
}

void DownloadDevice::stopToDownload()
{
    // Stopped before its end: the part that came is not the asked window, so it is not kept.
    if (m_recorder && m_ctx.outcome != 1)
        m_recorder->abandon_record();
    // Frames still on their way report nothing more.
    m_ctx.owner = nullptr;
    // The close signal is emitted even when the download was already closed.
    emit playbackDownloadCloseSignal();
    if (m_closed.exchange(true) || !m_worker)
        return;
    releaseCamera();
    m_worker->setVoidChoose(DownloadWorkerThread::Stop, getHandle(), m_ctx.channel, &m_ctx);
}

void DownloadDevice::setCurrLoadVideo(const S_RECORD_FILEINFO *info)
{
    if (info)
        m_currFile = *info;
}

void DownloadDevice::setCropStartEndTime(uint32_t start, uint32_t end)
{
    m_cropStart = start;
    m_cropEnd = end;
}

QString DownloadDevice::outputFileName() const
{
    return m_worker ? m_worker->outputFileName() : QString();
}

namespace {

// A device-given text as one safe file-name component.
QString component(const QString &text)
{
    QString out;
    for (QChar ch : text) {
        // Path separators, colons and control characters each become '_'.
        bool bad = ch == '/' || ch == '\\' || ch == ':' || ch.unicode() < 0x20 || ch.unicode() == 0x7f;
        out += bad ? QChar('_') : ch;
    }
    // Leading dots are dropped, so "../a:b" becomes ".._a_b" and then "_a_b". The result is cut to
    // 64 characters.
    while (out.startsWith('.'))
        out.remove(0, 1);
    return out.left(64);
}

} // namespace

QString DownloadDevice::buildOutputPath(const QString &folder, bool standalone,
                                        const QString &name, const QString &serial,
                                        uint32_t cropStart, uint32_t cropEnd)
{
    QDateTime s = QDateTime::fromSecsSinceEpoch(cropStart);
    QDateTime e = QDateTime::fromSecsSinceEpoch(cropEnd);
    // Times are local. Colons become dashes so the name holds no ':'. The day comes from the start
    // only.
    QString file = QString(standalone ? "CAMERA_" : "NVR_") + component(name) + "_" +
                   component(serial) + "_" + s.toString("yyyy-MM-dd") + "_" +
                   s.toString("HH:mm:ss").replace(':', '-') + "_" +
                   e.toString("HH:mm:ss").replace(':', '-') + ".mp4";
    QString path = QDir(folder).filePath(file);
    // The components cannot leave the folder; checked all the same before anything is written.
    if (QFileInfo(path).absoluteDir() != QDir(QDir(folder).absolutePath()))
        return QString();
    return path;
}
