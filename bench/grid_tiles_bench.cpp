// The live grid with its real tiles: 25 cloud cameras bound at once through the tiles' own
// binding and the emulated cloud, shown 25 at a time at 1920x1080, each playing the 640x360
// camera-like sub-stream ("--main": the 1920x1080 main stream). Prints, against targets:
//  - when each tile showed its first picture after the 25 were bound (a tile joins its camera's
//    stream where it is and waits for the next key frame, so up to one GOP), and the longest
//    the GUI thread went without running its events meanwhile;
//  - the pictures per second each tile's render widget paints against the stream's 25 (the
//    slowest tile, and min/median/max over the tiles), measured for 5 s ("--seconds N": N s),
//    and the CPU taken (run it under taskset to pin it to some cores);
//  - resident memory per tile and, with "--minutes N", its growth over N minutes of playing.
// With "--shot FILE" it instead shows 9 windows and saves two pictures of the grid.
#include "05_VideoWindow/videolable.h"
#include "05_VideoWindow/videowindows.h"
#include "apphome.h"
#include "qvemu_control.h"
#include "qvplayer.h"
#include "QvplayerImage.h"
#include "media/decoder.h"
#include "media/teststream.h"
#include "bench_home.h"
#include "bare_decode.h"
#include "tile_bench_util.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace tilebench;

namespace {

// 25 online cameras offering only the sub-stream (or only the main stream), with the demo's
// latencies.
std::string fixture(bool mainStream)
{
    std::string devices;
    for (int i = 1; i <= 25; ++i) {
        char row[256];
        std::snprintf(row, sizeof row,
                      R"(%s{"list": 0, "serial": "BENCH%02d", "deviceId": %d, "name": "Cam %02d", "status": "online",
                          "capMap": {"bps2": "{\"%d\":1}"}})",
                      i == 1 ? "" : ",", i, i, i, mainStream ? 102 : 100);
        devices += row;
    }
    return R"({"latencyMs": {"default": 30, "login": 300}, "accounts": [{"account": "bench@test", "password": "pw-bench-1", "userId": 7}],
              "devices": [)" + devices + "]}";
}

long rssKb(const char *field)
{
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(static_cast<int>(std::strlen(field))).trimmed().split(' ').value(0).toLong();
    return 0;
}

// Marks when a tile's widget first paints a picture.
struct FirstPicture : QObject
{
    QvplayerImage *image = nullptr;
    const QElapsedTimer *since = nullptr;
    qint64 ms = -1;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint && ms < 0 && !image->currentImage().isNull())
            ms = since->elapsed();
        return false;
    }
};

// The longest time between two runs of a 5 ms timer: how long the GUI thread was held.
struct Stall : QObject
{
    QElapsedTimer last;
    qint64 longest = 0;
    Stall()
    {
        last.start();
        startTimer(5);
    }
    void timerEvent(QTimerEvent *) override
    {
        longest = std::max(longest, last.restart());
    }
};

// One pass of a bare libavcodec decode of the tiles' clip on one thread, as each tile's decoder
// runs on a full wall, on a thread of its own while the wall keeps playing: this decoder and the
// tiles' share the machine alike. Returns the pass's thread CPU in seconds (0 when it failed).
double bareDecodePass(const qvemu::media::Clip &clip)
{
    double seconds = 0;
    std::atomic<bool> done{false};
    std::thread t([&] {
        timespec a{}, b{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &a);
        if (bareDecode(clip, 1)) {
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &b);
            seconds = double(b.tv_sec - a.tv_sec) + double(b.tv_nsec - a.tv_nsec) / 1e9;
        }
        done = true;
    });
    for (int waited = 0; !done && waited < 120000; waited += 20)
        pump(20); // the wall keeps playing meanwhile
    t.join();
    return seconds;
}

QVDevice *record(QVHttpReq *http, const char *sn)
{
    for (int l = 0; l < QV_DEVICE_LIST_COUNT; ++l)
        for (int i = 0; i < http->deviceNum[l]; ++i)
            if (std::strcmp(http->deviceList[l][i].snNum, sn) == 0)
                return &http->deviceList[l][i];
    return nullptr;
}

} // namespace

