/*
 * Turns a snapshot of a playback tile's state into what the tile paints, and answers its
 * frame-time and geometry questions, without touching any widget. decidePaint first splits on what
 * is bound: a cloud device on the SD page goes through cloudSd, the alarm page decides only the
 * lock, and a LAN or empty tile gets fixed overlays. cloudSd checks reachability, then a pending
 * login, then the password, and only then asks withPicture or byLoginResult depending on
 * renderState. Texts are returned as untranslated source pointers, so the caller translates them
 * when it paints. frameStep and nextRecordIndex work on latest-first day tables.
 */
#include "06_PbVideowindows/playbacklabel_layout.h"

#include <QtGlobal>

namespace pbtile {

namespace {

// QT_TRANSLATE_NOOP only marks these for extraction in the PlayBackLabel context; the pointers are
// static, so a PaintDecision can hold them after the call returns.
const char *const kLoading = QT_TRANSLATE_NOOP("PlayBackLabel", "加载中");
const char *const kEncrypted = QT_TRANSLATE_NOOP("PlayBackLabel", "视频已加密");
const char *const kEnded = QT_TRANSLATE_NOOP("PlayBackLabel", "播放结束");
const char *const kNoEvents = QT_TRANSLATE_NOOP("PlayBackLabel", "暂无事件录像");
const char *const kNoVideo = QT_TRANSLATE_NOOP("PlayBackLabel", "暂无录像");
const char *const kFailed = QT_TRANSLATE_NOOP("PlayBackLabel", "加载失败");
const char *const kDisconnected = QT_TRANSLATE_NOOP("PlayBackLabel", "设备断开");
const char *const kNoCard = QT_TRANSLATE_NOOP("PlayBackLabel", "无SD卡");
const char *const kTryLater = QT_TRANSLATE_NOOP("PlayBackLabel", "请稍后重试");
const char *const kBadCard = QT_TRANSLATE_NOOP("PlayBackLabel", "不支持的SD卡");

// Only passwordState 1 lets a password-protected stream through; 0 and 2 both keep the tile
// waiting.
bool waitsForPassword(const PaintInput &in)
{
    return in.needAuth && (in.passwordState == 0 || in.passwordState == 2);
}

// hidePictures is only ORed in, so a hide that an earlier step asked for is never undone by a call
// with false.
void say(PaintDecision &d, const char *text, bool hidePictures = true)
{
    d.lock = Lock::Hide;
    d.hidePictures = d.hidePictures || hidePictures;
    d.text = text;
}

// Shows the lock with the text drawn under it; hidePictures is left to the caller.
void encrypted(PaintDecision &d)
{
    d.lock = Lock::Show;
    d.text = kEncrypted;
    d.underLock = true;
}

// A picture exists (renderState 0 or 1).
void withPicture(const PaintInput &in, PaintDecision &d)
{
    // An ended day wins over any link status.
    if (in.dayPlayEnded)
        return say(d, kEnded);
    // sdStatus 3 also hides the end notice; -1 and any unlisted value hide the lock and set no
    // text.
    switch (in.sdStatus) {
    case 0:
        if (in.eventOnly && in.eventCount == 0)
            return say(d, kNoEvents);
        if (!in.eventOnly && in.allCount == 0)
            return say(d, kNoVideo);
        d.lock = Lock::Hide;
        return;
    case 1:
        return say(d, kLoading);
    case 2:
        return say(d, kFailed);
    case 3:
        say(d, kDisconnected);
        d.hideEndTip = true;
        return;
    default:
        d.lock = Lock::Hide;
    }
}

// No picture yet: the SD login result speaks.
void byLoginResult(const PaintInput &in, PaintDecision &d)
{
    // These codes pass false to say, but cloudSd has already hidden the pictures unless the camera
    // sleeps. -18 shows the encrypted lock only for passwordState 2; otherwise the decision is
    // left as it is, lock Keep. Unlisted codes change nothing.
    switch (in.sdLoginResult) {
    case -1000:
        return say(d, kNoCard, false);
    case -1001:
        return say(d, kTryLater, false);
    case -1002:
        return say(d, kBadCard, false);
    case -18:
        if (in.needAuth && in.passwordState == 2)
            encrypted(d);
        return;
    case -1:
        return say(d, kFailed, false);
    case 0:
        d.lock = Lock::Hide;
        // For result 0 the counts choose the text: allCount 0 gives the empty text of the current
        // mode, -1 gives loading, and a positive count gives loading unless it is event-only with
        // no events. For example, eventOnly, allCount 5, eventCount 0 gives kNoEvents. A count
        // below -1 sets no text.
        if (in.allCount == 0)
            d.text = in.eventOnly ? kNoEvents : kNoVideo;
        else if (in.allCount == -1)
            d.text = kLoading;
        else if (in.allCount > 0)
            d.text = (in.eventOnly && in.eventCount == 0) ? kNoEvents : kLoading;
        return;
    default:
        return;
    }
}

void cloudSd(const PaintInput &in, PaintDecision &d)
{
    if (!in.reachable) {
        d.lock = Lock::Hide;
        d.hidePictures = true;
        d.disconnectIcon = true;
    } else if (in.loginPending) {
        say(d, kLoading);
    } else if (waitsForPassword(in)) {
        d.hidePictures = true;
        encrypted(d);
    } else if (in.renderState == 0 || in.renderState == 1) {
        withPicture(in, d);
    } else if (in.renderState == -1) {
        if (!in.sleeping)
            d.hidePictures = true;
        byLoginResult(in, d);
    }
    if (in.dayPlayEnded)
        d.hidePictures = true;
    d.hideAlarmPictures = true;
}

} // namespace

PaintDecision decidePaint(const PaintInput &in)
{
    PaintDecision d;
    // On the alarm clip page only the lock is decided, and only from the password state.
    if (in.cloudBound) {
        if (in.sdMode)
            cloudSd(in, d);
        else
            d.lock = waitsForPassword(in) ? Lock::Show : Lock::Hide;
    } else {
        d.lock = Lock::Hide;
        d.pbBoxDetail = true;
        d.hideEndTip = true;
        // Alarm clips belong to a cloud device: the empty tile's logo stays uncovered.
        d.hideAlarmPictures = true;
        // A LAN camera's pictures are its own: the tile keeps them over a pause.
        if (in.lanBound) {
            d.showMainPicture = in.renderState >= 0;
        } else {
            d.idle = true;
            if (!in.sleeping) {
                d.hidePictures = true;
                d.hidePbBox = true;
            }
        }
    }
    // Sleeping comes last and overrides: showMainPicture is recomputed from renderState, so a LAN
    // tile with renderState 2 that sleeps ends up false.
    if (in.sleeping) {
        d.hideEndTip = true;
        d.showMainPicture = in.renderState == 0 || in.renderState == 1;
    }
    return d;
}

// Only pass depends on sendFlag; recordEnded and dayEnded do not. With curStart 100, curEnd 200
// and t 200, pass and recordEnded are both true.
FrameStep frameStep(qint64 t, qint64 curStart, qint64 curEnd, bool sendFlag, const video_time_t *latest)
{
    FrameStep s;
    s.pass = sendFlag && curStart <= t && t <= curEnd;
    s.recordEnded = t == curEnd;
    s.dayEnded = latest && t == qint64(latest->end);
    return s;
}

int nextRecordIndex(const video_time_t *table, int count, qint64 start, qint64 end)
{
    if (!table || count <= 0)
        return -1;
    // The count is clamped to the table's capacity so a bad count cannot read past the fixed
    // table.
    count = qMin(count, int(QV_DAY_TABLE_CAPACITY));
    // The loop stops at 1 because entry 0 is the latest record and has no next one. In a
    // latest-first table, the record after index k is k-1. For starts [300, 200, 100], a match at
    // k 2 returns 1.
    for (int k = count - 1; k >= 1; --k)
        if (qint64(table[k].start) == start && qint64(table[k].end) == end)
            return k - 1;
    return -1;
}

QPoint switchOverlayPos(QPoint g, int W, int H, QSize overlay)
{
    // For H 600 the overlay sits 60 below the top. Integer division rounds the centring down.
    return g + QPoint(W / 2 - overlay.width() / 2, H / 10);
}

QPoint centred(int W, int H, QSize widget)
{
    // Both axes use integer division. For W 101 and a width of 40 that gives x 30.
    return {W / 2 - widget.width() / 2, H / 2 - widget.height() / 2};
}

} // namespace pbtile
