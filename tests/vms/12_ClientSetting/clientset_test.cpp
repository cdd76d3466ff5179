// The client settings window: opening state, account name, logout and restart order, the
// configuration write on close and the client-settings permission.
#include "../config/config_restore.h"
#include "12_ClientSetting/aboutinfo.h"
#include "12_ClientSetting/accountinfo.h"
#include "12_ClientSetting/clientset.h"
#include "12_ClientSetting/clientsetform.h"
#include "12_ClientSetting/commoninfo.h"
#include "12_ClientSetting/commoninfoform.h"
#include "12_ClientSetting/voiceinfo.h"
#include "10_CameraSetting/custombutton.h"
#include "10_CameraSetting/slidebutton.h"
#include "13_LoginPage/iotlogin.h"
#include "../13_LoginPage/session_fixture.h"
#include "config/configinfo.h"
#include "log_capture.h"
#include "mainvms.h"
#include "toolWidget/limitedlineqlabel.h"

#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using velkor::test::LogCapture;

// The permission member is what the lock test sets for each case.
class ClientSetTest : public velkor::test::SessionTest
{
protected:
    // A window with WA_DeleteOnClose is deleted through a posted event. Sending the deferred
    // deletes runs them now, so a QPointer shows at once whether the window is gone.
    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    velkor::test::PermissionRestore permission;
};

// Records, at the moment the window hides, whether the main window's restart had already run.
class HideProbe : public QObject
{
public:
    // Only a reference to the capture is kept, so the capture must outlive the probe, as it does
    // in the restart test where it is declared first.
    HideProbe(const LogCapture &log)
        : m_log(log)
    {
    }
    bool hidden = false;
    bool restartBeforeHide = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Only the first hide is recorded, so the flags describe the moment the window first left
        // the screen.
        if (event->type() == QEvent::Hide && !hidden) {
            hidden = true;
            // Finding the logged "qApp->exit(777)" line means the main window's restart had
            // already run.
            restartBeforeHide = m_log.contains("qApp->exit(777)");
        }
        // Returning false lets the hide event reach the window as usual.
        return false;
    }

private:
    const LogCapture &m_log;
};

