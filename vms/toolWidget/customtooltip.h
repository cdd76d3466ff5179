#pragma once
// A painted tool-tip box whose background and corners come from its style sheet.
#include <QWidget>

class QLabel;

class CustomTooltip : public QWidget
{
    Q_OBJECT
public:
    explicit CustomTooltip(QWidget *parent = nullptr);
    void setText(const QString &text);
    QLabel *label() const { return m_label; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_label = nullptr;
};
