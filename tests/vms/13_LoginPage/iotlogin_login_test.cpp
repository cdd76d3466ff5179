// Password, stored-token and QR logins against the emulated cloud: the call sequence, every
// failure text, the token store, the watchdog, QR polling and the login-server rule.
#include "cloud_flow_fixture.h"
#include "loginpage.h"

#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QStackedWidget>

using velkor::test::CloudFlowTest;

namespace {

// Call names given to callSequence; every expected sequence below is written using only these
// names.
const std::set<std::string> kRoad = {"redirect", "login", "iot_logout", "iot_login", "getTavelIoTConfig",
                                     "getAllDeviceList", "mqtt.connect", "refresh_all_dp", "updateLanguageType"};

} // namespace

class LoginFlows : public CloudFlowTest
{
};

TEST_F(LoginFlows, PasswordLoginCallsInOrderAndReachesTheLists)
{
    IOTLogin *login = session();
    settle();
    // Clearing after settle keeps the calls made while the session started out of the sequence.
    qvemu::control().clearJournal();
    QSignalSpy results(login, &IOTLogin::sigCallBackLoginResult);
    QSignalSpy falls(login, &IOTLogin::iotuserQVHttpLoginFall);
    QSignalSpy trees(login, &IOTLogin::getIotDeviceListSuccess);
    login->show();

    // Padding on the account feeds the trim check on the redirect below.
    fillForm("  demo@velkor.test  ", kPassword);
    login->userQVHttpRedirect();
    // The state and the button text ("logging in") change at once, before any answer arrives.
    EXPECT_EQ(login->loginStatus, IOTLogin::LoginLoggingIn);
    EXPECT_EQ(login->form()->IOTLogin_loginBtn->text(), "登录中");
    ASSERT_TRUE(waitFor([&] { return results.count() > 0; }));
    settle();

    // updateLanguageType is absent here; it appears only in the stored-token sequence.
    EXPECT_EQ(callSequence(kRoad),
              (std::vector<std::string>{"redirect", "login", "iot_logout", "iot_login", "getTavelIoTConfig",
                                        "getAllDeviceList", "mqtt.connect", "refresh_all_dp"}));
    const auto redirect = calls("redirect");
    ASSERT_EQ(redirect.size(), 1u);
    EXPECT_NE(redirect[0].find("(39,https://api.emu-cloud.velkor.test,US,1,demo@velkor.test)"), std::string::npos)
        << redirect[0] << ": blanks around the account are trimmed";
    const auto iot = calls("iot_login");
    ASSERT_EQ(iot.size(), 1u) << "an unchanged IoT server is not logged in to twice";
    // The journal records the auth code by its byte count only.
    EXPECT_NE(iot[0].find("server_ip=emu-usce-01,clientid=1234567,authcode=(216 bytes)"), std::string::npos) << iot[0];

    // 1001 is the code the success path reports; the checks below show the window hidden and the
    // watchdog stopped after it.
    EXPECT_EQ(results.at(0).at(0).toInt(), 1001);
    EXPECT_TRUE(falls.isEmpty());
    EXPECT_GE(trees.count(), 1);
    EXPECT_EQ(login->loginStatus, IOTLogin::LoginLoggedIn);
    EXPECT_FALSE(login->isVisible()) << "the login window hides on 1001";
    EXPECT_FALSE(login->loginWatchdog()->isActive()) << "the watchdog stops when the login ends";
    EXPECT_EQ(ConfigInfo::GetInstance()->getIotServer(), "emu-usce-01");
    EXPECT_EQ(ConfigInfo::GetInstance()->getUserAccount(), kAccount);
    EXPECT_EQ(login->dumpUploadRequests(), 1) << "the login is reported twice, the dumps go up once";

    const QStringList log = platformLog();
    // Each log line ends with the source file, a line number matched by \d+ and the function, so
    // these patterns hold when lines move.
    EXPECT_TRUE(logged(log, R"(^\[http\] redirect demo@velkor\.test => ok \[iotlogin_login\.cpp:\d+:userQVHttpRedirect\]$)"))
        << log.join('\n').toStdString();
    // Where the redirect line has a word, this line has two blanks.
    EXPECT_TRUE(logged(log, R"(^\[http\]  demo@velkor\.test => 1001 ok \[iotlogin_login\.cpp:\d+:userQVHttpLogin\]$)"));
}

