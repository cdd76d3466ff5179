#pragma once
// The client's one notice and confirmation box: a frameless window with a text and one or two
// buttons, configured by a dialog kind. It deletes itself when it closes; a caller that keeps one
// holds it in a QPointer and makes a new one when the pointer has gone null.
#include <QWidget>

class QLabel;
class QPushButton;

enum CUS_MESSAGE_DIALOG_E {
    CUS_MESSAGE_NETWORK_UNREACHABLE = 0,
    CUS_MESSAGE_PASSWORD_ERROR,
    CUS_MESSAGE_USER_NOT_EXIST,
    CUS_MESSAGE_UNKNOWN_ERROR,
    CUS_MESSAGE_CONNECT_FAILED,
    CUS_MESSAGE_DEVICE_NOT_SUPPORTED,
    CUS_MESSAGE_DEVICE_ADDED,
    CUS_MESSAGE_NETWORK_SEARCHING,
    CUS_MESSAGE_SURE_FORMAT,
    CUS_MESSAGE_SURE_REBOOT,
    CUS_MESSAGE_SURE_DELETE,
    CUS_MESSAGE_SURE_NVR_REBOOT,
    CUS_MESSAGE_SURE_NVR_DELETE,
    CUS_MESSAGE_SURE_FORMAT_DISK,
    CUS_MESSAGE_CAMERA_DOWNLOADING,
    CUS_MESSAGE_ACCOUNT_ERROR,
    CUS_MESSAGE_SURE_RESET_PASSWORD,
    CUS_MESSAGE_DOWNLOAD_BUSY,
    CUS_MESSAGE_CLOUD_ONE_PREVIEW,
    CUS_MESSAGE_CLOUD_ONE_PLAYBACK,
    CUS_MESSAGE_IDLE_CLOSE,
    CUS_MESSAGE_NO_PERMISSION,
    CUS_MESSAGE_NO_PLAYBACK_PERMISSION,
    CUS_MESSAGE_SURE_DELETE_PRESET,
    CUS_MESSAGE_DELETE_PRESET_FAILED,
    CUS_MESSAGE_ADD_PRESET_FAILED,
    CUS_MESSAGE_SET_PRESET_FIRST,
    CUS_MESSAGE_PRESET_FULL,
    CUS_MESSAGE_LATEST_VERSION,
    CUS_MESSAGE_OPEN_BROWSER,
    CUS_MESSAGE_CLEAN_CACHE,
    CUS_MESSAGE_DOWNLOAD_FAILED,
    CUS_MESSAGE_FOLDER_NOT_WRITABLE,
};

class CustomMessageDialog : public QWidget
{
    Q_OBJECT
public:
    explicit CustomMessageDialog(QWidget *parent = nullptr);
    ~CustomMessageDialog() override;

    void setDialogKind(CUS_MESSAGE_DIALOG_E kind);

    QLabel *messageLabel() const { return m_label; }
    QPushButton *confirmButton() const { return m_confirm; }
    QPushButton *cancelButton() const { return m_cancel; }

signals:
    void sendSureFormat();
    void sendSureReboot();
    void sendSureDelete();
    void sendSureNVRFormat();
    void sendSureNVRReboot();
    void sendSureNVRDelete();
    void sendResetPwd();
    void sendFormatDisk();
    void sendSureDeletePresetPoint();
    void sendVMSUpdateFail();
    void webJumpResult(bool jump);
    void windowClose();
    void cacheCleanResult();

public slots:
    void sureFormat();
    void sureReboot();
    void sureDelete();

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *m_top = nullptr;
    QLabel *m_label = nullptr;
    QPushButton *m_confirm = nullptr;
    QPushButton *m_cancel = nullptr;
};
