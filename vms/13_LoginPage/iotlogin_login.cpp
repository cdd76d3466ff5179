// Logins and logout of the cloud session: password, stored token and QR code; the token store;
// logout and the expired-session path.
#include "iotlogin.h"

#include "13_LoginPage/boundedanswer.h"
#include "13_LoginPage/cloudlogic.h"
#include "13_LoginPage/iotloginform.h"
#include "config/configinfo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QLineEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QThread>
#include <QTimer>

namespace {

// The watchdog gives a password or stored-token login this long before it is abandoned.
const char *const kTag = "qvsdk-jni";
const int kLoginTimeoutMs = 20000;
// This is the pause before one QR login server is polled again after an answer that is neither
// success nor failure.
const int kQrPollDelayMs = 500;
// Index of the QR page in the stacked widget; index 0 is the password form.
const int kQrPage = 1;

// The "[file:line:function]" tail; answers run in lambdas, so the function is named.
#define LOGIN_SITE(function) cloudlogic::sourceName(__FILE__), __LINE__, function

// The SDK fields a token or QR login writes before the IoT login; false (nothing usable
// written) when a text does not fit its field.
bool writeSessionFields(const QByteArray &country, const QByteArray &phone, const QByteArray &account,
                        const QByteArray &token, int64_t userId, const QByteArray &iotServer)
{
    QVHttpReq *http = getQVHttpReqInterface();
    // Each text is capped at 15, 63, 126 or 31 bytes. Because each copy comes before `&& ok`, a
    // failed copy does not short-circuit the ones after it.
    bool ok = cloudlogic::copyField(http->countryCode, sizeof http->countryCode, country, 15);
    ok = cloudlogic::copyField(http->phoneCode, sizeof http->phoneCode, phone, 15) && ok;
    ok = cloudlogic::copyField(http->account, sizeof http->account, account, 63) && ok;
    ok = cloudlogic::copyField(http->token, sizeof http->token, token, 126) && ok;
    ok = cloudlogic::copyField(http->iotServer, sizeof http->iotServer, iotServer, 31) && ok;
    // userId and loginStatus are written even when a text did not fit.
    http->userId = userId;
    http->loginStatus = 1;
    if (!ok)
        qWarning() << "check [session field too long]: country" << country.size() << "phone" << phone.size()
                   << "account" << account.size() << "token" << token.size() << "iot server" << iotServer.size();
    return ok;
}

} // namespace

void IOTLogin::initLoginFlows()
{
    // Token-invalid answers from the HTTP layer take the same expired-session path as the expiry
    // push from MQTT.
    getQVHttpReqInterface()->RegisterTokenInvalidCallback(
        [this](int code, const HttpResponsePtr &response) { tokenInvalidToLoginout(code, response); });
    // changeUserToken runs on a login and also on a logout, since httpLogoutDelInfo emits this
    // signal with the status already idle.
    connect(this, &IOTLogin::iotuserQVHttpLoginSuccess, this, &IOTLogin::changeUserToken);
    connect(this, &IOTLogin::httpLogoutSuccess, this, &IOTLogin::httpLogoutDelInfo);
    connect(this, &IOTLogin::httpInfoClear, this, &IOTLogin::httpToClear);
    connect(this, &IOTLogin::tokenInvalidSignal, this, &IOTLogin::tokenInvalidVoid);
    connect(this, &IOTLogin::httpRedirectSuccess, this, &IOTLogin::userQVHttpLogin);
    connect(this, &IOTLogin::getQrCodeLoginInfoSignal, this, &IOTLogin::getQrCodeLoginInfoVoid);
    connect(this, &IOTLogin::getQrCodeLoginInfoFailSignal, this, &IOTLogin::getQrCodeLoginInfoFailVoid);
    connect(this, &IOTLogin::getQrCodeLoginInfoSuccessSignal, this, &IOTLogin::getQrCodeLoginInfoSuccessVoid);
    // A watchdog that gives up on a login shows the idle form and drops that login's late answers.
    connect(loginTimeoutTimer, &QTimer::timeout, this, [this] {
        // When the watchdog fires during a login, the form is set back to idle and the attempt is
        // abandoned. If the session already reached LoginLoggedIn, both checks fail and nothing
        // happens.
        if (loginStatus == LoginLoggingIn) {
            loginStatus = LoginIdle;
            updateView();
        }
        if (loginStatus == LoginIdle) {
            qWarning() << "login watchdog: login abandoned after" << kLoginTimeoutMs << "ms";
            // abandonLoginAttempt bumps the attempt number, so answers that carry the old one fail
            // isCurrentAttempt.
            abandonLoginAttempt();
        }
    });
}