int main(int argc, char **argv)
{
    const bool shot = argc >= 3 && std::strcmp(argv[1], "--shot") == 0;
    bool mainStream = false;
    double minutes = 0;
    double seconds = 5; // how long the rates are measured
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--main") == 0)
            mainStream = true;
        else if (std::strcmp(argv[i], "--minutes") == 0 && i + 1 < argc)
            minutes = std::max(0.0, std::min(120.0, std::atof(argv[++i])));
        else if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc)
            seconds = std::max(1.0, std::min(600.0, std::atof(argv[++i])));
    }
    if (!shot)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    benchhome::useHome(home);
    QApplication app(argc, argv);
    velkor::enterHomeDirectory();

    std::string error;
    if (!qvemu::control().loadFixture(fixture(mainStream), &error)) {
        std::fprintf(stderr, "fixture: %s\n", error.c_str());
        return 1;
    }
    const auto spec = qvemu::media::streamSpec(mainStream ? 102 : 100);
    for (int lens : {0, 1})
        qvemu::media::loadClip(qvemu::media::streamSpec(spec.streamId, lens)); // encoded before the clock starts
    qvplayer_init();
    makeQvPlayerCallbackOnCurrentThread();
    makeQvHttpCallbackOnCurrentThread();
    makeAovPlayerLoginOnCurrentThread();
    QVHttpReq *http = getQVHttpReqInterface();
    bool listed = false;
    http->login("", "", "bench@test", "pw-bench-1", [&](int) {
        http->getAllDeviceList([&](int, const std::string &) { listed = true; }, nullptr);
    });
    for (int i = 0; i < 3000 && !listed; i += 10)
        pump(10);

    const int n = shot ? 9 : 25;
    videowindows grid;
    grid.setVideoScreenMode(shot ? 2 : 4);
    grid.resize(shot ? 1280 : 1920, shot ? 800 : 1080);
    grid.show();
    pump(500);
    std::vector<QVDevice *> devices;
    for (int i = 0; i < n; ++i) {
        char sn[16];
        std::snprintf(sn, sizeof sn, "BENCH%02d", i + 1);
        QVDevice *device = record(http, sn);
        if (!device) {
            std::fprintf(stderr, "no device %s\n", sn);
            return 1;
        }
        std::snprintf(device->statusText, sizeof device->statusText, "online");
        devices.push_back(device);
    }
    const long rssBefore = rssKb("VmRSS:");
    std::vector<std::unique_ptr<PaintCounter>> counters;
    std::vector<std::unique_ptr<FirstPicture>> firsts;
    Stall stall;
    QElapsedTimer bound;
    bound.start();
    for (int i = 0; i < n; ++i) { // all at once, as a saved wall is restored
        VideoLable *tile = grid.getVideoLable(i);
        tile->setSelectIndex(unsigned(i));
        tile->setQvCamera(devices[size_t(i)], 0, QString());
        counters.push_back(std::make_unique<PaintCounter>());
        tile->getMainImage()->installEventFilter(counters.back().get());
        firsts.push_back(std::make_unique<FirstPicture>());
        firsts.back()->image = tile->getMainImage();
        firsts.back()->since = &bound;
        tile->getMainImage()->installEventFilter(firsts.back().get());
    }
    const qint64 bindMs = bound.elapsed();
    stall.last.restart();
    stall.longest = 0;
    const int gopMs = 1000 * spec.gop / spec.fps;
    for (int waited = 0; waited < gopMs + 4000; waited += 20) {
        pump(20);
        bool all = true;
        for (auto &f : firsts)
            all = all && f->ms >= 0;
        if (all)
            break;
    }
    const qint64 stalled = stall.longest;
    pump(500);

    if (shot) {
        pump(1500);
        // Two pictures 700 ms apart show that the pictures move.
        const QString path = QString::fromLocal8Bit(argv[2]);
        bool saved = grid.grab().save(path);
        pump(700);
        saved = grid.grab().save(path + ".later.png") && saved;
        std::printf("%s %s (and .later.png)\n", saved ? "saved" : "could not save", argv[2]);
        return saved ? 0 : 1;
    }

    std::vector<double> firstMs;
    int never = 0;
    for (auto &f : firsts) {
        if (f->ms >= 0)
            firstMs.push_back(double(f->ms));
        else
            never++;
    }
    std::printf("live grid, 25 windows of the real tiles at 1920x1080, %s %dx%d at %d fps (GOP %d ms), %d cores\n",
                mainStream ? "main stream" : "sub-stream", spec.width, spec.height, spec.fps, gopMs, usableCores());
    std::printf("  binding the 25 tiles            %lld ms on the GUI thread; longest stall after it %lld ms\n",
                static_cast<long long>(bindMs), static_cast<long long>(stalled));
    const double slowestFirst = firstMs.empty() ? 0.0 : *std::max_element(firstMs.begin(), firstMs.end());
    std::printf("  first picture after binding     median %.0f ms (target <= GOP+300 = %d, ratio %.2f), slowest %.0f ms "
                "(target <= GOP+1000 = %d, ratio %.2f)%s\n",
                median(firstMs), gopMs + 300, median(firstMs) / (gopMs + 300), slowestFirst, gopMs + 1000,
                slowestFirst / (gopMs + 1000), never ? ", some never" : "");

    double guiCores = 0;
    auto guiSeconds = [] {
        rusage ru{};
        getrusage(RUSAGE_THREAD, &ru);
        return ru.ru_utime.tv_sec + ru.ru_stime.tv_sec + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
    };
    std::vector<double> tileRates; // each tile's pictures per second in the last measure
    auto measureRate = [&](int ms, double *slowest, double *mean, double *cores) {
        for (auto &c : counters)
            c->paints = 0;
        const double gui0 = guiSeconds();
        const double cpu0 = cpuSeconds();
        QElapsedTimer t;
        t.start();
        pump(ms);
        const double wall = t.nsecsElapsed() / 1e9, cpu = cpuSeconds() - cpu0;
        int minPaints = 1 << 30, total = 0;
        tileRates.clear();
        for (auto &c : counters) {
            minPaints = std::min(minPaints, c->paints.load());
            total += c->paints;
            tileRates.push_back(c->paints / wall);
        }
        *slowest = minPaints / wall;
        *mean = total / wall / n;
        *cores = cpu / wall;
        guiCores = (guiSeconds() - gui0) / wall;
    };
    double slowest = 0, mean = 0, cores = 0;
    measureRate(static_cast<int>(seconds * 1000), &slowest, &mean, &cores);
    int playing = 0;
    for (int i = 0; i < n; ++i)
        playing += grid.getVideoLable(i)->getPaintMode() >= 0 ? 1 : 0;
    const long rssPlaying = rssKb("VmRSS:");
    std::printf("  tiles playing                   %d of %d\n", playing, n);
    std::printf("  pictures per second per tile    mean %.1f, slowest %.1f (target >= 24.5; ratio slowest / stream "
                "rate %.3f)\n", mean, slowest, slowest / spec.fps);
    std::printf("  pictures per second, tiles      min %.1f / median %.1f / max %.1f (slowest / median %.2f)\n",
                *std::min_element(tileRates.begin(), tileRates.end()), median(tileRates),
                *std::max_element(tileRates.begin(), tileRates.end()),
                median(tileRates) > 0 ? *std::min_element(tileRates.begin(), tileRates.end()) / median(tileRates) : 0.0);
    std::printf("  CPU                             %.2f cores (process CPU time / wall time; GUI thread %.2f)\n", cores,
                guiCores);
    std::printf("  resident memory per tile        %.1f MB (growth from binding to playing / 25)\n",
                (rssPlaying - rssBefore) / 1024.0 / n);
    // What decoding alone costs for the pictures the tiles showed: the floor under the wall.
    const int tileThreads = qvemu::media::decoderThreads(spec.width, spec.height, n, qvemu::media::decodeCores());
    auto clip = qvemu::media::loadClip(spec);
    if (clip && tileThreads == 1) {
        // Per pass, within the same seconds: the wall's CPU (the process's, less the bare
        // decoder's) against what the bare decoder's CPU per picture makes of the pictures shown.
        std::vector<double> ratios, floors, perPicture;
        for (int pass = 0; pass < 3; ++pass) {
            for (auto &c : counters)
                c->paints = 0;
            const double cpu0 = cpuSeconds();
            QElapsedTimer t;
            t.start();
            const double bareSeconds = bareDecodePass(*clip);
            const double wall = t.nsecsElapsed() / 1e9, cpu = cpuSeconds() - cpu0 - bareSeconds;
            int shown = 0;
            for (auto &c : counters)
                shown += c->paints;
            if (bareSeconds <= 0 || wall <= 0)
                continue;
            const double us = bareSeconds * 1e6 / double(clip->packets.size());
            const double floorCores = us * shown / wall / 1e6;
            perPicture.push_back(us);
            floors.push_back(floorCores);
            ratios.push_back(floorCores > 0 ? cpu / wall / floorCores : 0.0);
        }
        if (!ratios.empty())
            std::printf("  bare decode, one thread         %.0f us CPU per picture beside the playing wall: %.2f cores "
                        "for the pictures shown; the wall takes %.2f / %.2f / %.2f times that (min / median / max "
                        "of 3 passes, each against the wall's CPU in the same seconds)\n",
                        median(perPicture), median(floors), *std::min_element(ratios.begin(), ratios.end()),
                        median(ratios), *std::max_element(ratios.begin(), ratios.end()));
    }
    if (minutes > 0) {
        // Memory over a long run: resident size after the first minute against the end.
        const long steps = std::max(1L, static_cast<long>(minutes * 60 / 5));
        long rssMinute = 0;
        double worst = 1e9;
        for (long s = 0; s < steps; ++s) {
            measureRate(5000, &slowest, &mean, &cores);
            worst = std::min(worst, slowest);
            if (s == std::min(11L, steps - 1))
                rssMinute = rssKb("VmRSS:");
        }
        const long rssEnd = rssKb("VmRSS:");
        std::printf("  over %.1f minutes               slowest tile in any 5 s %.1f fps; resident %.1f MB after the "
                    "first minute, %.1f MB at the end: growth %.2f %% (target <= 2 %%)\n",
                    minutes, worst, rssMinute / 1024.0, rssEnd / 1024.0, 100.0 * (rssEnd - rssMinute) / rssMinute);
    }
    return 0;
}
