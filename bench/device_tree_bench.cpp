// The live device tree of an account with many cameras: a shown tree receives the device-list
// report of an account of N cameras (the emulated cloud's generated cameras) and builds, polishes,
// lays out and paints its rows. Prints the CPU and heap per row at 100 and 700 cameras (target for
// 700: <= 1 s CPU and <= 30 MB in all), and the CPU the built tree takes per second while it idles.
// Each round builds both sizes, interleaved. Usage: bench_device_tree [--rounds N] [--shot FILE]
#include "01_DeviceTree/cloudrowlist.h"
#include "01_DeviceTree/devicetree.h"
#include "13_LoginPage/iotlogin.h"
#include "myapplication.h"
#include "qvemu_control.h"
#include "qvplayer.h"
#include "startup.h"
#include "bench_home.h"
#include "tile_bench_util.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

using namespace tilebench;

namespace {

double heapKb()
{
    return mallinfo2().uordblks / 1024.0;
}

bool signIn(int cameras)
{
    const std::string fixture =
        R"({"latencyMs": {"default": 1}, "accounts": [{"account": "tree@bench", "password": "pw-tree-1", "userId": 91}],
            "cameras": )" + std::to_string(cameras) + "}";
    std::string error;
    if (!qvemu::control().loadFixture(fixture, &error)) {
        std::fprintf(stderr, "fixture: %s\n", error.c_str());
        return false;
    }
    QVHttpReq *http = getQVHttpReqInterface();
    int code = 0;
    http->login("", "", "tree@bench", "pw-tree-1", [&](int c) {
        if (c != 1001) {
            code = c;
            return;
        }
        http->getAllDeviceList([&](int c2, const std::string &) { code = c2; }, nullptr);
    });
    for (int i = 0; i < 2000 && code == 0; i++)
        pump(5);
    return code == 1001;
}

struct Cost
{
    double cpuMs = 0, heapKb = 0, idleMsPerS = 0;
    double buildMs = 0, buildHeapKb = 0; // the rows made, before they are polished, laid out and painted
    int rows = 0;
};

// A shown, empty tree gets the report of an account of `cameras` cameras.
bool build(int cameras, Cost *cost, const QString &shot)
{
    if (!signIn(cameras))
        return false;
    auto *tree = new DeviceTree;
    tree->resize(338, 900);
    tree->show();
    pump(200);
    malloc_trim(0);
    const double heap0 = heapKb(), cpu0 = cpuSeconds() * 1e3;
    tree->refresh_iot_camera_list();
    cost->buildMs = cpuSeconds() * 1e3 - cpu0;
    cost->buildHeapKb = heapKb() - heap0;
    // Until the rows are polished, laid out and painted: the GUI thread idles again.
    for (int i = 0; i < 20; i++)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    cost->cpuMs = cpuSeconds() * 1e3 - cpu0;
    cost->heapKb = heapKb() - heap0;
    cost->rows = tree->rows()->rowCount();
    // What the built tree costs while nothing happens: one second of its event loop.
    const double idle0 = cpuSeconds() * 1e3;
    pump(1000);
    cost->idleMsPerS = cpuSeconds() * 1e3 - idle0;
    if (!shot.isEmpty()) {
        tree->grab().save(shot + ".top.png");
        tree->findChild<QScrollArea *>("scrollArea")->verticalScrollBar()->setValue(100000);
        pump(200);
        tree->grab().save(shot + ".end.png");
    }
    delete tree;
    pump(100);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    int rounds = 3;
    QString shot;
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc)
            rounds = std::max(1, std::min(20, std::atoi(argv[++i])));
        else if (std::strcmp(argv[i], "--shot") == 0 && i + 1 < argc)
            shot = QString::fromLocal8Bit(argv[++i]);
    }
    // The client's log takes over standard output; the figures go to the original one.
    FILE *out = fdopen(dup(1), "w");
    if (!out)
        return 1;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    benchhome::useHome(home);
    MyApplication app(argc, argv);
    // The client's own services, log sink included: a row's log lines cost what they cost there.
    velkor::startServices(app);
    getIotUser(); // the session the rows connect to, built once as the main window does

    const int sizes[] = {100, 700};
    std::map<int, std::vector<Cost>> costs;
    for (int r = 0; r < rounds; r++)
        for (int n : sizes) {
            Cost c;
            if (!build(n, &c, r == 0 && !shot.isEmpty() ? shot + QString("-%1").arg(n) : QString())) {
                std::fprintf(out, "the account of %d cameras did not sign in\n", n);
                return 1;
            }
            if (c.rows != n) {
                std::fprintf(out, "%d rows built for %d cameras\n", c.rows, n);
                return 1;
            }
            costs[n].push_back(c);
        }
    velkor::finishRun(0);

    std::fprintf(out, "device tree: rows built from one device-list report (%d rounds, min/median/max)\n", rounds);
    for (int n : sizes) {
        std::vector<double> cpu, heap, idle, made, madeHeap;
        for (const Cost &c : costs[n]) {
            cpu.push_back(c.cpuMs / n);
            heap.push_back(c.heapKb / n);
            idle.push_back(c.idleMsPerS);
            made.push_back(c.buildMs / n);
            madeHeap.push_back(c.buildHeapKb / n);
        }
        auto mm = [](std::vector<double> v) {
            std::sort(v.begin(), v.end());
            return std::vector<double>{v.front(), median(v), v.back()};
        };
        const auto c = mm(cpu), h = mm(heap), i = mm(idle);
        std::fprintf(out, "  %d cameras: per row: %.2f ms CPU, %.1f KB   (CPU %.2f/%.2f/%.2f ms, heap %.1f/%.1f/%.1f KB)\n",
                     n, c[1], h[1], c[0], c[1], c[2], h[0], h[1], h[2]);
        std::fprintf(out, "             all rows: %.2f s CPU, %.1f MB; idle tree: %.0f/%.0f/%.0f ms CPU per second\n",
                     c[1] * n / 1000, h[1] * n / 1024, i[0], i[1], i[2]);
        std::fprintf(out, "             of which making the rows: %.2f ms CPU, %.1f KB per row (median)\n", median(made),
                     median(madeHeap));
    }
    const double cpu700 = median([&] {
        std::vector<double> v;
        for (const Cost &c : costs[700])
            v.push_back(c.cpuMs);
        return v;
    }());
    const double heap700 = median([&] {
        std::vector<double> v;
        for (const Cost &c : costs[700])
            v.push_back(c.heapKb);
        return v;
    }());
    std::fprintf(out, "  700 rows: %.2f s CPU (target <= 1), %.1f MB (target <= 30)\n", cpu700 / 1000, heap700 / 1024);
    std::fclose(out);
    return 0;
}
