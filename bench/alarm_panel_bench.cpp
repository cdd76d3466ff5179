// The alarm events panel listing one camera-day of 200 events from the emulated cloud, 10 to a
// page, as a user who presses "show more" until the day ends: for each page the CPU from the
// request until its tiles show every picture and its clips are exported, the GUI thread's share
// and the wall time. Prints the cost of page 2 and page 20 and their ratio (target <= 1.3) and
// the CPU for all 200 events (target <= 5 s), min/median/max over the rounds (each round a day
// of its own, so nothing is cached from an earlier one). Usage: bench_alarm_panel [--rounds N]
// [--shot FILE] [--keep DIR] (DIR receives the day folders the panel wrote, to compare runs)
#include "02_PbDeviceTree/alarm/alarmclip.h"
#include "02_PbDeviceTree/alarm/downloaddetectthread.h"
#include "02_PbDeviceTree/alarm/picturewidget.h"
#include "02_PbDeviceTree/pbdetectpage.h"
#include "config/configinfo.h"
#include "myapplication.h"
#include "qvemu_control.h"
#include "qvplayer.h"
#include "startup.h"
#include "bench_home.h"
#include "tile_bench_util.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace tilebench;

namespace {

const int kEvents = 200;
const int kPageSize = 10;

double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

struct Page
{
    double cpuMs = 0, guiMs = 0, wallMs = 0;
};

struct Round
{
    std::vector<Page> pages;
    double totalCpuMs = 0, totalWallMs = 0;
};

int standingTiles(const pbDetectPage &panel)
{
    int n = 0;
    for (PictureWidget *t : panel.tiles())
        n += t != nullptr;
    return n;
}

bool picturesThere(const pbDetectPage &panel)
{
    for (const alertMessageInfo &r : panel.alarms())
        if (!r.locked && !QFileInfo(r.picturePath).isFile())
            return false;
    return true;
}

// Until `events` tiles stand with their pictures, the more button is settled and every listed
// clip is exported; false after a generous bound.
bool waitPage(const pbDetectPage &panel, int events, const int &exported)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 120000) {
        const bool settled = panel.showMoreButton()->isEnabled() || !panel.showMoreButton()->isVisible();
        if (standingTiles(panel) == events && panel.alarms().size() == events && picturesThere(panel) && settled &&
            exported >= events)
            return true;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(200);
    }
    return false;
}

bool runRound(pbDetectPage &panel, int dayBack, Round *round, const QString &shot, FILE *out)
{
    auto player = std::make_unique<QVPlayer>();
    QVDevice device{};
    std::strncpy(player->mdevice.snNum, "ALARM1", sizeof player->mdevice.snNum - 1);
    player->mdevice.deviceId = 71;
    player->channel = 0;
    std::strncpy(device.snNum, "ALARM1", sizeof device.snNum - 1);
    device.deviceId = 71;
    const QDate day = QDate::currentDate().addDays(-dayBack);
    device.pbDay = static_cast<int32_t>(QDateTime(day, QTime(0, 0)).toSecsSinceEpoch());

    int exported = 0;
    const auto link = QObject::connect(panel.clipWriter()->exportWorker(), &DownloadDetectThread::exportFinished,
                                       &panel, [&exported](QString, bool) { exported++; });
    const double cpuStart = cpuSeconds() * 1e3;
    QElapsedTimer wall;
    wall.start();
    for (int page = 1; page <= kEvents / kPageSize; page++) {
        const double cpu0 = cpuSeconds() * 1e3, gui0 = threadCpuMs();
        QElapsedTimer t;
        t.start();
        if (page == 1) {
            panel.setPbQvPlayer(player.get(), &device, 0);
        } else {
            if (!panel.showMoreButton()->isVisible() || !panel.showMoreButton()->isEnabled()) {
                std::fprintf(out, "page %d: no more button after %d events\n", page, int(panel.alarms().size()));
                return false;
            }
            panel.showMoreButton()->click();
        }
        if (!waitPage(panel, page * kPageSize, exported)) {
            std::fprintf(out, "page %d did not complete: %d tiles, %d events, %d clips exported\n", page,
                         standingTiles(panel), int(panel.alarms().size()), exported);
            return false;
        }
        round->pages.push_back({cpuSeconds() * 1e3 - cpu0, threadCpuMs() - gui0, double(t.nsecsElapsed()) / 1e6});
    }
    round->totalCpuMs = cpuSeconds() * 1e3 - cpuStart;
    round->totalWallMs = wall.nsecsElapsed() / 1e6;
    QObject::disconnect(link);
    if (!shot.isEmpty()) {
        pump(300); // the column's last relayout, so the middle is that of the whole list
        panel.scrollArea()->verticalScrollBar()->setValue(panel.scrollArea()->verticalScrollBar()->maximum() / 2);
        pump(300);
        panel.grab().save(shot);
    }
    // The next round binds a device of its own; the panel lets this one go first.
    panel.clearList();
    panel.toCloseAlarmCurLab(&device);
    pump(100);
    return true;
}

// CPU ms of each of this process's threads by name, from /proc.
std::map<std::string, double> threadCpu()
{
    std::map<std::string, double> out;
    const long tick = sysconf(_SC_CLK_TCK);
    for (const QString &tid : QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile f("/proc/self/task/" + tid + "/stat");
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray stat = f.readAll();
        const int open = stat.indexOf('('), close = stat.lastIndexOf(')');
        const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
        out[stat.mid(open + 1, close - open - 1).toStdString()] +=
            (fields.value(11).toDouble() + fields.value(12).toDouble()) * 1000.0 / tick;
    }
    return out;
}

