// The main window: page tabs and their signals, the permission gate, the shop tab's country rule,
// the close choice, tray exit and forced-update refusal, the idle stop and the frame toggles.
#include "0_PreviewPage/previewpage.h"
#include "01_DeviceTree/devicetree.h"
#include "06_PbVideowindows/pbvideowindows.h"
#include "12_ClientSetting/vmsupdatedialog.h"
#include "13_LoginPage/iotlogin.h"
#include "13_LoginPage/session_fixture.h"
#include "config/configinfo.h"
#include "mainvms.h"
#include "mainvms_form.h"
#include "mainvms_session.h"
#include "toolWidget/applicationtraycontroller.h"
#include "toolWidget/custom_message_dialog/custommessagedialog.h"
#include "toolWidget/placed_over.h"
#include "toolWidget/shoppingwidget.h"
#include "toolWidget/traymanager.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using velkor::test::SessionTest;

// Fixture over SessionTest that adds a country-code setter, a counter of visible message dialogs,
// and clearing of the session call hooks after each test.
class MainVmsTest : public SessionTest
{
protected:
    void TearDown() override
    {
        // Session hooks are cleared before the base teardown. Several tests install userLoginOut
        // lambdas that capture a local counter by reference, and a hook left in place would reach
        // that counter after the test has returned.
        velkor::resetSessionCalls();
        SessionTest::TearDown();
    }

    static void setCountry(const char *code)
    {
        // The whole fixed-size countryCode buffer is zeroed first, then at most its size minus one
        // bytes are copied. The code therefore always ends in a NUL, and a shorter code leaves no
        // tail of a longer one set earlier.
        char *field = getQVHttpReqInterface()->countryCode;
        std::memset(field, 0, sizeof getQVHttpReqInterface()->countryCode);
        std::strncpy(field, code, sizeof getQVHttpReqInterface()->countryCode - 1);
    }

    // Dialogs of a kind's text among the window's children.
    static int dialogsWith(QWidget *parent, const QString &text)
    {
        // The bool sum adds one for each dialog that is both visible and whose label matches
        // exactly. A dialog that has been closed or hidden is still a child but no longer counts.
        int count = 0;
        for (CustomMessageDialog *dialog : parent->findChildren<CustomMessageDialog *>())
            count += dialog->isVisible() && dialog->messageLabel()->text() == text;
        return count;
    }
};

// Records the page signals in the order they came.
struct SignalLog
{
    // Names are appended in the order the lambdas run. With no context object given, the
    // connections stay until the window is destroyed.
    QStringList names;
    explicit SignalLog(MainVms *w)
    {
        QObject::connect(w, &MainVms::switchToPreview, [this] { names << "preview"; });
        QObject::connect(w, &MainVms::switchToPlayback, [this] { names << "playback"; });
        QObject::connect(w, &MainVms::switchToShopping, [this] { names << "shopping"; });
        // The bool of maxSize is logged as "max" for true and "normal" for false.
        QObject::connect(w, &MainVms::maxSize, [this](bool flag) { names << (flag ? "max" : "normal"); });
    }
};

// The inner block ends the window's lifetime early, so the same test can see the global handle set
// while the window lives and null after its destructor.
TEST_F(MainVmsTest, TheHandleLastsAsLongAsTheWindow)
{
    EXPECT_EQ(gMainVmsHandel, nullptr) << "no window yet";
    {
        MainVms w;
        EXPECT_EQ(gMainVmsHandel, &w);
    }
    EXPECT_EQ(gMainVmsHandel, nullptr) << "a destroyed window is never handed out";
}

