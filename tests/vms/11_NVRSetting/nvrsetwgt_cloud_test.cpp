// The NVR settings window on a cloud NVR: the row's gear opens it, every page shows the
// emulated NVR's values, changes are kept by the NVR, refused ones are reported and redrawn.
#include "01_DeviceTree/iotnvritem.h"
#include "10_CameraSetting/custombutton.h"
#include "10_CameraSetting/slidebutton.h"
#include "11_NVRSetting/cloudnvr.h"
#include "11_NVRSetting/diskstorage.h"
#include "11_NVRSetting/netmanage.h"
#include "11_NVRSetting/nvrsetwgt.h"
#include "11_NVRSetting/nvrsysteminfo.h"
#include "11_NVRSetting/storagesetting.h"
#include "../01_DeviceTree/tree_fixture.h"
#include "sim_nvr.h"

#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

using velkor::test::TreeTest;
using velkor::test::waitUntil;

namespace {

// The emulated cloud: 1 ms default latency, one account, and one online NVR, NVR1, with two
// channels. Its dp map holds the values the pages are checked against, such as 45 days, a disk
// with 2048 total and 512 free, and the network addresses; the system-info labels show parts of
// its first string.
const char *kNvrCloud = R"({
  "latencyMs": {"default": 1},
  "accounts": [{"account": "t@test", "password": "pw-tree-1", "userId": 77}],
  "devices": [
    {"list": 8, "serial": "NVR1", "deviceId": 21, "name": "Yard", "status": "online",
     "dp": {"2359347": "EMU-6-2-NVR9", "2359422": "10.0.0.20", "2360400": "0", "2360401": "1",
            "2360402": "45", "2360403": "[{\"id\":3,\"total\":2048,\"free\":512}]",
            "2360404": "1", "2360405": "255.255.0.0", "2360406": "10.0.0.1",
            "2360407": "10.0.0.2", "2360408": "10.0.0.3"},
     "channels": [{"index": 1, "state": 1, "serial": "NVR1CH1"}, {"index": 2, "state": 0}]}
  ]
})";

class NvrCloudTest : public TreeTest
{
protected:
    // Signs in with that state, builds the NVR's tree row from the device record, whose pointer
    // the row takes as a quintptr, and clicks the row's gear (funcButton0) to open the settings
    // window. Waiting for 45 in the days field means every test starts with the NVR's values
    // already loaded.
    void SetUp() override
    {
        TreeTest::SetUp();
        signIn(kNvrCloud);
        nvr = record("NVR1");
        ASSERT_NE(nvr, nullptr);
        row = std::make_unique<IOTNvrItem>(reinterpret_cast<quintptr>(nvr));
        row->findChild<QPushButton *>("funcButton0")->click();
        w = row->settingsWindow();
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(waitUntil([&] { return w->storagePage()->daysField()->text() == "45"; }));
    }
    void TearDown() override
    {
        // Notices are closed first so a failure notice from one test is not found by the next; the
        // row goes before TreeTest's tear-down because it was built from that fixture's record.
        velkor::test::closeNotices();
        row.reset();
        TreeTest::TearDown();
    }
    // The NVR's settings as the cloud holds them now.
    QJsonObject cloudSettings()
    {
        // Asks the cloud directly, bypassing the window; the callback sets a non-zero code when
        // the answer arrives. If the wait times out or the text is not JSON, an empty object comes
        // back and every value read from it is 0 or empty.
        std::string text;
        int code = 0;
        http->getNvrSettings("NVR1", [&](int c, const std::string &t) { code = c, text = t; });
        EXPECT_TRUE(waitUntil([&] { return code != 0; }));
        return QJsonDocument::fromJson(QByteArray::fromStdString(text)).object();
    }
    bool settled()
    {
        // Waits until the window no longer reports itself busy, which the tests take as the sign
        // that the last change has been answered.
        return waitUntil([&] { return !w->busy(); });
    }
    static QString label(QWidget *page, const char *name)
    {
        return page->findChild<QLabel *>(name)->text();
    }

    QVDevice *nvr = nullptr;
    std::unique_ptr<IOTNvrItem> row;
    NVRSetWgt *w = nullptr;
};

} // namespace

