/*
 * Implements the local-account login dialog and the client-update check that follows start-up.
 * buildForm lays out a fixed frameless panel, then the init* methods read the auto-login and
 * remember flags from ConfigInfo and fill the fonts, boxes and fields from them. isSureLogin
 * checks the typed account against ConfigInfo's account list, or on first login stores a hash of
 * the new password, and writes the settings back. isAllowCreateVms starts the stored cloud login;
 * its answer emits vmsCheckUpdate, whose reply goes through vmsSoftWareUpdateSuccess to
 * evaluateUpdateReply and, when it qualifies, to the update dialog. The mouse handlers let the
 * frameless window be dragged.
 */
#include "loginpage.h"

#include "12_ClientSetting/vmsupdatedialog.h"
#include "config/configinfo.h"
#include "config/passwordhash.h"
#include "mainvms.h"
#include "mainvms_session.h"
#include "toolWidget/custom_message_dialog/custommessagedialog.h"
#include "toolWidget/widgetsheets.h"

#include "cjson_copy.h"
#include "toolWidget/panelwindow.h"

#include <QCheckBox>
#include <QDebug>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

// The order matters: buildForm must create every widget before the style sheets, the shadow and
// the init* calls touch them, and both flags must be read before initCheckBox and initLineEdit,
// which depend on them.
LoginPage::LoginPage(QWidget *parent)
    : QWidget(parent)
{
    buildForm();
    velkor::applyStyleSheets({this}, {"./qss/LoginPage.qss", "./qss/setting.qss"});
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setWindowModality(Qt::ApplicationModal);
    velkor::addPanelShadow(m_panel, this);
    velkor::setPanelWindow(this, m_panel);

    ConfigInfo *config = ConfigInfo::GetInstance();
    m_isAutoLogin = config->getConfigAutoLogin();
    m_isPassRemember = config->getConfigPassRemember();
    initButton();
    initLabels();
    initCheckBox();
    initLineEdit();

    setWindowTitle(tr("欢迎登录"));
    // The page filters its own events, so a Return or Enter key press it receives runs
    // isSureLogin.
    installEventFilter(this);
    // These self-connections let the session callbacks hand their results back as signals. With
    // Qt's automatic connection type, a signal emitted on another thread runs the slot on this
    // object's thread.
    connect(this, &LoginPage::vmsSoftWareUpdateSuccess, this, &LoginPage::vmsSoftWareUpdate);
    connect(this, &LoginPage::vmsCheckUpdate, this, &LoginPage::vmsCheckUpdateVoid);
}

LoginPage::~LoginPage() = default;

