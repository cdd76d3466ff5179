/*
 * Builds and drives the settings window. The generated form lays out the side bar and the page
 * stack; initUi then styles the three side entries, switches the stack on their clicks and routes
 * each page's close request to close(). Because the window deletes itself on close, the destructor
 * is where the configuration held by ConfigInfo is written out. The cloud account name is read
 * from the IoT login object at start and again on each login success, and the logout button logs
 * out and hides the window. Without client-config permission the window opens on the sound page
 * with its choices disabled, and a left-button drag on the window itself moves it.
 */
#include "clientset.h"

#include "12_ClientSetting/clientsetform.h"
#include "12_ClientSetting/commoninfo.h"
#include "12_ClientSetting/voiceinfo.h"
#include "12_ClientSetting/aboutinfo.h"
#include "12_ClientSetting/accountinfo.h"
#include "10_CameraSetting/custombutton.h"
#include "13_LoginPage/iotlogin.h"
#include "config/configinfo.h"
#include "mainvms.h"
#include "toolWidget/limitedlineqlabel.h"
#include "toolWidget/qssmanager.h"
#include "toolWidget/widgetsheets.h"
#include "toolWidget/panelwindow.h"

#include <QButtonGroup>
#include <QDebug>
#include <QFontMetrics>
#include <QGraphicsDropShadowEffect>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedWidget>

ClientSet::ClientSet(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::ClientSet)
{
    ui->setupUi(this);
    // Pages only emit a close request; with this attribute close() also deletes the window, which
    // runs the destructor that saves the configuration.
    setAttribute(Qt::WA_DeleteOnClose);
    initUi();
    QssManager().applyQssToWidgets({this}, {"./qss/ClientSet.qss", "./qss/setting.qss"});
    // Checked after initUi, so the no-permission page replaces the general page that initUi made
    // current.
    if (!clientConfigAllowed()) {
        qDebug() << "ClientSet: no client configuration permission";
        setNoPermissionPage();
    }
}

ClientSet::~ClientSet()
{
    // Whatever the pages changed in memory reaches the files here.
    ConfigInfo::GetInstance()->wirteConfig();
    delete ui;
    delete m_group;
    delete m_generalBtn;
    delete m_aboutBtn;
    delete m_soundBtn;
}

bool ClientSet::clientConfigAllowed()
{
    return permissionAllows(ConfigInfo::GetInstance()->getConfigPermission(), PERMISSION_CHECK_CLIENT_CONFIG);
}

void ClientSet::initUi()
{
    initWidgets();
    initButtons();
    initLabels();
    initpage_4();
    // Marks the general entry and shows stack index 0, the CommonInfo page, overriding the form's
    // starting index 3.
    m_generalBtn->setPushButtonClickBackground(1);
    ui->ClientSet_stackedWidget->setCurrentIndex(0);
    // The pages are handled here as plain QWidget pointers, so the connection goes by signal name
    // and is resolved at run time rather than checked when compiling.
    for (QWidget *page : {static_cast<QWidget *>(ui->page), static_cast<QWidget *>(ui->page_2),
                          static_cast<QWidget *>(ui->page_3), static_cast<QWidget *>(ui->page_5)})
        connect(page, SIGNAL(sendCloseClientPage()), this, SLOT(close()));
    // Stack indices follow the order in which Ui::ClientSet::setupUi adds the pages: 0 general, 2
    // about, 3 sound.
    connect(m_generalBtn, &QPushButton::clicked, this, [this] { ui->ClientSet_stackedWidget->setCurrentIndex(0); });
    connect(m_aboutBtn, &QPushButton::clicked, this, [this] { ui->ClientSet_stackedWidget->setCurrentIndex(2); });
    connect(m_soundBtn, &QPushButton::clicked, this, [this] { ui->ClientSet_stackedWidget->setCurrentIndex(3); });
}

