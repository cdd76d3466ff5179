/*
 * Elides text at the right to the label's current content width, measured with its font. The full
 * text is kept as the tool tip. Changing the font re-elides whatever text is currently shown.
 */
#include "limitedlineqlabel.h"

#include <QFontMetrics>

LimitedLineQLabel::LimitedLineQLabel(QWidget *parent)
    : QLabel(parent)
{
}

QString LimitedLineQLabel::adjustText(const QString &text) const
{
    // The width is read at call time, so text set before the label is laid out is measured against
    // the width it has then.
    return QFontMetrics(font()).elidedText(text, Qt::ElideRight, contentsRect().width());
}

void LimitedLineQLabel::setText(const QString &text)
{
    QLabel::setText(text);
    QLabel::setText(adjustText(text));
    setToolTip(text);
}

void LimitedLineQLabel::setFont(const QFont &font)
{
    QLabel::setFont(font);
    QLabel::setText(adjustText(QLabel::text()));
}