TEST_F(NvrCloudTest, GearOpensTheWindowAndEveryPageShowsTheNvrsValues)
{
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->findChild<QLabel *>("NVRSetWgt_label")->text(), QString::fromUtf8("NVR设置"));
    NvrSystemInfo *info = w->systemInfo();
    EXPECT_EQ(w->pages()->currentWidget(), info);
    // Labels 8, 9 and 14 show pieces of the NVR's first dp string and label 10 its serial.
    EXPECT_EQ(label(info, "NvrSystemInfo_label_8"), "NVR9");
    EXPECT_EQ(label(info, "NvrSystemInfo_label_9"), "2");
    EXPECT_EQ(label(info, "NvrSystemInfo_label_10"), "NVR1");
    EXPECT_EQ(label(info, "NvrSystemInfo_label_14"), "6");
    EXPECT_EQ(label(info, "NvrSystemInfo_label_17"), "10.0.0.20");
    // A package upload goes over the LAN protocol only.
    EXPECT_FALSE(info->findChild<QPushButton *>("NvrSystemInfo_pushButton_2")->isVisibleTo(info));

    // Sizes are the dp figures divided by 1024: 512 gives 0.50G free and 2048 gives 2.00G total.
    EXPECT_EQ(w->diskPage()->valueLabel("DiskStorage_label_4")->text(), "0.50G");
    EXPECT_EQ(w->diskPage()->valueLabel("DiskStorage_label_7")->text(), "2.00G");
    StorageSetting *storage = w->storagePage();
    EXPECT_FALSE(storage->loopSwitch()->checked());
    EXPECT_TRUE(storage->recordSwitch()->checked());
    EXPECT_TRUE(storage->expirySwitch()->checked());

    // Entry 3 is the network page; its values arrive after the click, hence the wait on the first
    // input. The read-only address marks the DHCP view.
    w->entry(3)->click();
    NetManage *net = w->netPage();
    ASSERT_TRUE(waitUntil([&] { return net->input(0)->text() == "10.0.0.20"; }));
    EXPECT_TRUE(net->input(0)->isReadOnly());
    EXPECT_EQ(net->input(1)->text(), "255.255.0.0");
    EXPECT_EQ(net->input(2)->text(), "10.0.0.1");
    EXPECT_EQ(net->input(3)->text(), "10.0.0.2");
    EXPECT_EQ(net->input(4)->text(), "10.0.0.3");
}

// Both changes are sent as soon as they are made, the switch on its click and the days when
// editing finishes; no failure notice means neither was refused.
TEST_F(NvrCloudTest, StorageChangesAreKeptByTheNvrAcrossOpenings)
{
    StorageSetting *storage = w->storagePage();
    QTest::mouseClick(storage->loopSwitch(), Qt::LeftButton);
    storage->daysField()->setText("120");
    emit storage->daysField()->editingFinished();
    ASSERT_TRUE(settled());
    const QJsonObject kept = cloudSettings();
    EXPECT_EQ(kept.value("cycle").toInt(), 1);
    EXPECT_EQ(kept.value("expiredDays").toInt(), 120);
    EXPECT_EQ(velkor::test::failureNotice(), nullptr);

    // A fresh window of a fresh row reads them back from the NVR.
    row = std::make_unique<IOTNvrItem>(reinterpret_cast<quintptr>(nvr));
    row->findChild<QPushButton *>("funcButton0")->click();
    w = row->settingsWindow();
    ASSERT_TRUE(waitUntil([&] { return w->storagePage()->daysField()->text() == "120"; }));
    EXPECT_TRUE(w->storagePage()->loopSwitch()->checked());
}