// ---- Attempts ---------------------------------------------------------------------------------

bool IOTLogin::answerTarget(const QPointer<IOTLogin> &self)
{
    // An answer is dropped when the session object is gone (the QPointer is null) or when the
    // callback runs on a thread other than the session's.
    if (!self)
        return false;
    if (QThread::currentThread() != self->thread()) {
        qDebug() << "cloud answer after the session's thread ended: dropped";
        return false;
    }
    return true;
}

int IOTLogin::beginLoginAttempt()
{
    // Clearing the flag lets the new login upload the crash dumps once.
    dumpUploadDone = false;
    // The pre-increment returns the new number, which each callback captures and compares later.
    return ++loginAttempt;
}

// A password or stored-token login starts: the form shows it and the watchdog runs.
int IOTLogin::startAccountLogin(bool interactive)
{
    // `interactive` later picks which failure text the IoT configuration step shows.
    const int attempt = beginLoginAttempt();
    loginStatus = LoginLoggingIn;
    updateView();
    loginTimeoutTimer->start(kLoginTimeoutMs);
    interactiveLogin = interactive;
    return attempt;
}

void IOTLogin::takeCountryCodes(const QString &countryText)
{
    // The country and phone codes are split out of the combo box's display text.
    const cloudlogic::CountryCodes codes = cloudlogic::splitCountryText(countryText);
    countryCode = codes.countryCode;
    phoneCode = codes.phoneCode;
}

void IOTLogin::endLoginAttempt()
{
    // Unlike abandonLoginAttempt, the attempt number is kept, so answers still on their way for
    // this attempt stay valid.
    loginTimeoutTimer->stop();
}

void IOTLogin::abandonLoginAttempt()
{
    ++loginAttempt;
    loginTimeoutTimer->stop();
}

// The common end of a failed login step: the result signal, the idle form and, unless the
// session was refused (1023), the failure text.
void IOTLogin::failLoginStep(int code, bool showText, const QString &text)
{
    endLoginAttempt();
    loginStatus = LoginIdle;
    updateView();
    // A 1023 shows no failure text, but the result signal is still emitted.
    if (code == 1023)
        qDebug() << "1023";
    else if (showText)
        emit iotuserQVHttpLoginFall(text);
    emit sigCallBackLoginResult(code, QString());
}

// ---- Password login ---------------------------------------------------------------------------

void IOTLogin::userQVHttpRedirect()
{
    // Empty input or a missing API server only shows a message; no attempt or watchdog is started.
    if (ui->IOTLogin_account->text().isEmpty()) {
        emit iotuserQVHttpLoginFall(tr("账号不能为空"));
        return;
    }
    if (ui->IOTLogin_password->text().isEmpty()) {
        emit iotuserQVHttpLoginFall(tr("密码不能为空"));
        return;
    }
    if (apiServerEntry().isEmpty()) {
        qWarning() << "userQVHttpRedirect: no API server configured";
        emit iotuserQVHttpLoginFall(tr("登录失败"));
        return;
    }
    QComboBox *countryBox = ui->IOTLogin_countrylist;
    // If no entry's text matches the combo's current text, countryIndex keeps its earlier value,
    // and the combo is set back to that earlier entry before the codes are taken.
    for (int i = 0; i < countryList.size(); ++i) {
        if (countryList.at(i)->displayText == countryBox->currentText()) {
            countryIndex = i;
            break;
        }
    }
    countryBox->setCurrentIndex(countryIndex);
    takeCountryCodes(countryBox->currentText());
    // Blanks are trimmed from the account; the password is taken as typed.
    account = cloudlogic::trimBlanks(ui->IOTLogin_account->text().toUtf8());
    password = ui->IOTLogin_password->text().toUtf8();
    apiServer = apiServerEntry();
    const int attempt = startAccountLogin(true);

    QPointer<IOTLogin> self(this);
    // The account is copied so the log lines name this attempt's account even if the member
    // changes before the answer.
    const QByteArray who = account;
    getQVHttpReqInterface()->redirect(cloudlogic::kBrand, apiServer.constData(), countryCode.constData(),
                                      phoneCode.constData(), account.constData(),
                                      [self, attempt, who](int code) {
        if (!answerTarget(self) || !self->isCurrentAttempt(attempt))
            return;
        if (code == 1001) {
            kes_print_log(2, kTag, "[http] redirect %s => ok [%s:%d:%s]\n", who.constData(), LOGIN_SITE("userQVHttpRedirect"));
            // This continues in userQVHttpLogin, which reads loginAttempt itself and so carries
            // this attempt on.
            emit self->httpRedirectSuccess();
            return;
        }
        self->failLoginStep(code, true, tr("登录失败"));
        kes_print_log(4, kTag, "[http] redirect %s =>%d failed [%s:%d:%s]\n", who.constData(), code, LOGIN_SITE("userQVHttpRedirect"));
    });
}

