/*
 * Declares the user editor widget, which edits one entry of ConfigInfo's account list in place and
 * reports through three signals: closing the page, a successful save carrying the saved name, and
 * cancelling a new account. The accessors hand out the form's widgets, which stay null until the
 * constructor has run initForm.
 */
#pragma once
// The editor of one local user: name, password with confirmation, and the permission byte.
// Passwords are stored hashed and never shown again: on an existing user the password fields
// start empty, and leaving both empty keeps the stored password.
#include "config/configinfo.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class UserSet : public QWidget
{
    Q_OBJECT
public:
    UserSet(QWidget *parent, int index);

    bool isNewAccount() const;
    int index() const { return m_index; }
    // Current only after checkBoxState, which sloveSave calls; until then it is the byte last
    // loaded or saved.
    uint8_t editedByte() const { return m_permission; }

    void displayPermission();
    void checkBoxState();
    void allSelect();
    void sloveSave();
    void sloveCancel();
    void sloveDefault();

    QLineEdit *nameEdit() const { return m_name; }
    QLineEdit *passwordEdit() const { return m_password; }
    QLineEdit *confirmEdit() const { return m_confirm; }
    QLabel *messageLabel() const { return m_message; }
    QCheckBox *allBox() const { return m_all; }
    QCheckBox *previewBox() const { return m_preview; }
    QCheckBox *playbackBox() const { return m_playback; }
    QCheckBox *addRemoveBox() const { return m_addRemove; }
    QCheckBox *deviceConfigBox() const { return m_deviceConfig; }
    QCheckBox *clientConfigBox() const { return m_clientConfig; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *defaultButton() const { return m_default; }
    QPushButton *closeButton() const { return m_close; }

signals:
    void sendCloseClientPage();
    void resetBtn(QString name);
    void cancelClicked();

private:
    void initForm();
    QString validate() const;

    // Stays -1 or out of range for a new account, and moves to the appended entry after its first
    // successful save.
    int m_index = -1;
    // Not owned: it points to ConfigInfo's list.
    QVector<account_info_t> *m_accounts = nullptr;
    uint8_t m_permission = 0;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_password = nullptr;
    QLineEdit *m_confirm = nullptr;
    QLabel *m_message = nullptr;
    QCheckBox *m_all = nullptr;
    QCheckBox *m_preview = nullptr;
    // Always checked and disabled; it has no bit in the permission byte.
    QCheckBox *m_playback = nullptr;
    QCheckBox *m_addRemove = nullptr;
    QCheckBox *m_deviceConfig = nullptr;
    QCheckBox *m_clientConfig = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_default = nullptr;
    QPushButton *m_close = nullptr;
};
