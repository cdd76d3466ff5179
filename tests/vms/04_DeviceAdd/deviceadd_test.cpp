// The device-add window: its tabs, refresh button and focus, the address fields' defaults and
// keys, Escape, the spinner, the shared search thread and the result row.
#include "deviceadd_fixture.h"

#include "04_DeviceAdd/cameraitemneedadd.h"
#include "04_DeviceAdd/deviceadd.h"
#include "04_DeviceAdd/ipportsearchpage.h"
#include "04_DeviceAdd/onlinesearchpage.h"
#include "04_DeviceAdd/qrscanspage.h"
#include "04_DeviceAdd/threadforsearchonline.h"

#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTimer>

#include <cmath>

namespace {

using velkor::test::DeviceAddTest;

// Each test starts with one shown and exposed DeviceAdd window. It is created after the base SetUp
// records the existing top-level widgets, so TearDown deletes it if the test left it open.
class DeviceAddWindow : public DeviceAddTest
{
protected:
    void SetUp() override
    {
        DeviceAddTest::SetUp();
        window = new DeviceAdd;
        window->show();
        // ASSERT in SetUp ends the test if the window never appears, because later steps send
        // mouse and key events that need a mapped window.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    // Searches the whole widget tree under the window by object name and returns null when no
    // button has that name, so a wrong name crashes at the first dereference.
    QPushButton *button(const char *name) const { return window->findChild<QPushButton *>(name); }
    // Clicks the button registered under that id in the window's tab group. The tests use id 0 for
    // the online search page and id 1 for the IP/port page.
    void clickTab(int id) const { QTest::mouseClick(window->tabGroup()->button(id), Qt::LeftButton); }
    // flush first so that a deleteLater posted by a close runs now. The QPointer turns null only
    // when the DeviceAdd object is destroyed, so a window that is merely hidden still counts as
    // open.
    bool closed() const
    {
        flush();
        return window.isNull();
    }

    // A QPointer, so closed() can see the window's deletion and tests can reassign it after a
    // close.
    QPointer<DeviceAdd> window;
};

TEST_F(DeviceAddWindow, OpensOnTheSearchPageWithRefreshAndWithoutTheQrTab)
{
    EXPECT_EQ(window->workArea()->currentIndex(), 0);
    EXPECT_TRUE(button("DeviceAdd_refreshBtn")->isVisible());
    EXPECT_FALSE(button("DeviceAdd_qrScans")->isVisible());
    EXPECT_EQ(window->tabGroup()->buttons().size(), 2);
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(window->windowModality(), Qt::ApplicationModal);
    // The sheet underlines the online tab at opening.
    EXPECT_TRUE(window->styleSheet().contains("QPushButton#DeviceAdd_online {\n    border-bottom: 2px solid #FEA403;"));
    // The notice is found by object name, so renaming that label in the form breaks this lookup.
    const auto *notice = window->findChild<QLabel *>("onlineSearchPageNotice");
    EXPECT_EQ(notice->text(), QString::fromUtf8("请确保设备已加入局域网中，且与客户端所在PC在同一网段"));
    EXPECT_TRUE(notice->isVisible());
    // Refresh does nothing: same page, same window.
    QTest::mouseClick(button("DeviceAdd_refreshBtn"), Qt::LeftButton);
    // After the refresh click, still page 0.
    EXPECT_EQ(window->workArea()->currentIndex(), 0);
    // closed() runs deferred deletions, so a close caused by the refresh click would be seen here.
    EXPECT_FALSE(closed());
}

TEST_F(DeviceAddWindow, TabsSwitchPagesRefreshAndFocus)
{
    clickTab(1);
    IpPortSearchPage *page = window->ipPortPage();
    EXPECT_EQ(window->workArea()->currentWidget(), page);
    EXPECT_FALSE(button("DeviceAdd_refreshBtn")->isVisible());
    // Focus reaches the IP field only after the event loop runs, not at click time, so the test
    // polls for up to 30 s.
    EXPECT_TRUE(QTest::qWaitFor([&] { return page->ipField()->hasFocus(); }, 30000));
    EXPECT_EQ(page->ipField()->text(), "0.0.0.0");
    EXPECT_EQ(page->portField()->text(), "10000");
    EXPECT_EQ(page->portField()->placeholderText(), QString::fromUtf8("端口号"));
    EXPECT_EQ(page->ipField()->textMargins().left(), 20);
    // The selected tab carries the underline together with radius 0. The unselected tab keeps the
    // underline only in its trailing hover rule, which is why the check is on the end of its
    // sheet.
    EXPECT_TRUE(button("DeviceAdd_ipPort")->styleSheet().contains("border-bottom: 2px solid #FEA403;border-radius:0px;"));
    EXPECT_TRUE(button("DeviceAdd_online")->styleSheet().endsWith(":hover{border-bottom: 2px solid #FEA403;} "));

    // Switching back swaps both rules and shows the refresh button again.
    clickTab(0);
    EXPECT_EQ(window->workArea()->currentWidget(), window->onlinePage());
    EXPECT_TRUE(button("DeviceAdd_refreshBtn")->isVisible());
    EXPECT_TRUE(button("DeviceAdd_online")->styleSheet().contains("border-bottom: 2px solid #FEA403;border-radius:0px;"));
    EXPECT_TRUE(button("DeviceAdd_ipPort")->styleSheet().contains(":hover"));
}

TEST_F(DeviceAddWindow, ReturnAndEnterInTheAddressFieldsChangeNothing)
{
    clickTab(1);
    IpPortSearchPage *page = window->ipPortPage();
    for (QLineEdit *field : {page->ipField(), page->portField()}) {
        // Each of the two fields gets both plain Return and keypad Enter, which carries
        // KeypadModifier. All four combinations must keep the window, the default text and page 1.
        for (auto [key, modifier] : {std::pair{Qt::Key_Return, Qt::NoModifier}, {Qt::Key_Enter, Qt::KeypadModifier}}) {
            QTest::keyClick(field, key, modifier);
            EXPECT_FALSE(closed());
            EXPECT_EQ(page->ipField()->text(), "0.0.0.0");
            EXPECT_EQ(page->portField()->text(), "10000");
            EXPECT_EQ(window->workArea()->currentIndex(), 1);
        }
    }
    // The add button does nothing either.
    QTest::mouseClick(page->addButton(), Qt::LeftButton);
    EXPECT_FALSE(closed());
}

TEST_F(DeviceAddWindow, EscapeInAFieldClosesTheWindow)
{
    clickTab(1);
    // Escape in the port field closes the whole window, and closed() sees the DeviceAdd deleted,
    // not just hidden.
    QTest::keyClick(window->ipPortPage()->portField(), Qt::Key_Escape);
    EXPECT_TRUE(closed());
}

TEST_F(DeviceAddWindow, EscapeOnTheSearchPageAndTheCloseButtonClose)
{
    QTest::keyClick(window->onlinePage(), Qt::Key_Escape);
    EXPECT_TRUE(closed());
    // The QPointer is null after the first close. The new window is created after the fixture's
    // snapshot, so TearDown would delete it if it stayed open.
    window = new DeviceAdd;
    window->show();
    QTest::mouseClick(button("DeviceAdd_closeBtn"), Qt::LeftButton);
    EXPECT_TRUE(closed());
}

TEST_F(DeviceAddWindow, OtherKeysAreEatenByTheWindow)
{
    // Spies on the page's windowClose, so the test can tell that Return and a letter key neither
    // close the window nor announce a close.
    QSignalSpy spy(window->onlinePage(), &OnlineSearchPage::windowClose);
    QTest::keyClick(window->onlinePage(), Qt::Key_Return);
    QTest::keyClick(window->onlinePage(), Qt::Key_A);
    EXPECT_FALSE(closed());
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(DeviceAddWindow, TheIpFieldTakesOnlyFourGroupsOfDigits)
{
    clickTab(1);
    QLineEdit *ip = window->ipPortPage()->ipField();
    ip->clear();
    ip->setCursorPosition(0);
    QTest::keyClicks(ip, "19a2.168.1.2000x");
    EXPECT_EQ(ip->text(), "192.168.1.200");
    // normalizedIpv4 leaves an address that is already normal unchanged.
    EXPECT_EQ(normalizedIpv4(ip->text()), "192.168.1.200");
}

TEST_F(DeviceAddWindow, DraggingWithTheLeftButtonMovesTheWindow)
{
    const QPoint start = window->pos();
    // The press is at (5,5) and the move at (45,35), so the expected shift is (40,30). The move is
    // built by hand so that it carries the held left button and a global position.
    QTest::mousePress(window, Qt::LeftButton, {}, QPoint(5, 5));
    QMouseEvent move(QEvent::MouseMove, QPointF(45, 35), window->mapToGlobal(QPoint(45, 35)), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &move);
    QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(45, 35));
    EXPECT_EQ(window->pos(), start + QPoint(40, 30));
}

TEST_F(DeviceAddWindow, TheSpinnerTurnsNineDegreesPerTwentyFiveMsTick)
{
    OnlineSearchPage *page = window->onlinePage();
    // 25 ms per tick at 9 degrees per tick is 40 ticks, or one second, per full turn.
    EXPECT_EQ(page->spinnerTimer()->interval(), 25);
    EXPECT_TRUE(page->spinnerTimer()->isActive());
    const auto *spinner = page->findChild<QLabel *>("waitSearch");
    EXPECT_EQ(spinner->size(), QSize(50, 50));
    // Ticks delivered by the real timer: the angle is a whole number of 9-degree steps.
    EXPECT_TRUE(QTest::qWaitFor([&] { return page->rotationAngle() >= 36; }, 30000));
    const double before = page->rotationAngle();
    // A zero remainder shows every tick added exactly 9. Whole-number doubles stay exact, so the
    // check does not drift.
    EXPECT_EQ(std::fmod(before, 9.0), 0.0);
    // Stopping the real timer keeps its ticks from mixing with the manual steps below.
    page->spinnerTimer()->stop();
    const double stopped = page->rotationAngle();
    for (int i = 1; i <= 40; ++i)
        page->rotateSpinner();
    // Forty steps are one turn; the angle is never wrapped.
    EXPECT_EQ(page->rotationAngle(), stopped + 360);
    EXPECT_FALSE(spinner->pixmap(Qt::ReturnByValue).isNull());
}

TEST_F(DeviceAddWindow, ASecondWindowStartsTheSharedThreadAgain)
{
    // m_thread is static, so every OnlineSearchPage shares this one search thread.
    ThreadForSearchOnline *thread = OnlineSearchPage::m_thread;
    ASSERT_NE(thread, nullptr);
    // Waits for the run started by the fixture's window to finish, so the flags read below are
    // final.
    EXPECT_TRUE(thread->wait(30000));
    EXPECT_EQ(thread->runEnabled(), 1);
    EXPECT_EQ(thread->get_search_finish_status(), 0);
    // Counted on this thread: started is emitted on the search thread.
    int starts = 0;
    // counter lives on the test thread, so the queued lambda runs there while qWaitFor spins the
    // event loop and starts needs no lock.
    QObject counter;
    QObject::connect(thread, &QThread::started, &counter, [&] { ++starts; }, Qt::QueuedConnection);
    auto *second = new DeviceAdd;
    second->show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return starts == 1; }, 30000));
    EXPECT_TRUE(thread->wait(30000));
    // Showing the second window reran the existing thread object; the static still points to the
    // same object.
    EXPECT_EQ(OnlineSearchPage::m_thread, thread);
    // Anything this test leaves open is deleted by TearDown.
    second->close();
}

