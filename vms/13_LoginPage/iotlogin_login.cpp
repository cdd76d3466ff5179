// Logins and logout of the cloud session.
#include "iotlogin.h"

#include "13_LoginPage/iotloginform.h"

#include <QCheckBox>
#include <QDebug>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTimer>

void IOTLogin::userQVHttpRedirect()
{
    if (ui->IOTLogin_account->text().isEmpty()) {
        emit iotuserQVHttpLoginFall(tr("账号不能为空"));
        return;
    }
    if (ui->IOTLogin_password->text().isEmpty()) {
        emit iotuserQVHttpLoginFall(tr("密码不能为空"));
        return;
    }
    if (apiServerEntry().isEmpty()) {
        qWarning() << "userQVHttpRedirect: no API server configured";
        emit iotuserQVHttpLoginFall(tr("登录失败"));
        return;
    }
    apiServer = apiServerEntry();
    loginStatus = LoginLoggingIn;
    updateView();
    loginTimeoutTimer->start(20000);
    interactiveLogin = true;
}

void IOTLogin::userQVHttpToLogin(ResultCodeCallBack callback)
{
    Q_UNUSED(callback);
    emit iotLoginToLogin();
}

void IOTLogin::getQrCodeInfoVoid(QString str)
{
    if (str.isEmpty()) {
        showQrExpired();
        qrCodeTimer->stop();
        qrValid = false;
        qrPolling = false;
    }
}

void IOTLogin::qrButtonClickedToScan()
{
    ui->stackedWidget->setCurrentIndex(1);
    if (!qrValid)
        requestQrCode();
}

void IOTLogin::qrButtonClickedToLogin()
{
    ui->stackedWidget->setCurrentIndex(0);
    qrPolling = false;
}

void IOTLogin::changeCheckBoxStatus(int value)
{
    qDebug() << "value =" << value;
    automaticLogin = value != 0;
    const Qt::CheckState state = automaticLogin ? Qt::Checked : Qt::Unchecked;
    for (QCheckBox *box : {ui->IOTLogin_checkBox, ui->IOTLogin_checkBox_2}) {
        const QSignalBlocker block(box);
        box->setCheckState(state);
    }
}
