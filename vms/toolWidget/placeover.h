#pragma once
// Windows opened for another window (questions, notices, lists) stand over it. A window without a
// parent is placed by nobody else: with no window manager it opens in the screen's corner or
// partly beyond it.

class QWidget;

namespace velkor {

// Moves the top-level `window` so that its centre is the centre of `asker`'s window (the middle of
// the screen while that window is hidden), then in from the edges of that screen's available area
// as far as it has to be to lie wholly on it. Call it before showing.
void placeOver(QWidget *window, const QWidget *asker);

} // namespace velkor
