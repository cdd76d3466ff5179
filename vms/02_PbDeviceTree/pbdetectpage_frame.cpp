// The frameless panel's own frame: resized by any edge or corner within 15 px, dragged by its
// title bar inside the screen's available area.
#include "pbdetectpage.h"

#include <QGuiApplication>
#include <QScreen>
#include <QMouseEvent>

Qt::Edges pbDetectPage::edgesAt(const QPoint &pos) const
{
    Qt::Edges edges;
    // Left is tested before right, and top before bottom, so a point gets at most one horizontal
    // and one vertical edge. With width 358, x = 350 lies past 343 and counts as the right edge.
    if (pos.x() < EDGE_BAND)
        edges |= Qt::LeftEdge;
    else if (pos.x() > width() - EDGE_BAND)
        edges |= Qt::RightEdge;
    if (pos.y() < EDGE_BAND)
        edges |= Qt::TopEdge;
    else if (pos.y() > height() - EDGE_BAND)
        edges |= Qt::BottomEdge;
    return edges;
}

Qt::CursorShape pbDetectPage::cursorForEdges(Qt::Edges e)
{
    // Corners are tested first, because the single-edge tests below only check overlapping bits
    // and would also match a corner.
    if (e == (Qt::TopEdge | Qt::LeftEdge) || e == (Qt::BottomEdge | Qt::RightEdge))
        return Qt::SizeFDiagCursor;
    if (e == (Qt::TopEdge | Qt::RightEdge) || e == (Qt::BottomEdge | Qt::LeftEdge))
        return Qt::SizeBDiagCursor;
    if (e & (Qt::LeftEdge | Qt::RightEdge))
        return Qt::SizeHorCursor;
    if (e & (Qt::TopEdge | Qt::BottomEdge))
        return Qt::SizeVerCursor;
    return Qt::ArrowCursor;
}

void pbDetectPage::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressEdges = edgesAt(event->pos());
        // A press in an edge band starts a resize. Otherwise the panel is dragged only when the
        // press is on the title bar, whose geometry is in its parent's coordinates, so the point
        // is mapped there first.
        if (m_pressEdges) {
            m_resizing = true;
            m_pressGeometry = geometry();
            // Global positions are kept because the panel's own coordinates shift while its
            // geometry changes.
            m_pressPoint = event->globalPos();
        } else if (m_titleWidget->geometry().contains(m_titleWidget->parentWidget()->mapFrom(this, event->pos()))) {
            m_dragging = true;
            // The offset of the press from the window's corner is kept, so the window does not
            // jump to put its corner under the cursor.
            m_pressPoint = event->globalPos() - pos();
        }
    }
    QWidget::mousePressEvent(event);
}

void pbDetectPage::mouseMoveEvent(QMouseEvent *event)
{
    setCursor(cursorForEdges(edgesAt(event->pos())));
    if (m_resizing) {
        QRect g = m_pressGeometry;
        const QPoint d = event->globalPos() - m_pressPoint;
        if (m_pressEdges & Qt::LeftEdge)
            g.setLeft(g.left() + d.x());
        if (m_pressEdges & Qt::RightEdge)
            g.setRight(g.right() + d.x());
        if (m_pressEdges & Qt::TopEdge)
            g.setTop(g.top() + d.y());
        if (m_pressEdges & Qt::BottomEdge)
            g.setBottom(g.bottom() + d.y());
        // If a resize would go below the minimum size, the edge being dragged is set back so the
        // opposite edge stays where it was.
        const QSize least = minimumSize();
        if (g.width() < least.width()) {
            if (m_pressEdges & Qt::LeftEdge)
                g.setLeft(g.right() - least.width());
            else
                g.setRight(g.left() + least.width());
        }
        if (g.height() < least.height()) {
            if (m_pressEdges & Qt::TopEdge)
                g.setTop(g.bottom() - least.height());
            else
                g.setBottom(g.top() + least.height());
        }
        setGeometry(g);
        rememberSize(size());
        rememberPos(pos());
    } else if (m_dragging) {
        // The target is clamped to the primary screen's available area. qMax keeps the bounds
        // ordered when the panel is larger than the area. With an area from 0 to 1919 and width
        // 358, x stays within 0 to 1561.
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QPoint target = event->globalPos() - m_pressPoint;
        target.setX(qBound(area.left(), target.x(), qMax(area.left(), area.right() - width())));
        target.setY(qBound(area.top(), target.y(), qMax(area.top(), area.bottom() - height())));
        move(target);
        rememberPos(pos());
    }
    QWidget::mouseMoveEvent(event);
}

void pbDetectPage::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_dragging = false;
        m_resizing = false;
        // Clearing the edges ends the resize. The next press works the edges out again from its
        // own position.
        m_pressEdges = {};
        setCursor(Qt::ArrowCursor);
    }
    QWidget::mouseReleaseEvent(event);
}