// Empty fields are rejected before any call is made. A typed country that matches nothing is
// replaced before the redirect is sent.
TEST_F(LoginFlows, FormChecksAndCountryFallback)
{
    IOTLogin *login = session();
    QSignalSpy falls(login, &IOTLogin::iotuserQVHttpLoginFall);
    QSignalSpy results(login, &IOTLogin::sigCallBackLoginResult);
    fillForm("", kPassword);
    login->userQVHttpRedirect();
    fillForm(kAccount, "");
    login->userQVHttpRedirect();
    // Each empty field gets its own toast ("account cannot be empty", "password cannot be empty"),
    // and neither starts a login.
    EXPECT_EQ(texts(falls), (QStringList{"账号不能为空", "密码不能为空"}));
    EXPECT_TRUE(results.isEmpty());
    EXPECT_EQ(login->loginStatus, IOTLogin::LoginIdle);

    // A typed country that matches no entry falls back to the last selected one.
    QComboBox *box = login->form()->IOTLogin_countrylist;
    const QString selected = box->currentText();
    box->setEditText("Atlantis(AT) +999");
    qvemu::control().clearJournal();
    // A wrong password lets the flow reach the login answer, so the country sent can be checked
    // and the run ends with the account-or-password text.
    fillForm(kAccount, "not the password");
    login->userQVHttpRedirect();
    // The combo box is reset at once, inside the redirect call.
    EXPECT_EQ(box->currentText(), selected);
    ASSERT_TRUE(waitFor([&] { return results.count() > 0; }));
    const auto redirect = calls("redirect");
    ASSERT_EQ(redirect.size(), 1u);
    // The fallback country appears in the redirect arguments.
    EXPECT_NE(redirect[0].find(",US,1,"), std::string::npos) << redirect[0];
    EXPECT_EQ(texts(falls).last(), "账号或密码有误");
}

// One failing step at a time, password login: the text shown (none for 1023), the code
// reported, the idle form and the stored IoT server cleared.
TEST_F(LoginFlows, PasswordLoginFailureTexts)
{
    struct Case
    {
        const char *call;
        int code;
        const char *text; // null: no text
    };
    // Each failing call is tried once with 1006 (1005 for login) and once with 1023. The 1023 rows
    // expect no toast but the same code in the result.
    const Case cases[] = {
        {"redirect", 1006, "登录失败"},         {"redirect", 1023, nullptr},
        {"login", 1005, "账号或密码有误"},      {"login", 1023, nullptr},
        {"getTavelIoTConfig", 1006, "登录失败"}, {"getTavelIoTConfig", 1023, nullptr},
        {"getAllDeviceList", 1006, "登录失败"},  {"getAllDeviceList", 1023, nullptr},
    };
    IOTLogin *login = session();
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.call) + " " + std::to_string(c.code));
        // A stale server is stored before each row, so the last checks prove the failure cleared
        // it.
        ConfigInfo::GetInstance()->setIotServer("stale-server");
        QSignalSpy falls(login, &IOTLogin::iotuserQVHttpLoginFall);
        QSignalSpy results(login, &IOTLogin::sigCallBackLoginResult);
        // failNext affects only the next call of that name; the steps before it succeed.
        qvemu::control().failNext(c.call, c.code);
        fillForm(kAccount, kPassword);
        login->userQVHttpRedirect();
        ASSERT_TRUE(waitFor([&] { return results.count() > 0; }));
        settle();
        // Rows with a null text expect an empty list.
        EXPECT_EQ(texts(falls), c.text ? QStringList{QString::fromUtf8(c.text)} : QStringList{});
        ASSERT_EQ(results.count(), 1);
        EXPECT_EQ(results.at(0).at(0).toInt(), c.code);
        EXPECT_EQ(login->loginStatus, IOTLogin::LoginIdle);
        EXPECT_EQ(login->form()->IOTLogin_loginBtn->text(), "登录");
        EXPECT_TRUE(ConfigInfo::GetInstance()->getIotServer().isEmpty());
        EXPECT_FALSE(login->loginWatchdog()->isActive());
    }
    // The log checks match lines written by rows earlier in the loop.
    const QStringList log = platformLog();
    EXPECT_TRUE(logged(log, R"(^\[http\] redirect demo@velkor\.test =>1006 failed \[iotlogin_login\.cpp:\d+:userQVHttpRedirect\]$)"));
    EXPECT_TRUE(logged(log, R"(^\[http\]  demo@velkor\.test =>1005 failed \[iotlogin_login\.cpp:\d+:userQVHttpLogin\]$)"));
    // QStringList::contains needs an exact whole line, so these two lines carry no source suffix.
    EXPECT_TRUE(log.contains("[http] getTavelIoTConfig => failed(1006)"));
    EXPECT_TRUE(log.contains("[http]  demo@velkor.test =>1006 failed"));
}