// Every child is placed with absolute geometry inside m_panel. The outer 520x440 size equals the
// 500x420 panel plus the 10 px layout margin on each side, so the panel fills the layout exactly.
// The object names give the style sheets loaded in the constructor a way to address each widget.
void LoginPage::buildForm()
{
    setObjectName("LoginPage");
    setFixedSize(520, 440);
    setWindowTitle("Velkor");
    setToolTip(QString());
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName("verticalLayout");
    layout->setSpacing(0);
    layout->setContentsMargins(10, 10, 10, 10);
    m_panel = new QWidget(this);
    m_panel->setObjectName("LoginPage_widget");
    m_panel->setFixedSize(500, 420);
    m_panel->setAttribute(Qt::WA_StyledBackground);
    layout->addWidget(m_panel);

    auto *titleBar = new QWidget(m_panel);
    titleBar->setObjectName("LoginPage_widget_2");
    titleBar->setGeometry(0, 13, 500, 37);
    titleBar->setFixedSize(500, 37);
    m_title = new QLabel(tr("客户端登录"), titleBar);
    m_title->setObjectName("LoginPage_label");
    m_title->setGeometry(130, 0, 231, 25);
    m_title->setMinimumSize(80, 25);
    m_title->setFixedHeight(25);
    m_title->setAlignment(Qt::AlignCenter);
    m_closeBtn = new QPushButton(titleBar);
    m_closeBtn->setObjectName("LoginPage_pushButton");
    m_closeBtn->setGeometry(470, 0, 24, 24);
    m_closeBtn->setFixedSize(24, 24);
    m_closeBtn->setFlat(true);
    m_closeBtn->setIconSize(QSize(24, 24));
    m_closeBtn->setIcon(QIcon(":/image/systembar_delete.png"));

    m_firstLogin = new QLabel(tr("首次登录，请创建您的登录密码"), m_panel);
    m_firstLogin->setObjectName("LoginPage_label_4");
    m_firstLogin->setGeometry(0, 50, 500, 25);
    m_firstLogin->setMinimumSize(500, 25);
    m_firstLogin->setFixedHeight(25);
    m_firstLogin->setAlignment(Qt::AlignCenter);
    m_accountLabel = new QLabel(tr("账号"), m_panel);
    m_accountLabel->setObjectName("LoginPage_label_2");
    m_accountLabel->setGeometry(100, 91, 111, 22);
    m_account = new QLineEdit(m_panel);
    m_account->setObjectName("LoginPage_lineEdit");
    m_account->setGeometry(100, 123, 300, 42);
    m_account->setFixedSize(300, 42);
    m_passwordLabel = new QLabel(tr("密码"), m_panel);
    m_passwordLabel->setObjectName("LoginPage_label_3");
    m_passwordLabel->setGeometry(100, 185, 181, 22);
    for (QLabel *label : {m_accountLabel, m_passwordLabel}) {
        label->setMinimumSize(40, 22);
        label->setFixedHeight(22);
    }
    m_password = new QLineEdit(m_panel);
    m_password->setObjectName("LoginPage_lineEdit_2");
    m_password->setGeometry(100, 217, 300, 42);
    m_password->setFixedSize(300, 42);
    m_autoLoginBox = new QCheckBox(tr("自动登录"), m_panel);
    m_autoLoginBox->setObjectName("LoginPage_checkBox");
    m_autoLoginBox->setGeometry(100, 266, 101, 20);
    m_rememberBox = new QCheckBox(tr("记住密码"), m_panel);
    m_rememberBox->setObjectName("LoginPage_checkBox_2");
    m_rememberBox->setGeometry(250, 266, 141, 20);
    for (QCheckBox *box : {m_autoLoginBox, m_rememberBox}) {
        box->setMinimumSize(90, 20);
        box->setFixedHeight(20);
    }
    m_loginBtn = new QPushButton(tr("登录"), m_panel);
    m_loginBtn->setObjectName("LoginPage_pushButton_2");
    m_loginBtn->setGeometry(100, 326, 300, 42);
    m_loginBtn->setFixedSize(300, 42);
    // The tab chain runs account, password, auto-login, login button, close button. The remember
    // box is not placed in the chain by these calls.
    setTabOrder(m_account, m_password);
    setTabOrder(m_password, m_autoLoginBox);
    setTabOrder(m_autoLoginBox, m_loginBtn);
    setTabOrder(m_loginBtn, m_closeBtn);
}

// On first login the button reads as a confirm button, because that path creates the password
// rather than checking it. UniqueConnection keeps a second call, such as the one from initUi, from
// connecting the slots twice.
void LoginPage::initButton()
{
    m_loginBtn->setFont(velkor::appFont(16));
    m_loginBtn->setText(ConfigInfo::GetInstance()->getConfigFirstLogin() ? tr("确认") : tr("登录"));
    connect(m_closeBtn, SIGNAL(clicked()), this, SLOT(closeWgt()), Qt::UniqueConnection);
    connect(m_loginBtn, SIGNAL(clicked()), this, SLOT(isSureLogin()), Qt::UniqueConnection);
}

void LoginPage::initLabels()
{
    m_accountLabel->setFont(velkor::appFont(16));
    m_passwordLabel->setFont(velkor::appFont(16));
    m_title->setFont(velkor::appFont(18));
}

