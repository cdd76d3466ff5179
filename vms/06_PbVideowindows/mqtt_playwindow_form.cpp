// The alarm clip page's form: the video area, the time row and the button row.
#include "06_PbVideowindows/mqtt_playwindow.h"

#include "10_CameraSetting/customfont.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

// A borderless, transparent style with white text, used by button() for every icon button.
const char kStyleA[] = "QPushButton{border-style:none;color:white;background:transparent;border-width:0px;}";
// An outlined grey style, used only for the back-to-playback button.
const char kStyleB[] = "background:transparent;border-radius: 6px; border: 1px solid #e3e3e3 ; font-size: 16px; color: #777777;";
// The groove and the played part are orange, and the handle is an image; the negative padding
// stretches the groove past the handle's ends.
const char kTimeSlider[] =
    "QSlider{background: #21252B;border-radius: 10px}QSlider::groove:Horizontal {background: #ff0000;height: 20px;"
    "border-radius: 1px;padding-left:-8px;padding-right:-10px;padding-top:-7px;padding-bottom:-7px;}"
    "QSlider::add-page:Horizontal {background: #21252B;border-radius: 1px;}QSlider::sub-page:Horizontal "
    "{background: qlineargradient(x1:0, y1:0, x2:0, y2:1,stop:0 #FEA403, stop:1 #FEA403);background: "
    "qlineargradient(x1: 0, y1: 0.2, x2: 1, y2: 1,stop: 0 #FEA403, stop: 1 #FEA403);  border-radius: 2px;}"
    "QSlider::handle:Horizontal{image: url(':image/whitePoint.png');}";

// Takes the font that CustomFont currently provides and sets the given pixel size on it.
QFont fontOf(int px)
{
    QFont f;
    CustomFont::GetInstance()->getCurrentFont(&f);
    f.setPixelSize(px);
    return f;
}

// Returns the widget it was given, so a widget can be created and named in one assignment.
QWidget *named(QWidget *w, const char *name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

// A spacing of -1 keeps the layout's default spacing.
QHBoxLayout *row(QWidget *on, const char *name, int spacing, QMargins m)
{
    auto *h = new QHBoxLayout(on);
    h->setObjectName(QLatin1String(name));
    if (spacing >= 0)
        h->setSpacing(spacing);
    h->setContentsMargins(m);
    return h;
}

// The maximum size is also used as the icon size, so the icon fills the button; a null icon leaves
// the button without one.
QPushButton *button(QWidget *parent, const char *name, QSize max, const char *icon)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setMaximumSize(max);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QLatin1String(kStyleA));
    if (icon) {
        b->setIcon(QIcon(QLatin1String(icon)));
        b->setIconSize(max);
    }
    return b;
}

// Starts at "00:00:00", at 24 pixels, and stays between 105 and 160 pixels wide.
QLabel *timeLabel(QWidget *parent, const char *name)
{
    auto *l = new QLabel(QStringLiteral("00:00:00"), parent);
    l->setObjectName(QLatin1String(name));
    l->setMinimumWidth(105);
    l->setMaximumWidth(160);
    l->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    l->setAlignment(Qt::AlignCenter);
    l->setFont(fontOf(24));
    return l;
}

// An expanding spacer; placed on both sides of the middle group, it keeps that group centred.
QSpacerItem *spacer()
{
    return new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
}

} // namespace

