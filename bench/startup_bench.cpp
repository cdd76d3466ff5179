// The client's start-up as a user sees it: the real client executable is started on the X
// server of $DISPLAY (run one with a window manager, e.g. Xvfb and openbox), and the time from
// its exec to the first painted cloud login window is taken from outside, on the X server: the
// first window of the client's process that the window manager lists, painted when the middle
// of it no longer shows what the screen showed there before the start. Each run starts on a home
// of its own. Prints each run and min/median/max against the target (<= 5.5 s; the window is due
// 5 s after start-up arms its start check).
//
// With "--phases" it instead runs start-up in this process, as main() does, and prints where
// the time before the login window goes: loading, the application object, the services, the
// windows, and the time from the start check to the paint.
//
// Usage: bench_startup [--runs N] [--client PATH]     (needs $DISPLAY)
//        bench_startup --phases                       (offscreen unless QT_QPA_PLATFORM is set)
#include "bench_home.h"
#include "apphome.h"
#include "myapplication.h"
#include "startup.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <xcb/xcb.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

double nowMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// Milliseconds since this process started, from its start time in /proc (clock ticks since boot).
double sinceProcessStart()
{
    QFile f("/proc/self/stat");
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray stat = f.readAll();
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    const double startS = fields.value(19).toDouble() / sysconf(_SC_CLK_TCK); // field 22 of the line
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return (now.tv_sec + now.tv_nsec / 1e9 - startS) * 1000;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// ---- the real client on an X server ----

struct X
{
    xcb_connection_t *c = nullptr;
    xcb_window_t root = 0;
    xcb_atom_t clientList = 0, wmPid = 0;
    int width = 0, height = 0;

    bool open()
    {
        int screenNo = 0;
        c = xcb_connect(nullptr, &screenNo);
        if (!c || xcb_connection_has_error(c))
            return false;
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
        for (int i = 0; i < screenNo; i++)
            xcb_screen_next(&it);
        root = it.data->root;
        width = it.data->width_in_pixels;
        height = it.data->height_in_pixels;
        clientList = atom("_NET_CLIENT_LIST");
        wmPid = atom("_NET_WM_PID");
        return clientList && wmPid;
    }
    ~X()
    {
        if (c)
            xcb_disconnect(c);
    }
    xcb_atom_t atom(const char *name)
    {
        auto *r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : 0;
        free(r);
        return a;
    }
    std::vector<xcb_window_t> clients()
    {
        std::vector<xcb_window_t> out;
        auto *r = xcb_get_property_reply(
            c, xcb_get_property(c, 0, root, clientList, XCB_ATOM_WINDOW, 0, 4096), nullptr);
        if (r && r->format == 32) {
            const auto *w = static_cast<const xcb_window_t *>(xcb_get_property_value(r));
            out.assign(w, w + xcb_get_property_value_length(r) / 4);
        }
        free(r);
        return out;
    }
    long pidOf(xcb_window_t w)
    {
        auto *r = xcb_get_property_reply(c, xcb_get_property(c, 0, w, wmPid, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        long pid = -1;
        if (r && r->format == 32 && xcb_get_property_value_length(r) == 4)
            pid = *static_cast<const uint32_t *>(xcb_get_property_value(r));
        free(r);
        return pid;
    }
    // The window's rectangle on the root; false while it is not viewable.
    bool rect(xcb_window_t w, int *x, int *y, int *wd, int *ht)
    {
        auto *attr = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr);
        const bool viewable = attr && attr->map_state == XCB_MAP_STATE_VIEWABLE;
        free(attr);
        if (!viewable)
            return false;
        auto *g = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr);
        auto *t = xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, w, root, 0, 0), nullptr);
        const bool ok = g && t;
        if (ok) {
            *x = t->dst_x, *y = t->dst_y, *wd = g->width, *ht = g->height;
        }
        free(g);
        free(t);
        return ok;
    }
    // The screen's pixels in a rectangle (32-bit), clipped to the screen.
    std::vector<uint32_t> pixels(int x, int y, int w, int h)
    {
        std::vector<uint32_t> out;
        auto *r = xcb_get_image_reply(
            c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, root, int16_t(x), int16_t(y), uint16_t(w), uint16_t(h), ~0u),
            nullptr);
        if (r && xcb_get_image_data_length(r) >= w * h * 4) {
            const auto *p = reinterpret_cast<const uint32_t *>(xcb_get_image_data(r));
            out.assign(p, p + w * h);
        }
        free(r);
        return out;
    }
};

struct Launch
{
    double mappedMs = -1, paintedMs = -1;
};

