/*
 * Builds the cloud login window and the state behind it: the app, server and country tables read
 * from JSON resource texts, the country choice, the window's timers and event filters, and the QR
 * page. The constructor loads the tables before it fills the combo boxes, then calls updateView
 * and afterwards initUi, whose settings win over updateView's. loginStatus is shared state:
 * updateView turns it into the form's enabled state, and eventFilter reads it before starting a
 * login. The QR page flips between the code image and an expiry overlay, driven by requestQrCode's
 * signal and qrCodeTimer.
 */
#include "iotlogin.h"

#include "13_LoginPage/authlogin.h"
#include "13_LoginPage/iotloginform.h"
#include "13_LoginPage/objectstorage.h"
#include "13_LoginPage/zxingwriter.h"
#include "apphome.h"
#include "config/configinfo.h"
#include "toolWidget/qssmanager.h"
#include "toolWidget/widgetsheets.h"
#include "toolWidget/panelwindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QFile>
#include <QGraphicsDropShadowEffect>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>

#include <cjson/cJSON.h>


namespace {

// The disabled sheet keeps one colour for the normal, hover and pressed states, so the button
// gives no press feedback; applyLoginButtonRule switches between this sheet and the enabled one.
const char *const kDisabledLoginSheet =
    "QPushButton#IOTLogin_loginBtn{background-color:#D38B0B;color:#FFFFFF;border-radius:21px;"
    "border-style: none;}QPushButton#IOTLogin_loginBtn:hover{background-color:#D38B0B}"
    "QPushButton#IOTLogin_loginBtn:pressed{background-color:#D38B0B;}";
const char *const kEnabledLoginSheet =
    "QPushButton#IOTLogin_loginBtn{background-color:#FEA403;color:#FFFFFF;border-radius:21px;"
    "border-style: none;}QPushButton#IOTLogin_loginBtn:hover{background-color:#FEC868}"
    "QPushButton#IOTLogin_loginBtn:pressed{background-color:#FEA403;}";

// Position in serverList of the API server entry; parseServers keeps one slot per object entry, so
// this index counts only object entries.
const int kApiServerEntry = 6;
// Size of the SDK's fixed field, its terminating zero included.
const int kApiServerField = int(sizeof(QVHttpReq::apiServer));

// An unopenable file gives an empty array, which parseResource turns into null, so every parse*
// reader then returns an empty result.
QByteArray readResource(const QString &path)
{
    QFile file(velkor::resourcePath(path));
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning() << "cannot open" << path;
        return {};
    }
    return file.readAll();
}

// The JSON value of a resource text, after an optional UTF-8 byte-order mark; null when empty
// or not JSON. The caller deletes it.
cJSON *parseResource(const QByteArray &bytes)
{
    // A leading UTF-8 byte-order mark is dropped before parsing; an empty remainder returns null
    // without calling the parser.
    QByteArray text = bytes;
    if (text.startsWith("\xEF\xBB\xBF"))
        text.remove(0, 3);
    if (text.isEmpty())
        return nullptr;
    return cJSON_ParseWithLength(text.constData(), size_t(text.size()));
}

// A string member as UTF-8, at most maxBytes kept (never a partial character); empty when the
// member is missing or not a string.
QByteArray stringMember(const cJSON *object, const char *name, int maxBytes)
{
    const cJSON *item = cJSON_GetObjectItemCaseSensitive(object, name);
    if (!cJSON_IsString(item) || !item->valuestring)
        return {};
    QByteArray value(item->valuestring);
    // Cuts at maxBytes, then steps back over UTF-8 continuation bytes (10xxxxxx). Example: "ab"
    // plus a 3-byte character, with maxBytes 3: byte 3 is a continuation byte, so the cut moves to
    // 2 and "ab" is kept.
    if (value.size() > maxBytes) {
        int cut = maxBytes;
        while (cut > 0 && (uchar(value.at(cut)) & 0xC0) == 0x80)
            --cut;
        value.truncate(cut);
    }
    return value;
}

// A label's or button's text in the client font at a pixel size.
template <typename W>
void setTextAt(W *widget, int pixels, const QString &text)
{
    widget->setFont(velkor::appFont(pixels));
    widget->setText(text);
}

} // namespace