class TokenLogin : public CloudFlowTest
{
protected:
    // Logs in with the password and automatic login on, which stores a real token; then
    // forgets the live session, so the stored login can be used as start-up does.
    void storeLogin()
    {
        session()->form()->IOTLogin_checkBox->setChecked(true);
        ASSERT_TRUE(passwordLogin());
        settle();
        // clearData empties the request interface, so the following token login must fill it
        // again.
        getQVHttpReqInterface()->clearData();
        // loginStatus is public and is set directly back to idle, as at start-up.
        session()->loginStatus = IOTLogin::LoginIdle;
        qvemu::control().clearJournal();
    }
};

TEST_F(TokenLogin, StartUpSignsInWithTheStoredToken)
{
    storeLogin();
    ConfigInfo *config = ConfigInfo::GetInstance();
    ASSERT_FALSE(config->getUserToken().isEmpty());
    ASSERT_EQ(config->getUserID(), 1234567);
    // The expected sequence below has an updateLanguageType call that the password path lacks.
    ASSERT_EQ(config->setVmsLngType(1), 0);

    IOTLogin *login = session();
    QSignalSpy toLogin(login, &IOTLogin::iotLoginToLogin);
    QSignalSpy lists(login, &IOTLogin::userQVHttpGetDeviceListSuccess);
    // Building the login page starts the stored login: iotLoginToLogin fires once and the state is
    // LoggingIn before the constructor returns.
    LoginPage page;
    QSignalSpy updateCheck(&page, &LoginPage::vmsCheckUpdate);
    EXPECT_EQ(page.isAllowCreateVms(), 0);
    EXPECT_EQ(toLogin.count(), 1);
    EXPECT_EQ(login->loginStatus, IOTLogin::LoginLoggingIn);
    ASSERT_TRUE(updateCheck.wait(30000)) << "the caller hears the redirect's code";
    // QSignalSpy::wait returns false if the signal came before waiting began, so the count covers
    // that case.
    ASSERT_TRUE(lists.wait(30000) || lists.count());
    settle();

    // There is no "login" call because the stored token stands in for the password step.
    EXPECT_EQ(callSequence(kRoad),
              (std::vector<std::string>{"redirect", "updateLanguageType", "iot_logout", "iot_login",
                                        "getTavelIoTConfig", "getAllDeviceList", "mqtt.connect", "refresh_all_dp"}));
    QVHttpReq *http = getQVHttpReqInterface();
    EXPECT_STREQ(http->account, kAccount);
    EXPECT_EQ(QString::fromUtf8(http->token), config->getUserToken());
    EXPECT_EQ(http->userId, 1234567);
    EXPECT_STREQ(http->iotServer, "emu-usce-01");
    // The request interface now holds the stored account, token and user id, plus the server from
    // the IoT configuration.
    EXPECT_EQ(http->loginStatus, 1);
    EXPECT_EQ(login->loginStatus, IOTLogin::LoginLoggedIn);
    EXPECT_FALSE(login->loginWatchdog()->isActive());
}

