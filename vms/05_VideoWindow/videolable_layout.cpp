/*
 * Pure functions with no shared state turn a tile's size and state into overlay positions, picture
 * rectangles and a paint decision. decidePaint checks its inputs in order. A reachable cloud
 * device gets loading, lock or failure text, and an unreachable one gets the disconnect picture. A
 * LAN camera in paint mode 0 or 1 is left as it is, and anything else gets the idle logo and
 * number.
 */
#include "05_VideoWindow/videolable_layout.h"

#include <QCoreApplication>

#include <cstdlib>

namespace tilelayout {

QPoint bottomRightInside(QPoint g, int W, int H, QSize widget)
{
    // Example: with g (0,0), W 640 and H 360, a 200×40 widget goes to (439,319), ending at pixel
    // (638,358).
    return {g.x() + W - widget.width() - 1, g.y() + H - widget.height() - 1};
}

QPoint topRight(QPoint g, int W, QSize widget)
{
    return {g.x() + W - widget.width(), g.y()};
}

QPoint panTiltPad(QPoint g, int H, QSize pad, int barHeight)
{
    return {g.x() + 5, g.y() + H - pad.height() - barHeight - 5};
}

QPoint bottomRightFlush(QPoint g, int W, int H, QSize widget)
{
    return {g.x() + W - widget.width() - 1, g.y() + H - widget.height()};
}

QPoint horizontalPresetList(QPoint g, int H, QSize list)
{
    return {g.x() + 67, g.y() + H - list.height() - 80};
}

QPoint verticalPresetList(QPoint g, int H, QSize list)
{
    return {g.x() + 5, g.y() + H - list.height() - 5};
}

bool presetListsFit(int verticalListWidth, int barWidth, int W)
{
    // Example: lists 120 wide and a bar 300 wide need 425 < W, so they fit at 640 and not at 425.
    return verticalListWidth + barWidth + 5 < W;
}

// At exactly 400 a press clears the wishes but closing does not.
bool pressClearsPadWishes(int W) { return W <= 400; }
bool closeClearsPadWishes(int W) { return W < 400; }
bool narrowBar(int W) { return W < 400; }
bool stateBoxDetail(int W) { return W >= 221; }

QRect lockRect(int W, int H)
{
    // A W/12 square centred on the tile, its vertical offset also taken from W: 640×360 gives
    // (294,154,53,53).
    return {W / 2 - W / 24, H / 2 - W / 24, W / 12, W / 12};
}

QRect lockTextRect(int W, int H)
{
    return {0, W / 12, W, H};
}

QRect disconnectRect(int W, int H)
{
    return {W / 2 - W / 10, H / 2 - W / 10, W / 5, W / 5};
}

QRect logoRect(int W, int H)
{
    // A third of the width, with the logo's 218:56 aspect, centred.
    const int w = W / 3;
    // Example: W 640, H 360 gives (214,153,213,54).
    return {W / 2 - W / 6, H / 2 - (w * 56) / 436, w, (w * 56) / 218};
}

int numberSide(int H)
{
    const int target = H / 6;
    int best = 1;
    // Starts from 1, and a side replaces it only when strictly nearer: H 360 (target 60) picks 48,
    // H 100 picks 24, H 6 stays 1.
    for (int side : {24, 48}) {
        if (std::abs(side - target) < std::abs(best - target))
            best = side;
    }
    return best;
}

QRect numberRect(int W, int H)
{
    const int s = numberSide(H);
    return {W - s - 11, H - s - 11, s, s};
}

QString numberPicture(unsigned screenIndex)
{
    return QStringLiteral(":/image-velkor/screen_%1.png").arg(screenIndex + 1);
}

QRect insetRect(int W, int H)
{
    return {(7 * W) / 12, H / 12, W / 3, H / 3};
}

QRect rescaleInset(QRect inset, int oldW, int newW, int newH)
{
    // Non-positive sizes return the inset unchanged, which also avoids dividing by zero.
    if (oldW <= 0 || newW <= 0 || newH <= 0)
        return inset;
    const double s = double(newW) / double(oldW);
    const double r = double(newW) / double(newH);
    // Example: (373,30,213,120) going from 640 to 1280×720 gives s 2, w 426, h 239, at (746,60). x
    // or y move back only when the inset would overrun the right or bottom edge.
    const int w = int(inset.width() * s);
    const int h = int(w / r);
    int x = int(inset.x() * s);
    int y = int(inset.y() * s);
    if (x + w > newW)
        x = newW - w;
    if (y + h > newH)
        y = newH - h;
    return {x, y, w, h};
}

namespace {

// QT_TRANSLATE_NOOP marks these texts for extraction in the "VideoLable" context and yields them
// untranslated.
const char *const kLoading = QT_TRANSLATE_NOOP("VideoLable", "加载中");
const char *const kFailed = QT_TRANSLATE_NOOP("VideoLable", "加载失败");
const char *const kEncrypted = QT_TRANSLATE_NOOP("VideoLable", "视频已加密");

void lockWithText(PaintDecision &d, int W, int H)
{
    d.lock = LockAction::Show;
    d.text = kEncrypted;
    d.textRect = lockTextRect(W, H);
}

} // namespace

PaintDecision decidePaint(const PaintInput &in)
{
    PaintDecision d;
    const int W = in.width, H = in.height;
    const QRect whole(0, 0, W, H);
    // Priority: a pending login, then the password, then the play modes; the first that holds
    // decides.
    if (in.cloudBound && in.reachable) {
        d.showStateBox = true;
        if (in.loginPending) {
            d.hideRenders = true;
            d.lock = LockAction::Hide;
            d.text = kLoading;
            d.textRect = whole;
        } else if (in.passwordProtected && in.passwordState != 1) {
            d.hideRenders = true;
            lockWithText(d, W, H);
        } else if (in.paintMode == 0 || in.paintMode == 1) {
            d.lock = LockAction::Hide;
            if (in.liveStartState == 2 || in.liveStartState == 1) {
                d.hideRenders = true;
                d.text = in.liveStartState == 2 ? kFailed : kLoading;
                d.textRect = whole;
            }
        } else if (in.paintMode == -1) {
            // Renders stay only for a sleeping camera. -18 shows the lock only once the password
            // was rejected, and codes other than 0 and -1 leave no text.
            d.hideRenders = !in.sleeping;
            switch (in.loginErrorCode) {
            case -18:
                if (in.passwordProtected && in.passwordState == 2)
                    lockWithText(d, W, H);
                break;
            case -1:
                d.lock = LockAction::Hide;
                d.text = kFailed;
                d.textRect = whole;
                break;
            case 0:
                d.lock = LockAction::Hide;
                d.text = kLoading;
                d.textRect = whole;
                break;
            default:
                break;
            }
        }
        return d;
    }
    if (in.cloudBound) {
        d.lock = LockAction::Hide;
        d.hideRenders = true;
        d.picture = QStringLiteral(":/image/camera_disconnect.png");
        d.pictureRect = disconnectRect(W, H);
        d.showStateBox = true;
        return d;
    }
    d.lock = LockAction::Hide;
    // A LAN camera's picture stays up while its player plays; until then the idle picture shows.
    if (in.lanBound && (in.paintMode == 0 || in.paintMode == 1))
        return d;
    // A sleeping camera keeps its renders and overlay; otherwise the overlay hides only when no
    // LAN camera is bound.
    if (!in.sleeping) {
        d.hideRenders = true;
        d.hideStateBox = !in.lanBound;
    }
    d.idle = true;
    d.logo = logoRect(W, H);
    d.number = numberRect(W, H);
    d.numberPicture = numberPicture(in.screenIndex);
    return d;
}

} // namespace tilelayout
