/*
 * Builds and runs the main client window. MainVmsForm lays out a top bar with window buttons,
 * three page tabs and a tool area above a stacked work area holding the preview, playback and shop
 * pages. MainVms registers itself in gMainVmsHandel and copies the stack's current index into
 * m_curView and g_shownPage, which shownPage reads atomically. Tab clicks go through m_tabGroup to
 * onBtnFunc, which checks permission, restyles the tabs and tells the pages to show or hide their
 * tool and dormancy boxes. displayUsersAccount shows the window centred after login, and the IOT
 * login failure signal shows a toast over the login window.
 */
#include "mainvms.h"

#include "0_PreviewPage/previewpage.h"
#include "06_PbVideowindows/pbvideowindows.h"
#include "10_CameraSetting/camerastorage.h"
#include "12_ClientSetting/vmsupdatedialog.h"
#include "13_LoginPage/iotfallcombo.h"
#include "13_LoginPage/iotlogin.h"
#include "config/configinfo.h"
#include "mainvms_form.h"
#include "toolWidget/applicationtraycontroller.h"
#include "toolWidget/custom_message_dialog/custommessagedialog.h"
#include "toolWidget/limitedlineqlabel.h"
#include "toolWidget/shopcatalog.h"
#include "toolWidget/shoppingwidget.h"
#include "toolWidget/traymanager.h"
#include "toolWidget/widgetsheets.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDebug>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QVBoxLayout>

// Points at the live main window. The constructor sets it, and the destructor clears it only while
// it still points at that instance.
MainVms *gMainVmsHandel = nullptr;

namespace {
// Holds -1 while no main window is registered; otherwise it holds the stack index of the shown
// page. Relaxed ordering is used because only this value is shared, and no other data is published
// along with it.
std::atomic<int> g_shownPage{-1};
} // namespace

int MainVms::shownPage() { return g_shownPage.load(std::memory_order_relaxed); }
bool MainVms::m_ismaxed = false;

namespace {

// The spacer stretches horizontally; vertically it keeps its given height as a minimum.
QSpacerItem *spacer(int width, int height)
{
    return new QSpacerItem(width, height, QSizePolicy::Expanding, QSizePolicy::Minimum);
}

// A box layout with its object name, spacing and margins; installed on parent when given.
template <typename Box>
Box *box(QWidget *parent, const char *name, int spacing, QMargins margins = QMargins())
{
    // Given a parent, the layout installs itself on that widget. Without one, the caller must hand
    // it to another layout with addLayout, which then owns it.
    auto *layout = parent ? new Box(parent) : new Box;
    layout->setObjectName(name);
    layout->setSpacing(spacing);
    layout->setContentsMargins(margins);
    return layout;
}

QPushButton *fixedButton(QWidget *parent, const char *name, QSize size)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(name);
    button->setFixedSize(size);
    return button;
}

} // namespace