void IOTLogin::userQVHttpLogin()
{
    // The current attempt is read, not started. A newer login or the watchdog between the redirect
    // and this answer makes the answer stale.
    const int attempt = loginAttempt;
    QPointer<IOTLogin> self(this);
    const QByteArray who = account;
    getQVHttpReqInterface()->login(countryCode.constData(), phoneCode.constData(), account.constData(),
                                   password.constData(), [self, attempt, who](int code) {
        if (!answerTarget(self) || !self->isCurrentAttempt(attempt))
            return;
        if (code != 1001) {
            self->failLoginStep(code, true, tr("账号或密码有误"));
            kes_print_log(4, kTag, "[http]  %s =>%d failed [%s:%d:%s]\n", who.constData(), code, LOGIN_SITE("userQVHttpLogin"));
            return;
        }
        kes_print_log(2, kTag, "[http]  %s => %d ok [%s:%d:%s]\n", who.constData(), code, LOGIN_SITE("userQVHttpLogin"));
        // LoggedIn is set before the success signal, so changeUserToken stores the token rather
        // than forgetting it. A watchdog that fires later leaves a LoggedIn session alone.
        self->loginStatus = LoginLoggedIn;
        emit self->iotuserQVHttpLoginSuccess(QString());
        QVHttpReq *http = getQVHttpReqInterface();
        const QByteArray iotServer = cloudlogic::fieldText(http->iotServer, sizeof http->iotServer);
        // The IoT login runs only when the cloud returned an IoT server; the success signal then
        // starts the IoT configuration fetch in either case.
        if (!iotServer.isEmpty()) {
            ConfigInfo::GetInstance()->setIotServer(QString::fromUtf8(iotServer));
            self->loginIotServer();
        }
        emit self->userQVHttpToLoginSuccess();
    });
}

// ---- Stored-token login -----------------------------------------------------------------------

void IOTLogin::userQVHttpToLogin(ResultCodeCallBack callback)
{
    emit iotLoginToLogin();
    takeCountryCodes(ui->IOTLogin_countrylist->currentText());
    ConfigInfo *config = ConfigInfo::GetInstance();
    account = config->getUserAccount().toUtf8();
    ui->IOTLogin_account->setText(config->getUserAccount());
    apiServer = apiServerEntry();
    // A stored-token login is non-interactive, so its failures show the expired-login text.
    const int attempt = startAccountLogin(false);

    if (apiServer.isEmpty()) {
        qWarning() << "userQVHttpToLogin: no API server configured";
        // The failure is deferred to the event loop, so it reaches the caller after this call
        // returns. It is skipped if another attempt has started in the meantime.
        QTimer::singleShot(0, this, [this, attempt, callback] {
            if (!isCurrentAttempt(attempt))
                return;
            failLoginStep(-1, true, tr("登录失效"));
            if (callback)
                callback(-1);
        });
        return;
    }

    QPointer<IOTLogin> self(this);
    const QByteArray who = account;
    getQVHttpReqInterface()->redirect(cloudlogic::kBrand, apiServer.constData(), countryCode.constData(),
                                      phoneCode.constData(), account.constData(),
                                      [self, attempt, who, callback](int code) {
        if (!answerTarget(self) || !self->isCurrentAttempt(attempt))
            return;
        if (code == 1001) {
            kes_print_log(2, kTag, "[http] redirect %s => ok [%s:%d:%s]\n", who.constData(), LOGIN_SITE("userQVHttpToLogin"));
            ConfigInfo *config = ConfigInfo::GetInstance();
            // The stored token, user id and IoT server go into the SDK fields in place of a
            // password login, and loginIotServer reads them.
            if (writeSessionFields(self->countryCode, self->phoneCode, who, config->getUserToken().toUtf8(),
                                   config->getUserID(), config->getIotServer().toUtf8())) {
                self->updateLngType();
                self->loginIotServer();
                emit self->userQVHttpToLoginSuccess();
            } else {
                // Fields that did not fit are reported as -1 to both failLoginStep and the
                // caller's callback.
                code = -1;
                self->failLoginStep(code, true, tr("登录失效"));
            }
        } else {
            self->failLoginStep(code, true, tr("登录失效"));
            kes_print_log(4, kTag, "[http] redirect %s =>%d failed [%s:%d:%s]\n", who.constData(), code, LOGIN_SITE("userQVHttpToLogin"));
        }
        // The callback gets the final code only for a current answer; stale answers return before
        // reaching it.
        if (callback)
            callback(code);
    });
}

