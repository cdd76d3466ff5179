// The client's start-up as main() runs it: how long after the start check's 5 s the cloud
// login window first paints, counted from the process's own start (library loading included),
// with the time each start-up step took. Usage: bench_startup
#include "apphome.h"
#include "myapplication.h"
#include "startup.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <time.h>
#include <unistd.h>

#include <cstdio>

namespace {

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

} // namespace

int main(int argc, char **argv)
{
    const double atMain = sinceProcessStart();
    // The client's log takes over standard output; the figures go to the original one.
    FILE *out = fdopen(dup(1), "w");
    if (!out)
        return 1;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("VELKOR_HOME", home.path().toUtf8());
    for (const char *sub : {"rc", "qss"})
        copyTree(QStringLiteral(VELKOR_SOURCE_DIR "/vms/") + sub, home.path() + "/" + sub);

    QElapsedTimer t;
    t.start();
    MyApplication app(argc, argv);
    const double appMs = t.nsecsElapsed() / 1e6;
    LoginShown shown;
    app.installEventFilter(&shown);
    velkor::startServices(app);
    const double servicesMs = t.nsecsElapsed() / 1e6 - appMs;
    auto client = velkor::buildClient(app, velkor::kStartCheckDelayMs);
    const double buildMs = t.nsecsElapsed() / 1e6 - appMs - servicesMs;
    QTimer::singleShot(30000, &app, &QCoreApplication::quit);
    app.exec();
    velkor::finishRun(0);
    std::fprintf(out, "client start-up (offscreen)\n");
    std::fprintf(out, "  before main (loading)        %6.0f ms\n", atMain);
    std::fprintf(out, "  application object           %6.0f ms\n", appMs);
    std::fprintf(out, "  services                     %6.0f ms\n", servicesMs);
    std::fprintf(out, "  windows built                %6.0f ms\n", buildMs);
    if (shown.at < 0) {
        std::fprintf(out, "  the login window never painted\n");
        return 1;
    }
    std::fprintf(out, "  login window shown to painted %6.0f ms\n", shown.at - shown.showAt);
    std::fprintf(out, "  login window painted %.0f ms after start: %.0f ms after the start check's %d ms (target <= 500)\n",
                shown.at, shown.at - velkor::kStartCheckDelayMs, velkor::kStartCheckDelayMs);
    std::fclose(out);
    return 0;
}
