/*
 * Builds the no-device hint: one centred label in a margin-free layout, 100 pixels high and 150 to
 * 413 wide, with the app font at size 16, the translated hint text and the style sheet built from
 * YunBind.qss.
 */
#include "01_DeviceTree/yunbind.h"

#include "toolWidget/widgetsheets.h"

#include <QLabel>
#include <QVBoxLayout>

YunBind::YunBind(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("YunBind");
    resize(413, 100);
    setMinimumSize(150, 100);
    setMaximumSize(413, 100);
    setWindowTitle("Velkor");
    setToolTip(QString());
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName("verticalLayout_2");
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    m_label = new QLabel(this);
    m_label->setObjectName("yunBindLab");
    m_label->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_label);

    m_label->setFont(velkor::appFont(16));
    m_label->setText(tr("请前往APP添加设备"));
    setStyleSheet(velkor::joinStyleSheets({"./qss/YunBind.qss"}));
}
