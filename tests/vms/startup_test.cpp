// Start-up and restart: the hidden main window, the login window after the start check, the
// restart on exit code 777, the libhv log route and the screen ratio.
#include "13_LoginPage/iotlogin.h"
#include "13_LoginPage/session_fixture.h"
#include "config/configinfo.h"
#include "loginpage.h"
#include "mainvms.h"
#include "screenresolution.h"
#include "startup.h"
#include "config/storeevents.h"
#include "toolWidget/custom_message_dialog/custommessagedialog.h"

#include <QApplication>
#include <QScreen>
#include <QWindow>
#include <QFile>
#include <QSignalSpy>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

using velkor::test::SessionTest;

TEST(StartupRestart, OnlyExitCode777StartsTheClientAgain)
{
    struct Case { int code; int returned; bool launched; };
    for (const Case &c : {Case{777, 0, true}, Case{0, 0, false}, Case{1, 1, false}, Case{776, 776, false}}) {
        std::vector<std::pair<QString, QStringList>> launched;
        const int result = velkor::finishRun(c.code, [&](const QString &program, const QStringList &args) {
            launched.push_back({program, args});
            return true;
        });
        EXPECT_EQ(result, c.returned) << c.code;
        ASSERT_EQ(launched.size(), c.launched ? 1u : 0u) << c.code;
        if (c.launched) {
            EXPECT_EQ(launched[0].first, QCoreApplication::applicationFilePath());
            EXPECT_EQ(launched[0].second, (QStringList{"--restarted", "--reason=auto-restart"}));
        }
    }
    EXPECT_EQ(velkor::finishRun(777, [](const QString &, const QStringList &) { return false; }), 0)
        << "a failed restart still ends this process with 0";
}

TEST(StartupScreen, RatioToTheDesignSize)
{
    const auto ratio = ScreenResolution::scaleRatioFor(QRect(0, 0, 1440, 875));
    EXPECT_DOUBLE_EQ(ratio.first, 0.75);
    EXPECT_DOUBLE_EQ(ratio.second, 0.8101851851851852);
    EXPECT_EQ(ScreenResolution::getInstance(), ScreenResolution::getInstance());
}

namespace {
std::mutex g_linesMutex;
std::vector<std::pair<int, std::string>> g_lines;
void captureLine(int level, const char *, const char *line)
{
    std::lock_guard<std::mutex> lock(g_linesMutex);
    g_lines.push_back({level, line ? line : ""});
}
} // namespace

TEST(StartupLog, LibhvLinesGoToThePlatformLogWithTheirExactLength)
{
    kes_set_callback(captureLine);
    hv_handler(2, "abcdef", 3);
    hv_handler(4, "whole line", 10);
    qvemu::control().waitIdle(2000);
    std::lock_guard<std::mutex> lock(g_linesMutex);
    ASSERT_GE(g_lines.size(), 2u);
    EXPECT_EQ(g_lines[g_lines.size() - 2], (std::pair<int, std::string>{2, "abc"}));
    EXPECT_EQ(g_lines.back(), (std::pair<int, std::string>{4, "whole line"}));
    kes_set_callback(nullptr);
}

class StartupClient : public SessionTest
{
protected:
    // The session's window and the settings store live as long as the process. A start-up
    // leaves the window shown and a test may store a cloud login: the next start-up test in the
    // same process finds both as a fresh process does, the window hidden and no stored login.
    void TearDown() override
    {
        getIotUser()->hide();
        ConfigInfo *config = ConfigInfo::GetInstance();
        config->setConfigAutomaticLogin(false);
        config->setUserToken(QString());
        config->setUserID(0);
        SessionTest::TearDown();
    }

    // An environment variable unset for one test and put back after it.
    struct EnvUnset
    {
        explicit EnvUnset(const char *name) : name(name), had(qEnvironmentVariableIsSet(name)), value(qgetenv(name))
        {
            qunsetenv(name);
        }
        ~EnvUnset()
        {
            if (had)
                qputenv(name, value);
        }
        const char *name;
        bool had;
        QByteArray value;
    };
};

TEST_F(StartupClient, LoginWindowAfterTheStartCheckMainWindowOnlyWithTheDeviceList)
{
    auto client = velkor::buildClient(*qApp, 50);
    IOTLogin *login = getIotUser();
    EXPECT_EQ(gMainVmsHandel, client->mainVms.get());
    EXPECT_EQ(client->mainVms->windowTitle(), "Velkor");
    EXPECT_FALSE(client->mainVms->isVisible());
    EXPECT_FALSE(client->loginPage->isVisible());
    EXPECT_FALSE(login->isVisible());
    QSignalSpy tokenLogin(login, &IOTLogin::iotLoginToLogin);

    ASSERT_TRUE(QTest::qWaitFor([login] { return login->isVisible(); }, 30000));
    EXPECT_FALSE(client->mainVms->isVisible());
    EXPECT_EQ(tokenLogin.count(), 0) << "no stored login to start";

    emit login->userQVHttpGetDeviceListSuccess();
    EXPECT_TRUE(client->mainVms->isVisible());
}

