/*
 * Draws a 110×110 pan-tilt pad with four arrow keys placed by hand over an arrow image. bindKey
 * links each key to its own timer through holdToRepeat. A press runs the direction slot, the timer
 * repeats it every m_repeatMs, and a release sends PtzStop. send routes every code to the LAN
 * camera if one is set, otherwise to the cloud player. The two horizontal keys give the two
 * targets opposite codes.
 */
#include "videodirectwgt.h"

#include "05_VideoWindow/overlaykit.h"

#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

VideoDirectWgt::VideoDirectWgt(QWidget *parent)
    : QWidget(parent)
{
    // Registering the pointer types lets ptzAction and ptzIotAction carry them across queued
    // connections.
    qRegisterMetaType<CameraDevice *>("CameraDevice*");
    registerQvMetaTypes();

    setObjectName(QStringLiteral("VideoDirectWgt"));
    setFixedSize(110, 110);
    setWindowTitle(QStringLiteral("Velkor"));
    setStyleSheet(QStringLiteral("background: transparent;"));
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pad = new QWidget(this);
    m_pad->setObjectName(QStringLiteral("widget"));
    m_pad->setFixedSize(110, 110);
    m_pad->setStyleSheet(QStringLiteral("QWidget#widget{border-image:url(:/image/ptz_arrow.png)}\n"
                                        "background-color: rgba(255, 255, 255, 0);"));
    layout->addWidget(m_pad);

    // Keys are 26 px squares on the 110 px pad, so (110-26)/2 = 42 centres a key on its axis. 4
    // and 80 put it 4 px from each edge.
    auto key = [this](const char *name, const char *icon, int x, int y) {
        QPushButton *b = overlaykit::iconButton(m_pad, name, QString::fromLatin1(icon), QSize(26, 26));
        b->setFlat(true);
        b->setStyleSheet(QStringLiteral("background: transparent;"));
        b->move(x, y);
        return b;
    };
    upBtn = key("upBtn", ":/image/ptz_arrow_superior_normal.png", 42, 4);
    downBtn = key("downBtn", ":/image/ptz_arrow_down_normal.png", 42, 80);
    leftBtn = key("leftBtn", ":/image/ptz_arrow_right_normal.png", 80, 42);
    rightBtn = key("rightBtn", ":/image/ptz_arrow_left_normal.png", 4, 42);

    overlaykit::makeTileOverlay(this);
    setAutoFillBackground(true);

    m_upTimer = new QTimer(this);
    m_downTimer = new QTimer(this);
    m_leftTimer = new QTimer(this);
    m_rightTimer = new QTimer(this);
    bindKey(upBtn, m_upTimer, &VideoDirectWgt::onUpPress);
    bindKey(downBtn, m_downTimer, &VideoDirectWgt::onDownPress);
    bindKey(leftBtn, m_leftTimer, &VideoDirectWgt::onLeftPress);
    bindKey(rightBtn, m_rightTimer, &VideoDirectWgt::onRightPress);
}

VideoDirectWgt::~VideoDirectWgt() = default;

void VideoDirectWgt::bindKey(QPushButton *key, QTimer *timer, void (VideoDirectWgt::*repeat)())
{
    connect(timer, &QTimer::timeout, this, repeat);
    // The repeat slot is captured by member pointer, so one helper serves all four keys. Release
    // always sends PtzStop to both targets.
    overlaykit::holdToRepeat(key, timer, &m_repeatMs, [this, repeat] { (this->*repeat)(); },
                             [this] { send(PtzStop, PtzStop); });
}

void VideoDirectWgt::send(int lanCode, int cloudCode)
{
    // With neither a camera nor a player set, nothing is emitted.
    if (m_lan)
        emit ptzAction(lanCode, m_lan);
    else if (m_cloud)
        emit ptzIotAction(cloudCode, m_cloud);
}

void VideoDirectWgt::onUpPress() { send(PtzUp, PtzUp); }
void VideoDirectWgt::onDownPress() { send(PtzDown, PtzDown); }
// The right-arrow key and the left-arrow key: a cloud player takes the horizontal codes the other
// way round from a LAN camera.
void VideoDirectWgt::onLeftPress() { send(PtzRight, PtzLeft); }
// This is the key on the left edge: a LAN camera gets PtzLeft (1) and a cloud player gets PtzRight
// (2).
void VideoDirectWgt::onRightPress() { send(PtzLeft, PtzRight); }
