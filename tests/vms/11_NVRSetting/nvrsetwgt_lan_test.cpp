// The NVR settings window on a LAN NVR: the calls each page makes on the device simulator, in
// order, the address checks before anything is sent, failed saves reported and redrawn, the
// expiry days, the permission byte, format and its poll, reboot and delete, and where the
// confirmations open.
#include "10_CameraSetting/camerastorage.h"
#include "10_CameraSetting/custombutton.h"
#include "10_CameraSetting/slidebutton.h"
#include "11_NVRSetting/diskstorage.h"
#include "11_NVRSetting/netmanage.h"
#include "11_NVRSetting/nvrsysteminfo.h"
#include "11_NVRSetting/storagesetting.h"
#include "../config/config_restore.h"
#include "../toolWidget/placed_over.h"
#include "home_test.h"
#include "sim_nvr.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QTest>

#include <functional>

using velkor::test::SimNvr;
using velkor::test::nvrStorage;

namespace {

using Calls = std::vector<std::string>;

// Each test starts with the resources the window loads copied into place and ends with any open
// notices closed, so a failure notice cannot carry over to the next test's checks.
class NvrLanTest : public velkor::test::HomeTest
{
protected:
    void SetUp() override
    {
        HomeTest::SetUp();
        copyResources();
    }
    void TearDown() override
    {
        velkor::test::closeNotices();
        HomeTest::TearDown();
    }
    // Writes the permission byte the window reads when it opens and again when an action runs;
    // tests set it before dev.open().
    void setPermission(int byte) { permission.set(byte); }
    // Fills the five network inputs in page order: address, mask, gateway, first DNS, second DNS.
    // The list must hold at least five entries.
    static void type(NetManage *page, const QStringList &texts)
    {
        for (int i = 0; i < 5; i++) {
            page->input(i)->setText(texts[i]);
        }
    }
    static QString label(QWidget *page, const char *name)
    {
        return page->findChild<QLabel *>(name)->text();
    }
    velkor::test::PermissionRestore permission;
};

} // namespace

TEST_F(NvrLanTest, SystemInformationComesFromTheLoginRecord)
{
    SimNvr dev;
    ASSERT_TRUE(dev.loggedIn);
    NVRSetWgt *w = dev.open();
    NvrSystemInfo *page = w->systemInfo();
    EXPECT_EQ(w->pages()->currentIndex(), 0);
    // The simulator's login record.
    EXPECT_EQ(label(page, "NvrSystemInfo_label_8"), "SIM-CAM");
    EXPECT_EQ(label(page, "NvrSystemInfo_label_9"), "1");
    EXPECT_EQ(label(page, "NvrSystemInfo_label_10"), "SIM000001");
    EXPECT_EQ(label(page, "NvrSystemInfo_label_13"), "SIM000001");
    EXPECT_EQ(label(page, "NvrSystemInfo_label_14"), "V1.0.0");
    EXPECT_EQ(label(page, "NvrSystemInfo_label_17"), "127.0.0.1");
    // On a LAN NVR the package-upload button (pushButton_2) is shown.
    EXPECT_TRUE(page->findChild<QPushButton *>("NvrSystemInfo_pushButton_2")->isVisibleTo(page));
    EXPECT_FALSE(page->findChild<QPushButton *>("NvrSystemInfo_pushButton")->isVisibleTo(page));
    // The storage pages show the record read when the window opened.
    EXPECT_EQ(w->diskPage()->valueLabel("DiskStorage_label_4")->text(), "4.00G");
    EXPECT_EQ(w->diskPage()->valueLabel("DiskStorage_label_7")->text(), "8.00G");
    // The bar runs in the figures behind the labels: 4096 of 8192 is shown as 4.00G of 8.00G, each
    // divided by 1024.
    EXPECT_EQ(w->diskPage()->bar()->maximum(), 8192);
    EXPECT_EQ(w->diskPage()->bar()->value(), 4096);
    EXPECT_TRUE(w->storagePage()->loopSwitch()->checked());
    EXPECT_FALSE(w->storagePage()->recordSwitch()->checked());
    EXPECT_TRUE(w->storagePage()->expirySwitch()->checked());
    EXPECT_EQ(w->storagePage()->daysField()->text(), "30");
}

