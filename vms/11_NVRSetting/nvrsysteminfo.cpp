/*
 * Builds the NVR system information page at fixed positions: a two-column table with captions on
 * the left and values on the right, filled in through the setters, plus update, reboot and delete
 * buttons that are shown or hidden by the configured permission. Reboot and delete each open a
 * confirmation dialog. Only the dialog's confirm signal makes them emit isSureRebootDevice or
 * isSureDeleteDevice, and the owning window acts on those signals. The update button opens a
 * SystemUpdate dialog bound to the NVR last passed to setNvrDevice.
 */
#include "nvrsysteminfo.h"

#include "11_NVRSetting/nvrlink.h"
#include "11_NVRSetting/systemupdate.h"
#include "config/configinfo.h"
#include "toolWidget/custom_message_dialog/custommessagedialog.h"
#include "toolWidget/placeover.h"
#include "toolWidget/widgetsheets.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

NvrSystemInfo::NvrSystemInfo(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("NvrSystemInfo");
    resize(596, 700);
    // The title is created on the page itself, which has no layout, so label() skips the layout
    // step and setGeometry places it.
    auto *title = label("NvrSystemInfo_label", tr("系统信息"), this, 24);
    title->setGeometry(40, 46, 400, 33);

    auto *table = new QWidget(this);
    table->setObjectName("NvrSystemInfo_widget");
    table->setGeometry(40, 100, 540, 220);
    auto *columns = new QHBoxLayout(table);
    columns->setContentsMargins(0, 0, 0, 0);
    // A caption as long as its column would otherwise run into its value.
    columns->setSpacing(12);
    auto *left = new QWidget(table);
    left->setObjectName("NvrSystemInfo_widget_3");
    auto *right = new QWidget(table);
    right->setObjectName("NvrSystemInfo_widget_2");
    columns->addWidget(left);
    // Stretch factor 1 gives the value column all leftover width, so the caption column is only as
    // wide as its captions need.
    columns->addWidget(right, 1);
    // Each column gets its vertical layout before any label exists, so label() appends captions
    // and values in order. Caption i lines up with value i because both columns hold six rows with
    // zero spacing.
    for (QWidget *column : {left, right}) {
        auto *rows = new QVBoxLayout(column);
        rows->setSpacing(0);
        rows->setContentsMargins(0, 0, 0, 5);
    }
    label("NvrSystemInfo_label_2", tr("设备型号："), left, 18);
    label("NvrSystemInfo_label_3", tr("通道数："), left, 18);
    label("NvrSystemInfo_label_4", tr("设备序列号："), left, 18);
    label("NvrSystemInfo_label_11", tr("设备服务号："), left, 18);
    label("NvrSystemInfo_label_12", tr("系统版本号："), left, 18);
    label("NvrSystemInfo_label_16", "IP:", left, 18);
    m_model = label("NvrSystemInfo_label_8", " ", right, 18);
    m_channels = label("NvrSystemInfo_label_9", " ", right, 18);
    m_serial = label("NvrSystemInfo_label_10", " ", right, 18);
    m_service = label("NvrSystemInfo_label_13", " ", right, 18);
    m_version = label("NvrSystemInfo_label_14", " ", right, 18);
    m_address = label("NvrSystemInfo_label_17", " ", right, 18);
    for (QLabel *l : {m_model, m_channels, m_serial})
        l->setMinimumWidth(185);

    m_updateTitle = label("NvrSystemInfo_label_15", tr("系统更新"), this, 24);
    m_updateTitle->setGeometry(40, 343, 400, 33);
    initButtons();
    velkor::applyStyleSheets({this}, {"./qss/NvrSystemInfo.qss", "./qss/setting.qss"});
}

// Appends the label to the column's layout when it has one. Otherwise the caller must position it,
// as the titles do.
QLabel *NvrSystemInfo::label(const char *name, const QString &text, QWidget *column, int px)
{
    auto *l = new QLabel(text, column);
    l->setObjectName(name);
    l->setFont(velkor::appFont(px));
    if (column->layout())
        column->layout()->addWidget(l);
    return l;
}

