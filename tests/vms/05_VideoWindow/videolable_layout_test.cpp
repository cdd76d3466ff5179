// The tile's pure rules: overlay places, size thresholds, pictures and the paint decision.
#include "05_VideoWindow/videolable_layout.h"

#include <QString>

#include <functional>
#include <gtest/gtest.h>

using namespace tilelayout;

// Worked numbers: the control bar lands at (421, 389). The pad goes 5 px in from the left edge,
// and 150 + 50 + 5 up from the bottom, at (105, 235).
TEST(TileLayout, OverlayPlacesAtAKnownGeometry)
{
    // Tile at (100, 80), 640 x 360.
    const QPoint g(100, 80);
    const int W = 640, H = 360;
    // The Inside variant keeps 1 px from the right and bottom edges. The Flush variant at 367
    // keeps the 1 px only on the right and sits on the bottom edge.
    EXPECT_EQ(bottomRightInside(g, W, H, QSize(318, 50)), QPoint(100 + 640 - 318 - 1, 80 + 360 - 50 - 1));
    EXPECT_EQ(topRight(g, W, QSize(211, 43)), QPoint(100 + 640 - 211, 80));
    EXPECT_EQ(panTiltPad(g, H, QSize(150, 150), 50), QPoint(105, 80 + 360 - 150 - 50 - 5));
    EXPECT_EQ(bottomRightFlush(g, W, H, QSize(342, 50)), QPoint(100 + 640 - 342 - 1, 80 + 360 - 50));
    EXPECT_EQ(horizontalPresetList(g, H, QSize(600, 90)), QPoint(167, 80 + 360 - 90 - 80));
    EXPECT_EQ(verticalPresetList(g, H, QSize(120, 300)), QPoint(105, 80 + 360 - 300 - 5));
}

TEST(TileLayout, SizeThresholds)
{
    // The boundaries read from the rows are as follows. Detail needs a width above 220. The bar is
    // narrow and close clears the wishes below 400. Press clears them up to and including 400.
    struct Case { int W; bool pressClears, closeClears, narrow, detail; };
    const Case cases[] = {
        {220, true, true, true, false},
        {221, true, true, true, true},
        {399, true, true, true, true},
        {400, true, false, false, true},
        {401, false, false, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.W);
        EXPECT_EQ(pressClearsPadWishes(c.W), c.pressClears);
        EXPECT_EQ(closeClearsPadWishes(c.W), c.closeClears);
        EXPECT_EQ(narrowBar(c.W), c.narrow);
        EXPECT_EQ(stateBoxDetail(c.W), c.detail);
    }
    // The preset lists fit only when list + bar + 5 is narrower than the tile.
    EXPECT_TRUE(presetListsFit(120, 318, 444));
    // 120 + 318 + 5 = 443 must be strictly below the width, so 444 fits and 443 does not.
    EXPECT_FALSE(presetListsFit(120, 318, 443));
}

TEST(TileLayout, NumberPictureSizeAndPlace)
{
    struct Case { int H; int side; };
    // H / 6 = 100, 30, 12 (nearer to 1 than to 24), 36 (tie: the smaller), 12.5 -> 12, 0.
    const Case cases[] = {{600, 48}, {180, 24}, {72, 1}, {216, 24}, {75, 1}, {5, 1}, {210, 24}, {222, 48}};
    // The side is the nearest of 1, 24 and 48. For example 210 / 6 = 35 gives 24, while 222 / 6 =
    // 37 gives 48, since 37 is 11 from 48 but 13 from 24.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.H);
        EXPECT_EQ(numberSide(c.H), c.side);
    }
    // An 11 px margin from the right and bottom: 640 − 48 − 11 = 581.
    EXPECT_EQ(numberRect(640, 600), QRect(640 - 48 - 11, 600 - 48 - 11, 48, 48));
    // Picture names count from 1 while the index counts from 0.
    EXPECT_EQ(numberPicture(0), QString(":/image-velkor/screen_1.png"));
    EXPECT_EQ(numberPicture(24), QString(":/image-velkor/screen_25.png"));
}

// 654 / 3 = 218 wide, so 56 high. It is centred at x = 327 − 109 = 218 and y = 180 − 28 = 152.
TEST(TileLayout, PicturesOfTheTile)
{
    // A third of the width with the 218:56 aspect, centred.
    EXPECT_EQ(logoRect(654, 360), QRect(327 - 109, 180 - (218 * 56) / 436, 218, 56));
    // A 53 px square centred with halves rounded down (53 / 2 = 26). The lock text starts 53 px
    // down.
    EXPECT_EQ(lockRect(640, 360), QRect(320 - 26, 180 - 26, 53, 53));
    EXPECT_EQ(lockTextRect(640, 360), QRect(0, 53, 640, 360));
    EXPECT_EQ(disconnectRect(640, 360), QRect(320 - 64, 180 - 64, 128, 128));
    EXPECT_EQ(insetRect(640, 360), QRect(373, 30, 213, 120));
}