// Calls are logged as the command, or as 100700/action for set requests. A static save first reads
// the card (101021), then turns DHCP off (action 27), sends the address (28), and sends DNS (29)
// only when the first server is filled in; the second case has a second server but no first, so no
// 29 goes out.
TEST_F(NvrLanTest, StaticSaveSendsItsCallsInOrderAndDnsOnlyWithAFirstServer)
{
    struct Case
    {
        QString dns1, dns2;
        Calls expected;
    };
    const Case cases[] = {
        {"192.168.1.1", "8.8.8.8", {"101021", "100700/27", "100700/28", "100700/29"}},
        {"", "8.8.8.8", {"101021", "100700/27", "100700/28"}},
    };
    for (const Case &c : cases) {
        SimNvr dev;
        ASSERT_TRUE(dev.loggedIn);
        NVRSetWgt *w = dev.open();
        w->entry(3)->click();
        NetManage *page = w->netPage();
        page->combo()->setCurrentIndex(1);
        // Clearing after the view switch leaves only the save's own traffic in the log.
        dev.clearCalls();
        type(page, {"192.168.001.070", "255.255.255.0", "192.168.1.254", c.dns1, c.dns2});
        page->findChild<QPushButton *>("NetManage_pushButton")->click();
        EXPECT_EQ(dev.calls(), c.expected) << c.dns1.toStdString();
        const auto dhcp = dev.actions(27);
        ASSERT_EQ(dhcp.size(), 1u);
        // int_value2 0 turns DHCP off; the DHCP save in the next test sends 2.
        EXPECT_EQ(dhcp[0].intField("int_value2"), 0);
        const auto ipv4 = dev.actions(28);
        ASSERT_EQ(ipv4.size(), 1u);
        // Leading zeros typed in the masked field go out in plain dotted form.
        EXPECT_EQ(ipv4[0].textField("string_value1"), "192.168.1.70");
        EXPECT_EQ(ipv4[0].textField("string_value2"), "255.255.255.0");
        EXPECT_EQ(ipv4[0].textField("string_value3"), "192.168.1.254");
        if (!c.dns1.isEmpty()) {
            EXPECT_EQ(dev.actions(29)[0].textField("string_value1"), "192.168.1.1");
            EXPECT_EQ(dev.actions(29)[0].textField("string_value2"), "8.8.8.8");
        }
        EXPECT_EQ(velkor::test::failureNotice(), nullptr);
        // An empty state label means the page found nothing wrong with the input.
        EXPECT_TRUE(page->stateLabel()->text().isEmpty());
    }
}

// The simulated NVR is static, so the DHCP view starts with its inputs hidden. Saving sends the
// DHCP switch (27, int_value2 2) before re-reading the card, and the re-read does not bring the
// inputs back.
TEST_F(NvrLanTest, DhcpSaveSendsTwoThenReadsTheCardWithoutRedrawing)
{
    SimNvr dev;
    ASSERT_TRUE(dev.loggedIn);
    NVRSetWgt *w = dev.open();
    w->entry(3)->click();
    NetManage *page = w->netPage();
    // A static NVR in the DHCP view: no values.
    EXPECT_FALSE(page->input(0)->isVisibleTo(page));
    dev.clearCalls();
    page->findChild<QPushButton *>("NetManage_pushButton")->click();
    EXPECT_EQ(dev.calls(), (Calls{"100700/27", "101021"}));
    EXPECT_EQ(dev.actions(27)[0].intField("int_value2"), 2);
    EXPECT_FALSE(page->input(0)->isVisibleTo(page));
}

