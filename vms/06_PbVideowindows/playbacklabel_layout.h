#pragma once
// What a playback tile paints and how its frame times move the timeline, as pure functions of
// the tile's state, so the handlers stay thin and the rules can be checked on their own.
// Geometry shared with the live tiles comes from tilelayout.
#include <QPoint>
#include <QRect>
#include <QSize>

#include "qv_records.h"

namespace pbtile {

// ---- Paint decision ------------------------------------------------------------------------

struct PaintInput
{
    bool cloudBound = false;      // a cloud device is bound
    bool lanBound = false;        // a LAN camera is bound
    bool sleeping = false;        // a battery camera sleeps on the tile
    bool sdMode = true;           // SD page (false: alarm clip page)
    bool reachable = false;       // "online"/"dormancy", or an NVR channel whose NVR is "online"
    bool loginPending = false;
    bool needAuth = false;        // the player's password-required flag
    int passwordState = 0;        // 1 logged in with the password; 0 or 2 otherwise
    int renderState = -1;         // -1 no picture, 0 play success, 1 render success
    bool dayPlayEnded = false;
    int sdStatus = -1;            // p2p link: -1 out, 0 up, 1 reconnecting, 2 refused, 3 disconnected
    bool eventOnly = false;
    int allCount = -1;            // the player's record counts (-1 not known yet)
    int eventCount = -1;
    int sdLoginResult = 0;
};

enum class Lock { Keep, Hide, Show };

struct PaintDecision
{
    bool hidePictures = false;
    Lock lock = Lock::Keep;
    // Source text in the "PlayBackLabel" context, or null; `underLock` draws it below the lock.
    const char *text = nullptr;
    bool underLock = false;
    bool disconnectIcon = false;
    bool idle = false;            // logo and tile number
    bool hideEndTip = false;
    bool hideAlarmPictures = false;
    bool showMainPicture = false; // the last picture stays under the dormancy box
    bool pbBoxDetail = false;     // setDisplayMode(true, ...) of an empty tile
    bool hidePbBox = false;
};

PaintDecision decidePaint(const PaintInput &in);

// ---- Frame times ---------------------------------------------------------------------------

struct FrameStep
{
    bool pass = false;        // inside the record's window: the timeline follows
    bool recordEnded = false; // the record playing now has ended
    bool dayEnded = false;    // the end of the day's latest record
};
// `latest` is entry 0 of the day table (null for an empty table).
FrameStep frameStep(qint64 t, qint64 curStart, qint64 curEnd, bool sendFlag, const video_time_t *latest);

// Index of the record after the one spanning [start, end] in a latest-first table, or -1 when
// it is the latest one, is not in the table, or the table is empty.
int nextRecordIndex(const video_time_t *table, int count, qint64 start, qint64 end);

// ---- Geometry ------------------------------------------------------------------------------

// The overlay of the local/cloud switch: centred, a tenth of the height below the top, under the
// line of text a camera writes into the top of its picture (its name and the date), which a
// 24th of the height would cover.
QPoint switchOverlayPos(QPoint g, int W, int H, QSize overlay);
// The record end notice, centred on the tile.
QPoint centred(int W, int H, QSize widget);

} // namespace pbtile