TEST_F(MainVmsTest, ConstructionSetsTheHandleFirstAndStartsOnThePreviewPage)
{
    EXPECT_EQ(gMainVmsHandel, nullptr) << "no window yet";
    MainVms w;
    EXPECT_EQ(gMainVmsHandel, &w);
    EXPECT_EQ(w.getCurView(), 0);
    EXPECT_EQ(w.windowTitle(), "Velkor");
    EXPECT_EQ(w.minimumSize(), QSize(1280, 720));
    // The masked flags are compared as a whole, so the result depends only on the two named hints
    // and no other window flag.
    EXPECT_EQ(int(w.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::MSWindowsFixedSizeDialogHint)), 0x4100);
    EXPECT_FALSE(w.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(w.form()->systemBar->height(), 102);
    EXPECT_TRUE(w.form()->sysUpWidget->isHidden()) << "the window's own buttons are never seen";
    // The page order fixed here (0 preview, 1 playback, 2 shopping) is the index that onBtnFunc
    // and getCurView use in the tests below.
    EXPECT_EQ(w.form()->workArea->count(), 3);
    EXPECT_EQ(w.form()->workArea->widget(0), w.previewPage());
    EXPECT_EQ(w.form()->workArea->widget(1), w.playbackPage());
    EXPECT_EQ(w.form()->workArea->widget(2), w.shoppingPage());
    EXPECT_EQ(w.form()->preBtn->text(), "预览");
    EXPECT_EQ(w.form()->settingBtn->toolTip(), "设置");
    // A rule for #systemBar in the window's sheet shows that the window's style file was loaded at
    // construction.
    EXPECT_TRUE(w.styleSheet().contains("#systemBar")) << "./qss/MainVms1.qss applied";
    EXPECT_TRUE(w.form()->preBtn->styleSheet().isEmpty()) << "tabs carry only the window's sheet before a click";
}

// Table-driven: each step gives the tab index passed to onBtnFunc, the page expected afterwards
// and the signals expected in order.
TEST_F(MainVmsTest, TabsSwitchPagesOnlyOnARealChangeWithTheirSignalsAndSheets)
{
    MainVms w;
    SignalLog log(&w);
    struct Step { int tab; int page; QStringList signalsSeen; };
    // Each step starts from the page the previous step left, so the repeated tab 1 and the final
    // tab 7 both test a request that changes nothing.
    const Step steps[] = {
        {0, 0, {}},                       // the current page: nothing at all
        {1, 1, {"playback", "max"}},      // playback, then the size signal
        {1, 1, {}},
        {2, 2, {"shopping"}},
        {0, 0, {"preview"}},
        {7, 0, {}},                       // no such tab
    };
    // The log is cleared per step, so each step's expectation covers only the signals of its own
    // call.
    for (const Step &step : steps) {
        log.names.clear();
        const QString sheetBefore = w.form()->preBtn->styleSheet();
        w.onBtnFunc(step.tab);
        EXPECT_EQ(w.getCurView(), step.page) << step.tab;
        EXPECT_EQ(log.names, step.signalsSeen) << step.tab;
        // An empty signal list marks a step with no page change. Only the preBtn sheet is compared
        // to its value before the call, and the per-tab check is skipped.
        if (step.signalsSeen.isEmpty()) {
            EXPECT_EQ(w.form()->preBtn->styleSheet(), sheetBefore) << "no style change";
            continue;
        }
        // After a real change, every tab's sheet must equal tabStyleSheet(tab, page). The sheet
        // depends on both the button and the page now shown.
        QPushButton *tabs[] = {w.form()->preBtn, w.form()->plyBtn, w.form()->payBtn};
        for (int tab = 0; tab < 3; ++tab)
            EXPECT_EQ(tabs[tab]->styleSheet(), MainVms::tabStyleSheet(tab, step.page));
    }
    // A click on the tab button goes through the tab group.
    log.names.clear();
    // The window is on page 0 here, so a click on the playback button is a real change and yields
    // the same two signals as onBtnFunc(1).
    QTest::mouseClick(w.form()->plyBtn, Qt::LeftButton);
    EXPECT_EQ(w.getCurView(), 1);
    EXPECT_EQ(log.names, (QStringList{"playback", "max"}));
}