TEST_F(StartupClient, AFileKeyNoticeLeavesTheLoginWindowUsable)
{
    // The key cannot be read: the settings store says so when it is made and when it reads. It
    // is made once per process: after another start-up test in the same process it is made
    // already, and the read says it.
    const EnvUnset noEnvKey("VELKOR_FILE_KEY");
    QFile::remove(path("rc/security.json"));
    velkor::resetStoreEvents();
    EXPECT_EQ(ConfigInfo::GetInstance()->readConfig(), -1);
    ASSERT_EQ(velkor::pendingStoreNotice(), velkor::StoreNotice::NoKey);

    auto client = velkor::buildClient(*qApp, 50);
    IOTLogin *login = getIotUser();
    ASSERT_TRUE(QTest::qWaitFor([login] { return login->isVisible(); }, 30000));
    CustomMessageDialog *notice = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == "StoreNotice" && w->isVisible())
                notice = qobject_cast<CustomMessageDialog *>(w);
        return notice != nullptr;
    }, 30000));
    // It says what and where, and it neither blocks nor covers the login window.
    EXPECT_TRUE(notice->messageLabel()->text().contains(path("rc/security.json")));
    EXPECT_TRUE(notice->messageLabel()->text().contains("文件不存在"));
    EXPECT_NE(QApplication::activeModalWidget(), notice) << "the login window keeps the keyboard";
    EXPECT_TRUE(notice->testAttribute(Qt::WA_ShowWithoutActivating));
    // It goes with the login window, so the login window's modality does not lock it.
    ASSERT_NE(notice->windowHandle(), nullptr);
    EXPECT_EQ(notice->windowHandle()->transientParent(), login->windowHandle());
    notice->close();
    velkor::resetStoreEvents();
}

TEST(StartupNotice, ANoticeGoesBesideTheWindowItWouldCover)
{
    QWidget window, notice;
    window.resize(200, 150);
    notice.resize(120, 60);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case { QPoint at; const char *where; } cases[] = {
        {area.topLeft() + QPoint(100, 50), "below"},
        {QPoint(area.left() + 100, area.bottom() - 160), "above"},
    };
    window.show();
    notice.show();
    for (const Case &c : cases) {
        window.move(c.at);
        velkor::keepClearOf(&notice, &window);
        EXPECT_FALSE(notice.frameGeometry().intersects(window.frameGeometry())) << c.where;
        EXPECT_TRUE(area.contains(notice.frameGeometry())) << c.where;
        if (QByteArray(c.where) == "below")
            EXPECT_GT(notice.frameGeometry().top(), window.frameGeometry().bottom());
        else
            EXPECT_LT(notice.frameGeometry().bottom(), window.frameGeometry().top());
    }
}

TEST_F(StartupClient, StoredAutomaticLoginStartsTheTokenLoginAndTheWindowStillShows)
{
    ConfigInfo *config = ConfigInfo::GetInstance();
    config->setConfigAutomaticLogin(true);
    config->setUserToken("stored-token");
    config->setUserID(1234567);
    auto client = velkor::buildClient(*qApp, 50);
    IOTLogin *login = getIotUser();
    QSignalSpy tokenLogin(login, &IOTLogin::iotLoginToLogin);
    ASSERT_TRUE(QTest::qWaitFor([&] { return login->isVisible() && tokenLogin.count() > 0; }, 30000));
    EXPECT_EQ(tokenLogin.count(), 1);
    EXPECT_EQ(client->loginPage->isAllowCreateVms(), 0);
}

TEST_F(StartupClient, MouseMovesReachTheMainWindowAndRestartEndsTheLoop)
{
    MainVms mainVms;
    EXPECT_FALSE(mainVms.isMouseMoved());
    mainVms.setMouseMoved();
    EXPECT_TRUE(mainVms.isMouseMoved());
    EXPECT_FALSE(mainVms.eventFilter(&mainVms, nullptr));

    // Logout ends in a restart, or in a plain quit once the user chose to close.
    for (bool closing : {false, true}) {
        mainVms.setClosing(closing);
        QTimer::singleShot(0, [] { emit getIotUser()->restartOrClose(); });
        EXPECT_EQ(qApp->exec(), closing ? 0 : MainVms::kRestartExitCode);
        EXPECT_FALSE(mainVms.isVisible());
    }
}
