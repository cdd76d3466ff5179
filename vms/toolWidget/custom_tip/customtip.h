#pragma once
// A transient notice in the bottom-right corner: title, wrapped text and one button that
// counts down; it fades out after 5 seconds and deletes itself.
#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;
class QTimer;
class QPropertyAnimation;

class CustomTip : public QWidget
{
    Q_OBJECT
public:
    explicit CustomTip(QWidget *parent = nullptr);

    void setText(const QString &title, const QString &text);

    QLabel *titleLabel() const { return m_title; }
    QLabel *textLabel() const { return m_text; }
    QPushButton *button() const { return m_button; }

signals:
    void signalCloseTipSignal();

private slots:
    void hideSteByStep();
    void slotCountMessage();
    void signalCloseTip();

public slots:
    void setWidgetTransparent();
    void setWidgetDownloading();

private:
    void moveToCorner();
    void showCount(int seconds);

    QWidget *m_panel = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_text = nullptr;
    QPushButton *m_button = nullptr;
    QString m_buttonText;
    int m_countdown = 5;
    bool m_closing = false;
    QTimer *m_hideTimer = nullptr;
    QTimer *m_countTimer = nullptr;
    QPointer<QPropertyAnimation> m_fade;
};
