// The login failure toast and its placement over the login window.
#include "13_LoginPage/iotfallcombo.h"
#include "13_LoginPage/iotlogin.h"
#include "mainvms.h"
#include "session_fixture.h"
#include "toolWidget/limitedlineqlabel.h"

#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using velkor::test::SessionTest;

// An empty subclass, so these tests get their own suite name on top of SessionTest's setup.
class IotFallComboTest : public SessionTest
{
};

TEST_F(IotFallComboTest, FormAndStartState)
{
    IotFallCombo *toast = getIotFallCombo();
    // A second call returns the same object, so the toast is one instance shared by every test
    // that asks for it.
    EXPECT_EQ(getIotFallCombo(), toast);
    // The 300 wide size also appears in the placement check further down.
    EXPECT_EQ(toast->size(), QSize(300, 60));
    EXPECT_FALSE(toast->isVisible());
    EXPECT_TRUE(toast->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(toast->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(toast->textLabel()->text(), "账号或密码有误");
    EXPECT_EQ(toast->textLabel()->font().pixelSize(), 14);
}

TEST_F(IotFallComboTest, EachShowRestartsTheCountdownAndTheToastHidesWhenItEnds)
{
    IotFallCombo *toast = getIotFallCombo();
    toast->show();
    ASSERT_TRUE(toast->hideTimer()->isActive());
    // The countdown is 5000 ms, so the wait below for the remaining time to fall to 2500 ms takes
    // about two and a half seconds.
    EXPECT_EQ(toast->hideTimer()->interval(), 5000);
    // Let half the countdown run down, then show again: the rest goes back up to the full
    // time, a margin no busy machine eats between two statements.
    ASSERT_TRUE(QTest::qWaitFor([&] { return toast->hideTimer()->remainingTime() <= 2500; }, 30000));
    toast->show();
    EXPECT_GT(toast->hideTimer()->remainingTime(), 2500) << "a second show restarts the countdown";
    // The toast hides itself when the countdown ends, and the timer is not running afterwards.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !toast->isVisible(); }, 30000));
    EXPECT_FALSE(toast->hideTimer()->isActive());
}

TEST_F(IotFallComboTest, MainWindowPlacesTheToastOverTheLoginWindowWithTheLatestText)
{
    // Built only so the main window's handling of the login failure signal is in place; the test
    // emits that signal itself.
    MainVms mainVms;
    IOTLogin *login = getIotUser();
    login->move(200, 120);
    login->show();
    IotFallCombo *toast = getIotFallCombo();

    emit login->iotuserQVHttpLoginFall("登录失败");
    EXPECT_TRUE(toast->isVisible());
    EXPECT_EQ(toast->textLabel()->text(), "登录失败");
    const QPoint origin = login->mapToGlobal(QPoint(0, 0));
    // The expected point centres the 300 wide toast across a width of 520 and puts it 534 / 12 =
    // 44 below the top, in integer arithmetic: if the origin maps to (200, 120), that is x = 200 +
    // 260 - 150 = 310 and y = 120 + 44 = 164.
    EXPECT_EQ(toast->pos(), QPoint(origin.x() + 520 / 2 - 300 / 2, origin.y() + 534 / 12));

    emit login->iotuserQVHttpLoginFall(QString());
    EXPECT_EQ(toast->textLabel()->text(), "账号或密码有误") << "an empty text shows the default";
}
