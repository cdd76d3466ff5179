// The live media callback: continuity by sequence number, the audio kinds, the page gate, and
// one pass over the bound players per frame.
#include "camera/cameradevice.h"
#include "camera/preview_ctx.h"
#include "ffmpeg/recoder.h"
#include "mainvms.h"

#include <QDebug>

#include <chrono>
#include <cstring>

// Steady clock, so a change of wall-clock time does not shift the stamps it is compared with.
int64_t previewNowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// audioKinds records what the device has sent: 0 nothing, 1 AAC, 2 PCM, 3 both. Example: PCM first
// sets 2 and plays; AAC later sets 3; the next PCM then returns false. Any other stream type
// returns false.
bool checkAudioType(int streamType, int *audioKinds)
{
    if (streamType == kLiveAudioPcm) {
        if (*audioKinds == 0)
            *audioKinds = 2;
        else if (*audioKinds == 1)
            *audioKinds = 3;
        // Once the device sent AAC too, its PCM is no longer played.
        return *audioKinds == 2;
    }
    if (streamType == kLiveAudioAac) {
        if (*audioKinds == 2)
            *audioKinds = 3;
        else if (*audioKinds == 0)
            *audioKinds = 1;
        return true;
    }
    return false;
}

// False for a stream type that is neither video nor audio, so feedPlayers passes nothing on; audio
// headers get fixed rate and size values.
bool fillMediaHeader(QV_MEDIA_HEADER *h, int streamType, const gnxp_stream_info_t &info, int len)
{
    std::memset(h, 0, sizeof *h);
    if (streamType == GNXP_STREAM_H264 || streamType == GNXP_STREAM_H265) {
        h->codec = streamType == GNXP_STREAM_H264 ? QV_CODEC_H264 : QV_CODEC_H265;
        h->frameType = info.frame_type == 'I' ? QV_FRAME_I : QV_FRAME_P;
        h->width = info.u.video.width;
        h->height = info.u.video.height;
    } else if (streamType == kLiveAudioPcm || streamType == kLiveAudioAac) {
        h->codec = streamType == kLiveAudioPcm ? QV_CODEC_PCM : QV_CODEC_AAC;
        h->frameType = QV_FRAME_AUDIO;
        h->sampleRate = 8000;
        h->width = 16;
        h->height = 1;
    } else {
        return false;
    }
    // Example: sec 5, msec 250 gives 5250; the product is taken in 64 bits, then cut to 32.
    h->timeMs = static_cast<uint32_t>(uint64_t(info.sec) * 1000u + info.msec);
    h->seconds = info.sec;
    h->length = static_cast<uint32_t>(len);
    return true;
}

bool CameraDevice::checkPreFrame(int frameType, uint32_t seq, camera_preview_cb_ctx_t *ctx)
{
    if (!ctx->synced) {
        if (frameType != 'I')
            return false;
        ctx->lastSeq = seq;
        ctx->synced = true;
        return true;
    }
    // Unsigned addition, so lastSeq 0xffffffff followed by seq 0 counts as continuous.
    if (seq == ctx->lastSeq + 1u) {
        ctx->lastSeq = seq;
        return true;
    }
    if (frameType != 'I') {
        qDebug("return false !!!!!!");
        ctx->synced = false;
        return false;
    }
    ctx->lastSeq = seq;
    qDebug("return true ");
    return true;
}

namespace {

bool previewPageShown()
{
    return MainVms::shownPage() == MainVms::PagePreview;
}

void feedPlayers(camera_preview_cb_ctx_t *ctx, int streamType, const gnxp_stream_info_t &info,
                 const char *payload, int len)
{
    std::lock_guard<std::mutex> lock(ctx->playerMutex);
    // Filled under the lock: a stream switch may briefly have two connections delivering.
    if (!fillMediaHeader(&ctx->header, streamType, info, len))
        return;
    for (MemPlayer *p : qAsConst(ctx->players))
        p->InputData(&ctx->header, const_cast<char *>(payload), len);
}

} // namespace

void client_media_msg_cb(void *, const char *payload, int len, int stream_type,
                         gnxp_stream_info_t info, void *user_data)
{
    // Command handles deliver here without a live context: nothing to feed.
    auto *ctx = static_cast<camera_preview_cb_ctx_t *>(user_data);
    if (!ctx || !payload || len <= 0)
        return;
    // Stamped before any filtering, so every delivered frame counts, also off the preview page.
    ctx->lastFrameMs = previewNowMs();
    bool preview = previewPageShown();
    Recoder *rec = ctx->recorder.load();
    // Full 64-bit milliseconds for the recorder, unlike the header's 32-bit time.
    int64_t ms = int64_t(info.sec) * 1000 + info.msec;
    switch (stream_type) {
    case GNXP_STREAM_H264:
    case GNXP_STREAM_H265:
        // On the preview page a frame dropped by the continuity check returns before the recorder
        // too; off that page the recorder gets every video frame.
        if (preview) {
            if (!CameraDevice::checkPreFrame(info.frame_type, info.seq, ctx))
                return;
            feedPlayers(ctx, stream_type, info, payload, len);
        }
        if (rec)
            rec->recvVstream(payload, len, stream_type == GNXP_STREAM_H264 ? 0 : 1,
                             info.frame_type == 'I', info.u.video.width, info.u.video.height,
                             info.sec, ms);
        return;
    case kLiveAudioPcm:
        // PCM refused once AAC has been seen returns here, before the recorder, when the preview
        // page is shown.
        if (preview) {
            if (!checkAudioType(stream_type, &ctx->audioKinds))
                return;
            feedPlayers(ctx, stream_type, info, payload, len);
        }
        if (rec)
            rec->recvAstream(payload, len, 2, ms);
        return;
    case kLiveAudioAac:
        if (preview) {
            // The result is ignored: AAC is always played, the call only records that AAC has
            // arrived.
            checkAudioType(stream_type, &ctx->audioKinds);
            feedPlayers(ctx, stream_type, info, payload, len);
        }
        if (rec)
            rec->recvAstream(payload, len, 0, ms);
        return;
    default:
        return;
    }
}
