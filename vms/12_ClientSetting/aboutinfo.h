#pragma once
// The about page of the client settings window. Held here with its name and its close signal
// until the about page and the update check are built.
#include <QWidget>

class AboutInfo : public QWidget
{
    Q_OBJECT
public:
    explicit AboutInfo(QWidget *parent = nullptr)
        : QWidget(parent)
    {
        setObjectName("AboutInfo");
    }

signals:
    void sendCloseClientPage();
};
