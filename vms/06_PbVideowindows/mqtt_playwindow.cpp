// The alarm clip player page: construction, owned objects and connections.
#include "06_PbVideowindows/mqtt_playwindow.h"

#include "06_PbVideowindows/cuatomcalendar.h"
#include "config/configinfo.h"
#include "toolWidget/qssmanager.h"

#include <QApplication>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include "QvplayerImage.h"
#include "StandardPlayer.h"
#include "qvplayer.h"

MqttPlayWindow::MqttPlayWindow(QWidget *parent)
    : QWidget(parent)
{
    buildForm();
    buildOwned();
    qApp->installEventFilter(this);
    connectAll();
    videoArea->setStyleSheet(QStringLiteral("QFrame{border: 1px solid #FEA403;}"));
    setStyleSheet(QssManager().mergeQssFiles(QStringLiteral("./qss/MqttPlayWindow.qss")));
}

MqttPlayWindow::~MqttPlayWindow()
{
    qApp->removeEventFilter(this);
    standardPlayer->UnRegisterEndCallback();
    standardPlayer->UnRegisterPlayPosCallback();
    standardPlayer->UnRegisterMediaInfoCallback();
    standardPlayer->UnRegisterRenderSuccessCallback();
    standardPlayer->Destroy(1);
    delete standardPlayer;
    standardPlayer = nullptr;
}

void MqttPlayWindow::buildOwned()
{
    mainRender = new QvplayerImage(false, this);
    findChild<QHBoxLayout *>(QStringLiteral("image_layout"))->addWidget(mainRender);
    mainRender->setMqttWindow();
    mainRender->hide();
    insetRender = new QvplayerImage(false, this);
    insetRender->setMultiFlag(true);
    insetRender->setStyleSheet(QStringLiteral("QFrame { border: 1px solid #21252B;}"));
    insetRender->hide();

    void *windows[2] = {mainRender->getRenderWindow(), insetRender->getRenderWindow()};
    for (void *w : windows)
        static_cast<QvRenderWindow *>(w)->boundPlayer = 0;
    standardPlayer = new StandardPlayer(windows, 2);

    const QDate today = QDate::currentDate();
    calendarWgt = new CalendarWidget(this, calendarBtn->objectName(), today.year(), today.month());
    calendarWgt->setFixedSize(500, 400);
    calendarWgt->hide();

    audioSlider = new QSlider(Qt::Vertical, this);
    audioSlider->setObjectName(QStringLiteral("audio_slider"));
    audioSlider->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    audioSlider->setAttribute(Qt::WA_TranslucentBackground);
    audioSlider->setRange(0, 100);
    audioSlider->setFixedSize(60, 240);
    audioSlider->setValue(ConfigInfo::GetInstance()->getConfigAudoValue());
    audioSlider->hide();

    key.clear();
    playing = false;
    ended = false;
}

void MqttPlayWindow::connectAll()
{
    connect(calendarBtn, &QPushButton::clicked, this, [this] { showCustomCalender(); });
    connect(preBtn, &QPushButton::clicked, this, [this] { emit detectPrev(); });
    connect(playBtn, &QPushButton::clicked, this, [this] { setPlayerPause(); });
    connect(nextBtn, &QPushButton::clicked, this, [this] { emit detectNext(); });
    connect(backBtn, &QPushButton::clicked, this, [this] { backToPbpage(); });
    connect(volumeBtn, &QPushButton::clicked, this, [this] { showAudioSlider(); });
    connect(maxBtn, &QPushButton::clicked, this, [this] { setMaxPlay(); });
    connect(audioSlider, &QSlider::valueChanged, this, [this](int v) { changeVolumeValue(v); });
    connect(timeSlider, &QSlider::sliderMoved, this, [this](int v) { videoSeek(v); });
    connect(calendarWgt, &CalendarWidget::sig_calendarCurrDate, this, [this](QDate d) { selectDetectDate(d); });
    connect(this, &MqttPlayWindow::changetime, calendarWgt, &CalendarWidget::sig_selectTimeday);
    connect(this, &MqttPlayWindow::rendersuccess, this, [this] { showPlayImage(); });
    connect(this, &MqttPlayWindow::videoPlayEnd_cb_Signal, this, [this](int c) { videoPlayEnd_cb_void(c); });
    connect(this, &MqttPlayWindow::getVideoPosition_cb_Signal, this, [this](double p) { getVideoPosition_cb_void(p); });
    connect(this, &MqttPlayWindow::getVideoMediaInfo_cb_Signal, this,
            [this](double d) { getVideoMediaInfo_cb_void(d); });
}

void MqttPlayWindow::setMultiFlag(bool multi, int lens, QVDevice *dev)
{
    multiFlag = multi;
    lensValue = lens;
    device = dev;
    csfFlag = dev && getQVHttpReqInterface()->check_is_csf(dev->snNum) != 0;
}

void MqttPlayWindow::changeTime(QDate time)
{
    emit changetime(time);
}

int MqttPlayWindow::getWidgetHeight()
{
    return videoArea->height();
}