TEST_F(NvrLanTest, NetworkViewsFollowTheCardAndTreatAnyNonZeroDhcpAsDhcp)
{
    SimNvr dev;
    ASSERT_TRUE(dev.loggedIn);
    NVRSetWgt *w = dev.open();
    NetManage *page = w->netPage();
    w->entry(3)->click();
    page->combo()->setCurrentIndex(1);
    EXPECT_EQ(page->input(0)->text(), "192.168.1.60");
    EXPECT_EQ(page->input(4)->text(), "8.8.4.4");
    EXPECT_FALSE(page->input(0)->isReadOnly());
    EXPECT_TRUE(page->optionalLabels()[0]->isVisibleTo(page));

    // A device reporting 2 (the value the page itself sends) is on DHCP in both views.
    dev.sim.clearScripts();
    gnxp2sim::Reply card;
    // The scripted card reports dhcp 2 rather than 1.
    card.fields = R"("ncards":1,"netCard":[{"dhcp":2,"ip":"10.1.2.3","mask":"255.0.0.0","gw":"10.0.0.1"}],"dns0":"10.0.0.1","dns1":"")";
    dev.sim.script(101021, card);
    page->findChild<QPushButton *>("NetManage_ip_pushbutton_2")->click();
    EXPECT_EQ(page->input(0)->text(), "..."); // cleared for typing: only the mask's dots
    // In the DHCP view that card counts as DHCP: its address is shown read-only and the optional
    // labels are hidden.
    page->combo()->setCurrentIndex(0);
    EXPECT_TRUE(page->input(0)->isVisibleTo(page));
    EXPECT_TRUE(page->input(0)->isReadOnly());
    EXPECT_EQ(page->input(0)->text(), "10.1.2.3");
    EXPECT_FALSE(page->optionalLabels()[0]->isVisibleTo(page));
}

TEST_F(NvrLanTest, AnInvalidAddressIsRefusedBeforeAnyCall)
{
    struct Case
    {
        QStringList typed;
        const char *message;
    };
    const Case cases[] = {
        {{"192.168.1.", "255.255.255.0", "", "", ""}, "IP地址无效"},
        {{"192.168.1.300", "255.255.255.0", "", "", ""}, "IP地址无效"},
        {{"192.168.1.0", "255.255.255.0", "", "", ""}, "IP地址无效"},
        {{"192.168.1.7", "255.0.255.0", "", "", ""}, "子网掩码无效"},
        {{"192.168.1.7", "", "", "", ""}, "子网掩码无效"},
        {{"192.168.1.7", "255.255.255.0", "192.168.2.1", "", ""}, "网关地址无效"},
        {{"192.168.1.7", "255.255.255.0", "192.168.1.1", "8.8.8", ""}, "DNS服务器地址无效"},
        {{"192.168.1.7", "255.255.255.0", "192.168.1.1", "8.8.8.8", "1.2.3.999"}, "DNS服务器地址无效"},
    };
    SimNvr dev;
    ASSERT_TRUE(dev.loggedIn);
    NVRSetWgt *w = dev.open();
    w->entry(3)->click();
    NetManage *page = w->netPage();
    page->combo()->setCurrentIndex(1);
    // One window serves every case; clearing the log per case makes each check see only that
    // click.
    for (const Case &c : cases) {
        dev.clearCalls();
        type(page, c.typed);
        page->findChild<QPushButton *>("NetManage_pushButton")->click();
        EXPECT_TRUE(dev.calls().empty()) << c.typed.join(' ').toStdString();
        EXPECT_EQ(page->stateLabel()->text(), QString::fromUtf8(c.message)) << c.typed.join(' ').toStdString();
    }
}

// The refusal lets the DHCP switch through and refuses only the address request that follows it.
TEST_F(NvrLanTest, AFailedSaveIsReportedAndThePageShowsTheDevicesValuesAgain)
{
    SimNvr dev;
    ASSERT_TRUE(dev.loggedIn);
    NVRSetWgt *w = dev.open();
    w->entry(3)->click();
    NetManage *page = w->netPage();
    page->combo()->setCurrentIndex(1);
    gnxp2sim::Reply refuse;
    refuse.result = 1009;
    refuse.skip = 1; // the DHCP switch goes through, the address is refused
    refuse.uses = 1;
    dev.sim.script(100700, refuse);
    dev.clearCalls();
    type(page, {"192.168.1.70", "255.255.255.0", "192.168.1.254", "1.1.1.1", ""});
    page->findChild<QPushButton *>("NetManage_pushButton")->click();
    // After the refused address no DNS request follows; the second 101021 is the re-read that puts
    // the device's values back.
    EXPECT_EQ(dev.calls(), (Calls{"101021", "100700/27", "100700/28", "101021"}));
    EXPECT_NE(velkor::test::failureNotice(), nullptr);
    EXPECT_EQ(page->input(0)->text(), "192.168.1.60");
    EXPECT_EQ(page->input(3)->text(), "192.168.1.1");
}