// ---- Token store ------------------------------------------------------------------------------

void IOTLogin::changeUserToken(QString text)
{
    Q_UNUSED(text);
    ConfigInfo *config = ConfigInfo::GetInstance();
    accountVec = config->getAccountVec();
    config->setConfigAutomaticLogin(automaticLogin);
    // On a logout the status is no longer LoggedIn, so the stored cloud login is forgotten instead
    // of saved.
    if (loginStatus != LoginLoggedIn) {
        forgetStoredCloudLogin();
        return;
    }
    QVHttpReq *http = getQVHttpReqInterface();
    // The configured account entry is fetched before the account is updated below.
    account_info_t *entry = configuredAccountEntry();
    config->setUserAccount(QString::fromUtf8(cloudlogic::fieldText(http->account, sizeof http->account)));
    requestDumpUploadOnce();
    if (automaticLogin) {
        const QString token = QString::fromUtf8(cloudlogic::fieldText(http->token, sizeof http->token));
        const QByteArray cc = cloudlogic::fieldText(http->countryCode, sizeof http->countryCode);
        const QByteArray pc = cloudlogic::fieldText(http->phoneCode, sizeof http->phoneCode);
        config->setUserToken(token);
        config->setUserID(http->userId);
        // The combo box selects the country whose code matches; if none matches, the selection
        // stays as it is.
        for (int i = 0; i < countryList.size(); ++i) {
            if (countryList.at(i)->countryCode.toUtf8() == cc) {
                ui->IOTLogin_countrylist->setCurrentIndex(i);
                break;
            }
        }
        bool ok = false;
        // The phone code is parsed in base 10; an empty or non-numeric code is stored as -1.
        const int phone = pc.toInt(&ok, 10);
        config->setUserCountry(ok ? phone : -1);
        if (entry) {
            entry->userToken = token;
            entry->userID = http->userId;
        }
    }
    // The configuration is written on every logged-in call, whether or not automatic login is on.
    config->wirteConfig();
}

// The crash dumps go up once per login, however often the login is reported.
void IOTLogin::requestDumpUploadOnce()
{
    // The flag is cleared only when a login attempt begins.
    if (dumpUploadDone)
        return;
    dumpUploadDone = true;
    ++dumpUploadCount;
    zipDumpFolderInThread();
}

// ---- QR login ---------------------------------------------------------------------------------

