/*
 * Keeps its look in plain fields with getters and setters, and its motion in m_startX, m_endX and
 * m_step, which a private timer advances. statusChanged reports user clicks only; slideBtnrestore
 * sets the state from code without it.
 */
#pragma once
// A painted on/off switch: a pill-shaped track with a round knob that slides between the ends.
#include <QColor>
#include <QWidget>

class QTimer;

class SlideButton : public QWidget
{
    Q_OBJECT
public:
    explicit SlideButton(QWidget *parent = nullptr);

    int space() const { return m_space; }
    int radius() const { return m_radius; }
    bool checked() const { return m_checked; }
    bool showText() const { return m_showText; }
    bool showCircel() const { return m_showCircle; }
    bool animation() const { return m_animation; }
    QColor bgColorOn() const { return m_bgColorOn; }
    QColor bgColorOff() const { return m_bgColorOff; }
    QColor sliderColorOn() const { return m_sliderColorOn; }
    QColor sliderColorOff() const { return m_sliderColorOff; }
    QColor textColor() const { return m_textColor; }
    QString textOn() const { return m_textOn; }
    QString textOff() const { return m_textOff; }
    int step() const { return m_step; }
    int startX() const { return m_startX; }
    int endX() const { return m_endX; }
    // True while the knob is still sliding, that is, while its timer runs.
    bool isMoving() const;

signals:
    void statusChanged(bool checked);
    void recordEnable(bool enable);

public slots:
    void updateValue();
    void slideBtnrestore(bool value);
    void setSpace(int space);
    void setRadius(int radius);
    void setChecked(bool checked);
    void setShowText(bool show);
    void setShowCircle(bool show);
    void setAnimation(bool ok);
    void setBgColorOn(const QColor &color);
    void setBgColorOff(const QColor &color);
    void setSliderColorOn(const QColor &color);
    void setSliderColorOff(const QColor &color);
    void setTextColor(const QColor &color);
    void setTextOn(const QString &text);
    void setTextOff(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    // Recomputes end and step from the current size on each toggle, so a resize between toggles is
    // picked up then.
    void moveToTarget();

    int m_space = 2;
    int m_radius = 5;
    bool m_checked = false;
    bool m_showText = false;
    bool m_showCircle = false;
    bool m_animation = true;
    QColor m_bgColorOn{254, 164, 3};
    QColor m_bgColorOff{190, 190, 190};
    QColor m_sliderColorOn{Qt::white};
    QColor m_sliderColorOff{Qt::white};
    QColor m_textColor{Qt::white};
    QString m_textOn;
    QString m_textOff;
    QTimer *m_timer = nullptr;
    // Pixels per timer tick, at least 1; set by moveToTarget.
    int m_step = 0;
    // Knob offset from its left inset in pixels: 0 when off, width minus height when fully on.
    int m_startX = 0;
    int m_endX = 0;
};