// Order matters: the resource tables must be loaded before the combo boxes are filled from them,
// and updateView runs before initUi, which then leaves the login button disabled.
IOTLogin::IOTLogin(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::IOTLogin)
{
    registerQvMetaTypes();
    ui->setupUi(this);

    objectStorageReady = objectstorage::InitializeSdk();

    loadapp();
    loadserver();
    loadcountry();

    // Hidden combo of the app names, in QMap key order (sorted by name bytes).
    appComboBox = new QComboBox(this);
    for (auto it = appTable.cbegin(); it != appTable.cend(); ++it)
        appComboBox->addItem(QString::fromUtf8(it.key()));
    appComboBox->setCurrentIndex(0);
    appComboBox->hide();

    // The stored phone code, when one is set, overrides the locale's default country; the
    // resulting index is kept in countryIndex.
    const QString defaultCode = defaultCountryCode(QLocale::system().uiLanguages());
    for (const countryInfo *c : qAsConst(countryList))
        ui->IOTLogin_countrylist->addItem(c->displayText);
    const int selected = selectCountry(countryList, defaultCode,
                                       ConfigInfo::GetInstance()->getUserCountry());
    if (selected >= 0)
        ui->IOTLogin_countrylist->setCurrentIndex(selected);
    countryIndex = ui->IOTLogin_countrylist->currentIndex();

    countrylistView = new QListView(this);
    countrylistView->setObjectName("countrylistView");
    ui->IOTLogin_countrylist->setView(countrylistView);
    ui->IOTLogin_countrylist->setEditable(true);

    ui->capsLabel->hide();
    // Password field: caps hint and focus. Login button: clicks while it is disabled. Widgets 5
    // and 6: a press takes focus.
    ui->IOTLogin_password->installEventFilter(this);
    ui->IOTLogin_loginBtn->installEventFilter(this);
    ui->IOTLogin_widget_5->installEventFilter(this);
    ui->IOTLogin_widget_6->installEventFilter(this);
    ui->QR_pushbutton->setFocusPolicy(Qt::NoFocus);
    ui->QR_pushbutton2->setFocusPolicy(Qt::NoFocus);

    // Single-shot login watchdog; its timeout is connected elsewhere.
    loginTimeoutTimer = new QTimer(this);
    loginTimeoutTimer->setSingleShot(true);
    loginTimeoutTimer->setTimerType(Qt::PreciseTimer);
    qrCodeTimer = new QTimer(this);
    qrCodeTimer->setSingleShot(true);
    // On expiry the code stops counting as valid and the overlay replaces the image.
    connect(qrCodeTimer, &QTimer::timeout, this, [this] {
        qrValid = false;
        showQrExpired();
    });

    updateView();
    initUi();

    checkDevicesTimer = new QTimer(this);
    liveReconnectTimer = new QTimer(this);
    liveReconnectTimer->setSingleShot(true);
    sdReconnectTimer = new QTimer(this);
    sdReconnectTimer->setSingleShot(true);
    deleteDeviceTimer = new QTimer(this);
    deleteDeviceTimer->setSingleShot(true);
    connectPlayerRoads();

    connect(ui->IOTLogin_loginBtn, &QPushButton::clicked, this, &IOTLogin::userQVHttpRedirect);
    connect(this, SIGNAL(sigCallBackLoginResult(int, QString)), this,
            SLOT(sltCallBackLoginResult(int, QString)));
    getAuthLogin();
    connect(this, &IOTLogin::getQrCodeInfoSignal, this, &IOTLogin::getQrCodeInfoVoid);
    initDeviceFlows();
    initLoginFlows();
    initIotFlows();

    // Key presses sent to the window itself also pass through eventFilter, where Return can start
    // a login.
    installEventFilter(this);

    for (QWidget *field : {static_cast<QWidget *>(ui->IOTLogin_countrylist),
                           static_cast<QWidget *>(ui->IOTLogin_account),
                           static_cast<QWidget *>(ui->IOTLogin_password)})
        velkor::useWindowsStyle(field);

    QssManager().applyQssToWidgets({this}, {"./qss/IOTLogin.qss", "./qss/setting.qss"});

    // The configured icon download path is copied into the SDK as a UTF-8 std::string.
    getQVHttpReqInterface()->downloadIconPath =
        ConfigInfo::GetInstance()->getConfigDownloadIconPath().toUtf8().toStdString();
}

