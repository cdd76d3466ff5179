/*
 * Gives each test a fresh PlayBackVideoTimeSelect, 900 by 76 pixels and shown, and a fixed day
 * start. It also provides a helper that loads a record table onto that day and helpers that send
 * left-button mouse events at height 40. SetUp creates and shows the widget, and TearDown destroys
 * it before the base fixture tears down.
 */
#pragma once
// A day timeline 900 pixels wide on screen, a day with a table, and mouse input sent to it.
#include "home_test.h"

#include "06_PbVideowindows/playbackvideotimeselect.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <vector>

namespace pbtest {

const uint32_t kDay = 1767571200;

// from and to are seconds after kDay, so rec(60, 120, t) covers kDay + 60 to kDay + 120.
inline video_time_t rec(int from, int to, uint32_t type)
{
    return {int32_t(kDay + from), kDay + uint32_t(to), type};
}

class TimelineTest : public velkor::test::HomeTest
{
protected:
    void SetUp() override
    {
        HomeTest::SetUp();
        timeline = std::make_unique<PlayBackVideoTimeSelect>(nullptr, qMakePair(1.0, 1.0));
        timeline->resize(900, 76);
        timeline->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        timeline.reset();
        HomeTest::TearDown();
    }
    // Sets the day and a table, newest first; the latest record ends at `latestEnd`.
    void giveDay(std::vector<video_time_t> records)
    {
        // The vector stays in the fixture, so the array handed to getPbIotInfo remains valid until
        // the next giveDay or the end of the test.
        table = std::move(records);
        timeline->setTimeDay(kDay);
        timeline->getPbIotInfo(table.data(), int(table.size()));
    }
    static void mouse(QWidget *w, QEvent::Type type, QPoint local)
    {
        // Moves carry no button. Press and move report the left button as held, and release
        // reports no button held.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, local, w->mapToGlobal(local), button, held, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    void click(int x)
    {
        mouse(timeline.get(), QEvent::MouseButtonPress, QPoint(x, 40));
        mouse(timeline.get(), QEvent::MouseButtonRelease, QPoint(x, 40));
    }
    void drag(int from, std::vector<int> steps)
    {
        mouse(timeline.get(), QEvent::MouseButtonPress, QPoint(from, 40));
        for (int x : steps)
            mouse(timeline.get(), QEvent::MouseMove, QPoint(x, 40));
        // The release happens where the drag ended, or at the starting point when no steps were
        // given.
        mouse(timeline.get(), QEvent::MouseButtonRelease, QPoint(steps.empty() ? from : steps.back(), 40));
    }

    std::unique_ptr<PlayBackVideoTimeSelect> timeline;
    std::vector<video_time_t> table;
};

} // namespace pbtest
