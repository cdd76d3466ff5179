#pragma once
// The arrangement both device login dialogs share: a title bar with a close button, an account
// and a password field each under its caption, and one confirm button. Object names carry the
// dialog's prefix; texts come translated in the dialog's own context.
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

struct LoginFormTexts
{
    QString title, account, password, accountHint, passwordHint, confirm;
};

struct LoginForm
{
    QWidget *panel = nullptr;
    QLabel *title = nullptr;
    QPushButton *close = nullptr;
    QLineEdit *account = nullptr;
    QLineEdit *password = nullptr;
    QPushButton *confirm = nullptr;
};

LoginForm buildLoginForm(QWidget *dialog, const QString &prefix, const LoginFormTexts &texts);
