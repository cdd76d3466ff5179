// One LAN camera's 1080p25 H.264 stream: device simulator -> gnxp2 client -> the camera's live
// callback -> a tile's MemPlayer, decoded and handed to the tile's picture. Prints the client
// process's CPU time per frame against a bare libavcodec decode of the same frames fed the same
// way, one every 40 ms, on the thread count the player takes for a lone tile. The two take turns
// round by round (alternating which goes first), both with the GUI thread running its events,
// and each round's ratio is printed as min / median / max. The simulator runs in a child
// process, so its sending is not counted.
#include "MemPlayer.h"
#include "QvplayerImage.h"
#include "apphome.h"
#include "camera/cameradevice.h"
#include "gnxp2sim.h"
#include "mainvms.h"
#include "media/decoder.h"
#include "media/teststream.h"
#include "qvemu_control.h"
#include "qvplayer.h"
#include "bench_home.h"
#include "tile_bench_util.h"

#include <QApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>
#include <cstring>
#include <string>

using namespace qvemu::media;
using namespace tilebench;

namespace {

const int kRounds = 5;
const int kRoundMs = 4000;

// The child: a simulated camera streaming the clip at 25 fps. Answers each byte read from
// `in` with its count of frames sent; ends when `in` closes.
int runDevice(int in, int out)
{
    auto clip = loadClip(streamSpec(102));
    if (!clip)
        return 1;
    gnxp2sim::Simulator sim;
    gnxp2sim::Stream s;
    s.fps = clip->spec.fps;
    s.seqPerKind = true;
    for (const PacketPtr &p : clip->packets) {
        gnxp2sim::Frame f;
        f.type = (p->flags & AV_PKT_FLAG_KEY) ? 'I' : 'P';
        f.streamType = 1;
        f.width = 1920;
        f.height = 1080;
        f.payload.assign(reinterpret_cast<const char *>(p->data), size_t(p->size));
        s.frames.push_back(f);
    }
    sim.setStream(gnxp2sim::Kind::Preview, s);
    std::string port = std::to_string(sim.port()) + "\n";
    if (write(out, port.data(), port.size()) < 0)
        return 1;
    char c;
    while (read(in, &c, 1) == 1) {
        std::string n = std::to_string(sim.framesSent(gnxp2sim::Kind::Preview)) + "\n";
        if (write(out, n.data(), n.size()) < 0)
            break;
    }
    return 0;
}

struct Device
{
    pid_t pid = -1;
    int to = -1, from = -1;
    long readLine()
    {
        std::string s;
        char c;
        while (read(from, &c, 1) == 1 && c != '\n')
            s += c;
        return s.empty() ? -1 : std::stol(s);
    }
    long framesSent()
    {
        if (write(to, "q", 1) != 1)
            return -1;
        return readLine();
    }
};

void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void onGone(void *, void *) {}

} // namespace

