// Playback copies of a LAN camera: second camera objects over the same command handle, so
// several tiles can play one camera at once, each kept while a download still uses it. A copy
// keeps no handle of its own: it reads its camera's, which a relogin replaces.
#include <QMutexLocker>
#include "camera/cameradevice.h"

#include "camera/pbworkerthread.h"
#include "camera/playback_state.h"

#include <QTimer>

namespace {
std::atomic<int> g_removalIntervalMs{3000};
} // namespace

void CameraDevice::setRemovalIntervalMs(int ms) { g_removalIntervalMs = ms; }

void CameraDevice::setCameraParentCam(CameraDevice *parent)
{
    m_parentCam = parent;
    if (!parent)
        return;
    followHandleOf(*parent);
    m_chan = parent->m_chan.load();
    setName(parent->m_name);
    m_currRsp = parent->m_currRsp;
    m_storage = parent->m_storage;
    m_type = parent->m_type;
    m_parentNvr = parent->m_parentNvr;
}

void CameraDevice::pbCameraConnect(lab_info_t *tile)
{
    m_pb->tile = tile;
    m_pb->closeCamera = false;
    // Once: a copy listed twice would be deleted twice.
    if (m_parentCam && !m_parentCam->m_pb->copies.contains(this))
        m_parentCam->m_pb->copies.append(this);
}

void CameraDevice::pbCameraDisconnect(lab_info_t *tile)
{
    m_pb->tile = tile;
    if (!m_pb->closeCamera)
        return;
    if (tile && tile->player) {
        tile->player->Stop({});
        std::lock_guard<std::mutex> lock(m_preCtx.playerMutex);
        m_preCtx.players.removeOne(tile->player);
    }
    cameraPlaybackClose();
    m_pb->thread->setClosePending(true);
    if (m_pb->downloadUse == 0) {
        if (m_parentCam)
            m_parentCam->removeVirtualCamera(this); // deletes this copy: nothing may follow
        return;
    }
    // The tile may go before the download ends: the copy lets go of its player and mutex now,
    // taking the mutex so a frame being delivered finishes first.
    if (QMutex *m = m_pb->ctx.tileMutex.load()) {
        QMutexLocker lock(m);
        m_pb->ctx.player = nullptr;
        m_pb->ctx.tileMutex = nullptr;
    } else {
        m_pb->ctx.player = nullptr;
    }
    m_pb->tile = nullptr;
    // Watched from now on rather than from the close's completion, which may already have
    // passed or never come (nothing was open); deleting the copy closes what is still open.
    if (!m_pb->removalTimer) {
        m_pb->removalTimer = new QTimer(this);
        connect(m_pb->removalTimer, &QTimer::timeout, this, &CameraDevice::toRemoveVirtualCamera);
        m_pb->removalTimer->start(g_removalIntervalMs.load());
    }
}

void CameraDevice::toRemoveVirtualCamera()
{
    if (m_pb->downloadUse > 0)
        return;
    m_pb->removalTimer->stop();
    // Inside the timer's own signal: the copy (and the timer, its child) goes once it returns.
    if (m_parentCam)
        m_parentCam->m_pb->copies.removeOne(this);
    deleteLater();
}

int CameraDevice::addVirtualCamera(CameraDevice *copy)
{
    if (!copy)
        return -1;
    if (!m_pb->copies.contains(copy))
        m_pb->copies.append(copy);
    return 0;
}

int CameraDevice::removeVirtualCamera(CameraDevice *copy)
{
    if (!copy || !m_pb->copies.removeOne(copy))
        return -1;
    delete copy;
    return 0;
}

QList<CameraDevice *> CameraDevice::virtualCameras() const { return m_pb->copies; }
