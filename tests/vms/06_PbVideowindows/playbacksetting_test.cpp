// The playback tool bar: speed steps by the label's text, the speed reset and its order against
// play and next frame, cut, stop, speaker and full screen, and the day it keeps.
#include "06_PbVideowindows/playbacksetting.h"

#include "06_PbVideowindows/playbackhelpers.h"
#include "home_test.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// Table test of the pbspeed step functions. Each row holds a label, then the text, direction and
// factor expected one step slower, then the same one step faster, and nullptr where no step may
// exist. The rows show the pattern: below 1x the direction is 0 and the factor is the denominator
// (1/4x gives 0, 4). 1x itself is 0, 0. Above 1x the direction is 1 and the factor is the
// multiplier. The ends (1/8x, 8x) and unknown labels such as 3x give invalid steps.
TEST(SpeedSteps, ByTheLabelText)
{
    struct Row { const char *label; const char *slower; int sd, sf; const char *faster; int fd, ff; };
    const Row rows[] = {
        {"1/8x", nullptr, 0, 0, "1/4x", 0, 4}, {"1/4x", "1/8x", 0, 8, "1/2x", 0, 2},
        {"1/2x", "1/4x", 0, 4, "1x", 0, 0},     {"1x", "1/2x", 0, 2, "2x", 1, 2},
        {"2x", "1x", 1, 0, "4x", 1, 4},         {"4x", "2x", 1, 2, "8x", 1, 8},
        {"8x", "4x", 1, 4, nullptr, 0, 0},      {"3x", nullptr, 0, 0, nullptr, 0, 0},
        {"", nullptr, 0, 0, nullptr, 0, 0}};
    for (const Row &r : rows) {
        const pbspeed::Step down = pbspeed::slower(QString::fromLatin1(r.label));
        // ASSERT ends the test on a validity mismatch, so the fields of an invalid step are never
        // compared.
        ASSERT_EQ(down.valid, r.slower != nullptr) << r.label;
        if (down.valid) {
            EXPECT_EQ(down.text, QString::fromLatin1(r.slower)) << r.label;
            EXPECT_EQ(down.direction, r.sd) << r.label;
            EXPECT_EQ(down.factor, r.sf) << r.label;
        }
        const pbspeed::Step up = pbspeed::faster(QString::fromLatin1(r.label));
        ASSERT_EQ(up.valid, r.faster != nullptr) << r.label;
        if (up.valid) {
            EXPECT_EQ(up.text, QString::fromLatin1(r.faster)) << r.label;
            EXPECT_EQ(up.direction, r.fd) << r.label;
            EXPECT_EQ(up.factor, r.ff) << r.label;
        }
    }
    // A reset always lands on 1x with factor 0. Its direction tells which side it comes from: 0
    // from a slower speed, 1 from a faster one. At 1x or with unknown text it is invalid, which is
    // why play at 1x emits no speed signal below.
    const struct { const char *label; bool valid; int direction; } resets[] = {
        {"1/8x", true, 0}, {"1/4x", true, 0}, {"1/2x", true, 0}, {"1x", false, 0},
        {"2x", true, 1}, {"4x", true, 1}, {"8x", true, 1}, {"fast", false, 0}};
    for (const auto &r : resets) {
        const pbspeed::Step s = pbspeed::reset(QString::fromLatin1(r.label));
        EXPECT_EQ(s.valid, r.valid) << r.label;
        if (s.valid) {
            EXPECT_EQ(s.text, "1x");
            EXPECT_EQ(s.direction, r.direction) << r.label;
            EXPECT_EQ(s.factor, 0);
        }
    }
}

