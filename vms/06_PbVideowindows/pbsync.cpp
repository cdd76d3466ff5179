#include "06_PbVideowindows/pbsync.h"

#include "06_PbVideowindows/pbsync_target.h"
#include "06_PbVideowindows/playbacklabel.h"

#include <QDebug>

PbSync::PbSync()
{
    qRegisterMetaType<PlayBackLabel *>("PlayBackLabel*");
}

PbSync::~PbSync()
{
    quit = true;
    wait();
}

void PbSync::refreshSyncPbLabList(QList<PlayBackLabel *> list, int count)
{
    if (count < 0 || list.count() < count) {
        qWarning() << " count > list.count()";
        return;
    }
    std::lock_guard<std::mutex> lock(listMutex);
    labList = list.mid(0, count);
    all_lab_need_sync = true;
}

void PbSync::setPlayMinInfo(unsigned int day, int time, PlayBackLabel *lab)
{
    std::lock_guard<std::mutex> lock(refMutex);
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
    std::lock_guard<std::mutex> lock(refMutex);
    return minInfo;
}

QList<PlayBackLabel *> PbSync::get_pb_lab_list() const
{
    std::lock_guard<std::mutex> lock(refMutex);
    QList<PlayBackLabel *> out;
    for (const Entry &e : workList)
        out.append(e.lab);
    return out;
}

void PbSync::setTargetResolver(TargetResolver r)
{
    std::lock_guard<std::mutex> lock(listMutex);
    resolver = std::move(r);
}

void PbSync::setIntervals(int pass, int settle)
{
    passMs = pass;
    settleMs = settle;
}

void PbSync::run()
{
    {
        std::lock_guard<std::mutex> lock(refMutex);
        minInfo = pb_min_info_t();
        requestedInfo = pb_min_info_t();
    }
    for (;;) {
        runPass();
        if (quit)
            break;
        msleep(static_cast<unsigned long>(passMs.load()));
    }
    finish();
}

void PbSync::runPass()
{
    QList<Entry> work;
    {
        std::lock_guard<std::mutex> lock(listMutex);
        for (PlayBackLabel *lab : labList)
            if (PbSyncTarget *t = resolver ? resolver(lab) : nullptr)
                work.append({lab, t});
    }
    bool needSync = false;
    pb_min_info_t ref = chooseReference(work, &needSync);
    {
        std::lock_guard<std::mutex> lock(refMutex);
        workList = work;
        if (work.isEmpty()) {
            minInfo = pb_min_info_t();
            return;
        }
        if (requestedInfo.lab && requestedInfo.day != 0 && requestedInfo.time != 0) {
            ref = requestedInfo;
            requestedInfo = pb_min_info_t();
            for (const Entry &e : work)
                if (e.lab == ref.lab)
                    qDebug() << "all_lab_need_sync == play_info " << e.target->name();
            needSync = true;
        }
        minInfo = ref;
    }
    if (needSync)
        all_lab_need_sync = true;
    if (all_lab_need_sync.exchange(false)) {
        qDebug() << "all_lab_need_sync == true";
        realignPass(work, ref);
    } else {
        steadyPass(work, ref);
    }
}

pb_min_info_t PbSync::chooseReference(const QList<Entry> &work, bool *needSync)
{
    pb_min_info_t ref;
    for (const Entry &e : work)
        if (e.target->recordCount() > 0) {
            ref = {e.target->day(), e.target->playTime(), e.lab};
            break;
        }
    if (work.size() == 1) {
        const Entry &e = work.first();
        ref = {e.target->day(), e.target->playTime(), e.lab};
    } else {
        for (const Entry &e : work) {
            const unsigned int d = e.target->day();
            if (d == 0)
                continue;
            const int t = e.target->playTime();
            if (d < ref.day)
                ref = {d, t, e.lab};
            else if (d == ref.day && t < ref.time && e.target->recordCount() > 0)
                ref = {ref.day, t, e.lab};
        }
    }
    for (const Entry &e : work)
        if (e.target->takeChangedMark())
            *needSync = true;
    return ref;
}

static void release(PbSyncTarget *t)
{
    t->resume();
    t->reapplySpeed();
    t->setSyncPaused(false);
}