void NvrSystemInfo::initButtons()
{
    auto make = [this](const char *name, const QString &text, int x, int y) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setGeometry(x, y, 76, 34);
        b->setFont(velkor::appFont(16));
        return b;
    };
    m_checkBtn = make("NvrSystemInfo_pushButton", tr("检查更新"), 156, 406);
    m_updateBtn = make("NvrSystemInfo_pushButton_2", tr("更新系统"), 40, 406);
    m_rebootBtn = make("NvrSystemInfo_pushButton_3", tr("重启设备"), 40, 480);
    m_deleteBtn = make("NvrSystemInfo_pushButton_4", tr("删除设备"), 156, 480);
    const QMargins m = m_updateBtn->contentsMargins();
    // The width is the text's advance plus the left and right content margins, capped at 200. For
    // example, an advance of 64 with zero margins gives 64, raised to 76, and the fixed width is
    // 78; an advance of 250 is capped at 200 and gives 202.
    const int width = qMin(m_updateBtn->fontMetrics().horizontalAdvance(m_updateBtn->text()) + m.left() + m.right(), 200);
    m_updateBtn->setFixedWidth(qMax(width, 76) + 2);
    // The tooltip carries the full text for the case where the capped width clips it.
    m_updateBtn->setToolTip(m_updateBtn->text());
    m_updateBtn->setStyleSheet("text-align: center;");
    // The check button is created but hidden here, and nothing in this page shows it again.
    m_checkBtn->hide();
    const int permission = ConfigInfo::GetInstance()->getConfigPermission();
    if (!permissionAllows(permission, PERMISSION_CHECK_ADD_REMOVE_DEVICE))
        m_deleteBtn->hide();
    // Upgrade and reboot change the device: they need the device configuration right.
    if (!permissionAllows(permission, PERMISSION_CHECK_DEVICE_CONFIG)) {
        m_rebootBtn->hide();
        // Hides both the update title and the update button, the same as an explicit
        // setNvrDontUpdate call.
        setNvrDontUpdate();
    }
    connect(m_updateBtn, &QPushButton::clicked, this, &NvrSystemInfo::UpdateDiaLogToShow);
    connect(m_rebootBtn, &QPushButton::clicked, this, &NvrSystemInfo::systemIsReboot);
    connect(m_deleteBtn, &QPushButton::clicked, this, &NvrSystemInfo::systemIsDelete);
}

void NvrSystemInfo::setNvrDevice(NvrLink *nvr)
{
    m_nvr = nvr;
}

void NvrSystemInfo::setDeviceModel(const QString &text)
{
    m_model->setText(text);
}

void NvrSystemInfo::setChanNumber(const QString &text)
{
    m_channels->setText(text);
}

void NvrSystemInfo::setDeviceSerialNumber(const QString &text)
{
    m_serial->setText(text);
}

void NvrSystemInfo::setDeviceServiceNumber(const QString &text)
{
    m_service->setText(text);
}

void NvrSystemInfo::setSystemVersion(const QString &text)
{
    qDebug() << "setSystemVersion = " << text;
    m_version->setText(text);
}

void NvrSystemInfo::SetDeviceAddress(const QString &text)
{
    m_address->setText(text);
}

void NvrSystemInfo::setNvrDontUpdate()
{
    m_updateTitle->hide();
    m_updateBtn->hide();
}

void NvrSystemInfo::systemIsReboot()
{
    auto *box = new CustomMessageDialog;
    box->setDialogKind(CUS_MESSAGE_SURE_NVR_REBOOT);
    // The dialog is closed before the signal is emitted, so the owner acts after the confirmation
    // is gone from view.
    connect(box, &CustomMessageDialog::sendSureNVRReboot, this, [this, box] {
        box->close();
        emit isSureRebootDevice();
    });
    velkor::placeOver(box, this);
    box->show();
    box->activateWindow();
}

void NvrSystemInfo::systemIsDelete()
{
    auto *box = new CustomMessageDialog;
    box->setDialogKind(CUS_MESSAGE_SURE_NVR_DELETE);
    connect(box, &CustomMessageDialog::sendSureNVRDelete, this, [this, box] {
        box->close();
        emit isSureDeleteDevice();
    });
    velkor::placeOver(box, this);
    box->show();
    box->activateWindow();
}

void NvrSystemInfo::UpdateDiaLogToShow()
{
    // Each click creates a new dialog parented to this page. Because m_update is a QPointer,
    // lastUpdateDialog returns the newest one, or null once it has been deleted.
    m_update = new SystemUpdate(this);
    // If the NVR has been deleted, the QPointer yields null and that null is what the dialog
    // receives.
    m_update->setNvr(m_nvr);
    m_update->show();
}
