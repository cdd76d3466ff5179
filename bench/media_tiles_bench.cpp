// Decoding and drawing tiles, offscreen. Prints, in one run:
//  - what a fresh clip cache costs (encoding the demo's first sub- and main-stream clips);
//  - CPU per 1080p frame of the tiles' path (decode + one conversion to the tile's size +
//    paint in a shown tile) against a bare libavcodec decode loop of the same packets;
//  - frames per second each of 25 sub-stream live tiles holds, and the CPU they take;
//  - peak memory per tile.
#include "qvemu_control.h"
#include "qvplayer.h"

#include "media/decoder.h"
#include "media/framesink.h"
#include "media/teststream.h"
#include "bare_decode.h"
#include "tile_bench_util.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QGridLayout>
#include <QTemporaryDir>
#include <QThread>

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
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

// Per-frame cost of one way of playing the clip, one sample per pass: wall time and process CPU
// time (decoder and conversion threads included), and what of it the pass's own threads took:
// the calling (GUI) thread and, for the tile, its player thread. The rest is libavcodec's
// decoder threads.
struct Sample
{
    double wallUs = 0, cpuUs = 0, faults = 0, callerUs = 0, playerUs = 0;
    double decoderThreadsUs() const { return cpuUs - callerUs - playerUs; }
};

double threadCpuUs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e6 + ts.tv_nsec / 1e3;
}

long minorFaults()
{
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_minflt;
}

// `pass` returns the CPU time of a player thread it ran (0 for none).
template <typename Pass>
void measure(const Clip &clip, std::vector<Sample> &samples, Pass pass)
{
    double frames = double(clip.packets.size());
    QElapsedTimer t;
    double cpu0 = cpuSeconds(), caller0 = threadCpuUs();
    long faults0 = minorFaults();
    t.start();
    double playerUs = pass();
    Sample s;
    s.callerUs = (threadCpuUs() - caller0) / frames;
    s.playerUs = playerUs / frames;
    s.faults = (minorFaults() - faults0) / frames;
    s.wallUs = t.nsecsElapsed() / 1000.0 / frames;
    s.cpuUs = (cpuSeconds() - cpu0) * 1e6 / frames;
    samples.push_back(s);
}

// The best pass (the one least disturbed by the machine's other work).
Sample best(const std::vector<Sample> &v)
{
    Sample b{1e300, 1e300, 1e300, 0, 0};
    for (const Sample &s : v) {
        b.wallUs = std::min(b.wallUs, s.wallUs);
        b.cpuUs = std::min(b.cpuUs, s.cpuUs);
        b.faults = std::min(b.faults, s.faults);
    }
    return b;
}

// Per-round ratios of a way's CPU time to the bare decode of the same round: their median and
// quartiles. A busy spell of a shared machine lands on both passes of a round, and the median
// shrugs off the rounds it hit unevenly; the best pass of each way can pair a lucky pass with an
// unlucky one.
struct Spread
{
    double q1, median, q3;
};