void PbSync::steadyPass(const QList<Entry> &work, const pb_min_info_t &ref)
{
    if (!ref.lab)
        return;
    PbSyncTarget *refTarget = nullptr;
    for (const Entry &e : work)
        if (e.lab == ref.lab)
            refTarget = e.target;
    const int speed = refTarget ? refTarget->speedCode() : 0;
    const int allowance = speed < 2 ? 1 : speed;
    int requestedTime;
    {
        std::lock_guard<std::mutex> lock(refMutex);
        requestedTime = requestedInfo.time;
    }
    for (const Entry &e : work) {
        PbSyncTarget *t = e.target;
        if (t->day() != ref.day || t->videoStatus() == 2)
            continue;
        if (e.lab == ref.lab) {
            if (t->syncPaused()) {
                qDebug() << "all_lab_need_sync == 5 3";
                release(t);
            }
        } else {
            const int lead = t->playTime() - ref.time;
            if (lead < allowance) {
                if (t->syncPaused()) {
                    qDebug() << "all_lab_need_sync == 5 2" << t->name();
                    release(t);
                }
            } else if (!t->syncPaused()) {
                qDebug() << "all_lab_need_sync == 5 1" << t->name() << t->playTime() << ref.time;
                if (requestedTime == 0 && t->renderState() != -1) {
                    t->pause();
                    t->setSyncPaused(true);
                }
            }
        }
        int start = 0, end = 0, type = 0;
        t->currentRecord(&start, &end, &type);
        emit sendPbSyncImgUtcTime(ref.time, end, e.lab, true);
    }
}

void PbSync::realignPass(const QList<Entry> &work, const pb_min_info_t &ref)
{
    const int r = ref.time;
    for (const Entry &e : work) {
        PbSyncTarget *t = e.target;
        if (t->day() != ref.day)
            continue;
        const int n = t->recordCount();
        S_RECORD_FILEINFO rec{};
        int found = -1;
        bool gap = false;
        for (int i = 0; i < n && found < 0 && !gap;) {
            if (!t->record(i, &rec))
                break;
            if (rec.startTime <= r && r <= rec.endTime) {
                found = i;
            } else if (r >= rec.startTime) {
                i++;
            } else {
                S_RECORD_FILEINFO next{};
                if (i + 1 < n && t->record(i + 1, &next) && r <= next.endTime) {
                    i++;
                } else {
                    qDebug() << "all_lab_need_sync == 4";
                    if (t->renderState() != -1) {
                        t->pause();
                        t->setSyncPaused(true);
                    }
                    gap = true;
                }
            }
        }
        if (found < 0)
            continue;
        int cs = 0, ce = 0, ct = 0;
        t->currentRecord(&cs, &ce, &ct);
        if (cs == rec.startTime && ce == rec.endTime) {
            if (e.lab == ref.lab) {
                t->setPlayTime(r);
            } else {
                if (t->syncPaused()) {
                    t->resume();
                    t->setSyncPaused(false);
                }
                qDebug() << "all_lab_need_sync == 1";
                t->pause();
                t->position(r);
                t->resume();
                t->reapplySpeed();
            }
            emit sendPbSyncImgUtcTime(r, ce, e.lab, true);
        } else if (onlyEvent && ct == 4) {
            qDebug() << "all_lab_need_sync == 2";
            t->pause();
            t->setSyncPaused(true);
        } else {
            qDebug() << "all_lab_need_sync == 3" << t->name();
            t->close();
            t->open();
            t->start(rec.szRecordName, rec.startTime, rec.endTime);
            t->position(r);
            t->reapplySpeed();
            t->setPlayTime(r);
            msleep(static_cast<unsigned long>(settleMs.load()));
            emit sendPbSyncImgUtcTime(r, rec.endTime, e.lab, true);
            t->setVideoStatus(1);
            t->setCurrentRecord(rec.startTime, rec.endTime, rec.fileType);
        }
    }
}

void PbSync::finish()
{
    QList<Entry> work;
    {
        std::lock_guard<std::mutex> lock(refMutex);
        work = workList;
        workList.clear();
    }
    if (!work.isEmpty()) {
        qDebug() << "all_lab_need_sync  threadQuit == true";
        for (const Entry &e : work)
            if (e.target->videoStatus() != 2 && e.target->syncPaused()) {
                e.target->resume();
                e.target->setSyncPaused(false);
            }
    }
    quit = false;
    std::lock_guard<std::mutex> lock(listMutex);
    labList.clear();
}
