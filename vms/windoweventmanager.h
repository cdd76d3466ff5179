#pragma once
// Window helpers for frameless windows: dragging by a custom title bar, and showing or hiding
// floating overlay windows. Positions are in the window's own coordinates (y grows downwards),
// so the custom title bar is the band 0 <= y <= bar height.
#include <QPoint>
#include <QSize>

class QMouseEvent;
class QWidget;

// Event kinds the title-bar handling tells apart.
enum WindowEventType {
    WindowEventOther = 0,
    WindowEventLeftDown = 1,
    WindowEventLeftUp = 2,
    WindowEventLeftDragged = 6,
};

// Results of windowEventManager_handleEvent.
enum WindowEventResult {
    WindowEventNotHandled = 0,
    WindowEventPressed = 1,
    WindowEventReleased = 2,
    WindowEventDragged = 3,
};

struct WindowEventManager
{
    // The point lies in the draggable parts of the custom title bar: the band from the top down to
    // the bar height, left of the title widget or between the title's end and the settings widget.
    static bool isMousePressedOnTitleBar1(int type, QPoint pos, QSize content, int barHeight,
                                          int titleX, int titleEndX, int settingsX);
    // The point lies in a system title bar above the content area; a frameless window has none,
    // so a 22-pixel band above the content is assumed, which in-window events never reach.
    static bool isMousePressedOnTitleBar2(int type, QPoint pos, QSize content, int frameHeight);
    static int eventType(const QMouseEvent *event);
    static int handleWindowEvent(QWidget *window, const QMouseEvent *event, int barHeight,
                                 int titleX, int titleEndX, int settingsX);
};

// window: the top-level widget the event belongs to; null means the active window, else the first
// visible top-level window. A press in the bar starts a system move of the window (or, where the
// platform cannot, a manual move that follows the drag events).
int windowEventManager_handleEvent(QWidget *window, const QMouseEvent *event, int barHeight,
                                   int titleX, int titleEndX, int settingsX);

void windowHide(QWidget *widget);
void windowShow(QWidget *widget);
void windowAlphaHide(QWidget *widget);
void windowAlphaShow(QWidget *widget);

// A check of window handling by hand: four small red titled windows "Test Window 1".."4" in a row,
// each showing "Window n", hidden again after 5 s by hideAllWindowsWithoutAnimation.
void windowTest();
// Hides every test window still shown, at once, logging "Hidden window: <title>".
void hideAllWindowsWithoutAnimation();
