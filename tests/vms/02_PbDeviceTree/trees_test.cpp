// Both device trees against the emulated cloud: which records become rows, rows kept, removed and
// appended in name order across reports, the no-device hint, one play connection per row, the
// name filter, and the two trees' NVR rows in step.
#include "01_DeviceTree/cloudrowlist.h"
#include "01_DeviceTree/devicetree.h"
#include "01_DeviceTree/iotitem.h"
#include "01_DeviceTree/iotnvritem.h"
#include "01_DeviceTree/yunbind.h"
#include "02_PbDeviceTree/pbdevicetree.h"
#include "../01_DeviceTree/tree_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpacerItem>
#include <QTest>
#include <QVBoxLayout>

using velkor::test::TreeTest;
using velkor::test::waitUntil;

namespace {

// The list from top to bottom: row names, "hint", and "spacer" for the closing spacer.
QStringList listOrder(const TreeForm &form)
{
    // NVR rows are checked before camera rows, so a widget that matches the NVR type is always
    // listed with the NVR prefix. Layout items of any other kind are skipped.
    QStringList out;
    for (int i = 0; i < form.scrollAreaLayout->count(); ++i) {
        QLayoutItem *item = form.scrollAreaLayout->itemAt(i);
        QWidget *w = item->widget();
        if (auto *nvr = qobject_cast<IOTNvrItem *>(w))
            out << "NVR " + nvr->fullName();
        else if (auto *cam = qobject_cast<IotItem *>(w))
            out << cam->fullName();
        else if (qobject_cast<YunBind *>(w))
            out << "hint";
        else if (item->spacerItem())
            out << "spacer";
    }
    return out;
}

} // namespace

// Each test runs against both the live tree and the playback tree. The tree is created after the
// base fixture's SetUp, and it is destroyed together with the fixture.
template <typename Tree>
class BothTrees : public TreeTest
{
protected:
    void SetUp() override
    {
        TreeTest::SetUp();
        tree = std::make_unique<Tree>();
    }
    const TreeForm &form() const { return tree->form(); }
    std::unique_ptr<Tree> tree;
};

using TreeTypes = ::testing::Types<DeviceTree, pBDeviceTree>;
TYPED_TEST_SUITE(BothTrees, TreeTypes);

// With an empty account, the list holds only the hint and a spacer that collapses to a fixed 0x70
// minimum.
TYPED_TEST(BothTrees, NoDeviceShowsTheHintAndShrinksTheSpacer)
{
    this->signIn(velkor::test::kEmptyFixture);
    this->report();
    EXPECT_FALSE(this->form().hint->isHidden());
    EXPECT_EQ(this->form().hint->label()->text(), QString::fromUtf8("请前往APP添加设备"));
    EXPECT_EQ(this->form().spacer->sizeHint(), QSize(0, 70));
    EXPECT_EQ(this->form().spacer->sizePolicy().verticalPolicy(), QSizePolicy::Minimum);
    EXPECT_EQ(listOrder(this->form()), QStringList({"hint", "spacer"}));
}

