/*
 * Runs the device naming dialog: a frameless, application-modal window with one name field that is
 * deleted on close. Confirm asks DeviceNamer to rename the device in m_device according to m_kind,
 * then closes. It emits changeDeviceName with the value returned when that value is non-zero. The
 * close button, Cancel, Escape and confirm all end in close, so closeEvent emits windowClose for
 * each.
 */
#include "setdevicenamepage.h"

#include "devicenamer.h"
#include "toolWidget/widgetsheets.h"
#include "toolWidget/panelwindow.h"

#include <QCloseEvent>
#include <QDebug>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

SetDeviceNamePage::SetDeviceNamePage(QWidget *parent)
    : QWidget(parent)
{
    buildForm();
    velkor::applyStyleSheets({this}, {"./qss/SetDeviceNamePage.qss", "./qss/setting.qss"});
    m_closeBtn->setIcon(QIcon(":/image/camera_setting_close.png"));
    // Deleting on close frees the parentless instances the login dialogs open once they are
    // closed.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setWindowModality(Qt::ApplicationModal);
    velkor::addPanelShadow(m_panel, this);
    velkor::setPanelWindow(this, m_panel);
    // This is the same 20-pixel left text margin the shared login form gives its fields.
    QMargins margins = m_name->textMargins();
    margins.setLeft(20);
    m_name->setTextMargins(margins);
    connect(m_closeBtn, &QPushButton::clicked, this, &QWidget::close);
    connect(m_cancelBtn, &QPushButton::clicked, this, &QWidget::close);
    connect(m_okBtn, &QPushButton::clicked, this, &SetDeviceNamePage::confirm);
}

SetDeviceNamePage::~SetDeviceNamePage() = default;

void SetDeviceNamePage::buildForm()
{
    setObjectName("SetDeviceNamePage");
    setWindowTitle("Velkor");
    setFixedSize(500, 332);
    auto *outer = new QVBoxLayout(this);
    m_panel = new QWidget(this);
    m_panel->setObjectName("SetDeviceNamePage_top_widget");
    outer->addWidget(m_panel);
    auto *column = new QVBoxLayout(m_panel);
    column->setContentsMargins(0, 0, 0, 20);

    auto *titleBar = new QWidget(m_panel);
    titleBar->setObjectName("SetDeviceNamePage_widget");
    titleBar->setFixedHeight(50);
    auto *titleLayout = new QHBoxLayout(titleBar);
    auto *title = new QLabel(tr("设备名称"), titleBar);
    title->setObjectName("SetDeviceNamePage_title_label");
    m_closeBtn = new QPushButton(titleBar);
    m_closeBtn->setObjectName("SetDeviceNamePage_close_btn");
    m_closeBtn->setFixedSize(24, 24);
    titleLayout->addStretch();
    titleLayout->addWidget(title);
    titleLayout->addWidget(m_closeBtn);
    column->addWidget(titleBar);

    auto *body = new QWidget(m_panel);
    body->setObjectName("SetDeviceNamePage_widget_2");
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(50, bodyLayout->contentsMargins().top(), 50, bodyLayout->contentsMargins().bottom());
    auto *caption = new QLabel(tr("设备名称"), body);
    caption->setObjectName("SetDeviceNamePage_label_2");
    caption->setMinimumWidth(250);
    m_name = new QLineEdit(body);
    m_name->setObjectName("SetDeviceNamePage_lineEdit");
    m_name->setFixedHeight(42);
    bodyLayout->addWidget(caption);
    bodyLayout->addWidget(m_name);
    column->addWidget(body);
    column->addStretch();

    auto *buttons = new QWidget(m_panel);
    buttons->setObjectName("SetDeviceNamePage_widget_3");
    auto *buttonLayout = new QHBoxLayout(buttons);
    buttonLayout->setContentsMargins(50, 0, 50, 0);
    m_cancelBtn = new QPushButton(tr("取消"), buttons);
    m_cancelBtn->setObjectName("SetDeviceNamePage_cancel_btn");
    m_cancelBtn->setMinimumSize(76, 34);
    m_okBtn = new QPushButton(tr("确认"), buttons);
    m_okBtn->setObjectName("SetDeviceNamePage_ok_btn");
    m_okBtn->setMinimumSize(76, 34);
    buttonLayout->addStretch();
    buttonLayout->addWidget(m_cancelBtn);
    buttonLayout->addWidget(m_okBtn);
    column->addWidget(buttons);
}

void SetDeviceNamePage::setFocuseWhenOpen()
{
    activateWindow();
    m_name->setFocus(Qt::OtherFocusReason);
}

void SetDeviceNamePage::confirm()
{
    const QString text = m_name->text();
    DeviceNamer *namer = DeviceNamer::instance();
    // No device (or no registry to find it in): nothing to rename.
    if (m_device == 0 || m_kind < 0 || !namer) {
        close();
        return;
    }
    quint64 announced = 0;
    // Kind 0 is the NVR branch; any other non-negative kind renames a camera.
    if (m_kind != 0) {
        // An empty camera name skips the rename, so announced stays 0 and no signal goes out.
        if (!text.isEmpty())
            announced = namer->renameCamera(m_device, text);
    } else {
        // An empty NVR name falls back to "NVR" instead of skipping the rename.
        announced = namer->renameNvr(m_device, text.isEmpty() ? QStringLiteral("NVR") : text);
    }
    // A zero return from either rename call leaves nothing to announce.
    if (announced != 0)
        emit changeDeviceName(announced);
    // Closing here schedules the dialog's deletion because of WA_DeleteOnClose.
    close();
}

bool SetDeviceNamePage::event(QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        qDebug() << "Ate key press" << key->key();
        if (key->key() == Qt::Key_Escape) {
            close();
            return true;
        }
        // Return confirms like the OK button, whereas the NVR login dialog swallows Return.
        if (key->key() == Qt::Key_Return) {
            confirm();
            return true;
        }
    }
    return QWidget::event(event);
}

void SetDeviceNamePage::closeEvent(QCloseEvent *event)
{
    // windowClose goes out before the base handler; NvrDeviceLogin listens for it to close itself
    // and pass the signal on.
    emit windowClose();
    QWidget::closeEvent(event);
}

void SetDeviceNamePage::showEvent(QShowEvent *event)
{
    // Activating on every show brings the dialog forward even when setFocuseWhenOpen is not
    // called.
    activateWindow();
    QWidget::showEvent(event);
}
