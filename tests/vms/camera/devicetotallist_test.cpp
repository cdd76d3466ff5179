// The registry's lookups and deletion over devices loaded from its file: one camera that does
// not answer and one simulated NVR with three channel cameras.
#include "registry_fixture.h"

#include "log_capture.h"

#include <QPointer>
#include <QSignalSpy>

#include <atomic>
#include <mutex>
#include <thread>

using namespace registrytest;

namespace {

class Registry : public RegistryTest
{
protected:
    // The simulator is scripted before the file is loaded, because the three channel cameras
    // asserted at the end of SetUp come from that script.
    void SetUp() override
    {
        RegistryTest::SetUp();
        scriptDevice(sim, 1, "NVR-1", {7, 2, 4});
        writeRegistry({QJsonObject{{"device_info", deviceInfo(0, "127.0.0.2", closedPort(), "Cam", "CAM-1")}},
                       QJsonObject{{"device_info", deviceInfo(1, "127.0.0.1", sim.port(), "NVR", "NVR-1")}}});
        load(2);
        // No position is assumed for either record: a record whose dev_type is 0 is taken as the
        // NVR, and any other record as the camera.
        for (int i = 0; i < 2; ++i) {
            device_type_t *rec = list()->getDevice(i);
            (rec->dev_type == 0 ? nvrRec : camRec) = rec;
        }
        // Every test starts from an NVR whose three scripted channels all exist as channel
        // cameras.
        ASSERT_EQ(nvrRec->nvr_item->getCameraNum(), 3);
    }
    gnxp2sim::Simulator sim;
    device_type_t *camRec = nullptr;
    device_type_t *nvrRec = nullptr;
};

// An empty registry gives its not-found value for every lookup: null from getDevice for both 0 and
// -1, 0 from getDeviceTypeAndSn with an index_oversize log line, and -1 from the camera lookups.
TEST_F(RegistryTest, NewRegistryIsEmpty)
{
    velkor::test::LogCapture log;
    EXPECT_EQ(list()->getDeviceNum(), 0);
    EXPECT_EQ(list()->getDevice(0), nullptr);
    EXPECT_EQ(list()->getDevice(-1), nullptr);
    // The sentinel 9 in kind and index shows that failed lookups write nothing into their output
    // arguments.
    int kind = 9;
    uint64_t index = 9;
    EXPECT_EQ(list()->getDeviceTypeAndSn(0, kind, index), 0);
    EXPECT_EQ(kind, 9);
    EXPECT_EQ(index, 9u);
    EXPECT_TRUE(log.contains("index_oversize 0"));
    EXPECT_EQ(list()->getCameraNumFromNvr(1234), -1);
    EXPECT_EQ(list()->getCameraSNFromID(1234, 0, index), -1);
    EXPECT_EQ(index, 9u);
    EXPECT_EQ(list()->judgeObjectExtistBaseOnIP("127.0.0.1"), 0);
}

TEST_F(Registry, LookupsByPositionIndexAndAddress)
{
    // getDeviceTypeAndSn returns 1 on success and reports the record's own address as the index. A
    // top-level device is therefore known to callers by its device_type_t pointer.
    for (int pos = 0; pos < 2; ++pos) {
        int kind = -1;
        uint64_t index = 0;
        ASSERT_EQ(list()->getDeviceTypeAndSn(pos, kind, index), 1);
        device_type_t *rec = list()->getDevice(pos);
        EXPECT_EQ(kind, rec->dev_type);
        EXPECT_EQ(index, reinterpret_cast<uintptr_t>(rec)) << "a registered device is known by its record";
    }
    const uint64_t nvrIndex = nvrRec->index();
    // getCameraNumFromNvr counts channel cameras only for an NVR's index; for the camera record's
    // index it gives -1.
    EXPECT_EQ(list()->getCameraNumFromNvr(nvrIndex), 3);
    EXPECT_EQ(list()->getCameraNumFromNvr(camRec->index()), -1);
    uint64_t id = 0;
    // Position 0 follows channel order, not script order. With channels scripted as 7, 2, 4, it
    // names the channel-2 camera, which the loop below finds by its channel number.
    ASSERT_EQ(list()->getCameraSNFromID(nvrIndex, 0, id), 1);
    CameraDevice *first = nullptr;
    for (int i = 0; i < 3; ++i)
        if (nvrRec->nvr_item->getSelectCamera(i)->getChan() == 2)
            first = nvrRec->nvr_item->getSelectCamera(i);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(id, first->getDeviceIndex()) << "channel order";
    // Position 3 is one past the three channels, so the lookup fails with -1 and id is not
    // checked.
    EXPECT_EQ(list()->getCameraSNFromID(nvrIndex, 3, id), -1);
    EXPECT_EQ(list()->judgeObjectExtistBaseOnIP("127.0.0.2"), -1);
    EXPECT_EQ(list()->judgeObjectExtistBaseOnIP("127.0.0.3"), 0);
}

TEST_F(Registry, SerialLookupRepointsOnlyOnceTheDeviceThereProvesItsSerial)
{
    QList<CameraDevice *> moved;
    std::mutex movedMutex;
    // moved is only touched under movedMutex, both in this slot and in movedCount, which the waits
    // below poll repeatedly.
    QObject::connect(list(), &DeviceTotalList::sendCurrCameraDelToLabs, [&](CameraDevice *cam) {
        std::lock_guard<std::mutex> lock(movedMutex);
        moved.append(cam);
    });
    auto movedCount = [&] {
        std::lock_guard<std::mutex> lock(movedMutex);
        return moved.count();
    };
    // A known serial at its registered address gives -1, and an unknown serial gives 0.
    EXPECT_EQ(list()->judgeObjectExtistBaseOnSN("CAM-1", "127.0.0.2"), -1);
    EXPECT_EQ(list()->judgeObjectExtistBaseOnSN("NONE", "127.0.0.8"), 0);

    // A discovery answer naming an address where nothing answers moves nothing.
    velkor::test::LogCapture log;
    // -2 means the serial is registered at a different address. The device at the new address is
    // checked without blocking the call, so the outcome is only seen later, through the log line
    // and the unchanged address.
    EXPECT_EQ(list()->judgeObjectExtistBaseOnSN("CAM-1", "127.0.0.9"), -2);
    EXPECT_TRUE(waitFor([&] { return log.contains("did not prove serial"); }));
    EXPECT_EQ(camRec->ipc_item->getIpAddr(), "127.0.0.2");

    // The NVR, registered where nothing answers, is named at the simulator's address.
    nvrRec->nvr_item->setIpAddr("127.0.0.3");
    // Each case scripts the serial the simulator reports. Only an answer of NVR-1 moves the record
    // and emits sendCurrCameraDelToLabs, once for each of the three channel cameras.
    struct Case
    {
        const char *what;
        const char *serial; // what the device at the new address says it is
        bool moves;
    } cases[] = {{"another device answers there", "NVR-OTHER", false}, {"the same NVR answers", "NVR-1", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        scriptDevice(sim, 1, c.serial, {7, 2, 4});
        // The login count is read before the lookup, so the wait below only succeeds on a login
        // made for this case.
        const int before = sim.authSuccesses();
        EXPECT_EQ(list()->judgeObjectExtistBaseOnSN("NVR-1", "127.0.0.1"), -2);
        ASSERT_TRUE(waitFor([&] { return sim.authSuccesses() > before; })) << "the device there is asked";
        if (c.moves) {
            ASSERT_TRUE(waitFor([&] { return nvrRec->nvr_item->getIpAddr() == "127.0.0.1"; }));
            EXPECT_TRUE(waitFor([&] { return movedCount() == 3; })) << "one per channel camera";
        } else {
            EXPECT_TRUE(waitFor([&] { return log.count("did not prove serial") == 2; }));
            EXPECT_EQ(nvrRec->nvr_item->getIpAddr(), "127.0.0.3");
            EXPECT_EQ(movedCount(), 0);
        }
    }
}

TEST_F(Registry, DeletingAChannelOfASilentNvrNeverHoldsTheRegistry)
{
    CameraDevice *cam = nvrRec->nvr_item->getSelectCamera(0);
    ASSERT_NE(cam, nullptr);
    gnxp2sim::Reply silent;
    silent.silent = true;
    // The simulator stays silent on the request an NVR receives when one of its channels is
    // deleted (see DeletingOneChannelKeepsTheNvr), so the deletion thread blocks waiting for it.
    sim.script(100805, silent);
    std::atomic<bool> done{false};
    std::thread deleting([&] {
        list()->deleteDeviceFromList(reinterpret_cast<uintptr_t>(cam));
        done = true;
    });
    ASSERT_TRUE(sim.waitRequest(100805, 30000)) << "the NVR is asked and does not answer";
    // Every registry call goes on while the deletion waits for the device.
    EXPECT_EQ(list()->getDeviceNum(), 2);
    EXPECT_EQ(list()->judgeObjectExtistBaseOnIP("127.0.0.1"), -1);
    EXPECT_FALSE(done) << "the lookups did not wait for the NVR's answer";
    deleting.join();
    // Once the deletion returns without an answer, the channel is removed anyway: the NVR goes
    // from three channel cameras to two.
    EXPECT_EQ(nvrRec->nvr_item->getCameraNum(), 2);
}

TEST_F(Registry, DeletingByRecordAddressDeletesNothingButSavesAndSignals)
{
    // The file is removed first, so finding both entries afterwards proves the registry was
    // written again.
    QFile::remove("DeviceInfo.json");
    QSignalSpy deleted(list(), &DeviceTotalList::delDeviceSignal);
    QSignalSpy refreshed(list(), &DeviceTotalList::itemListRefresh);
    // A record's index is the device_type_t address, not a device object's address, so nothing is
    // removed. The call still saves the file, emits delDeviceSignal with that value and emits
    // itemListRefresh once.
    EXPECT_EQ(list()->deleteDeviceFromList(camRec->index()), 0);
    EXPECT_EQ(list()->getDeviceNum(), 2);
    EXPECT_EQ(readRegistry().value("device").toArray().size(), 2);
    ASSERT_EQ(deleted.count(), 1);
    EXPECT_EQ(deleted.at(0).at(0).toULongLong(), camRec->index());
    EXPECT_EQ(refreshed.count(), 1);
}

TEST_F(Registry, DeletingTheCameraObjectRemovesItsRecord)
{
    // The camera object is destroyed after deleteDeviceFromList returns, so the QPointer is polled
    // with waitFor instead of checked at once.
    QPointer<CameraDevice> cam(camRec->ipc_item);
    QSignalSpy gone(list(), &DeviceTotalList::sendCurrCameraDelToLabs);
    list()->deleteDeviceFromList(reinterpret_cast<uintptr_t>(camRec->ipc_item));
    EXPECT_EQ(list()->getDeviceNum(), 1);
    EXPECT_EQ(gone.count(), 1) << "tiles let it go first";
    EXPECT_TRUE(waitFor([&] { return cam.isNull(); }));
    const QJsonArray saved = readRegistry().value("device").toArray();
    ASSERT_EQ(saved.size(), 1);
    // The one entry left in the file is the NVR, marked by is_nvr 1.
    EXPECT_EQ(saved.at(0).toObject().value("device_info").toObject().value("is_nvr").toInt(), 1);
}

TEST_F(Registry, DeletingTheNvrDisconnectsItsHandleAndItsChannels)
{
    // Waiting for the NVR's command connection first makes its closing below a change the
    // simulator can observe.
    ASSERT_TRUE(sim.waitConnections(gnxp2sim::Kind::Command, 1, 30000));
    QPointer<NvrDevice> nvr(nvrRec->nvr_item);
    QPointer<CameraDevice> channel(nvrRec->nvr_item->getSelectCamera(0));
    // Passing the NvrDevice address removes the whole NVR record. The NVR and its channel camera
    // objects are then destroyed later.
    list()->deleteDeviceFromList(reinterpret_cast<uintptr_t>(nvrRec->nvr_item));
    EXPECT_EQ(list()->getDeviceNum(), 1);
    EXPECT_TRUE(waitFor([&] { return sim.connections(gnxp2sim::Kind::Command) == 0; }))
        << "the device sees the handle go";
    EXPECT_TRUE(waitFor([&] { return nvr.isNull() && channel.isNull(); }));
}

TEST_F(Registry, DeletingOneChannelKeepsTheNvr)
{
    NvrDevice *nvr = nvrRec->nvr_item;
    CameraDevice *cam = nullptr;
    // The camera is picked by channel number, because the order of channels inside the NVR is not
    // assumed.
    for (int i = 0; i < 3; ++i)
        if (nvr->getSelectCamera(i)->getChan() == 4)
            cam = nvr->getSelectCamera(i);
    ASSERT_NE(cam, nullptr);
    QSignalSpy gone(list(), &DeviceTotalList::sendCurrCameraDelToLabs);
    list()->deleteDeviceFromList(reinterpret_cast<uintptr_t>(cam));
    gnxp2sim::Request req;
    // Deleting one channel sends the NVR this request with action 2 and the channel number. The
    // NVR record stays, and only that channel camera goes: two devices remain, and the NVR keeps
    // two channels.
    ASSERT_TRUE(sim.waitRequest(100805, 30000, &req));
    EXPECT_EQ(req.intField("action"), 2);
    EXPECT_EQ(req.intField("chan"), 4);
    EXPECT_EQ(gone.count(), 1);
    EXPECT_EQ(list()->getDeviceNum(), 2);
    EXPECT_EQ(nvr->getCameraNum(), 2);
}

} // namespace