// The token-invalid callback is unregistered before anything else is torn down. The country
// entries are owned here and deleted with the list.
IOTLogin::~IOTLogin()
{
    getQVHttpReqInterface()->UnregisterTokenInvalidCallback();
    if (objectStorageReady)
        objectstorage::ShutdownSdk();
    delete ui;
    qDeleteAll(countryList);
    countryList.clear();
}

// Created on the first call with no parent, so no Qt parent ever deletes it; later calls return
// the same object.
IOTLogin *getIotUser()
{
    static IOTLogin *session = nullptr;
    if (!session)
        session = new IOTLogin(nullptr);
    return session;
}

// ---- Resource texts -------------------------------------------------------------------------

QMap<QByteArray, QByteArray> IOTLogin::parseApps(const QByteArray &bytes)
{
    // Entries that are not objects are skipped. Names are kept to 31 bytes and ids to 15. A
    // repeated name replaces the earlier id. A root that is not an array gives an empty table;
    // cJSON_Delete accepts null.
    QMap<QByteArray, QByteArray> table;
    cJSON *root = parseResource(bytes);
    if (cJSON_IsArray(root)) {
        const cJSON *entry = nullptr;
        cJSON_ArrayForEach(entry, root) {
            if (cJSON_IsObject(entry))
                table.insert(stringMember(entry, "name", 31), stringMember(entry, "id", 15));
        }
    }
    cJSON_Delete(root);
    return table;
}

// Each object entry appends its "id", or an empty string when the id is missing, so later entries
// keep their positions.
QStringList IOTLogin::parseServers(const QByteArray &bytes)
{
    QStringList list;
    cJSON *root = parseResource(bytes);
    if (cJSON_IsArray(root)) {
        const cJSON *entry = nullptr;
        cJSON_ArrayForEach(entry, root) {
            if (cJSON_IsObject(entry))
                list.append(QString::fromUtf8(stringMember(entry, "id", 255)));
        }
    }
    cJSON_Delete(root);
    return list;
}

// Walks the groups' "data" arrays. An entry missing any of the three keys is skipped; a key whose
// value is not a string yields an empty field. INT_MAX means no truncation. The caller owns the
// returned pointers. Example displayText: countryName "China", code "CN", phone "86" gives
// "China(CN) +86".
QList<countryInfo *> IOTLogin::parseCountries(const QByteArray &bytes)
{
    QList<countryInfo *> list;
    cJSON *root = parseResource(bytes);
    if (cJSON_IsArray(root)) {
        const cJSON *group = nullptr;
        cJSON_ArrayForEach(group, root) {
            const cJSON *data = cJSON_GetObjectItemCaseSensitive(group, "data");
            if (!cJSON_IsArray(data))
                continue;
            const cJSON *c = nullptr;
            cJSON_ArrayForEach(c, data) {
                if (!cJSON_HasObjectItem(c, "countryName") || !cJSON_HasObjectItem(c, "phoneCode")
                    || !cJSON_HasObjectItem(c, "countryCode"))
                    continue;
                auto *info = new countryInfo;
                info->countryName = QString::fromUtf8(stringMember(c, "countryName", INT_MAX));
                info->phoneCode = QString::fromUtf8(stringMember(c, "phoneCode", INT_MAX));
                info->countryCode = QString::fromUtf8(stringMember(c, "countryCode", INT_MAX));
                info->displayText = info->countryName + "(" + info->countryCode + ") +" + info->phoneCode;
                list.append(info);
            }
        }
    }
    cJSON_Delete(root);
    return list;
}

// Language type 0 picks the Chinese list; every other value, -1 included, picks the English one.
QString IOTLogin::countryFileFor(int languageType)
{
    return languageType == 0 ? QStringLiteral("./rc/chineseCountryJson.txt")
                             : QStringLiteral("./rc/englishCountryJson.txt");
}

void IOTLogin::loadapp()
{
    appTable = parseApps(readResource("./rc/app.txt"));
    getQVHttpReqInterface()->brand = cloudlogic::kBrand;
}

