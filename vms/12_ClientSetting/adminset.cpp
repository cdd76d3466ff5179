/*
 * Checks and stores a new administrator password. modify validates the three fields, resetpwd asks
 * for confirmation in a dialog, and storePassword hashes the new password into account entry 0 and
 * writes the configuration. The message label shows the first problem found, and once any attempt
 * has failed, the next edit clears it.
 */
#include "adminset.h"

#include "config/configinfo.h"
#include "config/passwordhash.h"
#include "toolWidget/custom_message_dialog/custommessagedialog.h"
#include "toolWidget/widgetsheets.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

AdminSet::AdminSet(QWidget *parent)
    : QWidget(parent)
{
    // initForm must run first, since every connection below uses the widgets it creates.
    initForm();
    connect(m_close, &QPushButton::clicked, this, &AdminSet::sendCloseClientPage);
    connect(m_modify, &QPushButton::clicked, this, &AdminSet::modify);
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        m_current->clear();
        m_password->clear();
        m_confirm->clear();
    });
    for (QLineEdit *edit : {m_current, m_password, m_confirm})
        connect(edit, &QLineEdit::textChanged, this, [this] {
            if (m_failedOnce)
                m_message->clear();
        });
    velkor::applyStyleSheets({this}, {"./qss/AdminSet.qss", "./qss/setting.qss"});
}

void AdminSet::modify()
{
    const QString password = m_password->text();
    const QString confirm = m_confirm->text();
    QString problem;
    // Checks run in this order, so only the first problem shows; two empty fields count as equal
    // and report the empty-password message.
    if (password != confirm)
        problem = tr("两次输入密码不一致!");
    else if (password.isEmpty())
        problem = tr("密码不能为空!");
    else if (!currentPasswordGiven())
        problem = tr("当前密码错误!");
    if (!problem.isEmpty()) {
        m_failedOnce = true;
        m_message->setText(problem);
        return;
    }
    resetpwd();
}

bool AdminSet::currentPasswordGiven() const
{
    const QVector<account_info_t> *accounts = ConfigInfo::GetInstance()->getAccountVec();
    // With no accounts there is no administrator to check against, so the change is refused.
    if (accounts->isEmpty())
        return false;
    // An administrator without a stored password sets one freely.
    const QString &stored = accounts->at(0).password;
    return stored.isEmpty() || velkor::passwordMatches(stored, m_current->text());
}

void AdminSet::resetpwd()
{
    auto *message = new CustomMessageDialog(this);
    message->setDialogKind(CUS_MESSAGE_SURE_RESET_PASSWORD);
    // The password is stored only when the dialog confirms; closing the dialog any other way
    // changes nothing.
    connect(message, &CustomMessageDialog::sendResetPwd, this, [this, message] {
        message->close();
        storePassword();
    });
    message->show();
    message->activateWindow();
}

void AdminSet::storePassword()
{
    QVector<account_info_t> *accounts = ConfigInfo::GetInstance()->getAccountVec();
    if (accounts->isEmpty())
        return;
    account_info_t &admin = (*accounts)[0];
    const QString before = admin.password;
    admin.password = velkor::hashPassword(m_password->text());
    // On a failed write the old hash is put back, so memory keeps matching the file.
    if (ConfigInfo::GetInstance()->wirteConfig() != 0) {
        (*accounts)[0].password = before;
        m_failedOnce = true;
        m_message->setText(tr("保存失败!"));
        return;
    }
    // Only the current-password field is cleared; the new password stays in the other two fields.
    m_current->clear();
}
