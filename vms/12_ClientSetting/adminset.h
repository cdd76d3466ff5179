#pragma once
// The administrator's editor: changes the password of entry 0 ("admin"). The current password
// must be given first, so an unattended client cannot have its administrator replaced.
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

class AdminSet : public QWidget
{
    Q_OBJECT
public:
    explicit AdminSet(QWidget *parent = nullptr);

    void resetpwd();

    QLineEdit *accountEdit() const { return m_account; }
    QLineEdit *currentEdit() const { return m_current; }
    QLineEdit *passwordEdit() const { return m_password; }
    QLineEdit *confirmEdit() const { return m_confirm; }
    QLabel *messageLabel() const { return m_message; }
    QPushButton *modifyButton() const { return m_modify; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *closeButton() const { return m_close; }

signals:
    void sendCloseClientPage();

private:
    void initForm();
    void modify();
    void storePassword();
    bool currentPasswordGiven() const;

    QLineEdit *m_account = nullptr;
    QLineEdit *m_current = nullptr;
    QLineEdit *m_password = nullptr;
    QLineEdit *m_confirm = nullptr;
    QLabel *m_message = nullptr;
    QPushButton *m_modify = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_close = nullptr;
    bool m_failedOnce = false;
};
