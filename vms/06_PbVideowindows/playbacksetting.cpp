/*
 * Turns tool-bar clicks into signals for the playback page and keeps the bar's look in step: the
 * play icon follows m_playing and the full-screen icon follows m_fullScreen. The speed lives in
 * the text of m_speedLabel. The speed buttons go through pbspeed, which finds that text in a
 * seven-step table and returns the neighbouring step with the direction and factor to send;
 * applySpeed then writes the label and m_speed and emits. The slider uses its own four-entry
 * table. The day is kept in m_currDay, filled from today on first request.
 */
#include "playbacksetting.h"

#include "playbackhelpers.h"
#include "toolWidget/qssmanager.h"

#include <QDebug>
#include <QLabel>
#include <QPalette>
#include <QPushButton>

namespace pbspeed {

namespace {

struct Entry
{
    const char *text;
    int speed;
};
// Slowest first; the direction of a step is 1 above normal speed and 0 at or below it.
const Entry kSpeeds[] = {{"1/8x", -8}, {"1/4x", -4}, {"1/2x", -2}, {"1x", 0}, {"2x", 2}, {"4x", 4}, {"8x", 8}};
// Must match the number of entries in kSpeeds. Index 3, used by reset, is the "1x" entry.
const int kCount = 7;

// Matches text exactly. Any other text, such as "3x", gives -1, and every step function then
// returns an invalid Step.
int indexOf(const QString &label)
{
    for (int i = 0; i < kCount; ++i)
        if (label == QLatin1String(kSpeeds[i].text))
            return i;
    return -1;
}

// Going slower from "2x" to "1x" gives speed 0 and old 2, so direction 1 and factor 0. Going
// slower from "1x" to "1/2x" gives direction 0 and factor 2.
Step to(int from, int index)
{
    Step s;
    s.valid = true;
    s.text = QLatin1String(kSpeeds[index].text);
    s.speed = kSpeeds[index].speed;
    const int speed = kSpeeds[index].speed, old = kSpeeds[from].speed;
    // Back to normal carries the side one comes from.
    s.direction = speed > 0 || (speed == 0 && old > 0) ? 1 : 0;
    s.factor = speed < 0 ? -speed : speed;
    return s;
}

} // namespace

// At "1/8x" there is nothing slower, so the Step stays invalid and the label is kept.
Step slower(const QString &label)
{
    const int i = indexOf(label);
    return i > 0 ? to(i, i - 1) : Step();
}

Step faster(const QString &label)
{
    const int i = indexOf(label);
    // At "8x" there is nothing faster, so the Step stays invalid.
    return i >= 0 && i + 1 < kCount ? to(i, i + 1) : Step();
}

Step reset(const QString &label)
{
    const int i = indexOf(label);
    // A label already at "1x" gives an invalid Step, so no signal is sent.
    return i >= 0 && kSpeeds[i].speed != 0 ? to(i, 3) : Step();
}

} // namespace pbspeed

PlayBackSetting::PlayBackSetting(QWidget *parent)
    : QWidget(parent)
{
    // The background comes from the palette, while the merged qss sheet is applied to m_bar only.
    buildForm();
    QPalette palette = this->palette();
    palette.setColor(QPalette::All, QPalette::Window, QColor("#21252B"));
    setPalette(palette);
    setAutoFillBackground(true);
    connectButtons();
    const QString sheet = QssManager().mergeQssFiles(QStringLiteral("./qss/PlayBackSetting.qss"));
    qDebug() << "QSS" << sheet;
    m_bar->setStyleSheet(sheet);
}

PlayBackSetting::~PlayBackSetting() = default;

QPushButton *PlayBackSetting::button(const char *objectName) const
{
    // Buttons are looked up by object name among all descendants on every call; nothing is cached.
    return findChild<QPushButton *>(QLatin1String(objectName));
}

QString PlayBackSetting::speedText() const
{
    return m_speedLabel->text();
}

QString PlayBackSetting::dateText() const
{
    return m_dateLabel->text();
}

