#pragma once
// The device access-password prompt: one modal window per process. It writes the typed password
// into the player, lets the SDK prepare the player's login data and reports that the player may
// log in, for live view or for SD-card playback of a day; in picture-unlock mode it also hands
// the password to the alarm events panel. It neither checks nor saves the password.
#include <QString>
#include <QWidget>

#include "qvplayer.h"
#include "13_LoginPage/qvmetatypes.h"

class QLabel;
class QLineEdit;
class QPushButton;

class authLogin : public QWidget
{
    Q_OBJECT
public:
    explicit authLogin(QWidget *parent = nullptr);
    ~authLogin() override;

    void setQV(QVPlayer *player, QVDevice *device);
    // (0, 0, 0) for live view.
    void setDate(int year, int month, int day);
    // The next Confirm also unlocks this alarm picture.
    void setPicUnLock(int index);
    void toSetFocus();

    QLineEdit *passwordInput() const { return m_input; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *closeButton() const { return m_close; }
    QString lastPassword() const { return m_password; }

    static const int kMaxPasswordLength = 16;

signals:
    void closeAuth(char *text);
    void authLoginResult(QVPlayer *player, QVDevice *device);
    void authSDLoginResult(int sessionCount, QVDevice *device, QVPlayer *player, int year, int month, int day);
    void unLockPicResult(QString password, int index, QVDevice *device);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void confirm();
    void cancel();

    QLineEdit *m_input = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_close = nullptr;

    QString m_password;
    QVPlayer *m_player = nullptr;
    QVDevice *m_device = nullptr;
    int m_year = 0;
    int m_month = 0;
    int m_day = 0;
    bool m_picUnlock = false;
    int m_picIndex = 0;
};

// The process's one prompt, created hidden on first call with the main window as parent.
authLogin *getAuthLogin();
