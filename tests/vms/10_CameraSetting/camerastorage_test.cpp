// The camera settings dialog: which entries each device and permission byte shows, the cloud
// system information, the channel serial, reboot and delete and where their confirmations open,
// the patrol interval and the notification switch, the storage figures and the format poll
// against the device simulator.
#include "../config/config_restore.h"
#include "01_DeviceTree/iotitem.h"
#include "01_DeviceTree/iotnvritem.h"
#include "10_CameraSetting/basefunc.h"
#include "10_CameraSetting/camerastorage.h"
#include "10_CameraSetting/custombutton.h"
#include "10_CameraSetting/firmwareupdate.h"
#include "10_CameraSetting/slidebutton.h"
#include "10_CameraSetting/systeminfo.h"
#include "11_NVRSetting/nvrsetwgt.h"
#include "../01_DeviceTree/tree_fixture.h"
#include "../toolWidget/placed_over.h"
#include "config/configinfo.h"
#include "sim_camera.h"
#include "toolWidget/custom_message_dialog/custommessagedialog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QTest>

#include <cstring>

using velkor::test::FakeCamera;
using velkor::test::SimCamera;
using velkor::test::TreeTest;

namespace {

// Fake cloud for these tests: one account and four devices, each with its list, kind and status.
// The value under key 2359347 is split by SystemInfo::splitQVVersion into the version and model
// labels, and the value under 2359422 is shown as the address. CAM1 carries allowControl 0, and
// NVR1 has one channel, aCH1, with data points of its own.
const char *kSettingsCloud = R"({
  "latencyMs": {"default": 1},
  "accounts": [{"account": "t@test", "password": "pw-tree-1", "userId": 77}],
  "devices": [
    {"list": 1, "serial": "BAT7", "deviceId": 4, "name": "Garden", "kind": 7, "status": "dormancy",
     "dp": {"2359347": "EMU-9-2-BAT1", "2359422": "10.0.0.7"}},
    {"list": 1, "serial": "AOV18", "deviceId": 5, "name": "Porch", "kind": 18, "status": "online",
     "dp": {"2359347": "EMU-11-4-AOV1"}},
    {"list": 0, "serial": "CAM1", "deviceId": 6, "name": "Gate", "status": "online",
     "caps": {"allowControl": 0}, "dp": {"2359347": "EMU-12-3-IPC1"}},
    {"list": 8, "serial": "NVR1", "deviceId": 21, "name": "Yard", "status": "online",
     "channels": [{"index": 1, "state": 1, "serial": "aCH1",
                   "dp": {"2359422": "10.0.0.9", "2359347": "X-7-8-NVRCH"}}]}
  ]
})";

// Looks up a QLabel by object name under the system-info page and returns its text.
QString text(const CameraStorage *d, const char *label)
{
    return d->systemInfo()->findChild<QLabel *>(label)->text();
}

bool shown(QWidget *w, QWidget *top)
{
    // isVisibleTo tells whether w would show if top were shown, so these checks hold whether or
    // not the dialog is on screen.
    return w->isVisibleTo(top);
}

QPushButton *button(const CameraStorage *d, const char *name)
{
    return d->systemInfo()->findChild<QPushButton *>(name);
}

class CameraStorageTest : public TreeTest
{
protected:
    void SetUp() override
    {
        TreeTest::SetUp();
        signIn(kSettingsCloud);
        dialog = CameraStorage::GetInstance();
        // The account's permission and the one dialog outlive a test.
        setPermission(255);
        // Hiding here means each test starts with the dialog closed, whatever the previous test
        // left.
        dialog->hide();
    }
    void TearDown() override
    {
        // Left open, the application-modal dialog would be the next test's modal window.
        if (dialog)
            dialog->hide();
        TreeTest::TearDown();
    }
    void openCloud(const char *sn)
    {
        // Binds the cloud record for sn, fills the labels from its data points, applies the
        // current permission byte, and only then shows the dialog. A missing record fails the
        // test, and the helper returns before anything is bound.
        QVDevice *dev = record(sn);
        ASSERT_NE(dev, nullptr) << sn;
        dialog->setCurrQVCamera(dev);
        dialog->displayQVcameraInfo(dev);
        dialog->deviceconfigPermission();
        dialog->show();
    }
    void openLan(LanCamera *camera)
    {
        // Fills the labels from the LAN camera and shows the dialog, then binds the camera and
        // applies the permission byte.
        dialog->displayCurrcameraInfo(camera);
        dialog->show();
        dialog->setCurrCamera(camera);
        dialog->deviceconfigPermission();
    }
    void setPermission(int byte) { permission.set(byte); }
    velkor::test::PermissionRestore permission;

