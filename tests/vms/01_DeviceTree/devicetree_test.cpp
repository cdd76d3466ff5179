// What only the live tree does: it records the account's low-power cameras in the saved device
// list, and its rows are live-tree rows that ask for NVR channels.
#include "01_DeviceTree/cloudrowlist.h"
#include "01_DeviceTree/cloudrows.h"
#include "01_DeviceTree/devicetree.h"
#include "01_DeviceTree/iotitem.h"
#include "01_DeviceTree/iotnvritem.h"
#include "01_DeviceTree/yunbind.h"
#include "02_PbDeviceTree/pbdevicetree.h"
#include "config/configinfo.h"
#include "toolWidget/languagetranslator.h"
#include "toolWidget/widgetsheets.h"
#include "tree_fixture.h"
#include "../13_LoginPage/demo_account.h"

#include <map>
#include <string>

#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QLineEdit>
#include <QVBoxLayout>

#include <vector>

using velkor::test::TreeTest;

class DeviceTreeTest : public TreeTest
{
protected:
    static QStringList saved()
    {
        QStringList out;
        for (const device_num_info_t &entry : *ConfigInfo::GetInstance()->getDeviceNumVec())
            out << QString("%1:%2").arg(entry.serial()).arg(entry.fourthGen);
        return out;
    }
};

TEST_F(DeviceTreeTest, LowPowerCamerasAreRecordedOnceAtTheFront)
{
    ASSERT_NE(ConfigInfo::GetInstance()->getDeviceNumVec(), nullptr);
    device_num_info_t known;
    ASSERT_TRUE(known.setSerial("KNOWN1"));
    ConfigInfo::GetInstance()->getDeviceNumVec()->append(known);
    std::string error;
    signIn();
    ASSERT_TRUE(qvemu::control().addDevice(R"({"list": 1, "serial": "AOV1", "deviceId": 30, "name": "Porch", "kind": 18})"));
    ASSERT_TRUE(qvemu::control().addDevice(R"({"list": 9, "serial": "NVR7", "deviceId": 31, "name": "Gate", "kind": 7})"));
    fetchLists();

    pBDeviceTree playback;
    report();
    EXPECT_EQ(saved(), QStringList({"KNOWN1:0"})) << "the playback tree records nothing";

    DeviceTree live;
    report();
    report();
    // List order: BAT1 (list 1) then AOV1 (list 1), each put in front; the NVR is never recorded.
    EXPECT_EQ(saved(), QStringList({"AOV1:3600", "BAT1:3600", "KNOWN1:0"}));
}

TEST_F(DeviceTreeTest, FormAndLiveRows)
{
    signIn();
    DeviceTree tree;
    EXPECT_EQ(tree.objectName(), "DeviceTree");
    EXPECT_EQ(tree.minimumWidth(), 338);
    EXPECT_EQ(tree.maximumWidth(), 338);
    EXPECT_EQ(tree.form().devicesBtn->text(), QString::fromUtf8("设备"));
    EXPECT_EQ(tree.form().lineEdit->placeholderText(), QString::fromUtf8("搜索"));
    EXPECT_TRUE(tree.form().searchBar->isHidden());
    EXPECT_TRUE(tree.form().hint->isHidden()) << "no report yet";
    report();
    for (IotItem *row : tree.rows()->cameraRows())
        EXPECT_TRUE(row->isPreTree());
    for (IOTNvrItem *row : tree.rows()->nvrRows())
        EXPECT_TRUE(row->isPreTree());
}

// The demo account as the session would bring it in: lists fetched with their pictures, the
// report, then the statuses. Both trees list every demo device with its picture and state; the
// live tree with its NVR expanded is saved to $VELKOR_TREE_SCREENSHOT when that is set.
TEST_F(DeviceTreeTest, DemoAccountInBothTrees)
{
    LanguageTranslator::GetInstance()->RealTimeSettingLanguage(1);
    qvemu::control().loadDemo();
    QStringList pictures;
    ASSERT_NO_FATAL_FAILURE(velkor::test::signInDemoAccount(
        http, [&pictures](const char *sn) { pictures << QString::fromUtf8(sn); }));

    DeviceTree live;
    pBDeviceTree playback;
    report();
    for (const QString &sn : qAsConst(pictures))
        emit session->downloadItemIconSuccessSignal(sn);
    velkor::test::reportDemoStatuses(http);
    settle();
    emit session->qvDeviceStatusChange();
    emit session->iotNvrFresh("EMUNVR0001");
    emit session->iotNvrFresh("EMUNVR0002");
    settle();

    // Channels listed per NVR: the empty slot of the yard NVR has no row; the warehouse NVR has
    // all 16 online.
    const std::map<std::string, int> channels = {{"EMUNVR0001", 3}, {"EMUNVR0002", 16}};
    for (const CloudRowList *rows : {live.rows(), playback.rows()}) {
        ASSERT_EQ(rows->nvrRows().size(), 2);
        ASSERT_EQ(rows->cameraRows().size(), 9);
        for (IotItem *row : rows->cameraRows()) {
            const auto *rec = reinterpret_cast<const QVDevice *>(static_cast<quintptr>(row->GetCameraId()));
            EXPECT_TRUE(QFileInfo(row->iconFile()).isFile()) << rec->snNum;
            EXPECT_EQ(row->currentState(), cloudrows::stateFromStatus(velkor::test::demoStatuses().at(rec->snNum).c_str())) << rec->snNum;
        }
        for (IOTNvrItem *nvr : rows->nvrRows()) {
            const std::string sn = reinterpret_cast<const QVDevice *>(static_cast<quintptr>(nvr->getDeviceId()))->snNum;
            EXPECT_EQ(nvr->currentState(), IOTNvrItem::CAMERA_ONLINE) << sn;
            ASSERT_EQ(channels.count(sn), 1u) << sn;
            EXPECT_EQ(nvr->channelRows().size(), channels.at(sn)) << sn;
        }
    }
    EXPECT_EQ(live.rows()->cameraRows()[0]->stateText(), "Online") << "English texts";

    live.resize(338, 1500);
    live.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&live));
    QTest::qWait(50);
    const QImage shot = live.grab().toImage();
    EXPECT_EQ(shot.width(), 338);
    const QByteArray target = qgetenv("VELKOR_TREE_SCREENSHOT");
    if (!target.isEmpty()) {
        EXPECT_TRUE(shot.save(QString::fromLocal8Bit(target)));
    }
}

