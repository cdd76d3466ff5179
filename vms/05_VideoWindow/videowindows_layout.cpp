/*
 * Computes which position each cell of a grid page shows, the page label and page turning, and
 * maps a volume or cached day/night text to the values the grid pushes.
 */
#include "videowindows_layout.h"

namespace gridpaging {

QVector<Cell> cellsOf(int mode, int start)
{
    QVector<Cell> cells;
    const int k = sideOf(mode);
    cells.reserve(k * k);
    for (int r = 0; r < k; ++r)
        for (int c = 0; c < k; ++c)
            cells.push_back(Cell{r, c, start + r * k + c});
    return cells;
}

QString pageLabel(int mode, int start)
{
    if (!validMode(mode))
        return QString();
    // Mode 1 (4 windows) at start 8 gives page 8/4+1 = 3 and the label "3/7".
    return QString::asprintf("%d/%d", start / windowsOf(mode) + 1, pageCount(mode));
}

int turnedPageStart(int mode, int start, bool forward)
{
    if (!validMode(mode))
        return 0;
    const int n = windowsOf(mode);
    const int pages = pageCount(mode);
    // Adding pages - 1 before the modulo steps back without going negative: mode 2 (9 windows, 3
    // pages) at start 0 going backward gives (0+2)%3 = 2, so start 18.
    const int page = (start / n + (forward ? 1 : pages - 1)) % pages;
    return page * n;
}

} // namespace gridpaging

namespace gridstate {

int volumeLevel(int value)
{
    // The unsigned cast turns a negative value into a huge one, so one comparison rejects both
    // ends of the range.
    if (unsigned(value) > 100u)
        return 0;
    if (value == 0)
        return 1;
    if (value <= 33)
        return 2;
    return value <= 66 ? 3 : 4;
}

int dayNightPush(int kind, const QString &cached)
{
    if (cached.isEmpty() || kind < 1 || kind > 3)
        return -1;
    bool number = false;
    const int v = cached.toInt(&number);
    if (!number)
        return 0;
    // Full-colour kinds push the cached value plus 3, e.g. "1" pushes 4; text that is not a number
    // pushes 0 for any kind.
    if (kind != 1)
        return v + 3;
    static const int kDayNight[3] = {2, 0, 1};
    return v >= 0 && v <= 2 ? kDayNight[v] : -1;
}

} // namespace gridstate
