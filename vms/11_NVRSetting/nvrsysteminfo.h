/*
 * The owner pushes each value through its setter and listens for the two confirmation signals to
 * reboot or delete the device. m_nvr and m_update are QPointers, so they read as null once the NVR
 * or the latest update dialog is deleted. lastUpdateDialog is null before the update button is
 * first clicked.
 */
#pragma once
// The NVR settings window's system information page: model, channels, serial and service
// numbers, version and address; system upgrade, reboot and delete behind a confirmation.
#include <QPointer>
#include <QWidget>

class NvrLink;
class QLabel;
class QPushButton;
#include "11_NVRSetting/systemupdate.h"

class NvrSystemInfo : public QWidget
{
    Q_OBJECT
public:
    explicit NvrSystemInfo(QWidget *parent = nullptr);

    void setNvrDevice(NvrLink *nvr);
    void setDeviceModel(const QString &text);
    void setChanNumber(const QString &text);
    void setDeviceSerialNumber(const QString &text);
    void setDeviceServiceNumber(const QString &text);
    void setSystemVersion(const QString &text);
    void SetDeviceAddress(const QString &text);
    void setNvrDontUpdate();
    SystemUpdate *lastUpdateDialog() const { return m_update; }

signals:
    void isSureRebootDevice();
    void isSureDeleteDevice();

public slots:
    void systemIsDelete();
    void systemIsReboot();
    void UpdateDiaLogToShow();

private:
    QLabel *label(const char *name, const QString &text, QWidget *column, int px);
    void initButtons();

    QPointer<NvrLink> m_nvr;
    QPointer<SystemUpdate> m_update;
    bool m_noUpdate = false;
    // The labels and buttons are children of the page and are set in the constructor, so they are
    // valid for the page's lifetime.
    QLabel *m_model, *m_channels, *m_serial, *m_service, *m_version, *m_address;
    QLabel *m_updateTitle;
    QPushButton *m_checkBtn, *m_updateBtn, *m_rebootBtn, *m_deleteBtn;
};
