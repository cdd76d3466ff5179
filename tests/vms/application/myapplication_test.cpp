// The application object itself (its own test binary: the shared test main makes a plain
// QApplication). Every event passes through notify; only mouse moves raise the idle signal.
#include "myapplication.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

namespace {

MyApplication *app()
{
    // main builds a MyApplication, so the cast holds for every test in this binary.
    return static_cast<MyApplication *>(QCoreApplication::instance());
}

// Counts the mouse moves the application delivers, to any object.
struct MoveCounter : QObject
{
    int moves = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Returns false so every event still reaches its receiver.
        moves += event->type() == QEvent::MouseMove ? 1 : 0;
        return false;
    }
};

} // namespace

TEST(MyApplicationNotify, OneSignalPerMouseMoveAndNoneForOtherEvents)
{
    QWidget w;
    w.setMouseTracking(true);
    w.resize(200, 150);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QSignalSpy moves(app(), &MyApplication::mouseMoveSignal);
    // Showing the window may already have raised the signal; those queued events are processed and
    // cleared first.
    QCoreApplication::processEvents();
    moves.clear();

    struct Case
    {
        const char *what;
        std::function<std::unique_ptr<QEvent>()> make;
        int emitted;
    };
    const QPointF at(20, 30);
    // Only MouseMove raises the signal, with or without a button held; hover moves, clicks, keys,
    // wheel and plain events raise none.
    const Case cases[] = {
        {"mouse move", [&] { return std::make_unique<QMouseEvent>(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier); }, 1},
        {"drag move", [&] { return std::make_unique<QMouseEvent>(QEvent::MouseMove, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier); }, 1},
        {"press", [&] { return std::make_unique<QMouseEvent>(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier); }, 0},
        {"release", [&] { return std::make_unique<QMouseEvent>(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier); }, 0},
        {"double click", [&] { return std::make_unique<QMouseEvent>(QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier); }, 0},
        {"hover move", [&] { return std::make_unique<QHoverEvent>(QEvent::HoverMove, at, at); }, 0},
        {"key", [] { return std::make_unique<QKeyEvent>(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"); }, 0},
        {"wheel", [&] { return std::make_unique<QWheelEvent>(at, at, QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false); }, 0},
        {"enter", [] { return std::make_unique<QEvent>(QEvent::Enter); }, 0},
        {"resize", [] { return std::make_unique<QEvent>(QEvent::Resize); }, 0},
        {"timer", [] { return std::make_unique<QTimerEvent>(1); }, 0},
    };
    for (const Case &c : cases) {
        moves.clear();
        std::unique_ptr<QEvent> event = c.make();
        QCoreApplication::sendEvent(&w, event.get());
        EXPECT_EQ(moves.count(), c.emitted) << c.what;
    }

    // Through the platform: each move reaches the window and then the widget, and each of
    // those deliveries raises the signal once; clicks and keys raise none.
    MoveCounter delivered;
    // An application-level filter sees every delivery, so the signal count can be matched against
    // the moves that were actually delivered.
    app()->installEventFilter(&delivered);
    moves.clear();
    QTest::mouseMove(&w, QPoint(50, 60));
    QTest::mouseMove(&w, QPoint(70, 80));
    EXPECT_GE(delivered.moves, 2);
    EXPECT_EQ(moves.count(), delivered.moves);
    moves.clear();
    delivered.moves = 0;
    // A click may bring moves of its own, so the case only requires signals to match delivered
    // moves, not to be zero.
    QTest::mouseClick(&w, Qt::LeftButton, Qt::NoModifier, QPoint(70, 80));
    QTest::keyClick(&w, Qt::Key_B);
    EXPECT_EQ(moves.count(), delivered.moves);
    app()->removeEventFilter(&delivered);
}

TEST(MyApplicationNotify, EventsStillReachTheirReceiver)
{
    struct Counter : QWidget
    {
        int moves = 0;
        int keys = 0;
        void mouseMoveEvent(QMouseEvent *) override { ++moves; }
        void keyPressEvent(QKeyEvent *) override { ++keys; }
    } w;
    w.setMouseTracking(true);
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    // notify passes events on, so the widget's own handlers each run once.
    QCoreApplication::sendEvent(&w, &move);
    QCoreApplication::sendEvent(&w, &key);
    EXPECT_EQ(w.moves, 1);
    EXPECT_EQ(w.keys, 1);
}

int main(int argc, char **argv)
{
    // The third argument 0 keeps any platform already set in the environment; MyApplication must
    // be created before the tests run, since they reach it through app().
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    MyApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