// With fewer than seven entries the result is empty.
QByteArray IOTLogin::apiServerEntry() const
{
    if (serverList.size() <= kApiServerEntry)
        return {};
    // An entry of kApiServerField - 1 bytes fits together with its zero; one of kApiServerField
    // bytes comes back empty.
    const QByteArray entry = serverList.at(kApiServerEntry).toUtf8();
    // The SDK's field holds the text and its terminating zero; a longer entry is refused, not cut.
    return entry.size() < kApiServerField ? entry : QByteArray();
}

void IOTLogin::loadserver()
{
    serverList = parseServers(readResource("./rc/server.txt"));
    QVHttpReq *http = getQVHttpReqInterface();
    const QByteArray entry = apiServerEntry();
    if (entry.isEmpty())
        qWarning() << "apiServer: ./rc/server.txt has no usable entry" << kApiServerEntry
                   << "(entries:" << serverList.size() << "); logins are refused";
    // Runs even when entry is empty. The copy limit leaves the last byte of the field for the
    // terminating zero.
    cloudlogic::copyField(http->apiServer, sizeof http->apiServer, entry, sizeof http->apiServer - 1);
    qDebug() << "apiServer" << http->apiServer << entry;
}

void IOTLogin::loadcountry()
{
    // The old entries are deleted before the list is replaced, so calling this again does not leak
    // them.
    qDeleteAll(countryList);
    countryList = parseCountries(readResource(countryFileFor(ConfigInfo::GetInstance()->getVmsLngType())));
}

QString IOTLogin::defaultCountryCode(const QStringList &uiLanguages)
{
    // Plain substring test, and the first match wins: "zh-CN" gives "CN", but "zh-Hans" has
    // neither "cn" nor "CN" and falls through to "US".
    for (const QString &language : uiLanguages) {
        if (language.contains("cn") || language.contains("CN")) {
            qDebug() << "Detected Chinese language:" << language;
            return QStringLiteral("CN");
        }
    }
    return QStringLiteral("US");
}

int IOTLogin::selectCountry(const QList<countryInfo *> &list, const QString &defaultCode,
                            int storedPhoneCode)
{
    // Defaults to index 0; the last entry matching defaultCode wins, then the last entry matching
    // a stored phone code wins over that. Example: CN at 5 and stored code 44 at 9 selects 9. -1
    // means no code is stored; phone codes that are not numbers are skipped.
    int selected = list.isEmpty() ? -1 : 0;
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i)->countryCode == defaultCode)
            selected = i;
    }
    if (storedPhoneCode != -1) {
        for (int i = 0; i < list.size(); ++i) {
            bool ok = false;
            if (list.at(i)->phoneCode.toInt(&ok, 10) == storedPhoneCode && ok)
                selected = i;
        }
    }
    return selected;
}

// ---- Language -------------------------------------------------------------------------------

bool IOTLogin::isLocalChinese()
{
    return QLocale().language() == QLocale::Chinese;
}

void IOTLogin::updateLngType()
{
    const int type = ConfigInfo::GetInstance()->getVmsLngType();
    // -1 sends nothing; values outside 0..3 send an empty language string.
    if (type == -1)
        return;
    static const char *const names[] = {"zh", "en", "ko", "cz"};
    const char *lang = (type >= 0 && type < 4) ? names[type] : "";
    getQVHttpReqInterface()->updateLanguageType(lang, [](int code) {
        // The SDK's answer is only logged: 1001 at level 2, any other code at level 4.
        const char *base = cloudlogic::sourceName(__FILE__);
        if (code == 1001)
            kes_print_log(2, "qvsdk-jni", "[http] updateLngType => ok [%s:%d:%s]\n", base, __LINE__,
                          "updateLngType");
        else
            kes_print_log(4, "qvsdk-jni", "[http] updateLngType => failed(%d) [%s:%d:%s]\n", code, base,
                          __LINE__, "updateLngType");
    });
}

// ---- Session answers ------------------------------------------------------------------------

void IOTLogin::sltCallBackLoginResult(int result, QString LoginInfo)
{
    Q_UNUSED(LoginInfo);
    // Success hides the window; any other result clears the stored IoT server. The form is
    // refreshed in both cases.
    if (result == 1001)
        hide();
    else
        ConfigInfo::GetInstance()->setIotServer(QString());
    updateView();
}