    CameraStorage *dialog = nullptr;
    // The fake cameras record the commands they receive here, by name and in order.
    std::vector<std::string> events;
};

} // namespace

TEST_F(CameraStorageTest, BatteryTypeCodesOfferCameraSettingsWithTheStoredInterval)
{
    device_num_info_t stored;
    ASSERT_TRUE(stored.setSerial("AOV18"));
    // 14400 seconds is 4 hours, which the interval combo shows as "4 h".
    stored.fourthGen = 14400;
    ConfigInfo::GetInstance()->getDeviceNumVec()->append(stored);

    openCloud("AOV18");
    EXPECT_TRUE(shown(dialog->entryContainer(2), dialog));
    EXPECT_FALSE(shown(dialog->entryContainer(3), dialog));
    EXPECT_TRUE(dialog->generalPage()->patrolSwitch()->checked());
    EXPECT_EQ(dialog->generalPage()->intervalCombo()->currentText(), "4 h");
    // Clicking entry 2 switches the page stack to page_2, puts the general page on the settings
    // stack, and expands the entry.
    dialog->entry(2)->click();
    EXPECT_EQ(dialog->pages()->currentWidget()->objectName(), "page_2");
    EXPECT_EQ(dialog->settingsStack()->currentWidget(), dialog->generalPage());
    // A second click only folds the (never shown) sub-entries.
    EXPECT_TRUE(dialog->expanded());
    dialog->entry(2)->click();
    EXPECT_FALSE(dialog->expanded());
    EXPECT_FALSE(shown(dialog->entryContainer(4), dialog));

    openCloud("BAT7");
    EXPECT_TRUE(shown(dialog->entryContainer(2), dialog));
    // CAM1 gets no entry 2, and the page stack falls back to the page named page.
    openCloud("CAM1");
    EXPECT_FALSE(shown(dialog->entryContainer(2), dialog));
    EXPECT_EQ(dialog->pages()->currentWidget()->objectName(), "page");
}

TEST_F(CameraStorageTest, CloudSystemInformationComesFromTheDataPoints)
{
    openCloud("BAT7");
    // BAT7's value EMU-9-2-BAT1 yields version 9 and model BAT1, and its 2359422 value is the
    // address. For this cloud device only the reboot button is shown, not the delete or upload
    // button.
    EXPECT_EQ(text(dialog, "SystemInfo_label_7"), "BAT7");
    EXPECT_EQ(text(dialog, "SystemInfo_label_6"), "9");
    EXPECT_EQ(text(dialog, "SystemInfo_label_5"), "BAT1");
    EXPECT_EQ(text(dialog, "SystemInfo_label_11"), "10.0.0.7");
    EXPECT_TRUE(shown(button(dialog, "SystemInfo_pushButton_2"), dialog));
    EXPECT_FALSE(shown(button(dialog, "SystemInfo_pushButton_3"), dialog));
    EXPECT_FALSE(shown(button(dialog, "SystemInfo_pushButton"), dialog));

    // No control right on the platform: only the serial and the notification switch.
    openCloud("CAM1");
    EXPECT_FALSE(shown(dialog->systemInfo()->findChild<QLabel *>("SystemInfo_label_5"), dialog));
    EXPECT_FALSE(shown(button(dialog, "SystemInfo_pushButton_2"), dialog));
    EXPECT_TRUE(shown(dialog->systemInfo()->alarmSwitch(), dialog));

    struct Case { const char *text, *version, *model; };
    // Four dash-separated parts give the second as version and the fourth as model. Two parts give
    // the second for both, and a string without dashes is used whole for both.
    const Case cases[] = {{"A-B-C-D", "B", "D"}, {"A-B", "B", "B"}, {"ABC", "ABC", "ABC"}};
    for (const Case &c : cases) {
        const auto parts = SystemInfo::splitQVVersion(c.text);
        EXPECT_EQ(parts.first, c.version) << c.text;
        EXPECT_EQ(parts.second, c.model) << c.text;
    }
}

