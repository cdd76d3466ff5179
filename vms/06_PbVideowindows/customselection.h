#pragma once
// The day timeline's centre marker: a thin line picture with the time under it in a label.
#include <QPixmap>
#include <QWidget>

class QLabel;

class CustomSelection : public QWidget
{
    Q_OBJECT
public:
    explicit CustomSelection(QWidget *parent = nullptr);

    void setTimeStr(const QString &text);
    QString getTimerStr() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_picture;
    QLabel *m_label = nullptr;
};
