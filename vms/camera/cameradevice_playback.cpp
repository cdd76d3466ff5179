// Playback of a LAN camera's recordings: the playback thread and search thread it owns, and
// the playback operations queued on its playback command thread.
#include "camera/cameradevice.h"

#include "camera/pbworkerthread.h"
#include "camera/playback_state.h"
#include "camera/threadforsearchvideo.h"
#include "config/configinfo.h"

#include <QDebug>
#include <QMutex>

// This must run first: every accessor below except playbackThread dereferences m_pb without
// checking it.
void CameraDevice::initPlayback()
{
    // Frame records reach the tiles on the GUI thread from the player's thread.
    static const int imageType = qRegisterMetaType<image_info_t *>("image_info_t*");
    Q_UNUSED(imageType);
    m_pb = std::make_unique<CameraPlaybackState>();
    m_pb->ctx.camera = this;
    m_pb->thread = new PbWorkerThread;
    m_pb->search = new ThreadForSearchVideo;
    connect(m_pb->search, &ThreadForSearchVideo::sendCurrCameraVideoList, this,
            &CameraDevice::sendCurrCameraVideoListCamera);
    connect(m_pb->search, &ThreadForSearchVideo::sendCurrCameraVideoSearchFailed, this,
            &CameraDevice::sendCurrCameraVideoSearchFailedCamera);
    if (!m_pb->thread->isRunning())
        m_pb->thread->start(QThread::InheritPriority);
    // Queued whoever emits: continuous play runs on the GUI thread, never on a pump thread.
    connect(this, &CameraDevice::sendCameraPlaybackIsEnd, this, &CameraDevice::playNextVideo,
            Qt::QueuedConnection);
    connect(m_pb->thread, &PbWorkerThread::sendCurrCameraMonthQueryThread, this,
            &CameraDevice::sendCurrCameraMonthQueryCamera);
}

// The order matters. Lists are detached first, then the playback close is queued, then the thread
// is stopped, waited for and deleted, so no queued command runs against a freed thread.
void CameraDevice::finishPlayback()
{
    // Neither list may keep a pointer to a camera that is gone.
    if (m_parentCam && m_parentCam->m_pb)
        m_parentCam->m_pb->copies.removeAll(this);
    // Copies lose their parent pointer, so their own teardown cannot reach this camera.
    for (CameraDevice *copy : qAsConst(m_pb->copies))
        copy->m_parentCam = nullptr;
    m_pb->copies.clear();
    cameraPlaybackClose();
    // The loop closes an open playback connection on its way out.
    m_pb->thread->stopAndDiscard();
    m_pb->thread->wait();
    delete m_pb->thread;
    m_pb->thread = nullptr;
    m_pb->search->wait();
    delete m_pb->search;
    m_pb->search = nullptr;
}

PbWorkerThread *CameraDevice::playbackThread() const { return m_pb ? m_pb->thread : nullptr; }
ThreadForSearchVideo *CameraDevice::searchThread() const { return m_pb->search; }
camera_playback_cb_ctx_t *CameraDevice::getPBStreamInfo() { return &m_pb->ctx; }
int CameraDevice::getDownloadUseCount() const { return m_pb->downloadUse; }
void CameraDevice::changeDownloadUseCount(int delta) { m_pb->downloadUse += delta; }
void CameraDevice::setIsCloseCamera(bool on) { m_pb->closeCamera = on; }
bool CameraDevice::getIsCloseCamera() const { return m_pb->closeCamera; }
void CameraDevice::setPlaybackAudioMuted(bool muted) { m_pb->audioMuted = muted; }
bool CameraDevice::getPlaybackAudioMuted() const { return m_pb->audioMuted; }

void CameraDevice::setSingleFrameMode(bool on)
{
    // Single-frame mode is stored only while a playback player is attached. The getter reports
    // false without one.
    if (m_pb->ctx.player.load())
        m_pb->singleFrame = on;
}

bool CameraDevice::getSingleFrameMode() const
{
    return m_pb->ctx.player.load() ? m_pb->singleFrame : false;
}

void CameraDevice::queuePb(int cmd)
{
    m_pb->thread->setVoidChoose(cmd, m_chan, getHandle(), &m_pb->ctx);
}

int CameraDevice::cameraPlaybackOpen()
{
    qDebug("int CameraDevice::cameraPlaybackOpen(void)");
    camera_playback_cb_ctx_t &ctx = m_pb->ctx;
    lab_info_t *tile = m_pb->tile;
    ctx.channel = m_chan.load();
    ctx.camera = this;
    if (tile) {
        ctx.player = tile->player;
        // The tile's handle is read under the tile's own lock when the tile has one.
        if (tile->mutex) {
            QMutexLocker lock(tile->mutex);
            ctx.tileHandle = tile->handle;
        } else {
            ctx.tileHandle = tile->handle;
        }
        ctx.tileMutex = tile->mutex;
        if (MemPlayer *p = tile->player) {
            // These are the playback options. The third entry is the one that differs from the
            // live set, and Play is called with 1 instead of the live 0.
            static char o[][16] = {"memplayer", "-sync", "no", "-vcodec", "d3d11va", "-out_pix_fmt", "-1"};
            static char *options[] = {o[0], o[1], o[2], o[3], o[4], o[5], o[6]};
            p->SetPlayOptions(options, 7, {});
            p->Play(tile->window, 1, {});
            p->SetAudioVolume(ConfigInfo::GetInstance()->getConfigAudoValue());
            p->SetAudioPlay(false);
        }
    }
    queuePb(PbWorkerThread::Open);
    // Clears the end flag so a new playback is not taken for a finished one.
    m_pb->endStatus = false;
    return 0;
}

int CameraDevice::cameraPlaybackClose()
{
    qDebug("int CameraDevice::cameraPlaybackClose(void)");
    // The player stops at once. The connection close is left to the playback thread.
    if (MemPlayer *p = m_pb->ctx.player.load())
        p->Stop({});
    queuePb(PbWorkerThread::Close);
    return 0;
}

int CameraDevice::cameraPlaybackStart(const char *name, int start, int end)
{
    // The file and its range are stored on the thread before StartByFile is queued, so the command
    // finds them when it runs. Seek, speed and month query follow the same order.
    m_pb->thread->addFileRecord(name, start, end);
    queuePb(PbWorkerThread::StartByFile);
    return 0;
}

void CameraDevice::cameraPlaybackPause() { queuePb(PbWorkerThread::Pause); }
void CameraDevice::cameraPlaybackContinue() { queuePb(PbWorkerThread::Continue); }
void CameraDevice::cameraPlaybackstep() { queuePb(PbWorkerThread::Step); }

void CameraDevice::cameraPlaybackFast(int speed)
{
    qDebug() << "speed" << speed;
    m_pb->thread->setSpeed(speed);
    queuePb(PbWorkerThread::Fast);
}

void CameraDevice::cameraPlaybackSlow(int speed)
{
    qDebug() << "speed" << speed;
    m_pb->thread->setSpeed(speed);
    queuePb(PbWorkerThread::Slow);
}

void CameraDevice::cameraPlaybackNormal()
{
    qDebug() << "speed";
    queuePb(PbWorkerThread::Normal);
}

void CameraDevice::cameraPlaybackPosition(int utc)
{
    m_pb->thread->addSeekPosition(utc);
    queuePb(PbWorkerThread::Locate);
}

void CameraDevice::cameraPlaybackVideoQuery(int stream, int year, int month, int mask)
{
    m_pb->thread->addMonthRecord(stream, year, month, mask);
    queuePb(PbWorkerThread::MonthQuery);
}
