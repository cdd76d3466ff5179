#pragma once
// The zoom in / zoom out / exit bar a tile shows while its picture is magnified in the client.
// A held zoom button sends a step at once and one more every second.
#include <QWidget>

class QPushButton;
class QTimer;

class VideoDigitalZoomWgt : public QWidget
{
    Q_OBJECT
public:
    explicit VideoDigitalZoomWgt(QWidget *parent = nullptr);
    ~VideoDigitalZoomWgt() override;

    void adjustWidthOnButtons();
    void setRepeatInterval(int ms) { m_repeatMs = ms; }

signals:
    void DigitalZoomWidgetClosed();
    void DigitalZoomAction(int action);

public slots:
    void zoomInPress();
    void zoomOutPress();

private:
    QPushButton *zoomInBtn = nullptr;
    QPushButton *zoomOutBtn = nullptr;
    QPushButton *closeBtn = nullptr;
    QTimer *m_zoomInTimer = nullptr;
    QTimer *m_zoomOutTimer = nullptr;
    int m_repeatMs = 1000;
};