TEST_F(CameraStorageTest, ChannelIsReadUnderItsSerialAndShownWithP)
{
    QVDevice *nvr = record("NVR1");
    ASSERT_NE(nvr, nullptr);
    // Binding with a channel serial and index makes the labels read the channel's own data points,
    // not the NVR's. X-7-8-NVRCH gives version 7 and model NVRCH, and the serial aCH1 is shown as
    // pCH1.
    dialog->setCurrQVCamera(nvr, "aCH1", 1);
    dialog->displayQVcameraInfo(nvr);
    EXPECT_EQ(text(dialog, "SystemInfo_label_11"), "10.0.0.9");
    EXPECT_EQ(text(dialog, "SystemInfo_label_6"), "7");
    EXPECT_EQ(text(dialog, "SystemInfo_label_5"), "NVRCH");
    EXPECT_EQ(text(dialog, "SystemInfo_label_7"), "pCH1");
    EXPECT_FALSE(shown(dialog->entryContainer(2), dialog));

    // The cloud reboot names the NVR and the channel.
    dialog->show();
    // A cloud reboot hides the dialog, and after settle exactly one rebootDevice call is seen,
    // naming the NVR.
    dialog->toRebootDevice();
    EXPECT_FALSE(dialog->isVisible());
    settle();
    const auto reboots = calls("rebootDevice");
    ASSERT_EQ(reboots.size(), 1u);
    EXPECT_NE(reboots[0].find("NVR1"), std::string::npos);
}

TEST_F(CameraStorageTest, PermissionByteGatesEntriesButtonsAndActions)
{
    FakeCamera camera(&events, 1);
    std::strcpy(camera.state.model, "IPC-X");
    std::strcpy(camera.state.ver, "1.2.3_build7");
    struct Case { int byte; bool config, remove; };
    // 0x02 alone grants configuration and 0x04 alone grants removal. 0x10 grants both, as does
    // 0x06, which is 0x02 | 0x04; 0x08 grants neither.
    const Case cases[] = {{0x08, false, false}, {0x02, true, false}, {0x04, false, true},
                          {0x10, true, true}, {0x06, true, true}};
    for (const Case &c : cases) {
        setPermission(c.byte);
        openLan(&camera);
        SCOPED_TRACE(c.byte);
        EXPECT_EQ(shown(dialog->entryContainer(3), dialog), c.config);
        EXPECT_EQ(shown(button(dialog, "SystemInfo_pushButton"), dialog), c.config);
        EXPECT_EQ(shown(button(dialog, "SystemInfo_pushButton_2"), dialog), c.config);
        EXPECT_EQ(shown(button(dialog, "SystemInfo_pushButton_3"), dialog), c.remove);
        // The version shown drops everything from the underscore on, so 1.2.3_build7 appears as
        // 1.2.3.
        EXPECT_EQ(text(dialog, "SystemInfo_label_6"), "1.2.3");
        EXPECT_EQ(text(dialog, "SystemInfo_label_5"), "IPC-X");
        EXPECT_EQ(text(dialog, "SystemInfo_label_11"), "192.0.2.5");

        // The actions check the byte again, whatever is visible.
        QSignalSpy released(dialog, &CameraStorage::sendCurrCameraDelToLabs);
        events.clear();
        // Reboot logs one command only with the configuration right, and delete emits the release
        // signal only with the removal right, even when their buttons are hidden.
        dialog->toRebootDevice();
        EXPECT_EQ(events.size(), c.config ? 1u : 0u);
        // A successful reboot hides the dialog, so it is shown and rebound before the delete
        // attempt.
        dialog->show();
        dialog->setCurrCamera(&camera);
        released.clear();
        dialog->toDeleteDevice();
        EXPECT_EQ(released.count(), c.remove ? 1 : 0);

        setPermission(c.byte);
        // The same byte is then checked against a cloud device, where it gates entry 2.
        openCloud("AOV18");
        EXPECT_EQ(shown(dialog->entryContainer(2), dialog), c.config);
    }
}

