/*
 * Builds a strip of fixed-size icon buttons that sits over a tile, then rebuilds the strip for
 * each device. setChIndex and setPreIndex empty the layout and append back only the buttons that
 * apply. adjustWidthBasedOnButtons then sizes the box from whatever is visible. Each press that
 * goes through emitValue sends the tile index stored by the last setChIndex, then videoBoxClicked.
 * State pushed back from the grid only swaps icons and tooltips, through table lookups or two-way
 * choices. The record button keeps a second click connection that toggles between startTimer and
 * stopTimer.
 */
#include "videocontrlbox.h"

#include "05_VideoWindow/overlaykit.h"
#include "toolWidget/widgetsheets.h"

#include "qvplayer.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {

// One row of a state table: the state value to match, the icon resource to show and the tooltip
// source text.
struct StateIcon
{
    int value;
    const char *icon;
    const char *tip; // null: the tooltip stays
};

// Rows are matched by value, not by position, so the order of rows does not matter. A mode with no
// row, such as 6, leaves the icon and tooltip as they are.
const StateIcon kDayNight[] = {
    {0, ":/image/video_player_sun_unpick.png", QT_TRANSLATE_NOOP("VideoContrlBox", "日夜模式")},
    {1, ":/image/video_player_moon_unpick.png", QT_TRANSLATE_NOOP("VideoContrlBox", "日夜模式")},
    {2, ":/image/video_player_auto_unpick.png", QT_TRANSLATE_NOOP("VideoContrlBox", "日夜模式")},
    {3, ":/image/intelligent_night_vision.png", QT_TRANSLATE_NOOP("VideoContrlBox", "智能夜视")},
    {4, ":/image/full_color_night_vision.png", QT_TRANSLATE_NOOP("VideoContrlBox", "全彩夜视")},
    {5, ":/image/black_white_night_vision.png", QT_TRANSLATE_NOOP("VideoContrlBox", "黑白夜视")},
};

// There is no row for 4. changeDefinitioStat(4) leaves the button as it was, while 5 selects the
// last row.
const StateIcon kDefinition[] = {
    {0, ":/image/video_player_sd_unpick.png", QT_TRANSLATE_NOOP("VideoContrlBox", "标清")},
    {1, ":/image/video_player_hd_unpick.png", QT_TRANSLATE_NOOP("VideoContrlBox", "高清")},
    {2, ":/image/video_player_fhd_unpick.png", QT_TRANSLATE_NOOP("VideoContrlBox", "超清")},
    {3, ":/image/video_player_uhd_unpick.png", QT_TRANSLATE_NOOP("VideoContrlBox", "超高清")},
    {5, ":/image/video_player_auto_d_unpick.png", QT_TRANSLATE_NOOP("VideoContrlBox", "自动")},
};

// Only 0 and 1 have rows; any other mode leaves the AOV button unchanged.
const StateIcon kAovMode[] = {
    {0, ":/image/savedata_unpick.png", QT_TRANSLATE_NOOP("VideoContrlBox", "省流")},
    {1, ":/image/realtime_unpick.png", QT_TRANSLATE_NOOP("VideoContrlBox", "实时")},
};

// Values outside the table change nothing.
template <size_t N>
void applyState(QPushButton *button, const StateIcon (&table)[N], int value)
{
    // Linear scan that stops at the first row whose value matches.
    for (const StateIcon &row : table) {
        if (row.value != value)
            continue;
        overlaykit::setButtonIcon(button, row.icon);
        // Every row in these tables has a tip, so a matched state replaces the tooltip as well.
        // The QT_TRANSLATE_NOOP context is "VideoContrlBox", which is the context
        // VideoContrlBox::tr looks up, so the translation is found.
        if (row.tip)
            button->setToolTip(VideoContrlBox::tr(row.tip));
        return;
    }
}

} // namespace

