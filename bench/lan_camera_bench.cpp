// One LAN camera's 1080p25 H.264 stream: device simulator -> gnxp2 client -> the camera's live
// callback -> a tile's MemPlayer, decoded and handed to the tile's picture. Prints the client
// process's CPU time per frame against a bare libavcodec decode of the same frames, measured in
// the same run. The simulator runs in a child process, so its sending is not counted.
#include "MemPlayer.h"
#include "QvplayerImage.h"
#include "apphome.h"
#include "camera/cameradevice.h"
#include "gnxp2sim.h"
#include "mainvms.h"
#include "media/teststream.h"
#include "qvemu_control.h"
#include "qvplayer.h"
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
#include <cstdio>
#include <cstring>
#include <string>

using namespace qvemu::media;
using namespace tilebench;

namespace {

const int kRounds = 5;
const int kRoundMs = 4000;

void copyTree(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + file.mid(from.size());
        QDir().mkpath(QFileInfo(target).path());
        QFile::copy(file, target);
    }
}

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
    qputenv("VELKOR_HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    for (const char *sub : {"rc", "qss"})
        copyTree(QStringLiteral(VELKOR_SOURCE_DIR "/vms/") + sub, home.path() + "/" + sub);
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
    // Bare loop: libavcodec alone on the same frames, with the player's thread count.
    const int threads = std::min(4, QThread::idealThreadCount());
    auto barePass = [&] {
        const AVCodec *c = avcodec_find_decoder(AV_CODEC_ID_H264);
        CodecPtr ctx(avcodec_alloc_context3(c));
        ctx->thread_count = threads;
        ctx->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
        avcodec_open2(ctx.get(), c, nullptr);
        FramePtr f(av_frame_alloc());
        for (const PacketPtr &p : clip->packets) {
            avcodec_send_packet(ctx.get(), p.get());
            while (avcodec_receive_frame(ctx.get(), f.get()) == 0)
                av_frame_unref(f.get());
        }
        avcodec_send_packet(ctx.get(), nullptr);
        while (avcodec_receive_frame(ctx.get(), f.get()) == 0)
            av_frame_unref(f.get());
    };

    // The same decode fed as a live stream comes: one frame every 40 ms.
    auto pacedPass = [&](int count) {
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
    };
    double cpuPaced = cpuSeconds();
    pacedPass(100);
    double pacedUs = (cpuSeconds() - cpuPaced) * 1e6 / 100;

    // What the process spends with no stream (the main window's timers, the platform's
    // threads), taken off the stream's rounds.
    runFor(1000);
    double idle0 = cpuSeconds();
    runFor(kRoundMs);
    double idlePerMs = (cpuSeconds() - idle0) / kRoundMs;

    QvplayerImage image(true);
    image.resize(960, 540);
    CameraDevice camera;
    camera.setHandle(handle);
    camera.setChan(0);
    double bareUs = 1e300;
    long frames = 0;
    // CPU per frame of the whole process while the camera streams into the tile's player
    // (best round). Rounds take turns with the bare decode, so a busy spell of the shared
    // machine hits both alike.
    auto road = [&](void *window) {
        MemPlayer player;
        lab_info_t tile;
        tile.player = &player;
        tile.window = window;
        camera.connectCamera(&tile);
        runFor(2000); // stream opened, decoder warmed up
        double best = 1e300;
        for (int r = 0; r < kRounds; r++) {
            double cpu0 = cpuSeconds();
            barePass();
            bareUs = std::min(bareUs, (cpuSeconds() - cpu0) * 1e6 / double(clip->packets.size()));
            runFor(200);
            long sent0 = dev.framesSent();
            cpu0 = cpuSeconds();
            runFor(kRoundMs);
            double cpu = cpuSeconds() - cpu0;
            long sent = dev.framesSent() - sent0;
            if (sent > 0)
                best = std::min(best, (cpu - idlePerMs * kRoundMs) * 1e6 / double(sent));
            frames += sent;
        }
        camera.disconnectCamera(&tile);
        runFor(500);
        return best;
    };
    double decodedUs = road(nullptr);           // decoded in the player, drawn nowhere
    double drawnUs = road(image.getRenderWindow()); // converted and handed to a 960x540 tile

    std::printf("One LAN camera, 1080p25 H.264 from the device simulator into a MemPlayer\n");
    std::printf("(%ld frames, %d rounds of %d ms per row, %d decoder threads, best round; idle CPU of\n"
                "the process, %.0f us per 40 ms, taken off)\n",
                frames, kRounds, kRoundMs, threads, idlePerMs * 40 * 1e3);
    std::printf("                                            CPU us/frame   ratio\n");
    std::printf("  bare libavcodec decode                      %8.0f\n", bareUs);
    std::printf("  bare decode fed at 25 fps                   %8.0f       %.2f\n", pacedUs, pacedUs / bareUs);
    std::printf("  simulator -> camera -> MemPlayer, decoded   %8.0f       %.2f   (target <= 1.20)\n",
                decodedUs, decodedUs / bareUs);
    std::printf("  the same, drawn into a 960x540 tile         %8.0f       %.2f   (the platform player's\n"
                "                                                                conversion and widget)\n",
                drawnUs, drawnUs / bareUs);

    kes_gnxp2_client_disconnect(handle);
    close(dev.to);
    waitpid(dev.pid, nullptr, 0);
    return 0;
}
