/*
 * A resizable crop frame sits over the timeline. region sorts a pointer position into a code, and
 * dragged turns a press-time geometry and a horizontal delta into a new rectangle kept inside the
 * overlay's width. A press records the region, the geometry and the global position. Each move
 * applies dragged to the delta since that press, sets the new geometry and emits changeCurrPos.
 */
#include "playbackcropframe.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>

namespace cropframe {

int region(const QPoint &p, int w)
{
    // The code is row plus column. The row adds 11 for y in 1..39, otherwise 0. The column is 10
    // for x in 0..5, 11 from 6 up to w-6, and 12 is added for x in w-5..w. With w = 100: (3,20)
    // gives 21, (50,20) gives 22, (97,20) gives 23, and (50,0) gives 11.
    const int row = p.y() >= 1 && p.y() <= 39 ? 11 : 0;
    int column = 0;
    if (p.x() >= 0 && p.x() < 6)
        column = 10;
    else if (p.x() >= 6 && p.x() < w - 5)
        column = 11;
    if (p.x() >= w - 5 && p.x() <= w)
        column += 12;
    return row + column;
}

QRect dragged(int region, const QRect &atPress, int dx, int overlayWidth, int minWidth)
{
    if (region != LeftHandle && region != Body && region != RightHandle)
        return {};
    const int l = atPress.left(), r = atPress.right(), w0 = r - l + 1;
    int left = l, right = r;
    // Inside the overlay, each handle moves only its own edge and the body moves both. For
    // example, with left 10, right 59 and dx -20 on a 300-wide overlay, the left bound fails, so
    // the body is pinned to left 0 and right 50.
    if (r + dx + 1 < overlayWidth && l + dx >= 0) {
        if (region != RightHandle)
            left = l + dx;
        if (region != LeftHandle)
            right = r + dx;
    } else if (r + dx + 1 < overlayWidth) {
        if (region == RightHandle) {
            right = r + dx;
        } else {
            left = 0;
            if (region == Body)
                right = w0;
        }
    } else {
        if (region == LeftHandle) {
            left = l + dx;
        } else {
            right = overlayWidth;
            if (region == Body)
                left = overlayWidth - w0;
        }
    }
    // A result narrower than the minimum, or a frame lower than 20, yields a null rectangle, which
    // the mouse handler ignores.
    if (right - left + 1 < minWidth || atPress.height() < 20)
        return {};
    return QRect(QPoint(left, atPress.top()), QPoint(right, atPress.bottom()));
}

} // namespace cropframe

PlayBackCropframe::PlayBackCropframe(QWidget *parent, int daySpan)
    : QWidget(parent), m_daySpan(daySpan)
{
    setMaximumSize(cropframe::kMaxWidth, cropframe::kHeight);
    setMinimumSize(cropframe::kMinWidth, cropframe::kHeight);
    setBaseSize(cropframe::kMaxWidth, cropframe::kHeight);
    setMouseTracking(true);
}

void PlayBackCropframe::setCursorShape(int region)
{
    switch (region) {
    case cropframe::LeftHandle:
    case cropframe::RightHandle: setCursor(Qt::SplitHCursor); break;
    case cropframe::Body: setCursor(Qt::SizeAllCursor); break;
    default: setCursor(Qt::ArrowCursor); break;
    }
}

void PlayBackCropframe::setCropFrameSize(int gearsWide)
{
    if (gearsWide <= 0)
        return;
    QRect g = geometry();
    // The right edge is divided by the gear count. Then the width is fixed at 260 divided by the
    // gear count plus 16, so 2 gears give 146.
    g.setRight(g.right() / gearsWide);
    setGeometry(g);
    m_minWidth = cropframe::kMinWidth;
    const int w = 260 / gearsWide + 16;
    setMaximumSize(w, cropframe::kHeight);
    setMinimumSize(cropframe::kMinWidth, cropframe::kHeight);
    setFixedWidth(w);
}

void PlayBackCropframe::mousePressEvent(QMouseEvent *event)
{
    // The region is taken on any button press, but only the left button starts a drag.
    m_region = cropframe::region(event->pos(), width());
    if (event->button() == Qt::LeftButton)
        m_pressed = true;
    m_geometryAtPress = geometry();
    m_pressPos = event->globalPos();
}

void PlayBackCropframe::mouseMoveEvent(QMouseEvent *event)
{
    setCursorShape(cropframe::region(event->pos(), width()));
    if (!m_pressed || !parentWidget())
        return;
    const int dx = event->globalPos().x() - m_pressPos.x();
    const QRect g = cropframe::dragged(m_region, m_geometryAtPress, dx, parentWidget()->width(), m_minWidth);
    if (g.isNull())
        return;
    setGeometry(g);
    emit changeCurrPos();
}

void PlayBackCropframe::mouseReleaseEvent(QMouseEvent *)
{
    m_pressed = false;
    QGuiApplication::restoreOverrideCursor();
}

void PlayBackCropframe::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QPixmap handle(QStringLiteral(":/image/cropframe.png"));
    const QPixmap scaled = handle.scaledToHeight(height(), Qt::SmoothTransformation);
    painter.drawPixmap(0, 0, scaled);
    painter.drawPixmap(width() - handle.width(), 0, scaled);
    // Orange 5-pixel lines run along the top and bottom edges, inset 8 pixels at each end to clear
    // the handle images.
    painter.setPen(QPen(QColor("#FB7B11"), 5));
    painter.drawLine(8, 0, width() - 8, 0);
    painter.drawLine(8, height(), width() - 8, height());
}
