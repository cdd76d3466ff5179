#pragma once
// Names a just-added LAN camera or NVR. Return or Confirm renames the device in memory and
// announces it; an empty name leaves a camera as it is and names an NVR "NVR". Without a device
// (the ONVIF flow) confirming only closes. Deletes itself when closed.
#include <QWidget>

class QLineEdit;
class QPushButton;

class SetDeviceNamePage : public QWidget
{
    Q_OBJECT
public:
    explicit SetDeviceNamePage(QWidget *parent = nullptr);
    ~SetDeviceNamePage() override;

    // The registry record to rename (0: none) and its kind (0 NVR, else camera; -1 none).
    void setDevice(quint64 device) { m_device = device; }
    void setType(int kind) { m_kind = kind; }
    quint64 device() const { return m_device; }
    int type() const { return m_kind; }

    void setFocuseWhenOpen();
    QLineEdit *nameField() const { return m_name; }

signals:
    void changeDeviceName(qulonglong device);
    void windowClose();

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildForm();
    void confirm();

    QWidget *m_panel = nullptr;
    QLineEdit *m_name = nullptr;
    QPushButton *m_closeBtn = nullptr;
    QPushButton *m_cancelBtn = nullptr;
    QPushButton *m_okBtn = nullptr;
    quint64 m_device = 0;
    int m_kind = -1;
};