TEST_F(DeviceAddTest, AResultRowShowsItsValues)
{
    CameraItemNeedAdd row;
    row.setDeviceName("Garage");
    row.setDeviceModel("IPC-1");
    row.setDeviceIP("192.168.1.20");
    row.setDeviceSerial("SN0042");
    row.setDeviceType(DEVICE_TYPE_NVR);
    // 0, 65535 and -1 are shown exactly as given: the label does no range check.
    for (int port : {10000, 0, 65535, -1}) {
        row.setDevicePort(port);
        EXPECT_EQ(row.findChild<QLabel *>("port_value")->text(), QString::number(port));
    }
    EXPECT_EQ(row.findChild<QLabel *>("title")->text(), "Garage");
    EXPECT_EQ(row.findChild<QLabel *>("device_model_value")->text(), "IPC-1");
    EXPECT_EQ(row.findChild<QLabel *>("ip_addr_value")->text(), "192.168.1.20");
    EXPECT_EQ(row.findChild<QLabel *>("serial_value")->text(), "SN0042");
    EXPECT_EQ(row.findChild<QLabel *>("ip_addr")->text(), QString::fromUtf8("IP地址"));
    EXPECT_EQ(row.deviceType(), DEVICE_TYPE_NVR);
    // The add button has no text and shows only its icon.
    const auto *add = row.findChild<QPushButton *>("pushButton");
    EXPECT_TRUE(add->text().isEmpty());
    EXPECT_FALSE(add->icon().isNull());
}