TEST_F(TokenLogin, FailureTextsAndTheCallersCode)
{
    storeLogin();
    struct Case
    {
        const char *call;
        int code;
        const char *text;
        int callerCode; // what the start-up callback hears
    };
    // A redirect failure reaches the start-up caller unchanged. Later failures give the caller
    // 1001, while the result signal carries the real code. The text here is "login expired".
    const Case cases[] = {
        {"redirect", 1006, "登录失效", 1006},
        {"redirect", 1023, nullptr, 1023},
        {"getTavelIoTConfig", 1006, "登录失效", 1001},
        {"getAllDeviceList", 1006, "登录失效", 1001},
        {"getAllDeviceList", 1023, nullptr, 1001},
    };
    IOTLogin *login = session();
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.call) + " " + std::to_string(c.code));
        QSignalSpy falls(login, &IOTLogin::iotuserQVHttpLoginFall);
        QSignalSpy results(login, &IOTLogin::sigCallBackLoginResult);
        qvemu::control().failNext(c.call, c.code);
        int heard = 0;
        login->userQVHttpToLogin([&heard](int code) { heard = code; });
        ASSERT_TRUE(waitFor([&] { return results.count() > 0; }));
        settle();
        EXPECT_EQ(heard, c.callerCode);
        EXPECT_EQ(texts(falls), c.text ? QStringList{QString::fromUtf8(c.text)} : QStringList{});
        EXPECT_EQ(results.at(0).at(0).toInt(), c.code);
        EXPECT_EQ(login->loginStatus, IOTLogin::LoginIdle);
        // A failure clears the stored server, as the password test checks, so it is put back for
        // the next row.
        ConfigInfo::GetInstance()->setIotServer("emu-usce-01");
    }

    // A stored token too long for the SDK's field is refused, not cut.
    qvemu::control().clearJournal();
    // With a 127-character token, the caller hears -1 and the expired text before any
    // configuration call.
    ConfigInfo::GetInstance()->setUserToken(QString(127, QChar('t')));
    QSignalSpy falls(login, &IOTLogin::iotuserQVHttpLoginFall);
    int heard = 0;
    login->userQVHttpToLogin([&heard](int code) { heard = code; });
    ASSERT_TRUE(waitFor([&] { return heard != 0; }));
    EXPECT_EQ(heard, -1);
    EXPECT_EQ(texts(falls), QStringList{"登录失效"});
    EXPECT_TRUE(calls("getTavelIoTConfig").empty());
}

TEST_F(TokenLogin, AbandonedAttemptDropsItsLateAnswers)
{
    storeLogin();
    IOTLogin *login = session();
    // 600 ms of latency holds the redirect answer back until after the watchdog fires.
    qvemu::control().setLatency("redirect", 600);
    int heard = 0;
    login->userQVHttpToLogin([&heard](int code) { heard = code; });
    ASSERT_TRUE(login->loginWatchdog()->isActive());
    // The timeout signal is raised directly instead of waiting for the watchdog.
    QMetaObject::invokeMethod(login->loginWatchdog(), "timeout"); // 20 s passed
    EXPECT_EQ(login->loginStatus, IOTLogin::LoginIdle);
    EXPECT_EQ(login->form()->IOTLogin_loginBtn->text(), "登录");
    // The test waits until the emulator has sent the redirect answer, so what is dropped is a real
    // answer.
    ASSERT_TRUE(waitFor([] {
        for (const std::string &line : qvemu::control().journal())
            if (line.find(" answer redirect ") != std::string::npos)
                return true;
        return false;
    }));
    settle();
    EXPECT_EQ(heard, 0) << "the late redirect answer is dropped";
    EXPECT_TRUE(calls("getTavelIoTConfig").empty());
    EXPECT_EQ(login->loginStatus, IOTLogin::LoginIdle);
}

TEST_F(TokenLogin, TokenStoredOnlyWithAutomaticLogin)
{
    IOTLogin *login = session();
    login->form()->IOTLogin_checkBox->setChecked(false);
    // The country is set to -1 first; it stays -1, so a login without automatic login stores no
    // country, token or user id, only the account.
    ConfigInfo::GetInstance()->setUserCountry(-1);
    ASSERT_TRUE(passwordLogin());
    ConfigInfo *config = ConfigInfo::GetInstance();
    EXPECT_TRUE(config->getUserToken().isEmpty());
    EXPECT_EQ(config->getUserID(), 0);
    EXPECT_EQ(config->getUserCountry(), -1);
    EXPECT_EQ(config->getUserAccount(), kAccount);
    EXPECT_FALSE(config->getConfigAutomaticLogin());
}