void ClientSet::initWidgets()
{
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::FramelessWindowHint
                   | Qt::WindowMinimizeButtonHint);
    // Application-modal, so the rest of the client takes no input while the settings window is
    // open.
    setWindowModality(Qt::ApplicationModal);
    m_shadow = new QGraphicsDropShadowEffect(this);
    m_shadow->setOffset(0, 0);
    m_shadow->setColor(QColor(38, 78, 119, 127));
    m_shadow->setBlurRadius(10);
    ui->ClientSet_top_widget->setGraphicsEffect(m_shadow);
    velkor::setPanelWindow(this, ui->ClientSet_top_widget, {"ClientSet_widget_4"});
    // Forwards the general page's signal unchanged to whoever holds this window.
    connect(ui->page, &CommonInfo::OperationBtnChangedSignal, this, &ClientSet::OperationBtnChangedSignal);
}

void ClientSet::initButtons()
{
    m_group = new QButtonGroup(this);
    m_generalBtn = new CustomButton(ui->ClientSet_widget_8, m_group, tr("   通用设置"), 1);
    m_aboutBtn = new CustomButton(ui->ClientSet_widget_10, m_group, tr("   关于软件"), 3);
    m_soundBtn = new CustomButton(ui->ClientSet_widget_12, m_group, tr("   声音设置"), 5);
    // The sound entry is built but hidden; its page is still reached through setNoPermissionPage.
    m_soundBtn->hide();
    for (CustomButton *entry : {m_generalBtn, m_aboutBtn, m_soundBtn})
        entry->setFont(velkor::appFont(20));
    for (QWidget *holder : {ui->ClientSet_widget_8, ui->ClientSet_widget_10, ui->ClientSet_widget_12})
        holder->setStyleSheet(QStringLiteral("text-align: left;"));
    ui->ClientSet_userNameLab->setFont(velkor::appFont(16));
}

void ClientSet::initLabels()
{
    ui->ClientSet_label->setFont(velkor::appFont(24));
}

void ClientSet::initpage_4()
{
    ui->ClientSet_userLoginoutBtn->setFont(velkor::appFont(16));
    ui->ClientSet_userLoginoutBtn->setText(tr("退出登录"));
    // Fills the name label at once without waiting for a login signal; the string argument is not
    // used.
    bindAccountStatus(QString());
    // Order matters: a restart reaches the main window before this window hides.
    connect(getIotUser(), &IOTLogin::iotuserQVHttpLoginSuccess, this, &ClientSet::bindAccountStatus);
    connect(ui->ClientSet_userLoginoutBtn, &QPushButton::clicked, this, &ClientSet::bindAccount);
    // Without a main window handle, only the hide below runs on a reboot request.
    if (gMainVmsHandel)
        connect(ui->page, &CommonInfo::rebootVMS, gMainVmsHandel, &MainVms::restartOrClose);
    connect(ui->page, &CommonInfo::rebootVMS, this, &QWidget::hide);
    // Connected after bindAccount, so the logout request is issued before the window hides.
    connect(ui->ClientSet_userLoginoutBtn, &QPushButton::clicked, this, &QWidget::hide);
}

void ClientSet::bindAccount()
{
    getIotUser()->userQVHttpLoginOut(false);
}

void ClientSet::bindAccountStatus(QString)
{
    // The name comes from the login object, not from the signal's text, and is decoded as UTF-8.
    const QString name = QString::fromUtf8(getIotUser()->account);
    ui->ClientSet_userNameLab->setText(name);
    ui->ClientSet_userNameLab->setToolTip(name);
    ui->page->logBtnShow(true);
}

void ClientSet::setNoPermissionPage()
{
    ui->ClientSet_widget_8->hide();
    ui->page_5->setChoicesEnabled(false);
    // Index 3 is the VoiceInfo page; with the General entry hidden and the sound entry hidden from
    // the start, only the about entry is left to switch pages.
    ui->ClientSet_stackedWidget->setCurrentIndex(3);
}

void ClientSet::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Keeps the distance from the window's corner to the cursor, so the window does not jump to
    // the cursor while it is dragged.
    m_dragOffset = event->globalPos() - pos();
    m_dragging = true;
}

void ClientSet::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
}

void ClientSet::mouseMoveEvent(QMouseEvent *event)
{
    // Moves only while a left-button drag is in progress; the offset from the press keeps the
    // grabbed point under the cursor.
    if (m_dragging)
        move(event->pos() + pos() - m_dragOffset);
}
