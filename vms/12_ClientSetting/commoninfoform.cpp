/*
 * Builds the general settings page in code. setupUi stacks a 106-pixel header over a scroll area
 * whose content column holds fixed-height rows. Each row is a plain holder widget whose children
 * sit at fixed positions or in a small layout. retranslateUi then sets every text. Small helpers
 * create a widget with its object name and optional geometry, add a fixed-height row to a column,
 * and place either a label, field and optional button or a label over a switch. Every pointer is
 * stored in the Ui::CommonInfo struct so the page class can reach it, and each widget belongs to
 * its Qt parent.
 */
#include "commoninfoform.h"

#include "10_CameraSetting/slidebutton.h"
#include "toolWidget/limitedlineqlabel.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

// Geometry is applied only when a width is given. With the default of zero, a layout places the
// widget.
template <class T>
T *named(QWidget *parent, const char *name, int x = 0, int y = 0, int w = 0, int h = 0)
{
    auto *t = new T(parent);
    t->setObjectName(QString::fromLatin1(name));
    if (w > 0)
        t->setGeometry(x, y, w, h);
    return t;
}

// The holder's height is fixed, so these heights plus the column's 30-pixel spacing decide where
// each row sits.
QWidget *row(QWidget *parent, QVBoxLayout *into, const char *name, int height)
{
    auto *holder = named<QWidget>(parent, name);
    holder->setFixedHeight(height);
    into->addWidget(holder);
    return holder;
}

// A label above a 300 x 42 field with a 76 x 34 button beside it.
template <class Field>
void fieldRow(QWidget *holder, QLabel **label, const char *labelName, Field **field, const char *fieldName,
              QPushButton **button, const char *buttonName)
{
    *label = named<QLabel>(holder, labelName, 0, 0, 500, 25);
    *field = named<Field>(holder, fieldName, 0, 33, 300, 42);
    (*field)->setMinimumSize(300, 42);
    // The button is optional: passing null leaves the row with label and field only, as the patrol
    // row does. At x 320 the button sits 20 pixels right of the 300-pixel field. y 37 centres its
    // 34-pixel height on the field: 33 + (42 − 34) / 2 = 37.
    if (button) {
        *button = named<QPushButton>(holder, buttonName, 320, 37, 76, 34);
        (*button)->setFixedSize(76, 34);
    }
}

// The 44 by 27 switch sits 30 pixels down, below the 25-pixel label. labelWidth gives long texts
// 570 pixels and short ones 500.
void switchRow(QWidget *holder, LimitedLineQLabel **label, const char *labelName, int labelWidth,
               SlideButton **button, const char *buttonName)
{
    *label = named<LimitedLineQLabel>(holder, labelName, 0, 0, labelWidth, 25);
    *button = named<SlideButton>(holder, buttonName, 0, 30, 44, 27);
}

// Zero margins line the children up with the holder's left edge, which the column already indents.
QHBoxLayout *hbox(QWidget *w, const char *name)
{
    auto *l = new QHBoxLayout(w);
    l->setObjectName(QString::fromLatin1(name));
    l->setContentsMargins(0, 0, 0, 0);
    return l;
}

} // namespace