// The last step selects index 2, the shop page. The MainVms constructor then switches to the
// preview page through InitializationWidget, after its currentChanged handler is connected, so
// both stored indexes follow that switch.
void MainVmsForm::setupUi(QWidget *window)
{
    window->setObjectName("MainVms");
    window->resize(1280, 720);
    window->setMinimumSize(1280, 720);
    window->setFocusPolicy(Qt::StrongFocus);
    window->setToolTip(QString());
    verticalLayout = box<QVBoxLayout>(window, "verticalLayout", 0);

    systemBar = new QWidget(window);
    systemBar->setObjectName("systemBar");
    systemBar->setFixedHeight(102);
    systemBar->setAttribute(Qt::WA_StyledBackground);
    auto *barLayout = box<QVBoxLayout>(systemBar, "verticalLayout_2", 0);

    sysUpWidget = new QWidget(systemBar);
    sysUpWidget->setObjectName("sysUpWidget");
    sysUpWidget->resize(sysUpWidget->width(), 40);
    auto *upLayout = box<QHBoxLayout>(sysUpWidget, "horizontalLayout", 0);
    upLayout->addItem(spacer(40, 20));
    // This row has no parent widget; addLayout below attaches it, with a 20 px right margin after
    // the three window buttons.
    auto *windowButtons = box<QHBoxLayout>(nullptr, "horizontalLayout_6", 14, QMargins(0, 0, 20, 0));
    minBtn = fixedButton(sysUpWidget, "minBtn", QSize(24, 24));
    maxBtn = fixedButton(sysUpWidget, "maxBtn", QSize(24, 24));
    closeBtn = fixedButton(sysUpWidget, "closeBtn", QSize(24, 24));
    for (QPushButton *button : {minBtn, maxBtn, closeBtn}) {
        button->setIconSize(QSize(24, 24));
        windowButtons->addWidget(button);
    }
    upLayout->addLayout(windowButtons);
    barLayout->addWidget(sysUpWidget);

    sysDownWidget = new QWidget(systemBar);
    sysDownWidget->setObjectName("sysDownWidget");
    sysDownWidget->setFixedHeight(62);
    auto *downLayout = box<QHBoxLayout>(sysDownWidget, "horizontalLayout_2", 0, QMargins(30, 0, 30, 0));
    logoLabel = new QLabel(sysDownWidget);
    logoLabel->setObjectName("logoLabel");
    logoLabel->setFixedSize(116, 30);
    logoLabel->setScaledContents(true);
    downLayout->addWidget(logoLabel);
    downLayout->addItem(spacer(317, 20));

    widget_2 = new QWidget(sysDownWidget);
    widget_2->setObjectName("widget_2");
    auto *tabLayout = box<QHBoxLayout>(widget_2, "horizontalLayout_7", 80);
    preBtn = fixedButton(widget_2, "preBtn", QSize(120, 60));
    plyBtn = fixedButton(widget_2, "plyBtn", QSize(120, 60));
    payBtn = fixedButton(widget_2, "payBtn", QSize(120, 60));
    for (QPushButton *button : {preBtn, plyBtn, payBtn}) {
        button->setCursor(Qt::PointingHandCursor);
        tabLayout->addWidget(button);
    }
    downLayout->addWidget(widget_2);
    downLayout->addItem(spacer(316, 20));

    widget = new QWidget(sysDownWidget);
    widget->setObjectName("widget");
    widget->setFixedWidth(116);
    auto *rightLayout = box<QHBoxLayout>(widget, "horizontalLayout_3", 0);
    rightLayout->addItem(spacer(40, 20));
    auto *toolLayout = box<QHBoxLayout>(nullptr, "horizontalLayout_5", 14);
    messageBtn = fixedButton(widget, "messageBtn", QSize(29, 29));
    settingBtn = fixedButton(widget, "settingBtn", QSize(29, 29));
    for (QPushButton *button : {messageBtn, settingBtn}) {
        button->setFont(QFont("Algerian", 14));
        button->setIconSize(QSize(29, 29));
        button->setCursor(Qt::PointingHandCursor);
        toolLayout->addWidget(button);
    }
    messageBtn->setIcon(QIcon(":/image-velkor/message_gray.png"));
    settingBtn->setIcon(QIcon(":/image-velkor/systembar_setting.png"));
    rightLayout->addLayout(toolLayout);
    downLayout->addWidget(widget);
    barLayout->addWidget(sysDownWidget);
    verticalLayout->addWidget(systemBar);

    workArea = new QStackedWidget(window);
    workArea->setObjectName("workArea");
    workArea->setMinimumSize(1280, 618);
    // The pages are created without a parent; addWidget makes the stacked widget their parent and
    // owner.
    preview_page = new PreviewPage;
    preview_page->setObjectName("preview_page");
    playback_page = new PbVideoWindows;
    playback_page->setObjectName("playback_page");
    shopping_page = new ShoppingWidget;
    shopping_page->setObjectName("shopping_page");
    for (QWidget *page : {static_cast<QWidget *>(preview_page), static_cast<QWidget *>(playback_page),
                          static_cast<QWidget *>(shopping_page)}) {
        page->setMinimumSize(1280, 620);
        workArea->addWidget(page);
    }
    verticalLayout->addWidget(workArea);

    retranslateUi();
    workArea->setCurrentIndex(2);
}

// The texts go through MainVms::tr, so their translations are looked up in MainVms's context.
void MainVmsForm::retranslateUi()
{
    preBtn->setText(MainVms::tr("预览"));
    plyBtn->setText(MainVms::tr("回放"));
    payBtn->setText(MainVms::tr("商城"));
    messageBtn->setText(QString());
    settingBtn->setText(QString());
}

