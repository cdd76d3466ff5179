// The local login page: the start check's token-login decision and the update check after the
// login's first answer, the update-reply table, the account checks and the check boxes.
#include "13_LoginPage/session_fixture.h"
#include "12_ClientSetting/vmsupdatedialog.h"
#include "config/configinfo.h"
#include "config/passwordhash.h"
#include "loginpage.h"
#include "mainvms_session.h"
#include "toolWidget/custom_message_dialog/custommessagedialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using velkor::test::SessionTest;

// Stands in for the session's token login and update query.
class LoginPageTest : public SessionTest
{
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        // The token login only counts calls and keeps its callback unanswered. Each test decides
        // when, and with which code, pendingLogin answers.
        velkor::sessionCalls().userQVHttpToLogin = [this](ResultCodeCallBack callback) {
            ++tokenLogins;
            pendingLogin = std::move(callback);
        };
        // The update query records the identity it was asked with and keeps the callback, so a
        // test can check the identity and answer later through pendingUpdate.
        velkor::sessionCalls().vmsSoftWareUpdate = [this](const char *identity, ResultCodeStrCallBack callback) {
            identities.push_back(identity);
            pendingUpdate = std::move(callback);
        };
    }
    void TearDown() override
    {
        velkor::resetSessionCalls();
        SessionTest::TearDown();
    }

    // Counts only visible dialogs with exactly this text, so ones hidden earlier, or with other
    // text, are not counted.
    static int visibleDialogs(QWidget *parent, const QString &text)
    {
        int count = 0;
        for (CustomMessageDialog *dialog : parent->findChildren<CustomMessageDialog *>())
            count += dialog->isVisible() && dialog->messageLabel()->text() == text;
        return count;
    }

    int tokenLogins = 0;
    ResultCodeCallBack pendingLogin;
    std::vector<std::string> identities;
    ResultCodeStrCallBack pendingUpdate;
};

TEST_F(LoginPageTest, StartCheckLogsInWithAStoredTokenOnlyAndTheUpdateCheckFollowsAnyFirstAnswer)
{
    struct Case { bool automatic; int64_t userId; const char *token; bool login; };
    // Token login happens only with automatic login on, a nonzero user id and a non-empty token.
    // Each of the last three rows drops one of these.
    const Case cases[] = {
        {true, 1234567, "tok", true},
        {true, 0, "tok", false},
        {true, 1234567, "", false},
        {false, 1234567, "tok", false},
    };
    for (const Case &c : cases) {
        tokenLogins = 0;
        identities.clear();
        ConfigInfo *config = ConfigInfo::GetInstance();
        config->setConfigAutomaticLogin(c.automatic);
        config->setUserID(c.userId);
        config->setUserToken(c.token);
        LoginPage page;
        // The start check runs here and returns 0 in every row. The account field starts as
        // "admin".
        EXPECT_EQ(page.isAllowCreateVms(), 0);
        EXPECT_EQ(page.accountEdit()->text(), "admin");
        EXPECT_TRUE(page.passwordEdit()->text().isEmpty()) << "no built-in password";
        EXPECT_FALSE(page.isVisible());
        EXPECT_EQ(tokenLogins, c.login ? 1 : 0) << c.userId << c.token;
        if (!c.login) {
            EXPECT_TRUE(identities.empty()) << "no update check at this start";
            continue;
        }
        // The redirect failed: the update check runs all the same.
        pendingLogin(-1);
        ASSERT_EQ(identities.size(), 1u);
        // The identity string is compared whole, and exactly one query is sent per answered login.
        EXPECT_EQ(identities[0], "vms-velkor_mac-39-2.0.8.20260105");
    }
}