VideoContrlBox::VideoContrlBox(QWidget *parent)
    : QGroupBox(parent)
{
    // buildForm must run first, because every later line uses the widgets it creates.
    buildForm();
    overlaykit::makeTileOverlay(this);

    label->setFont(velkor::appFont(18));
    label->adjustSize();

    pushButton->setToolTip(tr("相机翻转"));
    pushButton_2->setToolTip(tr("日夜模式"));
    pushButton_3->setToolTip(tr("分辨率转换"));
    pushButton_10->setToolTip(tr("省流"));
    pushButton_4->setToolTip(tr("电子放大"));
    pushButton_12->setToolTip(tr("宠物喂食"));
    pushButton_5->setToolTip(tr("麦克风"));
    pushButton_6->setToolTip(tr("云台"));
    pushButton_11->setToolTip(tr("双目交换"));
    pushButton_7->setToolTip(tr("拍照"));
    pushButton_8->setToolTip(tr("录像"));
    pushButton_9->setToolTip(tr("对讲"));

    // Zoom and pan-tilt start hidden. append shows them again when setChIndex or setPreIndex puts
    // them back in the row.
    pushButton_4->hide();
    pushButton_6->hide();

    // Fires every 1000 ms into updateTime, but only between startTimer and stopTimer.
    m_recordClock = new QTimer(this);
    m_recordClock->setObjectName(QStringLiteral("recordClock"));
    m_recordClock->setInterval(1000);
    connect(m_recordClock, &QTimer::timeout, this, &VideoContrlBox::updateTime);

    setStyleSheet(velkor::joinStyleSheets({QStringLiteral("./qss/VideoContrlBox.qss")}));
    // Connected last, once every button exists.
    connectBtnSignal();
}

VideoContrlBox::~VideoContrlBox() = default;

void VideoContrlBox::buildForm()
{
    setObjectName(QStringLiteral("VideoContrlBox"));
    setWindowTitle(QStringLiteral("GroupBox"));
    // The height is pinned at 50. The width may range from 10 to 458 until
    // adjustWidthBasedOnButtons raises the maximum.
    resize(458, 50);
    setMinimumSize(10, 50);
    setMaximumSize(458, 50);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setFlat(false);
    setCheckable(false);

    horizontalLayout = new QHBoxLayout(this);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(14);
    horizontalLayout->setContentsMargins(10, 0, 10, 0);
    // The owner sizes the bar to its visible buttons; the row must not hold it wider.
    horizontalLayout->setSizeConstraint(QLayout::SetNoConstraint);

    label = new QLabel(this);
    label->setObjectName(QStringLiteral("label"));
    // The fixed 34 px width is what adjustWidthBasedOnButtons adds for the label.
    label->setFixedSize(34, 25);
    label->setTextFormat(Qt::PlainText);
    QFont formFont(QStringLiteral("微软雅黑"));
    formFont.setPointSize(16);
    formFont.setWeight(QFont::Normal);
    label->setFont(formFont);

    label_2 = new QLabel(this);
    label_2->setObjectName(QStringLiteral("label_2"));
    label_2->setFixedSize(9, 28);
    label_2->setPixmap(QPixmap(QStringLiteral(":/image/split_line.png")));

    // Definition and AOV use the 46 px wide size; every other button is 28 px square.
    // adjustWidthBasedOnButtons assumes exactly these widths.
    const QSize square(28, 28), wide(46, 28);
    auto make = [this](const char *name, const char *icon, QSize size, bool hand = true) {
        QPushButton *b = overlaykit::iconButton(this, name, QString::fromLatin1(icon), size, hand);
        b->setStyleSheet(QString::fromLatin1(overlaykit::kIconButtonSheet));
        return b;
    };
    pushButton = make("pushButton", ":/image/video_player_flip_unpick.png", square);
    pushButton_2 = make("pushButton_2", ":/image/video_player_auto_unpick.png", square);
    pushButton_3 = make("pushButton_3", ":/image/video_player_sd_unpick.png", wide);
    pushButton_10 = make("pushButton_10", ":/image/savedata_unpick.png", wide);
    pushButton_4 = make("pushButton_4", ":/image/video_player_zoom_unpick.png", square, false);
    pushButton_12 = make("pushButton_12", ":/image-velkor/petFeed.png", square);
    pushButton_5 = make("pushButton_5", ":/image/video_player_mic_open_unpick.png", square);
    pushButton_6 = make("pushButton_6", ":/image/ptz_normal.png", square);
    pushButton_11 = make("pushButton_11", ":/image/multi_change.png", square);
    pushButton_7 = make("pushButton_7", ":/image/capture.png", square);
    pushButton_8 = make("pushButton_8", ":/image/record_unpick.png", square);
    pushButton_9 = make("pushButton_9", ":/image/video_player_intercom_open_unpick.png", square);

    // This first order is temporary: clearRow discards it on the next setChIndex or setPreIndex.
    for (QWidget *w : {static_cast<QWidget *>(label), static_cast<QWidget *>(label_2),
                       static_cast<QWidget *>(pushButton), static_cast<QWidget *>(pushButton_2),
                       static_cast<QWidget *>(pushButton_3), static_cast<QWidget *>(pushButton_10),
                       static_cast<QWidget *>(pushButton_4), static_cast<QWidget *>(pushButton_12),
                       static_cast<QWidget *>(pushButton_5), static_cast<QWidget *>(pushButton_6),
                       static_cast<QWidget *>(pushButton_11), static_cast<QWidget *>(pushButton_7),
                       static_cast<QWidget *>(pushButton_8), static_cast<QWidget *>(pushButton_9)})
        horizontalLayout->addWidget(w);
}