// Plain TEST with no fixture: tabStyleSheet is static and needs no window. The exact literal
// includes the leading newline and trailing spaces, so any whitespace change in the sheet text
// fails it.
TEST(MainVmsTabSheets, TextsPerPageShown)
{
    EXPECT_EQ(MainVms::tabStyleSheet(0, 0),
              "\nQPushButton#preBtn{border-style:none;background:transparent;color:white;font-size:28px;"
              "border-bottom: 4px solid #FEA403;text-align:center;}\n"
              "QPushButton#preBtn:hover{border-bottom: 4px solid #FEA403;}\n            ");
    // The other combinations are checked by fragments. A tab that is not the shown page gets the
    // 24px font, and the shown tab gets 28px with the bottom border.
    EXPECT_TRUE(MainVms::tabStyleSheet(1, 0).contains("font-size:24px;border-width:0px;"));
    EXPECT_TRUE(MainVms::tabStyleSheet(0, 1).contains("font-size:24px;border-bottom:0px;"));
    EXPECT_TRUE(MainVms::tabStyleSheet(2, 1).contains("QPushButton#payBtn:hover{border-bottom: 4px solid #FEA403;}"));
    EXPECT_TRUE(MainVms::tabStyleSheet(2, 2).contains("font-size:28px;border-bottom: 4px solid #FEA403;"));
    EXPECT_TRUE(MainVms::tabStyleSheet(2, 2).contains("QPushButton#payBtn:hover{}\n            "))
        << "the shown shop tab has an empty hover rule";
}

TEST_F(MainVmsTest, PlaybackNeedsAPlaybackOrAllRightsBit)
{
    MainVms w;
    w.show();
    SignalLog log(&w);
    // 0x07 sets neither 0x08 nor 0x10, the two bits the later loop accepts, so the playback
    // request is refused.
    ConfigInfo::GetInstance()->setConfigPermission(0x07);
    w.onBtnFunc(1);
    EXPECT_EQ(w.getCurView(), 0) << "page unchanged";
    EXPECT_TRUE(log.names.isEmpty());
    // A refusal leaves the page unchanged, emits no page signal and opens one visible dialog per
    // click, so the count goes from 1 to 2.
    EXPECT_EQ(dialogsWith(&w, "当前操作暂无权限"), 1);
    w.onBtnFunc(1);
    EXPECT_EQ(dialogsWith(&w, "当前操作暂无权限"), 2) << "every click tells again";

    // Each pass returns to preview first, so onBtnFunc(1) is a real change. 0x08 and 0x10 each
    // carry one accepted bit, and 255 carries both.
    for (int permission : {0x08, 0x10, 255}) {
        w.onBtnFunc(0);
        ConfigInfo::GetInstance()->setConfigPermission(permission);
        w.onBtnFunc(1);
        EXPECT_EQ(w.getCurView(), 1) << permission;
    }
}

TEST_F(MainVmsTest, ShopTabOnlyForAnExactCountryEntryWithOrWithoutAByteOrderMark)
{
    // The UTF-8 byte-order mark, prefixed to the same list in one case to show the file is read
    // with or without it.
    const QByteArray bom("\xEF\xBB\xBF");
    const QByteArray list = "[\n {\"countryCode\": \"CN\", \"webPath\": \"https://a.test/cn\"},\n"
                            " {\"countryCode\": \"US\", \"webPath\": \"https://a.test/us\"}\n]";
    struct Case { const char *what; QByteArray file; bool present; const char *country; bool shown; };
    const Case cases[] = {
        {"plain file", list, true, "US", true},
        {"byte-order mark", bom + list, true, "US", true},
        {"lower-case code", list, true, "us", false},
        {"no entry", list, true, "DE", false},
        {"no code", list, true, "", false},
        {"entry without code", "[{\"webPath\": \"https://a.test\"}]", true, "", false},
        {"not JSON", "[{", true, "US", false},
        {"not an array", "{\"countryCode\": \"US\"}", true, "US", false},
        {"missing file", QByteArray(), false, "US", false},
    };
    // One window serves every case. The file is removed and rewritten per case, and the country is
    // set before displayUsersAccount, so each call sees only that case's file and code.
    MainVms w;
    for (const Case &c : cases) {
        QFile::remove(path("rc/shoppingWeb.txt"));
        if (c.present)
            writeFile("rc/shoppingWeb.txt", c.file);
        setCountry(c.country);
        w.displayUsersAccount();
        // Showing the window does not depend on the shop rule: every case leaves it visible, and
        // only payBtn varies.
        EXPECT_TRUE(w.isVisible()) << c.what;
        EXPECT_EQ(w.form()->payBtn->isVisible(), c.shown) << c.what;
    }
}

