#pragma once
// Media state of one QVPlayer. Closures that outlive a call hold it weakly, so a player that
// is deleted while an answer is on its way is simply not touched.
#include "QVPlayer.h"
#include "stream_session.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

namespace qvemu {

struct MediaCore
{
    std::mutex m;
    std::vector<std::shared_ptr<media::FrameSink>> sinks;
    QVStatusCallback status;
    QVCommonCallback common;
    AovTimeCallback aov;
    std::unique_ptr<media::StreamSession> session;
    media::StreamSession::Kind kind = media::StreamSession::Live;
    int streamId = 100;
    std::vector<int> lensIds;
    std::string label;

    // Clip export.
    std::thread cropThread;
    std::atomic<bool> cropCancel{false};
    std::atomic<int> cropPercent{-1}; // -1 none started
    std::atomic<bool> cropFailed{false};

    ~MediaCore();
    void stopSession();
    void stopCrop();
    void emitStatus(int s);
    void emitFrameTime(int64_t t);
    void emitAovTime(uint32_t t);
    media::SessionEvents events(const std::shared_ptr<MediaCore> &self);
};

struct PlayerMedia
{
    std::shared_ptr<MediaCore> core = std::make_shared<MediaCore>();
};

} // namespace qvemu