// The boxes are ticked from the stored flags before stateChanged is connected. That way restoring
// them does not run the slots, and restoring auto-login does not also force the remember box on.
void LoginPage::initCheckBox()
{
    m_autoLoginBox->setFont(velkor::appFont(14));
    m_rememberBox->setFont(velkor::appFont(14));
    qDebug() << " flag = " << m_isAutoLogin;
    if (m_isAutoLogin)
        m_autoLoginBox->setChecked(true);
    qDebug() << " flag = " << m_isPassRemember;
    if (m_isPassRemember)
        m_rememberBox->setChecked(true);
    connect(m_autoLoginBox, SIGNAL(stateChanged(int)), this, SLOT(changeCheckBoxStatus(int)), Qt::UniqueConnection);
    connect(m_rememberBox, SIGNAL(stateChanged(int)), this, SLOT(changeCheckBoxStatus_2(int)), Qt::UniqueConnection);
}

// On first login the account field shows "admin" and the placeholder asks the user to create a
// password. Otherwise the field shows the stored account.
void LoginPage::initLineEdit()
{
    ConfigInfo *config = ConfigInfo::GetInstance();
    const bool firstLogin = config->getConfigFirstLogin();
    m_account->setFont(velkor::appFont(16));
    m_password->setFont(velkor::appFont(16));
    m_account->setText(firstLogin ? QStringLiteral("admin") : config->getConfigAccount());
    m_account->setFrame(true);
    m_account->setEchoMode(QLineEdit::Normal);
    m_password->setPlaceholderText(firstLogin ? tr("请创建密码") : tr("请输入密码"));
    m_password->setFrame(true);
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setFocus();
    qDebug() << "void LoginPage::initLineEdit()//自动登录在里判断是否获取密码::ConfigInfo::GetInstance()->getConfigSignOut()"
             << config->getConfigSignOut();
    // Passwords are stored only as hashes, so remembering fills in the account alone.
    if ((m_isAutoLogin && !config->getConfigSignOut()) || m_isPassRemember)
        m_account->setText(config->getConfigAccount());
}

// Repeats the constructor's four init steps, resetting texts and fonts from the current config.
// Each step uses UniqueConnection, so the signals are not connected twice.
void LoginPage::initUi()
{
    initButton();
    initLabels();
    initCheckBox();
    initLineEdit();
}

void LoginPage::initWidget() {}

// This connection must exist before a successful isSureLogin for that login to open the main
// window through displayUsersAccount.
void LoginPage::connectLoginMainvms(MainVms *mainVms)
{
    connect(this, SIGNAL(isAccountPasswordRight()), mainVms, SLOT(displayUsersAccount()));
}

// The key press is not consumed. It is still passed to the base filter after isSureLogin runs.
bool LoginPage::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            isSureLogin();
    }
    return QWidget::eventFilter(watched, event);
}

// Ticking auto-login also ticks remember, which fires changeCheckBoxStatus_2 and sets
// m_isPassRemember as well. Unticking auto-login leaves remember as it is. The repaint call
// redraws the box at once.
void LoginPage::changeCheckBoxStatus(int value)
{
    qDebug() << "value = " << value;
    if (value != 0) {
        m_isAutoLogin = true;
        m_rememberBox->setChecked(true);
        m_rememberBox->repaint();
    } else {
        m_isAutoLogin = false;
    }
}

// Any non-zero state counts as remembered, partially checked included.
void LoginPage::changeCheckBoxStatus_2(int value)
{
    qDebug() << "value = " << value;
    m_isPassRemember = value != 0;
}

// Each call makes a new dialog parented to this page, so Qt destroys it with the page at the
// latest.
void LoginPage::showNotice(int kind)
{
    auto *dialog = new CustomMessageDialog(this);
    dialog->setDialogKind(CUS_MESSAGE_DIALOG_E(kind));
    dialog->show();
    dialog->activateWindow();
}

// Hands the callback to the session's cloud login. The callers here ignore the int it receives.
void LoginPage::startStoredCloudLogin(std::function<void(int)> callback)
{
    velkor::sessionCalls().userQVHttpToLogin(std::move(callback));
}

