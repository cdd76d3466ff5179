#pragma once
// One device found by a LAN search: its name, model, address, port and serial, and an add button
// that does nothing yet.
#include <QString>
#include <QWidget>

#include <cstdint>

class QLabel;
class QPushButton;

// Kinds of devices the add flow knows; a row only keeps the kind it is given.
enum DEVICE_TYPE_E : int32_t {
    DEVICE_TYPE_NVR = 0,
    DEVICE_TYPE_IPC = 1,
    DEVICE_TYPE_ONVIF = 2,
};

class CameraItemNeedAdd : public QWidget
{
    Q_OBJECT
public:
    explicit CameraItemNeedAdd(QWidget *parent = nullptr);

    void setDeviceName(const QString &name);
    void setDeviceModel(const QString &model);
    void setDeviceIP(const QString &ip);
    void setDevicePort(int port);
    void setDeviceSerial(const QString &serial);
    void setDeviceType(DEVICE_TYPE_E type);
    void setDeviceIndex(quint64 index);

    QString deviceName() const { return m_name; }
    QString devicePort() const { return m_port; }
    DEVICE_TYPE_E deviceType() const { return m_type; }

private:
    QLabel *valueLabel(const char *name);

    QLabel *m_title = nullptr;
    QString m_name;
    QString m_model;
    QString m_ip;
    QString m_port;
    QString m_serial;
    DEVICE_TYPE_E m_type = DEVICE_TYPE_IPC;
};
