/*
 * Runs the control bar of a cloud alarm clip. buildForm creates the widgets first, because every
 * button is later found by object name and wired to a signal or slot. Player callbacks move the
 * slider in tenths of a second and update the labels, while a slider event filter turns press,
 * drag and release into a videoSeek fraction. m_sliderPressed stops position updates during a
 * drag. m_playing and m_fullScreen choose button pictures, and setIcon also records each path in
 * an "iconPath" property that iconOf reads back.
 */
#include "cloudsetting.h"

#include "playbackhelpers.h"
#include "toolWidget/qssmanager.h"
#include "windoweventmanager.h"

#include <QDebug>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>

#include <cmath>

namespace cloudclip {

// The product is taken in 64 bits so long clips cannot overflow. With range 0..600 on a 300-pixel
// slider, x 150 gives 600 x 150 / 300 = 300.
int sliderValueAt(int x, int width, int minimum, int maximum)
{
    if (width <= 0)
        return minimum;
    return minimum + int(qint64(maximum - minimum) * x / width);
}

// The digits between "/" and "/image/" get dashes after the fourth and sixth characters: a folder
// 12345678 becomes 1234-56-78.
QString dayOfPicture(const QString &path)
{
    static const QRegularExpression day(QStringLiteral("/(\\d+)/image/"));
    QString text = day.match(path).captured(1);
    text.insert(4, QLatin1Char('-'));
    text.insert(7, QLatin1Char('-'));
    return text;
}

} // namespace cloudclip

cloudSetting::cloudSetting(QWidget *parent)
    : QWidget(parent)
{
    buildForm();
    connect(button("downloadBtn"), &QPushButton::clicked, this, &cloudSetting::downloadAlarmVideoSignal);
    connect(button("pushButton_7"), &QPushButton::clicked, this, &cloudSetting::showCustomCalender);
    connect(button("detectPreBtn"), &QPushButton::clicked, this, &cloudSetting::detectPrev);
    connect(button("pushButton_4"), &QPushButton::clicked, this, &cloudSetting::setPlayerPause);
    connect(button("detectNextBtn"), &QPushButton::clicked, this, &cloudSetting::detectNext);
    connect(button("pushButton_6"), &QPushButton::clicked, this, &cloudSetting::showAudioSlider);
    connect(button("pushButton"), &QPushButton::clicked, this, &cloudSetting::setMaxPlay);
    m_sliderPressed = false;
    m_fullScreen = false;
    m_playing = false;
    setStyleSheet(QssManager().mergeQssFiles(QStringLiteral("./qss/cloudSetting.qss")));
}

cloudSetting::~cloudSetting() = default;

QPushButton *cloudSetting::button(const char *objectName) const
{
    return findChild<QPushButton *>(QLatin1String(objectName));
}

QString cloudSetting::iconOf(const char *objectName) const
{
    return button(objectName)->property("iconPath").toString();
}

// The path is stored beside the icon so iconOf can report which picture is shown.
void cloudSetting::setIcon(const char *objectName, const QString &path)
{
    QPushButton *b = button(objectName);
    b->setIcon(QIcon(path));
    b->setProperty("iconPath", path);
}

QString cloudSetting::startText() const
{
    return m_start->text();
}

QString cloudSetting::endText() const
{
    return m_end->text();
}

QString cloudSetting::dateText() const
{
    return m_date->text();
}

// The end label always shows the given length. At the end, the range becomes seconds x 10 (95 s
// gives 950) and the handle sits at its maximum. Otherwise the handle returns to 0 and the range
// is left as it was.
void cloudSetting::setTimeLabel(int seconds, bool atEnd)
{
    m_end->setText(pbhelpers::clipTimeText(seconds));
    if (atEnd) {
        m_slider->setMaximum(seconds * 10);
        m_slider->setValue(m_slider->maximum());
        m_start->setText(m_end->text());
    } else {
        m_slider->setValue(0);
        m_start->setText(pbhelpers::clipTimeText(0));
    }
}

void cloudSetting::setPlayStatus(bool playing)
{
    m_playing = playing;
    setIcon("pushButton_4", playing ? QStringLiteral(":/image/detect_play.png") : QStringLiteral(":/image/detect_pause.png"));
}

void cloudSetting::setPlayerStart()
{
    setPlayStatus(true);
}

void cloudSetting::setcalendarLabel(const QString &picturePath)
{
    m_date->setText(cloudclip::dayOfPicture(picturePath));
}

void cloudSetting::setcalendarLabelText(const QString &text)
{
    m_date->setText(text);
}