// Rows that take their look from the tree's one sheet look exactly as rows with sheets of their
// own did, in the playback tree's sheet too (which styles a "widget" of its own).
TEST_F(DeviceTreeTest, RowsLookTheSameWithTheTreesSheetAsWithTheirOwn)
{
    signIn();
    QVChannelRecord *channel = cloudrows::channelRecord("NVR1", 1);
    ASSERT_NE(channel, nullptr);
    for (const char *treeSheet : {"./qss/DeviceTreeDevice.qss", "./qss/pBDeviceTreeDevice.qss"}) {
        SCOPED_TRACE(treeSheet);
        std::vector<QImage> shots[2];
        for (cloudrows::RowSheet mode : {cloudrows::RowSheet::Own, cloudrows::RowSheet::Tree}) {
            QWidget holder;
            const QString sheet = velkor::joinStyleSheets({treeSheet});
            holder.setStyleSheet(mode == cloudrows::RowSheet::Tree ? sheet + cloudrows::treeRowSheets() : sheet);
            auto *layout = new QVBoxLayout(&holder);
            auto *online = new IotItem(idOf(record("CAMB")), false, nullptr, mode);
            auto *offline = new IotItem(idOf(record("CAMLA")), false, nullptr, mode);
            auto *nvr = new IOTNvrItem(idOf(record("NVR1")), nullptr, mode);
            auto *row = new IotItem(reinterpret_cast<quintptr>(&channel->device), true, nullptr, mode);
            row->SetCameraName("CH1");
            row->setIsIpc(true);
            row->SetCameraStateChoose(1);
            nvr->layout()->addWidget(row);
            for (QWidget *w : {static_cast<QWidget *>(online), static_cast<QWidget *>(offline), static_cast<QWidget *>(nvr)})
                layout->addWidget(w);
            holder.resize(338, 700);
            holder.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&holder));
            QTest::qWait(20);
            for (QWidget *w : {static_cast<QWidget *>(online), static_cast<QWidget *>(offline), static_cast<QWidget *>(nvr),
                               static_cast<QWidget *>(row)})
                shots[mode == cloudrows::RowSheet::Tree].push_back(w->grab().toImage());
            shots[mode == cloudrows::RowSheet::Tree].push_back(holder.grab().toImage());
        }
        ASSERT_EQ(shots[0].size(), shots[1].size());
        for (size_t i = 0; i < shots[0].size(); i++)
            EXPECT_TRUE(shots[0][i] == shots[1][i]) << "shot " << i;
    }
}

TEST(RowSheets, ScopedSelectorsKeepTheirStatesAndReachTheRowItself)
{
    const QString out = cloudrows::scopedSheet(
        "/* a { b } */ QPushButton#a:hover, QWidget > QLabel#b{color:red;}\nIotItem{border:none}", "IotItem",
        "[treeRow=\"camera\"]");
    EXPECT_EQ(out, "IotItem[treeRow=\"camera\"] QPushButton#a:hover, QPushButton#a[treeRow=\"camera\"]:hover, "
                   "IotItem[treeRow=\"camera\"] QWidget > QLabel#b, QWidget > QLabel#b[treeRow=\"camera\"]{color:red;}\n"
                   "IotItem[treeRow=\"camera\"] IotItem, IotItem[treeRow=\"camera\"]{border:none}\n");
}

