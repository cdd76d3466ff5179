// Binding tiles to a camera's one live stream, switching between main and sub stream, and
// rebinding every tile when the device reports the channel back.
#include "camera/cameradevice.h"

#include "camera/workerthread.h"
#include "config/configinfo.h"
#include "ffmpeg/recoder.h"

#include <QDebug>

namespace {

// Returns one of two fixed seven-entry argument arrays that point into the same table. They differ
// only in the third argument: o[7] is used when reconnecting, o[2] otherwise. The arrays are
// non-const because SetPlayOptions takes char**.
char *const *playOptions(bool reconnect)
{
    static char o[][16] = {"memplayer", "-sync", "ext", "-vcodec", "d3d11va", "-out_pix_fmt", "-1", "no"};
    static char *ext[] = {o[0], o[1], o[2], o[3], o[4], o[5], o[6]};
    static char *no[] = {o[0], o[1], o[7], o[3], o[4], o[5], o[6]};
    return reconnect ? no : ext;
}

} // namespace

void CameraDevice::queueOpen()
{
    // A definition of 1 selects the main stream and anything else selects the sub stream. The
    // command is queued on the worker thread with the current handle and the shared live context.
    int cmd = m_definition == 1 ? WorkerThread::OpenMain : WorkerThread::OpenSub;
    m_workerThread->setVoidChoose(cmd, m_chan, getHandle(), &m_preCtx);
}

void CameraDevice::queueClose(int definition)
{
    int cmd = definition == 1 ? WorkerThread::CloseMain : WorkerThread::CloseSub;
    m_workerThread->setVoidChoose(cmd, m_chan, getHandle(), &m_preCtx);
}

void CameraDevice::preparePlayer(lab_info_t *tile, bool reconnect)
{
    MemPlayer *p = tile->player;
    p->SetPlayOptions(const_cast<char **>(playOptions(reconnect)), 7, {});
    p->Play(tile->window, 0, {});
    p->SetAudioVolume(ConfigInfo::GetInstance()->getConfigAudoValue());
    // Only a first bind mutes audio. A reconnect leaves the tile's audio setting as it was.
    if (!reconnect)
        p->SetAudioPlay(false);
}

void CameraDevice::connectCamera(lab_info_t *tile)
{
    if (!tile || !tile->player)
        return;
    if (!m_workerThread->isRunning())
        m_workerThread->start(QThread::InheritPriority);
    // The bind lock covers the count, the tile list and the recorder, so two tiles bound at once
    // cannot both count as first and open the stream twice.
    std::lock_guard<std::mutex> bind(m_bindMutex);
    if (!m_recorder)
        m_recorder = new Recoder;
    // Only the first tile opens the stream. Later tiles join the player list and receive frames
    // from the same connection.
    bool first = m_boundCount == 0;
    // Clears a connection left open from before; does nothing when none is.
    if (first)
        queueClose(m_definition);
    m_labs.append(tile);
    m_preCtx.recorder = m_recorder;
    m_preCtx.channel = m_chan.load();
    m_preCtx.camera = this;
    preparePlayer(tile, false);
    {
        std::lock_guard<std::mutex> lock(m_preCtx.playerMutex);
        m_preCtx.players.append(tile->player);
    }
    if (first)
        queueOpen();
    m_boundCount++;
}

void CameraDevice::disconnectCamera(lab_info_t *tile, MemPlayerStopCallback stopped)
{
    qDebug("come in disconnectCamera");
    if (!tile || !tile->player)
        return;
    // The caller's callback runs when the player has actually stopped, which may be after this
    // method returns.
    tile->player->Stop({[stopped](int, HBuf) {
                            if (stopped)
                                stopped();
                            qDebug("come in MemPlayerStopCallback");
                        },
                        nullptr, nullptr});
    {
        std::lock_guard<std::mutex> lock(m_preCtx.playerMutex);
        m_preCtx.players.removeAll(tile->player);
    }
    // Re-arms the single automatic switch to the sub stream done by cameraDefinitionToSD.
    m_sdSwitch = -1;
    std::lock_guard<std::mutex> bind(m_bindMutex);
    // A tile that was not bound changes no count.
    if (!m_labs.removeOne(tile))
        return;
    if (--m_boundCount > 0)
        return;
    // The last tile closes whichever stream is open, and only now the main stream is current
    // again: resetting it under a bound tile would leave the sub stream open for ever.
    queueClose(1);
    // Both stream closes are queued because either one may be open.
    queueClose(0);
    m_definition = 1;
}