class QrLogin : public CloudFlowTest
{
protected:
    // The overlay counts as shown while the failure label is visible.
    static bool overlayShown() { return !session()->form()->QR_Label_Fail->isHidden(); }
};

TEST_F(QrLogin, ScannedCodeSignsInThroughThePollingServer)
{
    IOTLogin *login = session();
    settle(); // the first code, fetched on the account page: not polled yet
    EXPECT_TRUE(calls("getQrCodeLoginInfo").empty());
    QSignalSpy pending(login, &IOTLogin::getQrCodeLoginInfoSignal);
    QSignalSpy lists(login, &IOTLogin::userQVHttpGetDeviceListSuccess);
    // The page switch happens at once, and both servers are polled within this call.
    login->qrButtonClickedToScan();
    EXPECT_EQ(login->form()->stackedWidget->currentIndex(), 1);
    EXPECT_EQ(calls("getQrCodeLoginInfo").size(), 2u) << "every server is asked";
    // Four pending answers means two rounds over the two servers.
    ASSERT_TRUE(waitFor([&] { return pending.count() >= 4; })) << "unconfirmed: asked again after 500 ms";
    EXPECT_FALSE(overlayShown());

    qvemu::control().clearJournal();
    ASSERT_TRUE(qvemu::control().confirmQr());
    ASSERT_TRUE(lists.wait(30000) || lists.count());
    settle();
    const auto redirect = calls("redirect");
    ASSERT_EQ(redirect.size(), 1u);
    // The redirect goes to the polling server that confirmed, not to the API server the password
    // path uses.
    EXPECT_NE(redirect[0].find("(39,http://127.0.0.1:18080/qr/"), std::string::npos) << redirect[0];
    EXPECT_NE(redirect[0].find(",US,1,demo@velkor.test)"), std::string::npos) << redirect[0];
    EXPECT_EQ(login->account, "Demo") << "the account shows the nick name";
    EXPECT_EQ(login->loginStatus, IOTLogin::LoginLoggedIn);
    EXPECT_EQ(getQVHttpReqInterface()->userId, 1234567);
    EXPECT_EQ(callSequence(kRoad),
              (std::vector<std::string>{"redirect", "iot_logout", "iot_login", "getTavelIoTConfig", "iot_logout",
                                        "iot_login", "getAllDeviceList", "mqtt.connect", "refresh_all_dp"}))
        << "no IoT server stored yet: the configuration's server logs in again";
    const size_t polls = calls("getQrCodeLoginInfo").size();
    // 700 ms is longer than the 500 ms poll interval, so a running timer would have added calls.
    QTest::qWait(700);
    EXPECT_EQ(calls("getQrCodeLoginInfo").size(), polls) << "polling ends with the login";
}

TEST_F(QrLogin, EveryServerFailingShowsTheExpiredCode)
{
    // Every listed server is marked failing in the emulator fixture.
    loadDemoWith([](QJsonObject &fx) {
        QJsonObject qr = fx["qr"].toObject();
        qr.insert("failingServers", qr.value("servers"));
        fx["qr"] = qr;
    });
    IOTLogin *login = session();
    settle();
    QSignalSpy failed(login, &IOTLogin::getQrCodeLoginInfoFailSignal);
    login->qrButtonClickedToScan();
    // Two failures, one per server.
    ASSERT_TRUE(waitFor([&] { return failed.count() == 2; }));
    settle();
    EXPECT_TRUE(overlayShown());
    EXPECT_EQ(calls("getQrCodeLoginInfo").size(), 2u) << "a failed server is not asked again";

    // The refresh button fetches a new code; polling starts again on the QR page.
    qvemu::control().clearJournal();
    login->form()->QR_refresh_button_Fail->click();
    // One new code fetch, after which both servers fail again, bringing the total to four.
    ASSERT_TRUE(waitFor([&] { return failed.count() == 4; }));
    EXPECT_EQ(calls("getQrCodeInfo").size(), 1u);
}