// The device starts with every storage switch off, so the days field and its range hint are
// hidden. Each switch sends its own set request the moment it is clicked, in click order: 17, 16,
// then 50 for expiry, which turning on sends with 7 days and shows 7.
TEST_F(NvrLanTest, StorageSwitchesSendAtOnceAndExpiryDaysStayInRange)
{
    SimNvr dev(nvrStorage(0, 0, 0, 1, 4096));
    ASSERT_TRUE(dev.loggedIn);
    NVRSetWgt *w = dev.open();
    StorageSetting *page = w->storagePage();
    EXPECT_FALSE(page->daysField()->isVisibleTo(page));
    EXPECT_FALSE(page->rangeHint()->isVisibleTo(page));
    dev.clearCalls();
    QTest::mouseClick(page->loopSwitch(), Qt::LeftButton);
    QTest::mouseClick(page->recordSwitch(), Qt::LeftButton);
    QTest::mouseClick(page->expirySwitch(), Qt::LeftButton);
    EXPECT_EQ(dev.calls(), (Calls{"100700/17", "100700/16", "100700/50"}));
    EXPECT_EQ(dev.actions(17)[0].intField("int_value1"), 1);
    EXPECT_EQ(dev.actions(16)[0].intField("int_value1"), 1);
    EXPECT_EQ(dev.actions(50)[0].intField("int_value1"), 7);
    EXPECT_EQ(page->daysField()->text(), "7");
    EXPECT_TRUE(page->rangeHint()->isVisibleTo(page));

    // Typed days are read as numbers and held to 1..750: 0 becomes 1, 999 becomes 750, 007 becomes
    // 7, and in each case the shown text is the value sent.
    const struct { const char *typed, *shown; int sent; } days[] = {
        {"0", "1", 1}, {"999", "750", 750}, {"007", "7", 7}, {"750", "750", 750}, {"1", "1", 1},
    };
    for (const auto &d : days) {
        page->daysField()->setText(d.typed);
        emit page->daysField()->editingFinished();
        EXPECT_EQ(page->daysField()->text(), d.shown) << d.typed;
        EXPECT_EQ(dev.actions(50).back().intField("int_value1"), d.sent) << d.typed;
    }
    // Turning expiry off sends 0 days, so the count grows by exactly one.
    const size_t sent = dev.actions(50).size();
    QTest::mouseClick(page->expirySwitch(), Qt::LeftButton);
    EXPECT_EQ(dev.actions(50).back().intField("int_value1"), 0);
    // Finishing an edit with expiry off sends nothing.
    emit page->daysField()->editingFinished();
    EXPECT_EQ(dev.actions(50).size(), sent + 1);
    EXPECT_EQ(velkor::test::failureNotice(), nullptr);
}

// Every set request is refused here. After each refusal the page shows the device's state again:
// the loop switch stays on, typed days 90 go back to 30, and expiry stays on with its field
// showing 30.
TEST_F(NvrLanTest, ARefusedStorageChangeIsReportedAndTheSwitchShowsTheDeviceAgain)
{
    SimNvr dev(nvrStorage(1, 1, 30, 1, 4096));
    ASSERT_TRUE(dev.loggedIn);
    NVRSetWgt *w = dev.open();
    StorageSetting *page = w->storagePage();
    gnxp2sim::Reply refuse;
    refuse.result = 1009;
    dev.sim.script(100700, refuse);
    QTest::mouseClick(page->loopSwitch(), Qt::LeftButton);
    EXPECT_TRUE(page->loopSwitch()->checked());
    EXPECT_NE(velkor::test::failureNotice(), nullptr);
    QCoreApplication::processEvents(); // each change is the user's next action
    page->daysField()->setText("90");
    emit page->daysField()->editingFinished();
    EXPECT_EQ(page->daysField()->text(), "30");
    QCoreApplication::processEvents();
    QTest::mouseClick(page->expirySwitch(), Qt::LeftButton);
    EXPECT_TRUE(page->expirySwitch()->checked());
    EXPECT_TRUE(page->daysField()->isVisibleTo(page));
    EXPECT_EQ(page->daysField()->text(), "30");
}