// Rows the session deletes leave the tree's lists while still whole; rows deleted with the tree
// itself are let go of without being looked at.
TEST_F(DeviceTreeTest, DeletedRowsLeaveTheListsAndTheTreeGoesCleanly)
{
    signIn();
    auto tree = std::make_unique<DeviceTree>();
    report();
    const CloudRowList *rows = tree->rows();
    ASSERT_EQ(rows->cameraRows().size(), 4);
    ASSERT_EQ(rows->nvrRows().size(), 2);
    const int count = rows->rowCount();

    IotItem *camera = rows->cameraRows().first();
    IOTNvrItem *nvr = rows->nvrRows().first();
    emit session->qvDeviceDelete(camera->GetCameraId());
    emit session->qvDeviceDelete(nvr->getDeviceId());
    EXPECT_TRUE(velkor::test::waitUntil([&] { return rows->nvrRows().size() == 1; }));
    EXPECT_EQ(rows->cameraRows().size(), 3);
    EXPECT_FALSE(rows->cameraRows().contains(camera));
    EXPECT_FALSE(rows->nvrRows().contains(nvr));
    EXPECT_EQ(rows->rowCount(), count - 2);
    tree.reset();
}

// A report into a shown tree puts its rows in as one batch: every row is shown, the NVRs and then
// the cameras each in name order, one below the other in the list, each in its state with its
// pictures drawn; a tile report draws and clears the tile number; a second report moves nothing.
TEST_F(DeviceTreeTest, ReportIntoAShownTreeShowsEveryRowInOrder)
{
    std::string fixture = velkor::test::kTreeFixture;
    fixture.insert(fixture.find('{') + 1, R"("cameras": 40,)");
    signIn(fixture.c_str());
    DeviceTree tree;
    tree.resize(338, 900);
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    report();
    const CloudRowList *rows = tree.rows();
    ASSERT_EQ(rows->nvrRows().size(), 2);
    ASSERT_EQ(rows->cameraRows().size(), 44);
    emit session->iotNvrFresh("NVR1");
    emit session->iotNvrFresh("NVR2");
    ASSERT_TRUE(velkor::test::waitUntil([&] {
        return rows->nvrRows()[0]->channelRows().size() + rows->nvrRows()[1]->channelRows().size() == 4;
    }));
    QCoreApplication::sendPostedEvents();

    auto check = [&] {
        QList<QWidget *> expected;
        for (IOTNvrItem *row : rows->nvrRows())
            expected << row;
        for (IotItem *row : rows->cameraRows())
            expected << row;
        const QVBoxLayout *layout = tree.form().scrollAreaLayout;
        QString lastName;
        for (int i = 0; i < expected.size(); i++) {
            QWidget *row = expected[i];
            EXPECT_EQ(layout->itemAt(i)->widget(), row) << i;
            EXPECT_TRUE(row->isVisible()) << i;
            if (i > 0) {
                EXPECT_EQ(row->y(), expected[i - 1]->geometry().bottom() + 1 + layout->spacing()) << i;
            }
            if (auto *camera = qobject_cast<IotItem *>(row)) {
                const auto *rec = reinterpret_cast<const QVDevice *>(static_cast<quintptr>(camera->GetCameraId()));
                EXPECT_EQ(camera->height(), 100);
                EXPECT_EQ(camera->currentState(), cloudrows::stateFromStatus(rec->statusText)) << rec->snNum;
                EXPECT_FALSE(camera->stateText().isEmpty());
                if (!lastName.isNull()) {
                    EXPECT_LE(lastName, camera->fullName()) << i;
                }
                lastName = camera->fullName();
            }
        }
        EXPECT_EQ(layout->indexOf(tree.form().hint), expected.size());
    };
    check();

    // The status dot is drawn where its slot stands, in its picture's colour.
    IotItem *online = rows->cameraRows().first();
    ASSERT_FALSE(online->stateIconPath().isEmpty());
    const QRect dot = online->dotPicture()->geometry();
    ASSERT_EQ(dot.size(), QSize(12, 12));
    const QImage picture = cloudrows::scaledPicture(online->stateIconPath(), QSize(12, 12)).toImage();
    EXPECT_EQ(online->grab().toImage().pixelColor(dot.center()).rgb(), picture.pixelColor(dot.center() - dot.topLeft()).rgb());

    // A live tile takes the device: its number is drawn, and cleared again when the tile lets go.
    auto *record = reinterpret_cast<QVDevice *>(static_cast<quintptr>(online->GetCameraId()));
    const QRect tile = online->tilePicture()->geometry();
    ASSERT_EQ(tile.size(), QSize(18, 18));
    const QImage before = online->grab().toImage().copy(tile);
    emit session->sendLabelQVCameraConnected(record, 7, true, true);
    EXPECT_EQ(online->screenIconPath(), ":/image-velkor/play_7.png");
    EXPECT_NE(online->grab().toImage().copy(online->tilePicture()->geometry()), before);
    emit session->sendLabelQVCameraConnected(record, 7, true, false);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(online->grab().toImage().copy(online->tilePicture()->geometry()), before);

    report();
    QCoreApplication::sendPostedEvents();
    check();
}