// An empty account returns without any notice. The typed values are kept in members before either
// branch reads them.
void LoginPage::isSureLogin()
{
    if (m_account->text().isEmpty())
        return;
    m_accountText = m_account->text();
    m_passwordText = m_password->text();
    ConfigInfo *config = ConfigInfo::GetInstance();
    qDebug() << " ConfigInfo::GetInstance()->getConfigFirstLogin() =" << config->getConfigFirstLogin();

    // First-login branch: the account must equal the stored one and the password must not be
    // empty, otherwise it returns silently. Only the hash of the new password is written, and
    // success is emitted before close.
    if (config->getConfigFirstLogin()) {
        if (m_accountText != config->getConfigAccount() || m_passwordText.isEmpty())
            return;
        config->setConfigPassword(velkor::hashPassword(m_passwordText));
        config->setConfigAutoLogin(m_isAutoLogin);
        config->setConfigPassRemember(m_isPassRemember);
        config->setConfigFirstLogin(false);
        config->wirteConfig();
        emit isAccountPasswordRight();
        close();
        return;
    }

    // The first account with a matching name wins; any later duplicate is never checked.
    const QVector<account_info_t> *accounts = config->getAccountVec();
    const account_info_t *entry = nullptr;
    for (const account_info_t &candidate : *accounts) {
        if (candidate.account == m_accountText) {
            entry = &candidate;
            break;
        }
    }
    if (!entry) {
        showNotice(CUS_MESSAGE_ACCOUNT_ERROR);
        return;
    }
    // The stored value is the hash, so the typed text is checked against it by passwordMatches,
    // not compared directly.
    if (!velkor::passwordMatches(entry->password, m_passwordText)) {
        showNotice(CUS_MESSAGE_PASSWORD_ERROR);
        return;
    }
    // The copy keeps the values used below apart from any change the setters make to the list that
    // entry points into.
    const account_info_t chosen = *entry;
    qDebug() << " account and password right";
    emit isAccountPasswordRight();
    config->setConfigAutoLogin(m_isAutoLogin);
    config->setConfigPassRemember(m_isPassRemember);
    config->setConfigSignOut(false);
    config->setConfigAccount(m_accountText);
    // The entry's stored hash is written back, never the typed password.
    config->setConfigPassword(chosen.password);
    config->setConfigPermission(chosen.permission);
    config->setUserID(chosen.userID);
    config->setUserToken(chosen.userToken);
    config->wirteConfig();
    const bool automatic = config->getConfigAutomaticLogin();
    qDebug() << "is_automatic_login" << automatic;
    // The stored cloud login starts only when the entry has a positive user ID and a token, the
    // config holds a user account, and automatic login is on. Its result is ignored.
    if (chosen.userID > 0 && !chosen.userToken.isEmpty() && !config->getUserAccount().isEmpty() && automatic)
        startStoredCloudLogin([](int) {});
    close();
}

// The page closes first, so listeners of isCloseLogin find it already closed.
void LoginPage::closeWgt()
{
    close();
    emit isCloseLogin();
}

// The cloud login starts only with a positive stored user ID, a non-empty token and automatic
// login on. The QPointer guard makes the callback do nothing if the page was deleted before the
// answer. Otherwise it emits vmsCheckUpdate, which runs vmsCheckUpdateVoid. Every path returns 0.
int LoginPage::isAllowCreateVms()
{
    // The fields are filled for the dialog only; no password is built in.
    m_account->setText(QStringLiteral("admin"));
    m_password->clear();
    ConfigInfo *config = ConfigInfo::GetInstance();
    const bool automatic = config->getConfigAutomaticLogin();
    qDebug() << "is_automatic_login" << automatic;
    if (config->getUserID() > 0 && !config->getUserToken().isEmpty() && automatic) {
        QPointer<LoginPage> self(this);
        startStoredCloudLogin([self](int) {
            if (self)
                emit self->vmsCheckUpdate();
        });
    }
    return 0;
}

void LoginPage::vmsCheckUpdateVoid()
{
    QPointer<LoginPage> self(this);
    // The reply text is converted using its explicit length rather than stopping at a terminator.
    velkor::sessionCalls().vmsSoftWareUpdate(velkor::kClientIdentity, [self](int code, const std::string &text) {
        qDebug() << "vmsSoftWareUpdate" << code << QString::fromStdString(text);
        // Only an answered query is acted on: a failure's text is no update offer.
        if (code != 1001 || !self)
            return;
        emit self->vmsSoftWareUpdateSuccess(QString::fromUtf8(text.data(), int(text.size())));
    });
}

