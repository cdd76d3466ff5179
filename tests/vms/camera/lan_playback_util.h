#pragma once
// Shared by the LAN playback, search and download tests: a logged-in command handle, a
// playback tile, recorded files on the simulator's clock and the queued playback commands.
#include "camera/lab_info.h"
#include "camera/preview_ctx.h"

#include "MemPlayer.h"
#include "QvplayerImage.h"
#include "gnxp2sim.h"
#include "kes_gnxp2_client.h"
#include "lan_stream_util.h"
#include "log_capture.h"

#include <QMutex>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace lanpb {

using lanstream::Login;

// A playback tile: picture, player, its mutex and the handle of the camera it plays.
struct PbTile
{
    QvplayerImage image{true};
    MemPlayer player;
    QMutex mutex;
    lab_info_t lab;
    std::atomic<int> painted{0};  // first pictures drawn after a playback Play
    std::atomic<int> lastSecond{0};
    std::atomic<int> seconds{0};  // distinct frame seconds shown

    explicit PbTile(void *handle)
    {
        image.resize(320, 180);
        image.show();
        lab.player = &player;
        lab.window = image.getRenderWindow();
        lab.mutex = &mutex;
        lab.handle = handle;
        player.RegisterStatusCallback([this](int s) {
            if (s == 10)
                painted++;
        });
        player.RegisterCommonCallback(2, [this](int, const void *data, int) {
            lastSecond = int(*static_cast<const int64_t *>(data));
            seconds++;
        });
    }
};

// The playback commands queued since the capture began, in order.
inline std::vector<int> queued(const velkor::test::LogCapture &log)
{
    static const QRegularExpression re("void_choose: (\\d+)$");
    std::vector<int> out;
    for (const QString &line : log.lines()) {
        auto m = re.match(line);
        if (m.hasMatch())
            out.push_back(m.captured(1).toInt());
    }
    return out;
}

// Requests of one code and playback action.
inline std::vector<gnxp2sim::Request> actions(const gnxp2sim::Simulator &sim, int action)
{
    std::vector<gnxp2sim::Request> out;
    for (const gnxp2sim::Request &r : sim.requests())
        if (r.cmd == 100404 && r.intField("action") == action)
            out.push_back(r);
    return out;
}

inline bool waitAction(const gnxp2sim::Simulator &sim, int action, size_t n = 1, int ms = 30000)
{
    return lanstream::waitFor([&] { return actions(sim, action).size() >= n; }, ms);
}

// A recorded file played back at `fps` real frames per second, on the file's own clock.
inline gnxp2sim::Stream recordedStream(const rectest::Clip &c, int fps, bool audio = false)
{
    gnxp2sim::Stream s = lanstream::cameraStream(c, audio, fps);
    s.fileClock = true;
    s.mediaFps = c.spec.fps;
    return s;
}

} // namespace lanpb
