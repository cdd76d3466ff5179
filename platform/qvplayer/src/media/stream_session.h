#pragma once
// One cloud player's stream: a thread that paces the emulated camera's cached clip in real
// time (looped for live, mapped onto recorded time for history), decodes it, converts each
// picture once and posts it to the bound render widgets. Multi-lens streams send lens i to
// window i.
#include "camera_view.h"
#include "decoder.h"
#include "framesink.h"
#include "mp4writer.h"
#include "teststream.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qvemu {
namespace media {

struct SessionEvents
{
    std::function<void(int status)> status;     // 1/2 live, 9/10/11 history
    std::function<void(int64_t seconds)> frameTime; // history: recorded local wall-clock seconds
    std::function<void(uint32_t seconds)> aovTime;  // always-on: seconds since the mode began
};

class StreamSession
{
public:
    enum Kind { Live, Aov, History };
    struct Options
    {
        Kind kind = Live;
        int streamId = 100;
        std::vector<int> lensIds{0};
        std::vector<std::shared_ptr<FrameSink>> sinks; // window per lens (may be fewer)
        int64_t start = 0, end = 0; // history, local wall-clock seconds
        std::string label;
        std::string viewKey; // the camera whose optics shape live pictures (camera_view.h)
    };

    StreamSession(Options o, SessionEvents e);
    ~StreamSession();

    void pause();
    void resume();
    void seek(int64_t seconds);
    void step();
    void setSpeed(double factor);
    void changeStream(int streamId);
    // Full-size picture last decoded for lens index i (null image before the first).
    QImage snapshot(size_t lens);
    bool startRecord(const std::vector<std::string> &paths);
    bool stopRecord(); // true when every file was written
    bool recording();
    size_t lensCount() const { return opt.lensIds.size(); }

private:
    struct Lens
    {
        std::shared_ptr<const Clip> clip;
        VideoDecoder dec;
        FrameConverter conv;
        CameraViewPainter view; // the camera's optics over live pictures
        int lastIndex = -1;
        FramePtr last;
        Mp4Writer rec;
        int64_t recFrames = 0;
    };
    void run();
    bool load(int streamId);
    void produce();
    void skipMissed(std::chrono::steady_clock::time_point now);
    void catchUp(std::chrono::steady_clock::time_point now);
    void skipTo(int64_t frame, std::chrono::microseconds interval);

    Options opt;
    SessionEvents ev;
    std::shared_ptr<std::atomic<bool>> alive;
    std::mutex m;
    std::condition_variable cv;
    bool stopping = false, paused = false, stepOnce = false, announce11 = false;
    int64_t seekTo = -1;
    int newStream = 0;
    double speed = 1.0;
    int64_t recFrame = 0; // position in frames: recorded seconds x fps (history) or since start
    int64_t lastSecond = -1;
    bool firstFrame = true, ended = false;
    std::chrono::steady_clock::time_point next = std::chrono::steady_clock::now(); // the next picture is due
    std::vector<Lens> lenses;
    QString labelText;
    std::vector<std::function<void()>> pending; // events of the picture just produced
    std::thread worker;
};

// Recorded local wall-clock seconds of a 14-digit "yyyyMMddhhmmss" text; -1 when malformed.
int64_t parseTime14(const std::string &text);

} // namespace media
} // namespace qvemu
