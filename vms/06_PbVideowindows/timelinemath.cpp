/*
 * Pure functions of their arguments; no state is kept between calls.
 */
#include "timelinemath.h"

namespace timeline {

int rulerWidth(int gear)
{
    // Odd gears and gears outside 0 to 10 get the start gear's width, 6241.
    return gear >= 0 && gear <= 10 && gear % 2 == 0 ? kRulerWidths[gear / 2] : kRulerWidths[kStartGear / 2];
}

qint64 timeAt(qint64 x, int p)
{
    if (p <= 0)
        return 0;
    const qint64 xp = x >= p ? x - p : x;
    // Dividing first truncates: with p 6240 and x 3120, 86400000000 / 6240 is 13846153, and times
    // 3120 divided by 1000000 gives 43199, not 43200.
    return ((Q_INT64_C(86400000000) / p) * xp) / 1000000;
}

qint64 centreX(qint64 s, int p)
{
    return s < kSecondCopyBelow ? p + (s * p) / 86400 : (s * p) / 86400;
}

int coarserGear(int gear)
{
    return gear <= 9 ? gear + 2 : gear;
}

int finerGear(int gear)
{
    return gear >= 3 ? gear - 2 : gear;
}

int cropDivisor(int gear)
{
    switch (gear) {
    case 2: return 1;
    case 4: return 2;
    case 6: return 6;
    case 8: return 12;
    case 10: return 24;
    default: return 0;
    }
}

int cropFrameWidth(int gear)
{
    const int n = cropDivisor(gear);
    return n ? 260 / n + 16 : 0;
}

QPair<qint64, qint64> cropRange(quint32 day, int frameX, int frameWidth, int v, int viewWidth, int p)
{
    qint64 x0 = qint64(frameX) + 8 + v;
    const qint64 w = frameWidth - 16;
    // A view whose centre lies past p shows the second copy of the day, so the frame's x moves
    // back by one day.
    if (qint64(v) + viewWidth / 2 >= p)
        x0 -= p;
    if (p <= 0)
        return {day, day};
    return {qint64(day) + (x0 * 86400) / p, qint64(day) + ((x0 + w) * 86400) / p};
}

} // namespace timeline