TEST_F(MainVmsTest, EveryDeviceListShowsTheWindowCentredAgain)
{
    MainVms w;
    emit getIotUser()->userQVHttpGetDeviceListSuccess(); // not connected here: start-up connects it
    EXPECT_FALSE(w.isVisible());
    // The expected position uses integer division on the primary screen's size. For example, a
    // 1920x1080 screen and a 1280x720 window give (320, 180).
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QPoint centred((screen.width() - w.width()) / 2, (screen.height() - w.height()) / 2);
    // The window is moved to (3, 4) after each pass, so the second displayUsersAccount shows it
    // must centre the window again, not just keep a position.
    for (int i = 0; i < 2; ++i) {
        w.displayUsersAccount();
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.pos(), centred);
        w.move(3, 4);
    }
}

// Close choice, tray exit, a refused forced update and a restart: each ends the run with the
// configuration written and the tray icon gone. A case names the close choice and sign-in it
// needs, whether it goes through the session's logout and the run's exit code; one window each,
// so a case is a test of its own.
struct ExitCase
{
    const char *what;
    // Stored with setConfigMinimizeOrClose before the window is built. -1 is used where the case
    // does not depend on the stored choice.
    int closeChoice;
    // Written straight into the user object's loginStatus, which decides whether tray exit goes
    // through logout.
    int loginStatus;
    // Run from the event loop once exec has started.
    void (*act)(MainVms &);
    bool logout;  // goes through the session's logout
    // The value QApplication::exec must return for the case.
    int exitCode;
};

// The restart case expects no call of the logout hook, and it alone expects kRestartExitCode.
// Every other case ends with 0.
const ExitCase kExitCases[] = {
    {"close choice 1", 1, IOTLogin::LoginLoggedIn, [](MainVms &w) { w.closeApp(); }, true, 0},
    {"close dialog says close", -1, IOTLogin::LoginLoggedIn, [](MainVms &w) { w.trayControllerConfirmFunc(1); }, true, 0},
    {"tray exit, signed in", -1, IOTLogin::LoginLoggedIn,
     [](MainVms &) { emit getTrayManager()->rightMenuExitBtnClicked(); }, true, 0},
    {"tray exit, signed out", -1, IOTLogin::LoginIdle,
     [](MainVms &) { emit getTrayManager()->rightMenuExitBtnClicked(); }, false, 0},
    {"forced update refused", -1, IOTLogin::LoginLoggedIn,
     [](MainVms &) { emit VmsUpdateDialog::GetInstance()->updateForceUpgradeCancel(); }, true, 0},
    {"restart after a logout", -1, IOTLogin::LoginLoggedIn,
     [](MainVms &) { emit getIotUser()->restartOrClose(); }, false, MainVms::kRestartExitCode},
};

// gtest calls this PrintTo when printing a case in a failure message, so a case shows as its
// description.
void PrintTo(const ExitCase &c, std::ostream *os)
{
    *os << c.what;
}

// Joins the fixture's setup and teardown with one ExitCase per test instance.
class MainVmsExitTest : public MainVmsTest, public ::testing::WithParamInterface<ExitCase>
{
};

TEST_P(MainVmsExitTest, EveryExitWritesTheConfigurationAndEndsWithItsExitCode)
{
    const ExitCase &c = GetParam();
    int logouts = 0;
    // The hook counts its calls and, 10 ms later, emits restartOrClose on the user object. That
    // emission arrives while exec is still running.
    velkor::sessionCalls().userLoginOut = [&logouts] {
        ++logouts;
        QTimer::singleShot(10, getIotUser(), [] { emit getIotUser()->restartOrClose(); });
    };
    ConfigInfo::GetInstance()->setConfigMinimizeOrClose(c.closeChoice);
    getIotUser()->loginStatus = c.loginStatus;
    // The tray icon is shown before the run, so the final check proves the exit path hid it.
    getTrayManager()->onShow();
    // The configuration file is deleted first, so its presence afterwards proves that the exit
    // wrote it.
    QFile::remove(path("vms_config.json"));
    MainVms w;
    w.displayUsersAccount();
    // The action is posted with a zero delay so it runs inside exec below. QCoreApplication::exit
    // called before an event loop is running does nothing, so a direct call here could not end the
    // run.
    QTimer::singleShot(0, &w, [&] { c.act(w); });
    QTimer guard; // ends a run that never ends by itself (a passing run ends at once)
    guard.setSingleShot(true);
    // A run that never ends returns -1 after 60 s, which fails the comparison with the expected
    // code 0.
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(-1); });
    guard.start(60000);
    EXPECT_EQ(QApplication::exec(), c.exitCode) << c.what;
    EXPECT_EQ(logouts, c.logout ? 1 : 0) << c.what;
    EXPECT_FALSE(w.isVisible()) << c.what;
    EXPECT_TRUE(QFile::exists(path("vms_config.json"))) << c.what << ": configuration written";
    EXPECT_FALSE(getTrayManager()->trayIcon()->isVisible()) << c.what;
}