TEST_F(CameraStorageTest, ChannelCameraHasNoAddressNoRebootAndDeleteInItsPlace)
{
    // With 0 as the second argument, the test expects this fake to behave as a channel camera.
    FakeCamera channel(&events, 0);
    setPermission(0x04);
    openLan(&channel);
    EXPECT_FALSE(shown(dialog->systemInfo()->findChild<QLabel *>("SystemInfo_label_11"), dialog));
    EXPECT_FALSE(shown(button(dialog, "SystemInfo_pushButton_2"), dialog));
    // Without a reboot button, the delete button sits at (41, 460), and label_9 takes the delete
    // text.
    EXPECT_EQ(button(dialog, "SystemInfo_pushButton_3")->pos(), QPoint(41, 460));
    EXPECT_EQ(text(dialog, "SystemInfo_label_9"), QString::fromUtf8("删除"));
    EXPECT_FALSE(shown(dialog->entryContainer(3), dialog));
    // fitButton returns the width it gives the upload button, expected to be between 78 and 202
    // pixels.
    const int width = SystemInfo::fitButton(button(dialog, "SystemInfo_pushButton"));
    EXPECT_GE(width, 78);
    EXPECT_LE(width, 202);
}

TEST_F(CameraStorageTest, RebootReleasesTheTilesBeforeTheCommandAndDeleteNeedsALanCamera)
{
    FakeCamera camera(&events, 1);
    openLan(&camera);
    QObject link; // the dialog outlives the test: the link goes with it
    // The lambda records the release into events, so its order against the camera's deviceReboot
    // command can be checked.
    QObject::connect(dialog, &CameraStorage::sendCurrCameraDelToLabs, &link, [this, &camera](CameraDevice *d) {
        EXPECT_EQ(d, camera.device());
        events.push_back("released");
    });
    // Confirming the reboot releases the tiles before the command is sent, then hides the dialog.
    emit dialog->systemInfo()->sureRebootDevice();
    EXPECT_EQ(events, (std::vector<std::string>{"released", "deviceReboot"}));
    EXPECT_FALSE(dialog->isVisible());

    // Only a cloud device bound: delete does nothing and the dialog stays.
    openCloud("BAT7");
    events.clear();
    dialog->toDeleteDevice();
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(dialog->isVisible());

    // A row's close handler binds a null cloud device: the dialog is left unbound.
    dialog->setCurrQVCamera(nullptr);
    // Unbinding also clears any channel serial left from an earlier channel binding.
    EXPECT_EQ(dialog->getCurrQVCamera(), nullptr);
    EXPECT_TRUE(dialog->channelSerial().isEmpty());
}

// The questions have no parent window, so nothing else places them: wherever the settings window
// stands, even partly off the screen, each opens over it and wholly on the screen.
TEST_F(CameraStorageTest, ConfirmationsOpenOverTheSettingsWindowAndOnTheScreen)
{
    FakeCamera camera(&events, 1);
    openLan(&camera);
    const struct
    {
        const char *name;
        QPushButton *button;
    } asks[] = {
        {"reboot", button(dialog, "SystemInfo_pushButton_2")},
        {"delete", button(dialog, "SystemInfo_pushButton_3")},
        {"format", dialog->formatButton()},
    };
    for (const auto &ask : asks) {
        // For every button and every centre, the box is checked and then closed without an answer,
        // so no command may reach the camera.
        for (const QPoint centre : velkor::test::askerCentres()) {
            SCOPED_TRACE(std::string(ask.name) + " at " + std::to_string(centre.x()) + "," + std::to_string(centre.y()));
            velkor::test::moveCentreTo(dialog, centre);
            ask.button->click();
            CustomMessageDialog *box = velkor::test::openMessageBox();
            ASSERT_NE(box, nullptr);
            velkor::test::expectPlacedOver(box, dialog);
            velkor::test::closeAndWait(box);
        }
    }
    EXPECT_TRUE(events.empty()) << "no question was confirmed";
}