void IOTLogin::getQrCodeInfoVoid(QString str)
{
    // Expiry bumps the generation, so every outstanding poll answer and every scheduled repoll for
    // the old code is dropped.
    auto expire = [this] {
        showQrExpired();
        qrCodeTimer->stop();
        qrValid = false;
        qrPolling = false;
        ++qrGeneration;
        qrPollsInFlight.clear();
    };
    // An empty text is how the failure path expires the code once all servers have failed.
    if (str.isEmpty()) {
        expire();
        return;
    }
    // The server lists are rebuilt for each code, so failures counted for the old code do not
    // carry over.
    failedServerList.clear();
    serverUrlList.clear();
    const cloudlogic::QrCodeInfo info = cloudlogic::parseQrCodeInfo(str);
    if (!info.json) {
        qWarning() << "getQrCodeInfoVoid error";
        expire();
        return;
    }
    // An answer with a result but missing fields expires the code. Servers not allowed are left
    // out of the poll list.
    if (info.hasResult) {
        if (!info.complete) {
            qWarning() << "getQrCodeInfoVoid error";
            expire();
            return;
        }
        for (const QString &server : info.servers) {
            if (cloudlogic::loginServerAllowed(server))
                serverUrlList.append(server);
            else
                qWarning() << "QR login server refused (https only):" << server;
        }
        durationSecond = info.durationSecond;
        qrCodeText = info.code;
    }
    // Without "result" the previous code shows again; a list of refused servers leaves nothing
    // to poll.
    if (qrCodeText.isEmpty() || (serverUrlList.isEmpty() && !info.servers.isEmpty())) {
        qWarning() << "getQrCodeInfoVoid error";
        expire();
        return;
    }
    // If the code cannot be shown, it is expired rather than polled.
    if (!showQrCode(qrCodeText)) {
        expire();
        return;
    }
    // The generation is bumped only once the new code shows, so answers for the previous code are
    // dropped from here on.
    ++qrGeneration;
    qrPollsInFlight.clear();
    if (ui->stackedWidget->currentIndex() == kQrPage) {
        // On the QR page the timer runs 3 s short of the code's lifetime (60 s gives 57000 ms;
        // under 3 s gives 0) and every server is polled. Off the page the timer runs the full
        // time, and polling waits for qrButtonClickedToScan.
        qrCodeTimer->start(qMax(0, durationSecond * 1000 - 3000));
        qrValid = true;
        qrPolling = true;
        for (const QString &server : qAsConst(serverUrlList))
            pollQrServer(server);
    } else {
        qrCodeTimer->start(durationSecond * 1000);
        qrValid = true;
        qrPolling = false;
    }
}

// One poll of one login server for the current code; its answer comes back as one of the three
// QR signals. Answers for an earlier code are dropped.
void IOTLogin::pollQrServer(const QString &serverUrl)
{
    // Marking the server as in flight keeps qrButtonClickedToScan from starting a second poll of
    // it.
    qrPollsInFlight.insert(serverUrl);
    QPointer<IOTLogin> self(this);
    const int generation = qrGeneration;
    getQVHttpReqInterface()->getQrCodeLoginInfo(serverUrl.toUtf8().constData(), qrCodeText.toStdString(),
                                                [self, generation, serverUrl](int code, const std::string &text) {
        // Answers for an earlier generation are dropped; their in-flight marks were already
        // cleared when the generation moved on.
        if (!answerTarget(self) || generation != self->qrGeneration)
            return;
        self->qrPollsInFlight.remove(serverUrl);
        // -1 counts the server as failed and 1001 carries the login info; any other code leads to
        // another poll of that server.
        if (code == -1)
            emit self->getQrCodeLoginInfoFailSignal(serverUrl);
        else if (code == 1001)
            emit self->getQrCodeLoginInfoSuccessSignal(serverUrl, QString::fromStdString(text));
        else
            emit self->getQrCodeLoginInfoSignal(serverUrl);
    });
}

void IOTLogin::getQrCodeLoginInfoVoid(QString serverUrl)
{
    // A server that answered is no longer counted as failed.
    failedServerList.removeAll(serverUrl);
    if (!qrValid || !qrPolling)
        return;
    // An empty server URL stops polling and the code's timer.
    if (serverUrl.isEmpty()) {
        qrValid = false;
        qrPolling = false;
        qrCodeTimer->stop();
        return;
    }
    // Off the QR page no repoll is scheduled and the server is not marked in flight, so returning
    // to the page polls it again.
    if (ui->stackedWidget->currentIndex() != kQrPage)
        return;
    // The server stays marked in flight during the pause, so the scan button does not add a second
    // poll.
    qrPollsInFlight.insert(serverUrl);
    const int generation = qrGeneration;
    auto *timer = new QTimer(this);
    timer->setSingleShot(true);
    // Each repoll owns its timer, which deletes itself from its own timeout. The checks drop the
    // repoll if the code changed, expired or polling stopped during the pause.
    connect(timer, &QTimer::timeout, this, [this, timer, serverUrl, generation] {
        timer->deleteLater();
        qrPollsInFlight.remove(serverUrl);
        if (generation != qrGeneration || !qrValid || !qrPolling)
            return;
        pollQrServer(serverUrl);
    });
    timer->start(kQrPollDelayMs);
}

