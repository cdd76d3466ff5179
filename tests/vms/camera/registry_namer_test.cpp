// The naming dialog renames registered LAN devices through the namer the registry installs: by
// the record's id, the camera or NVR of that record, announced as the dialog gives it.
#include "04_DeviceAdd/devicenamer.h"
#include "04_DeviceAdd/setdevicenamepage.h"

#include "registry_fixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace registrytest;

// Loads one camera and one NVR from the registry file and checks that the naming dialog renames
// them through the namer the registry installs. The namer is removed when the registry is
// released.
TEST_F(RegistryTest, TheNamingDialogRenamesRegisteredDevicesThroughTheRegistry)
{
    gnxp2sim::Simulator camSim, nvrSim;
    scriptDevice(camSim, 2, "CAM-1");
    scriptDevice(nvrSim, 1, "NVR-1", {0});
    writeRegistry({QJsonObject{{"device_info", deviceInfo(0, "127.0.0.1", camSim.port(), "Cam", "CAM-1")}},
                   QJsonObject{{"device_info", deviceInfo(1, "127.0.0.1", nvrSim.port(), "NVR", "NVR-1")}}});
    load(2);
    ASSERT_NE(DeviceNamer::instance(), nullptr) << "installed by the registry";
    device_type_t *camRec = nullptr, *nvrRec = nullptr;
    for (int i = 0; i < 2; ++i) {
        // dev_type 0 marks the NVR record, and any other value here is the camera.
        device_type_t *rec = list()->getDevice(i);
        (rec->dev_type == 0 ? nvrRec : camRec) = rec;
    }
    ASSERT_TRUE(camRec && nvrRec);
    CameraDevice *cam = camRec->ipc_item;
    NvrDevice *nvr = nvrRec->nvr_item;
    const QString nvrName = nvr->getName();

    // The announced value differs by kind. A camera rename announces the camera object's address,
    // while an NVR rename announces the record's index. Mismatched cases rename nothing and
    // announce nothing.
    const struct
    {
        const char *label;
        quint64 record;
        int kind;
        const char *typed;
        QString cameraName, nvrName;
        QList<QVariant> announced;
    } cases[] = {
        {"camera", quint64(camRec->index()), 1, "Front door", "Front door", nvrName,
         {quint64(reinterpret_cast<uintptr_t>(cam))}},
        {"nvr", quint64(nvrRec->index()), 0, "Yard", "Front door", "Yard", {quint64(nvrRec->index())}},
        {"nvr, empty name", quint64(nvrRec->index()), 0, "", "Front door", "NVR", {quint64(nvrRec->index())}},
        {"a camera's name for an NVR record", quint64(nvrRec->index()), 1, "Hall", "Front door", "NVR", {}},
        {"the camera object's address is no record", quint64(reinterpret_cast<uintptr_t>(cam)), 1,
         "Lost", "Front door", "NVR", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // The dialog removes itself after OK, so a QPointer is used to tell when it is gone
        // without touching a deleted object.
        QPointer<SetDeviceNamePage> d = new SetDeviceNamePage(nullptr);
        d->setDevice(c.record);
        d->setType(c.kind);
        d->show();
        QSignalSpy renamed(d, &SetDeviceNamePage::changeDeviceName);
        // The typed text reaches the namer only when the OK button named
        // "SetDeviceNamePage_ok_btn" is clicked.
        d->nameField()->setText(QString::fromUtf8(c.typed));
        QTest::mouseClick(d->findChild<QPushButton *>("SetDeviceNamePage_ok_btn"), Qt::LeftButton);
        QList<QVariant> values;
        for (const auto &args : renamed)
            values << args.at(0).toULongLong();
        EXPECT_EQ(values, c.announced);
        EXPECT_EQ(cam->getName(), c.cameraName);
        // Names build up across the cases: the NVR keeps "Yard" only until the empty-name case,
        // after which it is expected as "NVR".
        EXPECT_EQ(nvr->getName(), c.nvrName);
        EXPECT_TRUE(waitFor([&] { return d.isNull(); }));
    }

    DeviceTotalList::releaseInstance();
    // After the release, DeviceNamer::instance() is expected to be null.
    EXPECT_EQ(DeviceNamer::instance(), nullptr) << "a registry that goes takes its namer";
}