void VideoContrlBox::connectBtnSignal()
{
    connect(pushButton, &QPushButton::clicked, this, [this] { videoBoxSendReversed(); });
    connect(pushButton_2, &QPushButton::clicked, this, [this] { videoBoxSendMode(); });
    connect(pushButton_3, &QPushButton::clicked, this, [this] { videoBoxSendDefinition(); });
    connect(pushButton_4, &QPushButton::clicked, this, [this] { videoDigitalZoom(); });
    connect(pushButton_5, &QPushButton::clicked, this, [this] { videoBoxSendMiccing(); });
    connect(pushButton_6, &QPushButton::clicked, this, [this] { videoBoxSendGimbal(); });
    connect(pushButton_7, &QPushButton::clicked, this, [this] { videoBoxSendPhotoing(); });
    // The value signal is connected first, so a click reports before the clock changes state.
    connect(pushButton_8, &QPushButton::clicked, this, [this] { videoBoxSendRecording(); });
    // The handle is kept so that startTimer and stopTimer can replace this connection. Only one of
    // the two is ever attached to the button.
    m_recordClick = connect(pushButton_8, &QPushButton::clicked, this, [this] { startTimer(); });
    connect(pushButton_9, &QPushButton::clicked, this, [this] { videoBoxSendTalking(); });
    connect(pushButton_10, &QPushButton::clicked, this, [this] { videoBoxAovMode(); });
    // Lens swap and pet feed emit their signals directly, skipping emitValue. They therefore carry
    // no index and send no videoBoxClicked.
    connect(pushButton_11, &QPushButton::clicked, this, &VideoContrlBox::videoBoxSendChangeMulti);
    connect(pushButton_12, &QPushButton::clicked, this, &VideoContrlBox::videoBoxPetFeed);
}

// setChIndex and setPreIndex read this flag while they rebuild the row, so it must be set before
// they are called to take effect.
void VideoContrlBox::setAovMode(bool aov)
{
    m_aovMode = aov;
}

void VideoContrlBox::clearRow()
{
    // takeAt(0) returns null once the layout is empty, which ends the loop. Only the layout items
    // are deleted; the widgets stay children of the box so they can be appended again.
    while (QLayoutItem *item = horizontalLayout->takeAt(0)) {
        if (QWidget *w = item->widget())
            w->hide();
        delete item;
    }
}

void VideoContrlBox::append(QWidget *widget)
{
    horizontalLayout->addWidget(widget);
    // show is needed because clearRow hid the widget, as did the constructor for zoom and
    // pan-tilt.
    widget->show();
}

void VideoContrlBox::setChIndex(unsigned int index, bool reduced, unsigned int channel, char ptz)
{
    // The channel is 0-based, so channel 0 shows "CH1".
    label->setText(QString::asprintf("CH%u", channel + 1));
    m_index = static_cast<int>(index);
    clearRow();
    // The reduced bar holds only the zoom button, in a 50×50 box.
    if (reduced) {
        append(pushButton_4);
        resize(50, 50);
        return;
    }
    append(label);
    append(label_2);
    append(pushButton);
    append(pushButton_2);
    append(pushButton_3);
    if (m_aovMode)
        append(pushButton_10);
    append(pushButton_4);
    append(pushButton_12);
    append(pushButton_5);
    // Any nonzero ptz adds the pan-tilt button.
    if (ptz)
        append(pushButton_6);
    append(pushButton_7);
    append(pushButton_8);
    // The full row gets a width of 399.
    resize(399, 50);
}