// A home without its own qss/ still gets every device-add sheet: the copies shipped beside the
// executable are read instead.
TEST_F(DeviceAddTest, SheetsComeFromTheShippedCopyWhenTheHomeHasNone)
{
    // path("qss") is the home's sheet folder. Removing it forces every widget below to fall back
    // to the copies beside the executable.
    ASSERT_TRUE(QDir(path("qss")).removeRecursively());
    // Returns an empty string when the shipped file can't be opened. The ASSERT below turns that
    // into a failure, so an empty sheet can never match a missing file.
    auto shipped = [](const char *name) {
        QFile f(QCoreApplication::applicationDirPath() + "/qss/" + name);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    // Only the window is on the heap and is closed at the end; the guide and the row are destroyed
    // when the test returns.
    auto *window = new DeviceAdd;
    QrScansPage guide;
    CameraItemNeedAdd row;
    const std::pair<QWidget *, const char *> cases[] = {{window, "DeviceAddOnline.qss"},
                                                        {window->onlinePage(), "OnlineSearchPage.qss"},
                                                        {&guide, "QrScansPage.qss"},
                                                        {&row, "CameraItemNeedAdd.qss"}};
    for (const auto &[widget, sheet] : cases) {
        const QString text = shipped(sheet);
        ASSERT_FALSE(text.isEmpty()) << sheet;
        // The whole sheet text must match, not just part of it.
        EXPECT_EQ(widget->styleSheet(), text) << sheet;
    }
    window->close();
}

} // namespace