// ValuesIn instantiates one test per entry of kExitCases.
INSTANTIATE_TEST_SUITE_P(Exits, MainVmsExitTest, ::testing::ValuesIn(kExitCases));

TEST_F(MainVmsTest, CloseChoiceAsksHidesOrDoesNothing)
{
    int logouts = 0;
    velkor::sessionCalls().userLoginOut = [&logouts] { ++logouts; };
    MainVms w;
    struct Case { int choice; bool asks; bool shown; };
    // Choice -1 opens the question and keeps the window, 0 hides it, and 5 leaves everything as it
    // was. None of them marks the window as closing.
    for (const Case &c : {Case{-1, true, true}, Case{0, false, false}, Case{5, false, true}}) {
        // The window is re-shown and the question hidden on each pass, so no state carries from
        // one choice to the next.
        w.show();
        w.trayController()->hide();
        ConfigInfo::GetInstance()->setConfigMinimizeOrClose(c.choice);
        w.closeApp();
        EXPECT_EQ(w.trayController()->isVisible(), c.asks) << c.choice;
        EXPECT_EQ(w.isVisible(), c.shown) << c.choice;
        EXPECT_FALSE(w.isClosing()) << c.choice;
    }
    w.show();
    // The alarm list is opened first, so the check after confirming 0 shows that hiding to the
    // tray also hides the list, without a logout.
    w.previewPage()->messageListShowOrHide(true);
    w.trayControllerConfirmFunc(0);
    EXPECT_FALSE(w.isVisible()) << "the dialog's minimise hides to the tray";
    EXPECT_FALSE(w.previewPage()->ismessageListWidgetShow());
    EXPECT_EQ(logouts, 0);

    // The tray brings the window back only while signed in.
    getIotUser()->loginStatus = IOTLogin::LoginIdle;
    // While the login status is idle, the tray's show request leaves the window hidden.
    emit getTrayManager()->mainVmsShow();
    EXPECT_FALSE(w.isVisible());
    getIotUser()->loginStatus = IOTLogin::LoginLoggedIn;
    // The list is minimised before the tray request, so the check after it shows that showing the
    // window restores the list.
    w.previewPage()->messageListMinimized(true);
    emit getTrayManager()->mainVmsShow();
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.previewPage()->isMessageListMinimized()) << "a minimised alarm list comes back";
}

// The question opens centred on the main window, wherever that window stands, moved in from an
// edge only as far as it takes to lie wholly on the screen (the window is larger than the test
// screen, so at some places it reaches past it).
TEST_F(MainVmsTest, CloseChoiceOpensCentredOnTheMainWindow)
{
    MainVms w;
    ConfigInfo::GetInstance()->setConfigMinimizeOrClose(-1);
    // At 900x600, rect().center() is (449, 299), because QRect's right edge is 899 and its bottom
    // 599. The first offset gives the centre (489, 329).
    w.resize(900, 600);
    w.show();
    std::vector<QPoint> centres;
    for (const QPoint at : {QPoint(40, 30), QPoint(300, 120)})
        centres.push_back(at + w.rect().center());
    for (const QPoint centre : velkor::test::askerCentres())
        centres.push_back(centre);
    for (const QPoint centre : centres) {
        SCOPED_TRACE(std::to_string(centre.x()) + "," + std::to_string(centre.y()));
        w.trayController()->hide();
        velkor::test::moveCentreTo(&w, centre);
        w.closeApp();
        // ASSERT ends the test if the question did not open, since the placement check would then
        // have no dialog to measure.
        ASSERT_TRUE(w.trayController()->isVisible());
        velkor::test::expectPlacedOver(w.trayController(), &w);
    }
}

