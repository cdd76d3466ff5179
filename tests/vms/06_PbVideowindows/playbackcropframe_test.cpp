// The clip-range frame: widths per gear, where a press lands, what drags make of it, opening and
// closing, and the range "完成" hands on.
#include "timeline_fixture.h"

#include "06_PbVideowindows/playbackcropframe.h"
#include "06_PbVideowindows/timelinemath.h"

#include <QPushButton>

using pbtest::kDay;
using pbtest::rec;

namespace {

TEST(CropFrameRules, WidthsPerGear)
{
    // Each row is gear, divisor and frame width; gears 0 and 3 are not crop gears and give 0 for
    // both.
    const struct { int gear, n, width; } gears[] = {
        {2, 1, 276}, {4, 2, 146}, {6, 6, 59}, {8, 12, 37}, {10, 24, 26}, {0, 0, 0}, {3, 0, 0}};
    for (const auto &g : gears) {
        EXPECT_EQ(timeline::cropDivisor(g.gear), g.n) << g.gear;
        EXPECT_EQ(timeline::cropFrameWidth(g.gear), g.width) << g.gear;
    }
}

TEST(CropFrameRules, RegionsOfAPress)
{
    const int w = 276;
    // With w = 276, a press at x 0..5 is region 21, at 6..270 is 22 and at 271..276 is 23, on rows
    // 1 to 39; row 0 gives 10, 11 or 12 by column, and row 40 or x past w gives 11.
    const struct { int x, y, region; } points[] = {
        {0, 10, 21}, {5, 10, 21}, {6, 10, 22}, {w - 6, 10, 22}, {w - 5, 10, 23}, {w, 10, 23},
        {0, 1, 21}, {100, 39, 22}, {0, 0, 10}, {100, 0, 11}, {w - 1, 0, 12}, {100, 40, 11}, {w + 1, 10, 11}};
    for (const auto &p : points)
        EXPECT_EQ(cropframe::region(QPoint(p.x, p.y), w), p.region) << p.x << "," << p.y;
}

TEST(CropFrameRules, DragsMoveAndResizeWithinTheOverlay)
{
    // QRect's right() is left + width - 1, so 443 and 276 give 718; the expected rects are built
    // from corner points to show left and right directly.
    const QRect atPress(443, 13, 276, 26); // left 443, right 718
    const int wp = 900;
    struct Case { const char *what; int region, dx; QRect result; };
    // For example, the body moved by 50 spans 493..768, while moved by 200 it would end at 918, so
    // it is pinned at 900 with its left at 624. The left handle moved by 265 leaves 708..718, 11
    // pixels, and is refused; moved by 260 it leaves 16 pixels and is accepted.
    const Case cases[] = {
        {"right handle widens", 23, 50, QRect(QPoint(443, 13), QPoint(768, 38))},
        {"body moves", 22, 50, QRect(QPoint(493, 13), QPoint(768, 38))},
        {"left handle narrows", 21, 50, QRect(QPoint(493, 13), QPoint(718, 38))},
        {"right handle past the left edge is too narrow", 23, -500, QRect()},
        {"body against the left edge is pinned at 0", 22, -500, QRect(QPoint(0, 13), QPoint(276, 38))},
        {"left handle against the left edge stops at 0", 21, -500, QRect(QPoint(0, 13), QPoint(718, 38))},
        {"right handle against the right edge", 23, 200, QRect(QPoint(443, 13), QPoint(900, 38))},
        {"body against the right edge", 22, 200, QRect(QPoint(624, 13), QPoint(900, 38))},
        {"left handle while the frame would pass the right edge", 21, 200, QRect(QPoint(643, 13), QPoint(718, 38))},
        {"left handle to 11 pixels is refused", 21, 265, QRect()},
        {"left handle to 16 pixels is taken", 21, 260, QRect(QPoint(703, 13), QPoint(718, 38))},
        {"the top row moves nothing", 11, 50, QRect()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(cropframe::dragged(c.region, atPress, c.dx, wp), c.result) << c.what;
    // A frame only 19 pixels tall is refused for a body drag even with room to move.
    EXPECT_TRUE(cropframe::dragged(22, QRect(0, 0, 100, 19), 10, wp).isNull()); // too low
}

class CropFrame : public pbtest::TimelineTest
{
protected:
    void SetUp() override
    {
        TimelineTest::SetUp();
        // The spy counts sendStartDownload; its first two arguments are the start and end seconds
        // of the chosen range.
        downloads = std::make_unique<QSignalSpy>(timeline.get(), &PlayBackVideoTimeSelect::sendStartDownload);
    }
    // Plays up to `second` so that it is the last shown second.
    void showSecond(int second)
    {
        // Makes the whole day playable before the playing second is set.
        timeline->getVideoStartEndTime(int(kDay), int(kDay + 86399));
        timeline->getPlayingVideoTime(kDay + unsigned(second));
    }
    std::unique_ptr<QSignalSpy> downloads;
};

TEST_F(CropFrame, CompleteHandsOnTheRangeUnderTheFrame)
{
    timeline->createCropFrame();
    EXPECT_FALSE(timeline->getCropWgtIsExist()); // no table, no frame
    giveDay({rec(40000, 50000, 1)});
    showSecond(43200);
    timeline->createCropFrame();
    ASSERT_TRUE(timeline->getCropWgtIsExist());
    EXPECT_EQ(timeline->gear(), 2);
    EXPECT_EQ(timeline->scrollValue(), 36990);
    PlayBackCropframe *frame = timeline->cropFrame();
    EXPECT_EQ(frame->objectName(), "cropFrame");
    EXPECT_EQ(frame->geometry(), QRect(443, 13, 276, 26));
    QPushButton *finish = timeline->cropFinishButton(), *cancel = timeline->cropCancelButton();
    EXPECT_EQ(finish->objectName(), "crop_finish_btn");
    EXPECT_EQ(cancel->objectName(), "crop_cancel_btn");
    // The buttons sit 40 pixels down: finish 8 pixels right of the frame's centre (443 + 138), and
    // cancel mirrored 8 pixels left of it by its own width.
    EXPECT_EQ(finish->pos(), QPoint(443 + 138 + 8, 40));
    EXPECT_EQ(cancel->pos(), QPoint(443 + 138 - cancel->width() - 8, 40));
    finish->click();
    ASSERT_EQ(downloads->count(), 1);
    // The handed-on range is 300 seconds wide and starts one second past the shown second 43200.
    EXPECT_EQ(downloads->at(0).at(0).toInt(), int(kDay + 43201));
    EXPECT_EQ(downloads->at(0).at(1).toInt(), int(kDay + 43501));
    EXPECT_FALSE(timeline->getCropWgtIsExist());
}

// In the second copy of the day the frame's place counts from the second ruler.
TEST_F(CropFrame, RangeInTheSecondCopy)
{
    giveDay({rec(0, 50000, 1)});
    showSecond(3600); // below 11200: second copy
    timeline->createCropFrame();
    const int v = timeline->scrollValue();
    // The second copy of the day begins at 74880 pixels, so the scroll lands beyond that point
    // rather than in the first copy.
    EXPECT_EQ(v, 74880 + 3120 - 450);
    timeline->cropFinishButton()->click();
    ASSERT_EQ(downloads->count(), 1);
    // Pixels turn into seconds as x * 86400 / 74880 counted from the second ruler: x0 is the
    // frame's left plus 8 plus the scroll past 74880, and the end adds 260 pixels.
    const qint64 x0 = 443 + 8 + v - 74880;
    EXPECT_EQ(downloads->at(0).at(0).toInt(), int(kDay + x0 * 86400 / 74880));
    EXPECT_EQ(downloads->at(0).at(1).toInt(), int(kDay + (x0 + 260) * 86400 / 74880));
}

TEST_F(CropFrame, CutButtonTogglesAndANewTableCloses)
{
    giveDay({rec(40000, 50000, 1)});
    timeline->createCropFrame();
    EXPECT_TRUE(timeline->getCropWgtIsExist());
    // A call on an open frame closes it, so createCropFrame acts as the cut button's toggle.
    timeline->createCropFrame();
    EXPECT_FALSE(timeline->getCropWgtIsExist());
    timeline->createCropFrame();
    timeline->cropCancelButton()->click();
    EXPECT_FALSE(timeline->getCropWgtIsExist());
    timeline->createCropFrame();
    // Loading a table again closes an open frame, even when its records are the same.
    giveDay({rec(40000, 50000, 1)});
    EXPECT_FALSE(timeline->getCropWgtIsExist());
    timeline->createCropFrame();
    EXPECT_TRUE(timeline->getCropWgtIsExist());
    EXPECT_EQ(downloads->count(), 0);
}

// A gear change resizes the frame to about five minutes; only a cloud device keeps the handles
// from widening it again.
TEST_F(CropFrame, GearChangesResizeTheFrame)
{
    for (bool cloud : {false, true}) {
        timeline->setIsQvCamera(cloud);
        giveDay({rec(40000, 50000, 1)});
        timeline->createCropFrame();
        const struct { bool out; int gear; int width; } steps[] = {
            {true, 4, 146}, {true, 6, 59}, {true, 8, 37}, {true, 10, 26}, {false, 8, 37}};
        for (const auto &s : steps) {
            s.out ? timeline->reduceGears() : timeline->enLargeGears();
            EXPECT_EQ(timeline->gear(), s.gear);
            EXPECT_EQ(timeline->cropFrame()->width(), s.width) << cloud << " " << s.gear;
            // Only the cloud device caps the maximum width at the current width; otherwise the
            // handles may widen the frame back to 276.
            EXPECT_EQ(timeline->cropFrame()->maximumWidth(), cloud ? s.width : 276) << cloud << " " << s.gear;
        }
        // Closes the frame and steps from gear 8 back to gear 2, so the next pass starts from the
        // same state.
        timeline->createCropFrame();
        timeline->enLargeGears();
        timeline->enLargeGears();
        timeline->enLargeGears();
    }
}

TEST_F(CropFrame, DragsOnTheRealFrame)
{
    giveDay({rec(40000, 50000, 1)});
    timeline->createCropFrame();
    PlayBackCropframe *frame = timeline->cropFrame();
    QPushButton *finish = timeline->cropFinishButton();
    // The body against the left edge is pinned at 0 and the buttons follow.
    mouse(frame, QEvent::MouseButtonPress, QPoint(100, 10));
    mouse(frame, QEvent::MouseMove, QPoint(100 - 1000, 10));
    mouse(frame, QEvent::MouseButtonRelease, QPoint(100 - 1000, 10));
    // Dragging the body 1000 pixels left pins it at x 0, and the finish button recentres at half
    // the width plus 8.
    EXPECT_EQ(frame->x(), 0);
    EXPECT_EQ(finish->x(), frame->width() / 2 + 8);
    // The left handle narrows it; a press on the top row does nothing.
    mouse(frame, QEvent::MouseButtonPress, QPoint(2, 10));
    mouse(frame, QEvent::MouseMove, QPoint(102, 10));
    mouse(frame, QEvent::MouseButtonRelease, QPoint(102, 10));
    // With the left handle moved 100 right, left becomes 100 and right stays 275, so the width
    // drops from 276 to 176.
    EXPECT_EQ(frame->geometry(), QRect(100, 13, 176, 26));
    mouse(frame, QEvent::MouseButtonPress, QPoint(50, 0));
    mouse(frame, QEvent::MouseMove, QPoint(150, 0));
    mouse(frame, QEvent::MouseButtonRelease, QPoint(150, 0));
    // Row 0 is the top row (region 11 for x 50), so the drag leaves the geometry unchanged.
    EXPECT_EQ(frame->geometry(), QRect(100, 13, 176, 26));
}

} // namespace