Spread roundRatios(const std::vector<Sample> &way, const std::vector<Sample> &bare)
{
    std::vector<double> r;
    for (size_t i = 0; i < way.size() && i < bare.size(); i++)
        r.push_back(way[i].cpuUs / bare[i].cpuUs);
    std::sort(r.begin(), r.end());
    auto at = [&](double q) {
        double pos = q * double(r.size() - 1);
        size_t lo = size_t(pos), hi = std::min(r.size() - 1, lo + 1);
        return r[lo] + (r[hi] - r[lo]) * (pos - double(lo));
    };
    return r.empty() ? Spread{0, 0, 0} : Spread{at(0.25), at(0.5), at(0.75)};
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A whole number of turns of the order, both ways. On a shared machine one round's ratio
    // strays by about 0.12; at 30 rounds a run's median wandered by some 0.05 from run to run.
    int rounds = 90;
    bool subOnly = false; // "--sub": only the sub-stream tile and its bare decode, for profiling
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc)
            rounds = std::max(2, std::min(1000, std::atoi(argv[i + 1])));
        else if (std::strcmp(argv[i], "--sub") == 0)
            subOnly = true;
    }

    {
        // What a fresh cache costs: the demo's first live tiles encode these two clips.
        QTemporaryDir fresh;
        QByteArray kept = qgetenv("VELKOR_MEDIA_CACHE");
        qputenv("VELKOR_MEDIA_CACHE", fresh.path().toUtf8());
        QElapsedTimer t;
        t.start();
        auto sub = loadClip(streamSpec(100, 7));
        double subS = t.nsecsElapsed() / 1e9;
        auto main = loadClip(streamSpec(102, 7));
        double mainS = t.nsecsElapsed() / 1e9 - subS;
        if (kept.isEmpty())
            qunsetenv("VELKOR_MEDIA_CACHE");
        else
            qputenv("VELKOR_MEDIA_CACHE", kept);
        auto kbps = [](const Clip &c) {
            int64_t bytes = 0;
            for (const PacketPtr &p : c.packets)
                bytes += p->size;
            return bytes * 8.0 / 1000 / (double(c.packets.size()) / c.spec.fps);
        };
        if (!sub || !main)
            return 1;
        std::printf("fresh cache: sub-stream clip %.2f s (%.0f kbit/s), main-stream clip %.2f s (%.0f kbit/s)\n",
                    subS, kbps(*sub), mainS, kbps(*main));
    }
    auto clip = loadClip(streamSpec(102));
    if (!clip) {
        std::fprintf(stderr, "no 1080p clip\n");
        return 1;
    }
    const int threads = 0; // the players' own choice for 1080p
    auto sub = loadClip(streamSpec(100));
    if (!sub) {
        std::fprintf(stderr, "no sub-stream clip\n");
        return 1;
    }
    // Bare loop: what libavcodec alone costs for a clip, on the threads the players give it.
    auto bareOf = [&](const Clip &c) { bareDecode(c, decoderThreads(c.spec.width, c.spec.height, 1, decodeCores())); };
    auto barePass = [&] { bareOf(*clip); };
    // The tiles' path into a shown tile, on the threads the players use: a player thread
    // decodes, converts to the size shown and hands the picture over, the GUI thread takes it
    // and paints it while the next one decodes. Like a player at the stream's pace, the player
    // thread hands a picture over only once the one before it is painted, so every picture is
    // painted (counted) and none is passed over.
    QWidget window;
    window.resize(1920, 1080);
    QvplayerImage big(true, &window);
    big.setGeometry(0, 0, 960, 540);
    window.show();
    // A grid tile of a 5x5 wall at 1920x1080, showing the 640x360 sub-stream.
    QvplayerImage small(true, &window);
    small.setGeometry(0, 600, 384, 216);
    small.show();
    PaintCounter painted, smallPainted;
    big.installEventFilter(&painted);
    small.installEventFilter(&smallPainted);
    pump(100);
    // Where the tile's time goes, per picture: the player thread's conversion and hand-over,
    // and the GUI thread's share (taking the picture, painting it).
    struct
    {
        double player = 0, gui = 0;
        long pictures = 0;
    } stages;
    bool tileStalled = false; // under the pass's mutex while a pass runs
    // One pass of a clip into a shown widget; `size` resizes the big one.
    auto widgetPass = [&](QvplayerImage &widget, const Clip &c, QSize size) {
        if (&widget == &big && big.size() != size) {
            big.setGeometry(0, 0, size.width(), size.height());
            pump(50);
        }
        const bool tile = &widget == &big && size == QSize(960, 540);
        std::shared_ptr<FrameSink> sink = sinkOf(widget.getRenderWindow());
        std::mutex m;
        std::condition_variable cv;
        long posted = 0, shown = 0;
        bool done = false;
        double playerUs = 0, playerThreadUs = 0;
        std::thread player([&] {
            const double start = threadCpuUs();
            VideoDecoder d;
            FrameConverter conv;
            d.open(AV_CODEC_ID_H264, c.spec.width, c.spec.height, threads);
            auto out = [&](const AVFrame *f) {
                {
                    std::unique_lock<std::mutex> l(m);
                    // A picture never painted would hold the player for good: the pass ends.
                    if (tileStalled || !cv.wait_for(l, std::chrono::seconds(10), [&] { return shown == posted; })) {
                        tileStalled = true;
                        return;
                    }
                    posted++;
                }
                double t0 = threadCpuUs();
                sink->post(conv.convert(f, sink->wanted()), QString(), [&] {
                    std::lock_guard<std::mutex> l(m);
                    shown++;
                    cv.notify_one();
                });
                playerUs += threadCpuUs() - t0;
            };
            for (const PacketPtr &p : c.packets)
                d.decode(p.get(), out);
            d.decode(nullptr, out);
            playerThreadUs = threadCpuUs() - start;
            std::lock_guard<std::mutex> l(m);
            done = true;
            QMetaObject::invokeMethod(&widget, [] {}, Qt::QueuedConnection); // wakes the GUI thread
        });
        double gui0 = threadCpuUs();
        for (;;) {
            {
                std::lock_guard<std::mutex> l(m);
                if (done && (shown == posted || tileStalled))
                    break;
            }
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        player.join();
        if (tile) {
            stages.player += playerUs;
            stages.gui += threadCpuUs() - gui0;
            stages.pictures += posted;
        }
        return playerThreadUs;
    };
    auto tilePass = [&](QSize size) { return widgetPass(big, *clip, size); };
    // Where the tile's extra cost lies: the players' decoder alone, then with the conversion.
    auto stagePass = [&](bool convert) {
        VideoDecoder d;
        FrameConverter conv;
        d.open(AV_CODEC_ID_H264, 1920, 1080, threads);
        auto out = [&](const AVFrame *f) {
            if (convert)
                conv.convert(f, QSize(960, 540));
        };
        for (const PacketPtr &p : clip->packets)
            d.decode(p.get(), out);
        d.decode(nullptr, out);
        return 0.0;
    };
    // The ways take turns, so a busy spell of the machine hits them alike. A pass costs more or
    // less by where it runs in the round (by up to a tenth here, whatever ran before it), so the
    // order turns by one way each round, and runs reversed in every other set of turns: each
    // way runs at each place, after each other way, equally often.
    enum { BARE, TILE, CONV, DEC, FULL, SUB_BARE, SUB_TILE, WAYS };
    std::vector<Sample> ways[WAYS];
    int tilePaints = 1 << 30, subPaints = 1 << 30;
    auto run = [&](int way) {
        switch (way) {
        case BARE: measure(*clip, ways[BARE], [&] { barePass(); return 0.0; }); break;
        case DEC: measure(*clip, ways[DEC], [&] { return stagePass(false); }); break;
        case CONV: measure(*clip, ways[CONV], [&] { return stagePass(true); }); break;
        case TILE:
            painted.paints = 0;
            measure(*clip, ways[TILE], [&] { return tilePass(QSize(960, 540)); });
            tilePaints = std::min(tilePaints, painted.paints.load());
            break;
        case SUB_BARE: measure(*sub, ways[SUB_BARE], [&] { bareOf(*sub); return 0.0; }); break;
        case SUB_TILE:
            smallPainted.paints = 0;
            measure(*sub, ways[SUB_TILE], [&] { return widgetPass(small, *sub, QSize()); });
            subPaints = std::min(subPaints, smallPainted.paints.load());
            break;
        default: measure(*clip, ways[FULL], [&] { return tilePass(QSize(1920, 1080)); }); break;
        }
    };
    for (int r = 0; r < rounds; r++)
        for (int i = 0; i < WAYS; i++) {
            const int at = (i + r) % WAYS;
            const int way = (r / WAYS) % 2 ? WAYS - 1 - at : at;
            if (subOnly && way != SUB_BARE && way != SUB_TILE)
                continue;
            run(way);
            if (tileStalled) {
                std::fprintf(stderr, "the tile stopped painting the pictures handed to it\n");
                return 1;
            }
        }
    if (!subOnly) {
        int64_t bytes = 0;
        for (const PacketPtr &p : clip->packets)
            bytes += p->size;
        std::printf("1080p H.264 camera-like main stream, %.0f kbit/s at %d fps, %d decoder threads, %d rounds\n",
                    bytes * 8.0 / 1000 / (double(clip->packets.size()) / clip->spec.fps), clip->spec.fps,
                    std::min(4, QThread::idealThreadCount()), rounds);
        std::printf("                                        best pass of each way                     per-round CPU ratio\n");
        std::printf("                                        wall us/frame  ratio    CPU us/frame  ratio   median (quartiles)  page faults/frame\n");
        const Sample b = best(ways[BARE]);
        std::printf("  bare libavcodec decode                %8.0f               %8.0f                                 %8.1f\n",
                    b.wallUs, b.cpuUs, b.faults);
        const char *names[] = {"bare libavcodec decode", "decode+convert+paint, 960x540 tile", "decode+convert to 960x540",
                               "the players' decoder alone", "decode+convert+paint, 1920x1080 view",
                               "sub-stream bare libavcodec decode", "sub-stream decode+convert+paint, 384x216 tile"};
        for (int w : {DEC, CONV, TILE, FULL}) {
            const Sample x = best(ways[w]);
            const Spread q = roundRatios(ways[w], ways[BARE]);
            std::printf("  %-36s  %8.0f       %.2f    %8.0f       %.2f    %.3f (%.2f-%.2f)   %8.1f%s\n", names[w], x.wallUs,
                        x.wallUs / b.wallUs, x.cpuUs, x.cpuUs / b.cpuUs, q.median, q.q1, q.q3, x.faults,
                        w == TILE ? "   (CPU target <= 1.15)" : "");
        }
        std::printf("  pictures painted in the tile per pass: %d of %zu\n", tilePaints, clip->packets.size());
        const double pictures = double(std::max(1L, stages.pictures));
        std::printf("  960x540 tile, thread CPU per picture: player thread's conversion and hand-over %.0f us, GUI thread %.0f us\n",
                    stages.player / pictures, stages.gui / pictures);
        // Each way's CPU by thread, median of its passes: the decoder threads run the same decoder
        // in every way, so what they take beyond the bare decode is the cost of running beside the
        // tile's own threads (shared caches and memory).
        std::printf("  %-48s%12s%9s%18s\n", "CPU us per picture by thread, median of passes", "caller/GUI", "player",
                    "decoder threads");
        for (int w : {BARE, DEC, CONV, TILE, FULL, SUB_BARE, SUB_TILE}) {
            std::vector<double> caller, player, decoders;
            for (const Sample &x : ways[w]) {
                caller.push_back(x.callerUs);
                player.push_back(x.playerUs);
                decoders.push_back(x.decoderThreadsUs());
            }
            std::printf("    %-46s%12.0f%9.0f%18.0f\n", names[w], median(caller), median(player),
                        median(decoders));
        }
    }
    {
        // The sub-stream in a grid tile, measured as the 1080p tile is, against its own bare decode.
        const Sample sb = best(ways[SUB_BARE]), st = best(ways[SUB_TILE]);
        const Spread q = roundRatios(ways[SUB_TILE], ways[SUB_BARE]);
        std::vector<double> r;
        for (size_t i = 0; i < ways[SUB_TILE].size() && i < ways[SUB_BARE].size(); i++)
            r.push_back(ways[SUB_TILE][i].cpuUs / ways[SUB_BARE][i].cpuUs);
        std::printf("640x360 sub-stream into a 384x216 grid tile (%d decoder thread), %d rounds\n",
                    decoderThreads(sub->spec.width, sub->spec.height, 1, decodeCores()), rounds);
        std::printf("  bare libavcodec decode                %8.0f us CPU per picture (best pass)\n", sb.cpuUs);
        std::printf("  decode+convert+paint, 384x216 tile    %8.0f us CPU per picture (best pass); per-round CPU ratio "
                    "median %.3f (quartiles %.2f-%.2f, min %.2f, max %.2f; target <= 1.3)\n",
                    st.cpuUs, q.median, q.q1, q.q3, *std::min_element(r.begin(), r.end()),
                    *std::max_element(r.begin(), r.end()));
        std::printf("  pictures painted in the tile per pass: %d of %zu; page faults per picture %.1f\n", subPaints,
                    sub->packets.size(), st.faults);
        std::vector<double> gui, player, bare;
        for (const Sample &x : ways[SUB_TILE]) {
            gui.push_back(x.callerUs);
            player.push_back(x.playerUs);
        }
        for (const Sample &x : ways[SUB_BARE])
            bare.push_back(x.callerUs);
        std::printf("  thread CPU per picture, median of passes: tile's player thread %.0f us and GUI thread %.0f us, "
                    "bare decode %.0f us\n", median(player), median(gui), median(bare));
    }
    window.hide();
    if (subOnly)
        return 0;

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
    pump(3000); // logins and first pictures (up to a GOP after each start)
    pump(2000); // settled: what follows is steady playing
    for (auto &c : counters)
        c->paints = 0;
    double cpu0 = cpuSeconds();
    long faults0 = minorFaults();
    QElapsedTimer t;
    t.start();
    pump(5000);
    double wall = t.nsecsElapsed() / 1e9, cpu = cpuSeconds() - cpu0;
    long faults = minorFaults() - faults0;
    int minPaints = 1 << 30, total = 0;
    for (auto &c : counters) {
        minPaints = std::min(minPaints, c->paints.load());
        total += c->paints;
    }
    long peak = rssKb("VmHWM:");
    std::printf("25 live camera-like sub-stream tiles (640x360 at 25 fps, %d cores)\n", usableCores());
    std::printf("  frames per second per tile  mean %.1f, slowest %.1f (stream rate 25)\n", total / wall / n,
                minPaints / wall);
    std::printf("  CPU                         %.2f cores\n", cpu / wall);
    std::printf("  page faults per picture     %.2f\n", double(faults) / std::max(1, total));
    std::printf("  memory per tile             %.1f MB (resident growth over the tiles / 25; target < 40)\n",
                (rssKb("VmRSS:") - rssBefore) / 1024.0 / n);
    std::printf("  peak resident, whole run    %.1f MB\n", peak / 1024.0);
    players.clear();
    return 0;
}