// The window manager's close (its button, Alt+F4) reaches the window as a close event: it takes the
// stored choice like the title bar's button and never closes the window by itself; once the run
// ends, the window's own close goes through.
TEST_F(MainVmsTest, WindowManagerCloseTakesTheStoredCloseChoice)
{
    int logouts = 0;
    velkor::sessionCalls().userLoginOut = [&logouts] { ++logouts; };
    MainVms w;
    struct Case { int choice; bool asks; bool shown; int logouts; };
    // The logouts counter is never reset, so the expected counts are cumulative. Choice 1 comes
    // last and is the only one that adds a logout.
    for (const Case &c : {Case{-1, true, true, 0}, Case{0, false, false, 0}, Case{5, false, true, 0},
                          Case{1, false, true, 1}}) {
        w.show();
        w.trayController()->hide();
        ConfigInfo::GetInstance()->setConfigMinimizeOrClose(c.choice);
        QCloseEvent close;
        QApplication::sendEvent(&w, &close);
        // In every case the close event is left ignored, so the window manager never closes the
        // window itself. Only the stored choice acts.
        EXPECT_FALSE(close.isAccepted()) << c.choice;
        EXPECT_EQ(w.trayController()->isVisible(), c.asks) << c.choice;
        EXPECT_EQ(w.isVisible(), c.shown) << c.choice;
        EXPECT_EQ(logouts, c.logouts) << c.choice;
    }
    // After choice 1 the window is marked as closing.
    EXPECT_TRUE(w.isClosing()) << "choice 1 logs out and exits";

    // After closeVelkorVms, a further close event is accepted.
    w.closeVelkorVms();
    QCloseEvent last;
    QApplication::sendEvent(&w, &last);
    EXPECT_TRUE(last.isAccepted()) << "the end of the run closes for real";
}

// A window whose pages report cloud video as the test says.
class CloudVideoWindow : public MainVms
{
public:
    bool bound = false;
    // Reports the test-controlled flag, so the idle logic can be driven without real pages.
    bool cloudVideoBound() const override { return bound; }
};

TEST_F(MainVmsTest, IdleStopNeedsMovementWhileCloudVideoIsBoundAndNoticesOnceUntilClosed)
{
    CloudVideoWindow w;
    // 1800000 ms is 30 minutes for the count, and 10000 ms is a 10 s mouse poll.
    EXPECT_EQ(w.idleTimer()->interval(), 1800000);
    EXPECT_TRUE(w.idleTimer()->isSingleShot());
    EXPECT_EQ(w.mousePollTimer()->interval(), 10000);
    EXPECT_TRUE(w.mousePollTimer()->isActive()) << "the idle stop is on by default";
    EXPECT_FALSE(w.idleTimer()->isActive()) << "not started by construction";
    // The count is shortened to 150 ms and the poll to 20 ms so the waits below end quickly. The
    // 30 s limits only cap a failing run.
    w.idleTimer()->setInterval(150);
    w.mousePollTimer()->setInterval(20);
    // Each emission of minuteLoginout is one idle stop.
    QSignalSpy stops(&w, &MainVms::minuteLoginout);

    // Movement with no cloud video stops the count.
    w.idleTimer()->start();
    // The movement flag is set and the test waits until a poll has cleared it. With no cloud
    // video, that poll stops the running count.
    w.setMouseMoved();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.isMouseMoved(); }, 30000));
    EXPECT_FALSE(w.idleTimer()->isActive());

    // Cloud video started later is not stopped until a poll has seen movement while it plays.
    w.bound = true;
    // A 300 ms wait outlasts the 150 ms count, yet no stop comes: binding cloud video alone does
    // not start the count.
    QTest::qWait(300);
    EXPECT_EQ(stops.count(), 0);
    // Movement seen by a poll while cloud video is bound starts the count, and its expiry then
    // emits the stop.
    w.setMouseMoved();
    ASSERT_TRUE(stops.wait(30000));
    EXPECT_EQ(stops.count(), 1);
    EXPECT_TRUE(w.isIdleNoticeOpen());
    EXPECT_TRUE(w.isVisible()) << "the notice shows the window";
    EXPECT_EQ(dialogsWith(&w, "没有操作30分钟后自动关闭"), 1);

    // A second timeout while the notice is open does nothing; after it closes, the next one tells.
    w.minuteTimeout();
    EXPECT_EQ(stops.count(), 1);
    // Closing every message dialog closes the notice, which allows the next timeout to emit again.
    for (CustomMessageDialog *dialog : w.findChildren<CustomMessageDialog *>())
        dialog->close();
    EXPECT_FALSE(w.isIdleNoticeOpen());
    w.minuteTimeout();
    EXPECT_EQ(stops.count(), 2);

    // Without cloud video a timeout does nothing.
    for (CustomMessageDialog *dialog : w.findChildren<CustomMessageDialog *>())
        dialog->close();
    // With cloud video unbound and no notice open, a timeout emits nothing.
    w.bound = false;
    w.minuteTimeout();
    EXPECT_EQ(stops.count(), 2);
}

