/*
 * Classifies mouse events against a custom title bar and moves frameless windows by it, and wraps
 * showing, hiding and fading of widgets. handleWindowEvent reduces a QMouseEvent to a left-button
 * kind, maps its global position into the target window and tests it against two title-bar
 * regions; a press there starts a platform move, or stores a drag offset on the window as a
 * property that later drag events use and the release clears. windowShow and windowHide share a
 * set of busy widgets so that a nested call for the same widget does nothing. windowTest builds a
 * row of test windows and schedules hideAllWindowsWithoutAnimation to hide them.
 */
#include "windoweventmanager.h"

#include <QApplication>
#include <QDebug>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

namespace {

// Used as the system bar height when the frame is no taller than the content, as with a frameless
// window.
constexpr int kDefaultSystemBar = 22;
// Property key on the window; a valid value means a manual move is under way and holds the
// cursor's offset from the frame's top-left corner.
const char *const kDragOffset = "velkorTitleDragOffset";

// Only the three left-button kinds count; WindowEventOther never matches a title bar.
bool isTitleEventType(int type)
{
    return type == WindowEventLeftDown || type == WindowEventLeftUp || type == WindowEventLeftDragged;
}

// A child widget resolves to its top-level window, so callers may pass any widget inside it.
QWidget *targetWindow(QWidget *window)
{
    if (window)
        return window->window();
    if (QWidget *active = QApplication::activeWindow())
        return active;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            return w;
    return nullptr;
}

} // namespace

bool WindowEventManager::isMousePressedOnTitleBar1(int type, QPoint pos, QSize content,
                                                   int barHeight, int titleX, int titleEndX,
                                                   int settingsX)
{
    // An empty window size yields no hit, whatever the position.
    if (!isTitleEventType(type) || content.isEmpty())
        return false;
    const bool yIn = pos.y() >= 0 && pos.y() <= barHeight;
    // Both bands are inclusive at their ends: with titleX 100, titleEndX 300 and settingsX 500, x
    // = 150 lies over the title and misses, while x = 100 and x = 350 hit.
    const bool xIn = (pos.x() >= 0 && pos.x() <= titleX)
                     || (pos.x() >= titleEndX && pos.x() <= settingsX);
    return yIn && xIn;
}

bool WindowEventManager::isMousePressedOnTitleBar2(int type, QPoint pos, QSize content, int frameHeight)
{
    if (!isTitleEventType(type) || content.isEmpty())
        return false;
    // With a frame 550 high around a content area 520 high, bar is 30 and y from -29 to -1 hits;
    // all four edges are exclusive.
    int bar = frameHeight - content.height();
    if (bar <= 0)
        bar = kDefaultSystemBar;
    return pos.x() > 0 && pos.x() < content.width() && pos.y() < 0 && pos.y() > -bar;
}

int WindowEventManager::eventType(const QMouseEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        return event->button() == Qt::LeftButton ? WindowEventLeftDown : WindowEventOther;
    case QEvent::MouseButtonRelease:
        return event->button() == Qt::LeftButton ? WindowEventLeftUp : WindowEventOther;
    case QEvent::MouseMove:
        // A move counts as a drag only while the left button is held, read from buttons() because
        // button() is none for moves.
        return (event->buttons() & Qt::LeftButton) ? WindowEventLeftDragged : WindowEventOther;
    default:
        return WindowEventOther;
    }
}

int WindowEventManager::handleWindowEvent(QWidget *window, const QMouseEvent *event, int barHeight,
                                          int titleX, int titleEndX, int settingsX)
{
    if (!event)
        return WindowEventNotHandled;
    QWidget *win = targetWindow(window);
    if (!win)
        return WindowEventNotHandled;
    const int type = eventType(event);
    // The global position is used so that the title-bar tests see window coordinates even when the
    // event came through a child widget.
    const QPoint pos = win->mapFromGlobal(event->globalPos());
    const bool inBar = isMousePressedOnTitleBar1(type, pos, win->size(), barHeight, titleX,
                                                 titleEndX, settingsX);
    const bool inSystemBar = isMousePressedOnTitleBar2(type, pos, win->size(),
                                                       win->frameGeometry().height());
    const QVariant offset = win->property(kDragOffset);

    // A left release ends any manual move wherever it happens, and is checked before the bar
    // tests.
    if (type == WindowEventLeftUp) {
        win->setProperty(kDragOffset, QVariant());
        return WindowEventReleased;
    }
    if (inBar && type == WindowEventLeftDown) {
        QWindow *handle = win->windowHandle();
        // The offset is stored only when the platform refuses the move, so a system move leaves
        // the property unset and later drags take the branches below.
        if (!handle || !handle->startSystemMove())
            win->setProperty(kDragOffset, event->globalPos() - win->frameGeometry().topLeft());
        return WindowEventPressed;
    }
    if (type == WindowEventLeftDragged && offset.isValid()) {
        // Manual move: the platform could not take the drag over.
        win->move(event->globalPos() - offset.toPoint());
        return WindowEventDragged;
    }
    if (inBar && type == WindowEventLeftDragged)
        return WindowEventDragged;
    // The system-bar checks come last, so a manual move or a custom-bar hit wins when both regions
    // match.
    if (inSystemBar && type == WindowEventLeftDown)
        return WindowEventPressed;
    if (inSystemBar && type == WindowEventLeftDragged)
        return WindowEventDragged;
    return WindowEventNotHandled;
}

