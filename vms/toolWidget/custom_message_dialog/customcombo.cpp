/*
 * Builds a frameless account drop-down with a switch-account button, which starts hidden, and a
 * sign-out button. hideSelectWidget toggles the drop-down open at a fixed spot and closed again,
 * and tracks the state in m_collapsed. Losing focus closes it too, unless focus lands on a widget
 * named like the switch button. Sign-out marks the request in the configuration, writes it out,
 * and then asks for a restart.
 */
#include "customcombo.h"

#include "config/configinfo.h"
#include "toolWidget/widgetsheets.h"

#include <QApplication>
#include <QPushButton>
#include <QVBoxLayout>

CustomCombo::CustomCombo(QWidget *parent)
    : QWidget(parent)
{
    resize(153, 60);
    setMaximumHeight(84);
    QFont small = font();
    small.setPointSize(8);
    setFont(small);
    setWindowTitle("Velkor");
    auto *layout = new QVBoxLayout(this);
    m_switch = new QPushButton(tr("切换账号"), this);
    m_switch->setObjectName("pushButton");
    m_signOut = new QPushButton(tr("退出登录"), this);
    m_signOut->setObjectName("pushButton_2");
    for (QPushButton *b : {m_switch, m_signOut}) {
        b->setMinimumSize(110, 25);
        b->setMaximumHeight(42);
        layout->addWidget(b);
    }
    initUi();
}

void CustomCombo::initUi()
{
    setWindowFlags(Qt::FramelessWindowHint);
    hide();
    // Only the sign-out button shows unless a caller shows the switch button.
    m_switch->hide();
    m_collapsed = true;
    setStyleSheet(velkor::joinStyleSheets({"./qss/CustomCombo.qss"}));
    connect(m_switch, &QPushButton::clicked, this, &CustomCombo::isSureSwitchAccount);
    connect(m_signOut, &QPushButton::clicked, this, &CustomCombo::isSureSignOut);
}

void CustomCombo::hideSelectWidget()
{
    if (m_collapsed) {
        move(30, 38);
        show();
        setFocus();
        m_collapsed = false;
    } else {
        hide();
        m_collapsed = true;
    }
}

void CustomCombo::isSureSwitchAccount()
{
    close();
    emit displayLoginPage();
}

void CustomCombo::isSureSignOut()
{
    ConfigInfo::GetInstance()->setConfigSignOut(true);
    ConfigInfo::GetInstance()->wirteConfig();
    emit toRestart();
}

void CustomCombo::focusOutEvent(QFocusEvent *event)
{
    QWidget *focus = QApplication::focusWidget();
    // If there is no focus widget at all, the drop-down also stays open.
    if (focus && focus->objectName() != m_switch->objectName()) {
        hide();
        focus->setFocus();
        m_collapsed = true;
    }
    QWidget::focusOutEvent(event);
}
