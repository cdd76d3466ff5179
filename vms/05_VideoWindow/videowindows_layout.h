#pragma once
// The page rules of the live grid, free of widgets: which position each cell of a page shows,
// the page label and the next or previous page start. Modes 0..4 show 1, 4, 9, 16 or 25
// windows; positions are screen indices 0..24, and a position past 24 is a filler cell.
#include <QString>
#include <QVector>

namespace gridpaging {

constexpr int kTiles = 25;
constexpr int kModes = 5;

inline bool validMode(int mode) { return mode >= 0 && mode < kModes; }
// Cells per side: 1..5; 0 for a mode outside 0..4.
inline int sideOf(int mode) { return validMode(mode) ? mode + 1 : 0; }
inline int windowsOf(int mode) { return sideOf(mode) * sideOf(mode); }
// 25, 7, 3, 2, 1 pages.
inline int pageCount(int mode) { return validMode(mode) ? (kTiles + windowsOf(mode) - 1) / windowsOf(mode) : 0; }

struct Cell
{
    int row;
    int column;
    // Screen index shown there; kTiles and up is filler entry position - kTiles.
    int position;
    bool isFiller() const { return position >= kTiles; }
    int fillerIndex() const { return position - kTiles; }
};

// The cells of the page of `mode` whose first cell shows `start`, row by row.
QVector<Cell> cellsOf(int mode, int start);
// "%d/%d": page number and page count.
QString pageLabel(int mode, int start);
// Start of the next (forward) or previous page, wrapping around; 0 for a bad mode.
int turnedPageStart(int mode, int start, bool forward);

} // namespace gridpaging

// What the grid pushes when the selection or the volume changes.
namespace gridstate {

// Volume 0..100 to the level of the speaker icons: 1 mute, 2, 3, 4; 0 outside 0..100.
int volumeLevel(int value);
// Day/night value for the control bars from the camera kind (1 day/night, 2 or 3 full colour)
// and the cached data-point text; -1 when nothing is to be pushed.
int dayNightPush(int kind, const QString &cached);

} // namespace gridstate
