#pragma once
// The playback context of a LAN camera (copy or not): handed as user data to its playback
// connection, so the media callback reaches the playback tile's player under the tile's mutex.
#include "MemPlayer.h"
#include "kes_gnxp2_client.h"

#include <atomic>
#include <cstdint>

class CameraDevice;
class QMutex;

struct camera_playback_cb_ctx_t
{
    bool synced = false;   // kept for the playback tiles' continuity checks
    uint32_t lastSeq = 0;
    std::atomic<int> channel{0};
    int audioKinds = 0;    // as in the live context; pump thread only
    std::atomic<CameraDevice *> camera{nullptr};
    std::atomic<MemPlayer *> player{nullptr};
    std::atomic<void *> tileHandle{nullptr}; // the tile's command handle at the last open
    std::atomic<QMutex *> tileMutex{nullptr};
    QV_MEDIA_HEADER header{};                // filled under the tile's mutex
};

// The media callback of every playback connection.
void client_media_pb_msg_cb(void *handle, const char *payload, int len, int stream_type,
                            gnxp_stream_info_t info, void *user_data);