// The upload window's refusal (the right was taken away while it was open) is such a box too.
TEST_F(CameraStorageTest, RefusedUploadNoticeOpensOverTheUploadWindowAndOnTheScreen)
{
    FakeCamera camera(&events, 1);
    openLan(&camera);
    button(dialog, "SystemInfo_pushButton")->click();
    FirmwareUpdate *upload = dialog->systemInfo()->firmwareDialog();
    ASSERT_NE(upload, nullptr);
    ASSERT_TRUE(upload->isVisible());
    upload->pathField()->setText("fw.bin");
    // 0x08 carries no configuration right, per the permission cases above, and it is set only
    // after the upload window is open.
    setPermission(0x08);
    for (const QPoint centre : velkor::test::askerCentres()) {
        SCOPED_TRACE(std::to_string(centre.x()) + "," + std::to_string(centre.y()));
        velkor::test::moveCentreTo(upload, centre);
        upload->okButton()->click();
        CustomMessageDialog *box = velkor::test::openMessageBox();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->messageLabel()->text(), QString::fromUtf8("当前操作暂无权限"));
        velkor::test::expectPlacedOver(box, upload);
        velkor::test::closeAndWait(box);
    }
    delete upload;
}

TEST_F(CameraStorageTest, PatrolIntervalIsStoredInTheAccountRecordAndReloaded)
{
    openCloud("BAT7");
    BaseFunc *page = dialog->generalPage();
    QSignalSpy reported(page, &BaseFunc::InspectionTime);
    // Choosing index 2 while patrol is off reports 0 seconds. Turning the switch on then reports
    // the chosen 7200, which is 2 hours.
    page->intervalCombo()->setCurrentIndex(2);
    ASSERT_EQ(reported.count(), 1);
    EXPECT_EQ(reported.takeFirst().at(0).toInt(), 0);
    QTest::mouseClick(page->patrolSwitch(), Qt::LeftButton);
    ASSERT_EQ(reported.count(), 1);
    EXPECT_EQ(reported.takeFirst().at(0).toInt(), 7200);

    // The camera had no record: one was made for it.
    const auto *records = ConfigInfo::GetInstance()->getDeviceNumVec();
    // seconds stays -1 if no record with serial BAT7 exists.
    int seconds = -1;
    for (const auto &r : *records)
        if (r.serial() == "BAT7")
            seconds = r.fourthGen;
    EXPECT_EQ(seconds, 7200);

    // Opening another device and coming back shows that the interval is reloaded from BAT7's
    // record.
    openCloud("CAM1");
    EXPECT_FALSE(page->patrolSwitch()->checked());
    openCloud("BAT7");
    EXPECT_TRUE(page->patrolSwitch()->checked());
    EXPECT_EQ(page->intervalCombo()->currentText(), "2 h");
    EXPECT_EQ(reported.count(), 0); // loading reports nothing back

    // Zero seconds turns patrol off and resets the combo to its first entry, 1 h, without
    // reporting anything.
    page->setInspectionTime(0);
    EXPECT_FALSE(page->patrolSwitch()->checked());
    EXPECT_EQ(page->intervalCombo()->currentText(), "1 h");
    EXPECT_EQ(reported.count(), 0);
}

TEST_F(CameraStorageTest, NotificationSwitchIsRememberedPerDevice)
{
    openCloud("BAT7");
    SlideButton *alarm = dialog->systemInfo()->alarmSwitch();
    EXPECT_TRUE(alarm->checked());
    QTest::mouseClick(alarm, Qt::LeftButton);
    // The list holds the serials whose notifications are off. One click adds BAT7 once and the
    // next removes it, while AOV18 keeps its switch on.
    QStringList *off = ConfigInfo::GetInstance()->getIsMessageShowSNList();
    EXPECT_EQ(off->count("BAT7"), 1);
    openCloud("AOV18");
    EXPECT_TRUE(alarm->checked());
    openCloud("BAT7");
    EXPECT_FALSE(alarm->checked());
    QTest::mouseClick(alarm, Qt::LeftButton);
    EXPECT_EQ(off->count("BAT7"), 0);
}

