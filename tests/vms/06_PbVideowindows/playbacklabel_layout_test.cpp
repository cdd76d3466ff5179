// The playback tile's pure rules: the paint state table, the frame-time steps and the search of
// the next record in a latest-first day table.
#include "06_PbVideowindows/playbacklabel_layout.h"

#include <QString>
#include <functional>
#include <gtest/gtest.h>

using namespace pbtile;

namespace {

// Baseline for every paint case: a cloud-bound, reachable device with sdStatus 0, three records
// and one event. Each row changes only the fields it names, so the "records" row sets eventOnly
// and still has eventCount 1 from here.
PaintInput cloud()
{
    PaintInput in;
    in.cloudBound = true;
    in.reachable = true;
    in.sdStatus = 0;
    in.allCount = 3;
    in.eventCount = 1;
    return in;
}

// A null text becomes an empty QString, so "draws nothing" and an empty text compare equal in the
// table. Where the difference matters, the tests check d.text against nullptr directly.
QString textOf(const PaintDecision &d)
{
    return d.text ? QString::fromUtf8(d.text) : QString();
}

} // namespace

// One row per reachable text is fed through decidePaint. The bound baseline is why every row also
// expects the alarm pictures hidden and the tile not idle.
TEST(PbTilePaint, StateTableReachesEveryText)
{
    // set mutates the baseline copy. text, hidePictures and lock are the expected decision, and
    // name only labels a failing row.
    struct Case { const char *name; std::function<void(PaintInput &)> set; const char *text; bool hidePictures; Lock lock; };
    // Several rows reach the same text by different routes. With eventOnly, an eventCount of 0
    // gives the no-event text whether or not renderState is 1. A login result of -18 and an
    // unlisted result of 7 both yield no text with Lock::Keep, and an allCount of -2 yields no
    // text but still hides the pictures.
    const Case cases[] = {
        {"login pending", [](PaintInput &in) { in.loginPending = true; in.renderState = 1; }, "加载中", true, Lock::Hide},
        {"password wanted", [](PaintInput &in) { in.needAuth = true; in.passwordState = 2; in.renderState = 1; }, "视频已加密", true, Lock::Show},
        {"password accepted", [](PaintInput &in) { in.needAuth = true; in.passwordState = 1; in.renderState = 1; }, "", false, Lock::Hide},
        {"day ended", [](PaintInput &in) { in.renderState = 0; in.dayPlayEnded = true; }, "播放结束", true, Lock::Hide},
        {"no events", [](PaintInput &in) { in.renderState = 1; in.eventOnly = true; in.eventCount = 0; }, "暂无事件录像", true, Lock::Hide},
        {"no records", [](PaintInput &in) { in.renderState = 1; in.allCount = 0; }, "暂无录像", true, Lock::Hide},
        {"playing", [](PaintInput &in) { in.renderState = 1; }, "", false, Lock::Hide},
        {"reconnecting", [](PaintInput &in) { in.renderState = 1; in.sdStatus = 1; }, "加载中", true, Lock::Hide},
        {"refused", [](PaintInput &in) { in.renderState = 0; in.sdStatus = 2; }, "加载失败", true, Lock::Hide},
        {"disconnected", [](PaintInput &in) { in.renderState = 0; in.sdStatus = 3; }, "设备断开", true, Lock::Hide},
        {"logged out", [](PaintInput &in) { in.renderState = 0; in.sdStatus = -1; }, "", false, Lock::Hide},
        {"no card", [](PaintInput &in) { in.sdLoginResult = -1000; }, "无SD卡", true, Lock::Hide},
        {"busy card", [](PaintInput &in) { in.sdLoginResult = -1001; }, "请稍后重试", true, Lock::Hide},
        {"odd card", [](PaintInput &in) { in.sdLoginResult = -1002; }, "不支持的SD卡", true, Lock::Hide},
        {"wrong password", [](PaintInput &in) { in.sdLoginResult = -18; }, "", true, Lock::Keep},
        {"failure", [](PaintInput &in) { in.sdLoginResult = -1; }, "加载失败", true, Lock::Hide},
        {"counts unknown", [](PaintInput &in) { in.allCount = -1; }, "加载中", true, Lock::Hide},
        {"empty day", [](PaintInput &in) { in.allCount = 0; }, "暂无录像", true, Lock::Hide},
        {"empty day, events", [](PaintInput &in) { in.allCount = 0; in.eventOnly = true; }, "暂无事件录像", true, Lock::Hide},
        {"records, no events", [](PaintInput &in) { in.eventOnly = true; in.eventCount = 0; }, "暂无事件录像", true, Lock::Hide},
        {"records", [](PaintInput &in) { in.eventOnly = true; }, "加载中", true, Lock::Hide},
        {"odd count", [](PaintInput &in) { in.allCount = -2; }, "", true, Lock::Hide},
        {"other result", [](PaintInput &in) { in.sdLoginResult = 7; }, "", true, Lock::Keep},
    };
    // Each case starts from a fresh baseline, so one row's changes never leak into the next.
    for (const Case &c : cases) {
        PaintInput in = cloud();
        c.set(in);
        const PaintDecision d = decidePaint(in);
        EXPECT_EQ(textOf(d), QString::fromUtf8(c.text)) << c.name;
        EXPECT_EQ(d.hidePictures, c.hidePictures) << c.name;
        EXPECT_EQ(d.lock, c.lock) << c.name;
        EXPECT_TRUE(d.hideAlarmPictures) << c.name;
        EXPECT_FALSE(d.idle) << c.name;
    }
}

