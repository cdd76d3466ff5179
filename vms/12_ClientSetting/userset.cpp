/*
 * Drives the user editor: it loads one entry of the account list held by ConfigInfo, checks the
 * form, and writes the edited entry back through the configuration file. Boxes and m_permission
 * meet only in displayPermission (byte to boxes) and checkBoxState (boxes to byte). Saving runs in
 * a fixed order: validate, fold the boxes into the byte, change the list in memory, write the
 * file, and restore the earlier list if the write fails. An index below 1 or past the list's end
 * means a new account.
 */
#include "userset.h"

#include "permissionbyte.h"
#include "config/passwordhash.h"
#include "toolWidget/widgetsheets.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using velkor::accounts::PermissionBoxes;

UserSet::UserSet(QWidget *parent, int index)
    : QWidget(parent)
    , m_index(index)
    , m_accounts(ConfigInfo::GetInstance()->getAccountVec())
{
    // The widgets are null until initForm has built them, so it runs before any connect.
    initForm();
    for (QLineEdit *edit : {m_name, m_password, m_confirm})
        connect(edit, &QLineEdit::textChanged, m_message, &QLabel::clear);
    connect(m_all, &QCheckBox::stateChanged, this, &UserSet::allSelect);
    for (QCheckBox *b : {m_playback, m_addRemove, m_deviceConfig, m_clientConfig})
        connect(b, &QCheckBox::stateChanged, this, [this](int state) {
            if (state == Qt::Unchecked)
                m_all->setChecked(false);
        });
    connect(m_close, &QPushButton::clicked, this, &UserSet::sendCloseClientPage);
    connect(m_save, &QPushButton::clicked, this, &UserSet::sloveSave);
    connect(m_cancel, &QPushButton::clicked, this, &UserSet::sloveCancel);
    connect(m_default, &QPushButton::clicked, this, &UserSet::sloveDefault);
    if (!isNewAccount()) {
        // The stored password is a hash: it is never put back into a field.
        const account_info_t &entry = m_accounts->at(m_index);
        m_name->setText(entry.account);
        m_permission = entry.permission;
        displayPermission();
    }
    velkor::applyStyleSheets({this}, {"./qss/UserSet.qss", "./qss/setting.qss"});
}

bool UserSet::isNewAccount() const
{
    // Example: with three entries, indices 1 and 2 edit existing users, while 0, -1 and 3 mean a
    // new one.
    return m_index < 1 || m_index >= m_accounts->size();
}

void UserSet::allSelect()
{
    const bool on = m_all->isChecked();
    for (QCheckBox *b : {m_playback, m_addRemove, m_deviceConfig, m_clientConfig})
        b->setChecked(on);
}

void UserSet::checkBoxState()
{
    m_permission = velkor::accounts::permissionByte({m_all->isChecked(), m_playback->isChecked(),
                                                     m_addRemove->isChecked(), m_deviceConfig->isChecked(),
                                                     m_clientConfig->isChecked()});
}

void UserSet::displayPermission()
{
    const PermissionBoxes boxes = velkor::accounts::permissionBoxes(m_permission);
    if (boxes.all) {
        m_all->setChecked(true);
        return; // checks the four as well
    }
    // Unchecking select-all first clears the four through allSelect; the explicit values below are
    // set after it, so they are what remains.
    m_all->setChecked(false);
    m_playback->setChecked(boxes.playback);
    m_addRemove->setChecked(boxes.addRemove);
    m_deviceConfig->setChecked(boxes.deviceConfig);
    m_clientConfig->setChecked(boxes.clientConfig);
}

QString UserSet::validate() const
{
    const QString name = m_name->text();
    if (name.isEmpty())
        return tr("请输入用户名!");
    // Lets an existing user keep their own name without failing the duplicate check against their
    // own entry.
    const bool keepsName = !isNewAccount() && name == m_accounts->at(m_index).account;
    if (!keepsName)
        for (const account_info_t &entry : qAsConst(*m_accounts))
            if (entry.account == name)
                return tr("用户名已存在!");
    // An existing user keeps the stored password when both fields stay empty.
    const bool keepsPassword = !isNewAccount() && m_password->text().isEmpty() && m_confirm->text().isEmpty();
    if (!keepsPassword) {
        if (m_password->text().isEmpty())
            return tr("请设置密码!");
        if (m_confirm->text().isEmpty())
            return tr("请确认密码!");
        if (m_password->text() != m_confirm->text())
            return tr("两次输入密码不一致!");
    }
    // Checked last, so a new account at the limit still sees field errors first; with 9 entries a
    // new one is refused.
    if (isNewAccount() && m_accounts->size() >= velkor::accounts::kAccountLimit)
        return tr("账号数量已达上限!");
    return QString();
}

void UserSet::sloveSave()
{
    const QString problem = validate();
    if (!problem.isEmpty()) {
        m_message->setText(problem);
        return;
    }
    checkBoxState();
    // A copy of the whole list, restored if the file write fails.
    const QVector<account_info_t> before = *m_accounts;
    const QString name = m_name->text();
    const QString password = m_password->text();
    const bool created = isNewAccount();
    if (created) {
        account_info_t entry;
        entry.account = name;
        entry.password = velkor::hashPassword(password);
        entry.permission = m_permission;
        m_accounts->append(entry);
        // From here on the editor edits the new entry, so a second save changes it instead of
        // appending again.
        m_index = m_accounts->size() - 1;
    } else {
        account_info_t &entry = (*m_accounts)[m_index];
        entry.account = name;
        // An empty field here only passes validate when both fields are empty, and keeps the
        // stored hash.
        if (!password.isEmpty())
            entry.password = velkor::hashPassword(password);
        entry.permission = m_permission;
    }
    // Any nonzero return counts as a failed write.
    if (ConfigInfo::GetInstance()->wirteConfig() != 0) {
        // Memory follows the files: what could not be saved is not kept either.
        *m_accounts = before;
        if (created)
            m_index = -1;
        m_message->setText(tr("保存失败!"));
        return;
    }
    m_password->clear();
    m_confirm->clear();
    m_message->setText(tr("保存成功!"));
    emit resetBtn(name);
}

void UserSet::sloveCancel()
{
    // A new account has nothing to go back to, so the page is dropped through cancelClicked.
    if (isNewAccount()) {
        emit cancelClicked();
        return;
    }
    m_password->clear();
    m_confirm->clear();
    displayPermission();
}

void UserSet::sloveDefault()
{
    m_password->clear();
    m_confirm->clear();
    // Restores the boxes from m_permission; for a new account that is 0, leaving all four
    // unchecked.
    displayPermission();
}
