/*
 * Tests the window event helpers in four parts. A table of points drives the pure title-bar hit
 * tests. Synthetic mouse events on a frameless window drive the event handler. The show and hide
 * helpers are called both directly and from an overriding setVisible. windowTest's four logged
 * windows are checked last. The hit-test table and the event fixture share one set of constants: a
 * 40-pixel band, a title widget spanning x 100 to 300, and a settings widget whose area starts
 * past x 500.
 */
#include "windoweventmanager.h"

#include "log_capture.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// As the table shows, every boundary counts as inside the band: x of 100, 300 and 500, and y of 0
// and 40 are all hits.
constexpr int kBar = 40, kTitleX = 100, kTitleEnd = 300, kSettingsX = 500;
const QSize kContent(800, 600);

// Each row holds an event type, a point and the expected answer. Only left-button down, up and
// dragged can hit; WindowEventOther and the raw type 3 never do.
TEST(WindowEventManager, TitleBarHitTest)
{
    const struct
    {
        int type, x, y;
        bool inside;
    } cases[] = {
        {WindowEventLeftDown, 50, 10, true},     // left of the title widget
        {WindowEventLeftDown, 200, 10, false},   // on the title widget
        {WindowEventLeftDown, 400, 10, true},    // between title and settings
        {WindowEventLeftDown, 600, 10, false},   // settings widget and beyond
        {WindowEventLeftDown, kTitleX, 10, true},
        {WindowEventLeftDown, 0, 10, true},
        {WindowEventLeftDown, kTitleEnd, 10, true},
        {WindowEventLeftDown, kSettingsX, 10, true},
        {WindowEventLeftDown, kSettingsX + 1, 10, false},
        {WindowEventLeftDown, 50, kBar, true},   // the band's lower edge counts
        {WindowEventLeftDown, 50, kBar + 1, false},
        {WindowEventLeftDown, 50, 0, true},
        {WindowEventLeftDown, 50, -1, false},
        {WindowEventLeftDown, -1, 10, false},
        {WindowEventLeftUp, 50, 10, true},
        {WindowEventLeftDragged, 400, 10, true},
        {WindowEventOther, 50, 10, false},
        {3, 50, 10, false}, // right button down
    };
    for (const auto &c : cases) {
        // The row's type and point are streamed, so a failure names its row.
        EXPECT_EQ(WindowEventManager::isMousePressedOnTitleBar1(c.type, {c.x, c.y}, kContent, kBar,
                                                                kTitleX, kTitleEnd, kSettingsX),
                  c.inside)
            << c.type << " " << c.x << "," << c.y;
    }
}

// The last argument is the frame height, and points with a negative y lie above the content.
TEST(WindowEventManager, SystemBarAboveTheContent)
{
    // Frameless: frame height equals content height, so a 22-pixel band above is assumed.
    EXPECT_TRUE(WindowEventManager::isMousePressedOnTitleBar2(WindowEventLeftDown, {10, -5}, kContent, 600));
    EXPECT_TRUE(WindowEventManager::isMousePressedOnTitleBar2(WindowEventLeftDown, {10, -21}, kContent, 600));
    // With frame height equal to content height, the band is 22 pixels, so y = -21 is inside and y
    // = -22 is not.
    EXPECT_FALSE(WindowEventManager::isMousePressedOnTitleBar2(WindowEventLeftDown, {10, -22}, kContent, 600));
    EXPECT_FALSE(WindowEventManager::isMousePressedOnTitleBar2(WindowEventLeftDown, {10, 5}, kContent, 600));
    // A real frame of 30 pixels.
    EXPECT_TRUE(WindowEventManager::isMousePressedOnTitleBar2(WindowEventLeftDown, {10, -25}, kContent, 630));
    EXPECT_FALSE(WindowEventManager::isMousePressedOnTitleBar2(WindowEventOther, {10, -5}, kContent, 600));
    // The test expects the x = 0 column to miss the band above the content.
    EXPECT_FALSE(WindowEventManager::isMousePressedOnTitleBar2(WindowEventLeftDown, {0, -5}, kContent, 600));
}

class TitleBarWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.setWindowFlags(Qt::FramelessWindowHint);
        window.setGeometry(100, 100, 800, 600);
        window.show();
        // The wait for exposure gives mapToGlobal and pos real values before events are sent.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // Builds a mouse event whose global position comes from the window, and returns the handler's
    // result code.
    int send(QEvent::Type type, QPoint local, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent e(type, local, window.mapToGlobal(local), button, buttons, Qt::NoModifier);
        return windowEventManager_handleEvent(&window, &e, kBar, kTitleX, kTitleEnd, kSettingsX);
    }
    QWidget window;
};

