// ThreadSanitizer run of the synchronisation engine: the loop on its thread, started and stopped
// while the GUI thread sets the flags, the request and the tile list.
#include "06_PbVideowindows/pbsync.h"
#include "pbsync_fake.h"

#include <QCoreApplication>
#include <QThread>
#include <map>
#include <memory>
#include <cstdio>

using pbsynctest::FakeTile;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    static char labs[4];
    // The four label pointers are distinct byte addresses inside labs, so each maps to its own
    // fake tile; no PlayBackLabel is ever built.
    auto lab = [](int i) { return reinterpret_cast<PlayBackLabel *>(&labs[i]); };
    const unsigned day = 1772380800;
    const int t10 = int(day) + 36000;
    std::map<PlayBackLabel *, std::unique_ptr<FakeTile>> tiles;
    // Every tile holds one record from t10-600 to t10+600 and starts at t10 + i*3, so the tiles
    // sit 0, 3, 6 and 9 seconds apart.
    for (int i = 0; i < 4; i++)
        tiles[lab(i)] = std::make_unique<FakeTile>(lab(i), day, std::vector<pbsynctest::Rec>{{t10 - 600, t10 + 600, 1}}, t10 + i * 3);
    PbSync sync;
    sync.setIntervals(1, 0);
    // tiles.at() throws for any label not in the map.
    sync.setTargetResolver([&](PlayBackLabel *l) -> PbSyncTarget * { return tiles.at(l).get(); });
    int delivered = 0;
    QObject receiver;
    // Queued, so delivered only grows while this thread processes events.
    QObject::connect(&sync, &PbSync::sendPbSyncImgUtcTime, &receiver, [&](int, int, PlayBackLabel *, bool) { delivered++; }, Qt::QueuedConnection);
    QList<PlayBackLabel *> list;
    for (int i = 0; i < 4; i++)
        list << lab(i);
    for (int round = 0; round < 5; round++) {
        sync.start();
        sync.refreshSyncPbLabList(list, 4);
        for (int i = 0; i < 60; i++) {
            for (auto &t : tiles)
                t.second->advance(50);
            // The request rotates over the four labels, and the event-only flag alternates each
            // pass.
            sync.setPlayMinInfo(day, t10 + i, lab(i % 4));
            sync.setOnlyEventToSync(i % 2);
            sync.setLabelIsNeedSync(true);
            (void)sync.get_min_info();
            (void)sync.get_pb_lab_list();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
            QThread::msleep(2);
        }
        // The quit flag, then wait(), joins the loop before the next round starts it again.
        sync.setThreadIsQuit(true);
        sync.wait();
    }
    // Drains signals queued before the last stop.
    QCoreApplication::processEvents();
    std::printf("delivered %d\n", delivered);
    return delivered > 0 ? 0 : 1;
}
