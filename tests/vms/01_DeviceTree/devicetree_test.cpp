// What only the live tree does: it records the account's low-power cameras in the saved device
// list, and its rows are live-tree rows that ask for NVR channels.
#include "01_DeviceTree/cloudrowlist.h"
#include "01_DeviceTree/devicetree.h"
#include "01_DeviceTree/iotitem.h"
#include "01_DeviceTree/iotnvritem.h"
#include "01_DeviceTree/yunbind.h"
#include "02_PbDeviceTree/pbdevicetree.h"
#include "config/configinfo.h"
#include "tree_fixture.h"

#include <QLabel>
#include <QLineEdit>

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