TEST_F(TitleBarWindow, PressDragRelease)
{
    // As these checks read, the codes are: 0 for ignored, 1 for a press on the band, 3 for a drag
    // that moved the window, and 2 for a left release. Here the press lands on the title widget,
    // so it is ignored. The release still returns 2 with no press before it.
    EXPECT_EQ(send(QEvent::MouseButtonPress, {200, 10}, Qt::LeftButton, Qt::LeftButton), 0);
    EXPECT_EQ(send(QEvent::MouseButtonRelease, {700, 500}, Qt::LeftButton, Qt::NoButton), 2);
    // A press below the band and a right-button press are both ignored.
    EXPECT_EQ(send(QEvent::MouseButtonPress, {50, 300}, Qt::LeftButton, Qt::LeftButton), 0);
    EXPECT_EQ(send(QEvent::MouseButtonPress, {400, 10}, Qt::RightButton, Qt::RightButton), 0);
    EXPECT_EQ(send(QEvent::MouseButtonRelease, {400, 10}, Qt::RightButton, Qt::NoButton), 0);

    const QPoint start = window.pos();
    EXPECT_EQ(send(QEvent::MouseButtonPress, {400, 10}, Qt::LeftButton, Qt::LeftButton), 1);
    // The drag from (400,10) to (430,30) moves the window by the same (30,20).
    EXPECT_EQ(send(QEvent::MouseMove, {430, 30}, Qt::NoButton, Qt::LeftButton), 3);
    // The offscreen platform cannot move windows itself, so the window follows by hand.
    EXPECT_EQ(window.pos(), start + QPoint(30, 20));
    EXPECT_EQ(send(QEvent::MouseButtonRelease, {430, 30}, Qt::LeftButton, Qt::NoButton), 2);
    const QPoint after = window.pos();
    // After the release, moving the mouse does nothing to the window.
    EXPECT_EQ(send(QEvent::MouseMove, {600, 300}, Qt::NoButton, Qt::NoButton), 0);
    EXPECT_EQ(window.pos(), after);
}

TEST_F(TitleBarWindow, NullEventIsIgnored)
{
    // A null event returns 0 and does not touch the window.
    EXPECT_EQ(windowEventManager_handleEvent(&window, nullptr, kBar, kTitleX, kTitleEnd, kSettingsX), 0);
}

// The callers' pattern: their setVisible runs the helper, then changes the Qt visibility.
class Overlay : public QWidget
{
public:
    // The helper runs before the base call, as the callers do, and calls counts each entry.
    void setVisible(bool visible) override
    {
        ++calls;
        visible ? windowShow(this) : windowHide(this);
        QWidget::setVisible(visible);
    }
    int calls = 0;
};

TEST(WindowShowHide, ShowAndHideWithoutRecursion)
{
    Overlay overlay;
    overlay.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    overlay.setVisible(true);
    EXPECT_TRUE(overlay.isVisible());
    // windowShow's show() goes back through this virtual setVisible once, which makes the second
    // call.
    EXPECT_EQ(overlay.calls, 2); // the caller's own call plus the helper's show()
    overlay.setVisible(false);
    EXPECT_FALSE(overlay.isVisible());

    QWidget plain;
    windowShow(&plain);
    EXPECT_TRUE(plain.isVisible());
    windowHide(&plain);
    EXPECT_FALSE(plain.isVisible());

    // The helpers must accept null without crashing.
    windowShow(nullptr);
    windowHide(nullptr);
    // The alpha helpers change only opacity: 0 after hiding and 1 after showing.
    windowAlphaHide(&plain);
    EXPECT_EQ(plain.windowOpacity(), 0.0);
    windowAlphaShow(&plain);
    EXPECT_EQ(plain.windowOpacity(), 1.0);
}

TEST(WindowShowHide, ChildWidgets)
{
    QWidget parent;
    auto *child = new QWidget(&parent);
    parent.show();
    // A child of a shown parent must hide and show through the same helpers.
    windowHide(child);
    EXPECT_FALSE(child->isVisible());
    windowShow(child);
    EXPECT_TRUE(child->isVisible());
}

} // namespace

namespace {

// The windows are found by title prefix and sorted by title, so index i holds "Test Window i+1".
// String order matches number order only for single digits.
QList<QWidget *> testWindows()
{
    QList<QWidget *> found;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->windowTitle().startsWith("Test Window "))
            found << w;
    std::sort(found.begin(), found.end(), [](QWidget *a, QWidget *b) { return a->windowTitle() < b->windowTitle(); });
    return found;
}

} // namespace

TEST(WindowTest, FourRedWindowsShowAndHideAgainAfterFiveSeconds)
{
    velkor::test::LogCapture log;
    windowTest();
    const QList<QWidget *> windows = testWindows();
    ASSERT_EQ(windows.size(), 4);
    // For example, on a 1080-pixel-high screen bottom is 780, so window 3 (i = 2) sits at (340,
    // 730, 100, 50).
    const int bottom = QGuiApplication::primaryScreen()->geometry().height() - 300;
    for (int i = 0; i < 4; ++i) {
        QWidget *w = windows[i];
        const QString n = QString::number(i + 1);
        EXPECT_EQ(w->windowTitle(), "Test Window " + n);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->geometry(), QRect(100 + 120 * i, bottom - 50, 100, 50));
        EXPECT_EQ(w->palette().color(QPalette::Window), QColor(Qt::red));
        auto *label = w->findChild<QLabel *>();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), "Window " + n);
        EXPECT_EQ(label->alignment(), Qt::AlignCenter);
        EXPECT_TRUE(log.contains("Created and showed window: Test Window " + n));
    }
    // Window 2 is hidden before the timer fires, and the test expects no hide log for it.
    windows[1]->hide(); // hidden already: not logged again

    // The wait of up to 30 s covers the timed hide; the last window's log marks the end.
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.contains("Hidden window: Test Window 4"); }, 30000));
    for (QWidget *w : windows)
        EXPECT_TRUE(w->isHidden()) << w->windowTitle().toStdString();
    EXPECT_EQ(log.count("Hidden window: Test Window 1"), 1);
    EXPECT_EQ(log.count("Hidden window: Test Window 2"), 0);
    // The windows outlive windowTest, so they are deleted here to keep them out of later
    // topLevelWidgets scans.
    qDeleteAll(windows);
}