void CameraDevice::force_frame()
{
    if (!m_workerThread->isRunning())
        return; // nothing was ever opened
    int cmd = m_definition == 1 ? WorkerThread::KeyFrameMain : WorkerThread::KeyFrameSub;
    m_workerThread->setVoidChoose(cmd, m_chan, getHandle(), &m_preCtx);
}

void CameraDevice::cameraDefinition()
{
    if (m_currRsp.bconnect != 1)
        return;
    qDebug("void CameraDevice::cameraDefinition()");
    int old = m_definition;
    // Toggles between main and sub. For example, old 1 closes the main stream, opens the sub
    // stream and emits 0. The close is queued before the open on the same worker.
    int now = old == 1 ? 0 : 1;
    qDebug() << "m_is_main_stream = " << getHandle();
    if (!m_workerThread->isRunning())
        m_workerThread->start(QThread::InheritPriority);
    queueClose(old);
    m_definition = now;
    queueOpen();
    emit sendDefinitionState(now);
}

void CameraDevice::cameraDefinitionToSD(lab_info_t *tile)
{
    // The one automatic switch to the sub stream, for a tile that shows this camera.
    std::lock_guard<std::mutex> bind(m_bindMutex);
    // This runs only once until a disconnect resets m_sdSwitch to -1, only while the main stream
    // is current, and only for a bound tile.
    if (m_sdSwitch != -1 || m_definition != 1 || !m_labs.contains(tile))
        return;
    m_sdSwitch = 0;
    queueClose(1);
    m_definition = 0;
    queueOpen();
    emit sendDefinitionState(0);
}

void CameraDevice::compareCameraRsp()
{
    if (m_currRsp.bconnect != m_preRsp.bconnect) {
        emit sendCameraBconnect(m_currRsp.bconnect);
        // A change to any nonzero state reconnects every bound tile. A drop to 0 only records the
        // drop.
        if (m_currRsp.bconnect != 0) {
            reconnectCamera();
            m_preRsp.bconnect = m_currRsp.bconnect;
        } else {
            m_preRsp.bconnect = 0;
        }
    }
    if (m_currRsp.brecord != m_preRsp.brecord)
        m_preRsp.brecord = m_currRsp.brecord;
    // The record state is emitted on every call, even when it has not changed.
    emit sendCameraBrecord(m_currRsp.brecord);
    if (m_currRsp.bflip != m_preRsp.bflip) {
        emit sendCameraBflip(m_currRsp.bflip);
        m_preRsp.bflip = m_currRsp.bflip;
    }
    if (m_currRsp.daynightmode != m_preRsp.daynightmode) {
        emit sendCameraDaynightmode(m_currRsp.daynightmode);
        m_preRsp.daynightmode = m_currRsp.daynightmode;
    }
}

void CameraDevice::reconnectCamera()
{
    qDebug(" come in reconnectCamera");
    std::lock_guard<std::mutex> bind(m_bindMutex);
    if (m_labs.isEmpty())
        return;
    // Every player stops and the list is cleared before the close is queued, so no frame is
    // delivered to a player that is being rebuilt.
    for (lab_info_t *tile : qAsConst(m_labs))
        tile->player->Stop({});
    {
        std::lock_guard<std::mutex> lock(m_preCtx.playerMutex);
        m_preCtx.players.clear();
    }
    if (!m_workerThread->isRunning())
        m_workerThread->start(QThread::InheritPriority);
    queueClose(m_definition);
    if (!m_recorder)
        m_recorder = new Recoder;
    // Tiles are prepared again with the reconnect options, which leaves their audio setting alone,
    // and are then relisted for the new open.
    for (lab_info_t *tile : qAsConst(m_labs)) {
        preparePlayer(tile, true);
        std::lock_guard<std::mutex> lock(m_preCtx.playerMutex);
        m_preCtx.players.append(tile->player);
    }
    m_preCtx.recorder = m_recorder;
    m_preCtx.channel = m_chan.load();
    m_preCtx.camera = this;
    queueOpen();
}