// Each test gets a fresh PlayBackSetting built after HomeTest setup and the resource copy. Every
// signal it emits is appended to events as a short word, so tests compare the exact order of
// emission.
class ToolBar : public velkor::test::HomeTest
{
protected:
    void SetUp() override
    {
        HomeTest::SetUp();
        copyResources();
        bar = std::make_unique<PlayBackSetting>();
        // Every signal the page listens to, in the order it arrives.
        auto note = [this](const QString &what) { return [this, what] { events << what; }; };
        connect(&PlayBackSetting::playBackPlayVideo, note("play"));
        connect(&PlayBackSetting::playBackNext, note("next"));
        connect(&PlayBackSetting::playBackStopVideo, note("stop"));
        connect(&PlayBackSetting::playBackVideoCrop, note("crop"));
        connect(&PlayBackSetting::playBackCropVideo, note("pause for crop"));
        connect(&PlayBackSetting::playBackSetAudioVolume, note("volume"));
        connect(&PlayBackSetting::playBackScreenMax, note("max"));
        connect(&PlayBackSetting::playBackVideoDownload, note("tasks"));
        connect(&PlayBackSetting::showCustomCalender, note("calendar"));
        connect(&PlayBackSetting::playBackScreenReduced, note("zoom out"));
        connect(&PlayBackSetting::playBackScreenEnlarged, note("zoom in"));
        connect(&PlayBackSetting::playBackScreenSelect, note("split"));
        // playBackSpeedSelect carries two ints, so it gets its own lambda that records "speed
        // direction factor" instead of going through note.
        QObject::connect(bar.get(), &PlayBackSetting::playBackSpeedSelect, bar.get(),
                         [this](int d, int f) { events << QStringLiteral("speed %1 %2").arg(d).arg(f); });
    }
    // bar is both sender and context, so each lambda is dropped with bar. Sender and receiver
    // share a thread, so the connection is direct and a click fills events before click() returns.
    template <typename Signal, typename F>
    void connect(Signal signal, F f)
    {
        QObject::connect(bar.get(), signal, bar.get(), f);
    }
    // Finds the button by object name through bar->button and clicks it; the signals arrive
    // synchronously.
    void click(const char *name) { bar->button(name)->click(); }
    // Returns and clears the log, so each check sees only what happened since the previous take().
    QStringList take()
    {
        QStringList out = events;
        events.clear();
        return out;
    }
    std::unique_ptr<PlayBackSetting> bar;
    QStringList events;
};

TEST_F(ToolBar, SpeedButtonsStepTheLabel)
{
    EXPECT_EQ(bar->speedText(), "1x");
    // From 1x, three clicks go 1/2x, 1/4x, 1/8x; at 1/8x speedStep reads -8.
    for (int i = 0; i < 4; ++i)
        click("pushButton_11");
    EXPECT_EQ(take(), (QStringList{"speed 0 2", "speed 0 4", "speed 0 8"})); // the fourth does nothing at 1/8x
    EXPECT_EQ(bar->speedText(), "1/8x");
    EXPECT_EQ(bar->speedStep(), -8);
    // The page may set another text; stepping reads the text, not the stored step.
    bar->playBackSetPlaybackSpeed("4x");
    click("pushButton_12");
    click("pushButton_12");
    EXPECT_EQ(take(), (QStringList{"speed 1 8"}));
    EXPECT_EQ(bar->speedText(), "8x");
    // speedSupport(false) disables both speed buttons.
    bar->speedSupport(false);
    EXPECT_FALSE(bar->button("pushButton_11")->isEnabled());
    EXPECT_FALSE(bar->button("pushButton_12")->isEnabled());
}

TEST_F(ToolBar, PlayAndStopResetTheSpeedAfterTheirOwnSignal)
{
    bar->playBackSetPlaybackSpeed("4x");
    // pushButton_9 toggles play and pause. From 4x, play is emitted first and the reset (1, 0)
    // after it. The second click is already at 1x, so only play follows.
    click("pushButton_9");
    EXPECT_EQ(take(), (QStringList{"play", "speed 1 0"}));
    EXPECT_EQ(bar->speedText(), "1x");
    EXPECT_TRUE(bar->isPlaying());
    EXPECT_EQ(bar->button("pushButton_9")->toolTip(), "暂停");
    click("pushButton_9");
    EXPECT_EQ(take(), (QStringList{"play"}));
    EXPECT_EQ(bar->button("pushButton_9")->toolTip(), "播放");

    // Stop is the reverse order: from 1/2x the reset (0, 0) comes before stop. isPlaying stays
    // true until the page calls playBackChangePlayIcon.
    bar->setPlayVideoStatus(true);
    bar->playBackSetPlaybackSpeed("1/2x");
    click("pushButton_8");
    EXPECT_EQ(take(), (QStringList{"speed 0 0", "stop"}));
    EXPECT_TRUE(bar->isPlaying()); // the page sets the look after a stop
    bar->playBackChangePlayIcon();
    EXPECT_FALSE(bar->isPlaying());
    EXPECT_TRUE(take().isEmpty());
}