void IOTLogin::getQrCodeLoginInfoFailVoid(QString serverUrl)
{
    if (!failedServerList.contains(serverUrl))
        failedServerList.append(serverUrl);
    qDebug() << "getQrCodeLoginInfoFailVoid" << serverUrl << failedServerList.size();
    // The code expires once every server has failed. For example, with two servers, both failing
    // means 2 >= 2 and a new code is asked for; with an empty list, the first failure expires it.
    if (failedServerList.size() >= serverUrlList.size())
        getQrCodeInfoVoid(QString());
}

void IOTLogin::getQrCodeLoginInfoSuccessVoid(QString serverUrl, QString value)
{
    failedServerList.clear();
    qrPolling = false;
    // One sign-in per code: other servers' answers for it are dropped from here on.
    ++qrGeneration;
    qrPollsInFlight.clear();
    const cloudlogic::QrLoginInfo info = cloudlogic::parseQrLoginInfo(value);
    // This login supersedes any other still running, and that one's watchdog with it.
    const int attempt = beginLoginAttempt();
    // The watchdog is stopped and not restarted, so a QR login runs without one.
    loginTimeoutTimer->stop();
    // The login is refused when the answer was incomplete or the server is not allowed, which the
    // log above names as https only.
    if (!info.ok || !cloudlogic::loginServerAllowed(serverUrl)) {
        qWarning() << "QR login answer refused:" << (info.ok ? "server not allowed" : "incomplete answer");
        failLoginStep(-1, true, tr("登录失败"));
        return;
    }
    // The account member takes the nickname, while the redirect and the session fields use
    // userAccount.
    account = info.nickName;
    interactiveLogin = true;
    QPointer<IOTLogin> self(this);
    getQVHttpReqInterface()->redirect(cloudlogic::kBrand, serverUrl.toUtf8().constData(), info.countryCode.constData(),
                                      info.phoneCode.constData(), info.userAccount.constData(),
                                      [self, attempt, info](int code) {
        if (!answerTarget(self) || !self->isCurrentAttempt(attempt))
            return;
        if (code == 1001) {
            kes_print_log(2, kTag, "[http] redirect %s => ok [%s:%d:%s]\n", info.userAccount.constData(), LOGIN_SITE("getQrCodeLoginInfoSuccessVoid"));
            // The IoT server comes from the configuration, not from the QR answer.
            if (writeSessionFields(info.countryCode, info.phoneCode, info.userAccount, info.userToken, info.userId,
                                   ConfigInfo::GetInstance()->getIotServer().toUtf8())) {
                self->loginIotServer();
                emit self->userQVHttpToLoginSuccess();
                return;
            }
            // Fields that did not fit fall through to failLoginStep as -1.
            code = -1;
        }
        self->failLoginStep(code, true, tr("登录失败"));
    });
}

void IOTLogin::qrButtonClickedToScan()
{
    ui->stackedWidget->setCurrentIndex(kQrPage);
    // With no valid code a new one is requested. With a valid code whose polling had paused,
    // polling resumes.
    if (!qrValid) {
        requestQrCode();
    } else if (!qrPolling) {
        qrPolling = true;
        // A server whose earlier poll is still out goes on from that answer.
        for (const QString &server : qAsConst(serverUrlList)) {
            if (!qrPollsInFlight.contains(server))
                pollQrServer(server);
        }
    }
}

void IOTLogin::qrButtonClickedToLogin()
{
    ui->stackedWidget->setCurrentIndex(0);
    // Polling stops without a generation bump: answers still outstanding are still handled, but
    // getQrCodeLoginInfoVoid schedules no repoll while qrPolling is false.
    qrPolling = false;
}