namespace Ui {

void CommonInfo::setupUi(QWidget *w)
{
    // A name the caller has already set is kept; only an unnamed widget gets "CommonInfo".
    if (w->objectName().isEmpty())
        w->setObjectName(QStringLiteral("CommonInfo"));
    // The width is fixed at 650, while the height can grow from 700 to 876.
    w->resize(650, 700);
    w->setMinimumSize(650, 700);
    w->setMaximumSize(650, 876);
    w->setToolTip(QString());
    verticalLayout_2 = new QVBoxLayout(w);
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    verticalLayout_2->setSpacing(0);
    verticalLayout_2->setContentsMargins(0, 0, 0, 0);

    // The header is 650 by 106. Its close button at x 595 ends at 619, which leaves 31 pixels to
    // the right edge.
    widget = named<QWidget>(w, "widget");
    widget->setFixedSize(650, 106);
    CommonInfo_label = named<QLabel>(widget, "CommonInfo_label", 40, 46, 96, 33);
    CommonInfo_label->setFixedSize(96, 33);
    CommonInfo_closeBtn = named<QPushButton>(widget, "CommonInfo_closeBtn", 595, 26, 24, 24);
    CommonInfo_closeBtn->setFixedSize(24, 24);
    CommonInfo_closeBtn->setFlat(true);
    CommonInfo_closeBtn->setIcon(QIcon(QStringLiteral(":/image-velkor/white_close.png")));
    CommonInfo_closeBtn->setIconSize(QSize(24, 24));
    verticalLayout_2->addWidget(widget);

    scrollArea = named<QScrollArea>(w, "scrollArea");
    scrollArea->setWidgetResizable(true);
    scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The contents widget is created without a parent, and setWidget at the end reparents it into
    // the scroll area. Its layout is set here, well before that call, as QScrollArea requires.
    scrollAreaWidgetContents = named<QWidget>(nullptr, "scrollAreaWidgetContents");
    verticalLayout = new QVBoxLayout(scrollAreaWidgetContents);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(30);
    // A 40-pixel left margin indents every row, and 30 pixels separate the rows.
    verticalLayout->setContentsMargins(40, 8, 0, 20);
    QWidget *c = scrollAreaWidgetContents;

    CommonInfo_widget_2 = row(c, verticalLayout, "CommonInfo_widget_2", 90);
    CommonInfo_label_2 = named<QLabel>(CommonInfo_widget_2, "CommonInfo_label_2", 0, 0, 107, 25);
    CommonInfo_widget_3 = row(c, verticalLayout, "CommonInfo_widget_3", 90);
    CommonInfo_label_3 = named<QLabel>(CommonInfo_widget_3, "CommonInfo_label_3", 0, 0, 107, 25);
    CommonInfo_widget_4 = row(c, verticalLayout, "CommonInfo_widget_4", 75);
    fieldRow<QComboBox>(CommonInfo_widget_4, &CommonInfo_label_4, "CommonInfo_label_4", &CommonInfo_comboBox,
                        "CommonInfo_comboBox", nullptr, nullptr);
    // Five fixed patrol entries, each including its leading spaces.
    for (const char *entry : {"    1s", "    5s", "    10s", "    15s", "    20s"})
        CommonInfo_comboBox->addItem(QString::fromLatin1(entry));
    CommonInfo_widget_5 = row(c, verticalLayout, "CommonInfo_widget_5", 75);
    fieldRow<QComboBox>(CommonInfo_widget_5, &CommonInfo_label_5, "CommonInfo_label_5", &CommonInfo_language_comboBox,
                        "CommonInfo_language_comboBox", &CommonInfo_pushButton_4, "CommonInfo_pushButton_4");
    CommonInfo_widget_6 = row(c, verticalLayout, "CommonInfo_widget_6", 75);
    fieldRow<QLineEdit>(CommonInfo_widget_6, &CommonInfo_label_6, "CommonInfo_label_6", &CommonInfo_lineEdit,
                        "CommonInfo_lineEdit", &CommonInfo_pushButton_2, "CommonInfo_pushButton_2");
    CommonInfo_widget_7 = row(c, verticalLayout, "CommonInfo_widget_7", 75);
    fieldRow<QLineEdit>(CommonInfo_widget_7, &CommonInfo_label_7, "CommonInfo_label_7", &CommonInfo_lineEdit_2,
                        "CommonInfo_lineEdit_2", &CommonInfo_pushButton_3, "CommonInfo_pushButton_3");
    CommonInfo_widget_8 = row(c, verticalLayout, "CommonInfo_widget_8", 75);
    fieldRow<QLineEdit>(CommonInfo_widget_8, &CommonInfo_label_9, "CommonInfo_label_9", &CommonInfo_lineEdit_4,
                        "CommonInfo_lineEdit_4", &CommonInfo_pushButton_5, "CommonInfo_pushButton_5");
    // setFixedSize replaces the 300 by 42 minimum that fieldRow set, so the path fields neither
    // grow nor shrink.
    for (QLineEdit *field : {CommonInfo_lineEdit, CommonInfo_lineEdit_2, CommonInfo_lineEdit_4})
        field->setFixedSize(300, 42);

    // The switch rows, the cache button and the close choice share this inner column, which has
    // its own 30-pixel spacing and no margins.
    widget_3 = named<QWidget>(c, "widget_3");
    verticalLayout_7 = new QVBoxLayout(widget_3);
    verticalLayout_7->setObjectName(QStringLiteral("verticalLayout_7"));
    verticalLayout_7->setSpacing(30);
    verticalLayout_7->setContentsMargins(0, 0, 0, 0);
    verticalLayout->addWidget(widget_3);

    CommonInfo_widget_9 = row(widget_3, verticalLayout_7, "CommonInfo_widget_9", 60);
    switchRow(CommonInfo_widget_9, &CommonInfo_label_10, "CommonInfo_label_10", 570, &CommonInfo_NoOperation_btn,
              "CommonInfo_NoOperation_btn");

    CommonInfo_widget_log_change = row(widget_3, verticalLayout_7, "CommonInfo_widget_log_change", 60);
    CommonInfo_widget_log_change->setMinimumHeight(67);
    CommonInfo_widget_log_change->setMaximumHeight(60);
    CommonInfo_label_log = named<LimitedLineQLabel>(CommonInfo_widget_log_change, "CommonInfo_label_log", 0, 0, 570, 25);
    // The switch and the upload button share a horizontal layout. The button stays 12 pixels after
    // the switch, and the trailing spacer takes the rest of the 570 pixels.
    widget_2 = named<QWidget>(CommonInfo_widget_log_change, "widget_2", 0, 30, 570, 34);
    horizontalLayout_2 = hbox(widget_2, "horizontalLayout_2");
    horizontalLayout_2->setSpacing(12);
    CommonInfo_btn_log = named<SlideButton>(widget_2, "CommonInfo_btn_log");
    CommonInfo_btn_log->setFixedSize(44, 27);
    horizontalLayout_2->addWidget(CommonInfo_btn_log);
    CommonInfo_btn_log_upload = named<QPushButton>(widget_2, "CommonInfo_btn_log_upload");
    // Its width can run from 76 to 200 pixels, so a longer translated text can widen it.
    CommonInfo_btn_log_upload->setMinimumSize(76, 34);
    CommonInfo_btn_log_upload->setMaximumSize(200, 34);
    horizontalLayout_2->addWidget(CommonInfo_btn_log_upload);
    horizontalLayout_2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    CommonInfo_widget_11 = row(widget_3, verticalLayout_7, "CommonInfo_widget_11", 60);
    switchRow(CommonInfo_widget_11, &CommonInfo_alarm_label, "CommonInfo_alarm_label", 500, &CommonInfo_alarm_btn,
              "CommonInfo_alarm_btn");

    widget_4 = named<QWidget>(widget_3, "widget_4");
    horizontalLayout = hbox(widget_4, "horizontalLayout");
    CommonInfo_cacheCleanBtn = named<QPushButton>(widget_4, "CommonInfo_cacheCleanBtn");
    CommonInfo_cacheCleanBtn->setMinimumSize(76, 34);
    CommonInfo_cacheCleanBtn->setMaximumSize(200, 34);
    horizontalLayout->addWidget(CommonInfo_cacheCleanBtn);
    horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    // widget_4 has no fixed height, so the column sizes it from the 34-pixel button.
    verticalLayout_7->addWidget(widget_4);

    CommonInfo_minisizeOrClose_widget = row(widget_3, verticalLayout_7, "CommonInfo_minisizeOrClose_widget", 80);
    verticalLayout_5 = new QVBoxLayout(CommonInfo_minisizeOrClose_widget);
    verticalLayout_5->setObjectName(QStringLiteral("verticalLayout_5"));
    verticalLayout_5->setSpacing(8);
    verticalLayout_5->setContentsMargins(0, 0, 0, 0);
    CommonInfo_alarm_label_2 = named<LimitedLineQLabel>(CommonInfo_minisizeOrClose_widget, "CommonInfo_alarm_label_2");
    CommonInfo_alarm_label_2->setFixedSize(500, 25);
    verticalLayout_5->addWidget(CommonInfo_alarm_label_2);
    minRadioBtn = named<QRadioButton>(CommonInfo_minisizeOrClose_widget, "minRadioBtn");
    // Minimize is checked by default. The page constructor switches to close only when the stored
    // value is 1.
    minRadioBtn->setChecked(true);
    verticalLayout_5->addWidget(minRadioBtn);
    closeRadioBtn = named<QRadioButton>(CommonInfo_minisizeOrClose_widget, "closeRadioBtn");
    verticalLayout_5->addWidget(closeRadioBtn);

    // This row goes back into the outer column, after widget_3.
    CommonInfo_widget_10 = row(c, verticalLayout, "CommonInfo_widget_10", 34);
    CommonInfo_pushButton_7 = named<QPushButton>(CommonInfo_widget_10, "CommonInfo_pushButton_7", 0, 0, 152, 34);
    CommonInfo_pushButton_7->setFixedSize(152, 34);
    // The expanding spacer takes the leftover height, so the rows stay packed at the top.
    verticalLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    scrollArea->setWidget(scrollAreaWidgetContents);
    verticalLayout_2->addWidget(scrollArea);

    // retranslateUi writes to every text widget, so it must run after all of them exist.
    retranslateUi(w);
    // Connects any slot of w whose name follows Qt's on_<object name>_<signal> pattern.
    QMetaObject::connectSlotsByName(w);
}

void CommonInfo::retranslateUi(QWidget *w)
{
    // The window title is a fixed string and does not pass through translate.
    w->setWindowTitle(QStringLiteral("Velkor"));
    // Each text goes through translate with the "CommonInfo" context, so translation files look it
    // up by that context and its source text.
    CommonInfo_label->setText(QCoreApplication::translate("CommonInfo", "通用设置"));
    // The close button shows only its icon.
    CommonInfo_closeBtn->setText(QString());
    CommonInfo_label_2->setText(QCoreApplication::translate("CommonInfo", "开机自动启动"));
    CommonInfo_label_3->setText(QCoreApplication::translate("CommonInfo", "自动更新"));
    CommonInfo_label_4->setText(QCoreApplication::translate("CommonInfo", "预览轮巡时间"));
    CommonInfo_label_5->setText(QCoreApplication::translate("CommonInfo", "语言（重启后生效）"));
    CommonInfo_pushButton_4->setText(QCoreApplication::translate("CommonInfo", "重启"));
    CommonInfo_label_6->setText(QCoreApplication::translate("CommonInfo", "下载录像到"));
    CommonInfo_label_7->setText(QCoreApplication::translate("CommonInfo", "保存图片到"));
    CommonInfo_label_9->setText(QCoreApplication::translate("CommonInfo", "保存录制视频路径"));
    // The three browse buttons share one source text, and therefore one translation.
    for (QPushButton *browse : {CommonInfo_pushButton_2, CommonInfo_pushButton_3, CommonInfo_pushButton_5})
        browse->setText(QCoreApplication::translate("CommonInfo", "浏览"));
    CommonInfo_btn_log_upload->setText(QCoreApplication::translate("CommonInfo", "上传日志"));
    CommonInfo_alarm_label->setText(QCoreApplication::translate("CommonInfo", "消息提示"));
    CommonInfo_cacheCleanBtn->setText(QCoreApplication::translate("CommonInfo", " 清理缓存 "));
    CommonInfo_alarm_label_2->setText(QCoreApplication::translate("CommonInfo", "关闭主面板"));
    minRadioBtn->setText(QCoreApplication::translate("CommonInfo", "最小化到系统托盘"));
    closeRadioBtn->setText(QCoreApplication::translate("CommonInfo", "关闭Velkor"));
    CommonInfo_pushButton_7->setText(QCoreApplication::translate("CommonInfo", "用户手册下载"));
}

} // namespace Ui