// A queued next-frame connection (as the page makes it) receives the steps after the reset.
TEST_F(ToolBar, NextFrameStepsTwiceAwayFromNormalSpeed)
{
    // At 1x next frame emits once. At 1/2x it emits twice, then resets, all on direct connections.
    click("pushButton_10");
    EXPECT_EQ(take(), (QStringList{"next"}));
    bar->playBackSetPlaybackSpeed("1/2x");
    click("pushButton_10");
    EXPECT_EQ(take(), (QStringList{"next", "next", "speed 0 0"}));
    EXPECT_EQ(bar->speedText(), "1x");

    QStringList page;
    // The page's queued slot runs only at processEvents, after the direct speed slot, so it sees
    // speed 1 0 before both steps.
    QObject::connect(bar.get(), &PlayBackSetting::playBackNext, bar.get(), [&page] { page << "step"; }, Qt::QueuedConnection);
    QObject::connect(bar.get(), &PlayBackSetting::playBackSpeedSelect, bar.get(),
                     [&page](int d, int f) { page << QStringLiteral("speed %1 %2").arg(d).arg(f); });
    bar->playBackSetPlaybackSpeed("8x");
    click("pushButton_10");
    QCoreApplication::processEvents();
    EXPECT_EQ(page, (QStringList{"speed 1 0", "step", "step"}));
}

TEST_F(ToolBar, CutPausesOnlyARunningPlayback)
{
    // Cut while stopped emits crop only. While playing it also emits pause for crop, and the bar
    // switches to paused with the play tooltip.
    click("pushButton_3");
    EXPECT_EQ(take(), (QStringList{"crop"}));
    bar->setPlayVideoStatus(true);
    click("pushButton_3");
    EXPECT_EQ(take(), (QStringList{"crop", "pause for crop"}));
    EXPECT_FALSE(bar->isPlaying());
    EXPECT_EQ(bar->button("pushButton_9")->toolTip(), "播放");
}

TEST_F(ToolBar, SpeakerFullScreenAndPlainButtons)
{
    // After setAudioSliderIsDisplay(false), the first speaker click emits nothing and the second
    // emits volume.
    bar->setAudioSliderIsDisplay(false);
    click("pushButton");
    EXPECT_TRUE(take().isEmpty());
    click("pushButton");
    EXPECT_EQ(take(), (QStringList{"volume"}));

    // Each full-screen click toggles the state and tooltip and emits max.
    // playBackVideoScreenMaxIcon turns it back on without a signal, so only two max events are
    // logged.
    click("pushButton_73");
    EXPECT_TRUE(bar->isFullScreen());
    EXPECT_EQ(bar->button("pushButton_73")->toolTip(), "退出全屏");
    click("pushButton_73");
    EXPECT_EQ(bar->button("pushButton_73")->toolTip(), "全屏");
    bar->playBackVideoScreenMaxIcon(); // the clip bar's switch: look only
    EXPECT_TRUE(bar->isFullScreen());
    EXPECT_EQ(take(), (QStringList{"max", "max"}));

    // Each of these five buttons emits its own single signal, in click order.
    for (const char *b : {"pushButton_4", "pushButton_5", "pushButton_69", "pushButton_70", "pushButton_72"})
        click(b);
    EXPECT_EQ(take(), (QStringList{"tasks", "calendar", "zoom out", "zoom in", "split"}));

    QPushButton *speaker = bar->button("pushButton");
    // The cache key shows whether the icon was replaced: 0 and 5 leave it, 1 changes it.
    const qint64 icon = speaker->icon().cacheKey();
    bar->playBackChangeAudioIcon(0);
    bar->playBackChangeAudioIcon(5);
    EXPECT_EQ(speaker->icon().cacheKey(), icon);
    bar->playBackChangeAudioIcon(1);
    EXPECT_NE(speaker->icon().cacheKey(), icon);
    EXPECT_EQ(bar->playBackGetBtn_5Name(), "pushButton_5");
    EXPECT_EQ(bar->playBackGetBtn_72Name(), "pushButton_72");
}

TEST_F(ToolBar, TheDayIsTodayUntilOneIsPickedAndThenKept)
{
    // The day defaults to today. getCurrDate gives that day's local midnight as unsigned UTC
    // seconds, the same on repeated calls. A picked date replaces it and is kept.
    EXPECT_EQ(bar->dateText(), QDate::currentDate().toString("yyyy-MM-dd"));
    const unsigned today = unsigned(pbhelpers::localMidnightUtc(QDate::currentDate()));
    EXPECT_EQ(bar->getCurrDate(), today);
    EXPECT_EQ(bar->getCurrDate(), today);
    bar->playBackSetCurrDate(QDate(2025, 3, 1));
    EXPECT_EQ(bar->getCurrDate(), unsigned(pbhelpers::localMidnightUtc(QDate(2025, 3, 1))));
    EXPECT_EQ(bar->dateText(), "2025-03-01");
}

TEST_F(ToolBar, ReadsItsSheet)
{
    // The sheet comes from the resources copied in SetUp.
    EXPECT_TRUE(bar->findChild<QWidget *>("PlayBackSetting_widget")->styleSheet().contains("QLabel#label_5{color: #A0A0A0;}"));
}

} // namespace
