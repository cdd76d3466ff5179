/*
 * Builds a frameless, translucent 250 by 60 panel holding a centred, elided label with the
 * bound-account text. It starts hidden, and every show schedules a hide after 2 seconds. The
 * single instance comes from getIotSuccessCombo.
 */
#include "iotsuccesscombo.h"

#include "toolWidget/limitedlineqlabel.h"
#include "toolWidget/widgetsheets.h"

#include <QTimer>
#include <QVBoxLayout>

IotSuccessCombo::IotSuccessCombo(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("IotSuccessCombo");
    resize(250, 60);
    setMaximumSize(250, 60);
    // The widget's default font is 8 pt; initUi then gives the label the application font at 16.
    QFont small = font();
    small.setPointSize(8);
    QWidget::setFont(small);
    setWindowTitle("Velkor");
    setToolTip(QString());

    auto *outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    m_panel = new QWidget(this);
    m_panel->setObjectName("IotSuccessCombo_widget");
    m_panel->setAccessibleDescription(QString());
    outer->addWidget(m_panel);
    auto *inner = new QVBoxLayout(m_panel);
    inner->setObjectName("verticalLayout_2");
    inner->setSpacing(0);
    inner->setContentsMargins(0, 0, 0, 0);
    m_label = new LimitedLineQLabel(m_panel);
    m_label->setObjectName("IotSuccessCombo_label");
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setText(tr("账号绑定成功"));
    inner->addWidget(m_label);

    velkor::applyStyleSheets({this}, {"./qss/IotSuccessCombo.qss"});
    initUi();
}

void IotSuccessCombo::initUi()
{
    // Changing window flags hides the widget, and the hide() call makes the hidden start state
    // explicit.
    setWindowFlags(Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    m_label->setFont(velkor::appFont(16));
    m_label->setAlignment(Qt::AlignCenter);
    hide();
}

void IotSuccessCombo::setVisible(bool visible)
{
    QWidget::setVisible(visible);
    // Using this as the context object drops the pending hide if the popup is destroyed first.
    if (visible)
        QTimer::singleShot(2000, this, &QWidget::hide);
}

IotSuccessCombo *getIotSuccessCombo()
{
    // The popup is created on the first call, has no parent and is never deleted.
    static IotSuccessCombo *combo = new IotSuccessCombo;
    return combo;
}