// The buffers start zeroed, so an unparsable reply or a missing or non-object "result" leaves
// every field empty and show false. Each copy is bounded by its buffer size: sha256 has room for
// 64 hex digits plus the terminator, and upgradeRequire for one character.
LoginPage::UpdateOffer LoginPage::evaluateUpdateReply(const QByteArray &reply, const QString &delayedVersion)
{
    char versionId[64] = {};
    char upgradeUrl[256] = {};
    char upgradeRequire[2] = {};
    char des[2048] = {};
    char sha256[65] = {};
    std::unique_ptr<cJSON, decltype(&cJSON_Delete)> root(cJSON_ParseWithLength(reply.constData(), size_t(reply.size())),
                                                         &cJSON_Delete);
    const cJSON *result = root ? cJSON_GetObjectItemCaseSensitive(root.get(), "result") : nullptr;
    if (cJSON_IsObject(result)) {
        const int text = 4;
        cJSON_CopyChar(result, "versionId", text, versionId, sizeof versionId, "");
        cJSON_CopyChar(result, "upgradeUrl", text, upgradeUrl, sizeof upgradeUrl, "");
        cJSON_CopyChar(result, "upgradeRequire", text, upgradeRequire, sizeof upgradeRequire, "");
        cJSON_CopyChar(result, "des", text, des, sizeof des, "");
        cJSON_CopyChar(result, "sha256", text, sha256, sizeof sha256, "");
    }
    qDebug() << "vmsSoftWareUpdate" << versionId << upgradeUrl << upgradeRequire << des;

    UpdateOffer offer;
    offer.versionId = QString::fromUtf8(versionId);
    offer.upgradeUrl = QString::fromUtf8(upgradeUrl);
    offer.des = QString::fromUtf8(des);
    // A digest is hex text, so Latin-1 decoding is enough.
    offer.sha256 = QString::fromLatin1(sha256);
    // Only the exact value "Y" makes the update forced.
    offer.forced = qstrcmp(upgradeRequire, "Y") == 0;
    if (offer.upgradeUrl.isEmpty())
        return offer;
    // The package comes from this address: only over https.
    const QUrl url(offer.upgradeUrl);
    if (!url.isValid() || url.scheme().toLower() != "https" || url.host().isEmpty()) {
        qWarning() << "update address refused: not https";
        return offer;
    }
    // Example: the user put off "2.1.0" and the reply offers "2.1.0" with upgradeRequire "N", so
    // show stays false. The same reply with "Y" skips this check and sets show to true.
    if (!offer.forced) {
        qDebug() << "delayUpgradeStr" << delayedVersion;
        if (delayedVersion.toUtf8() == QByteArray(versionId))
            return offer;
    }
    offer.show = true;
    return offer;
}

// The put-off version comes from ConfigInfo. A reply that does not qualify leaves the dialog
// untouched.
void LoginPage::vmsSoftWareUpdate(QString str)
{
    const UpdateOffer offer = evaluateUpdateReply(str.toUtf8(), ConfigInfo::GetInstance()->getConfigIsDelayUpgrade());
    if (!offer.show)
        return;
    // The update dialog is a single shared instance, so a later offer overwrites the text, forced
    // flag and address of an earlier one.
    VmsUpdateDialog *dialog = VmsUpdateDialog::GetInstance();
    dialog->setDesText(offer.des);
    dialog->setForceUpgrade(offer.forced);
    dialog->setUpgradeUrl(offer.upgradeUrl, offer.versionId, offer.sha256);
    dialog->raise();
    dialog->show();
}

// The offset is the click's global position minus the window position. Example: a click at
// (300,200) with the window at (100,100) gives (200,100). Moving the cursor to (350,260) then
// places the window at (150,160).
void LoginPage::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_dragOffset = event->globalPos() - pos();
        m_dragging = true;
    }
    QWidget::mousePressEvent(event);
}

void LoginPage::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging)
        move(event->globalPos() - m_dragOffset);
    QWidget::mouseMoveEvent(event);
}

// Only the left button starts a drag and only its release ends it; other buttons leave the drag
// state unchanged.
void LoginPage::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}
