/*
 * Draws a frameless pop-up with a single label. The dark rounded background comes from the
 * widget's own style sheet, and paintEvent makes a plain QWidget honour it.
 */
#include "customtooltip.h"

#include <QLabel>
#include <QPainter>
#include <QStyleOption>
#include <QVBoxLayout>

CustomTooltip::CustomTooltip(QWidget *parent)
    : QWidget(parent)
{
    // The ToolTip window type makes this a top-level pop-up even when a parent is given.
    setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    m_label = new QLabel(this);
    layout->addWidget(m_label);
    setStyleSheet("background-color: #333; color: white; border-radius: 5px;");
}

void CustomTooltip::setText(const QString &text)
{
    m_label->setText(text);
}

void CustomTooltip::paintEvent(QPaintEvent *event)
{
    // A plain QWidget paints no style-sheet background unless asked to.
    QStyleOption opt;
    opt.initFrom(this);
    QPainter p(this);
    style()->drawPrimitive(QStyle::PE_Widget, &opt, &p, this);
    QWidget::paintEvent(event);
}
