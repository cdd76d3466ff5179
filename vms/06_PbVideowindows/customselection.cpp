/*
 * Draws a marker picture at the top of the widget with a fixed-position label beneath it. The
 * label holds the time text, which the two accessors set and read back, so the label is the only
 * store of that text.
 */
#include "customselection.h"

#include "10_CameraSetting/customfont.h"

#include <QLabel>
#include <QPainter>

CustomSelection::CustomSelection(QWidget *parent)
    : QWidget(parent), m_picture(QStringLiteral(":/image/select_frame.png"))
{
    setObjectName(QStringLiteral("selectFrameWgt"));
    m_label = new QLabel(this);
    m_label->setFixedSize(70, 20);
    m_label->move(13, 34);
    QFont font;
    CustomFont::GetInstance()->getCurrentFont(&font);
    font.setPixelSize(14);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    m_label->setFont(font);
    QPalette palette = m_label->palette();
    // Because autoFillBackground is on, the label paints this light palette window colour behind
    // its text.
    palette.setColor(QPalette::All, QPalette::Window, QColor("#EFEFEF"));
    m_label->setPalette(palette);
    m_label->setAutoFillBackground(true);
    m_label->setAlignment(Qt::AlignCenter);
}

void CustomSelection::setTimeStr(const QString &text)
{
    m_label->setText(text);
}

QString CustomSelection::getTimerStr() const
{
    return m_label->text();
}

void CustomSelection::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The pixmap is drawn 8 px left of the horizontal centre and 5 px above the top edge, so its
    // top is clipped.
    painter.drawPixmap(width() / 2 - 8, -5, m_picture);
}