void PlayBackSetting::connectButtons()
{
    // When a button has several connections, they run in connect order. pushButton_3 first
    // forwards playBackVideoCrop, then, only while playing, switches to paused and emits
    // playBackCropVideo. pushButton_9 and pushButton_10 act first and then reset the speed.
    connect(button("pushButton"), &QPushButton::clicked, this, &PlayBackSetting::PushButton_Clicked);
    connect(button("pushButton_3"), &QPushButton::clicked, this, &PlayBackSetting::playBackVideoCrop);
    connect(button("pushButton_3"), &QPushButton::clicked, this, [this] {
        if (m_playing)
            playBackHowToCropVideo();
    });
    connect(button("pushButton_4"), &QPushButton::clicked, this, &PlayBackSetting::playBackVideoDownload);
    connect(button("pushButton_8"), &QPushButton::clicked, this, &PlayBackSetting::playbackStopPlayVideo);
    connect(button("pushButton_9"), &QPushButton::clicked, this, &PlayBackSetting::playBackHowToPlayVideo);
    connect(button("pushButton_9"), &QPushButton::clicked, this, &PlayBackSetting::resetPlaySpeed);
    connect(button("pushButton_10"), &QPushButton::clicked, this, &PlayBackSetting::nextFrame);
    connect(button("pushButton_10"), &QPushButton::clicked, this, &PlayBackSetting::resetPlaySpeed);
    connect(button("pushButton_11"), &QPushButton::clicked, this, &PlayBackSetting::pushButton_11_Clicked);
    connect(button("pushButton_12"), &QPushButton::clicked, this, &PlayBackSetting::pushButton_12_Clicked);
    connect(button("pushButton_69"), &QPushButton::clicked, this, &PlayBackSetting::playBackScreenReduced);
    connect(button("pushButton_70"), &QPushButton::clicked, this, &PlayBackSetting::playBackScreenEnlarged);
    connect(button("pushButton_72"), &QPushButton::clicked, this, &PlayBackSetting::playBackScreenSelect);
    connect(button("pushButton_73"), &QPushButton::clicked, this, &PlayBackSetting::playBackVideoScreenMax);
    connect(button("pushButton_5"), &QPushButton::clicked, this, &PlayBackSetting::showCustomCalender);
}

unsigned int PlayBackSetting::getCurrDate()
{
    qDebug() << " come in getCurrDate";
    // 0 means unset. The first call stores today's value from pbhelpers::localMidnightUtc, and
    // later calls return it until playBackSetCurrDate replaces it.
    if (m_currDay == 0)
        m_currDay = unsigned(pbhelpers::localMidnightUtc(QDate::currentDate()));
    return m_currDay;
}

void PlayBackSetting::playBackSetCurrDate(QDate date)
{
    m_currDay = unsigned(pbhelpers::localMidnightUtc(date));
    qDebug() << "playBackSetCurrDate timeday = " << m_currDay << date.toString();
    // The day label shows the chosen date as yyyy-MM-dd.
    m_dateLabel->setText(date.toString(QStringLiteral("yyyy-MM-dd")));
}

void PlayBackSetting::applySpeed(const pbspeed::Step &step)
{
    // An invalid step changes neither the label nor m_speed, and sends no signal.
    if (!step.valid)
        return;
    m_speedLabel->setText(step.text);
    m_speed = step.speed;
    emit playBackSpeedSelect(step.direction, step.factor);
}

void PlayBackSetting::pushButton_11_Clicked()
{
    applySpeed(pbspeed::slower(m_speedLabel->text()));
}

void PlayBackSetting::pushButton_12_Clicked()
{
    applySpeed(pbspeed::faster(m_speedLabel->text()));
}

void PlayBackSetting::resetPlaySpeed()
{
    // m_speed is zeroed even when the label is already "1x" and no signal follows.
    m_speed = 0;
    applySpeed(pbspeed::reset(m_speedLabel->text()));
}

void PlayBackSetting::playBackSetPlaybackSpeed(QString text)
{
    m_speedLabel->setText(text);
}

void PlayBackSetting::speedSupport(bool supported)
{
    // Both speed-step buttons are enabled or disabled together.
    button("pushButton_11")->setEnabled(supported);
    button("pushButton_12")->setEnabled(supported);
}

void PlayBackSetting::showPlayLook(bool running)
{
    QPushButton *play = button("pushButton_9");
    if (running) {
        play->setIcon(QIcon(QStringLiteral(":/image/play.png")));
        play->setToolTip(tr("暂停"));
    } else {
        play->setIcon(QIcon(QStringLiteral(":/image/media_replay_start_normal.png")));
        play->setToolTip(tr("播放"));
    }
}

void PlayBackSetting::playBackHowToPlayVideo()
{
    // The local play state is toggled first, so the icon shows the new state before the page
    // receives the signal.
    m_playing = !m_playing;
    showPlayLook(m_playing);
    emit playBackPlayVideo();
}

void PlayBackSetting::playBackHowToCropVideo()
{
    m_playing = !m_playing;
    showPlayLook(m_playing);
    emit playBackCropVideo();
}

void PlayBackSetting::nextFrame()
{
    // Emits playBackNext twice when the speed label is not "1x", and once when it is "1x".
    if (m_speedLabel->text() != QLatin1String("1x"))
        emit playBackNext();
    emit playBackNext();
}

