// The cloud clip bar: time texts, the slider in tenths of a second and its fractions, the player
// callbacks while the slider is held, play and full-screen looks, and the day of a clip.
#include "06_PbVideowindows/cloudsetting.h"

#include "home_test.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>

#include <memory>

namespace {

// The rows fit min + (max − min) × x / width rounded down: x 100 of width 500 on 10..20 gives 10 +
// 10 × 100 / 500 = 12, and x 499 gives 299.4, cut to 299; a zero width gives the minimum.
TEST(CloudClipRules, SliderValueAndDayOfAPicture)
{
    const struct { int x, width, min, max, value; } values[] = {
        {0, 500, 0, 300, 0}, {499, 500, 0, 300, 299}, {250, 500, 0, 300, 150}, {100, 500, 10, 20, 12},
        {10, 0, 5, 300, 5}, {300, 600, 0, 3600000, 1800000}};
    for (const auto &v : values)
        EXPECT_EQ(cloudclip::sliderValueAt(v.x, v.width, v.min, v.max), v.value) << v.x << " " << v.width;
    // The eight-digit folder in the path becomes the yyyy-MM-dd day; a path without such a folder
    // yields the blank pattern in the last row.
    EXPECT_EQ(cloudclip::dayOfPicture("/home/u/UserData/Alarm/77/20250301/image/1740800000_a.jpg"), "2025-03-01");
    EXPECT_EQ(cloudclip::dayOfPicture("C:/x/20251231/image/a.jpg"), "2025-12-31");
    EXPECT_EQ(cloudclip::dayOfPicture("/no/day/folder/a.jpg"), "    -  -");
}

class ClipBar : public velkor::test::HomeTest
{
protected:
    void SetUp() override
    {
        HomeTest::SetUp();
        copyResources();
        bar = std::make_unique<cloudSetting>();
        // A fixed size gives the slider a real width, so the mouse positions below land on
        // distinct values.
        bar->resize(1063, 160);
        bar->show();
        QApplication::processEvents();
    }
    // Press and move report the left button held, while release reports none. The event is sent
    // directly, so the slider has handled it before the next assertion.
    void sliderMouse(QEvent::Type type, int x)
    {
        QSlider *s = bar->slider();
        const QPoint p(x, s->height() / 2);
        QMouseEvent e(type, p, s->mapToGlobal(p), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(s, &e);
    }
    std::unique_ptr<cloudSetting> bar;
};

TEST_F(ClipBar, ClipLengthAndTimes)
{
    // 3725 s is 1 h 2 min 5 s; with false the start time and the slider stay at zero.
    bar->setTimeLabel(3725, false);
    EXPECT_EQ(bar->endText(), "01:02:05");
    EXPECT_EQ(bar->startText(), "00:00:00");
    EXPECT_EQ(bar->slider()->value(), 0);
    // 360000 s is 100 h, so the hours take three digits. With true the start and the slider jump
    // to the end, and the maximum is counted in tenths of a second (3600000).
    bar->setTimeLabel(360000, true);
    EXPECT_EQ(bar->endText(), "100:00:00");
    EXPECT_EQ(bar->startText(), "100:00:00");
    EXPECT_EQ(bar->slider()->maximum(), 3600000);
    EXPECT_EQ(bar->slider()->value(), 3600000);
    bar->backToLocal();
    EXPECT_EQ(bar->slider()->maximum(), 0);
    EXPECT_EQ(bar->startText(), "00:00:00");
    EXPECT_EQ(bar->endText(), "00:00:00");
}

// The value is set before the maximum, so the first position after a zero maximum stays at 0.
TEST_F(ClipBar, PositionCallbacksMoveTheSlider)
{
    bar->getVideoPosition_cb_void(12.25, 30.0);
    EXPECT_EQ(bar->slider()->value(), 0);
    EXPECT_EQ(bar->slider()->maximum(), 300);
    EXPECT_EQ(bar->startText(), "00:00:12");
    // The second call sees maximum 300: 12.25 × 10 = 122.5, which becomes 123.
    bar->getVideoPosition_cb_void(12.25, 30.0);
    EXPECT_EQ(bar->slider()->value(), 123); // halves away from zero
    // 29.94 × 10 = 299.4 gives 299, and the start text drops the fraction.
    bar->getVideoPosition_cb_void(29.94, 30.0);
    EXPECT_EQ(bar->slider()->value(), 299);
    EXPECT_EQ(bar->startText(), "00:00:29");
}

TEST_F(ClipBar, ThePressedSliderSeeksByFractionOnRelease)
{
    QSignalSpy seeks(bar.get(), &cloudSetting::videoSeek);
    // No clip length yet: nothing to seek to.
    sliderMouse(QEvent::MouseButtonPress, 10);
    // With a zero maximum a press and release emit no seek and leave the slider unpressed.
    sliderMouse(QEvent::MouseButtonRelease, 10);
    EXPECT_EQ(seeks.count(), 0);
    EXPECT_FALSE(bar->isSliderPressed());

    // A 30 s clip gives the slider a maximum of 300.
    bar->getVideoPosition_cb_void(0, 30.0);
    const int w = bar->slider()->width();
    sliderMouse(QEvent::MouseButtonPress, w / 2);
    EXPECT_TRUE(bar->isSliderPressed());
    // A press jumps straight to the clicked fraction, in integer steps: with a width of 1000, x =
    // 500 gives 150.
    EXPECT_EQ(bar->slider()->value(), 300 * (w / 2) / w);
    // While held the player does not move it; the end still does, but leaves the start time.
    bar->getVideoPosition_cb_void(5.0, 30.0);
    EXPECT_EQ(bar->slider()->value(), 300 * (w / 2) / w);
    EXPECT_EQ(bar->startText(), "00:00:00");
    // Even while held, the end callback moves the slider to its maximum and shows the pause icon,
    // but the start text stays.
    bar->setTimeLabel(30, false);
    bar->setPlayerStart();
    bar->videoPlayEnd_cb_void(0);
    EXPECT_EQ(bar->slider()->value(), 300);
    EXPECT_EQ(bar->iconOf("pushButton_4"), ":/image/detect_pause.png");
    EXPECT_FALSE(bar->isPlaying());
    EXPECT_EQ(bar->startText(), "00:00:00");
    // Moving while held drags the value: with a width of 1000, x = 250 gives 75.
    sliderMouse(QEvent::MouseMove, w / 4);
    EXPECT_EQ(bar->slider()->value(), 300 * (w / 4) / w);
    sliderMouse(QEvent::MouseButtonRelease, w / 4);
    ASSERT_EQ(seeks.count(), 1);
    // The seek carries value / maximum, 75 / 300 = 0.25 in that example.
    EXPECT_DOUBLE_EQ(seeks.at(0).at(0).toDouble(), double(300 * (w / 4) / w) / 300);
    EXPECT_FALSE(bar->isSliderPressed());
    // Released, the end callback also shows the end time.
    bar->videoPlayEnd_cb_void(0);
    EXPECT_EQ(bar->startText(), bar->endText());
}

TEST_F(ClipBar, PlayPauseAndFullScreenLooks)
{
    QSignalSpy plays(bar.get(), &cloudSetting::cloudPlayPauseSignal);
    QSignalSpy max(bar.get(), &cloudSetting::playBackScreenMax);
    // A zero duration does not mark the bar as playing; any positive one does and shows the play
    // icon.
    bar->getVideoMediaInfo_cb_void(0);
    EXPECT_FALSE(bar->isPlaying());
    bar->getVideoMediaInfo_cb_void(12.5);
    EXPECT_TRUE(bar->isPlaying());
    EXPECT_EQ(bar->iconOf("pushButton_4"), ":/image/detect_play.png");
    // From a paused state, each click flips the state and emits the new one: first true, then
    // false.
    bar->setPlayStatus(false);
    bar->button("pushButton_4")->click();
    ASSERT_EQ(plays.count(), 1);
    EXPECT_TRUE(plays.at(0).at(0).toBool());
    bar->button("pushButton_4")->click();
    EXPECT_FALSE(plays.at(1).at(0).toBool());

    QPushButton *full = bar->button("pushButton");
    // Each click toggles the icon and tooltip and emits playBackScreenMax. setMaxPlayIcon only
    // sets the full-screen look, so the count stays at 2.
    full->click();
    EXPECT_EQ(bar->iconOf("pushButton"), ":/image/max_back.png");
    EXPECT_EQ(full->toolTip(), "退出全屏");
    full->click();
    EXPECT_EQ(max.count(), 2);
    EXPECT_EQ(bar->iconOf("pushButton"), ":/image/max.png");
    EXPECT_EQ(full->toolTip(), "全屏");
    bar->setMaxPlayIcon();
    EXPECT_TRUE(bar->isFullScreen());
    EXPECT_EQ(max.count(), 2);
}

TEST_F(ClipBar, ButtonsDayAndIcons)
{
    QSignalSpy next(bar.get(), &cloudSetting::detectNext), prev(bar.get(), &cloudSetting::detectPrev),
        cal(bar.get(), &cloudSetting::showCustomCalender), audio(bar.get(), &cloudSetting::showAudioSlider),
        download(bar.get(), &cloudSetting::downloadAlarmVideoSignal);
    // Each button emits exactly one signal, each on its own spy.
    for (const char *b : {"detectNextBtn", "detectPreBtn", "pushButton_7", "pushButton_6", "downloadBtn"})
        bar->button(b)->click();
    for (QSignalSpy *s : {&next, &prev, &cal, &audio, &download})
        EXPECT_EQ(s->count(), 1);
    // The date label takes its day from a picture path the same way dayOfPicture does, while
    // setcalendarLabelText shows its text as given.
    bar->setcalendarLabel("/h/UserData/Alarm/5/20260105/image/p.jpg");
    EXPECT_EQ(bar->dateText(), "2026-01-05");
    bar->setcalendarLabelText("2026-01-06");
    EXPECT_EQ(bar->dateText(), "2026-01-06");
    // The "none" icons only change the look: the button stays enabled.
    bar->setPreButtonIcon(false);
    bar->setNextButtonIcon(false);
    EXPECT_EQ(bar->iconOf("detectPreBtn"), ":/image/pre_none.png");
    EXPECT_EQ(bar->iconOf("detectNextBtn"), ":/image/next_none.png");
    EXPECT_TRUE(bar->button("detectNextBtn")->isEnabled());
    bar->setNextButtonIcon(true);
    EXPECT_EQ(bar->iconOf("detectNextBtn"), ":/image/next.png");
    EXPECT_EQ(bar->alarmCalenderBtnName(), "pushButton_7");
    EXPECT_TRUE(bar->styleSheet().contains("QLabel#startTimeLab {color:#A0A0A0}"));
}

} // namespace
