// The cloud login window: form state, input rules, keys, dragging and the QR page's two views.
#include "13_LoginPage/iotfallcombo.h"
#include "13_LoginPage/iotlogin.h"
#include "13_LoginPage/iotloginform.h"
#include "log_capture.h"
#include "mainvms.h"
#include "session_fixture.h"
#include "toolWidget/languagetranslator.h"
#include "toolWidget/limitedlineqlabel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using velkor::test::SessionTest;

// The cases fix which text counts as emoji: surrogate pairs in the faces, regional indicator and
// transport blocks, and single units from U+2600 to U+27BF; U+1F910 and U+27C0 fall outside, and a
// lone high surrogate, at the end or followed by a plain letter, is no emoji.
TEST(IotLoginEmoji, RangesOfTheEmojiTest)
{
    struct Case { QString text; bool emoji; };
    const QString lone = QString(QChar(0xD83D));
    const Case cases[] = {
        {QString(), false},
        {"plain account", false},
        {QString::fromUcs4(U"a\U0001F600b"), true},  // face
        {QString::fromUcs4(U"\U0001F1E6"), true},    // regional indicator
        {QString::fromUcs4(U"\U0001F680"), true},    // transport
        {QString::fromUcs4(U"x\u2764"), true},       // single unit in U+2600..U+27BF
        {QString::fromUcs4(U"\u2600"), true},
        {QString::fromUcs4(U"\u27C0"), false},
        {QString::fromUcs4(U"\U0001F910"), false},   // outside the ranges
        {"abc" + lone, false},                       // lone high surrogate at the end
        {lone + "x", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IOTLogin::containsEmoji(c.text), c.emoji) << c.text.toStdString();
}

class IotLoginWindow : public SessionTest
{
protected:
    // Every test shares the one session window from getIotUser; form() exposes its generated UI,
    // so the tests drive the widgets directly.
    void SetUp() override
    {
        SessionTest::SetUp();
        login = getIotUser();
        ui = login->form();
    }
    IOTLogin *login = nullptr;
    Ui::IOTLogin *ui = nullptr;
};

TEST_F(IotLoginWindow, LoginButtonFollowsBothFieldsAndTheAccountEmojiTest)
{
    QPushButton *button = ui->IOTLogin_loginBtn;
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(button->text(), "登录");
    // The two sheets differ only in colours: the disabled one uses one colour for normal, hover
    // and pressed.
    const QString enabledSheet = "QPushButton#IOTLogin_loginBtn{background-color:#FEA403;color:#FFFFFF;border-radius:21px;border-style: none;}QPushButton#IOTLogin_loginBtn:hover{background-color:#FEC868}QPushButton#IOTLogin_loginBtn:pressed{background-color:#FEA403;}";
    const QString disabledSheet = "QPushButton#IOTLogin_loginBtn{background-color:#D38B0B;color:#FFFFFF;border-radius:21px;border-style: none;}QPushButton#IOTLogin_loginBtn:hover{background-color:#D38B0B}QPushButton#IOTLogin_loginBtn:pressed{background-color:#D38B0B;}";

    // The button is enabled only when both fields are non-empty and the account holds no emoji in
    // the tested ranges; an emoji in the password does not block it, and the style sheet switches
    // with the enabled state.
    struct Case { QString account, password; bool enabled; };
    const Case cases[] = {
        {"demo@velkor.test", "", false},
        {"demo@velkor.test", "pw", true},
        {"", "pw", false},
        {QString::fromUcs4(U"demo\U0001F600"), "pw", false},
        {QString::fromUcs4(U"demo\u2764"), "pw", false},
        {QString::fromUcs4(U"demo\U0001F910"), "pw", true},
        {"demo", QString::fromUcs4(U"pw\U0001F600"), true},
    };
    for (const Case &c : cases) {
        ui->IOTLogin_account->setText(c.account);
        ui->IOTLogin_password->setText(c.password);
        EXPECT_EQ(button->isEnabled(), c.enabled) << c.account.toStdString();
        EXPECT_EQ(button->styleSheet(), c.enabled ? enabledSheet : disabledSheet);
    }
}

TEST_F(IotLoginWindow, UpdateViewShowsTheLoginState)
{
    struct Case { int status; const char *text; bool enabled; };
    // Status 2 shows the logging-in text and 1 the success text, and both disable the country
    // list, both fields and the button; 0 restores the login text and enables them.
    for (const Case &c : {Case{2, "登录中", false}, Case{1, "登录成功", false}, Case{0, "登录", true}}) {
        login->loginStatus = c.status;
        login->updateView();
        EXPECT_EQ(ui->IOTLogin_loginBtn->text(), QString::fromUtf8(c.text));
        for (QWidget *w : {static_cast<QWidget *>(ui->IOTLogin_countrylist), static_cast<QWidget *>(ui->IOTLogin_account),
                           static_cast<QWidget *>(ui->IOTLogin_password), static_cast<QWidget *>(ui->IOTLogin_loginBtn)})
            EXPECT_EQ(w->isEnabled(), c.enabled) << c.status << " " << w->objectName().toStdString();
    }
    // An unknown state leaves the view as the previous case left it, so the button keeps the text
    // set by status 0.
    login->loginStatus = 7;
    login->updateView();
    EXPECT_EQ(ui->IOTLogin_loginBtn->text(), "登录") << "an unknown state changes nothing";
}

TEST_F(IotLoginWindow, ReturnStartsExactlyOneLoginAndOtherKeysNone)
{
    login->show();
    ui->IOTLogin_account->setText("demo@velkor.test");
    ui->IOTLogin_password->setText("Velkor-demo-2026");

    // Keypad Enter arrives with KeypadModifier and is ignored; only the main Return key starts a
    // login.
    QTest::keyClick(ui->IOTLogin_password, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(login->loginStatus, IOTLogin::LoginIdle) << "keypad Enter does not log in";

    // With both fields filled, Return moves the state to logging in and updates the button text at
    // once.
    QTest::keyClick(ui->IOTLogin_password, Qt::Key_Return);
    EXPECT_EQ(login->loginStatus, IOTLogin::LoginLoggingIn);
    EXPECT_EQ(ui->IOTLogin_loginBtn->text(), "登录中");

    QSignalSpy fall(login, &IOTLogin::iotuserQVHttpLoginFall);
    // Once the state is logged in, Return does nothing: the state stays and no failure signal is
    // sent.
    login->loginStatus = IOTLogin::LoginLoggedIn;
    QTest::keyClick(login, Qt::Key_Return);
    EXPECT_EQ(login->loginStatus, IOTLogin::LoginLoggedIn) << "Return while not idle does nothing";
    EXPECT_EQ(fall.count(), 0);
}

TEST_F(IotLoginWindow, EmptyFieldsAreRefusedWithTheirTexts)
{
    QSignalSpy fall(login, &IOTLogin::iotuserQVHttpLoginFall);
    // Each call with an empty field emits iotuserQVHttpLoginFall with that field's text, checking
    // the account first; the second call has an account, so only the password is reported, and the
    // state stays idle.
    login->userQVHttpRedirect();
    ui->IOTLogin_account->setText("demo@velkor.test");
    login->userQVHttpRedirect();
    ASSERT_EQ(fall.count(), 2);
    EXPECT_EQ(fall.at(0).at(0).toString(), "账号不能为空");
    EXPECT_EQ(fall.at(1).at(0).toString(), "密码不能为空");
    EXPECT_EQ(login->loginStatus, IOTLogin::LoginIdle);
}

// Clicked as a user does, through the window: the button stays disabled while a field is empty,
// and the click still says which one in the failure toast, in the chosen language.
TEST_F(IotLoginWindow, LoginClickedWithAnEmptyFieldSaysWhichInTheToast)
{
    // A main window exists for the whole test, and the login window is placed and exposed so that
    // real mouse clicks reach it.
    MainVms mainVms;
    login->move(200, 120);
    login->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(login));
    QPushButton *button = ui->IOTLogin_loginBtn;
    IotFallCombo *toast = getIotFallCombo();

    struct Case { int language; QString account; const char *text; };
    const Case cases[] = {
        {1, "", "Account cannot be empty"},
        {1, "demo@velkor.test", "Password cannot be empty"},
        {2, "", "계정을 입력하십시오"},
        {2, "demo@velkor.test", "비밀번호를 입력하십시오"},
        {0, "", "账号不能为空"},
        {0, "demo@velkor.test", "密码不能为空"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // The translator is switched before each case, so the toast text comes from that language.
        LanguageTranslator::GetInstance()->startWith(c.language, {});
        ui->IOTLogin_account->setText(c.account);
        ui->IOTLogin_password->clear();
        ASSERT_FALSE(button->isEnabled());
        // Hiding the toast first makes the wait below show that this click brought it up.
        toast->hide();
        // The click goes to the window handle at the button's centre, mapped into window
        // coordinates, so it reaches the disabled button as a user's click does rather than
        // through click().
        QTest::mouseClick(login->windowHandle(), Qt::LeftButton, {},
                          button->mapTo(login, button->rect().center()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return toast->isVisible(); }, 30000));
        EXPECT_EQ(toast->textLabel()->text(), QString::fromUtf8(c.text));
        EXPECT_EQ(login->loginStatus, IOTLogin::LoginIdle);
        EXPECT_FALSE(button->isEnabled());
    }
    // The journal holds no redirect call, so the empty-field checks stop the login before any
    // request is made.
    EXPECT_TRUE(calls("redirect").empty()) << "nothing was sent";
}

TEST_F(IotLoginWindow, LoginWatchdogEndsOnlyALoginStillRunning)
{
    ui->IOTLogin_account->setText("demo@velkor.test");
    ui->IOTLogin_password->setText("pw");
    // With both fields filled, a login starts the watchdog: single-shot, 20000 ms.
    login->userQVHttpRedirect();
    QTimer *watchdog = login->loginWatchdog();
    ASSERT_NE(watchdog, nullptr);
    ASSERT_TRUE(watchdog->isActive());
    EXPECT_EQ(watchdog->interval(), 20000);
    EXPECT_TRUE(watchdog->isSingleShot());

    login->loginStatus = IOTLogin::LoginLoggedIn;
    // Firing the timeout by hand after the state moved to logged in shows that the watchdog acts
    // only while a login is still running.
    QMetaObject::invokeMethod(watchdog, "timeout", Qt::DirectConnection);
    EXPECT_EQ(login->loginStatus, IOTLogin::LoginLoggedIn);
}

TEST_F(IotLoginWindow, LeftButtonDragsTheWindowOtherButtonsDoNot)
{
    login->show();
    login->move(100, 100);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(login));
    const QPoint start = login->pos();
    QWidget *background = ui->IOTLogin_widget_5;

    // A press and move with the right button leave the window where it was.
    QTest::mousePress(background, Qt::RightButton, {}, QPoint(250, 300));
    QMouseEvent move1(QEvent::MouseMove, QPoint(290, 330), Qt::NoButton, Qt::RightButton, {});
    QCoreApplication::sendEvent(background, &move1);
    QTest::mouseRelease(background, Qt::RightButton, {}, QPoint(290, 330));
    EXPECT_EQ(login->pos(), start);

    QTest::mousePress(background, Qt::LeftButton, {}, QPoint(250, 300));
    // The left-button move carries a global position; the window moves by the pointer's travel,
    // from (250, 300) to (290, 330), which is 40 by 30.
    QMouseEvent move2(QEvent::MouseMove, QPoint(290, 330), background->mapToGlobal(QPoint(290, 330)),
                      Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(background, &move2);
    QTest::mouseRelease(background, Qt::LeftButton, {}, QPoint(290, 330));
    EXPECT_EQ(login->pos(), start + QPoint(40, 30));
}

TEST_F(IotLoginWindow, QrPageStartsExpiredAndShowsAValidCodeOrFallsBack)
{
    // The QR button switches the stacked widget to page 1, which shows the expired view and its
    // refresh button until a code is drawn.
    ui->QR_pushbutton->click();
    EXPECT_EQ(ui->stackedWidget->currentIndex(), 1);
    login->show();
    EXPECT_TRUE(ui->QR_Label_Fail->isVisible());
    EXPECT_TRUE(ui->IOTLogin_label_QR_Fail->isVisible());
    EXPECT_TRUE(ui->QR_refresh_button_Fail->isVisible());
    EXPECT_FALSE(ui->QR_Label_Success->isVisible());
    EXPECT_EQ(ui->IOTLogin_label_QR_Fail->text(), "二维码已失效");
    EXPECT_EQ(ui->QR_refresh_button_Fail->text(), "点击刷新");

    // A short text gives true and swaps to the success view with a non-null pixmap.
    EXPECT_TRUE(login->showQrCode("vqr-0001-demo"));
    EXPECT_TRUE(ui->QR_Label_Success->isVisible());
    EXPECT_TRUE(ui->QR_Label_Success_2->isVisible());
    EXPECT_FALSE(ui->QR_refresh_button_Fail->isVisible());
    EXPECT_FALSE(ui->QR_Label_Success->pixmap(Qt::ReturnByValue).isNull());

    // 8000 characters cannot be encoded, so showQrCode returns false and the expired view comes
    // back.
    EXPECT_FALSE(login->showQrCode(QString(8000, 'x'))) << "too long for a QR code";
    EXPECT_TRUE(ui->QR_refresh_button_Fail->isVisible());
    EXPECT_FALSE(ui->QR_Label_Success->isVisible());

    // The second button goes back to the password page, index 0.
    ui->QR_pushbutton2->click();
    EXPECT_EQ(ui->stackedWidget->currentIndex(), 0);
}

TEST_F(IotLoginWindow, AutoLoginBoxesMirrorEachOther)
{
    // Checking either box checks the other, and getAutomaticLogin follows them.
    ui->IOTLogin_checkBox->setChecked(true);
    EXPECT_TRUE(ui->IOTLogin_checkBox_2->isChecked());
    EXPECT_TRUE(login->getAutomaticLogin());
    ui->IOTLogin_checkBox_2->setChecked(false);
    EXPECT_FALSE(ui->IOTLogin_checkBox->isChecked());
    EXPECT_FALSE(login->getAutomaticLogin());
}

TEST_F(IotLoginWindow, TheTypedPasswordIsNeverLogged)
{
    // Typing is logged along with the account, but no captured line contains any part of the
    // password.
    velkor::test::LogCapture log;
    ui->IOTLogin_account->setText("demo@velkor.test");
    ui->IOTLogin_password->setText("Velkor-demo-2026");
    EXPECT_TRUE(log.contains("demo@velkor.test"));
    for (const QString &line : log.lines())
        EXPECT_FALSE(line.contains("Velkor-demo")) << line.toStdString();
}
