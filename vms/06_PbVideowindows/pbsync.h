#pragma once
// The synchronised-playback engine of the playback page: a thread that keeps the page's LAN
// tiles on the same moment of the same day. Every 50 ms it takes the tile furthest back (the
// earliest day, then the earliest play time) as the reference, pauses tiles that run ahead of
// it by the allowance and lets them go once it has caught up; on a realign request it moves
// every tile of the reference day to the reference time, opening the right record where needed.
// Each pass tells the tiles it drives, by sendPbSyncImgUtcTime, inside which window they report
// frame times. Cloud tiles take no part.
//
// The engine reaches a tile's camera through a PbSyncTarget (pbsync_target.h); the resolver
// gives one for a tile with a LAN camera and null otherwise. The flags live in atomics and the
// two references under a mutex, so the page may set them while the loop runs.
#include <QList>
#include <QMutex>
#include <QThread>

#include <atomic>
#include <functional>

class PlayBackLabel;
class PbSyncTarget;

// A reference moment: the day (UTC seconds of local midnight), the play time and its tile.
struct pb_min_info_t
{
    unsigned int day = 0;
    int time = 0;
    PlayBackLabel *lab = nullptr;
};

class PbSync : public QThread
{
    Q_OBJECT
public:
    PbSync();
    ~PbSync() override;

    // The page's tiles (the first count of list); refused when the list is shorter.
    void refreshSyncPbLabList(QList<PlayBackLabel *> list, int count);
    // A reference imposed after a seek; applied by the next pass when day and time are not 0.
    void setPlayMinInfo(unsigned int day, int time, PlayBackLabel *lab);
    void setOnlyEventToSync(bool onlyEvent);
    void setLabelIsNeedSync(bool needSync);
    void setThreadIsQuit(bool quit);
    bool getThreadIsQuit() const;
    pb_min_info_t get_min_info() const;
    // The tiles the last pass drove (those with a LAN camera).
    QList<PlayBackLabel *> get_pb_lab_list() const;

    // How a tile's camera is reached; by default through the tile's bound LAN camera.
    using TargetResolver = std::function<PbSyncTarget *(PlayBackLabel *)>;
    void setTargetResolver(TargetResolver resolver);
    // The pause between passes and the settling time after a record switch (tests shorten them).
    void setIntervals(int passMs, int switchSettleMs);

    // One pass of the loop, without the pause between passes (the loop's body; tests drive it).
    void runPass();
    // The loop's ending: releases the tiles the engine paused and forgets the lists.
    void finish();

signals:
    void sendPbSyncImgUtcTime(int start_time, int end_time, PlayBackLabel *lab, bool flag);

protected:
    void run() override;

private:
    struct Entry
    {
        PlayBackLabel *lab;
        PbSyncTarget *target;
    };
    pb_min_info_t chooseReference(bool *needSync);
    void steadyPass(const pb_min_info_t &ref);
    void realignPass(const pb_min_info_t &ref);
    PbSyncTarget *targetOf(PlayBackLabel *lab) const;

    std::atomic<bool> quit{false};
    std::atomic<bool> all_lab_need_sync{true};
    std::atomic<bool> onlyEvent{false};
    std::atomic<int> passMs{50};
    std::atomic<int> settleMs{200};

    mutable QMutex listMutex; // the tile list and the resolver
    QList<PlayBackLabel *> labList;
    TargetResolver resolver;

    mutable QMutex refMutex; // the reference, the requested reference and the working list
    pb_min_info_t minInfo;
    pb_min_info_t requestedInfo;
    QList<Entry> workList;
};