void cloudSetting::setPreButtonIcon(bool enabled)
{
    setIcon("detectPreBtn", enabled ? QStringLiteral(":/image/detect_pre.png") : QStringLiteral(":/image/pre_none.png"));
}

void cloudSetting::setNextButtonIcon(bool enabled)
{
    setIcon("detectNextBtn", enabled ? QStringLiteral(":/image/next.png") : QStringLiteral(":/image/next_none.png"));
}

QString cloudSetting::alarmCalenderBtnName() const
{
    return button("pushButton_7")->objectName();
}

QPoint cloudSetting::getAudioSilderButtonGlobalX() const
{
    return button("pushButton_6")->mapToGlobal(QPoint(0, 0));
}

// Sets the tooltip from the current state and hands back the toggled state without storing it.
void cloudSetting::fullScreenLook(bool *newFlag)
{
    const bool wasFull = m_fullScreen;
    QPushButton *max = button("pushButton");
    max->setToolTip(wasFull ? tr("全屏") : tr("退出全屏"));
    *newFlag = !wasFull;
}

// playBackScreenMax is emitted before m_fullScreen changes, so its receivers still read the old
// state from isFullScreen.
void cloudSetting::setMaxPlay()
{
    bool next = false;
    fullScreenLook(&next);
    emit playBackScreenMax();
    m_fullScreen = next;
    setIcon("pushButton", m_fullScreen ? QStringLiteral(":/image/max_back.png") : QStringLiteral(":/image/max.png"));
}

// The same toggle of state and picture as setMaxPlay, without the signal.
void cloudSetting::setMaxPlayIcon()
{
    bool next = false;
    fullScreenLook(&next);
    m_fullScreen = next;
    setIcon("pushButton", m_fullScreen ? QStringLiteral(":/image/max_back.png") : QStringLiteral(":/image/max.png"));
}

// Flips the play state and reports the new one: true means play.
void cloudSetting::setPlayerPause()
{
    setPlayStatus(!m_playing);
    emit cloudPlayPauseSignal(m_playing);
}

// A zero range leaves nothing to seek until a new length arrives.
void cloudSetting::backToLocal()
{
    m_slider->setMaximum(0);
    m_slider->setValue(0);
    m_start->setText(pbhelpers::clipTimeText(0));
    m_end->setText(pbhelpers::clipTimeText(0));
}

void cloudSetting::getVideoPosition_cb_void(double position, double length)
{
    if (m_sliderPressed)
        return;
    m_slider->setValue(int(std::lround(position * 10)));
    m_slider->setMaximum(int(length * 10));
    m_start->setText(pbhelpers::clipTimeText(qint64(position)));
}

void cloudSetting::getVideoMediaInfo_cb_void(double value)
{
    if (value > 0)
        setPlayStatus(true);
}

// The start label copies the end label unless the user is holding the handle.
void cloudSetting::videoPlayEnd_cb_void(int)
{
    m_slider->setValue(m_slider->maximum());
    setPlayStatus(false);
    if (!m_sliderPressed)
        m_start->setText(m_end->text());
}

// windowShow or windowHide runs before the widget's own visibility changes.
void cloudSetting::setVisible(bool visible)
{
    if (visible)
        windowShow(this);
    else
        windowHide(this);
    QWidget::setVisible(visible);
}

// Only the slider's mouse events are handled here; every other event passes through.
bool cloudSetting::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_slider)
        return QWidget::eventFilter(watched, event);
    auto valueAt = [this](const QMouseEvent *e) {
        return cloudclip::sliderValueAt(e->pos().x(), m_slider->width(), m_slider->minimum(), m_slider->maximum());
    };
    switch (event->type()) {
    // A press jumps straight to the clicked position and starts a drag. Returning true keeps
    // QSlider from its own paging.
    case QEvent::MouseButtonPress: {
        const int value = valueAt(static_cast<QMouseEvent *>(event));
        m_slider->setValue(value);
        qDebug() << "sliderValue:" << value;
        m_sliderPressed = true;
        return true;
    }
    case QEvent::MouseMove:
        if (!m_sliderPressed)
            break;
        m_slider->setValue(valueAt(static_cast<QMouseEvent *>(event)));
        return true;
    // On release the seek fraction is value over range: 300 of 600 sends 0.5.
    case QEvent::MouseButtonRelease:
        if (!m_sliderPressed)
            break;
        m_sliderPressed = false;
        // Without a clip length there is nothing to seek in (and 0 / 0 is no position).
        if (m_slider->maximum() > 0)
            emit videoSeek(double(m_slider->value()) / m_slider->maximum());
        return true;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
