/*
 * Shows a device's serial, version, model and address, and offers update, reboot, delete and a
 * message switch. Two entry points pick the mode: setCamera for a LAN camera and setQVCamera for a
 * QV device channel. Each clears the other mode's pointer and decides, from the config permission
 * bits and the device, which rows and buttons show. The text setters fill the value labels
 * afterwards. The buttons open a FirmwareUpdate window or confirmation dialogs whose signals lead
 * to sureDeleteDevice and sureRebootDevice, and the message switch edits a serial number list held
 * by ConfigInfo.
 */
#include "systeminfo.h"

#include "10_CameraSetting/firmwareupdate.h"
#include "10_CameraSetting/landevice.h"
#include "10_CameraSetting/slidebutton.h"
#include "config/configinfo.h"
#include "qvplayer.h"
#include "toolWidget/custom_message_dialog/custommessagedialog.h"
#include "toolWidget/limitedlineqlabel.h"
#include "toolWidget/placeover.h"
#include "toolWidget/widgetsheets.h"

#include <QDebug>
#include <QLabel>
#include <QPushButton>

SystemInfo::SystemInfo(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("SystemInfo");
    setMinimumSize(596, 754);
    setWindowTitle("Velkor");
    m_title = row("SystemInfo_label", tr("系统信息"), 41, 46, 300);
    m_serialCap = row("SystemInfo_label_4", tr("产品序列号："), 41, 114, 200);
    // Value labels start as a single space and are filled later by the setters; captions sit at x
    // 41 and values at x 244.
    m_serial = row("SystemInfo_label_7", " ", 244, 114, 330);
    m_versionCap = row("SystemInfo_label_3", tr("系统版本："), 41, 147, 200);
    m_version = row("SystemInfo_label_6", " ", 244, 147, 330);
    m_version->setWordWrap(true);
    m_modelCap = row("SystemInfo_label_2", tr("设备型号："), 41, 180, 200);
    m_model = row("SystemInfo_label_5", " ", 244, 180, 330);
    m_ipCap = row("SystemInfo_ip_label_10", "IP:", 41, 213, 200);
    m_ip = row("SystemInfo_label_11", QString(), 244, 213, 330);
    m_updateTitle = row("SystemInfo_label_8", tr("系统更新"), 41, 271, 300);
    m_rebootTitle = row("SystemInfo_label_9", tr("重启和删除"), 41, 405, 300);
    for (QLabel *l : {m_title, m_updateTitle, m_rebootTitle}) {
        l->setFont(velkor::appFont(24));
        // Section titles use the larger 24 px font, so they are made 33 px high instead of the 25
        // px that row gives.
        l->resize(l->width(), 33);
    }

    m_update = new QPushButton(tr("固件更新"), this);
    m_update->setObjectName("SystemInfo_pushButton");
    m_update->setGeometry(40, 330, 76, 34);
    m_reboot = new QPushButton(tr("重启设备"), this);
    m_reboot->setObjectName("SystemInfo_pushButton_2");
    m_reboot->setGeometry(41, 460, 76, 34);
    // The reboot button starts hidden; setCamera and setQVCamera decide whether it shows.
    m_reboot->hide();
    m_delete = new QPushButton(tr("删除设备"), this);
    m_delete->setObjectName("SystemInfo_pushButton_3");
    m_delete->setGeometry(157, 460, 76, 34);
    // Remembered before any move, so later calls can put delete in reboot's slot (41, 460) or back
    // at (157, 460), whatever earlier calls did.
    m_rebootPlace = m_reboot->pos();
    m_deletePlace = m_delete->pos();

    m_alarmLabel = new LimitedLineQLabel(this);
    m_alarmLabel->setObjectName("SystemInfo_alarm_label");
    m_alarmLabel->setGeometry(41, 530, 500, 25);
    m_alarmLabel->setFont(velkor::appFont(18));
    m_alarmLabel->setText(tr("消息提示"));
    m_alarmBtn = new SlideButton(this);
    m_alarmBtn->setObjectName("SystemInfo_alarm_btn");
    m_alarmBtn->setGeometry(41, 570, 44, 27);

    velkor::applyStyleSheets({this}, {"./qss/SystemInfo.qss", "./qss/setting.qss"});
    connect(m_update, &QPushButton::clicked, this, &SystemInfo::toUpdate);
    connect(m_delete, &QPushButton::clicked, this, &SystemInfo::systemIsDelete);
    connect(m_reboot, &QPushButton::clicked, this, &SystemInfo::systemIsReboot);
    connect(m_alarmBtn, &SlideButton::statusChanged, this, &SystemInfo::messageShowBtnChanged);
}

