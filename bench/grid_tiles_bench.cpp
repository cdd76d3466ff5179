// The live grid with its real tiles: 25 cloud cameras bound through the tiles' own binding and
// the emulated cloud, shown 25 at a time at 1920x1080, each playing the 640x360 sub-stream.
// Prints the pictures per second each tile's render widget paints against the stream's 25, and
// the CPU taken. With "--shot FILE" it instead shows 9 windows and saves two pictures of the grid.
#include "05_VideoWindow/videolable.h"
#include "05_VideoWindow/videowindows.h"
#include "apphome.h"
#include "qvemu_control.h"
#include "qvplayer.h"
#include "QvplayerImage.h"
#include "tile_bench_util.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace tilebench;

namespace {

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

// 25 online cameras offering only the sub-stream.
std::string fixture()
{
    std::string devices;
    for (int i = 1; i <= 25; ++i) {
        char row[256];
        std::snprintf(row, sizeof row,
                      R"(%s{"list": 0, "serial": "BENCH%02d", "deviceId": %d, "name": "Cam %02d", "status": "online",
                          "capMap": {"bps2": "{\"100\":1}"}})",
                      i == 1 ? "" : ",", i, i, i);
        devices += row;
    }
    return R"({"latencyMs": {"default": 1}, "accounts": [{"account": "bench@test", "password": "pw-bench-1", "userId": 7}],
              "devices": [)" + devices + "]}";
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
    if (!shot)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("VELKOR_HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    for (const char *sub : {"rc", "qss"})
        copyTree(QStringLiteral(VELKOR_SOURCE_DIR "/vms/") + sub, home.path() + "/" + sub);
    velkor::enterHomeDirectory();

    std::string error;
    if (!qvemu::control().loadFixture(fixture(), &error)) {
        std::fprintf(stderr, "fixture: %s\n", error.c_str());
        return 1;
    }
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
    pump(200);
    std::vector<std::unique_ptr<PaintCounter>> counters;
    for (int i = 0; i < n; ++i) {
        char sn[16];
        std::snprintf(sn, sizeof sn, "BENCH%02d", i + 1);
        QVDevice *device = record(http, sn);
        if (!device) {
            std::fprintf(stderr, "no device %s\n", sn);
            return 1;
        }
        std::snprintf(device->statusText, sizeof device->statusText, "online");
        VideoLable *tile = grid.getVideoLable(i);
        tile->setSelectIndex(unsigned(i));
        tile->setQvCamera(device, 0, QString());
        counters.push_back(std::make_unique<PaintCounter>());
        tile->getMainImage()->installEventFilter(counters.back().get());
    }
    pump(2500); // logins and first pictures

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

    for (auto &c : counters)
        c->paints = 0;
    const double cpu0 = cpuSeconds();
    QElapsedTimer t;
    t.start();
    pump(5000);
    const double wall = t.nsecsElapsed() / 1e9, cpu = cpuSeconds() - cpu0;
    int minPaints = 1 << 30, total = 0, playing = 0;
    for (auto &c : counters) {
        minPaints = std::min(minPaints, c->paints.load());
        total += c->paints;
    }
    for (int i = 0; i < n; ++i)
        playing += grid.getVideoLable(i)->getPaintMode() >= 0 ? 1 : 0;
    std::printf("live grid, 25 windows of the real tiles at 1920x1080, %d cores\n", QThread::idealThreadCount());
    std::printf("  tiles playing               %d of %d\n", playing, n);
    std::printf("  pictures per second per tile mean %.1f, slowest %.1f (stream rate 25; ratio slowest/25 %.2f)\n",
                total / wall / n, minPaints / wall, minPaints / wall / 25.0);
    std::printf("  CPU                         %.2f cores\n", cpu / wall);
    return 0;
}
