// The playback media callback: frames of the tile's current camera go to its player while the
// playback page is shown; the device's end-of-file frame starts the next record.
#include "camera/cameradevice.h"
#include "camera/playback_ctx.h"
#include "mainvms.h"

#include <QDebug>
#include <QMutex>

namespace {

// Locks the tile's mutex when the tile has one.
struct TileLock
{
    QMutex *m;
    explicit TileLock(QMutex *mutex) : m(mutex)
    {
        if (m)
            m->lock();
    }
    ~TileLock()
    {
        if (m)
            m->unlock();
    }
};

} // namespace

void client_media_pb_msg_cb(void *, const char *payload, int len, int stream_type,
                            gnxp_stream_info_t info, void *user_data)
{
    auto *ctx = static_cast<camera_playback_cb_ctx_t *>(user_data);
    if (!ctx || !payload || len < 0)
        return;
    int page = MainVms::shownPage();
    CameraDevice *camera = ctx->camera.load();
    if (!camera)
        return;
    TileLock lock(ctx->tileMutex.load());
    // The tile has moved on to another camera: its frames are not this tile's any more.
    if (ctx->tileHandle.load() != camera->getHandle())
        return;
    MemPlayer *player = ctx->player.load();
    bool shown = page == MainVms::PagePlayback;
    if (info.frame_type == 'E') {
        qDebug() << "current video end frame emit camera->sendCameraPlaybackIsEnd()"
                 << ctx->tileHandle.load();
        emit camera->sendCameraPlaybackIsEnd();
        return;
    }
    if (!shown || !player || len == 0)
        return;
    switch (stream_type) {
    case GNXP_STREAM_H264:
    case GNXP_STREAM_H265:
        break;
    case kLiveAudioPcm:
    case kLiveAudioAac:
        if (camera->getPlaybackAudioMuted() || !checkAudioType(stream_type, &ctx->audioKinds))
            return;
        break;
    default:
        return;
    }
    if (fillMediaHeader(&ctx->header, stream_type, info, len))
        player->InputData(&ctx->header, const_cast<char *>(payload), len);
}
