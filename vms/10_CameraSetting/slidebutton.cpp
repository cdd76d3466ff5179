/*
 * Animates the switch knob with a 30 ms timer. moveToTarget computes the knob's end position and
 * step from the current size. updateValue then moves m_startX one step per tick until it reaches
 * m_endX, and paintEvent draws the track and knob at m_startX. A click toggles the state and emits
 * statusChanged; slideBtnrestore sets the state without emitting.
 */
#include "slidebutton.h"

#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <algorithm>

SlideButton::SlideButton(QWidget *parent)
    : QWidget(parent)
{
    m_timer = new QTimer(this);
    m_timer->setInterval(30);
    connect(m_timer, &QTimer::timeout, this, &SlideButton::updateValue);
}

bool SlideButton::isMoving() const
{
    return m_timer->isActive();
}

void SlideButton::moveToTarget()
{
    // At least 1 px per tick, so a switch narrower than 10 px still reaches its end.
    m_step = std::max(1, width() / 10);
    // The knob is as wide as the widget is high, so its travel is width minus height: a 44 x 27
    // switch gets end 17 and step 4.
    m_endX = m_checked ? width() - height() : 0;
    if (m_animation) {
        m_timer->start();
    } else {
        // Without animation the knob jumps straight to its end and is repainted once.
        m_startX = m_endX;
        update();
    }
}

void SlideButton::mousePressEvent(QMouseEvent *)
{
    // statusChanged is emitted before the knob starts moving, so receivers see the new state at
    // once.
    m_checked = !m_checked;
    emit statusChanged(m_checked);
    moveToTarget();
}

void SlideButton::slideBtnrestore(bool value)
{
    m_checked = value;
    moveToTarget();
}

void SlideButton::updateValue()
{
    // For a 44 x 27 switch turning on, 4 is added per tick while m_startX is below 17; then it is
    // pinned to 17 and the timer stops.
    if (m_checked) {
        if (m_startX < m_endX) {
            m_startX += m_step;
        } else {
            m_startX = m_endX;
            m_timer->stop();
        }
    } else {
        if (m_startX > m_endX) {
            m_startX -= m_step;
        } else {
            m_startX = m_endX;
            m_timer->stop();
        }
    }
    update();
}

void SlideButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const int w = width();
    const int h = height();
    const int d = std::min(w, h);

    // When enabled, the track colour is drawn fully opaque; when disabled, it keeps whatever alpha
    // the colour was given.
    QColor track = m_checked ? m_bgColorOn : m_bgColorOff;
    if (isEnabled())
        track.setAlpha(255);
    QPainterPath shape;
    // Winding fill: the overlapping end circles and middle bar form one solid union.
    shape.setFillRule(Qt::WindingFill);
    shape.addEllipse(QRectF(0, 0, d, d));
    shape.addEllipse(QRectF(w - d, 0, d, d));
    // For 44 x 27: circles at x 0 and 17, each 27 wide, joined by a bar that starts at x 13 and
    // spans 17 px.
    shape.addRect(QRectF(d / 2, 0, w - d, h));
    painter.setPen(Qt::NoPen);
    painter.setBrush(track);
    painter.drawPath(shape.simplified());

    painter.setBrush(m_checked ? m_sliderColorOn : m_sliderColorOff);
    // The knob is inset by m_space on every side. With space 2 it is 23 px wide, drawn from x 2 to
    // 25 when off and from 19 to 42 when on.
    const int side = d - 2 * m_space;
    painter.drawEllipse(QRectF(m_space + m_startX, m_space, side, side));
}

// Each generated setter only stores the value. None repaints, emits or moves the knob, so
// setChecked neither emits statusChanged nor slides the knob; slideBtnrestore does the slide.
#define SLIDE_SETTER(name, member, type) \
    void SlideButton::name(type value)   \
    {                                    \
        if (member != value)             \
            member = value;              \
    }

SLIDE_SETTER(setSpace, m_space, int)
SLIDE_SETTER(setRadius, m_radius, int)
SLIDE_SETTER(setChecked, m_checked, bool)
SLIDE_SETTER(setShowText, m_showText, bool)
SLIDE_SETTER(setShowCircle, m_showCircle, bool)
SLIDE_SETTER(setAnimation, m_animation, bool)
SLIDE_SETTER(setBgColorOn, m_bgColorOn, const QColor &)
SLIDE_SETTER(setBgColorOff, m_bgColorOff, const QColor &)
SLIDE_SETTER(setSliderColorOn, m_sliderColorOn, const QColor &)
SLIDE_SETTER(setSliderColorOff, m_sliderColorOff, const QColor &)
SLIDE_SETTER(setTextColor, m_textColor, const QColor &)
SLIDE_SETTER(setTextOn, m_textOn, const QString &)
SLIDE_SETTER(setTextOff, m_textOff, const QString &)

#undef SLIDE_SETTER
