/*
 * Builds the ONVIF login dialog on the shared form at a fixed 500 by 420 size, frameless and
 * application-modal. The close button hides it, and confirm opens a parentless naming dialog.
 * getIdPassword copies both fields into the members that account and hasPassword read.
 */
#include "onvifdevicelogin.h"

#include "setdevicenamepage.h"
#include "toolWidget/widgetsheets.h"
#include "toolWidget/panelwindow.h"

#include <QLayout>
#include <QLineEdit>
#include <QPushButton>

onvifDeviceLogin::onvifDeviceLogin(QWidget *parent)
    : QWidget(parent)
{
    m_form = buildLoginForm(this, "onvifDeviceLogin",
                            {tr("请输入onvif账户密码"), tr("账号"), tr("密码"), tr("请输入账号"), tr("请输入密码"), tr("确定")});
    setFixedSize(500, 420);
    // layout() is the outer layout buildLoginForm set on this widget, so it is non-null here.
    layout()->setContentsMargins(5, 5, 5, 5);
    //~ verbatim a glyph
    m_form.close->setText(tr("🗙"));
    velkor::applyStyleSheets({this}, {"./qss/onvifDeviceLogin.qss", "./qss/setting.qss"});
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setWindowModality(Qt::ApplicationModal);
    velkor::addPanelShadow(m_form.panel, this);
    velkor::setPanelWindow(this, m_form.panel);

    connect(m_form.close, &QPushButton::clicked, this, &QWidget::close);
    connect(m_form.confirm, &QPushButton::clicked, this, [] {
        auto *naming = new SetDeviceNamePage(nullptr);
        naming->show();
    });
}

onvifDeviceLogin::~onvifDeviceLogin() = default;

void onvifDeviceLogin::getIdPassword()
{
    m_account = m_form.account->text();
    m_password = m_form.password->text();
}