TEST_F(CameraStorageTest, StorageFiguresSumThePartitions)
{
    FakeCamera camera(&events, 1);
    camera.storage.nparts = 2;
    camera.storage.part[0] = {7, 0, 0, 0, 0, 1024, 512, {}};
    camera.storage.part[1] = {8, 1, 0, 0, 0, 2048, 1024, {}};
    openLan(&camera);
    EXPECT_TRUE(shown(dialog->entryContainer(3), dialog));
    // Free space adds up to 512 + 1024 = 1536 MB out of 3072 MB. This is shown as 1536 / 1024 =
    // 1.50G free and 3072 / 1024 = 3.00G in total.
    EXPECT_EQ(dialog->capacityBar()->maximum(), 3072);
    EXPECT_EQ(dialog->capacityBar()->value(), 1536);
    EXPECT_EQ(dialog->storageLabel("CameraStorage_label_5")->text(), "1.50G");
    EXPECT_EQ(dialog->storageLabel("CameraStorage_label_11")->text(), "3.00G");
    EXPECT_EQ(dialog->storageLabel("CameraStorage_label_13")->text(), "7");

    NV_ResponseStorageSet many{};
    many.nparts = 20;
    for (auto &p : many.part)
        p.totalsize = 100;
    // capacityOf reads at most 16 partitions even when nparts claims 20, so the total is 16 × 100
    // = 1600.
    EXPECT_EQ(CameraStorage::capacityOf(many).parts, 16);
    EXPECT_EQ(CameraStorage::capacityOf(many).total, 1600.0f);
}

namespace {
// Builds the storage part of a simulator reply: partitions with uniqueID 3 and 4, of 4096 and 1024
// MB. The first has freeMb free and the second has none.
std::string storageFields(int freeMb)
{
    return R"("nparts":2,"part":[{"uniqueID":3,"totalsize":4096,"freesize":)" + std::to_string(freeMb)
           + R"(},{"uniqueID":4,"totalsize":1024,"freesize":0}])";
}
} // namespace

TEST_F(CameraStorageTest, FormatRunsOncePerPartitionAndThePollStopsByItsRule)
{
    SimCamera dev;
    ASSERT_TRUE(dev.loggedIn);
    gnxp2sim::Reply full;
    full.fields = storageFields(100);
    full.uses = 1;
    gnxp2sim::Reply formatting;
    formatting.fields = storageFields(0);
    formatting.uses = 7;
    // The three replies are scripted in order for command 101015: full once, formatting seven
    // times, then done.
    gnxp2sim::Reply done;
    done.fields = storageFields(4000);
    for (auto r : {full, formatting, done})
        dev.sim.script(101015, r);

    openLan(dev.camera.get());
    // The camera's own login record names it.
    EXPECT_EQ(text(dialog, "SystemInfo_label_7"), "SIM000001");
    EXPECT_EQ(text(dialog, "SystemInfo_label_5"), "SIM-CAM");
    EXPECT_EQ(text(dialog, "SystemInfo_label_6"), "V1.0.0");
    EXPECT_EQ(dialog->setBarValue(), 0); // 100 MB free: not a whole gigabyte
    // The total is 4096 + 1024 = 5120 MB, shown as 5.00G.
    EXPECT_EQ(dialog->storageLabel("CameraStorage_label_11")->text(), "5.00G");

    // Confirming sends one format action per partition, addressed by uniqueID 3 and 4, and starts
    // the poll.
    dialog->formatConfirmation()->confirmButton()->click();
    EXPECT_TRUE(dialog->pollTimer()->isActive());
    EXPECT_EQ(dialog->formatButton()->text(), QString::fromUtf8("格式化中..."));
    const auto formats = dev.actions(10000);
    ASSERT_EQ(formats.size(), 2u);
    EXPECT_EQ(formats[0].intField("int_value1"), 3);
    EXPECT_EQ(formats[1].intField("int_value1"), 4);
    // A second confirmation while polling sends nothing.
    dialog->formatClicked();
    EXPECT_EQ(dev.actions(10000).size(), 2u);

    // Seven ticks keep the timer running. The eighth stops it, restores the button text, and shows
    // the done reply's 4000 MB free as 4000 / 1024 = 3.91G.
    for (int tick = 1; tick <= 7; tick++) {
        dialog->formatPollTick();
        EXPECT_TRUE(dialog->pollTimer()->isActive()) << tick;
    }
    dialog->formatPollTick();
    EXPECT_FALSE(dialog->pollTimer()->isActive());
    EXPECT_EQ(dialog->pollTicks(), 8);
    EXPECT_EQ(dialog->formatButton()->text(), QString::fromUtf8("格式化"));
    EXPECT_EQ(dialog->storageLabel("CameraStorage_label_5")->text(), "3.91G");
    // A poll that ends this way leaves the state label empty.
    EXPECT_TRUE(dialog->storageLabel("CameraStorage_format_state")->text().isEmpty());
}