// Makes a 25 px high label in an 18 px font whose tooltip repeats its text, so text cut off by the
// fixed width can still be read.
QLabel *SystemInfo::row(const char *name, const QString &text, int x, int y, int w)
{
    auto *label = new QLabel(text, this);
    label->setObjectName(name);
    label->setGeometry(x, y, w, 25);
    label->setFont(velkor::appFont(18));
    label->setToolTip(text);
    return label;
}

int SystemInfo::fitButton(QPushButton *button)
{
    const QMargins m = button->contentsMargins();
    // Width is the text advance plus the left and right content margins, capped at 200, then
    // raised to at least 76, plus 2. Text 50 px wide with no margins gives 78; text 250 px wide
    // gives 202.
    const int width = qMin(button->fontMetrics().horizontalAdvance(button->text()) + m.left() + m.right(), 200);
    button->setFixedWidth(qMax(width, 76) + 2);
    button->setToolTip(button->text());
    return button->width();
}

void SystemInfo::showRows(bool model, bool version, bool address)
{
    m_modelCap->setVisible(model);
    m_model->setVisible(model);
    m_versionCap->setVisible(version);
    m_version->setVisible(version);
    m_ipCap->setVisible(address);
    m_ip->setVisible(address);
}

void SystemInfo::setCamera(LanCamera *camera)
{
    m_camera = camera;
    m_device = nullptr;
    m_updateTitle->show();
    m_alarmLabel->hide();
    m_alarmBtn->hide();
    fitButton(m_update);
    fitButton(m_reboot);
    const int permission = ConfigInfo::GetInstance()->getConfigPermission();
    // Upload and reboot change the device: they need the device configuration right.
    const bool configure = permissionAllows(permission, PERMISSION_CHECK_DEVICE_CONFIG);
    const bool remove = permissionAllows(permission, PERMISSION_CHECK_ADD_REMOVE_DEVICE);
    // Only a camera whose type is 1 shows its IP row and reboot button; a null camera counts as
    // not of that type.
    const bool standAlone = camera && camera->getType() == 1;
    showRows(true, true, standAlone);
    m_update->setVisible(configure);
    m_updateTitle->setVisible(configure);
    m_reboot->setVisible(standAlone && configure);
    m_delete->setVisible(remove);
    // isVisibleTo(this) asks whether the button would show along with this page, which still works
    // before the page is on screen, when isVisible would be false.
    const bool rebootShown = m_reboot->isVisibleTo(this);
    m_rebootTitle->setText(rebootShown ? tr("重启和删除") : tr("删除"));
    m_rebootTitle->setVisible(rebootShown || remove);
    // With reboot hidden, delete moves left into reboot's place so no gap remains.
    m_delete->move(rebootShown ? m_deletePlace : m_rebootPlace);
}

void SystemInfo::setQVCamera(QVDevice *device, int channel)
{
    m_device = device;
    m_channel = channel;
    m_camera = nullptr;
    m_updateTitle->hide();
    m_update->hide();
    m_alarmLabel->show();
    m_alarmBtn->show();
    m_delete->hide();
    const QString id = device ? QString::fromUtf8(device->snNum) : QString();
    // slideBtnrestore sets the switch without emitting statusChanged, so showing the state does
    // not run messageShowBtnChanged and edit the list. A serial in the list means its messages are
    // off.
    m_alarmBtn->slideBtnrestore(!ConfigInfo::GetInstance()->getIsMessageShowSNList()->contains(id));
    // With a null device, control is false, and all info rows, the reboot title and the reboot
    // button are hidden.
    const bool control = device && getQVHttpReqInterface()->isAllowControl(device);
    const bool configure = permissionAllows(ConfigInfo::GetInstance()->getConfigPermission(),
                                            PERMISSION_CHECK_DEVICE_CONFIG);
    showRows(control, control, control);
    m_rebootTitle->setText(tr("重启"));
    m_rebootTitle->setVisible(control && configure);
    fitButton(m_reboot);
    m_reboot->move(m_rebootPlace);
    m_reboot->setVisible(control && configure);
}