TEST_F(NvrCloudTest, ARefusedChangeIsReportedAndThePageShowsTheNvrsValuesAgain)
{
    // failNext makes only the next setNvrSettings answer fail, with code 1006. The switch flips
    // off at once and is put back on once the refusal arrives, while the cloud still holds
    // recordAllTime 1.
    qvemu::control().failNext("setNvrSettings", 1006);
    StorageSetting *storage = w->storagePage();
    QTest::mouseClick(storage->recordSwitch(), Qt::LeftButton);
    EXPECT_FALSE(storage->recordSwitch()->checked());
    ASSERT_TRUE(settled());
    EXPECT_TRUE(storage->recordSwitch()->checked());
    EXPECT_NE(velkor::test::failureNotice(), nullptr);
    EXPECT_EQ(cloudSettings().value("recordAllTime").toInt(), 1);
}

TEST_F(NvrCloudTest, StaticSaveIsKeptAndAnInvalidOneNeverReachesTheCloud)
{
    w->entry(3)->click();
    NetManage *net = w->netPage();
    net->combo()->setCurrentIndex(1);
    ASSERT_TRUE(settled());
    const QStringList bad{"10.0.0.20", "255.0.255.0", "", "", ""};
    for (int i = 0; i < 5; i++)
        net->input(i)->setText(bad[i]);
    net->findChild<QPushButton *>("NetManage_pushButton")->click();
    EXPECT_FALSE(w->busy());
    EXPECT_TRUE(calls("setNvrSettings").empty());

    const QStringList good{"10.0.5.9", "255.255.0.0", "10.0.0.1", "9.9.9.9", ""};
    for (int i = 0; i < 5; i++)
        net->input(i)->setText(good[i]);
    net->findChild<QPushButton *>("NetManage_pushButton")->click();
    ASSERT_TRUE(settled());
    // The count covers every setNvrSettings call since the test began; the refused save added
    // none. The cloud then holds the static address and an empty second DNS, since the fifth field
    // was left empty.
    EXPECT_EQ(calls("setNvrSettings").size(), 3u);
    const QJsonObject kept = cloudSettings();
    EXPECT_EQ(kept.value("dhcp").toInt(), 0);
    EXPECT_EQ(kept.value("ip").toString(), "10.0.5.9");
    EXPECT_EQ(kept.value("dns0").toString(), "9.9.9.9");
    EXPECT_EQ(kept.value("dns1").toString(), "");

    // Back to DHCP: the NVR reports 1, and the DHCP view shows the values.
    net->combo()->setCurrentIndex(0);
    net->findChild<QPushButton *>("NetManage_pushButton")->click();
    ASSERT_TRUE(settled());
    EXPECT_EQ(cloudSettings().value("dhcp").toInt(), 1);
    net->findChild<QPushButton *>("NetManage_ip_pushbutton_2")->click();
    ASSERT_TRUE(waitUntil([&] { return net->input(0)->isVisibleTo(net) && net->input(0)->text() == "10.0.5.9"; }));
}

// formatDisk makes one formatNvrDisk call and starts the poll. Each tick is driven by hand and
// waits until that poll's answer is in; after the tenth the timer stops and the disk page shows
// the whole 2048 free as 2.00G.
TEST_F(NvrCloudTest, FormatEmptiesTheDiskAndThePollShowsIt)
{
    w->formatDisk();
    ASSERT_TRUE(waitUntil([&] { return w->pollTimer()->isActive(); }));
    EXPECT_EQ(calls("formatNvrDisk").size(), 1u);
    for (int tick = 1; tick <= 10; tick++) {
        ASSERT_TRUE(w->pollTimer()->isActive()) << tick;
        w->formatPollTick();
        ASSERT_TRUE(waitUntil([&] { return !w->pollWaiting(); })) << tick;
    }
    ASSERT_TRUE(waitUntil([&] { return !w->pollTimer()->isActive(); }));
    EXPECT_EQ(w->diskPage()->valueLabel("DiskStorage_label_4")->text(), "2.00G");
    EXPECT_EQ(w->diskPage()->formatButton()->text(), QString::fromUtf8("格式化硬盘"));
}

// The window hides at once; the rebootDevice call reaches the cloud later, hence the wait.
TEST_F(NvrCloudTest, RebootAsksTheCloudAndHidesTheWindow)
{
    w->toRebootDevice();
    EXPECT_FALSE(w->isVisible());
    ASSERT_TRUE(waitUntil([&] { return calls("rebootDevice").size() == 1; }));
}