void PlayBackSetting::playbackStopPlayVideo()
{
    // The speed returns to "1x" before the stop signal is sent.
    resetPlaySpeed();
    emit playBackStopVideo();
}

void PlayBackSetting::setPlayVideoStatus(bool playing)
{
    m_playing = playing;
    showPlayLook(playing);
}

void PlayBackSetting::playBackStartSeekVideo(bool playing)
{
    setPlayVideoStatus(playing);
}

void PlayBackSetting::playBackStatusSeek(int status)
{
    // Both branches end in setPlayVideoStatus(false), which gives the paused look.
    if (status == 1)
        setPlayVideoStatus(false);
    else
        playBackStartSeekVideo(false);
}

void PlayBackSetting::playBackChangePlayIcon()
{
    // Only a playing bar switches to the paused look; a paused bar is left untouched.
    if (!m_playing)
        return;
    showPlayLook(false);
    m_playing = false;
}

void PlayBackSetting::toggleFullScreenLook()
{
    QPushButton *max = button("pushButton_73");
    // Flips the state and sets the icon and tooltip to match. playBackVideoScreenMaxIcon uses this
    // alone to follow a full-screen change made elsewhere, without emitting.
    m_fullScreen = !m_fullScreen;
    max->setIcon(QIcon(m_fullScreen ? QStringLiteral(":/image/max_back.png") : QStringLiteral(":/image/max.png")));
    max->setToolTip(m_fullScreen ? tr("退出全屏") : tr("全屏"));
}

void PlayBackSetting::playBackVideoScreenMax()
{
    toggleFullScreenLook();
    emit playBackScreenMax();
}

void PlayBackSetting::playBackVideoScreenMaxIcon()
{
    toggleFullScreenLook();
}

void PlayBackSetting::PushButton_Clicked()
{
    // While m_volumeClick is true, each click emits. After setAudioSliderIsDisplay(false), the
    // next click only sets it back to true, and the click after that emits.
    if (m_volumeClick) {
        qDebug() << " emit playBackSetAudioVolume()";
        emit playBackSetAudioVolume();
    } else {
        m_volumeClick = true;
    }
}

void PlayBackSetting::playBackChangeAudioIcon(int gear)
{
    static const char *const icons[] = {":/image/is_mute.png", ":/image/second_gear.png", ":/image/third_gear.png",
                                        ":/image/max_gear.png"};
    // A gear of 1 to 4 picks icons[gear - 1], so 2 gives the second-gear icon. Any other value
    // keeps the current icon.
    if (gear >= 1 && gear <= 4)
        button("pushButton")->setIcon(QIcon(QLatin1String(icons[gear - 1])));
}

QPoint PlayBackSetting::getAudioSilderButtonGlobalX() const
{
    QPushButton *speaker = button("pushButton");
    // The speaker button's top-left corner in global coordinates.
    return speaker->mapToGlobal(QPoint(0, 0));
}

QString PlayBackSetting::playBackGetBtn_72Name() const
{
    return button("pushButton_72")->objectName();
}

QString PlayBackSetting::playBackGetBtn_5Name() const
{
    return button("pushButton_5")->objectName();
}

void PlayBackSetting::playBackSendDisplayEvent(int value)
{
    qDebug() << "value = " << value;
    // A value of 0 sets m_eventOnly; any other value clears it.
    m_eventOnly = value == 0;
    emit playBackDisplayEventRecord(value);
}

void PlayBackSetting::playBackRefreshIsSync()
{
    // Each call flips the sync flag and sends its new value.
    m_sync = !m_sync;
    emit playBackAsyncPlay(m_sync);
}

void PlayBackSetting::playBackSliderValueChange(int value)
{
    qDebug() << "PlayBackSetting 332 value = " << value;
    static const char *const texts[] = {"1x", "2x", "4x", "8x"};
    static const int steps[] = {0, 2, 4, 8};
    // The old step is compared with the slider position itself, not with its step.
    if (value < 0 || value > 3 || m_speed == value)
        return;
    // With m_speed 0 and value 2, direction is 1, the label becomes "4x", m_speed becomes 4 and
    // the signal carries (1, 4).
    const int direction = m_speed < value ? 1 : 0;
    m_speedLabel->setText(QLatin1String(texts[value]));
    m_speed = steps[value];
    emit playBackSpeedSelect(direction, m_speed);
}

void PlayBackSetting::playBackSliderRefresh()
{
    //~ verbatim a speed
    m_speedLabel->setText(tr("1x"));
    // Always sets "1x" and emits (0, 0), whatever the speed was before.
    m_speed = 0;
    emit playBackSpeedSelect(0, 0);
}
