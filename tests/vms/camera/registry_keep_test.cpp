// The registry file never loses a device: saved devices whose login has not answered are saved
// again, a registry that never read the file leaves it alone, a rename is on disk at once, and
// a save that fails is a warning the user hears about once.
#include "registry_fixture.h"

#include "config/storeevents.h"
#include "log_capture.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

using namespace registrytest;

namespace {

QSet<QString> savedSerials(const QJsonObject &root)
{
    QSet<QString> out;
    for (const QJsonValue &v : root.value("device").toArray())
        out.insert(v.toObject().value("device_info").toObject().value("sn").toString());
    return out;
}

QJsonObject readOrEmpty()
{
    QJsonObject obj;
    velkor::readStoredJson("DeviceInfo.json", obj);
    return obj;
}

class RegistryKeep : public RegistryTest
{
protected:
    // A camera that answers at once and an NVR whose login answers late.
    void writeTwo(gnxp2sim::Simulator &quick, gnxp2sim::Simulator &late)
    {
        scriptDevice(quick, 2, "CAM-Q");
        scriptDevice(late, 1, "NVR-L", {0});
        gnxp2sim::Reply slow;
        slow.delayMs = 4000;
        late.script(100002, slow);
        writeRegistry({QJsonObject{{"device_info", deviceInfo(0, "127.0.0.1", quick.port(), "Quick", "CAM-Q")}},
                       QJsonObject{{"device_info", deviceInfo(1, "127.0.0.1", late.port(), "Late", "NVR-L")},
                                   {"camera", QJsonArray{QJsonObject{{"chan", 0}, {"name", "Gate"}}}}}});
    }
};

TEST_F(RegistryKeep, ASavedDeviceWhoseLoginHasNotAnsweredSurvivesEverySave)
{
    gnxp2sim::Simulator quick, late;
    writeTwo(quick, late);
    list()->ParseJsonLocally();
    // The camera is in; the NVR's login answers seconds later.
    ASSERT_TRUE(waitFor([&] { return list()->getDeviceNum() == 1; }));

    // A save while the NVR waits (a deletion, a registration and the poller save the same way).
    list()->saveListLocally();
    EXPECT_EQ(savedSerials(readRegistry()), (QSet<QString>{"CAM-Q", "NVR-L"}));
    const QJsonArray saved = readRegistry().value("device").toArray();
    for (const QJsonValue &v : saved)
        if (v.toObject().value("device_info").toObject().value("sn") == "NVR-L") {
            EXPECT_EQ(v.toObject().value("camera").toArray().at(0).toObject().value("name").toString(), "Gate")
                << "its saved channel names too";
            EXPECT_EQ(v.toObject().value("device_info").toObject().value("psk").toString(), "12");
        }

    // The exit path saves first, while the login may still be under way.
    DeviceTotalList::releaseInstance();
    EXPECT_EQ(savedSerials(readOrEmpty()), (QSet<QString>{"CAM-Q", "NVR-L"}));
}

TEST_F(RegistryKeep, ARegistryThatNeverReadTheFileLeavesItAlone)
{
    writeRegistry({QJsonObject{{"device_info", deviceInfo(0, "127.0.0.2", closedPort(), "Cam", "CAM-1")}}});
    const QByteArray before = readFile("DeviceInfo.json");
    // Made by a lookup, then gone at exit, without a load.
    EXPECT_EQ(list()->getDeviceNum(), 0);
    list()->saveListLocally();
    DeviceTotalList::releaseInstance();
    EXPECT_EQ(readFile("DeviceInfo.json"), before);

    // A missing file counts as read: the (empty) registry is written.
    QFile::remove("DeviceInfo.json");
    list()->ParseJsonLocally();
    list()->saveListLocally();
    EXPECT_TRUE(QFileInfo::exists("DeviceInfo.json"));
}

TEST_F(RegistryKeep, ARenameIsSavedAtOnce)
{
    gnxp2sim::Simulator nvrSim;
    scriptDevice(nvrSim, 1, "NVR-1", {3});
    writeRegistry({QJsonObject{{"device_info", deviceInfo(0, "127.0.0.2", closedPort(), "Cam", "CAM-1")}},
                   QJsonObject{{"device_info", deviceInfo(1, "127.0.0.1", nvrSim.port(), "NVR", "NVR-1")}}});
    load(2);
    device_type_t *camRec = nullptr, *nvrRec = nullptr;
    for (int i = 0; i < 2; ++i)
        (list()->getDevice(i)->dev_type == 0 ? nvrRec : camRec) = list()->getDevice(i);
    ASSERT_TRUE(camRec && nvrRec);
    ASSERT_EQ(nvrRec->nvr_item->getCameraNum(), 1);

    auto savedName = [](const QString &sn) {
        for (const QJsonValue &v : readOrEmpty().value("device").toArray()) {
            const QJsonObject info = v.toObject().value("device_info").toObject();
            if (info.value("sn").toString() == sn)
                return info.value("name").toString();
        }
        return QString();
    };
    auto savedChannel = []() {
        for (const QJsonValue &v : readOrEmpty().value("device").toArray())
            for (const QJsonValue &c : v.toObject().value("camera").toArray())
                return c.toObject().value("name").toString();
        return QString();
    };
    struct Case
    {
        const char *what;
        std::function<void()> rename;
        std::function<QString()> saved;
    } cases[] = {
        {"camera", [&] { camRec->ipc_item->setName("Front door"); }, [&] { return savedName("CAM-1"); }},
        {"NVR", [&] { nvrRec->nvr_item->setName("Shop"); }, [&] { return savedName("NVR-1"); }},
        {"channel", [&] { nvrRec->nvr_item->getSelectCamera(0)->setName("Till"); }, [&] { return savedChannel(); }},
    };
    const QString expected[] = {"Front door", "Shop", "Till"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(cases[i].what);
        cases[i].rename();
        // No deletion, registration or exit: the rename alone reaches the file.
        EXPECT_TRUE(waitFor([&] { return cases[i].saved() == expected[i]; }, 30000)) << cases[i].saved().toStdString();
    }
}

TEST_F(RegistryKeep, AFailedSaveIsAWarningAndTheUserHearsOnce)
{
    velkor::resetStoreEvents();
    QList<velkor::StoreNotice> shown;
    velkor::setStoreNoticeShower([&shown](velkor::StoreNotice kind, const QString &) { shown.append(kind); });
    list()->ParseJsonLocally(); // no file yet: read as empty
    ASSERT_TRUE(QDir().mkdir("DeviceInfo.json")); // the file cannot be written now
    velkor::test::LogCapture log;
    list()->saveListLocally();
    list()->saveListLocally();
    EXPECT_EQ(log.count("DeviceInfo.json could not be saved"), 2);
    EXPECT_TRUE(waitFor([&] { return !shown.isEmpty(); }, 30000));
    EXPECT_EQ(shown, QList<velkor::StoreNotice>{velkor::StoreNotice::NotSaved}) << "told once";
    QDir().rmdir("DeviceInfo.json");
    velkor::resetStoreEvents();
}

} // namespace