TEST_F(MainVmsTest, IdleStopSettingStartsAndStopsThePolling)
{
    // The setting is switched off before construction, so the new window starts with the poll
    // stopped.
    ConfigInfo::GetInstance()->setConfigNoOperateBtn(false);
    CloudVideoWindow w;
    EXPECT_FALSE(w.mousePollTimer()->isActive());
    w.operationBtnChanged(true);
    EXPECT_TRUE(w.mousePollTimer()->isActive());
    EXPECT_FALSE(w.idleTimer()->isActive()) << "the count starts only with movement over cloud video";
    w.idleTimer()->start();
    // Switching the setting off stops both timers, including an idle count started by hand just
    // before.
    w.operationBtnChanged(false);
    EXPECT_FALSE(w.mousePollTimer()->isActive());
    EXPECT_FALSE(w.idleTimer()->isActive()) << "switching off cancels a running count";

    // The settings window's switch reaches the same handler.
    w.displayClientSetting();
    ASSERT_NE(w.clientSetting(), nullptr);
    emit w.clientSetting()->OperationBtnChangedSignal(true);
    EXPECT_TRUE(w.mousePollTimer()->isActive());
    w.clientSetting()->close();
    // Running deferred deletions here makes the closed settings window's deletion happen now,
    // after which clientSetting reads null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(w.clientSetting(), nullptr) << "a closed settings window is gone";
}

