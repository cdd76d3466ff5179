/*
 * Runs the NVR and camera login dialog around a login performed elsewhere. The constructor builds
 * the shared form and makes the widget a frameless, application-modal window that is deleted on
 * close. It routes both end signals to their slots, and both slots share loginEnded, which opens
 * the naming dialog on result 0 and a notice otherwise. With the default connection type, an end
 * signal emitted from another thread is queued to this object's thread. While m_busy is set, the
 * close button, Escape and the delete-retry timer each do nothing.
 */
#include "nvr_device_login.h"

#include "setdevicenamepage.h"
#include "toolWidget/custom_message_dialog/custommessagedialog.h"
#include "toolWidget/widgetsheets.h"
#include "toolWidget/panelwindow.h"

#include <QCloseEvent>
#include <QDebug>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

constexpr int kDeleteRetryMs = 100;

// The notice a failed login shows; result 1 (already added) ends the flow instead.
CUS_MESSAGE_DIALOG_E noticeFor(qulonglong ret)
{
    // Result 1003 maps to the same notice as 1002; any code not listed, such as 5, gets the
    // connection-failed notice.
    switch (ret) {
    case 1:
        return CUS_MESSAGE_DEVICE_ADDED;
    case 1002:
    case 1003:
        return CUS_MESSAGE_USER_NOT_EXIST;
    case 1004:
        return CUS_MESSAGE_PASSWORD_ERROR;
    default:
        return CUS_MESSAGE_CONNECT_FAILED;
    }
}

} // namespace

NvrDeviceLogin::NvrDeviceLogin(QWidget *parent)
    : QWidget(parent)
{
    m_form = buildLoginForm(this, "NvrDeviceLogin",
                            {tr("请输入NVR账户密码"), tr("账号"), tr("密码"), tr("请输入账号"), tr("请输入密码"), tr("确定")});
    resize(605, 558);
    velkor::applyStyleSheets({this}, {"./qss/NvrDeviceLogin.qss", "./qss/setting.qss"});
    m_form.close->setIcon(QIcon(":/image/camera_setting_close.png"));
    // Once a close is accepted the widget is deleted, so a pointer kept after closing dangles.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setWindowModality(Qt::ApplicationModal);
    velkor::addPanelShadow(m_form.panel, this);
    velkor::setPanelWindow(this, m_form.panel);

    connect(m_form.close, &QPushButton::clicked, this, &NvrDeviceLogin::closeUnlessBusy);
    connect(m_form.confirm, &QPushButton::clicked, this, [] {});
    // The timer is created but not started here; once running, it retries deletion every 100 ms
    // until m_busy clears.
    m_deleteTimer = new QTimer(this);
    m_deleteTimer->setInterval(kDeleteRetryMs);
    connect(m_deleteTimer, &QTimer::timeout, this, &NvrDeviceLogin::deleteSelfTimer);
    connect(this, &NvrDeviceLogin::CameraLoginEndSignal, this, &NvrDeviceLogin::CameraLoginEndVoid);
    connect(this, &NvrDeviceLogin::NvrLoginEndSignal, this, &NvrDeviceLogin::NvrLoginEndVoid);
}

NvrDeviceLogin::~NvrDeviceLogin()
{
    if (m_deleteTimer->isActive())
        m_deleteTimer->stop();
    qDebug() << "delete ui";
}

void NvrDeviceLogin::setType(int type)
{
    m_type = type;
    // Any type replaces the title with the camera-password prompt; the type value itself is only
    // stored.
    m_form.title->setText(tr("请输入设备访问密码"));
}

void NvrDeviceLogin::setFocuseWhenOpen()
{
    activateWindow();
    m_form.account->setFocus(Qt::OtherFocusReason);
}

void NvrDeviceLogin::deviceLogin()
{
}

void NvrDeviceLogin::CameraLoginEndVoid(qulonglong ret, int type, qulonglong device_index)
{
    loginEnded(ret, type, device_index, false);
}

void NvrDeviceLogin::NvrLoginEndVoid(qulonglong ret, int type, qulonglong device_index)
{
    qDebug() << "NvrLoginEndVoid" << ret << device_index;
    loginEnded(ret, type, device_index, true);
}

void NvrDeviceLogin::loginEnded(qulonglong ret, int type, qulonglong device_index, bool focusFirst)
{
    // Result 0 is success. The naming dialog is top-level with no parent, so it outlives this one;
    // when it closes, it closes this dialog and windowClose is emitted.
    if (ret == 0) {
        qDebug() << "void NvrDeviceLogin::deviceLogin(void)";
        auto *naming = new SetDeviceNamePage(nullptr);
        naming->setType(type);
        naming->setDevice(device_index);
        connect(naming, &SetDeviceNamePage::windowClose, this, [this] {
            close();
            emit windowClose();
        });
        naming->show();
        // focusFirst only swaps the order of focusing the name field and activating the window;
        // the NVR path focuses first.
        if (focusFirst) {
            naming->setFocuseWhenOpen();
            naming->activateWindow();
        } else {
            naming->activateWindow();
            naming->setFocuseWhenOpen();
        }
        return;
    }
    auto *notice = new CustomMessageDialog(this);
    notice->setDialogKind(noticeFor(ret));
    // Only result 1 (device already added) makes dismissing the notice close this dialog too;
    // other failures leave it open for another try.
    if (ret == 1)
        connect(notice, &CustomMessageDialog::windowClose, this, &QWidget::close);
    notice->show();
    notice->activateWindow();
}

void NvrDeviceLogin::closeUnlessBusy()
{
    if (!m_busy)
        close();
}

void NvrDeviceLogin::deleteSelfTimer()
{
    // While busy, the timer keeps running and the next tick tries again.
    if (m_busy)
        return;
    if (m_deleteTimer->isActive())
        m_deleteTimer->stop();
    qDebug() << "delete ui";
    deleteLater();
}

bool NvrDeviceLogin::event(QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        qDebug() << "Ate key press" << key;
        if (key == Qt::Key_Escape) {
            closeUnlessBusy();
            return true;
        }
        // Return is consumed here and goes no further.
        if (key == Qt::Key_Return)
            return true;
    }
    return QWidget::event(event);
}

void NvrDeviceLogin::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
}

void NvrDeviceLogin::showEvent(QShowEvent *event)
{
    activateWindow();
    QWidget::showEvent(event);
}
