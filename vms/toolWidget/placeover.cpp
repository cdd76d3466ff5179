/*
 * Uses the screen of the asker's window, falling back to the primary screen, and clamps the
 * centred rectangle one axis at a time.
 */
#include "placeover.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace velkor {

void placeOver(QWidget *window, const QWidget *asker)
{
    const QWidget *top = asker ? asker->window() : nullptr;
    QScreen *screen = top && top->screen() ? top->screen() : QGuiApplication::primaryScreen();
    if (!window || !screen)
        return;
    const QRect area = screen->availableGeometry();
    QRect r(QPoint(), window->frameGeometry().size());
    // With an area 1920 pixels wide, an 800-wide window centred at x 1800 starts at 1400, and the
    // next lines pull it back to 1920 - 800 = 1120.
    r.moveCenter(top && top->isVisible() ? top->frameGeometry().center() : area.center());
    // A window larger than the area keeps its top-left corner on it.
    r.moveLeft(qMax(area.left(), qMin(r.left(), area.x() + area.width() - r.width())));
    r.moveTop(qMax(area.top(), qMin(r.top(), area.y() + area.height() - r.height())));
    window->move(r.topLeft());
}

} // namespace velkor
