#pragma once
// The local-account login page. Start-up builds it hidden and nothing shows it; its start check
// starts the stored cloud login when the user asked for automatic login.
#include <QWidget>

class LoginPage : public QWidget
{
    Q_OBJECT
public:
    explicit LoginPage(QWidget *parent = nullptr);
    ~LoginPage() override;

    // The check 5 s after start; always 0, so start-up shows the cloud login window.
    int isAllowCreateVms();

signals:
    void vmsCheckUpdate();
};