void IOTLogin::changeCheckBoxStatus(int value)
{
    qDebug() << "value =" << value;
    // Any non-zero state, partially checked included, turns automatic login on.
    automaticLogin = value != 0;
    const Qt::CheckState state = automaticLogin ? Qt::Checked : Qt::Unchecked;
    for (QCheckBox *box : {ui->IOTLogin_checkBox, ui->IOTLogin_checkBox_2}) {
        // Signals are blocked, so setting one box does not call this slot again through the other.
        const QSignalBlocker block(box);
        box->setCheckState(state);
    }
}

// ---- Logout -----------------------------------------------------------------------------------

// The start both logouts share: false when one is already running.
bool IOTLogin::beginLogout(const char *which)
{
    // A second logout while one is running is ignored.
    if (logoutRunning) {
        qDebug() << which << ": a logout is already running";
        return false;
    }
    logoutRunning = true;
    // The login attempt is abandoned, so a login answer that arrives during the logout is dropped.
    abandonLoginAttempt();
    emit closeAllQvCamera();
    ++mqttEpoch; // a reconnect still waiting must not start MQTT again
    getQVHttpReqInterface()->stopTavelMQTT();
    return true;
}

void IOTLogin::userQVHttpLoginOut(bool notifyServer)
{
    if (!beginLogout("userQVHttpLoginOut"))
        return;
    // With notifyServer the cloud is told, and the answer's wait is bounded; without it, only the
    // IoT session logs out and the result is reported as 1023.
    if (notifyServer) {
        QPointer<IOTLogin> self(this);
        auto answered = [self](int code) {
            if (!answerTarget(self))
                return;
            emit self->httpLogoutSuccess();
            if (code == 1001)
                kes_print_log(2, kTag, "[http] userQVHttpLoginOut => ok [%s:%d:%s]\n", LOGIN_SITE("userQVHttpLoginOut"));
            else
                qDebug() << "logout" << code;
            emit self->sigCallBackLoginResult(code, QString());
        };
        // An unanswered logout must not leave the session logging out for good: the local
        // logout goes on as if the cloud had refused it.
        getQVHttpReqInterface()->logout(cloudlogic::boundAnswer<int>(
            this, kLogoutAnswerMaxMs, "logout", answered, [answered] { answered(kNoAnswer); }));
    } else {
        getIotPlayer()->iot_logout();
        emit sigCallBackLoginResult(1023, QString());
        emit httpLogoutSuccess();
    }
}

void IOTLogin::userLoginOut()
{
    if (!beginLogout("userLoginOut"))
        return;
    // This path skips httpLogoutDelInfo: the password field and loginStatus are left as they are,
    // and it goes straight to the device wait.
    getIotPlayer()->iot_logout();
    startLogoutWait();
}

void IOTLogin::httpLogoutDelInfo()
{
    qDebug() << "httpLogoutDelInfo";
    ui->IOTLogin_password->clear();
    loginStatus = LoginIdle;
    // The status is already idle here, so this signal leads changeUserToken to forget the stored
    // cloud login.
    emit iotuserQVHttpLoginSuccess(QString());
    startLogoutWait();
}

// Waits for the tiles' cloud players to log out (checkDevices every 100 ms), then ends the run.
void IOTLogin::startLogoutWait()
{
    // Only one wait runs at a time. UniqueConnection keeps repeated logouts from connecting
    // checkDevices twice.
    if (logoutWaiting)
        return;
    logoutWaiting = true;
    logoutWaitClock.start();
    connect(checkDevicesTimer, &QTimer::timeout, this, &IOTLogin::checkDevices, Qt::UniqueConnection);
    // The devices are checked once at once; if that check already ended the wait, the timer is
    // never started.
    checkDevices();
    if (logoutWaiting)
        checkDevicesTimer->start(100);
}

void IOTLogin::httpToClear()
{
    getQVHttpReqInterface()->clearData();
    emit getIotDeviceListSuccess();
}

void IOTLogin::tokenInvalidToLoginout(int code, const HttpResponsePtr &response)
{
    Q_UNUSED(response);
    emit iotuserQVHttpLoginFall(tr("登录信息已过期，请重新登录!"));
    // The flag is true, so the resulting logout notifies the server. The MQTT expiry push passes
    // false and logs out only locally.
    emit tokenInvalidSignal(code, true);
}

void IOTLogin::tokenInvalidVoid(int code, bool flag)
{
    // Only code 1023 logs out; any other code does nothing here.
    if (code == 1023)
        userQVHttpLoginOut(flag);
}