int main(int argc, char **argv)
{
    // The device first, before any thread of this process exists.
    int down[2], up[2];
    if (pipe(down) != 0 || pipe(up) != 0)
        return 1;
    Device dev;
    dev.pid = fork();
    if (dev.pid == 0) {
        close(down[1]);
        close(up[0]);
        _exit(runDevice(down[0], up[1]));
    }
    close(down[0]);
    close(up[1]);
    dev.to = down[1];
    dev.from = up[0];
    long port = dev.readLine();
    if (port <= 0) {
        std::fprintf(stderr, "the simulated camera did not start\n");
        return 1;
    }

    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    benchhome::useHome(home);
    QApplication app(argc, argv);
    velkor::enterHomeDirectory();
    qvemu::control().loadDemo();
    qvplayer_init();
    makeQvPlayerCallbackOnCurrentThread();
    makeQvHttpCallbackOnCurrentThread();
    MainVms window; // the live page is shown: the players are fed

    auto clip = loadClip(streamSpec(102));
    void *handle = kes_gnxp2_client_create(onGone, client_media_msg_cb, nullptr);
    if (!clip || kes_gnxp2_client_login(handle, "127.0.0.1", int(port), "admin", "12") != 0) {
        std::fprintf(stderr, "no clip or no login\n");
        return 1;
    }
    // The bare baseline: libavcodec alone on the same frames, fed as a live stream comes (one
    // every 40 ms), on a thread of its own while the GUI thread runs its events as it does
    // beside the player.
    const int threads = decoderThreads(1920, 1080, 1, decodeCores());
    auto barePaced = [&](int count) {
        std::atomic<bool> done{false};
        std::thread feeder([&] {
            const AVCodec *c = avcodec_find_decoder(AV_CODEC_ID_H264);
            CodecPtr ctx(avcodec_alloc_context3(c));
            ctx->thread_count = threads;
            ctx->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
            avcodec_open2(ctx.get(), c, nullptr);
            FramePtr f(av_frame_alloc());
            QElapsedTimer t;
            t.start();
            for (int i = 0; i < count; i++) {
                avcodec_send_packet(ctx.get(), clip->packets[size_t(i) % clip->packets.size()].get());
                while (avcodec_receive_frame(ctx.get(), f.get()) == 0)
                    av_frame_unref(f.get());
                int64_t due = int64_t(i + 1) * 40;
                if (due > t.elapsed())
                    QThread::msleep(unsigned(due - t.elapsed()));
            }
            done = true;
        });
        while (!done)
            runFor(20);
        feeder.join();
    };

    QvplayerImage image(true);
    image.resize(960, 540);
    CameraDevice camera;
    camera.setHandle(handle);
    camera.setChan(0);
    long frames = 0;
    const int perRound = kRoundMs / 40;
    // One round of the player's road: CPU per frame of the whole process while the camera
    // streams into the tile's player.
    auto roadRound = [&](void *window) {
        MemPlayer player;
        lab_info_t tile;
        tile.player = &player;
        tile.window = window;
        camera.connectCamera(&tile);
        runFor(2500); // stream opened, the first key frame in, decoder warmed up
        long sent0 = dev.framesSent();
        double cpu0 = cpuSeconds();
        runFor(kRoundMs);
        double cpu = cpuSeconds() - cpu0;
        long sent = dev.framesSent() - sent0;
        camera.disconnectCamera(&tile);
        runFor(500);
        frames += std::max(0L, sent);
        return sent > 0 ? cpu * 1e6 / double(sent) : 0.0;
    };
    auto bareRound = [&] {
        double cpu0 = cpuSeconds();
        barePaced(perRound);
        return (cpuSeconds() - cpu0) * 1e6 / perRound;
    };
    struct Row
    {
        std::vector<double> ratio, road, bare;
    } rows[2];
    void *windows[2] = {nullptr, image.getRenderWindow()};
    for (int r = 0; r < kRounds; r++)
        for (int k = 0; k < 2; k++) {
            double road, bare;
            if ((r + k) % 2) {
                bare = bareRound();
                road = roadRound(windows[k]);
            } else {
                road = roadRound(windows[k]);
                bare = bareRound();
            }
            if (road > 0 && bare > 0) {
                rows[k].ratio.push_back(road / bare);
                rows[k].road.push_back(road);
                rows[k].bare.push_back(bare);
            }
        }

    std::printf("One LAN camera, 1080p25 H.264 from the device simulator into a MemPlayer\n");
    std::printf("(%ld frames, %d rounds of %d ms per row, %d decoder threads; each round against the bare\n"
                "decode fed one frame every 40 ms in the same round; the process's idle work is in both)\n",
                frames, kRounds, kRoundMs, threads);
    std::printf("                                          CPU us/frame, median    per-round ratio\n");
    std::printf("                                          road      bare paced    min / median / max\n");
    const char *names[2] = {"simulator -> camera -> MemPlayer, decoded", "the same, drawn into a 960x540 tile"};
    for (int k = 0; k < 2; k++) {
        std::vector<double> q = rows[k].ratio;
        std::sort(q.begin(), q.end());
        if (q.empty()) {
            std::printf("  %-42s no frames arrived\n", names[k]);
            continue;
        }
        std::printf("  %-42s %6.0f    %6.0f        %.2f / %.2f / %.2f%s\n", names[k], median(rows[k].road),
                    median(rows[k].bare), q.front(), median(q), q.back(), k == 0 ? "   (target <= 1.20)" : "");
    }

    kes_gnxp2_client_disconnect(handle);
    close(dev.to);
    waitpid(dev.pid, nullptr, 0);
    return 0;
}
