#pragma once
// What a live tile draws and where its overlays go, as pure functions of the tile's size and
// state, so the tile's handlers stay thin and the rules can be checked on their own. W and H are
// the tile's size, g its top-left corner in the overlays' coordinates (the tile's own: (0, 0));
// divisions truncate.
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

namespace tilelayout {

// ---- Overlay placement (the widget's top-left corner, relative to g) ------------------------

// Control bar and dormancy box: bottom-right pixel one inside the tile's frame.
QPoint bottomRightInside(QPoint g, int W, int H, QSize widget);
// Humidity and temperature overlay: flush with the top-right corner.
QPoint topRight(QPoint g, int W, QSize widget);
// Pan-tilt pad: 5 px from the left, above the control bar's height.
QPoint panTiltPad(QPoint g, int H, QSize pad, int barHeight);
// Zoom and focus bar and digital zoom pad: flush with the bottom edge, 1 px from the right.
QPoint bottomRightFlush(QPoint g, int W, int H, QSize widget);
// Horizontal preset list (maximised window, one tile): 67 px in, 80 px above the bottom.
QPoint horizontalPresetList(QPoint g, int H, QSize list);
// Vertical preset list: 5 px from the left and bottom edges.
QPoint verticalPresetList(QPoint g, int H, QSize list);

// ---- Size rules ----------------------------------------------------------------------------

// The preset lists fit beside the control bar.
bool presetListsFit(int verticalListWidth, int barWidth, int W);
// A press on a tile this narrow clears the pan-tilt and lens-bar wishes.
bool pressClearsPadWishes(int W);
// closeToolBoxs on a tile this narrow clears them.
bool closeClearsPadWishes(int W);
// The control bar is reduced.
bool narrowBar(int W);
// The humidity overlay shows its values.
bool stateBoxDetail(int W);

// ---- Pictures of the tile -----------------------------------------------------------------

QRect lockRect(int W, int H);
// The text under the lock.
QRect lockTextRect(int W, int H);
QRect disconnectRect(int W, int H);
QRect logoRect(int W, int H);
// Side of the tile-number picture: 1, 24 or 48, whichever is nearest to H / 6 (ties: smaller).
int numberSide(int H);
QRect numberRect(int W, int H);
QString numberPicture(unsigned screenIndex);
// Inset of a two-lens picture.
QRect insetRect(int W, int H);
// The inset after the tile went from oldW wide to newW x newH: scaled by the width ratio, its
// height from the new aspect, kept inside the tile.
QRect rescaleInset(QRect inset, int oldW, int newW, int newH);

// ---- Paint decision ------------------------------------------------------------------------

struct PaintInput
{
    int width = 0;
    int height = 0;
    bool cloudBound = false;       // a cloud device is bound
    bool reachable = false;        // its status text is "online" or "dormancy"
    bool loginPending = false;     // the player's login runs
    bool passwordProtected = false;
    int passwordState = 0;         // 0 not known, 1 accepted, 2 rejected
    int paintMode = -1;            // -1 not playing, 0 first picture, 1 rendering
    int liveStartState = 0;        // 1 starting again, 2 failed
    int loginErrorCode = 0;        // 0, -18 wrong password, -1 failure
    bool sleeping = false;         // a low-power camera sleeps on the tile
    bool lanBound = false;         // a LAN camera is bound
    unsigned screenIndex = 0;
};

enum class LockAction { Keep, Hide, Show };

struct PaintDecision
{
    bool hideRenders = false;
    LockAction lock = LockAction::Keep;
    // Source text in the "VideoLable" context, or null.
    const char *text = nullptr;
    QRect textRect;
    // The offline picture, or empty.
    QString picture;
    QRect pictureRect;
    // Empty tile: logo and tile number.
    bool idle = false;
    QRect logo;
    QRect number;
    QString numberPicture;
    // The humidity overlay is shown (bound or offline device) or hidden (idle, nothing asleep).
    bool showStateBox = false;
    bool hideStateBox = false;
};

PaintDecision decidePaint(const PaintInput &in);

} // namespace tilelayout
