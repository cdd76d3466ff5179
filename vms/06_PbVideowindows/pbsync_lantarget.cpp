/*
 * Adapts a LAN playback tile to the sync engine's PbSyncTarget interface. Reads and state setters
 * take the tile's recursive LAN mutex and act on the tile's current camera at once, giving a
 * fallback when there is none. Playback commands take the same lock only to find the camera, then
 * queue the call onto the camera's thread behind a QPointer. Play time, render state and the
 * changed mark go straight to the tile without the lock.
 */
#include "pbsync_lantarget.h"

#include "camera/cameradevice.h"
#include "camera/playback_state.h"
#include "playbacklabel.h"

#include <QPointer>

#include <cstring>
#include <mutex>

namespace {

// Runs `use` on the tile's camera under the tile's LAN lock; `otherwise` without a camera.
template <typename Use, typename R>
R withCamera(PlayBackLabel *tile, Use use, R otherwise)
{
    // A recursive_mutex lets a thread that already holds the tile's LAN lock enter again without
    // deadlocking.
    std::lock_guard<std::recursive_mutex> lock(tile->lanMutex());
    CameraDevice *c = tile->getCameraPoint();
    // The lock is held for the whole of use, not only for the camera lookup.
    return c ? use(c) : otherwise;
}

template <typename Use>
void onCamera(PlayBackLabel *tile, Use use)
{
    std::lock_guard<std::recursive_mutex> lock(tile->lanMutex());
    if (CameraDevice *c = tile->getCameraPoint())
        use(c);
}

// A playback command: it runs on the GUI thread, where the camera and its frame player live,
// in the order the engine gave it (a camera gone by then is skipped).
template <typename Use>
void command(PlayBackLabel *tile, Use use)
{
    std::lock_guard<std::recursive_mutex> lock(tile->lanMutex());
    CameraDevice *c = tile->getCameraPoint();
    if (!c)
        return;
    // The QPointer turns a camera deleted before the queued call runs into a skipped call.
    QPointer<CameraDevice> camera(c);
    // Qt::QueuedConnection posts the call even from the camera's own thread, so a command always
    // runs later, never inside this lock.
    QMetaObject::invokeMethod(c, [camera, use] {
        if (camera)
            use(camera.data());
    }, Qt::QueuedConnection);
}

} // namespace

PbLanSyncTarget::PbLanSyncTarget(PlayBackLabel *t) : tile(t)
{
    // The name carries the channel number: channel 3 gives "lan tile 3".
    nameText = "lan tile " + QByteArray::number(t->getChNo());
}

bool PbLanSyncTarget::hasCamera() const
{
    // The result is true only when the tile has a camera at the moment of the call.
    return withCamera(tile, [](CameraDevice *) { return true; }, false);
}

// These read and write the tile directly, without taking the LAN lock.
int PbLanSyncTarget::playTime() const { return tile->getCurrPlayUtcTime(); }
void PbLanSyncTarget::setPlayTime(int utc) { tile->setCurrPlayUtcTime(utc); }

bool PbLanSyncTarget::takeChangedMark()
{
    // Read and clear: a change is reported once, and the mark is reset only when it was set.
    const bool changed = tile->getCameraChangedStatus();
    if (changed)
        tile->setCameraChangedStatus(false);
    return changed;
}

int PbLanSyncTarget::renderState() const { return tile->getRenderState(); }

unsigned int PbLanSyncTarget::day() const
{
    return withCamera(tile, [](CameraDevice *c) { return c->getcurrTimeday(); }, 0u);
}

int PbLanSyncTarget::recordCount() const
{
    // getCameraVideoCount gives a pointer; the count is read through it under the lock.
    return withCamera(tile, [](CameraDevice *c) { return *c->getCameraVideoCount(); }, 0);
}

bool PbLanSyncTarget::record(int index, S_RECORD_FILEINFO *out) const
{
    return withCamera(tile, [index, out](CameraDevice *c) {
        // An out-of-range index or a null record gives false and leaves out untouched.
        if (index < 0 || index >= *c->getCameraVideoCount())
            return false;
        const S_RECORD_FILEINFO *r = c->getVideoInfoByIndex(index);
        if (!r)
            return false;
        *out = *r;
        return true;
    }, false);
}

void PbLanSyncTarget::currentRecord(int *start, int *end, int *type) const
{
    *start = *end = *type = 0;
    // The zeros stand when there is no camera; [=] copies the pointers, so the lambda writes
    // through them into the caller's ints.
    onCamera(tile, [=](CameraDevice *c) {
        const CameraVideoTime *now = c->getCurrentVideoTime();
        *start = now->start;
        *end = now->end;
        *type = now->type;
    });
}

void PbLanSyncTarget::setCurrentRecord(int start, int end, int type)
{
    onCamera(tile, [=](CameraDevice *c) { c->setCurrentVideoTime(start, end, type); });
}

int PbLanSyncTarget::videoStatus() const
{
    return withCamera(tile, [](CameraDevice *c) { return c->getVideoStatus(); }, 0);
}

void PbLanSyncTarget::setVideoStatus(int status)
{
    onCamera(tile, [status](CameraDevice *c) { c->setVideoStatus(status); });
}

bool PbLanSyncTarget::syncPaused() const
{
    return withCamera(tile, [](CameraDevice *c) { return c->getCameraSyncPause(); }, false);
}

void PbLanSyncTarget::setSyncPaused(bool paused)
{
    onCamera(tile, [paused](CameraDevice *c) { c->setCameraSyncPause(paused); });
}

int PbLanSyncTarget::speedCode() const
{
    return withCamera(tile, [](CameraDevice *c) { return c->getVideoPlaybackSpeed(); }, 0);
}

void PbLanSyncTarget::reapplySpeed()
{
    // Like the commands below, this is queued and runs on the camera's thread after the call
    // returns.
    command(tile, [](CameraDevice *c) { c->setVideoPlaybackSpeedSync(); });
}

void PbLanSyncTarget::pause()
{
    command(tile, [](CameraDevice *c) { c->cameraPlaybackPause(); });
}

void PbLanSyncTarget::resume()
{
    command(tile, [](CameraDevice *c) { c->cameraPlaybackContinue(); });
}

void PbLanSyncTarget::position(int utc)
{
    command(tile, [utc](CameraDevice *c) { c->cameraPlaybackPosition(utc); });
}

void PbLanSyncTarget::close()
{
    command(tile, [](CameraDevice *c) { c->cameraPlaybackClose(); });
}

void PbLanSyncTarget::open()
{
    command(tile, [](CameraDevice *c) { c->cameraPlaybackOpen(); });
}

void PbLanSyncTarget::start(const char *fileName, int start, int end)
{
    // A null name becomes an empty one, and it is copied into a QByteArray because the queued call
    // runs after the caller's string may be gone.
    const QByteArray name(fileName ? fileName : "");
    command(tile, [name, start, end](CameraDevice *c) { c->cameraPlaybackStart(name.constData(), start, end); });
}
