#pragma once
// The camera settings window, one per process. Held here with its final name until the device
// settings are built.
#include <QWidget>

class CameraStorage : public QWidget
{
    Q_OBJECT
public:
    static CameraStorage *GetInstance();

private:
    CameraStorage();
};
