/*
 * Holds the sync engine's shared settings in atomics and under two mutexes, so the page can set
 * them from the GUI thread while the thread reads them.
 */
#include "pbsync.h"

#include "pbsync_target.h"

PbSync::PbSync() = default;

PbSync::~PbSync()
{
    // The flag is set before wait, which blocks until run returns.
    quit = true;
    wait();
}

void PbSync::refreshSyncPbLabList(QList<PlayBackLabel *> list, int count)
{
    // A negative count, or a list shorter than count, is ignored and the previous list stays.
    if (count < 0 || list.count() < count)
        return;
    QMutexLocker lock(&listMutex);
    labList = list.mid(0, count);
    // A new tile list marks every tile as needing a resync.
    all_lab_need_sync = true;
}

void PbSync::setPlayMinInfo(unsigned int day, int time, PlayBackLabel *lab)
{
    QMutexLocker lock(&refMutex);
    // A newer request replaces any earlier one that has not been taken yet.
    requestedInfo = {day, time, lab};
}

void PbSync::setOnlyEventToSync(bool only)
{
    onlyEvent = only;
    all_lab_need_sync = true;
}

void PbSync::setLabelIsNeedSync(bool) { all_lab_need_sync = true; }
void PbSync::setThreadIsQuit(bool q) { quit = q; }
bool PbSync::getThreadIsQuit() const { return quit; }

pb_min_info_t PbSync::get_min_info() const
{
    QMutexLocker lock(&refMutex);
    return minInfo;
}

QList<PlayBackLabel *> PbSync::get_pb_lab_list() const
{
    QMutexLocker lock(&refMutex);
    QList<PlayBackLabel *> out;
    // The tile pointers are copied from the working list under refMutex, not from the page's full
    // list.
    for (const Entry &e : workList)
        out.append(e.lab);
    return out;
}

void PbSync::setTargetResolver(TargetResolver r)
{
    QMutexLocker lock(&listMutex);
    resolver = std::move(r);
}

void PbSync::setIntervals(int pass, int settle)
{
    passMs = pass;
    settleMs = settle;
}

void PbSync::runPass() {}
void PbSync::finish() {}
void PbSync::run() {}