// ---- Window ---------------------------------------------------------------------------------

void IOTLogin::initUi()
{
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setWindowModality(Qt::ApplicationModal);

    velkor::addPanelShadow(ui->stackedWidget, this);
    velkor::setPanelWindow(this, ui->stackedWidget, {"IOTLogin_widget_5", "IOTLogin_widget_6"});
    // Null when the effect on the stacked widget is not a drop shadow.
    shadowEffect = qobject_cast<QGraphicsDropShadowEffect *>(ui->stackedWidget->graphicsEffect());

    setTextAt(ui->IOTLogin_label, 18, tr("Velkor 账号登录"));
    setTextAt(ui->IOTLogin_label_5, 18, tr("Velkor 账号登录"));
    setTextAt(ui->IOTLogin_label_2, 16, tr("国家"));
    setTextAt(ui->IOTLogin_label_3, 16, tr("账号"));
    setTextAt(ui->IOTLogin_label_4, 16, tr("密码"));
    ui->IOTLogin_checkBox->setFont(velkor::appFont(16));
    ui->IOTLogin_checkBox_2->setFont(velkor::appFont(16));
    QFont normal = velkor::appFont(16);
    normal.setWeight(QFont::Normal);
    ui->IOTLogin_loginBtn->setFont(normal);
    ui->IOTLogin_countrylist->setFont(normal);
    ui->IOTLogin_account->setFont(normal);
    ui->IOTLogin_password->setFont(normal);

    ui->IOTLogin_loginBtn->setText(tr("登录"));
    // Starts disabled whatever updateView set; applyLoginButtonRule enables it once both fields
    // are filled.
    ui->IOTLogin_loginBtn->setEnabled(false);
    ui->IOTLogin_loginBtn->setStyleSheet(kDisabledLoginSheet);

    for (QPushButton *close : {ui->IOTLogin_closeBtn, ui->IOTLogin_closeBtn_2}) {
        close->setIcon(QIcon(":/image-velkor/white_close.png"));
        close->setFlat(true);
    }

    // The stored account is filled in before textChanged is connected, so this fill does not run
    // applyLoginButtonRule.
    ui->IOTLogin_account->setText(ConfigInfo::GetInstance()->getUserAccount());
    ui->IOTLogin_account->setPlaceholderText(tr("请输入账号"));
    ui->IOTLogin_password->setPlaceholderText(tr("请输入密码"));
    ui->IOTLogin_password->setEchoMode(QLineEdit::Password);

    // The typed password is never logged, only its length.
    connect(ui->IOTLogin_account, &QLineEdit::textChanged, ui->IOTLogin_account,
            [this](const QString &text) {
                qDebug() << "IOTLogin_account" << text;
                applyLoginButtonRule();
            }, Qt::DirectConnection);
    connect(ui->IOTLogin_password, &QLineEdit::textChanged, ui->IOTLogin_password,
            [this](const QString &text) {
                qDebug() << "IOTLogin_password" << "length" << text.size();
                applyLoginButtonRule();
            }, Qt::DirectConnection);

    setTextAt(ui->IOTLogin_label_QR_Fail, 24, tr("二维码已失效"));
    setTextAt(ui->QR_refresh_button_Fail, 24, tr("点击刷新"));
    setTextAt(ui->QR_Label_Success_2, 20, tr("请使用Velkor APP扫码登录"));
    connect(ui->QR_refresh_button_Fail, &QPushButton::clicked, this, &IOTLogin::requestQrCode);

    ui->QR_Label_Fail->setPixmap(QPixmap(":/image-velkor/warning.png").scaled(60, 60, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    ui->capsLabel->setPixmap(QPixmap(":/image-velkor/caps.png").scaled(24, 24, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    // The overlay shows until requestQrCode's answer brings an image.
    showQrExpired();

    connect(ui->QR_pushbutton, &QPushButton::clicked, this, &IOTLogin::qrButtonClickedToScan);
    connect(ui->QR_pushbutton2, &QPushButton::clicked, this, &IOTLogin::qrButtonClickedToLogin);
    connect(ui->IOTLogin_closeBtn, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->IOTLogin_closeBtn_2, &QPushButton::clicked, this, &QWidget::close);

    // The boxes are checked before stateChanged is connected, so start-up does not call
    // changeCheckBoxStatus.
    automaticLogin = ConfigInfo::GetInstance()->getConfigAutomaticLogin();
    if (automaticLogin) {
        ui->IOTLogin_checkBox->setChecked(true);
        ui->IOTLogin_checkBox_2->setChecked(true);
    }
    connect(ui->IOTLogin_checkBox, &QCheckBox::stateChanged, this, &IOTLogin::changeCheckBoxStatus);
    connect(ui->IOTLogin_checkBox_2, &QCheckBox::stateChanged, this, &IOTLogin::changeCheckBoxStatus);
    // Without automatic login, the stored token, server, user id, device list and message list are
    // cleared and written to the configuration at start-up.
    if (!automaticLogin)
        forgetStoredCloudLogin();

    requestQrCode();

    // rect().center() is local, so subtracting it centres the window on the primary screen's free
    // area.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// Returns a pointer into the configuration's vector; it stays valid only until that vector
// changes.
account_info_t *IOTLogin::configuredAccountEntry() const
{
    ConfigInfo *config = ConfigInfo::GetInstance();
    for (account_info_t &entry : *config->getAccountVec()) {
        if (entry.account == config->getConfigAccount())
            return &entry;
    }
    return nullptr;
}

void IOTLogin::forgetStoredCloudLogin()
{
    ConfigInfo *config = ConfigInfo::GetInstance();
    config->setUserToken(QString());
    config->setIotServer(QString());
    config->setUserID(0);
    if (account_info_t *entry = configuredAccountEntry()) {
        entry->userToken.clear();
        entry->deviceNumVec.clear();
        entry->userID = 0;
    }
    config->getIsMessageShowSNList()->clear();
    // All the cleared values are written in one save.
    config->wirteConfig();
}

void IOTLogin::applyLoginButtonRule()
{
    const QString accountText = ui->IOTLogin_account->text();
    // Needs a non-empty account without emoji and a non-empty password.
    const bool enable = !containsEmoji(accountText) && !accountText.isEmpty()
                        && !ui->IOTLogin_password->text().isEmpty();
    ui->IOTLogin_loginBtn->setEnabled(enable);
    ui->IOTLogin_loginBtn->setStyleSheet(enable ? kEnabledLoginSheet : kDisabledLoginSheet);
}

bool IOTLogin::containsEmoji(const QString &text)
{
    const int n = text.size();
    for (int i = 0; i < n; ++i) {
        const ushort unit = text.at(i).unicode();
        // A high surrogate followed by a low one is decoded. Example: U+1F600 is 0xD83D 0xDE00,
        // giving 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, inside 0x1F300 to 0x1F64F, so the
        // result is true. An unpaired high surrogate is skipped.
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (i + 1 < n) {
                const ushort low = text.at(i + 1).unicode();
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    const uint cp = 0x10000 + ((uint(unit) - 0xD800) << 10) + (uint(low) - 0xDC00);
                    if ((cp >= 0x1F1E6 && cp <= 0x1F1FF) || (cp >= 0x1F300 && cp <= 0x1F64F)
                        || (cp >= 0x1F680 && cp <= 0x1F6FF))
                        return true;
                    ++i;
                }
            }
            continue;
        }
        // Code units in this BMP range count as emoji; a lone low surrogate is outside it and
        // passes.
        if (unit >= 0x2600 && unit <= 0x27BF)
            return true;
    }
    return false;
}

void IOTLogin::updateView()
{
    qDebug() << "updateView";
    QString text;
    bool enabled = false;
    switch (loginStatus) {
    case LoginLoggingIn: text = tr("登录中"); enabled = false; break;
    case LoginLoggedIn: text = tr("登录成功"); enabled = false; break;
    case LoginIdle: text = tr("登录"); enabled = true; break;
    // An unknown status returns without touching the form.
    default: return;
    }
    ui->IOTLogin_countrylist->setEnabled(enabled);
    ui->IOTLogin_account->setEnabled(enabled);
    ui->IOTLogin_password->setEnabled(enabled);
    ui->IOTLogin_loginBtn->setEnabled(enabled);
    ui->IOTLogin_loginBtn->setText(text);
}

bool IOTLogin::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->IOTLogin_loginBtn) {
        // The button stays disabled while a field is empty, yet a click on it has to say which
        // one is missing. The press is the button's: it neither focuses the page nor drags.
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick
            && type != QEvent::MouseButtonRelease)
            return false;
        auto *mouse = static_cast<QMouseEvent *>(event);
        QPushButton *button = ui->IOTLogin_loginBtn;
        // Only a left click on the disabled button, while idle and with a field empty, is taken
        // over. Every other event is passed on.
        if (button->isEnabled() || mouse->button() != Qt::LeftButton || loginStatus != LoginIdle
            || (!ui->IOTLogin_account->text().isEmpty() && !ui->IOTLogin_password->text().isEmpty()))
            return false;
        // Any press, double click or release taken over is swallowed. Only a release inside the
        // button calls userQVHttpRedirect.
        if (type == QEvent::MouseButtonRelease && button->rect().contains(mouse->pos()))
            userQVHttpRedirect();
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        qDebug() << "eventFilter" << key->key();
        // Return starts a login only in the state where a click could. The key event is still
        // passed on.
        if (key->key() == Qt::Key_Return && loginStatus == LoginIdle
            && ui->IOTLogin_loginBtn->isEnabled())
            userQVHttpRedirect();
        // Caps Lock and focus on the password only hide the hint; no code in this file shows it.
        if (key->key() == Qt::Key_CapsLock)
            ui->capsLabel->hide();
    } else if (event->type() == QEvent::FocusIn && watched == ui->IOTLogin_password) {
        ui->capsLabel->hide();
    } else if (event->type() == QEvent::MouseButtonPress
               && (watched == ui->IOTLogin_widget_5 || watched == ui->IOTLogin_widget_6)) {
        // A press on either panel moves focus to that panel and away from the line edits.
        static_cast<QWidget *>(watched)->setFocus(Qt::OtherFocusReason);
    }
    return false;
}

