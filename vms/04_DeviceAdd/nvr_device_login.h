#pragma once
// Asks for an NVR's account and password, or a camera's access password, and turns the result of
// the login (run elsewhere, reported through CameraLoginEndSignal / NvrLoginEndSignal, from any
// thread) into the next step: the naming dialog on success, else a notice. Deletes itself when
// closed.
#include <QString>
#include <QWidget>

#include "loginform.h"

class QTimer;

class NvrDeviceLogin : public QWidget
{
    Q_OBJECT
public:
    explicit NvrDeviceLogin(QWidget *parent = nullptr);
    ~NvrDeviceLogin() override;

    void setDeviceSN(const QString &sn) { m_sn = sn; }
    void setIP(const QString &ip) { m_ip = ip; }
    void setPort(int port) { m_port = port; }
    void setDeviceIndex(quint64 index) { m_deviceIndex = index; }
    void setType(int type);
    void setFocuseWhenOpen();
    void deviceLogin();

    const LoginForm &form() const { return m_form; }
    bool isBusy() const { return m_busy; }

signals:
    void CameraLoginEndSignal(qulonglong ret, int type, qulonglong device_index);
    void NvrLoginEndSignal(qulonglong ret, int type, qulonglong device_index);
    void windowClose();

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private slots:
    void CameraLoginEndVoid(qulonglong ret, int type, qulonglong device_index);
    void NvrLoginEndVoid(qulonglong ret, int type, qulonglong device_index);
    void deleteSelfTimer();

private:
    void loginEnded(qulonglong ret, int type, qulonglong device_index, bool focusFirst);
    void closeUnlessBusy();

    LoginForm m_form;
    QString m_sn;
    QString m_ip;
    int m_port = 0;
    quint64 m_deviceIndex = 0;
    int m_type = -1;
    QTimer *m_deleteTimer = nullptr;
    bool m_busy = false;
};