// Stacks the video area, the time row and the button row. The object names "widget_2" and
// "widget_3" are what the event filter uses to find the rows.
void MqttPlayWindow::buildForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("MqttPlayWindow"));
    resize(1085, 682);
    auto *column = new QVBoxLayout(this);
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);

    videoArea = named(new QWidget(this), "widget");
    // Of the 682 pixels of starting height, at least 514 go to the video area.
    videoArea->setMinimumHeight(514);
    QHBoxLayout *outer = row(videoArea, "horizontalLayout_10", -1, QMargins());
    auto *imageLayout = new QHBoxLayout;
    imageLayout->setObjectName(QStringLiteral("image_layout"));
    outer->addLayout(imageLayout);
    column->addWidget(videoArea);

    timeRow = named(new QWidget(this), "widget_2");
    // Without WA_StyledBackground, a plain QWidget does not paint a style sheet background.
    timeRow->setAttribute(Qt::WA_StyledBackground);
    timeRow->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    timeRow->setMinimumHeight(56);
    // The row normally stays within 56..84 pixels; full-area mode pins it with setFixedHeight.
    timeRow->setMaximumHeight(84);
    // The 16-pixel top margin moves the labels and the slider down from the video area.
    QHBoxLayout *timeLayout = row(timeRow, "horizontalLayout_9", 0, QMargins(0, 16, 0, 0));
    QWidget *w7 = named(new QWidget(timeRow), "widget_7");
    row(w7, "horizontalLayout_6", 0, QMargins());
    timeLayout->addWidget(w7);
    startTimeLab = timeLabel(timeRow, "startTimeLab");
    timeLayout->addWidget(startTimeLab);
    timeSlider = new QSlider(Qt::Horizontal, timeRow);
    timeSlider->setObjectName(QStringLiteral("timeSlider"));
    timeSlider->setTickPosition(QSlider::TicksAbove);
    timeSlider->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    timeSlider->setMaximumHeight(60);
    timeSlider->setCursor(Qt::PointingHandCursor);
    timeSlider->setAttribute(Qt::WA_TranslucentBackground);
    // The slider keeps QSlider's default 0..99 range until a clip's length sets tenths of a
    // second.
    timeSlider->setValue(0);
    timeSlider->setStyleSheet(QLatin1String(kTimeSlider));
    timeLayout->addWidget(timeSlider);
    endTimeLab = timeLabel(timeRow, "endTimeLab");
    timeLayout->addWidget(endTimeLab);
    column->addWidget(timeRow);

    buttonRow = named(new QWidget(this), "widget_3");
    buttonRow->setAttribute(Qt::WA_StyledBackground);
    buttonRow->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    buttonRow->setMinimumHeight(50);
    buttonRow->setMaximumHeight(76);
    // Right and bottom margins of 30 and 14 pixels keep the buttons off the page's edges.
    QHBoxLayout *buttons = row(buttonRow, "horizontalLayout_3", 0, QMargins(0, 0, 30, 14));
    QWidget *w5 = named(new QWidget(buttonRow), "widget_5");
    w5->setAttribute(Qt::WA_StyledBackground);
    row(w5, "horizontalLayout_4", -1, QMargins(15, 0, 0, 0));
    buttons->addWidget(w5);
    buttons->addItem(spacer());

    auto *middle = new QHBoxLayout;
    middle->setObjectName(QStringLiteral("horizontalLayout_2"));
    middle->setSpacing(40);
    // The default left and right margins are kept; only the top and bottom margins become 0.
    const QMargins def = middle->contentsMargins();
    middle->setContentsMargins(def.left(), 0, def.right(), 0);
    QWidget *dateBox = named(new QWidget(buttonRow), "widget_6");
    dateBox->setAttribute(Qt::WA_StyledBackground);
    dateBox->setMinimumSize(0, 28);
    dateBox->setMaximumSize(120, 28);
    dateBox->setStyleSheet(QStringLiteral("QWidget#widget_6{border-radius: 4px;border: 1px solid rgba(170,170,170,1);}"));
    QHBoxLayout *dateRow = row(dateBox, "horizontalLayout_5", 2, QMargins(7, 0, 0, 0));
    // Shows today's date until a clip sets its own day.
    calendarLabel = new QLabel(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")), dateBox);
    calendarLabel->setObjectName(QStringLiteral("calendar_label"));
    calendarLabel->setAlignment(Qt::AlignCenter);
    calendarLabel->setFont(fontOf(14));
    dateRow->addWidget(calendarLabel);
    calendarBtn = button(dateBox, "pushButton_7", QSize(30, 28), ":/image/calendar.png");
    dateRow->addWidget(calendarBtn);
    middle->addWidget(dateBox);
    preBtn = button(buttonRow, "detectPreBtn", QSize(28, 28), ":/image/detect_pre.png");
    middle->addWidget(preBtn);
    // At 42 pixels, the play button is larger than the 28-pixel buttons on either side. It starts
    // with the icon that the play code uses for "not playing".
    playBtn = button(buttonRow, "pushButton_4", QSize(42, 42), ":/image/detect_pause.png");
    playBtn->setMinimumWidth(42);
    middle->addWidget(playBtn);
    nextBtn = button(buttonRow, "detectNextBtn", QSize(28, 28), ":/image/detect_next.png");
    middle->addWidget(nextBtn);
    buttons->addLayout(middle);
    buttons->addItem(spacer());

    rightBox = named(new QWidget(buttonRow), "widget_4");
    rightBox->setAttribute(Qt::WA_StyledBackground);
    // A spacing of 51 pixels separates the back, volume and full-area buttons.
    QHBoxLayout *right = row(rightBox, "horizontalLayout", 51, QMargins());
    backBtn = new QPushButton(tr("返回回放"), rightBox);
    backBtn->setObjectName(QStringLiteral("backToPlayBack"));
    backBtn->setFixedSize(76, 34);
    backBtn->setCursor(Qt::PointingHandCursor);
    backBtn->setFont(fontOf(14));
    backBtn->setStyleSheet(QLatin1String(kStyleB));
    right->addWidget(backBtn);
    volumeBtn = button(rightBox, "pushButton_6", QSize(29, 29), ":/image/volume.png");
    volumeBtn->setToolTip(tr("扬声器"));
    volumeBtn->setFont(fontOf(14));
    right->addWidget(volumeBtn);
    maxBtn = button(rightBox, "pushButton", QSize(29, 29), ":/image/max.png");
    maxBtn->setToolTip(tr("全屏"));
    maxBtn->setFont(fontOf(14));
    right->addWidget(maxBtn);
    buttons->addWidget(rightBox);
    column->addWidget(buttonRow);
}