int windowEventManager_handleEvent(QWidget *window, const QMouseEvent *event, int barHeight,
                                   int titleX, int titleEndX, int settingsX)
{
    if (!event)
        return WindowEventNotHandled;
    return WindowEventManager::handleWindowEvent(window, event, barHeight, titleX, titleEndX, settingsX);
}

namespace {
// Callers run these from their own setVisible override before changing the Qt visibility, so
// show()/hide() below re-enter it; the guard makes the inner call a plain visibility change.
QSet<QWidget *> &busyWidgets()
{
    static QSet<QWidget *> busy;
    return busy;
}

template <typename F>
void guarded(QWidget *widget, F f)
{
    // A null widget, or one already inside a guarded call, is skipped, not queued.
    if (!widget || busyWidgets().contains(widget))
        return;
    busyWidgets().insert(widget);
    f();
    busyWidgets().remove(widget);
}
} // namespace

void windowHide(QWidget *widget)
{
    guarded(widget, [widget] {
        widget->hide();
    });
}

void windowShow(QWidget *widget)
{
    guarded(widget, [widget] {
        // Only a hidden widget comes to the front: showing a shown one again changes nothing.
        const bool wasHidden = widget->isHidden();
        widget->show();
        if (!wasHidden)
            return;
        widget->raise();
        // activateWindow applies to top-level windows only; a child widget is just raised among
        // its siblings.
        if (widget->isWindow())
            widget->activateWindow();
    });
}

void windowAlphaHide(QWidget *widget)
{
    // Only the opacity changes: the widget stays shown, so this bypasses the busy set and
    // windowShow's raise.
    if (widget)
        widget->setWindowOpacity(0.0);
}

void windowAlphaShow(QWidget *widget)
{
    if (widget)
        widget->setWindowOpacity(1.0);
}

namespace {
// The test windows; they live for the rest of the process.
QList<QPointer<QWidget>> windowsArray;
constexpr int kTestWindows = 4;
constexpr int kTestHideDelayMs = 5000;
} // namespace

void windowTest()
{
    // Clearing only forgets earlier test windows; they are not deleted.
    windowsArray.clear();
    windowsArray.reserve(kTestWindows);
    const QScreen *screen = QGuiApplication::primaryScreen();
    // 768 is used when there is no primary screen.
    const int screenHeight = screen ? screen->geometry().height() : 768;
    for (int n = 1; n <= kTestWindows; ++n) {
        auto *window = new QWidget(nullptr, Qt::Window);
        // Closing a test window then only hides it, so its pointer stays valid and the hide pass
        // skips it as hidden.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->setWindowTitle(QStringLiteral("Test Window %1").arg(n));
        QPalette palette = window->palette();
        palette.setColor(QPalette::Window, Qt::red);
        window->setPalette(palette);
        window->setAutoFillBackground(true);
        auto *text = new QLabel(QStringLiteral("Window %1").arg(n), window);
        text->setAlignment(Qt::AlignCenter);
        text->setStyleSheet(QStringLiteral("color: white; background: transparent; border: none;"));
        auto *layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(text);
        // A content area of 100 x 50 whose lower edge is 300 px above the screen's bottom.
        window->setGeometry(100 + 120 * (n - 1), screenHeight - 300 - 50, 100, 50);
        window->show();
        window->raise();
        window->activateWindow();
        windowsArray.append(window);
        qDebug().noquote() << "Created and showed window:" << window->windowTitle();
    }
    // Each call schedules its own timer, and it acts on whatever windowsArray holds when it fires.
    QTimer::singleShot(kTestHideDelayMs, qApp, hideAllWindowsWithoutAnimation);
}

void hideAllWindowsWithoutAnimation()
{
    for (const QPointer<QWidget> &window : qAsConst(windowsArray)) {
        // QPointer turns null if a window was deleted elsewhere, and already hidden windows are
        // not logged again.
        if (!window || window->isHidden())
            continue;
        window->hide();
        qDebug().noquote() << "Hidden window:" << window->windowTitle();
    }
}