TEST_F(MainVmsTest, FrameTogglesSizeFullAreaAndTheMessageIcon)
{
    MainVms w;
    w.show();
    w.move(40, 30);
    const QRect normal = w.geometry();
    SignalLog log(&w);

    // A double click on the system bar fills the screen; another gives the old geometry back.
    QTest::mouseDClick(&w, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    EXPECT_TRUE(MainVms::m_ismaxed);
    QTest::mouseDClick(&w, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    EXPECT_FALSE(MainVms::m_ismaxed);
    EXPECT_EQ(w.geometry(), normal);
    // Maximising and restoring emit maxSize with true and then false, logged in that order.
    EXPECT_EQ(log.names, (QStringList{"max", "normal"}));
    QTest::mouseDClick(&w, Qt::LeftButton, Qt::NoModifier, QPoint(20, 400));
    EXPECT_FALSE(MainVms::m_ismaxed) << "a double click elsewhere changes nothing";

    // Full-area modes: each toggle hides or shows the one system bar by its own flag.
    w.PreviewMax();
    EXPECT_TRUE(w.isMaxStatus());
    EXPECT_TRUE(w.form()->systemBar->isHidden());
    EXPECT_TRUE(w.previewPage()->deviceTree()->isHidden());
    w.PreviewMax();
    EXPECT_FALSE(w.form()->systemBar->isHidden());
    EXPECT_FALSE(w.previewPage()->deviceTree()->isHidden());
    // The third PreviewMax sets preview's flag again before PlaybackMax sets its own. The second
    // PlaybackMax then shows the bar while preview's flag stays set.
    w.PreviewMax();
    w.PlaybackMax();
    EXPECT_TRUE(w.isMaxStatus());
    EXPECT_TRUE(w.isMaxStatusPlayback());
    EXPECT_TRUE(w.form()->systemBar->isHidden()) << "hidden by the second toggle";
    w.PlaybackMax();
    EXPECT_FALSE(w.form()->systemBar->isHidden()) << "each toggle acts by its own flag only";
    EXPECT_TRUE(w.isMaxStatus());

    // The message button's icon follows the page that reported last.
    const QImage orange = QIcon(":/image-velkor/message_orange.png").pixmap(29, 29).toImage();
    const QImage gray = QIcon(":/image-velkor/message_gray.png").pixmap(29, 29).toImage();
    ASSERT_NE(orange, gray);
    // The preview page reports first and the playback page last, so the final icon follows
    // playback's report of false.
    emit w.previewPage()->preMessageaListWidgetShowOrHide(true);
    EXPECT_EQ(w.form()->messageBtn->icon().pixmap(29, 29).toImage(), orange);
    emit w.playbackPage()->pbMessageaListWidgetShowOrHide(false);
    EXPECT_EQ(w.form()->messageBtn->icon().pixmap(29, 29).toImage(), gray);

    // The message button shows or hides the current page's alarm list; on the shop page nothing.
    QTest::mouseClick(w.form()->messageBtn, Qt::LeftButton);
    EXPECT_TRUE(w.previewPage()->ismessageListWidgetShow());
    // Moving to the shop page hides the preview list. A later click on the message button changes
    // neither page's list.
    w.onBtnFunc(2);
    EXPECT_FALSE(w.previewPage()->ismessageListWidgetShow()) << "leaving the preview page hides the grid's list";
    QTest::mouseClick(w.form()->messageBtn, Qt::LeftButton);
    EXPECT_FALSE(w.previewPage()->ismessageListWidgetShow());
    EXPECT_FALSE(w.playbackPage()->ismessageListWidgetShow());
}

TEST_F(MainVmsTest, ShopPageWithoutAnAddressShowsItsErrorPageAndStartsNoEngine)
{
    // The list has only a US entry and the country is JP, so the shop page gets no address.
    writeFile("rc/shoppingWeb.txt", R"([{"countryCode": "US", "webPath": "https://shop.test/us"}])");
    setCountry("JP");
    MainVms w;
    w.onBtnFunc(2);
    ShoppingWidget *shop = w.shoppingPage();
    EXPECT_EQ(shop->currentPage(), int(ShoppingWidget::ErrorPage));
    EXPECT_EQ(shop->webView(), nullptr);
    EXPECT_EQ(shop->errorLabel()->text(), "抱歉，目前无法打开商城，请尝试刷新页面");
    EXPECT_EQ(shop->errorRefreshButton()->size(), QSize(94, 42));
    // A load progress of 100 moves the page from the error view to the content view, even with no
    // web view.
    shop->onLoadProgress(100);
    EXPECT_EQ(shop->currentPage(), int(ShoppingWidget::ContentPage)) << "a full load shows the content";
    shop->outWebUrl(); // nothing navigated yet: nothing to open
}

TEST_F(MainVmsTest, AsRootWithTheSandboxOnTheShopShowsItsErrorPageInsteadOfAborting)
{
    // Skips unless the effective user is root and the shop engine cannot start.
    if (geteuid() != 0 || ShoppingWidget::engineCanStart())
        GTEST_SKIP() << "needs root without the sandbox switch";
    setCountry("US");
    MainVms w;
    w.onBtnFunc(2);
    // The address comes from the shipped list's US entry. The page still shows its error view and
    // creates no web view.
    EXPECT_EQ(w.shoppingPage()->shopAddress(), "https://shop.velkor.test/us") << "the shipped list";
    EXPECT_EQ(w.shoppingPage()->currentPage(), int(ShoppingWidget::ErrorPage));
    EXPECT_EQ(w.shoppingPage()->webView(), nullptr);
}

} // namespace