void VideoContrlBox::setChIndex(unsigned int index, bool reduced, unsigned int channel, char ptz, int mic)
{
    label->setText(QString::asprintf("CH%u", channel + 1));
    m_index = static_cast<int>(index);
    clearRow();
    append(label);
    // In this variant the reduced bar keeps only the channel label.
    if (reduced)
        return;
    append(label_2);
    append(pushButton);
    append(pushButton_2);
    append(pushButton_3);
    if (m_aovMode)
        append(pushButton_10);
    append(pushButton_4);
    append(pushButton_5);
    // With mic 0 the microphone stays in the layout but is hidden. It then takes no space, and
    // adjustWidthBasedOnButtons does not count it.
    pushButton_5->setVisible(mic != 0);
    if (ptz)
        append(pushButton_6);
    append(pushButton_7);
    append(pushButton_8);
    // This variant adds two-way talk, leaves out pet feeding and does not resize. The caller must
    // size the box.
    append(pushButton_9);
}

// index and channel are ignored and m_index is left unchanged, so presses still report the
// previously stored index. device is dereferenced at once and must not be null.
void VideoContrlBox::setPreIndex(unsigned int, bool reduced, unsigned int, QVDevice *device)
{
    QVHttpReq *http = getQVHttpReqInterface();
    const char *sn = device->snNum;
    clearRow();
    if (reduced) {
        append(pushButton_4);
        // Lens swap appears only when check_is_msc returns 2 or more.
        if (http->check_is_msc(sn) >= 2)
            append(pushButton_11);
        resize(50, 50);
        return;
    }
    const bool control = http->isAllowControl(device);
    // Flip and day/night appear only when isAllowControl allows control. The microphone also needs
    // this, together with a nonzero check_is_moc.
    if (control) {
        append(pushButton);
        append(pushButton_2);
    }
    append(pushButton_3);
    if (m_aovMode)
        append(pushButton_10);
    append(pushButton_4);
    if (http->check_is_moc(sn) != 0 && control)
        append(pushButton_5);
    if (http->check_is_ptz(sn) > 0)
        append(pushButton_6);
    append(pushButton_7);
    append(pushButton_8);
    append(pushButton_9);
    if (http->check_is_msc(sn) >= 2)
        append(pushButton_11);
    // Pet feeding comes last here, whereas setChIndex puts it right after zoom.
    if (http->check_is_pet(sn) > 0)
        append(pushButton_12);
}

void VideoContrlBox::setLabelHide(bool hide)
{
    // The separator always follows the label, so both are shown or hidden together.
    label->setVisible(!hide);
    label_2->setVisible(!hide);
}

void VideoContrlBox::adjustWidthBasedOnButtons()
{
    // The count starts at 6 px. Each visible widget then adds its width plus 14 px of layout
    // spacing. Example: label, separator, flip, day/night, definition, zoom, snapshot and record
    // give 6+34+9+28+28+46+28+28+28 = 235, plus 8×14 = 347.
    int width = 6;
    int visible = 0;
    if (label->isVisible()) {
        width += label->width();
        ++visible;
    }
    if (label_2->isVisible()) {
        width += 9;
        ++visible;
    }
    for (QPushButton *b : {pushButton, pushButton_2, pushButton_3, pushButton_10, pushButton_4,
                           pushButton_12, pushButton_5, pushButton_6, pushButton_11, pushButton_7,
                           pushButton_8, pushButton_9}) {
        // isVisible is also false while the box itself is hidden. Called then, every widget is
        // skipped and sizeHint decides the width.
        if (!b->isVisible())
            continue;
        width += (b == pushButton_3 || b == pushButton_10) ? 46 : 28;
        ++visible;
    }
    // A bar with every button passes the form's 458 px, and the box's frame may take a few pixels
    // of the row: the row's own measure wins when it is larger, so the last icon is never cut.
    const int needed = qMax(width + 14 * visible, sizeHint().width());
    // The maximum never drops below the form's 458, so a later, wider row still fits.
    setMaximumWidth(qMax(458, needed));
    resize(needed, 50);
}