TEST_F(QrLogin, PlainHttpServersAreNotPolled)
{
    loadDemoWith([](QJsonObject &fx) {
        QJsonObject qr = fx["qr"].toObject();
        // Of one plain-http and one https server, only the https one is polled, and it also
        // receives the redirect.
        qr["servers"] = QJsonArray{"http://qr.emu-cloud.velkor.test/a", "https://qr.emu-cloud.velkor.test/b"};
        fx["qr"] = qr;
    });
    IOTLogin *login = session();
    settle();
    QSignalSpy lists(login, &IOTLogin::userQVHttpGetDeviceListSuccess);
    login->qrButtonClickedToScan();
    const auto polls = calls("getQrCodeLoginInfo");
    ASSERT_EQ(polls.size(), 1u);
    EXPECT_NE(polls[0].find("https://qr.emu-cloud.velkor.test/b"), std::string::npos);
    ASSERT_TRUE(qvemu::control().confirmQr());
    ASSERT_TRUE(lists.wait(30000) || lists.count());
    const auto redirect = calls("redirect");
    ASSERT_EQ(redirect.size(), 1u);
    EXPECT_NE(redirect[0].find("(39,https://qr.emu-cloud.velkor.test/b,"), std::string::npos);
}

TEST_F(QrLogin, LeavingThePageStopsPollingAndARefusedRedirectFails)
{
    IOTLogin *login = session();
    settle();
    QSignalSpy pending(login, &IOTLogin::getQrCodeLoginInfoSignal);
    login->qrButtonClickedToScan();
    ASSERT_TRUE(waitFor([&] { return pending.count() >= 2; }));
    // Going back to the account page stops the timer.
    login->qrButtonClickedToLogin();
    settle();
    // The first wait lets a poll already in flight finish before counting starts.
    QTest::qWait(700);
    const size_t polls = calls("getQrCodeLoginInfo").size();
    QTest::qWait(700);
    EXPECT_EQ(calls("getQrCodeLoginInfo").size(), polls);

    // Back with the same valid code: polling resumes with it.
    login->qrButtonClickedToScan();
    // Two polls, one per server, and no new code fetch, because the earlier code is reused.
    EXPECT_EQ(calls("getQrCodeLoginInfo").size(), polls + 2);
    EXPECT_EQ(calls("getQrCodeInfo").size(), 1u);

    QSignalSpy falls(login, &IOTLogin::iotuserQVHttpLoginFall);
    QSignalSpy results(login, &IOTLogin::sigCallBackLoginResult);
    // The scan succeeds but the redirect that follows is refused, giving the "login failed" text
    // and code 1006.
    qvemu::control().failNext("redirect", 1006);
    ASSERT_TRUE(qvemu::control().confirmQr());
    ASSERT_TRUE(waitFor([&] { return results.count() > 0; }));
    EXPECT_EQ(texts(falls), QStringList{"登录失败"});
    EXPECT_EQ(results.at(0).at(0).toInt(), 1006);
    EXPECT_EQ(login->loginStatus, IOTLogin::LoginIdle);
}

TEST_F(QrLogin, AnswerWithoutResultShowsThePreviousCode)
{
    IOTLogin *login = session();
    settle();
    ASSERT_FALSE(overlayShown()) << "the first code is shown";
    // Text that is not JSON shows the overlay.
    emit login->getQrCodeInfoSignal("not json");
    EXPECT_TRUE(overlayShown());
    // Valid JSON without a result hides the overlay again, showing the previous code.
    emit login->getQrCodeInfoSignal(R"({"other":1})");
    EXPECT_FALSE(overlayShown());
    // A result is present but its code is empty, so the overlay is shown.
    emit login->getQrCodeInfoSignal(R"({"result":{"serverInfo":["https://a.test"],"qrcode":"","durationSecond":60}})");
    EXPECT_TRUE(overlayShown()) << "an empty code";
}
