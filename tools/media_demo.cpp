// Shows the emulated cameras' live video as the client's tiles would: four single-lens tiles
// and one two-lens tile with its inset. Signs in to the built-in demo account first.
//   media_demo [--seconds N] [--screenshot FILE]
#include "qvemu_control.h"
#include "qvplayer.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QGridLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// The widgets belong to their Qt parents; the player is owned here and must be destroyed before
// the window, which is why main clears tiles first.
struct Tile
{
    QWidget *box = nullptr;
    QvplayerImage *main = nullptr;
    QvplayerImage *inset = nullptr;
    std::unique_ptr<QVPlayer> player;
};

// A tile: title, render widget and, for two lenses, the inset at (7W/12, H/12, W/3, H/3).
Tile makeTile(QWidget *parent, const QString &title, bool twoLens)
{
    // The inset is a child of the main render widget, outside the layout, so it floats over the
    // picture and placeInset sets its geometry.
    Tile t;
    t.box = new QWidget(parent);
    auto *layout = new QVBoxLayout(t.box);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(new QLabel(title, t.box));
    t.main = new QvplayerImage(true, t.box);
    t.main->setMinimumSize(320, 180);
    layout->addWidget(t.main, 1);
    if (twoLens) {
        t.inset = new QvplayerImage(true, t.main);
        t.inset->setMultiFlag(true);
    }
    return t;
}

// For a 640x360 main widget the inset lands at (373, 30) with size 213x120; it is placed when the
// player reports status 1 and not moved on later resizes.
void placeInset(Tile &t)
{
    if (!t.inset)
        return;
    int w = t.main->width(), h = t.main->height();
    t.inset->setGeometry(7 * w / 12, h / 12, w / 3, h / 3);
    t.inset->show();
    t.inset->raise();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCommandLineParser cli;
    cli.addHelpOption();
    QCommandLineOption seconds("seconds", "Quit after N seconds (0 = run until closed).", "N", "0");
    QCommandLineOption shot("screenshot", "Save a picture of the window before quitting.", "FILE");
    cli.addOptions({seconds, shot});
    cli.process(app);

    // Demo data and the player, HTTP and login callbacks are set up on this thread before any
    // player is made.
    qvemu::control().loadDemo();
    qvplayer_init();
    makeQvPlayerCallbackOnCurrentThread();
    makeQvHttpCallbackOnCurrentThread();
    makeAovPlayerLoginOnCurrentThread();

    QWidget window;
    window.setWindowTitle("Velkor media demo");
    window.resize(1100, 560);
    auto *grid = new QGridLayout(&window);
    struct Source { const char *sn; int stream; bool twoLens; };
    // Tile i goes to row i/3, column i%3: three tiles on top, two below; only the last one plays
    // two lenses.
    const Source sources[] = {{"EMUPTZ0001", 100, false}, {"EMUHUM0001", 101, false},
                              {"EMUNOSD0001", 102, false}, {"EMUBUSY0001", 100, false},
                              {"EMUDUO0001", 100, true}};
    std::vector<Tile> tiles;
    for (int i = 0; i < 5; i++) {
        const Source &s = sources[i];
        tiles.push_back(makeTile(&window, QString("%1  stream %2").arg(s.sn).arg(s.stream), s.twoLens));
        grid->addWidget(tiles.back().box, i / 3, i % 3);
    }
    window.show();

    QVHttpReq *h = getQVHttpReqInterface();
    // The callbacks capture tiles, sources and h by reference, which stay alive because app.exec
    // runs inside main; any code other than 1001 stops here.
    h->login("US", "1", "demo@velkor.test", "Velkor-demo-2026", [&](int code) {
        if (code != 1001) {
            std::fprintf(stderr, "demo login failed: %d\n", code);
            return;
        }
        h->getAllDeviceList([&](int, const std::string &) {
            for (int i = 0; i < 5; i++) {
                Tile &t = tiles[i];
                const Source &s = sources[i];
                t.player = std::make_unique<QVPlayer>();
                QVPlayer *p = t.player.get();
                h->find_device_by_sn(s.sn, &p->mdevice);
                // A two-lens tile passes both render windows and a count of 2; a single-lens tile
                // passes one window and a null second slot.
                void *windows[2] = {t.main->getRenderWindow(), t.inset ? t.inset->getRenderWindow() : nullptr};
                p->setPlay(windows, t.inset ? 2 : 1);
                // Holds a reference into tiles, which is filled before login and not touched again
                // until shutdown clears it.
                p->RegisterStatusCallback([&t](int st) {
                    if (st == 1)
                        placeInset(t);
                });
                p->get_login_data("");
                p->login(p->loginData, [p, s](QVMap m) {
                    if (std::atoi(m["result"].c_str()) < 0)
                        return;
                    // Static so the lens array outlives this callback in case startMultiLive keeps
                    // the pointer.
                    static int lenses[2] = {0, 1};
                    if (s.twoLens)
                        p->startMultiLive(0, s.stream, lenses, 2, nullptr, nullptr);
                    else
                        p->startLive(0, s.stream, nullptr, nullptr);
                }, nullptr);
            }
        }, nullptr);
    });

    int secs = cli.value(seconds).toInt();
    if (secs > 0)
        QTimer::singleShot(secs * 1000, &app, [&] {
            if (cli.isSet(shot) && !window.grab().save(cli.value(shot)))
                std::fprintf(stderr, "cannot write %s\n", qPrintable(cli.value(shot)));
            tiles.clear(); // players stop before their widgets go
            app.quit();
        });
    int rc = app.exec();
    tiles.clear();
    return rc;
}
