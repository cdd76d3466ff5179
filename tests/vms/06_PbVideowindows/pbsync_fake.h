/*
 * Stands in for one LAN playback tile behind PbSyncTarget. It holds a day, its records, a play
 * time and the state the engine's commands change, with every field behind one mutex so the engine
 * thread and the test may touch them together. Engine commands are appended by name to a journal
 * the test reads. pause and resume also flip a running flag that advance consults when moving
 * emulated time.
 */
#pragma once
// A LAN tile and camera as the synchronisation engine sees them: day, records, play time and
// the state the camera's playback commands change, all under one lock so the engine's thread
// and the test may touch them at once. Commands are journalled by name.
#include "06_PbVideowindows/pbsync_target.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace pbsynctest {

struct Rec
{
    // The type is copied into the record info's fileType.
    int start, end, type;
};

class FakeTile : public PbSyncTarget
{
public:
    // The first record becomes current; an empty list leaves current at {0,0,0}. The name is built
    // from the label's address, so tiles differ by pointer.
    FakeTile(PlayBackLabel *lab, unsigned day, std::vector<Rec> recs, int playTime)
        : lab(lab), d(day), recs(std::move(recs)), t(playTime)
    {
        if (!this->recs.empty())
            cur = this->recs.front();
        std::snprintf(nm, sizeof nm, "cam%p", static_cast<void *>(lab));
    }

    PlayBackLabel *label() const override { return lab; }
    int playTime() const override { L l(m); return t; }
    void setPlayTime(int utc) override { L l(m); t = utc; }
    // Reading and clearing in one locked step reports a markChanged only once.
    bool takeChangedMark() override { L l(m); bool c = changed; changed = false; return c; }
    int renderState() const override { L l(m); return render; }
    unsigned int day() const override { L l(m); return d; }
    int recordCount() const override { L l(m); return int(recs.size()); }
    bool record(int i, S_RECORD_FILEINFO *out) const override
    {
        L l(m);
        // Indexes at or past 1440 are refused even when more records exist.
        if (i < 0 || i >= int(recs.size()) || i >= 1440)
            return false;
        std::memset(out, 0, sizeof *out);
        out->startTime = recs[i].start;
        out->endTime = recs[i].end;
        out->fileType = recs[i].type;
        // Index 1 is named rec1, the name the sync test expects in its start command.
        std::snprintf(out->szRecordName, sizeof out->szRecordName, "rec%d", i);
        return true;
    }
    void currentRecord(int *s, int *e, int *ty) const override { L l(m); *s = cur.start; *e = cur.end; *ty = cur.type; }
    void setCurrentRecord(int s, int e, int ty) override { L l(m); cur = {s, e, ty}; }
    int videoStatus() const override { L l(m); return status; }
    void setVideoStatus(int s) override { L l(m); status = s; }
    bool syncPaused() const override { L l(m); return syncP; }
    void setSyncPaused(bool p) override { L l(m); syncP = p; }
    int speedCode() const override { L l(m); return speed; }
    void reapplySpeed() override { note("speed"); }
    // note takes the mutex itself and releases it before this command's own lock. Holding both at
    // once would relock a non-recursive mutex.
    void pause() override { note("pause"); L l(m); running = false; }
    void resume() override { note("resume"); L l(m); running = true; }
    void position(int utc) override { note("position " + std::to_string(utc)); L l(m); t = utc; }
    void close() override { note("close"); }
    void open() override { note("open"); }
    void start(const char *f, int s, int e) override
    {
        note(std::string("start ") + f + " " + std::to_string(s) + " " + std::to_string(e));
    }
    const char *name() const override { return nm; }

    // Emulated time: a running tile moves on by `ms` of play at `rate` (per mille).
    void advance(int ms, int rate = 1000)
    {
        L l(m);
        // A stopped tile, or one whose status is 2, keeps its time.
        if (!running || status == 2)
            return;
        // acc carries sub-second progress in ms times per-mille units. For example, 50 ms at rate
        // 1030 adds 51500, and after 20 calls acc reaches 1030000, so t gains one second and 30000
        // remains.
        acc += ms * rate;
        t += acc / 1000000;
        acc %= 1000000;
    }
    // The journal is returned as a copy taken under the lock.
    std::vector<std::string> journal() const { L l(m); return cmds; }
    void clearJournal() { L l(m); cmds.clear(); }
    void set(int time) { L l(m); t = time; }
    void setRender(int r) { L l(m); render = r; }
    void setSpeed(int s) { L l(m); speed = s; }
    void setStatusNow(int s) { L l(m); status = s; }
    void markChanged() { L l(m); changed = true; }
    bool isRunning() const { L l(m); return running; }
    Rec current() const { L l(m); return cur; }

private:
    using L = std::lock_guard<std::mutex>;
    void note(const std::string &c) { L l(m); cmds.push_back(c); }

    PlayBackLabel *lab;
    // The mutex is mutable so the const getters can lock it.
    mutable std::mutex m;
    unsigned d;
    std::vector<Rec> recs;
    int t;
    Rec cur{0, 0, 0};
    // A tile starts with status 1; only the test or the engine sets 2.
    int status = 1;
    bool syncP = false;
    bool changed = false;
    bool running = true;
    int render = 0;
    int speed = 0;
    long acc = 0;
    std::vector<std::string> cmds;
    char nm[40];
};

} // namespace pbsynctest
