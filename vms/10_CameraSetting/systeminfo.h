#pragma once
// The system information page of the camera settings dialog: serial, version, model and address
// of the bound device, firmware upload and reboot/delete behind confirmations for a LAN camera,
// the notification switch for a cloud device.
#include <QPointer>
#include <QWidget>

#include "10_CameraSetting/firmwareupdate.h"
#include "10_CameraSetting/landevice.h"
#include "qv_records.h"

class LimitedLineQLabel;
class QLabel;
class QPushButton;
class SlideButton;

class SystemInfo : public QWidget
{
    Q_OBJECT
public:
    explicit SystemInfo(QWidget *parent = nullptr);

    void setCamera(LanCamera *camera);
    void setQVCamera(QVDevice *device, int channel);
    void setDeviceModel(const QString &text);
    void setSystemVersion(const QString &text);
    void setSystemQVVersion(const QString &text);
    void SetDeviceAddress(const QString &text);
    void setDeviceSerialNumber(const QString &text);

    // The version and model a cloud firmware text "A-B-C-D" names (B and D).
    static QPair<QString, QString> splitQVVersion(const QString &text);
    // Fixed width of a button that fits its text: 78 to 202.
    static int fitButton(QPushButton *button);

    FirmwareUpdate *firmwareDialog() const { return m_firmware; }
    SlideButton *alarmSwitch() const { return m_alarmBtn; }

signals:
    void sureDeleteDevice();
    void sureRebootDevice();

public slots:
    void messageShowBtnChanged(bool on);
    void toUpdate();
    void systemIsDelete();
    void systemIsReboot();

private:
    QLabel *row(const char *name, const QString &text, int x, int y, int w);
    void showRows(bool model, bool version, bool address);

    QLabel *m_title, *m_serialCap, *m_serial, *m_versionCap, *m_version, *m_modelCap, *m_model;
    QLabel *m_ipCap, *m_ip, *m_updateTitle, *m_rebootTitle;
    QPushButton *m_update, *m_reboot, *m_delete;
    LimitedLineQLabel *m_alarmLabel;
    SlideButton *m_alarmBtn;
    QPointer<LanCamera> m_camera;
    QPointer<FirmwareUpdate> m_firmware;
    QVDevice *m_device = nullptr;
    int m_channel = 0;
    QPoint m_rebootPlace, m_deletePlace;
};
