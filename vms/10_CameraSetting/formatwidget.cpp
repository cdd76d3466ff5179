/*
 * A frameless, application-modal window asking whether to format, plus an empty stream settings
 * widget. Confirm re-emits sureFormat without closing the window, and cancel closes it.
 */
#include "formatwidget.h"

#include "toolWidget/widgetsheets.h"
#include "toolWidget/panelwindow.h"

#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPushButton>

FormatWidget::FormatWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("FormatWidget");
    setFixedSize(436, 198);
    setWindowTitle("Velkor");
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::FramelessWindowHint
                   | Qt::WindowMinimizeButtonHint);
    setWindowModality(Qt::ApplicationModal);
    auto *top = new QWidget(this);
    top->setObjectName("FormatWidget_top_widget");
    top->setGeometry(0, 0, 436, 198);
    auto *panel = new QWidget(top);
    panel->setObjectName("FormatWidget_widget");
    // The panel is inset 2 px on each side of the top widget, with a drop shadow of 10 px blur
    // offset 1 px down.
    panel->setGeometry(2, 2, 432, 194);
    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setOffset(0, 1);
    shadow->setColor(QColor(38, 78, 119, 127));
    shadow->setBlurRadius(10);
    panel->setGraphicsEffect(shadow);
    velkor::setPanelWindow(this, panel);
    auto *icon = new QLabel(panel);
    icon->setObjectName("FormatWidget_label");
    icon->setGeometry(40, 50, 28, 28);
    auto *text = new QLabel(tr("确认要格式化吗？"), panel);
    text->setObjectName("FormatWidget_label_2");
    text->setGeometry(80, 49, 330, 30);
    text->setFont(velkor::appFont(22));
    auto *ok = new QPushButton(tr("确定"), panel);
    ok->setObjectName("FormatWidget_pushButton");
    ok->setGeometry(326, 134, 76, 34);
    auto *cancel = new QPushButton(tr("取消"), panel);
    cancel->setObjectName("FormatWidget_pushButton_2");
    cancel->setGeometry(236, 134, 76, 34);
    ok->setFont(velkor::appFont(16));
    cancel->setFont(velkor::appFont(16));
    velkor::applyStyleSheets({this}, {"./qss/FormatWidget.qss", "./qss/setting.qss"});
    connect(ok, &QPushButton::clicked, this, &FormatWidget::sureFormat);
    connect(cancel, &QPushButton::clicked, this, &FormatWidget::canelForamt);
}

void FormatWidget::canelForamt()
{
    close();
}

// Only names and sizes itself; it has no contents.
StreamSet::StreamSet(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("StreamSet");
    resize(400, 300);
    setWindowTitle("Velkor");
}
