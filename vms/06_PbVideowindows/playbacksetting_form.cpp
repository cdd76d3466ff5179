// The tool bar's widgets: three groups of buttons between two stretches.
#include "playbacksetting.h"

#include "10_CameraSetting/customfont.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>

namespace {

QPushButton *flatButton(QWidget *parent, const char *name, QSize min, QSize max, const char *icon, int iconSize)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setFlat(true);
    b->setMinimumSize(min);
    b->setMaximumSize(max);
    b->setIcon(QIcon(QLatin1String(icon)));
    b->setIconSize(QSize(iconSize, iconSize));
    return b;
}

QHBoxLayout *group(int spacing, int left, int top, int right, int bottom)
{
    auto *l = new QHBoxLayout;
    l->setSpacing(spacing);
    if (right < 0)
        right = l->contentsMargins().right();
    l->setContentsMargins(left, top, right, bottom);
    return l;
}

} // namespace

void PlayBackSetting::buildForm()
{
    setObjectName(QStringLiteral("PlayBackSetting"));
    resize(1006, 53);
    setMinimumSize(900, 40);
    setMaximumSize(QWIDGETSIZE_MAX, 70);
    auto *outer = new QHBoxLayout(this);
    outer->setObjectName(QStringLiteral("horizontalLayout"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    m_bar = new QWidget(this);
    m_bar->setObjectName(QStringLiteral("PlayBackSetting_widget"));
    m_bar->setAttribute(Qt::WA_StyledBackground);
    outer->addWidget(m_bar);
    auto *row = new QHBoxLayout(m_bar);
    row->setObjectName(QStringLiteral("horizontalLayout_4"));
    row->setSpacing(0);
    row->setContentsMargins(30, 0, 30, 0);

    const QSize s28(28, 28), s20(20, 20), s24(24, 24), s29(29, 29), s30(30, 30);
    QHBoxLayout *left = group(14, 0, 12, -1, 12);
    left->addWidget(flatButton(m_bar, "pushButton_3", s28, s28, ":/image-velkor/cut_out.png", 28));
    left->addWidget(flatButton(m_bar, "pushButton_4", s28, s28, ":/image-velkor/download_video.png", 28));
    auto *legend = new QHBoxLayout;
    legend->setSpacing(8);
    legend->setContentsMargins(6, legend->contentsMargins().top(), legend->contentsMargins().right(),
                               legend->contentsMargins().bottom());
    auto *colour = new QLabel(m_bar);
    colour->setObjectName(QStringLiteral("label_6"));
    colour->setFixedSize(16, 16);
    colour->setStyleSheet(QStringLiteral("background-color: #FEA403;"));
    m_eventLabel = new QLabel(m_bar);
    m_eventLabel->setObjectName(QStringLiteral("event_label"));
    m_eventLabel->setMinimumSize(100, 22);
    legend->addWidget(colour);
    legend->addWidget(m_eventLabel);
    left->addLayout(legend);

    QHBoxLayout *centre = group(14, 0, 12, -1, 12);
    auto *dateBox = new QWidget(m_bar);
    dateBox->setObjectName(QStringLiteral("widget_2"));
    dateBox->setAttribute(Qt::WA_StyledBackground);
    dateBox->setFixedSize(120, 28);
    auto *dateRow = new QHBoxLayout(dateBox);
    dateRow->setSpacing(6);
    dateRow->setContentsMargins(7, 0, 0, 0);
    m_dateLabel = new QLabel(dateBox);
    m_dateLabel->setObjectName(QStringLiteral("calendar_label"));
    m_dateLabel->setMinimumSize(100, 22);
    dateRow->addWidget(m_dateLabel);
    dateRow->addWidget(flatButton(dateBox, "pushButton_5", s28, s28, ":/image-velkor/rili_icon.png", 30));
    centre->addWidget(dateBox);
    centre->addWidget(flatButton(m_bar, "pushButton_9", s20, s29, ":/image/media_replay_start_normal.png", 28));
    centre->addWidget(flatButton(m_bar, "pushButton_10", s20, s28, ":/image-velkor/Next_Frame.png", 28));
    centre->addWidget(flatButton(m_bar, "pushButton_8", s20, s29, ":/image/recond.png", 28));
    auto *speed = new QHBoxLayout;
    speed->setSpacing(3);
    speed->setSizeConstraint(QLayout::SetMinimumSize);
    speed->addWidget(flatButton(m_bar, "pushButton_11", s28, s28, ":/image-velkor/moderate.png", 28));
    m_speedLabel = new QLabel(m_bar);
    m_speedLabel->setObjectName(QStringLiteral("label_5"));
    m_speedLabel->setMinimumSize(30, 20);
    m_speedLabel->setMaximumSize(30, 28);
    m_speedLabel->setAlignment(Qt::AlignCenter);
    speed->addWidget(m_speedLabel);
    speed->addWidget(flatButton(m_bar, "pushButton_12", s20, s28, ":/image-velkor/accelerate.png", 28));
    centre->addLayout(speed);

    QHBoxLayout *right = group(14, 0, 12, -1, 12);
    right->addWidget(flatButton(m_bar, "pushButton_70", s24, s30, ":/image/increase.png", 28));
    right->addWidget(flatButton(m_bar, "pushButton_69", s24, s30, ":/image/minish.png", 28));
    right->addWidget(flatButton(m_bar, "pushButton_72", s24, s30, ":/image/video_matrix_select.png", 28));
    right->addWidget(flatButton(m_bar, "pushButton", s28, s28, ":/image-velkor/Monitor_sound.png", 28));
    right->addWidget(flatButton(m_bar, "pushButton_73", s24, s30, ":/image/max.png", 28));

    row->addLayout(left);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    row->addLayout(centre);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    row->addLayout(right);

    for (const char *name : {"pushButton_5", "pushButton_9", "pushButton_10", "pushButton_8", "pushButton_11", "pushButton_12"})
        button(name)->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_eventLabel->setText(tr("事件"));

    struct Tip { const char *name; const char *text; };
    const Tip tips[] = {
        {"pushButton_3", QT_TR_NOOP("剪辑视频")}, {"pushButton_4", QT_TR_NOOP("任务列表")},
        {"pushButton_5", QT_TR_NOOP("日历")}, {"pushButton_9", QT_TR_NOOP("播放")},
        {"pushButton_10", QT_TR_NOOP("下一帧")}, {"pushButton_8", QT_TR_NOOP("停止")},
        {"pushButton_11", QT_TR_NOOP("减速")}, {"pushButton_12", QT_TR_NOOP("加速")},
        {"pushButton_70", QT_TR_NOOP("放大进度条")}, {"pushButton_69", QT_TR_NOOP("缩小进度条")},
        {"pushButton_72", QT_TR_NOOP("分屏")}, {"pushButton", QT_TR_NOOP("扬声器")},
        {"pushButton_73", QT_TR_NOOP("全屏")}};
    for (const Tip &t : tips)
        button(t.name)->setToolTip(tr(t.text));

    QFont font;
    CustomFont::GetInstance()->getCurrentFont(&font);
    font.setPixelSize(14);
    m_speedLabel->setFont(font);
    m_eventLabel->setFont(font);
    m_speedLabel->setText(QStringLiteral("1x"));
    m_dateLabel->setText(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    button("pushButton")->setContextMenuPolicy(Qt::CustomContextMenu);
}