TEST_F(CameraStorageTest, FormatPollEndsAfterItsTimeOutAndFailuresAreShown)
{
    SimCamera dev;
    ASSERT_TRUE(dev.loggedIn);
    gnxp2sim::Reply never;
    never.fields = storageFields(0);
    dev.sim.script(101015, never);
    openLan(dev.camera.get());
    dialog->setBarValue();
    dialog->formatClicked();
    ASSERT_TRUE(dialog->pollTimer()->isActive());
    // The loop stops as soon as the timer does, so the tick count shows that the poll ends at
    // exactly kFormatPollLimit ticks, with the failure text.
    for (int i = 0; i < CameraStorage::kFormatPollLimit && dialog->pollTimer()->isActive(); i++)
        dialog->formatPollTick();
    EXPECT_FALSE(dialog->pollTimer()->isActive());
    EXPECT_EQ(dialog->pollTicks(), CameraStorage::kFormatPollLimit);
    EXPECT_EQ(dialog->storageLabel("CameraStorage_format_state")->text(), QString::fromUtf8("格式化失败"));

    // The camera refuses the format: no poll at all.
    gnxp2sim::Reply refuse;
    // Scripting result 1004 for command 100700 makes the format fail at once: no poll starts and
    // the button keeps its normal text.
    refuse.result = 1004;
    dev.sim.script(100700, refuse);
    dialog->formatClicked();
    EXPECT_FALSE(dialog->pollTimer()->isActive());
    EXPECT_EQ(dialog->formatButton()->text(), QString::fromUtf8("格式化"));

    // Rebinding stops a running poll.
    dev.sim.clearScripts();
    // With the refusal cleared, the next format is accepted and polls again.
    dev.sim.script(101015, never);
    dialog->formatClicked();
    ASSERT_TRUE(dialog->pollTimer()->isActive());
    openCloud("BAT7");
    EXPECT_FALSE(dialog->pollTimer()->isActive());
}

TEST_F(CameraStorageTest, GearOfACloudRowOpensTheDialogBoundToItsDevice)
{
    QVDevice *bat = record("BAT7");
    ASSERT_NE(bat, nullptr);
    // The row holds the record's address as a quintptr, and its settings button opens the single
    // dialog bound to that record.
    IotItem row(reinterpret_cast<quintptr>(bat), false);
    row.settingsButton()->click();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->getCurrQVCamera(), bat);
    EXPECT_TRUE(shown(dialog->entryContainer(2), dialog));
    EXPECT_EQ(text(dialog, "SystemInfo_label_5"), "BAT1");
}

TEST_F(CameraStorageTest, GearOfACloudNvrRowOpensTheNvrWindowNotThisDialog)
{
    QVDevice *nvr = record("NVR1");
    ASSERT_NE(nvr, nullptr);
    IOTNvrItem row(reinterpret_cast<quintptr>(nvr));
    // On an NVR row, funcButton0 opens the row's own settings window while CameraStorage stays
    // hidden.
    row.findChild<QPushButton *>("funcButton0")->click();
    EXPECT_FALSE(dialog->isVisible());
    ASSERT_NE(row.settingsWindow(), nullptr);
    EXPECT_TRUE(row.settingsWindow()->isVisible());
}

TEST_F(CameraStorageTest, FormatOfACameraWithoutPartitionsSaysSoAndDoesNotPoll)
{
    FakeCamera camera(&events, 1);
    openLan(&camera);
    // With no partitions, the bar keeps a maximum of 100 and free space reads 0.00G. Format fails
    // straight away, without a poll.
    EXPECT_EQ(dialog->capacityBar()->maximum(), 100);
    EXPECT_EQ(dialog->storageLabel("CameraStorage_label_5")->text(), "0.00G");
    dialog->formatClicked();
    EXPECT_FALSE(dialog->pollTimer()->isActive());
    EXPECT_EQ(dialog->storageLabel("CameraStorage_format_state")->text(), QString::fromUtf8("格式化失败"));
    EXPECT_EQ(dialog->formatButton()->text(), QString::fromUtf8("格式化"));
}