void IOTLogin::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        // Stores the cursor's offset from the window's corner. For this frameless top-level, pos()
        // + event->pos() is the cursor's global position, so the move keeps that offset.
        dragOffset = event->globalPos() - pos();
        dragging = true;
    }
}

void IOTLogin::mouseMoveEvent(QMouseEvent *event)
{
    if (dragging)
        move(pos() + event->pos() - dragOffset);
}

void IOTLogin::mouseReleaseEvent(QMouseEvent *event)
{
    // Only releasing the left button ends the drag.
    if (event->button() == Qt::LeftButton)
        dragging = false;
}

// ---- QR page --------------------------------------------------------------------------------

void IOTLogin::showQrExpired()
{
    ui->QR_Label_Success->hide();
    ui->QR_Label_Success_2->hide();
    ui->QR_Label_Fail->show();
    ui->IOTLogin_label_QR_Fail->show();
    ui->QR_refresh_button_Fail->show();
}

bool IOTLogin::showQrCode(const QString &text)
{
    // A null image means the text could not be encoded; the overlay is shown and false returned.
    const QImage image = ZXingWriter().generateQRCode(text);
    if (image.isNull()) {
        qWarning() << "QR code text cannot be encoded, length" << text.size();
        showQrExpired();
        return false;
    }
    ui->QR_Label_Success->setPixmap(QPixmap::fromImage(image));
    ui->QR_Label_Fail->hide();
    ui->IOTLogin_label_QR_Fail->hide();
    ui->QR_refresh_button_Fail->hide();
    ui->QR_Label_Success->show();
    ui->QR_Label_Success_2->show();
    return true;
}

void IOTLogin::requestQrCode()
{
    // The SDK may answer after the session is gone, so the QPointer check drops such answers. Any
    // code other than 1001 emits an empty string, and only the text's length is logged.
    QPointer<IOTLogin> self(this);
    getQVHttpReqInterface()->getQrCodeInfo([self](int code, const std::string &text) {
        if (!self)
            return;
        qDebug() << "getQrCodeInfo" << "length" << text.size();
        emit self->getQrCodeInfoSignal(code == 1001 ? QString::fromStdString(text) : QString());
    });
}
