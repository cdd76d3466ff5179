// Decoding and drawing tiles, offscreen. Prints, in one run:
//  - decode cost per 1080p frame of the tiles' path (decode + one conversion to the tile's
//    size + hand-over to the widget) against a bare libavcodec decode loop of the same clip;
//  - frames per second each of 25 sub-stream live tiles holds, and the CPU they take;
//  - peak memory per tile.
#include "qvemu_control.h"
#include "qvplayer.h"

#include "media/decoder.h"
#include "media/framesink.h"
#include "media/teststream.h"
#include "tile_bench_util.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QGridLayout>
#include <QThread>

#include <sys/resource.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <vector>

using namespace qvemu::media;
using namespace tilebench;

namespace {

long rssKb(const char *field)
{
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(static_cast<int>(strlen(field))).trimmed().split(' ').value(0).toLong();
    return 0;
}

// Microseconds per frame over `rounds` passes of the clip.
template <typename PerPass>
double perFrame(const Clip &clip, int rounds, PerPass pass)
{
    QElapsedTimer t;
    t.start();
    for (int r = 0; r < rounds; r++)
        pass();
    return t.nsecsElapsed() / 1000.0 / (rounds * double(clip.packets.size()));
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = 3;

    auto clip = loadClip(streamSpec(BENCH_STREAM_1080));
    if (!clip) {
        std::fprintf(stderr, "no 1080p clip\n");
        return 1;
    }
    const int threads = 0; // the players' own choice for 1080p
    // Bare loop: what libavcodec alone costs for this clip.
    double bare = perFrame(*clip, rounds, [&] {
        const AVCodec *c = avcodec_find_decoder(AV_CODEC_ID_H264);
        CodecPtr ctx(avcodec_alloc_context3(c));
        ctx->thread_count = std::min(4, QThread::idealThreadCount());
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
    });
    // The tiles' path into a large tile's widget. It stays hidden here and the events are run
    // after each picture, so the decode thread's own cost is measured; painting is measured
    // with the 25 tiles below.
    QvplayerImage big(true);
    big.resize(960, 540);
    std::shared_ptr<FrameSink> sink = sinkOf(big.getRenderWindow());
    auto tilePath = [&](QSize target) {
        return perFrame(*clip, rounds, [&] {
            VideoDecoder d;
            FrameConverter conv;
            d.open(AV_CODEC_ID_H264, 1920, 1080, threads);
            auto out = [&](const AVFrame *f) {
                sink->post(conv.convert(f, target.isEmpty() ? sink->wanted() : target), QString());
                QCoreApplication::processEvents();
            };
            for (const PacketPtr &p : clip->packets)
                d.decode(p.get(), out);
            d.decode(nullptr, out);
            QCoreApplication::processEvents();
        });
    };
    double tile = tilePath(QSize());
    double full = tilePath(QSize(1920, 1080));
    std::printf("1080p H.264, %d decoder threads\n", std::min(4, QThread::idealThreadCount()));
    std::printf("  bare libavcodec decode      %8.0f us/frame\n", bare);
    std::printf("  tile path (960x540 tile)    %8.0f us/frame   ratio %.2f (target <= 1.20)\n", tile, tile / bare);
    std::printf("  tile path (full 1080p view) %8.0f us/frame   ratio %.2f\n", full, full / bare);

    // 25 live sub-stream tiles through the emulated cloud.
    qvemu::control().loadDemo();
    qvplayer_init();
    makeQvPlayerCallbackOnCurrentThread();
    makeQvHttpCallbackOnCurrentThread();
    QVHttpReq *h = getQVHttpReqInterface();
    bool listed = false;
    h->login("US", "1", "demo@velkor.test", "Velkor-demo-2026", [&](int) {
        h->getAllDeviceList([&](int, const std::string &) { listed = true; }, nullptr);
    });
    for (int i = 0; i < 2000 && !listed; i += 10)
        pump(10);
    QWidget grid;
    auto *layout = new QGridLayout(&grid);
    layout->setSpacing(1);
    grid.resize(1920, 1080);
    const int n = 25;
    std::vector<QvplayerImage *> images;
    std::vector<std::unique_ptr<PaintCounter>> counters;
    for (int i = 0; i < n; i++) {
        images.push_back(new QvplayerImage(true, &grid));
        layout->addWidget(images.back(), i / 5, i % 5);
        counters.push_back(std::make_unique<PaintCounter>());
        images.back()->installEventFilter(counters.back().get());
    }
    grid.show();
    loadClip(streamSpec(100)); // encoded before the clock starts
    long rssBefore = rssKb("VmRSS:");
    std::vector<std::unique_ptr<QVPlayer>> players;
    const char *serials[] = {"EMUPTZ0001", "EMUHUM0001", "EMUNOSD0001", "EMUBUSY0001"};
    for (int i = 0; i < n; i++) {
        players.push_back(std::make_unique<QVPlayer>());
        QVPlayer *p = players.back().get();
        h->find_device_by_sn(serials[i % 4], &p->mdevice);
        void *w[1] = {images[i]->getRenderWindow()};
        p->setPlay(w, 1);
        p->get_login_data("");
        p->login(p->loginData, [p](QVMap) { p->startLive(0, 100, nullptr, nullptr); }, nullptr);
    }
    pump(1500); // logins and first pictures
    for (auto &c : counters)
        c->paints = 0;
    double cpu0 = cpuSeconds();
    QElapsedTimer t;
    t.start();
    pump(5000);
    double wall = t.nsecsElapsed() / 1e9, cpu = cpuSeconds() - cpu0;
    int minPaints = 1 << 30, total = 0;
    for (auto &c : counters) {
        minPaints = std::min(minPaints, c->paints.load());
        total += c->paints;
    }
    long peak = rssKb("VmHWM:");
    std::printf("25 live sub-stream tiles (640x360 at 25 fps, %d cores)\n", QThread::idealThreadCount());
    std::printf("  frames per second per tile  mean %.1f, slowest %.1f (stream rate 25)\n", total / wall / n,
                minPaints / wall);
    std::printf("  CPU                         %.2f cores\n", cpu / wall);
    std::printf("  memory per tile             %.1f MB (resident growth over the tiles / 25; target < 40)\n",
                (rssKb("VmRSS:") - rssBefore) / 1024.0 / n);
    std::printf("  peak resident, whole run    %.1f MB\n", peak / 1024.0);
    players.clear();
    return 0;
}