// One start of the client: exec to the first painted window of its process.
bool launchOnce(X &x, const QString &client, Launch *out)
{
    QTemporaryDir home;
    if (!home.isValid())
        return false;
    const std::vector<uint32_t> before = x.pixels(0, 0, x.width, x.height);
    if (before.empty())
        return false;
    const std::string program = client.toStdString(), homeDir = home.path().toStdString();
    const double t0 = nowMs();
    const pid_t pid = fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        setenv("VELKOR_HOME", homeDir.c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        const int devnull = ::open("/dev/null", O_WRONLY);
        if (devnull >= 0) {
            dup2(devnull, 1);
            dup2(devnull, 2);
        }
        execl(program.c_str(), program.c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
    bool done = false;
    while (!done && nowMs() - t0 < 30000) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            break; // it ended before showing anything
        for (xcb_window_t w : x.clients()) {
            if (x.pidOf(w) != pid)
                continue;
            int wx, wy, ww, wh;
            if (!x.rect(w, &wx, &wy, &ww, &wh) || ww < 200 || wh < 200)
                continue;
            if (out->mappedMs < 0)
                out->mappedMs = nowMs() - t0;
            // The middle half of the window, against what the screen showed there before.
            const int cx = std::max(0, wx + ww / 4), cy = std::max(0, wy + wh / 4);
            const int cw = std::min(ww / 2, x.width - cx), ch = std::min(wh / 2, x.height - cy);
            if (cw <= 0 || ch <= 0)
                continue;
            const std::vector<uint32_t> now = x.pixels(cx, cy, cw, ch);
            if (now.empty())
                continue;
            long changed = 0;
            for (int j = 0; j < ch; j++)
                for (int i = 0; i < cw; i++)
                    changed += (now[size_t(j * cw + i)] & 0xffffff) !=
                               (before[size_t((cy + j) * x.width + cx + i)] & 0xffffff);
            if (changed * 2 > long(cw) * ch) {
                out->paintedMs = nowMs() - t0;
                done = true;
            }
            break;
        }
        usleep(2000);
    }
    kill(pid, SIGTERM);
    for (int i = 0; i < 500; i++) {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return done;
        usleep(10000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return done;
}

int realClient(int runs, QString client)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "bench_startup needs an X server with a window manager in $DISPLAY\n");
        return 2;
    }
    if (client.isEmpty())
        client = QFileInfo(QString::fromLocal8Bit(realpath("/proc/self/exe", nullptr))).path() + "/Velkor";
    if (!QFileInfo(client).isExecutable()) {
        std::fprintf(stderr, "no client at %s\n", qPrintable(client));
        return 2;
    }
    X x;
    if (!x.open()) {
        std::fprintf(stderr, "cannot use the X server (or it has no EWMH window manager)\n");
        return 2;
    }
    std::printf("client start-up on %s: exec to the first painted login window (%d runs)\n",
                qgetenv("DISPLAY").constData(), runs);
    std::vector<double> painted, mapped;
    for (int r = 0; r < runs; r++) {
        Launch l;
        if (!launchOnce(x, client, &l)) {
            std::printf("  run %d: no painted window within 30 s\n", r + 1);
            return 1;
        }
        std::printf("  run %d: window mapped %6.0f ms, painted %6.0f ms\n", r + 1, l.mappedMs, l.paintedMs);
        std::fflush(stdout);
        painted.push_back(l.paintedMs);
        mapped.push_back(l.mappedMs);
    }
    const auto mm = std::minmax_element(painted.begin(), painted.end());
    std::printf("  exec -> painted login window: %.0f/%.0f/%.0f ms (min/median/max, target <= 5500)\n", *mm.first,
                median(painted), *mm.second);
    std::printf("  painted after the 5000 ms start check: %.0f ms (median)\n", median(painted) - 5000);
    return 0;
}

// ---- start-up in this process ----

// The first paint of the cloud login window.
struct LoginShown : QObject
{
    double at = -1, showAt = -1;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (showAt < 0 && e->type() == QEvent::Show && o->inherits("IOTLogin"))
            showAt = sinceProcessStart();
        if (at < 0 && e->type() == QEvent::Paint && o->inherits("IOTLogin")) {
            at = sinceProcessStart();
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return false;
    }
};

int phases(int argc, char **argv)
{
    const double atMain = sinceProcessStart();
    // The client's log takes over standard output; the figures go to the original one.
    FILE *out = fdopen(dup(1), "w");
    if (!out)
        return 1;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    benchhome::useHome(home);

    QElapsedTimer t;
    t.start();
    MyApplication app(argc, argv);
    const double appMs = t.nsecsElapsed() / 1e6;
    LoginShown shown;
    app.installEventFilter(&shown);
    velkor::startServices(app);
    const double servicesMs = t.nsecsElapsed() / 1e6 - appMs;
    const double armedAt = sinceProcessStart();
    auto client = velkor::buildClient(app, velkor::kStartCheckDelayMs);
    const double buildMs = t.nsecsElapsed() / 1e6 - appMs - servicesMs;
    QTimer::singleShot(30000, &app, &QCoreApplication::quit);
    app.exec();
    velkor::finishRun(0);
    std::fprintf(out, "client start-up in this process (%s)\n", qgetenv("QT_QPA_PLATFORM").constData());
    std::fprintf(out, "  before main (loading)        %6.0f ms\n", atMain);
    std::fprintf(out, "  application object           %6.0f ms\n", appMs);
    std::fprintf(out, "  services                     %6.0f ms\n", servicesMs);
    std::fprintf(out, "  start check armed at         %6.0f ms after start\n", armedAt);
    std::fprintf(out, "  windows built                %6.0f ms\n", buildMs);
    if (shown.at < 0) {
        std::fprintf(out, "  the login window never painted\n");
        return 1;
    }
    std::fprintf(out, "  login window shown to painted %6.0f ms\n", shown.at - shown.showAt);
    std::fprintf(out, "  login window painted %.0f ms after start, %.0f ms after the start check was due\n", shown.at,
                 shown.at - armedAt - velkor::kStartCheckDelayMs);
    std::fclose(out);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    int runs = 3;
    QString client;
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--phases") == 0)
            return phases(argc, argv);
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::max(1, std::min(50, std::atoi(argv[++i])));
        else if (std::strcmp(argv[i], "--client") == 0 && i + 1 < argc)
            client = QString::fromLocal8Bit(argv[++i]);
    }
    return realClient(runs, client);
}