// Worked: the ratio 320 / 640 = 0.5 gives 186, 15 and 106, and the height is 106 · 240 / 320 =
// 79.5, giving 79. In the second case the ratio 2 gives a height of 200 · 400 / 1280 = 62, and y =
// 600 is moved up to 400 − 62.
TEST(TileLayout, InsetRescale)
{
    // Width ratio for both coordinates, height from the new aspect.
    EXPECT_EQ(rescaleInset(QRect(373, 30, 213, 120), 640, 320, 240), QRect(186, 15, 106, 79));
    // Pushed back inside when it would stick out.
    EXPECT_EQ(rescaleInset(QRect(500, 300, 100, 50), 640, 1280, 400), QRect(1000, 400 - 62, 200, 62));
    // An old width of 0 returns the rect as it was, with no ratio taken.
    EXPECT_EQ(rescaleInset(QRect(1, 2, 3, 4), 0, 100, 100), QRect(1, 2, 3, 4));
}

namespace {

// A bound, reachable 640 × 360 cloud tile. Each row in the table then changes only the fields it
// tests.
PaintInput cloud(int paintMode = -1)
{
    PaintInput in;
    in.width = 640;
    in.height = 360;
    in.cloudBound = true;
    in.reachable = true;
    in.paintMode = paintMode;
    return in;
}

// A null text becomes an empty QString, so it matches rows whose expected text is nullptr.
QString textOf(const PaintDecision &d)
{
    return d.text ? QString::fromUtf8(d.text) : QString();
}

} // namespace

TEST(TileLayout, PaintDecisionTable)
{
    struct Case
    {
        const char *name;
        PaintInput in;
        const char *text;
        LockAction lock;
        bool hideRenders;
    };
    // Applies the tweak to a copy, so each row starts again from cloud().
    auto with = [](PaintInput in, const std::function<void(PaintInput &)> &f) { f(in); return in; };
    const Case cases[] = {
        {"login pending", with(cloud(), [](PaintInput &i) { i.loginPending = true; }), "加载中", LockAction::Hide, true},
        {"password needed", with(cloud(0), [](PaintInput &i) { i.passwordProtected = true; }), "视频已加密", LockAction::Show, true},
        {"password accepted, playing", with(cloud(1), [](PaintInput &i) { i.passwordProtected = true; i.passwordState = 1; }), nullptr, LockAction::Hide, false},
        {"playing, restarting", with(cloud(0), [](PaintInput &i) { i.liveStartState = 1; }), "加载中", LockAction::Hide, true},
        {"playing, start failed", with(cloud(1), [](PaintInput &i) { i.liveStartState = 2; }), "加载失败", LockAction::Hide, true},
        {"not playing, no failure", cloud(), "加载中", LockAction::Hide, true},
        {"not playing, failed", with(cloud(), [](PaintInput &i) { i.loginErrorCode = -1; }), "加载失败", LockAction::Hide, true},
        {"wrong password, rejected", with(cloud(), [](PaintInput &i) { i.loginErrorCode = -18; i.passwordProtected = true; i.passwordState = 2; }), "视频已加密", LockAction::Show, true},
        {"-18 without a password", with(cloud(), [](PaintInput &i) { i.loginErrorCode = -18; }), nullptr, LockAction::Keep, true},
        {"other code", with(cloud(), [](PaintInput &i) { i.loginErrorCode = -7; }), nullptr, LockAction::Keep, true},
        {"other paint mode", cloud(5), nullptr, LockAction::Keep, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const PaintDecision d = decidePaint(c.in);
        EXPECT_EQ(textOf(d), c.text ? QString::fromUtf8(c.text) : QString());
        EXPECT_EQ(d.lock, c.lock);
        EXPECT_EQ(d.hideRenders, c.hideRenders);
        EXPECT_TRUE(d.showStateBox);
        EXPECT_FALSE(d.idle);
        // The password rows place their text 53 px down, below the lock picture. Other texts cover
        // the whole tile.
        if (c.text && QString::fromUtf8(c.text) == QString::fromUtf8("视频已加密"))
            EXPECT_EQ(d.textRect, QRect(0, 53, 640, 360));
        else if (c.text)
            EXPECT_EQ(d.textRect, QRect(0, 0, 640, 360));
    }
}

TEST(TileLayout, OfflineAndEmptyTiles)
{
    // Even a bound cloud tile that is unreachable gets the disconnect picture and no text.
    PaintInput offline = cloud();
    offline.reachable = false;
    PaintDecision d = decidePaint(offline);
    EXPECT_EQ(d.picture, QString(":/image/camera_disconnect.png"));
    EXPECT_EQ(d.pictureRect, disconnectRect(640, 360));
    EXPECT_TRUE(d.hideRenders);
    EXPECT_EQ(d.lock, LockAction::Hide);
    EXPECT_EQ(d.text, nullptr);

    // A default input with nothing bound is idle. Screen index 6 gives screen_7 and a number rect
    // at 640 − 48 − 11.
    PaintInput empty;
    empty.width = 640;
    empty.height = 600;
    empty.screenIndex = 6;
    d = decidePaint(empty);
    EXPECT_TRUE(d.idle);
    EXPECT_TRUE(d.hideRenders);
    EXPECT_TRUE(d.hideStateBox);
    EXPECT_EQ(d.logo, logoRect(640, 600));
    EXPECT_EQ(d.number, QRect(640 - 59, 600 - 59, 48, 48));
    EXPECT_EQ(d.numberPicture, QString(":/image-velkor/screen_7.png"));

    // A camera asleep on the tile keeps its always-on picture and state box.
    empty.sleeping = true;
    // Sleeping keeps the tile idle but leaves its renders and state box shown.
    d = decidePaint(empty);
    EXPECT_TRUE(d.idle);
    EXPECT_FALSE(d.hideRenders);
    EXPECT_FALSE(d.hideStateBox);
}