// With 0x08 the network row, row 2 and the storage toggle are hidden and row 1 is shown. Calling
// the actions directly shows each checks the byte again: none sends a request, and neither reboot
// nor delete hides the window.
TEST_F(NvrLanTest, PermissionByteHidesEntriesAndTheActionsRecheckIt)
{
    SimNvr dev;
    ASSERT_TRUE(dev.loggedIn);
    setPermission(0x08);
    {
        NVRSetWgt *w = dev.open();
        EXPECT_FALSE(w->entryRow(3)->isVisibleTo(w));
        EXPECT_FALSE(w->storageToggle()->isVisibleTo(w));
        EXPECT_TRUE(w->entryRow(1)->isVisibleTo(w));
        EXPECT_FALSE(w->entryRow(2)->isVisibleTo(w));
        dev.clearCalls();
        w->set_cycle_record(false);
        w->set_net_dhcp(2);
        w->formatDisk();
        w->toRebootDevice();
        w->toDeleteDevice();
        EXPECT_TRUE(dev.calls().empty());
        EXPECT_TRUE(w->isVisible());
    }
    // With 0x02 the network row and storage toggle are shown, and on the system page reboot
    // (pushButton_3) and upload (pushButton_2) are shown while delete (pushButton_4) is hidden.
    setPermission(0x02);
    NVRSetWgt *w = dev.open();
    NvrSystemInfo *page = w->systemInfo();
    EXPECT_TRUE(w->entryRow(3)->isVisibleTo(w));
    EXPECT_TRUE(w->storageToggle()->isVisibleTo(w));
    EXPECT_FALSE(page->findChild<QPushButton *>("NvrSystemInfo_pushButton_4")->isVisibleTo(page));
    EXPECT_TRUE(page->findChild<QPushButton *>("NvrSystemInfo_pushButton_3")->isVisibleTo(page));
    EXPECT_TRUE(page->findChild<QPushButton *>("NvrSystemInfo_pushButton_2")->isVisibleTo(page));
}

// Rows 4 and 5 sit under the storage toggle: opening it shows them and moves to page 1 with the
// disk page; entry 5 shows the storage page; closing it hides the rows but stays on page 1;
// reopening returns to the disk page. switchPages(2) also lands on index 1, and entry 1 goes back
// to page 0.
TEST_F(NvrLanTest, SideBarAndStorageToggleShowTheirPages)
{
    SimNvr dev;
    ASSERT_TRUE(dev.loggedIn);
    NVRSetWgt *w = dev.open();
    EXPECT_FALSE(w->entryRow(4)->isVisibleTo(w));
    w->storageToggle()->click();
    EXPECT_TRUE(w->entryRow(4)->isVisibleTo(w));
    EXPECT_EQ(w->pages()->currentIndex(), 1);
    EXPECT_EQ(w->storageStack()->currentWidget(), w->diskPage());
    w->entry(5)->click();
    EXPECT_EQ(w->storageStack()->currentWidget(), w->storagePage());
    w->storageToggle()->click();
    EXPECT_FALSE(w->entryRow(5)->isVisibleTo(w));
    EXPECT_EQ(w->pages()->currentIndex(), 1);
    w->storageToggle()->click();
    EXPECT_EQ(w->storageStack()->currentWidget(), w->diskPage());
    w->switchPages(2);
    EXPECT_EQ(w->pages()->currentIndex(), 1);
    w->entry(1)->click();
    EXPECT_EQ(w->pages()->currentIndex(), 0);
}