// Registering in gMainVmsHandel first lets code that runs during construction find this window.
// The two stores after the connect cover the index that is current now, since currentChanged fires
// only on later switches.
MainVms::MainVms(QWidget *parent)
    : QWidget(parent)
{
    gMainVmsHandel = this;
    ui = new MainVmsForm;
    ui->setupUi(this);
    connect(ui->workArea, &QStackedWidget::currentChanged, this, [this](int index) {
        m_curView.store(index, std::memory_order_relaxed);
        g_shownPage.store(index, std::memory_order_relaxed);
    });
    m_curView.store(ui->workArea->currentIndex(), std::memory_order_relaxed);
    g_shownPage.store(ui->workArea->currentIndex(), std::memory_order_relaxed);
    setWindowTitle("Velkor");

    setStyleSheet(velkor::joinStyleSheets({"./qss/MainVms1.qss"}));

    ui->closeBtn->setIcon(QIcon(":/image/systembar_delete.png"));
    ui->maxBtn->setIcon(QIcon(":/image/systembar_maximize.png"));
    ui->minBtn->setIcon(QIcon(":/image/systembar_lock.png"));
    ui->logoLabel->setPixmap(QPixmap(":/image/velkor_logo.png"));
    ui->messageBtn->setToolTip(tr("报警消息"));
    ui->settingBtn->setToolTip(tr("设置"));

    InitFont();
    // This replaces every window flag with these two rather than adding to the existing ones.
    setWindowFlags(Qt::WindowMinimizeButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setWindowIcon(QIcon(":/image-velkor/trayIcon_light.png"));
    InitializationWidget();
    initQTimer();
    setAttribute(Qt::WA_Hover);
    CameraStorage::GetInstance();

    m_trayController = new ApplicationTrayController(this);
    connect(m_trayController, &ApplicationTrayController::trayControllerConfirmSignal, this,
            &MainVms::trayControllerConfirmFunc);
    // Refusing a forced update ends the run like the tray's exit.
    connect(VmsUpdateDialog::GetInstance(), &VmsUpdateDialog::updateForceUpgradeCancel, this,
            &MainVms::rightMenuExitBtnClicked);
    // The tray manager's show and exit requests reach this window through these two connections.
    connect(getTrayManager(), &TrayManager::mainVmsShow, this, &MainVms::mainVmsShow);
    connect(getTrayManager(), &TrayManager::rightMenuExitBtnClicked, this, &MainVms::rightMenuExitBtnClicked);
}

// The identity check keeps a newer main window's registration if another one has replaced this
// one. m_curView is reset in both cases.
MainVms::~MainVms()
{
    qDebug() << "~MainVms close";
    // Windows made later (settings, cameras) look the main window up here: never a dead one.
    if (gMainVmsHandel == this) {
        gMainVmsHandel = nullptr;
        g_shownPage.store(-1, std::memory_order_relaxed);
    }
    m_curView.store(-1, std::memory_order_relaxed);
    delete ui;
    ui = nullptr;
}

PreviewPage *MainVms::previewPage() const { return ui->preview_page; }
PbVideoWindows *MainVms::playbackPage() const { return ui->playback_page; }
ShoppingWidget *MainVms::shoppingPage() const { return ui->shopping_page; }

// A negative id means the font failed to load; in that case, or if the font has no family, the
// application font is left unchanged. Otherwise the first family becomes the application-wide
// default.
void MainVms::InitFont()
{
    const int fontId = QFontDatabase::addApplicationFont(":/font/Alibaba-PuHuiTi-Regular.ttf");
    if (fontId < 0) {
        qInfo() << "fontId:" << fontId << " 字体加载失败";
        return;
    }
    const QStringList families = QFontDatabase::applicationFontFamilies(fontId);
    if (families.isEmpty())
        return;
    qDebug() << families.first();
    QApplication::setFont(QFont(families.first()));
}

// The tabs are added with the page constants as button ids, so buttonClicked(int) passes the page
// straight to onBtnFunc. The minimise button has two connections, so both minimizeButtonClicked
// and showMinimized run on each click.
void MainVms::InitializationWidget()
{
    m_tabGroup = new QButtonGroup(ui->systemBar);
    setCurrentPage(PagePreview);
    connect(ui->closeBtn, &QPushButton::clicked, this, &MainVms::closeApp);
    connect(ui->minBtn, &QPushButton::clicked, this, &MainVms::minimizeButtonClicked);
    connect(ui->minBtn, SIGNAL(clicked()), this, SLOT(showMinimized()));
    connect(ui->maxBtn, SIGNAL(clicked()), this, SLOT(WinNormalMaxChange()));
    m_tabGroup->addButton(ui->preBtn, PagePreview);
    m_tabGroup->addButton(ui->plyBtn, PagePlayback);
    m_tabGroup->addButton(ui->payBtn, PageShopping);
    // The top row with the window buttons is collapsed to zero height and hidden, so those three
    // buttons cannot be clicked although they are connected.
    ui->sysUpWidget->setFixedHeight(0);
    ui->sysUpWidget->hide();

    IOTLogin *session = getIotUser();
    connect(session, &IOTLogin::iotuserQVHttpLoginSuccess, this, &MainVms::iotSuccessBoxShow);
    connect(session, &IOTLogin::iotuserQVHttpLoginFall, this, &MainVms::iotFallBoxShow);
    connect(session, &IOTLogin::restartOrClose, this, &MainVms::restartOrClose);
    connect(session, &IOTLogin::closeVelkorVms, this, &MainVms::closeVelkorVms);

    connect(ui->settingBtn, SIGNAL(clicked()), this, SLOT(displayClientSetting()));
    connect(m_tabGroup, SIGNAL(buttonClicked(int)), this, SLOT(onBtnFunc(int)));
    // Carries the maxSize flag to the playback page's progress bar; onBtnFunc emits it with true
    // on each switch to playback.
    connect(this, SIGNAL(maxSize(bool)), ui->playback_page, SLOT(resetProgressBar(bool)));
    connect(ui->messageBtn, &QPushButton::clicked, this, &MainVms::messageLishShowOrHide);
    connect(ui->playback_page, &PbVideoWindows::pbMessageaListWidgetShowOrHide, this,
            &MainVms::pbMessageaListWidgetShowOrHide);
    connect(ui->preview_page, &PreviewPage::preMessageaListWidgetShowOrHide, this,
            &MainVms::preMessageaListWidgetShowOrHide);
}

bool MainVms::eventFilter(QObject *watched, QEvent *event)
{
    return QWidget::eventFilter(watched, event);
}

void MainVms::setVisible(bool visible)
{
    QWidget::setVisible(visible);
}

void MainVms::setCurrentPage(int page)
{
    ui->workArea->setCurrentIndex(page);
}

// Any tab or page outside 0..2 yields an empty sheet. Example: tab 2 with page 2 shown gives 28
// px, the orange bottom border and an empty hover rule. Tab 1 with page 0 shown gives 24 px,
// "border-width:0px" and the orange border on hover. Passing border and hover to one arg call
// fills %3 and %4 together, so a % inside those texts is never substituted again.
QString MainVms::tabStyleSheet(int tab, int shownPage)
{
    static const char *const names[] = {"preBtn", "plyBtn", "payBtn"};
    static const char *const orange = "border-bottom: 4px solid #FEA403";
    if (tab < 0 || tab > 2 || shownPage < 0 || shownPage > 2)
        return QString();
    const bool shown = tab == shownPage;
    const int fontPx = shown ? 28 : 24;
    // On the preview page the other tabs carry no border at all; elsewhere a zero bottom border.
    const QString border = shown ? orange : (shownPage == 0 ? "border-width:0px" : "border-bottom:0px");
    // The shop tab, once shown, has no hover underline.
    const QString hover = (shown && tab == 2) ? QString() : QString(orange) + ";";
    const QString name = names[tab];
    return QString("\nQPushButton#%1{border-style:none;background:transparent;color:white;font-size:%2px;"
                   "%3;text-align:center;}\nQPushButton#%1:hover{%4}\n            ")
        .arg(name)
        .arg(fontPx)
        .arg(border, hover);
}

// All three tabs get a new sheet on every switch, each built for its own position.
void MainVms::setTabStyles(int shownPage)
{
    QPushButton *tabs[] = {ui->preBtn, ui->plyBtn, ui->payBtn};
    for (int tab = 0; tab < 3; ++tab)
        tabs[tab]->setStyleSheet(tabStyleSheet(tab, shownPage));
}

// A click on the page already shown returns without any change. For playback the permission check
// comes first: a refusal shows a notice and leaves the page and tabs as they were. The tabs are
// restyled and the switch signal is emitted before the stack changes page.
void MainVms::onBtnFunc(int n)
{
    PreviewPage *preview = ui->preview_page;
    PbVideoWindows *playback = ui->playback_page;
    switch (n) {
    case PagePreview:
        if (getCurView() == PagePreview)
            return;
        setTabStyles(PagePreview);
        playback->closeToolBox();
        playback->toDeleteMqttPicLabel();
        emit switchToPreview();
        setCurrentPage(PagePreview);
        preview->dormancyBoxShowALL();
        playback->dormancyBoxHideALL();
        break;
    case PagePlayback: {
        if (!permissionAllows(ConfigInfo::GetInstance()->getConfigPermission(), PERMISSION_CHECK_PLAYBACK)) {
            auto *dialog = new CustomMessageDialog(this);
            dialog->setDialogKind(CUS_MESSAGE_NO_PERMISSION);
            dialog->show();
            dialog->activateWindow();
            return;
        }
        if (getCurView() == PagePlayback)
            return;
        // The playback tree takes the preview tree's width, so the side panel keeps its width
        // across the switch.
        playback->setTreeWidth(preview->getTreeWidth());
        setTabStyles(PagePlayback);
        emit switchToPlayback();
        emit maxSize(true);
        setCurrentPage(PagePlayback);
        preview->closeToolBox();
        preview->dormancyBoxHideALL();
        playback->dormancyBoxShowALL();
        break;
    }
    case PageShopping:
        if (getCurView() == PageShopping)
            return;
        setTabStyles(PageShopping);
        emit switchToShopping();
        setCurrentPage(PageShopping);
        preview->closeToolBox();
        playback->closeToolBox();
        preview->dormancyBoxHideALL();
        // The shop page shows no dormancy boxes, so both video pages hide theirs.
        playback->dormancyBoxHideALL();
        break;
    default:
        break;
    }
}

// The shop tab shows only when the shop file was read and lists the account's country; a failed
// read hides it. The window is centred on the full primary-screen geometry: a 1920x1080 screen and
// a 1280x720 window give (320,180). A visible update dialog is raised above the window.
void MainVms::displayUsersAccount()
{
    const QString country = velkor::shop::accountCountryCode();
    qDebug() << "displayUsersAccount" << QString::fromUtf8(getIotUser()->countryCode) << country;
    bool ok = false;
    const QJsonArray entries = velkor::shop::readEntries(velkor::shop::kShopFile, &ok);
    ui->payBtn->setVisible(ok && velkor::shop::hasCountry(entries, country));

    show();
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move((area.width() - width()) / 2, (area.height() - height()) / 2);
    }
    VmsUpdateDialog *update = VmsUpdateDialog::GetInstance();
    if (update->isVisible()) {
        raise();
        update->raise();
    }
}

// The screen size is only logged. The toast is centred horizontally on the login window and placed
// one twelfth of its height down. Example: login window at (400,200), 600x480, toast width 200,
// giving (600,240). An empty text falls back to the default wrong-account message.
void MainVms::iotFallBoxShow(QString text)
{
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        qDebug() << "iotFallBoxShow" << area.width() << area.height() << area.width() / 2 << area.height() / 12;
    }
    IotFallCombo *toast = getIotFallCombo();
    IOTLogin *login = getIotUser();
    const QPoint origin = login->mapToGlobal(QPoint(0, 0));
    toast->move(origin.x() + login->width() / 2 - toast->width() / 2, origin.y() + login->height() / 12);
    toast->textLabel()->setText(text.isEmpty() ? tr("账号或密码有误") : text);
    toast->show();
    toast->raise();
}

// A successful IOT login needs no box here, so its text is ignored.
void MainVms::iotSuccessBoxShow(QString text)
{
    Q_UNUSED(text);
}
