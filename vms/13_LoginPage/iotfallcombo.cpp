/*
 * A frameless, always-on-top 300×60 toast with a warning icon and one line of text, which hides
 * itself kHideAfterMs after each show. The constructor builds the panel, and initUi sets fonts,
 * the icon and the window flags, then hides the widget. The overridden setVisible restarts the
 * hide timer on every show and stops it on every hide. getIotFallCombo hands out one shared
 * instance.
 */
#include "iotfallcombo.h"

#include "toolWidget/limitedlineqlabel.h"
#include "toolWidget/qssmanager.h"
#include "toolWidget/widgetsheets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

IotFallCombo::IotFallCombo(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("IotFallCombo");
    setFixedSize(300, 60);
    setWindowTitle("Velkor");

    auto *outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    m_panel = new QWidget(this);
    m_panel->setObjectName("widget");
    outer->addWidget(m_panel);
    auto *row = new QHBoxLayout(m_panel);
    row->setContentsMargins(0, 0, 0, 0);
    m_icon = new QLabel(m_panel);
    m_icon->setObjectName("iotFallLabel_2");
    m_icon->setMaximumSize(24, 24);
    row->addWidget(m_icon);
    m_text = new LimitedLineQLabel(m_panel);
    m_text->setObjectName("iotFallLabel_1");
    m_text->setFixedSize(250, 60);
    m_text->setText(tr("账号或密码有误"));
    row->addWidget(m_text);

    initUi();
    setAttribute(Qt::WA_TranslucentBackground);

    // initUi's hide() has already gone through setVisible before the timer exists, which is why
    // setVisible tests m_hideTimer for null.
    m_hideTimer = new QTimer(this);
    m_hideTimer->setInterval(kHideAfterMs);
    connect(m_hideTimer, &QTimer::timeout, this, [this] { setVisible(false); });

    setStyleSheet(QssManager().mergeQssFiles("./qss/IotFallCombo.qss"));
}

IotFallCombo::~IotFallCombo() = default;

void IotFallCombo::initUi()
{
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_TranslucentBackground);
    m_text->setFont(velkor::appFont(14));
    m_text->setAlignment(Qt::AlignCenter);
    m_icon->setPixmap(QPixmap(":/image/warning.png").scaled(24, 24, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    hide();
}

void IotFallCombo::setVisible(bool visible)
{
    QWidget::setVisible(visible);
    if (!m_hideTimer)
        return;
    if (visible) {
        m_hideTimer->stop();
        // Restarting on every show means showing the toast again gives it a full interval from
        // that moment.
        m_hideTimer->start(kHideAfterMs);
    } else {
        m_hideTimer->stop();
    }
}

IotFallCombo *getIotFallCombo()
{
    // Created on the first call with no parent and never deleted, so the first call must come
    // after the QApplication exists.
    static IotFallCombo *toast = new IotFallCombo;
    return toast;
}