TEST_F(LoginPageTest, OnlyAnAnsweredUpdateQueryReachesTheDialog)
{
    ConfigInfo::GetInstance()->setConfigAutomaticLogin(true);
    ConfigInfo::GetInstance()->setUserID(7);
    ConfigInfo::GetInstance()->setUserToken("t");
    LoginPage page;
    QSignalSpy replies(&page, &LoginPage::vmsSoftWareUpdateSuccess);
    page.isAllowCreateVms();
    // Answering the login with success is what sends the update query.
    pendingLogin(1001);
    const std::string offer = R"({"result":{"versionId":"2.0.9","upgradeUrl":"https://u.test/p.pkg","upgradeRequire":"Y","des":"d"}})";
    // A 1006 answer carrying a valid offer still emits nothing: only a 1001 answer is passed on.
    pendingUpdate(1006, offer);
    EXPECT_EQ(replies.count(), 0) << "a failed query's text is no offer";
    pendingUpdate(1001, offer);
    ASSERT_EQ(replies.count(), 1);
    // The signal carries the answer text unchanged.
    EXPECT_EQ(replies.first().first().toString(), QString::fromStdString(offer));
    EXPECT_TRUE(VmsUpdateDialog::GetInstance()->isVisible());
    // The dialog is a shared instance, so it is hidden to keep later tests from starting with it
    // open.
    VmsUpdateDialog::GetInstance()->hide();
}

TEST(LoginPageUpdateReply, ForcedDelayedAndEmptyAnswers)
{
    auto reply = [](const char *version, const char *url, const char *require) {
        return QByteArray(R"({"result":{"versionId":")") + version + R"(","upgradeUrl":")" + url +
               R"(","upgradeRequire":")" + require + R"(","des":"notes"}})";
    };
    // delayed is the version id the user put off. show and forced are the expected outcome.
    struct Case { const char *what; QByteArray reply; const char *delayed; bool show; bool forced; };
    // A forced offer shows even when its version was put off, and only an upper-case Y forces.
    // Putting off one version does not hide another. An empty or plain http address is never
    // shown, though forced is still read from the require field. Text that is not JSON, or has no
    // result object, gives neither.
    const Case cases[] = {
        {"forced", reply("2.1", "https://u.test/a.pkg", "Y"), "", true, true},
        {"forced though put off", reply("2.1", "https://u.test/a.pkg", "Y"), "2.1", true, true},
        {"lower-case y is not forced", reply("2.1", "https://u.test/a.pkg", "y"), "", true, false},
        {"put off", reply("2.1", "https://u.test/a.pkg", "N"), "2.1", false, false},
        {"another version put off", reply("2.1", "https://u.test/a.pkg", "N"), "2.0", true, false},
        {"no address", reply("2.1", "", "Y"), "", false, true},
        {"plain http address", reply("2.1", "http://u.test/a.pkg", "Y"), "", false, true},
        {"not JSON", "<html>", "", false, false},
        {"no result", R"({"versionId":"2.1","upgradeUrl":"https://u.test/a.pkg"})", "", false, false},
    };
    for (const Case &c : cases) {
        const LoginPage::UpdateOffer offer = LoginPage::evaluateUpdateReply(c.reply, c.delayed);
        EXPECT_EQ(offer.show, c.show) << c.what;
        EXPECT_EQ(offer.forced, c.forced) << c.what;
        // The version and notes are compared only for rows that show, since hidden offers are not
        // checked for them.
        if (c.show) {
            EXPECT_EQ(offer.versionId, "2.1") << c.what;
            EXPECT_EQ(offer.des, "notes") << c.what;
        }
    }
    // Members longer than their fields never spill over.
    const QByteArray longVersion(200, 'v');
    const LoginPage::UpdateOffer offer = LoginPage::evaluateUpdateReply(reply(longVersion, "https://u.test/a", "Y"), "");
    // A 200-byte version id is cut to at most 63 units.
    EXPECT_LE(offer.versionId.size(), 63);
}