// With no partitions, formatDisk sends nothing, starts no poll, keeps the button's text and shows
// the no-disk notice.
TEST_F(NvrLanTest, FormatWithoutPartitionsSaysSoAndStartsNoPoll)
{
    SimNvr dev(nvrStorage(1, 1, 0, 0, 0));
    ASSERT_TRUE(dev.loggedIn);
    NVRSetWgt *w = dev.open();
    dev.clearCalls();
    w->formatDisk();
    EXPECT_TRUE(dev.calls().empty());
    EXPECT_FALSE(w->pollTimer()->isActive());
    EXPECT_EQ(w->diskPage()->formatButton()->text(), QString::fromUtf8("格式化硬盘"));
    EXPECT_EQ(w->diskPage()->valueLabel("DiskStorage_notice")->text(), QString::fromUtf8("未检测到硬盘"));
}

// Two partitions give two format requests, one each, with int_value1 7 and 8, and the button shows
// the formatting text while the poll runs. The scripted disk answers report no free space three
// times and then 500 free; the poll ends on the tenth tick and shows 500 / 1024, rounded, as
// 0.49G.
TEST_F(NvrLanTest, FormatSendsEachPartitionThenPollsUntilFreeSpaceOrItsLimit)
{
    SimNvr dev(nvrStorage(1, 1, 0, 2, 4096));
    ASSERT_TRUE(dev.loggedIn);
    NVRSetWgt *w = dev.open();
    dev.sim.clearScripts();
    gnxp2sim::Reply empty;
    empty.fields = nvrStorage(1, 1, 0, 2, 0);
    empty.uses = 3;
    dev.sim.script(101015, empty);
    gnxp2sim::Reply small; // less than a gigabyte free still ends the poll
    small.fields = nvrStorage(1, 1, 0, 2, 500);
    dev.sim.script(101015, small);
    dev.clearCalls();
    w->formatDisk();
    EXPECT_EQ(dev.calls(), (Calls{"100700/10000", "100700/10000"}));
    EXPECT_EQ(dev.actions(10000)[0].intField("int_value1"), 7);
    EXPECT_EQ(dev.actions(10000)[1].intField("int_value1"), 8);
    ASSERT_TRUE(w->pollTimer()->isActive());
    EXPECT_EQ(w->diskPage()->formatButton()->text(), QString::fromUtf8("格式化中..."));
    for (int tick = 1; tick < 10; tick++) {
        w->formatPollTick();
        ASSERT_TRUE(w->pollTimer()->isActive()) << tick;
    }
    w->formatPollTick();
    EXPECT_FALSE(w->pollTimer()->isActive());
    EXPECT_EQ(w->pollTicks(), 10);
    EXPECT_EQ(w->diskPage()->valueLabel("DiskStorage_label_4")->text(), "0.49G");
    EXPECT_EQ(w->diskPage()->formatButton()->text(), QString::fromUtf8("格式化硬盘"));

    // A disk that never reports free space: the poll ends at its limit with a notice.
    dev.sim.clearScripts();
    gnxp2sim::Reply never;
    never.fields = nvrStorage(1, 1, 0, 2, 0);
    dev.sim.script(101015, never);
    w->formatDisk();
    // The loop is bounded by the limit so a poll that never stops cannot hang the test; pollTicks
    // must then equal the limit exactly.
    for (int i = 0; i < NVRSetWgt::kFormatPollLimit && w->pollTimer()->isActive(); i++)
        w->formatPollTick();
    EXPECT_FALSE(w->pollTimer()->isActive());
    EXPECT_EQ(w->pollTicks(), NVRSetWgt::kFormatPollLimit);
    EXPECT_EQ(w->diskPage()->valueLabel("DiskStorage_notice")->text(), QString::fromUtf8("格式化失败"));

    // A refused format: reported, no poll.
    gnxp2sim::Reply refuse;
    refuse.result = 1009;
    // Scripted without a use count, the refusal holds for every set request from here on.
    dev.sim.script(100700, refuse);
    w->formatDisk();
    EXPECT_FALSE(w->pollTimer()->isActive());
    EXPECT_EQ(dev.actions(10000).size(), 5u); // 2 + 2 + the refused first one
    EXPECT_NE(velkor::test::failureNotice(), nullptr);
}