std::vector<double> minMedMax(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return {v.front(), median(v), v.back()};
}

} // namespace

int main(int argc, char **argv)
{
    int rounds = 3;
    QString shot, keep;
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc)
            rounds = std::max(1, std::min(9, std::atoi(argv[++i])));
        else if (std::strcmp(argv[i], "--shot") == 0 && i + 1 < argc)
            shot = QString::fromLocal8Bit(argv[++i]);
        else if (std::strcmp(argv[i], "--keep") == 0 && i + 1 < argc)
            keep = QString::fromLocal8Bit(argv[++i]);
    }
    FILE *out = fdopen(dup(1), "w");
    if (!out)
        return 1;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    benchhome::useHome(home);
    MyApplication app(argc, argv);
    // The client's own services, log sink included: the panel's log lines cost what they cost there.
    velkor::startServices(app);

    const std::string fixture = R"({
      "latencyMs": {"default": 1},
      "accounts": [{"account": "panel@bench", "password": "pw-panel-1", "userId": 8201}],
      "devices": [{"list": 0, "serial": "ALARM1", "deviceId": 71}],
      "alarms": {"ALARM1": {"recentDays": 10, "perDay": 200, "types": ["2", "11", "20"], "pageSize": 10}}
    })";
    std::string error;
    if (!qvemu::control().loadFixture(fixture, &error)) {
        std::fprintf(out, "fixture: %s\n", error.c_str());
        return 1;
    }
    int code = 0;
    getQVHttpReqInterface()->login("", "", "panel@bench", "pw-panel-1", [&code](int c) { code = c; });
    for (int i = 0; i < 2000 && code == 0; i++)
        pump(5);
    if (code != 1001) {
        std::fprintf(out, "sign-in failed: %d\n", code);
        return 1;
    }
    ConfigInfo *config = ConfigInfo::GetInstance();
    if (!config->getDeviceNumVec()) {
        account_info_t account;
        account.account = config->getConfigAccount();
        config->getAccountVec()->append(account);
    }

    std::vector<Round> results;
    const std::map<std::string, double> threadsBefore = threadCpu();
    std::map<std::string, double> threads;
    {
        pbDetectPage panel;
        panel.setIsWhichTree(false);
        panel.resize(pbDetectPage::PANEL_WIDTH, 900);
        panel.show();
        pump(200);
        for (int r = 0; r < rounds; r++) {
            Round round;
            if (!runRound(panel, 1 + r, &round, r == 0 ? shot : QString(), out))
                return 1;
            results.push_back(round);
        }
        // While the panel's workers still run.
        threads = threadCpu();
        for (const auto &t : threadsBefore)
            threads[t.first] -= t.second;
    }
    velkor::finishRun(0);
    if (!keep.isEmpty())
        benchhome::copyTree(home.path() + QStringLiteral("/UserData"), keep);

    std::fprintf(out, "alarm panel: %d events of one camera-day, %d a page (%d rounds, min/median/max)\n", kEvents,
                 kPageSize, rounds);
    std::fprintf(out, "  page  CPU ms (median)  GUI thread ms  wall ms\n");
    for (int p = 0; p < kEvents / kPageSize; p++) {
        std::vector<double> cpu, gui, wall;
        for (const Round &r : results) {
            cpu.push_back(r.pages[size_t(p)].cpuMs);
            gui.push_back(r.pages[size_t(p)].guiMs);
            wall.push_back(r.pages[size_t(p)].wallMs);
        }
        std::fprintf(out, "  %4d  %14.0f  %13.0f  %7.0f\n", p + 1, median(cpu), median(gui), median(wall));
    }
    std::vector<double> p2, p20, ratio, guiRatio, total, totalWall;
    for (const Round &r : results) {
        p2.push_back(r.pages[1].cpuMs);
        p20.push_back(r.pages[19].cpuMs);
        ratio.push_back(r.pages[19].cpuMs / r.pages[1].cpuMs);
        guiRatio.push_back(r.pages[19].guiMs / r.pages[1].guiMs);
        total.push_back(r.totalCpuMs / 1000);
        totalWall.push_back(r.totalWallMs / 1000);
    }
    const auto a = minMedMax(p2), b = minMedMax(p20), c = minMedMax(ratio), g = minMedMax(guiRatio),
               t = minMedMax(total), w = minMedMax(totalWall);
    std::fprintf(out, "  page 2: %.0f/%.0f/%.0f ms CPU; page 20: %.0f/%.0f/%.0f ms CPU\n", a[0], a[1], a[2], b[0], b[1],
                 b[2]);
    std::fprintf(out, "  page 20 / page 2: %.2f/%.2f/%.2f (target <= 1.3); GUI thread alone %.2f/%.2f/%.2f\n", c[0],
                 c[1], c[2], g[0], g[1], g[2]);
    std::fprintf(out, "  all %d events: %.2f/%.2f/%.2f s CPU (target <= 5), %.1f/%.1f/%.1f s wall\n", kEvents, t[0],
                 t[1], t[2], w[0], w[1], w[2]);
    std::fprintf(out, "  CPU by thread, per round:");
    for (const auto &t : threads)
        if (t.second / rounds >= 50)
            std::fprintf(out, " %s %.1f s,", t.first.c_str(), t.second / rounds / 1000);
    std::fprintf(out, "\n");
    std::fclose(out);
    return 0;
}