void VideoContrlBox::emitValue(void (VideoContrlBox::*signal)(int))
{
    // The value signal fires before videoBoxClicked, so receivers of videoBoxClicked see it after
    // the per-button handler has run.
    emit(this->*signal)(m_index);
    emit videoBoxClicked();
}

void VideoContrlBox::videoBoxSendReversed() { emitValue(&VideoContrlBox::videoBoxCameraReversed); }
void VideoContrlBox::videoBoxSendMode() { emitValue(&VideoContrlBox::videoBoxDayNightMode); }
void VideoContrlBox::videoBoxSendDefinition() { emitValue(&VideoContrlBox::videoBoxDefinition); }
void VideoContrlBox::videoDigitalZoom() { emitValue(&VideoContrlBox::videoBoxDigitalZoom); }
void VideoContrlBox::videoBoxSendMiccing() { emitValue(&VideoContrlBox::videoBoxMiccing); }
void VideoContrlBox::videoBoxSendTalking() { emitValue(&VideoContrlBox::videoBoxTalking); }
void VideoContrlBox::videoBoxSendGimbal() { emitValue(&VideoContrlBox::videoBoxGimbal); }
void VideoContrlBox::videoBoxSendPhotoing() { emitValue(&VideoContrlBox::videoBoxPhotoing); }
void VideoContrlBox::videoBoxSendRecording() { emitValue(&VideoContrlBox::videoBoxRecording); }
void VideoContrlBox::videoBoxAovMode() { emitValue(&VideoContrlBox::videoBoxAovPlayMode); }

// Runs once a second while the record clock runs, and only writes a log line.
void VideoContrlBox::updateTime()
{
    qDebug() << "updateTime";
}

void VideoContrlBox::startTimer()
{
    qDebug() << "startTimer";
    // The start time and the flag are what isRecordClockRunning and recordStart report.
    m_recordStart = QTime::currentTime();
    m_recordClock->start();
    m_recording = true;
    // The old connection is dropped before the new one is made. Otherwise one click would reach
    // both startTimer and stopTimer.
    disconnect(m_recordClick);
    m_recordClick = connect(pushButton_8, &QPushButton::clicked, this, [this] { stopTimer(); });
}

void VideoContrlBox::stopTimer()
{
    qDebug() << "stopTimer";
    m_recordClock->stop();
    m_recording = false;
    disconnect(m_recordClick);
    m_recordClick = connect(pushButton_8, &QPushButton::clicked, this, [this] { startTimer(); });
}

// Only the icon changes here; the record clock and its flag are left alone.
void VideoContrlBox::changeRecordingState(bool record_state)
{
    overlaykit::setButtonIcon(pushButton_8, record_state ? QStringLiteral(":/image/record_pick.png")
                                                         : QStringLiteral(":/image/record_unpick.png"));
}

void VideoContrlBox::changeVoiceState(bool voice_open_state)
{
    overlaykit::setButtonIcon(pushButton_9, voice_open_state
                                                ? QStringLiteral(":/image/video_player_intercom_open_pick.png")
                                                : QStringLiteral(":/image/video_player_intercom_open_unpick.png"));
}

void VideoContrlBox::changeMicState(int mic_state)
{
    // Any nonzero mic_state shows the open-microphone icon; 0 shows the closed one.
    overlaykit::setButtonIcon(pushButton_5, mic_state ? QStringLiteral(":/image/video_player_mic_open_unpick.png")
                                                      : QStringLiteral(":/image/video_player_mic_close_unpick.png"));
}

void VideoContrlBox::changeDayNightMode(int mode)
{
    // Example: mode 2 shows the table's row 2 icon and tooltip, while mode 6 changes nothing.
    applyState(pushButton_2, kDayNight, mode);
}

void VideoContrlBox::changeDefinitioStat(int state)
{
    applyState(pushButton_3, kDefinition, state);
}

void VideoContrlBox::changeAovPlayMode(int mode)
{
    applyState(pushButton_10, kAovMode, mode);
}

int VideoContrlBox::getSelectIndex()
{
    // Returns 1 until a setChIndex call stores an index.
    return m_index;
}