// Three distinct int addresses serve as the channel cameras and are only compared here. The slot
// records how many reboot requests (action 188) the simulator had seen at each announcement; 0
// every time shows all cameras are announced before the reboot is sent.
TEST_F(NvrLanTest, RebootAnnouncesEachChannelCameraInOrderThenReboots)
{
    int a = 0, b = 0, c = 0;
    const QList<CameraDevice *> cams{reinterpret_cast<CameraDevice *>(&a), reinterpret_cast<CameraDevice *>(&b),
                                     reinterpret_cast<CameraDevice *>(&c)};
    SimNvr dev(nvrStorage(1, 1, 0, 1, 4096), cams);
    ASSERT_TRUE(dev.loggedIn);
    NVRSetWgt *w = dev.open();
    QList<CameraDevice *> announced;
    std::vector<size_t> rebootsSeen;
    // Passing w as the context ties the connection to the window, so it ends when the window is
    // destroyed.
    QObject::connect(CameraStorage::GetInstance(), &CameraStorage::sendCurrCameraDelToLabs, w,
                     [&](CameraDevice *cam) {
                         announced << cam;
                         rebootsSeen.push_back(dev.actions(188).size());
                     });
    w->toRebootDevice();
    EXPECT_EQ(announced, cams);
    EXPECT_EQ(rebootsSeen, (std::vector<size_t>{0, 0, 0}));
    EXPECT_EQ(dev.actions(188).size(), 1u);
    EXPECT_FALSE(w->isVisible());

    // Delete announces the same three cameras in order but sends no reboot, so the count stays at
    // 1, and it too hides the window.
    announced.clear();
    w->show();
    w->toDeleteDevice();
    EXPECT_EQ(announced, cams);
    EXPECT_EQ(dev.actions(188).size(), 1u);
    EXPECT_FALSE(w->isVisible());
}

// The questions and the failure notice have no parent window, so nothing else places them:
// wherever the settings window stands, even partly off the screen, each opens over it and wholly
// on the screen.
TEST_F(NvrLanTest, ConfirmationsOpenOverTheSettingsWindowAndOnTheScreen)
{
    // Every set request is refused, so the fourth ask, a loop switch click, ends in the failure
    // notice, while the first three open questions. For each ask and each centre from askerCentres
    // the window is moved there, the ask opens a box, its placement over the window is checked,
    // and it is closed unanswered.
    SimNvr dev;
    ASSERT_TRUE(dev.loggedIn);
    NVRSetWgt *w = dev.open();
    ASSERT_TRUE(w->isVisible());
    gnxp2sim::Reply refuse;
    refuse.result = 1009;
    dev.sim.script(100700, refuse);
    const auto pageButton = [w](const char *name) { return w->systemInfo()->findChild<QPushButton *>(name); };
    const struct
    {
        const char *name;
        std::function<void()> ask;
    } asks[] = {
        {"reboot", [&] { pageButton("NvrSystemInfo_pushButton_3")->click(); }},
        {"delete", [&] { pageButton("NvrSystemInfo_pushButton_4")->click(); }},
        {"format disk", [w] { w->diskPage()->formatButton()->click(); }},
        {"refused change", [w] { QTest::mouseClick(w->storagePage()->loopSwitch(), Qt::LeftButton); }},
    };
    for (const auto &ask : asks) {
        for (const QPoint centre : velkor::test::askerCentres()) {
            SCOPED_TRACE(std::string(ask.name) + " at " + std::to_string(centre.x()) + "," + std::to_string(centre.y()));
            velkor::test::moveCentreTo(w, centre);
            ask.ask();
            CustomMessageDialog *box = velkor::test::openMessageBox();
            ASSERT_NE(box, nullptr);
            velkor::test::expectPlacedOver(box, w);
            velkor::test::closeAndWait(box);
        }
    }
    EXPECT_TRUE(dev.actions(188).empty()) << "nothing was confirmed";
}
