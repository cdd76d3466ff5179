#pragma once
// Asks for an ONVIF device's account and password. Confirm opens a naming dialog, which has no
// device to rename. Only hides when closed; its owner deletes it.
#include <QString>
#include <QWidget>

#include "loginform.h"

class onvifDeviceLogin : public QWidget
{
    Q_OBJECT
public:
    explicit onvifDeviceLogin(QWidget *parent = nullptr);
    ~onvifDeviceLogin() override;

    const LoginForm &form() const { return m_form; }
    QString account() const { return m_account; }
    bool hasPassword() const { return !m_password.isEmpty(); }

protected slots:
    void getIdPassword();

private:
    LoginForm m_form;
    QString m_account;
    QString m_password;
};
