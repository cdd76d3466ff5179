// The day timeline: where it starts, clicks and drags that seek or are refused, following the
// playing picture, dropping the update after a seek, and the zoom gears.
#include "timeline_fixture.h"

#include "06_PbVideowindows/cartainwidget.h"
#include "06_PbVideowindows/timelinemath.h"
#include "13_LoginPage/iotlogin.h"

#include <QScrollArea>

using pbtest::kDay;
using pbtest::rec;

namespace {

class DayTimeline : public pbtest::TimelineTest
{
protected:
    QStringList playingTexts()
    {
        QStringList out;
        for (const QList<QVariant> &args : *playing)
            out << args.at(0).toString();
        return out;
    }
    void SetUp() override
    {
        TimelineTest::SetUp();
        seeks = std::make_unique<QSignalSpy>(timeline.get(), &PlayBackVideoTimeSelect::sendCurrVideoStartTime);
        // The text goes out by pointer, valid only during the emission: read it there.
        QObject::connect(timeline.get(), &PlayBackVideoTimeSelect::sendCurrPlayingTime, timeline.get(),
                         [this](QString *t) { shown << *t; });
        playing = std::make_unique<QSignalSpy>(timeline.get(), &PlayBackVideoTimeSelect::sendCurrPlayingTime);
    }
    std::unique_ptr<QSignalSpy> seeks, playing;
    QStringList shown;
};

TEST_F(DayTimeline, StartsAtTheJunctionOfTheTwoDays)
{
    EXPECT_EQ(timeline->gear(), 8);
    EXPECT_EQ(timeline->daySpan(), 6240);
    EXPECT_EQ(timeline->viewWidth(), 900);
    EXPECT_EQ(timeline->scrollValue(), 5790);
    EXPECT_EQ(timeline->markerText(), "00:00:00");
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(timeline->rulers().at(i)->isVisible(), i == 8 || i == 9) << i;
    EXPECT_EQ(timeline->rulers().at(8)->x(), 0);
    EXPECT_EQ(timeline->rulers().at(9)->x(), 6240);
    // Without a table the mouse does nothing.
    click(550);
    EXPECT_EQ(seeks->count(), 0);
    EXPECT_EQ(timeline->scrollValue(), 5790);
}

TEST_F(DayTimeline, AClickBringsItsTimeUnderTheMarkerAndSeeks)
{
    giveDay({rec(3600, 7200, 1), rec(600, 1200, 4)});
    click(550);
    ASSERT_EQ(seeks->count(), 1);
    EXPECT_EQ(seeks->at(0).at(0).toUInt(), kDay + 1384);
    EXPECT_EQ(timeline->markerText(), "00:23:04");
    EXPECT_EQ(timeline->scrollValue(), 5890);
    EXPECT_EQ(timeline->selectedSecond(), 1384);
    EXPECT_EQ(timeline->lastShownSecond(), 1384u);
    EXPECT_TRUE(timeline->skipsNextUpdate());
    EXPECT_EQ(playing->count(), 0); // a release never reports a playing time
}

TEST_F(DayTimeline, SeeksPastTheLatestRecordAreRefused)
{
    giveDay({rec(1800, 3600, 1)});
    // A click at 01:43:36 stays where it is.
    click(899);
    EXPECT_EQ(seeks->count(), 0);
    EXPECT_EQ(timeline->scrollValue(), 5790);
    EXPECT_TRUE(timeline->skipsNextUpdate());
    // A drag 500 pixels to the left shows 01:55:23 while held, then springs back.
    mouse(timeline.get(), QEvent::MouseButtonPress, QPoint(450, 40));
    mouse(timeline.get(), QEvent::MouseMove, QPoint(-50, 40));
    EXPECT_EQ(timeline->scrollValue(), 6290);
    EXPECT_EQ(timeline->markerText(), "01:55:23");
    mouse(timeline.get(), QEvent::MouseButtonRelease, QPoint(-50, 40));
    EXPECT_EQ(seeks->count(), 0);
    EXPECT_EQ(timeline->scrollValue(), 5790);
    EXPECT_EQ(timeline->markerText(), "00:00:00");
    // Up to just before the end it is taken.
    drag(450, {450 - 259});
    ASSERT_EQ(seeks->count(), 1);
    EXPECT_EQ(seeks->at(0).at(0).toUInt(), kDay + 3586);
    EXPECT_EQ(timeline->markerText(), "00:59:46");
}

// At the left end of the content the drag goes on in the second copy of the day, from the
// same time.
TEST_F(DayTimeline, DraggingOverTheLeftEndContinuesInTheSecondCopy)
{
    giveDay({rec(0, 86399, 1)});
    timeline->restorePosition(11200u); // rule A: first copy, x = 808
    EXPECT_EQ(timeline->scrollValue(), 358);
    mouse(timeline.get(), QEvent::MouseButtonPress, QPoint(100, 40));
    mouse(timeline.get(), QEvent::MouseMove, QPoint(600, 40));
    EXPECT_EQ(timeline->scrollValue(), 0);
    EXPECT_EQ(timeline->markerText(), "01:43:50"); // t(450)
    mouse(timeline.get(), QEvent::MouseMove, QPoint(610, 40));
    EXPECT_EQ(timeline->scrollValue(), 6230);
    EXPECT_EQ(timeline->markerText(), "01:41:32"); // t(440) in the second copy
    mouse(timeline.get(), QEvent::MouseButtonRelease, QPoint(610, 40));
    ASSERT_EQ(seeks->count(), 1);
    EXPECT_EQ(seeks->at(0).at(0).toUInt(), kDay + 6092);
}

TEST_F(DayTimeline, FollowsThePlayingPicture)
{
    giveDay({rec(3600, 7200, 1), rec(600, 1200, 4)});
    timeline->getVideoStartEndTime(int(kDay + 600), int(kDay + 7200));
    // The span's first frame right after start-up lands in the second copy.
    timeline->getPlayingVideoTime(kDay + 600);
    EXPECT_EQ(timeline->scrollValue(), 43 + 6240 - 450);
    EXPECT_EQ(timeline->markerText(), "00:10:00");
    timeline->getPlayingVideoTime(kDay + 5400); // x = 390 < 450: second copy
    EXPECT_EQ(timeline->scrollValue(), 390 + 6240 - 450);
    timeline->getPlayingVideoTime(kDay + 7200); // the span's end is still shown
    EXPECT_EQ(timeline->markerText(), "02:00:00");
    EXPECT_EQ(timeline->scrollValue(), 520 - 450);
    timeline->getPlayingVideoTime(kDay + 7201); // past it: ignored
    EXPECT_EQ(timeline->markerText(), "02:00:00");
    EXPECT_EQ(shown, (QStringList{"00:10:00", "01:30:00", "02:00:00"}));
    EXPECT_EQ(timeline->lastShownSecond(), 7200u);
    // The span start again, now after a playback value: first copy when it fits.
    timeline->getVideoStartEndTime(int(kDay + 43200), int(kDay + 50000));
    timeline->getPlayingVideoTime(kDay + 43200);
    EXPECT_EQ(timeline->scrollValue(), 3120 - 450);
}

// The second copy cannot bring a late first frame under the marker (the view would stop at the
// content's end, under another time): it is shown in the first copy.
TEST_F(DayTimeline, ALateSpanStartStaysInTheFirstCopy)
{
    giveDay({rec(84283, 86399, 4)});
    timeline->getVideoStartEndTime(int(kDay + 84283), int(kDay + 86399));
    timeline->getPlayingVideoTime(kDay + 84283);
    EXPECT_EQ(timeline->scrollValue(), 84283 * 6240 / 86400 - 450);
    EXPECT_EQ(timeline->markerText(), "23:24:43");
    EXPECT_EQ(timeline::timeAt(timeline->scrollValue() + 450, 6240), 84281); // within the pixel of 13.8 s
}

TEST_F(DayTimeline, TheUpdateAfterASeekIsDroppedUnlessTheSeekWasAnswered)
{
    giveDay({rec(0, 86000, 1)});
    timeline->getVideoStartEndTime(int(kDay), int(kDay + 86000));
    click(550); // seeks to 00:23:04
    timeline->getPlayingVideoTime(kDay + 36000); // the old position: dropped
    EXPECT_EQ(timeline->markerText(), "00:23:04");
    EXPECT_FALSE(timeline->skipsNextUpdate());
    timeline->getPlayingVideoTime(kDay + 36000);
    EXPECT_EQ(timeline->markerText(), "10:00:00");

    click(450);
    emit getIotUser()->seekSuccess();
    EXPECT_FALSE(timeline->skipsNextUpdate());
    timeline->getPlayingVideoTime(kDay + 36001);
    EXPECT_EQ(timeline->markerText(), "10:00:01");

    // While the mouse is held nothing follows the picture.
    mouse(timeline.get(), QEvent::MouseButtonPress, QPoint(450, 40));
    const int held = timeline->scrollValue();
    timeline->getPlayingVideoTime(kDay + 40000);
    EXPECT_EQ(timeline->scrollValue(), held);
    EXPECT_EQ(timeline->markerText(), "10:00:01");
}

TEST_F(DayTimeline, GearsStepBetweenTwoAndTen)
{
    const struct { bool out; int gear; } steps[] = {
        {true, 10}, {true, 10}, {false, 8}, {false, 6}, {false, 4}, {false, 2}, {false, 2}, {true, 4}};
    for (const auto &s : steps) {
        s.out ? timeline->reduceGears() : timeline->enLargeGears();
        EXPECT_EQ(timeline->gear(), s.gear);
        const int p = timeline::daySpan(s.gear);
        EXPECT_EQ(timeline->daySpan(), p);
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(timeline->rulers().at(i)->isVisible(), i == s.gear || i == s.gear + 1) << s.gear << " " << i;
        EXPECT_EQ(timeline->rulers().at(s.gear + 1)->x(), p);
        // Without a table the junction is under the marker.
        EXPECT_EQ(timeline->scrollValue(), p - 450) << s.gear;
        EXPECT_EQ(timeline->markerText(), "00:00:00");
    }
}

// With a table a gear change keeps the last shown second under the marker (rule A).
TEST_F(DayTimeline, GearChangesKeepTheShownSecond)
{
    giveDay({rec(0, 86000, 1)});
    click(550); // 00:23:04, below 11200: second copy
    timeline->reduceGears();
    EXPECT_EQ(timeline->scrollValue(), 3120 + 1384 * 3120 / 86400 - 450);
    EXPECT_EQ(timeline->markerText(), "00:23:04");
    timeline->restorePosition(7200u); // another tile's time: the shown second follows it
    EXPECT_EQ(timeline->markerText(), "02:00:00");
    EXPECT_EQ(timeline->lastShownSecond(), 7200u);
    EXPECT_EQ(shown.last(), "02:00:00");
    // 03:10:00 at gear 10: x = 411, v = -39, held at 0; the marker keeps its text.
    timeline->getVideoStartEndTime(int(kDay), int(kDay + 86000));
    emit getIotUser()->seekSuccess(); // the click's seek was answered
    timeline->getPlayingVideoTime(kDay + 11400);
    timeline->enLargeGears();
    timeline->reduceGears();
    EXPECT_EQ(timeline->scrollValue(), 0);
    EXPECT_EQ(timeline->markerText(), "03:10:00");
    // restorePosition() goes back to the junction and reports 00:00:00.
    timeline->restorePosition();
    EXPECT_EQ(timeline->scrollValue(), 3120 - 450);
    EXPECT_EQ(timeline->markerText(), "00:00:00");
    EXPECT_EQ(shown.last(), "00:00:00");
}

TEST(TimelineMath, TimesAndCentring)
{
    EXPECT_EQ(timeline::timeAt(6240 + 100, 6240), 1384);
    EXPECT_EQ(timeline::timeAt(100, 6240), 1384);
    EXPECT_EQ(timeline::timeAt(6240, 6240), 0);
    EXPECT_EQ(timeline::timeAt(6239, 6240), 86386);
    EXPECT_EQ(timeline::centreX(11199, 6240), 6240 + 11199 * 6240 / 86400);
    EXPECT_EQ(timeline::centreX(11200, 6240), 808);
    EXPECT_EQ(timeline::centreX(7200, 6240), 6760);
    EXPECT_EQ(timeline::timeAt(timeline::centreX(43200, 74880), 74880), 43199); // truncation
}

} // namespace
