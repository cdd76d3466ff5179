#pragma once
// A label that elides its text to its width and keeps the full text as tool tip.
#include <QLabel>

class LimitedLineQLabel : public QLabel
{
    Q_OBJECT
public:
    explicit LimitedLineQLabel(QWidget *parent = nullptr);

    // These hide QLabel's functions: they work only when called on a LimitedLineQLabel.
    void setText(const QString &text);
    void setFont(const QFont &font);
    QString adjustText(const QString &text) const;
};
