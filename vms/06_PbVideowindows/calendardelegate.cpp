// How a calendar cell is painted from its roles, and which cell the mouse hovers.
#include "cuatomcalendar.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QHoverEvent>
#include <QPainter>

// Plain painting is left to QStyledItemDelegate. The helpers below are the pieces CalendarDelegage
// composes.
void DrawBaseDelegage::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyledItemDelegate::paint(painter, option, index);
}

void DrawBaseDelegage::drawBackgroud(QPainter *painter, const QRect &rect, const QColor &colour)
{
    painter->fillRect(rect, colour);
}

void DrawBaseDelegage::drawBorder(QPainter *painter, const QRect &rect, const QColor &colour)
{
    painter->save();
    painter->setPen(colour);
    // Shrinking by one pixel keeps the 1 px outline inside the cell, since a pen-drawn rectangle
    // covers one extra row and column.
    painter->drawRect(rect.adjusted(0, 0, -1, -1));
    painter->restore();
}

void DrawBaseDelegage::drawText(QPainter *painter, const QRect &rect, const QColor &colour, const QString &text, int flags)
{
    // Saving and restoring keeps this pen from leaking into later drawing.
    painter->save();
    painter->setPen(colour);
    painter->drawText(rect, flags, text);
    painter->restore();
}

void DrawBaseDelegage::drawPoint(QPainter *painter, const QRect &rect, const QColor &colour)
{
    painter->save();
    // Antialiasing keeps the small dot round.
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(colour);
    painter->setBrush(colour);
    painter->drawEllipse(rect);
    painter->restore();
}

CalendarDelegage::CalendarDelegage(QAbstractItemView *view)
    : DrawBaseDelegage(view), m_view(view), m_viewport(view->viewport())
{
    view->viewport()->installEventFilter(this);
    // WA_Hover makes the viewport receive the HoverMove events the filter tracks.
    view->viewport()->setAttribute(Qt::WA_Hover);
}

void CalendarDelegage::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const bool enabled = option.state & QStyle::State_Enabled;
    const double stored = index.data(CalendarTable::OpacityRole).toDouble();
    // A missing or zero OpacityRole means fully opaque, and a disabled cell halves the value. For
    // example, 0.6 becomes 0.3.
    double alpha = stored != 0 ? stored : 1.0;
    if (!enabled)
        alpha /= 2;
    auto colour = [&](int role, QColor *out) {
        const QVariant v = index.data(role);
        if (!v.isValid())
            return false;
        *out = v.value<QColor>();
        // Every role colour is given this same alpha, which replaces any alpha the colour carried.
        if (alpha != 0)
            out->setAlphaF(alpha);
        return true;
    };
    const QRect r = option.rect;
    QColor c;
    // Layers are drawn as background, frame, text, dot, then hover frame, each over the last; a
    // role with no value is skipped.
    if (colour(CalendarTable::GroundRole, &c))
        drawBackgroud(painter, r, c);
    if (colour(CalendarTable::FrameRole, &c))
        drawBorder(painter, r, c);
    if (colour(CalendarTable::TextColourRole, &c))
        drawText(painter, r, c, index.data(Qt::DisplayRole).toString(), 132);
    if (colour(CalendarTable::DotRole, &c))
        drawPoint(painter, QRect(r.left() + r.width() / 2 - 1, r.top() + 6 * r.height() / 7 - 1, 4, 4), c);
    // Only the enabled cell under the mouse gets the hover frame, drawn over its normal frame.
    if (colour(CalendarTable::HoverFrameRole, &c) && index == m_hovered && enabled)
        drawBorder(painter, r, c);
}

bool CalendarDelegage::eventFilter(QObject *watched, QEvent *event)
{
    // The viewport's last events arrive while the view is being destroyed: compare the
    // pointer kept at construction instead of asking the view.
    if (watched == m_viewport) {
        // Leave clears the hovered index so no cell keeps a hover frame once the mouse is outside.
        if (event->type() == QEvent::Leave)
            m_hovered = QModelIndex();
        else if (event->type() == QEvent::HoverMove)
            m_hovered = m_view->indexAt(static_cast<QHoverEvent *>(event)->pos());
    }
    // The base result is returned, so no event is consumed here.
    return DrawBaseDelegage::eventFilter(watched, event);
}