TEST_F(LoginPageTest, AccountChecksTakeTheFirstEntryOfAName)
{
    ConfigInfo *config = ConfigInfo::GetInstance();
    config->setConfigFirstLogin(false);
    QVector<account_info_t> *accounts = config->getAccountVec();
    accounts->clear();
    account_info_t first;
    first.account = "op";
    first.password = velkor::hashPassword("right");
    first.permission = 0x08;
    first.userID = 42;
    first.userToken = "tok";
    // The same name twice with different passwords shows which entry the check uses.
    account_info_t second = first;
    second.password = velkor::hashPassword("other");
    accounts->append(first);
    accounts->append(second);

    struct Case { const char *account; const char *password; const char *notice; bool right; };
    // An empty account raises no signal and no notice is checked for it. An unknown name gets the
    // first notice. A known name with a password matching only the second entry gets the second
    // notice.
    const Case cases[] = {
        {"", "right", nullptr, false},
        {"nobody", "right", "账号错误", false},
        {"op", "other", "密码错误", false}, // the second entry is never tried
        {"op", "right", nullptr, true},
    };
    for (const Case &c : cases) {
        LoginPage page;
        // The page is shown, so whether a check hides it can be observed.
        page.show();
        QSignalSpy right(&page, &LoginPage::isAccountPasswordRight);
        page.accountEdit()->setText(c.account);
        page.passwordEdit()->setText(c.password);
        page.isSureLogin();
        EXPECT_EQ(right.count(), c.right ? 1 : 0) << c.account << c.password;
        if (c.notice) {
            EXPECT_EQ(visibleDialogs(&page, c.notice), 1) << c.account << c.password;
        }
        // Only a right entry hides the page; a wrong one keeps it visible.
        EXPECT_EQ(page.isVisible(), !c.right) << "a wrong entry keeps the dialog open";
    }
    // After the loop, the settings hold the first entry's account, permission, user id and token
    // from the successful check.
    EXPECT_EQ(config->getConfigAccount(), "op");
    EXPECT_EQ(config->getConfigPermission(), 0x08);
    EXPECT_EQ(config->getUserID(), 42);
    EXPECT_EQ(config->getUserToken(), "tok");
    EXPECT_FALSE(config->getConfigPassword().contains("right")) << "only the hash is kept";
}

TEST_F(LoginPageTest, FirstLoginCreatesTheHashedPasswordOfTheStoredAccount)
{
    ConfigInfo *config = ConfigInfo::GetInstance();
    // In first-login mode the button and placeholder texts change, and the check creates a
    // password instead of comparing one.
    config->setConfigFirstLogin(true);
    LoginPage page;
    EXPECT_EQ(page.loginButton()->text(), "确认");
    EXPECT_EQ(page.passwordEdit()->placeholderText(), "请创建密码");
    QSignalSpy right(&page, &LoginPage::isAccountPasswordRight);
    page.accountEdit()->setText(config->getConfigAccount());
    page.passwordEdit()->clear();
    page.isSureLogin();
    EXPECT_EQ(right.count(), 0) << "an empty password creates nothing";
    // A name other than the stored account creates nothing, even with a password typed.
    page.accountEdit()->setText("someone-else");
    page.passwordEdit()->setText("new-pass");
    page.isSureLogin();
    EXPECT_EQ(right.count(), 0);
    page.accountEdit()->setText(config->getConfigAccount());
    // The password field still holds "new-pass" from above, so the stored account name now creates
    // that password.
    page.isSureLogin();
    EXPECT_EQ(right.count(), 1);
    EXPECT_FALSE(config->getConfigFirstLogin());
    // What is stored is a hash that matches "new-pass", and first-login mode is turned off.
    EXPECT_TRUE(velkor::passwordMatches(config->getConfigPassword(), "new-pass"));
}

TEST_F(LoginPageTest, ReturnInAFieldChecksOnceAndAutoLoginTicksRemember)
{
    ConfigInfo::GetInstance()->setConfigFirstLogin(false);
    LoginPage page;
    // The page has a fixed size and no window frame.
    EXPECT_EQ(page.size(), QSize(520, 440));
    EXPECT_TRUE(page.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(page.windowTitle(), "欢迎登录");
    EXPECT_EQ(page.titleLabel()->text(), "客户端登录");
    page.show();
    page.accountEdit()->setText("nobody");
    for (QLineEdit *field : {page.accountEdit(), page.passwordEdit()}) {
        // Dialogs from the previous key are hidden first, so each key press has to raise exactly
        // one visible notice of its own.
        for (CustomMessageDialog *dialog : page.findChildren<CustomMessageDialog *>())
            dialog->hide();
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_EQ(visibleDialogs(&page, "账号错误"), 1) << "one check per key";
    }

    page.rememberBox()->setChecked(false);
    page.autoLoginBox()->setChecked(false);
    // Ticking auto-login also ticks remember, which had just been unticked.
    page.autoLoginBox()->setChecked(true);
    EXPECT_TRUE(page.autoLoginFlag());
    EXPECT_TRUE(page.rememberBox()->isChecked());
    EXPECT_TRUE(page.rememberFlag());
    page.autoLoginBox()->setChecked(false);
    EXPECT_FALSE(page.autoLoginFlag());
    EXPECT_TRUE(page.rememberFlag()) << "unticking auto-login leaves remember alone";
}

} // namespace