void SystemInfo::setDeviceModel(const QString &text)
{
    m_model->setText(text);
    m_model->setToolTip(text);
}

void SystemInfo::setSystemVersion(const QString &text)
{
    m_modelCap->setText(tr("设备型号："));
    m_modelCap->setToolTip(m_modelCap->text());
    m_versionCap->setText(tr("设备版本："));
    m_versionCap->setToolTip(m_versionCap->text());
    // Keeps only the part before the first underscore: V2.1_build7 shows V2.1, while the tooltip
    // keeps the whole text.
    m_version->setText(text.section('_', 0, 0));
    m_version->setToolTip(text);
}

// Splits at dashes: the version lies between the first and second dash, the model after the last.
// AB-1.2.3-XY gives 1.2.3 and XY. With one dash, AB-1.2 gives 1.2 for both parts; with no dash,
// both are the whole text.
QPair<QString, QString> SystemInfo::splitQVVersion(const QString &text)
{
    const int first = text.indexOf('-');
    if (first < 0)
        return {text, text};
    const int second = text.indexOf('-', first + 1);
    const QString version = text.mid(first + 1, second < 0 ? -1 : second - first - 1);
    return {version, text.mid(text.lastIndexOf('-') + 1)};
}

void SystemInfo::setSystemQVVersion(const QString &text)
{
    m_modelCap->setText(tr("设备型号："));
    m_versionCap->setText(tr("系统版本："));
    const auto parts = splitQVVersion(text);
    m_version->setText(parts.first);
    m_version->setToolTip(text);
    m_model->setText(parts.second);
    m_model->setToolTip(text);
}

void SystemInfo::SetDeviceAddress(const QString &text)
{
    m_ip->setText(text);
    m_ip->setToolTip(text);
}

void SystemInfo::setDeviceSerialNumber(const QString &text)
{
    m_serial->setText(text);
    m_serial->setToolTip(text);
}

void SystemInfo::messageShowBtnChanged(bool on)
{
    // Only QV mode sets m_device; with a LAN camera shown, this does nothing.
    if (!m_device)
        return;
    const QString id = QString::fromUtf8(m_device->snNum);
    QStringList *list = ConfigInfo::GetInstance()->getIsMessageShowSNList();
    // On removes every copy of the serial, and off adds it only if absent, so this never adds a
    // duplicate.
    if (on)
        list->removeAll(id);
    else if (!list->contains(id))
        list->append(id);
}

void SystemInfo::toUpdate()
{
    // Checked again at click time, apart from whether setCamera showed the button.
    if (!permissionAllows(ConfigInfo::GetInstance()->getConfigPermission(),
                          PERMISSION_CHECK_DEVICE_CONFIG))
        return;
    // Each click makes a new window owned by this page and hands it m_camera, which setQVCamera
    // sets to null.
    m_firmware = new FirmwareUpdate(this);
    m_firmware->setCamera(m_camera);
    m_firmware->show();
}

void SystemInfo::systemIsDelete()
{
    // The dialog has no parent, so it opens as its own window; its sendSureDelete signal is what
    // reaches sureDeleteDevice.
    auto *box = new CustomMessageDialog;
    box->setDialogKind(CUS_MESSAGE_SURE_DELETE);
    connect(box, &CustomMessageDialog::sendSureDelete, this, &SystemInfo::sureDeleteDevice);
    velkor::placeOver(box, this);
    box->show();
    box->activateWindow();
}

void SystemInfo::systemIsReboot()
{
    // Same pattern as delete, with sendSureReboot leading to sureRebootDevice.
    auto *box = new CustomMessageDialog;
    box->setDialogKind(CUS_MESSAGE_SURE_REBOOT);
    connect(box, &CustomMessageDialog::sendSureReboot, this, &SystemInfo::sureRebootDevice);
    velkor::placeOver(box, this);
    box->show();
    box->activateWindow();
}
