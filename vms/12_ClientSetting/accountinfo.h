#pragma once
// The local accounts page of the client settings window. Held here with its name and its close
// signal until the account list is built.
#include <QWidget>

class AccountInfo : public QWidget
{
    Q_OBJECT
public:
    explicit AccountInfo(QWidget *parent = nullptr)
        : QWidget(parent)
    {
        setObjectName("AccountInfo");
    }

signals:
    void sendCloseClientPage();
};
