#pragma once
// Pieces every tile overlay shares: its widget kind, its icon buttons and the press-and-hold
// repeat of the pads.
#include <QSize>
#include <QString>

#include <functional>

class QAbstractButton;
class QHBoxLayout;
class QPushButton;
class QTimer;
class QWidget;

namespace overlaykit {

// Inline sheet of every borderless icon button on an overlay.
extern const char kIconButtonSheet[];

// A small window of its own that never takes the keyboard focus (pickers of the grid).
void makeFloating(QWidget *widget);

// A child of the tile drawn over its video: it moves, hides and stacks with the tile, so it
// never covers another window or dialog and leaves nothing behind when it moves. Neither it nor
// its buttons take the keyboard focus, and its mouse events stay with it.
void makeTileOverlay(QWidget *widget);

// Shows an overlay and raises it over the tile's video only when it was hidden: placing a shown
// overlay again changes nothing and repaints nothing.
void showOverlay(QWidget *widget);

// A flat icon button of a fixed size whose icon fills it; the icon's resource path is kept in
// the "iconPath" property so the shown state can be read back.
QPushButton *iconButton(QWidget *parent, const char *objectName, const QString &icon, QSize size,
                        bool pointingHand = true);
void setButtonIcon(QAbstractButton *button, const QString &icon);

// Press runs `step` at once and starts `timer` (repeating) with `*intervalMs`, read at each press;
// release stops it and runs `release` (may be empty). The caller connects the timer's timeout.
void holdToRepeat(QAbstractButton *button, QTimer *timer, const int *intervalMs,
                  const std::function<void()> &step, const std::function<void()> &release);

// The form of the small button bars: object name, 50 px high and at most 458 wide, the outer
// layout "horizontalLayout" holding the panel "widget" with the row "horizontalLayout_2"
// (spacing 14, margins 10, 0, 10, 0), which is returned.
QHBoxLayout *buildButtonBar(QWidget *bar, const char *objectName, int initialWidth);
// A 28 px icon button with the inline sheet, appended to the row.
QPushButton *rowButton(QHBoxLayout *row, const char *objectName, const char *icon);

// Width of a row of `count` buttons of 28 px with 14 px spacing and 10 px margins.
inline int rowWidth(int count) { return 42 * count + 6; }

} // namespace overlaykit
