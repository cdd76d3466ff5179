#pragma once
// The circular pan-tilt pad over a live tile: a held arrow key sends its direction at once, again
// every second, and the stop code on release, to a LAN camera or else a cloud player.
#include <QMetaType>
#include <QWidget>

#include "10_CameraSetting/cameradevicetype.h"
#include "13_LoginPage/qvmetatypes.h"

class QPushButton;
class QTimer;

class VideoDirectWgt : public QWidget
{
    Q_OBJECT
public:
    // Direction codes of both signals.
    enum { PtzStop = 0, PtzLeft = 1, PtzRight = 2, PtzUp = 3, PtzDown = 4 };

    explicit VideoDirectWgt(QWidget *parent = nullptr);
    ~VideoDirectWgt() override;

    void setSelectCam(CameraDevice *camera) { m_lan = camera; }
    CameraDevice *getSelectCam() const { return m_lan; }
    void setSelectIot(QVPlayer *player) { m_cloud = player; }
    QVPlayer *getSelectIot() const { return m_cloud; }
    void setChIndex(int index) { m_chIndex = index; }
    int getChIndex() const { return m_chIndex; }

    // Repeat period of a held key (1000 ms).
    void setRepeatInterval(int ms) { m_repeatMs = ms; }

signals:
    void ptzAction(int ptz, CameraDevice *point);
    void ptzIotAction(int ptz, QVPlayer *point);

public slots:
    void onUpPress();
    void onDownPress();
    void onRightPress();
    void onLeftPress();

private:
    // The LAN target wins; a cloud player gets its own code for the same key.
    void send(int lanCode, int cloudCode);
    void bindKey(QPushButton *key, QTimer *timer, void (VideoDirectWgt::*repeat)());

    QWidget *m_pad = nullptr;
    QPushButton *upBtn = nullptr;
    QPushButton *downBtn = nullptr;
    QPushButton *leftBtn = nullptr;  // on the right edge, right arrow
    QPushButton *rightBtn = nullptr; // on the left edge, left arrow
    QTimer *m_upTimer = nullptr;
    QTimer *m_downTimer = nullptr;
    QTimer *m_leftTimer = nullptr;
    QTimer *m_rightTimer = nullptr;
    int m_chIndex = 0;
    int m_repeatMs = 1000;
    CameraDevice *m_lan = nullptr;
    QVPlayer *m_cloud = nullptr;
};
