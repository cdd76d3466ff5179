#pragma once
// The day timeline's arithmetic: ruler widths per gear, the time under a content position, the
// position that centres a second of the day, the gear steps and the clip-range frame's sizes and
// times. Integer arithmetic with 64-bit intermediates, as the widgets use it.
#include <QPair>
#include <QtGlobal>

namespace timeline {

// W per gear 0, 2, 4, 6, 8, 10 (index gear div 2).
const int kRulerWidths[6] = {374401, 74881, 37441, 12481, 6241, 3121};
const int kStartGear = 8;
// Seconds of the day below which rule A centres in the second copy of the day.
const int kSecondCopyBelow = 11200;

int rulerWidth(int gear);
// P: the pixels of one day at a gear.
inline int daySpan(int gear) { return rulerWidth(gear) - 1; }

// t(x): second of the day under content position x (x >= P counts in the second copy).
qint64 timeAt(qint64 x, int p);
// Rule A: the content position of second s, in the second copy for s < 11200.
qint64 centreX(qint64 s, int p);

// Zoom out (coarser, stops at 10) and zoom in (finer, stops at 2).
int coarserGear(int gear);
int finerGear(int gear);

// Clip-range frame: n per gear (2, 4, 6, 8, 10 -> 1, 2, 6, 12, 24; 0 for others) and the frame
// width 260 div n + 16 (0 for others).
int cropDivisor(int gear);
int cropFrameWidth(int gear);
// The range under a frame at x (in the view) of width w, with scroll value v, view width
// viewWidth and day span p: UTC seconds (start, end).
QPair<qint64, qint64> cropRange(quint32 day, int frameX, int frameWidth, int v, int viewWidth, int p);

} // namespace timeline