// Camera rows are ordered by code point, so names with capitals come first: "A" (65) and "Garden"
// (71) sort before "a" (97) and "b". 6 rows = 2 NVR rows + 4 camera rows.
TYPED_TEST(BothTrees, RowsComeFromIoTRecordsNvrListsFirstSortedByName)
{
    this->signIn();
    this->report();
    // The second-category record gets no row; lists 8 and 9 give NVR rows.
    EXPECT_EQ(listOrder(this->form()),
              QStringList({"NVR Barn", "NVR Yard", "A", "Garden", "a", "b", "hint", "spacer"}));
    EXPECT_TRUE(this->form().hint->isHidden());
    EXPECT_EQ(this->form().spacer->sizeHint(), QSize(20, 40));
    EXPECT_EQ(this->form().spacer->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
    EXPECT_EQ(this->tree->rows()->rowCount(), 6);
    // Empty status texts are filled with "connecting"; the rows show it.
    EXPECT_STREQ(this->record("CAMB")->statusText, "connecting");
    EXPECT_STREQ(this->record("OTHER1")->statusText, "") << "records that are not taken are not touched";
    EXPECT_EQ(this->tree->rows()->cameraRows()[0]->currentState(), IotItem::CAMERA_CONNECTING);
}

TYPED_TEST(BothTrees, RowsAreKeptRemovedAndAppendedAcrossReports)
{
    this->signIn();
    this->report();
    const QList<IotItem *> before = this->tree->rows()->cameraRows();
    const QList<IOTNvrItem *> nvrsBefore = this->tree->rows()->nvrRows();

    // The same devices again: no row made or deleted, names reloaded.
    std::snprintf(this->record("CAMB")->deviceName, sizeof this->record("CAMB")->deviceName, "%s", "bb");
    this->report();
    EXPECT_EQ(this->tree->rows()->cameraRows(), before);
    EXPECT_EQ(this->tree->rows()->nvrRows(), nvrsBefore);
    EXPECT_EQ(before.last()->fullName(), "bb");

    // One camera goes, a camera and an NVR come: new rows go after every kept row, NVRs first.
    QPointer<IotItem> gone = before[2];
    ASSERT_TRUE(qvemu::control().removeDevice("CAMLA"));
    ASSERT_TRUE(qvemu::control().addDevice(R"({"list": 3, "serial": "CAMC", "deviceId": 9, "name": "c"})"));
    ASSERT_TRUE(qvemu::control().addDevice(R"({"list": 8, "serial": "NVR3", "deviceId": 23, "name": "Attic"})"));
    this->fetchLists();
    this->report();
    EXPECT_TRUE(gone.isNull());
    EXPECT_EQ(listOrder(this->form()),
              QStringList({"NVR Barn", "NVR Yard", "A", "Garden", "b", "NVR Attic", "c", "hint", "spacer"}));
    EXPECT_EQ(this->tree->rows()->rowCount(), 7);

    // Every device gone: every row goes and the hint shows.
    for (const char *sn : {"CAMB", "CAMUA", "BAT1", "OTHER1", "NVR1", "NVR2", "CAMC", "NVR3"})
        ASSERT_TRUE(qvemu::control().removeDevice(sn));
    this->fetchLists();
    this->report();
    EXPECT_EQ(listOrder(this->form()), QStringList({"hint", "spacer"}));
    EXPECT_EQ(this->tree->rows()->rowCount(), 0);
}

TYPED_TEST(BothTrees, RepeatedReportsLeaveOnePlayConnectionPerRow)
{
    this->signIn();
    for (int i = 0; i < 3; ++i)
        this->report();
    // Both spies are attached after three reports. Counts of exactly one prove that a repeated
    // report does not connect a row a second time.
    QSignalSpy play(this->tree.get(), &TypeParam::iot_item_clicked);
    QSignalSpy online(this->tree.get(), &TypeParam::statusToOnlineSignal);
    IotItem *cam = this->tree->rows()->cameraRows()[0];
    QTest::mouseDClick(cam, Qt::LeftButton);
    ASSERT_EQ(play.count(), 1);
    EXPECT_EQ(play.at(0).at(0).toULongLong(), cam->GetCameraId());

    // The NVR row's play button feeds the same signal as camera rows.
    emit this->tree->rows()->nvrRows()[0]->playBtnIotClicked(7, 2, "CH");
    EXPECT_EQ(play.count(), 2);

    std::snprintf(this->record("CAMUA")->statusText, sizeof this->record("CAMUA")->statusText, "online");
    emit this->session->qvDeviceStatusChange();
    EXPECT_EQ(online.count(), 1);
}

TYPED_TEST(BothTrees, RowThatDeletesItselfLeavesTheTree)
{
    this->signIn();
    this->report();
    IotItem *cam = this->tree->rows()->cameraRows()[0];
    // Deleting a device removes its row at once: 4 − 1 cameras, 6 − 1 rows. The next report brings
    // it back because the emulator still lists the device.
    emit this->session->qvDeviceDelete(cam->GetCameraId());
    EXPECT_EQ(this->tree->rows()->cameraRows().size(), 3);
    EXPECT_EQ(this->tree->rows()->rowCount(), 5);
    this->report();
    EXPECT_EQ(this->tree->rows()->cameraRows().size(), 4) << "the device is still listed";
}

TYPED_TEST(BothTrees, NameFilterOnlyHidesWhileTheSectionsStayHidden)
{
    this->signIn();
    this->report();
    std::snprintf(this->record("CAMB")->deviceName, sizeof this->record("CAMB")->deviceName, "%s", "Front CAM 2");
    this->report();
    IotItem *front = this->tree->rows()->cameraRows().last();
    IotItem *garden = this->tree->rows()->cameraRows()[1];
    ASSERT_EQ(front->GetNameLabelText(), "Front CAM 2");
    ASSERT_EQ(garden->GetNameLabelText(), "Garden");
    EXPECT_TRUE(this->form().searchBar->isHidden());

    // The match ignores case: "cam" matches "Front CAM 2" but not "Garden".
    this->form().lineEdit->setText("cam");
    EXPECT_FALSE(front->isHidden());
    EXPECT_TRUE(garden->isHidden());
    EXPECT_FALSE(this->form().clearButton->isHidden());

    this->form().lineEdit->setText(QString());
    EXPECT_TRUE(this->form().clearButton->isHidden());
    EXPECT_TRUE(garden->isHidden()) << "clearing shows no hidden row while the section flags are off";
}

TEST_F(TreeTest, BothTreesNvrRowsStayInStep)
{
    signIn();
    DeviceTree live;
    pBDeviceTree playback;
    report();
    // Index 1 is the Yard NVR (the first two rows are Barn, then Yard), which is the NVR1
    // refreshed below.
    IOTNvrItem *liveYard = live.rows()->nvrRows()[1];
    IOTNvrItem *pbYard = playback.rows()->nvrRows()[1];
    ASSERT_EQ(liveYard->getDeviceId(), pbYard->getDeviceId());
    EXPECT_TRUE(liveYard->isPreTree());
    EXPECT_FALSE(pbYard->isPreTree());
    EXPECT_FALSE(playback.rows()->cameraRows()[0]->isPreTree());

    emit session->iotNvrFresh("NVR1");
    // Three channel queries are outstanding right after the refresh signal, before any answer has
    // been processed.
    EXPECT_EQ(pbYard->pendingAnswers(), 3);
    settle();
    EXPECT_EQ(liveYard->channelRows().size(), 3);
    EXPECT_EQ(pbYard->channelRows().size(), 3);
    EXPECT_FALSE(pbYard->channelRows()[0]->isPreTree());
}

TEST_F(TreeTest, DroppedNvrRowWaitingForAnswersGoesAfterThem)
{
    signIn();
    DeviceTree live;
    report();
    QPointer<IOTNvrItem> yard = live.rows()->nvrRows()[1];
    // A 400 ms latency keeps the three channel answers pending while NVR1 is dropped in the next
    // report.
    qvemu::control().setLatency("getiotChanProperty", 400);
    emit session->iotNvrFresh("NVR1");
    ASSERT_EQ(yard->pendingAnswers(), 3);
    ASSERT_TRUE(qvemu::control().removeDevice("NVR1"));
    fetchLists();
    report();
    EXPECT_EQ(live.rows()->nvrRows().size(), 1);
    ASSERT_FALSE(yard.isNull()) << "answers can still reach it";
    EXPECT_TRUE(yard->isHidden());
    // The dropped row is hidden and unparented but not deleted at once. It goes away only after
    // its pending answers have arrived.
    EXPECT_EQ(yard->parent(), nullptr);
    EXPECT_TRUE(waitUntil([&] { return yard.isNull(); }));
}