// Login result -18 is combined with a wanted password (passwordState 2). The password case wins
// and its text is drawn with underLock set and the lock shown.
TEST(PbTilePaint, WrongPasswordShowsTheLockUnderWhichTheTextSits)
{
    PaintInput in = cloud();
    in.sdLoginResult = -18;
    in.needAuth = true;
    in.passwordState = 2;
    // The password case of the main table comes first while a password is wanted...
    PaintDecision d = decidePaint(in);
    EXPECT_EQ(textOf(d), QString::fromUtf8("视频已加密"));
    EXPECT_TRUE(d.underLock);
    EXPECT_EQ(d.lock, Lock::Show);
    // ... and with the flag alone a refused password draws nothing.
    in.passwordState = 1;
    // With passwordState 1, the -18 result alone leaves text null rather than empty, hence the
    // nullptr comparison.
    d = decidePaint(in);
    EXPECT_EQ(d.text, nullptr);
}

TEST(PbTilePaint, UnreachableDevicesAlarmPageEmptyLanAndSleepingTiles)
{
    // An unreachable device with renderState 1 gets the disconnect icon instead of any text, and
    // its pictures are hidden.
    PaintInput in = cloud();
    in.reachable = false;
    in.renderState = 1;
    PaintDecision d = decidePaint(in);
    EXPECT_TRUE(d.disconnectIcon);
    EXPECT_TRUE(d.hidePictures);
    EXPECT_EQ(d.text, nullptr);

    // Alarm clip page: only the lock is managed.
    in = cloud();
    // With sdMode false, even a wanted password plus the no-card result of -1000 only shows the
    // lock. No text is set and neither picture set is hidden.
    in.sdMode = false;
    in.needAuth = true;
    in.sdLoginResult = -1000;
    d = decidePaint(in);
    EXPECT_EQ(d.lock, Lock::Show);
    EXPECT_EQ(d.text, nullptr);
    EXPECT_FALSE(d.hidePictures);
    EXPECT_FALSE(d.hideAlarmPictures);

    // Empty tile: logo and number, pictures and state box away.
    d = decidePaint(PaintInput());
    EXPECT_TRUE(d.idle);
    EXPECT_TRUE(d.hidePictures);
    EXPECT_TRUE(d.hidePbBox);
    EXPECT_TRUE(d.pbBoxDetail);
    EXPECT_TRUE(d.hideEndTip);
    EXPECT_TRUE(d.hideAlarmPictures);

    // A LAN tile keeps its picture (no logo over it).
    PaintInput lan;
    // A LAN tile with renderState 0 is not idle and keeps its main picture.
    lan.lanBound = true;
    lan.renderState = 0;
    d = decidePaint(lan);
    EXPECT_FALSE(d.idle);
    EXPECT_FALSE(d.hidePictures);
    EXPECT_TRUE(d.showMainPicture);

    // A sleeping camera: logo and number, the last picture stays under the box.
    PaintInput asleep;
    // Sleeping counts as idle, yet unlike the empty tile it keeps both the main picture and the
    // state box.
    asleep.sleeping = true;
    asleep.renderState = 1;
    d = decidePaint(asleep);
    EXPECT_TRUE(d.idle);
    EXPECT_FALSE(d.hidePictures);
    EXPECT_FALSE(d.hidePbBox);
    EXPECT_TRUE(d.showMainPicture);
}

