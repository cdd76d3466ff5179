// Seek latency of the playback page: a cloud camera plays its SD day in the page's first tile;
// each seek is a release on the day timeline, and the latency runs from that release until the
// tile paints its first picture of the new time (its frame time within 2 s of the target).
// Prints the median and p95 against one GOP of the stream, the wait a seek cannot beat when it
// lands between key frames (the player decodes from the key frame before the target).
#include "06_PbVideowindows/pbvideowindows.h"
#include "06_PbVideowindows/playbackhelpers.h"
#include "06_PbVideowindows/playbacklabel.h"
#include "06_PbVideowindows/playbacksetting.h"
#include "06_PbVideowindows/playbackvideotimeselect.h"
#include "apphome.h"
#include "qvemu_control.h"
#include "qvplayer.h"
#include "QvplayerImage.h"
#include "media/teststream.h"
#include "bench_home.h"
#include "tile_bench_util.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace tilebench;

namespace {

const char *kFixture = R"({"latencyMs": {"default": 30, "login": 300},
  "accounts": [{"account": "bench@test", "password": "pw-bench-1", "userId": 7}],
  "devices": [{"list": 0, "serial": "SEEK01", "deviceId": 1, "name": "Seek", "status": "online",
               "capMap": {"bps2": "{\"100\":1}"},
               "sd": {"card": ["1"], "days": {"20260302": {"spans": ["100000-110000", "080000-090000"]}}}}]})";

// Marks the first paint of a picture once the tile has shown a frame time near the target.
struct SeekWatch : QObject
{
    qint64 target = 0;
    bool timeSeen = false;
    qint64 paintedMs = -1;
    QElapsedTimer clock;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint && timeSeen && paintedMs < 0)
            paintedMs = clock.elapsed();
        return false;
    }
};

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("TZ", "UTC");
    QTemporaryDir home;
    benchhome::useHome(home);
    QApplication app(argc, argv);
    velkor::enterHomeDirectory();
    std::string error;
    if (!qvemu::control().loadFixture(kFixture, &error)) {
        std::fprintf(stderr, "fixture: %s\n", error.c_str());
        return 1;
    }
    const auto spec = qvemu::media::streamSpec(100);
    qvemu::media::loadClip(spec); // encoded before the clock starts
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
    QVDevice *device = http->deviceNum[0] > 0 ? &http->deviceList[0][0] : nullptr;
    if (!device) {
        std::fprintf(stderr, "no device listed\n");
        return 1;
    }

    PbVideoWindows page;
    page.resize(1280, 720);
    page.show();
    pump(300);
    const QDate day(2026, 3, 2);
    const qint64 midnight = pbhelpers::localMidnightUtc(day);
    page.toolBar()->playBackSetCurrDate(day);
    PlayBackLabel *tile = page.tiles().at(0);
    tile->setQvCamera(device, 0, QString());
    SeekWatch watch;
    QObject::connect(tile, &PlayBackLabel::sendCurrImageUtcTime, &page, [&watch](unsigned int utc) {
        if (watch.target && qAbs(qint64(utc) - watch.target) <= 2)
            watch.timeSeen = true;
    });
    tile->getMainImage()->installEventFilter(&watch);
    // The day's first record plays.
    watch.target = midnight + 8 * 3600;
    watch.clock.start();
    for (int waited = 0; waited < 15000 && watch.paintedMs < 0; waited += 10)
        pump(10);
    if (watch.paintedMs < 0) {
        std::fprintf(stderr, "the day never played\n");
        return 1;
    }
    pump(500);

    const int seeks = 30;
    std::vector<double> ms;
    int missed = 0;
    for (int i = 0; i < seeks; ++i) {
        // Alternating between the two records, at times that fall anywhere within a GOP.
        const qint64 base = midnight + (i % 2 ? 10 : 8) * 3600 + 60 * (i + 1);
        watch.target = base + (i * 7) % 40;
        watch.timeSeen = false;
        watch.paintedMs = -1;
        watch.clock.restart();
        emit page.timeline()->sendCurrVideoStartTime(unsigned(watch.target));
        for (int waited = 0; waited < 10000 && watch.paintedMs < 0; waited += 2)
            pump(2);
        if (watch.paintedMs < 0)
            missed++;
        else
            ms.push_back(double(watch.paintedMs));
        pump(300);
    }
    const double gopMs = 1000.0 * spec.gop / spec.fps;
    const double median = percentile(ms, 0.5), p95 = percentile(ms, 0.95);
    std::printf("playback seek on the emulated cloud, %dx%d at %d fps (GOP %.0f ms), %d seeks, %d cores\n",
                spec.width, spec.height, spec.fps, gopMs, seeks, usableCores());
    std::printf("  timeline release -> first picture of the new time   median %.0f ms (ratio to GOP %.2f), "
                "p95 %.0f ms (ratio %.2f)%s\n",
                median, median / gopMs, p95, p95 / gopMs, missed ? ", some never shown" : "");
    return missed ? 1 : 0;
}
