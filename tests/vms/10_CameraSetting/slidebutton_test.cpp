/*
 * Drives SlideButton's knob animation by calling updateValue by hand instead of waiting on its
 * timer, reading the knob offset after each tick. A press flips the state, emits statusChanged
 * before the knob moves, and sets a target offset and a per-tick step. Ticks move the knob by the
 * step until a tick finds it at or past the target, which puts it on the target and stops the
 * movement. The remaining tests cover restoring a state without a signal, setChecked repainting
 * without moving the knob, the track's alpha when disabled, and the defaults.
 */
#include "10_CameraSetting/slidebutton.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Ticks the animation by hand until it stops (bounded), returning the knob offsets seen.
std::vector<int> runAnimation(SlideButton &button)
{
    // The 500-tick bound ends the loop even if the knob never stops, so such a failure shows in
    // the comparison rather than as a hang.
    std::vector<int> positions;
    for (int i = 0; i < 500 && button.isMoving(); ++i) {
        button.updateValue();
        positions.push_back(button.startX());
    }
    return positions;
}

// In every case the target is width minus height and the step is width / 10, at least 1: 50 x 20
// gives 30 and 5, 45 x 20 gives 25 and 4, 8 x 4 gives 4 and 1.
struct StepCase
{
    int width, height, step, target;
    std::vector<int> positions;
};

TEST(SlideButton, PressSlidesTheKnobStepByStep)
{
    const StepCase cases[] = {
        {50, 20, 5, 30, {5, 10, 15, 20, 25, 30, 30}},
        {45, 20, 4, 25, {4, 8, 12, 16, 20, 24, 28, 25}},
        // Narrower than 10 px: one pixel a tick, so the knob still arrives and the timer stops.
        {8, 4, 1, 4, {1, 2, 3, 4, 4}},
        {9, 5, 1, 4, {1, 2, 3, 4, 4}},
    };
    for (const StepCase &c : cases) {
        SlideButton button;
        button.resize(c.width, c.height);
        // Read from inside the slot, so it records where the knob was when the signal fired; 0
        // means the signal comes before any movement.
        int knobWhenSignalled = -1;
        QObject::connect(&button, &SlideButton::statusChanged,
                         [&] { knobWhenSignalled = button.startX(); });
        QSignalSpy spy(&button, &SlideButton::statusChanged);
        QTest::mousePress(&button, Qt::LeftButton);
        ASSERT_EQ(spy.count(), 1);
        EXPECT_TRUE(spy.at(0).at(0).toBool());
        EXPECT_EQ(knobWhenSignalled, 0) << c.width;
        EXPECT_EQ(button.step(), c.step) << c.width;
        EXPECT_EQ(button.endX(), c.target) << c.width;
        EXPECT_TRUE(button.isMoving());
        // For 45 px the knob passes the target at 28 and is pulled back to 25 on the next tick,
        // which also stops it.
        EXPECT_EQ(runAnimation(button), c.positions) << c.width;
        EXPECT_FALSE(button.isMoving());
    }
}

// After three ticks the knob is at 15; a second press emits false, sets the target to 0, and the
// knob returns from 15, not from 30, in steps of 5.
TEST(SlideButton, PressWhileMovingReversesFromWhereTheKnobIs)
{
    SlideButton button;
    button.resize(50, 20);
    QSignalSpy spy(&button, &SlideButton::statusChanged);
    QTest::mousePress(&button, Qt::LeftButton);
    button.updateValue();
    button.updateValue();
    button.updateValue();
    EXPECT_EQ(button.startX(), 15);
    QTest::mousePress(&button, Qt::LeftButton);
    ASSERT_EQ(spy.count(), 2);
    EXPECT_FALSE(spy.at(1).at(0).toBool());
    EXPECT_EQ(button.endX(), 0);
    EXPECT_EQ(runAnimation(button), (std::vector<int>{10, 5, 0, 0}));
}

TEST(SlideButton, RestoreSetsStateSilently)
{
    SlideButton button;
    button.resize(50, 20);
    button.setAnimation(false);
    QSignalSpy spy(&button, &SlideButton::statusChanged);
    // Without animation, restore puts the knob straight on the end for the state (30 on, 0 off)
    // and never emits statusChanged.
    button.slideBtnrestore(true);
    EXPECT_TRUE(button.checked());
    EXPECT_EQ(button.startX(), 30);
    EXPECT_FALSE(button.isMoving());
    button.slideBtnrestore(false);
    EXPECT_EQ(button.startX(), 0);
    EXPECT_EQ(spy.count(), 0);

    // With animation on, restore slides like a press but still says nothing.
    button.setAnimation(true);
    button.slideBtnrestore(true);
    EXPECT_TRUE(button.isMoving());
    EXPECT_EQ(runAnimation(button).back(), 30);
    EXPECT_EQ(spy.count(), 0);
}

// Rendering into a transparent ARGB image means any pixel read comes only from what the button
// paints.
QImage render(SlideButton &button)
{
    QImage img(button.size(), QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    button.render(&img, QPoint(), QRegion(), QWidget::RenderFlags());
    return img;
}

TEST(SlideButton, SetCheckedChangesColoursButNotTheKnob)
{
    SlideButton button;
    button.resize(50, 20);
    QSignalSpy spy(&button, &SlideButton::statusChanged);
    button.setChecked(true);
    EXPECT_TRUE(button.checked());
    EXPECT_EQ(button.startX(), 0);
    EXPECT_EQ(spy.count(), 0);
    const QImage img = render(button);
    // Right end of the track shows the on colour; the knob (white) is still on the left.
    EXPECT_EQ(img.pixelColor(44, 10), QColor(254, 164, 3));
    // The middle of the track, where the end circles and the bar overlap, is filled too.
    EXPECT_EQ(img.pixelColor(25, 10), QColor(254, 164, 3));
    EXPECT_EQ(img.pixelColor(25, 1), QColor(254, 164, 3));
    // Pixel (10,10) lies inside the knob at the left end, where setChecked left it.
    EXPECT_EQ(img.pixelColor(10, 10), QColor(Qt::white));
}

// The off colour is given alpha 100; enabled, the track is painted fully opaque, disabled it keeps
// about that alpha, one unit allowed for blending rounding.
TEST(SlideButton, TrackIsOpaqueWhileEnabledAndKeepsItsAlphaWhenDisabled)
{
    SlideButton button;
    button.resize(50, 20);
    button.setBgColorOff(QColor(190, 190, 190, 100));
    EXPECT_EQ(render(button).pixelColor(44, 10).alpha(), 255);
    button.setEnabled(false);
    EXPECT_NEAR(render(button).pixelColor(44, 10).alpha(), 100, 1);
}

// Radius 5 and space 2 are the defaults, and the on colour #FEA403 is the (254, 164, 3) the render
// test reads from the track.
TEST(SlideButton, DefaultsAndSetters)
{
    SlideButton button;
    EXPECT_EQ(button.space(), 2);
    EXPECT_EQ(button.radius(), 5);
    EXPECT_FALSE(button.checked());
    EXPECT_TRUE(button.animation());
    EXPECT_EQ(button.bgColorOn(), QColor("#FEA403"));
    EXPECT_EQ(button.bgColorOff(), QColor("#BEBEBE"));
    EXPECT_EQ(button.sliderColorOn(), QColor(Qt::white));
    button.setSpace(4);
    button.setTextOn("on");
    button.setShowCircle(true);
    EXPECT_EQ(button.space(), 4);
    EXPECT_EQ(button.textOn(), "on");
    EXPECT_TRUE(button.showCircel());
}

} // namespace
