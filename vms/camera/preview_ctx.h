#pragma once
// The live context of a LAN camera: handed as user data to its stream connections, so the
// media callback reaches the bound players and the recorder without touching the camera.
#include "MemPlayer.h"
#include "kes_gnxp2_client.h"

#include <QList>

#include <atomic>
#include <cstdint>
#include <mutex>

class CameraDevice;
class Recoder;

// Audio stream types of a live stream: 8 kHz 16-bit mono PCM, and AAC.
enum { kLiveAudioPcm = 257, kLiveAudioAac = 258 };

struct camera_preview_cb_ctx_t
{
    // Continuity and audio state: touched only by the pump thread of the one open connection.
    bool synced = false;
    uint32_t lastSeq = 0;
    int audioKinds = 0; // bit 0: stream type 258 seen, bit 1: 257 seen
    std::atomic<int> channel{0};
    std::atomic<CameraDevice *> camera{nullptr};
    QList<MemPlayer *> players; // binding order, one entry per binding; under playerMutex
    std::mutex playerMutex;
    std::atomic<Recoder *> recorder{nullptr};
    QV_MEDIA_HEADER header{}; // reused for every frame; filled under playerMutex
    // Monotonic milliseconds of the last frame of any kind, for the stall watch.
    std::atomic<int64_t> lastFrameMs{0};
};

// The media callback of every live stream connection (and of command handles, without user
// data: then it returns at once).
void client_media_msg_cb(void *handle, const char *payload, int len, int stream_type,
                         gnxp_stream_info_t info, void *user_data);
// Accepts or refuses a frame by its stream type, updating the audio kinds seen.
bool checkAudioType(int streamType, int *audioKinds);
// Fills the reused header for one frame; false for a stream type that is not media.
bool fillMediaHeader(QV_MEDIA_HEADER *h, int streamType, const gnxp_stream_info_t &info, int len);
// Milliseconds of a monotonic clock.
int64_t previewNowMs();