TEST_F(ClientSetTest, OpensOnTheGeneralPageWithOnlyGeneralAndAbout)
{
    ClientSet w;
    w.show();
    EXPECT_EQ(w.size(), QSize(870, 720));
    EXPECT_EQ(w.windowModality(), Qt::ApplicationModal);
    EXPECT_TRUE(w.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(w.testAttribute(Qt::WA_DeleteOnClose));
    // Stack index 0 is the general page.
    EXPECT_EQ(w.form()->ClientSet_stackedWidget->currentIndex(), 0);
    EXPECT_EQ(w.form()->ClientSet_stackedWidget->currentWidget(), w.form()->page);
    EXPECT_EQ(w.generalEntry()->styleSheet(), CustomButton::kSelectedSheet);
    EXPECT_EQ(w.aboutEntry()->styleSheet(), CustomButton::kUnselectedSheet);
    EXPECT_TRUE(w.generalEntry()->isVisible());
    EXPECT_TRUE(w.aboutEntry()->isVisible());
    // The sound entry exists but stays hidden.
    EXPECT_FALSE(w.soundEntry()->isVisible());
    EXPECT_EQ(w.form()->ClientSet_label->font().pixelSize(), 24);
    EXPECT_EQ(w.form()->ClientSet_userNameLab->font().pixelSize(), 16);
    EXPECT_EQ(w.generalEntry()->font().pixelSize(), 20);
    EXPECT_EQ(w.generalEntry()->toolTip(), "   通用设置");
    EXPECT_EQ(w.form()->ClientSet_userLoginoutBtn->text(), "退出登录");
    EXPECT_TRUE(w.form()->page->form()->CommonInfo_widget_log_change->isVisible());

    // Entries select their pages; the accounts page has no entry.
    QTest::mouseClick(w.aboutEntry(), Qt::LeftButton);
    // The about entry selects stack index 2. Swapping the selected and unselected sheets marks
    // which entry is current.
    EXPECT_EQ(w.form()->ClientSet_stackedWidget->currentIndex(), 2);
    EXPECT_EQ(w.aboutEntry()->styleSheet(), CustomButton::kSelectedSheet);
    EXPECT_EQ(w.generalEntry()->styleSheet(), CustomButton::kUnselectedSheet);
    QTest::mouseClick(w.generalEntry(), Qt::LeftButton);
    EXPECT_EQ(w.form()->ClientSet_stackedWidget->currentIndex(), 0);
}

TEST_F(ClientSetTest, ALoginWhileOpenRefreshesTheAccountName)
{
    getIotUser()->account = "first@velkor.test";
    ClientSet w;
    EXPECT_EQ(w.form()->ClientSet_userNameLab->toolTip(), "first@velkor.test");
    getIotUser()->account = "其他@velkor.test";
    // The refreshed name comes from getIotUser()->account, not from the signal's argument.
    emit getIotUser()->iotuserQVHttpLoginSuccess(QStringLiteral("ignored"));
    EXPECT_EQ(w.form()->ClientSet_userNameLab->toolTip(), QStringLiteral("其他@velkor.test"));
    // The tooltip carries the whole account while the label text may be shortened, so only its
    // start is checked.
    EXPECT_TRUE(w.form()->ClientSet_userNameLab->text().startsWith(QStringLiteral("其他")));
}

TEST_F(ClientSetTest, ClosingFromAPageWritesTheConfigurationOnce)
{
    // Making the session first keeps its own write out of the per-page counts.
    getIotUser(); // the session writes once as it is made
    for (int page = 0; page < 4; ++page) {
        SCOPED_TRACE(page);
        LogCapture log;
        QPointer<ClientSet> w = new ClientSet;
        w->show();
        QWidget *pages[] = {w->form()->page, w->form()->page_2, w->form()->page_3, w->form()->page_5};
        EXPECT_EQ(log.count("wirteConfig"), 0);
        // page, page_2, page_3 and page_5 each have sendCloseClientPage; invoking it by name
        // closes the window from that page.
        QMetaObject::invokeMethod(pages[page], "sendCloseClientPage");
        flushDeletes();
        EXPECT_TRUE(w.isNull()) << "a closed window deletes itself";
        // Each close writes the configuration exactly once.
        EXPECT_EQ(log.count("wirteConfig"), 1);
    }
}

TEST_F(ClientSetTest, ClosingWritesWhatThePageChangedInMemory)
{
    ConfigInfo *config = ConfigInfo::GetInstance();
    ASSERT_EQ(config->wirteConfig(), 0);
    const QByteArray before = readFile("vms_config.json");
    auto *w = new ClientSet;
    w->show();
    // The changed setting lives in memory only; the file changes when the window closes.
    config->setConfigMessageShow(!config->getConfigMessageShow());
    EXPECT_EQ(readFile("vms_config.json"), before) << "memory only until the window goes";
    QTest::mouseClick(w->form()->page->form()->CommonInfo_closeBtn, Qt::LeftButton);
    flushDeletes();
    EXPECT_NE(readFile("vms_config.json"), before);
}

TEST_F(ClientSetTest, RestartRunsTheMainWindowsRestartBeforeHiding)
{
    MainVms main;
    LogCapture log;
    // The window is parented to a real main window, so the restart button reaches MainVms's
    // restart.
    QPointer<ClientSet> w = new ClientSet(&main);
    w->show();
    HideProbe probe(log);
    w->installEventFilter(&probe);
    // CommonInfo_pushButton_4 is the restart button that emits rebootVMS.
    QTest::mouseClick(w->form()->page->form()->CommonInfo_pushButton_4, Qt::LeftButton);
    EXPECT_TRUE(probe.hidden);
    EXPECT_TRUE(probe.restartBeforeHide);
    EXPECT_GE(log.count("wirteConfig"), 1) << "the restart saves the configuration";
    flushDeletes();
    ASSERT_FALSE(w.isNull()) << "a restart only hides the window";
    EXPECT_FALSE(w->isVisible());
}

TEST_F(ClientSetTest, LogoutHidesWithoutDeleting)
{
    QPointer<ClientSet> w = new ClientSet;
    w->show();
    QSignalSpy logout(getIotUser(), &IOTLogin::httpLogoutSuccess);
    QTest::mouseClick(w->form()->ClientSet_userLoginoutBtn, Qt::LeftButton);
    // Logout hides the window instead of closing it, so it survives the deferred deletes and the
    // test deletes it.
    EXPECT_EQ(logout.count(), 1) << "no confirmation is asked";
    flushDeletes();
    ASSERT_FALSE(w.isNull());
    EXPECT_FALSE(w->isVisible());
    delete w;
}

TEST_F(ClientSetTest, IdleStopSwitchIsRelayed)
{
    // Starting with the switch on, two clicks relay false and then true, and the store ends back
    // on true.
    ConfigInfo::GetInstance()->setConfigNoOperateBtn(true);
    ClientSet w;
    w.show();
    QSignalSpy relay(&w, &ClientSet::OperationBtnChangedSignal);
    SlideButton *idle = w.form()->page->form()->CommonInfo_NoOperation_btn;
    QTest::mouseClick(idle, Qt::LeftButton);
    QTest::mouseClick(idle, Qt::LeftButton);
    ASSERT_EQ(relay.count(), 2);
    EXPECT_FALSE(relay.at(0).at(0).toBool());
    EXPECT_TRUE(relay.at(1).at(0).toBool());
    EXPECT_TRUE(ConfigInfo::GetInstance()->getConfigNoOperateBtn());
}

TEST_F(ClientSetTest, DraggingTheBackgroundMovesTheWindow)
{
    ClientSet w;
    w.show();
    w.move(100, 80);
    const QPoint start = w.pos();
    // Events as the window receives them where no child takes the press (its transparent band);
    // a move carries the buttons held.
    auto send = [&w](QEvent::Type type, QPoint local, Qt::MouseButton button) {
        const bool move = type == QEvent::MouseMove;
        // A press or release carries its own button, while a move has NoButton as the changed
        // button and only lists the held buttons.
        QMouseEvent e(type, local, w.mapToGlobal(local), move ? Qt::NoButton : button, button, Qt::NoModifier);
        QApplication::sendEvent(&w, &e);
    };
    send(QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton);
    send(QEvent::MouseMove, QPoint(45, 25), Qt::LeftButton);
    // The window moves by the pointer's offset from the press: (45,25) minus (5,5) is (40,20).
    EXPECT_EQ(w.pos(), start + QPoint(40, 20));
    send(QEvent::MouseButtonRelease, QPoint(5, 5), Qt::LeftButton);
    const QPoint dropped = w.pos();
    send(QEvent::MouseMove, QPoint(80, 80), Qt::LeftButton);
    EXPECT_EQ(w.pos(), dropped) << "released: moves no longer drag";
    send(QEvent::MouseButtonPress, QPoint(5, 5), Qt::RightButton);
    send(QEvent::MouseMove, QPoint(30, 30), Qt::RightButton);
    EXPECT_EQ(w.pos(), dropped) << "only the left button drags";
}

TEST_F(ClientSetTest, WithoutClientPermissionTheSettingsStayLocked)
{
    const struct
    {
        int permission;
        bool allowed;
    } cases[] = {{255, true}, {0x10, true}, {0x01, true}, {0x0E, false}, {0x00, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.permission);
        permission.set(c.permission);
        ClientSet w;
        w.show();
        // Without permission the entry strip widget_8 is hidden, the stack opens on index 3 and
        // the voice page's combo box is disabled.
        EXPECT_EQ(w.form()->ClientSet_widget_8->isVisible(), c.allowed);
        EXPECT_EQ(w.form()->ClientSet_stackedWidget->currentIndex(), c.allowed ? 0 : 3);
        EXPECT_EQ(w.form()->page_5->form()->VoiceInfo_comboBox->isEnabled(), c.allowed);
    }

    // The page's own slots check again: nothing changes even when reached.
    permission.set(0x08);
    ConfigInfo::GetInstance()->setConfigMessageShow(true);
    ClientSet w;
    SlideButton *alarm = w.form()->page->form()->CommonInfo_alarm_btn;
    // The click toggles the switch, but the page's slot refuses the change, sets the switch back
    // and leaves the stored value true.
    QTest::mouseClick(alarm, Qt::LeftButton);
    EXPECT_TRUE(ConfigInfo::GetInstance()->getConfigMessageShow());
    EXPECT_TRUE(alarm->checked()) << "the switch is put back";
}

} // namespace