// frameStep is called with window 1000–2000. Both ends pass when the flag is set, while 999 and
// 2001 do not. A time equal to the end reports recordEnded even with the flag cleared, and 5100,
// equal to the latest record's end, reports dayEnded although it lies outside the window.
TEST(PbTileFrames, WindowIsInclusiveAndTheEndsAreFound)
{
    const video_time_t latest{5000, 5100, 1};
    struct Case { qint64 t; bool flag; bool pass, recordEnded, dayEnded; };
    const Case cases[] = {
        {999, true, false, false, false},
        {1000, true, true, false, false},
        {1500, true, true, false, false},
        {2000, true, true, true, false},
        {2001, true, false, false, false},
        {1500, false, false, false, false},
        {2000, false, false, true, false},
        {5100, true, false, false, true},
    };
    for (const Case &c : cases) {
        const FrameStep s = frameStep(c.t, 1000, 2000, c.flag, &latest);
        EXPECT_EQ(s.pass, c.pass) << c.t;
        EXPECT_EQ(s.recordEnded, c.recordEnded) << c.t;
        EXPECT_EQ(s.dayEnded, c.dayEnded) << c.t;
    }
    // Without a latest record, dayEnded stays false even for t=0, which lies inside the window.
    EXPECT_FALSE(frameStep(0, 0, 10, true, nullptr).dayEnded);
}

TEST(PbTileFrames, NextRecordOfALatestFirstTable)
{
    // The table is ordered latest first, so a record's successor sits one index lower. 100–110 at
    // index 2 gives 1, 200–210 gives 0, and the latest gives -1.
    const video_time_t table[] = {{300, 310, 1}, {200, 210, 4}, {100, 110, 1}};
    EXPECT_EQ(nextRecordIndex(table, 3, 100, 110), 1);
    EXPECT_EQ(nextRecordIndex(table, 3, 200, 210), 0);
    EXPECT_EQ(nextRecordIndex(table, 3, 300, 310), -1); // the latest has no successor
    // A match needs both start and end: 100–111 matches nothing, just as a zero count or a null
    // table does.
    EXPECT_EQ(nextRecordIndex(table, 3, 100, 111), -1);
    EXPECT_EQ(nextRecordIndex(table, 0, 100, 110), -1);
    EXPECT_EQ(nextRecordIndex(nullptr, 3, 100, 110), -1);
}

TEST(PbTileGeometry, SwitchOverlayAndEndNoticePlaces)
{
    // The overlay sits centred on the 640-wide area: x = 100 + 320 − 200/2 = 320, with y 36 below
    // the origin's 50. centred puts a 300×100 box at ((640−300)/2, (360−100)/2) = (170, 130).
    EXPECT_EQ(switchOverlayPos(QPoint(100, 50), 640, 360, QSize(200, 36)), QPoint(100 + 320 - 100, 50 + 36));
    EXPECT_EQ(centred(640, 360, QSize(300, 100)), QPoint(170, 130));
}
