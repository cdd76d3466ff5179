// A registered LAN device whose command session the device ends: the poller misses seven
// keepalives and logs it in again, which frees the old command handle. Everything made before
// that and used after it (a playback copy, its record search, a download, the settings windows'
// links of a camera and an NVR) must reach the device through the new handle.
#include "01_DeviceTree/lanrowlinks.h"
#include "10_CameraSetting/camerastorage.h"
#include "11_NVRSetting/nvrsetwgt.h"
#include "camera/camerainfogetter.h"
#include "camera/downloaddevice.h"
#include "camera/threadforsearchvideo.h"
#include "config/configinfo.h"

#include "log_capture.h"
#include "registry_fixture.h"

#include <QSignalSpy>
#include "thread_spy.h"

#include <cstring>
#include <future>
#include <memory>

using namespace registrytest;
using gnxp2sim::Kind;

namespace {

constexpr int kDay = 1765497600; // 2025-12-12 00:00:00 UTC

// Requests of a code and Set action (-1: any action) the device received.
int requestsOf(const gnxp2sim::Simulator &sim, uint32_t cmd, int action = -1)
{
    int n = 0;
    for (const gnxp2sim::Request &r : sim.requests())
        n += r.cmd == cmd && (action < 0 || r.intField("action") == action);
    return n;
}

class LanReloginTest : public RegistryTest
{
protected:
    void TearDown() override
    {
        poller.requestInterruption();
        poller.wait(20000);
        RegistryTest::TearDown();
    }

    // Registers one device of the simulator and waits for its login.
    void registerDevice(int isNvr, const char *sn)
    {
        writeRegistry({QJsonObject{{"device_info", deviceInfo(isNvr, "127.0.0.1", sim.port(), "Dev", sn)}}});
        load(1);
        ASSERT_TRUE(waitFor([&] { return sim.authSuccesses() >= 1; }));
    }

    // The device ends the command session; the poller misses its keepalives and logs the device
    // in again. Returns once the new login is through, so the old handle has been freed.
    void loseSessionAndRelogin(DeviceBase *dev)
    {
        void *old = dev->getHandle();
        const int logins = sim.authSuccesses();
        if (!poller.isRunning()) {
            poller.setPeriods(10, 10);
            poller.start();
        }
        ASSERT_TRUE(sim.waitRequest(100104, 30000)) << "the poller sends keepalives";
        ASSERT_GE(sim.closeKind(Kind::Command), 1);
        ASSERT_TRUE(waitFor([&] { return sim.authSuccesses() > logins; }, 30000));
        ASSERT_TRUE(waitFor([&] { return dev->getHandle() && dev->getHandle() != old; }));
        // The poller stays on: it keeps using the handle while the test does.
    }

    gnxp2sim::Simulator sim;
    CameraInfoGetter poller;
};

} // namespace

TEST_F(LanReloginTest, ACopyItsSearchADownloadAndTheSettingsLinkUseTheNewHandle)
{
    scriptDevice(sim, 2, "CAM-1");
    sim.setRecords({{0, 0, "rec-a", kDay + 3600, kDay + 3660, 60, 1},
                    {0, 0, "rec-b", kDay + 7200, kDay + 7260, 60, 1}});
    registerDevice(0, "CAM-1");
    CameraDevice *cam = list()->getDevice(0)->ipc_item;
    cam->setChan(0);

    // In use before the session is lost: a playback copy, a download and the gear's link.
    auto copy = std::make_unique<CameraDevice>();
    copy->setCameraParentCam(cam);
    auto download = std::make_unique<DownloadDevice>(0);
    CameraDeviceLink link(cam);

    loseSessionAndRelogin(cam);

    // The copy's month query and record search.
    QSignalSpy month(copy.get(), &CameraDevice::sendCurrCameraMonthQueryCamera);
    copy->cameraPlaybackVideoQuery(0, 2025, 12, 0);
    ASSERT_TRUE(waitFor([&] { return month.count() == 1; }));
    S_RECORD_FILEINFO files[QV_DAY_TABLE_CAPACITY];
    video_time_t times[QV_DAY_TABLE_CAPACITY];
    int count = -1;
    ThreadForSearchVideo *search = copy->searchThread();
    velkor::test::ThreadSpy listed(search, &ThreadForSearchVideo::sendCurrCameraVideoList);
    search->setThreadInfo(copy.get(), false, kDay, files, times, &count);
    search->setThreadRunEnable(false);
    search->start();
    ASSERT_TRUE(waitFor([&] { return listed.count() == 1; }));
    EXPECT_EQ(count, 2);
    EXPECT_STREQ(files[0].szRecordName, "rec-a");

    // The copy's playback open and a download open.
    lab_info_t tile{};
    copy->pbCameraConnect(&tile);
    copy->cameraPlaybackOpen();
    ASSERT_TRUE(sim.waitConnections(Kind::Playback, 1, 30000));
    download->cameraPlaybackDownloadOpen(copy.get());
    EXPECT_TRUE(sim.waitConnections(Kind::Playback, 2, 30000));

    // The settings window's storage read through the link made before (the poller, which reads
    // the storage record too, stops first).
    poller.requestInterruption();
    ASSERT_TRUE(poller.wait(20000));
    CameraStorage *dialog = CameraStorage::GetInstance();
    dialog->setCurrCamera(&link);
    const int storageReads = requestsOf(sim, 101015);
    dialog->setBarValue();
    EXPECT_GT(requestsOf(sim, 101015), storageReads);
    EXPECT_EQ(link.withHandle([](void *h) { return h; }), cam->getHandle());
    dialog->setCurrCamera(nullptr);

    download.reset();
    copy.reset();
}

TEST_F(LanReloginTest, AnNvrLinkFollowsTheHandleAndTheChannelsOfItsNvr)
{
    scriptDevice(sim, 1, "NVR-1", {0, 1});
    registerDevice(1, "NVR-1");
    NvrDevice *nvr = list()->getDevice(0)->nvr_item;
    ASSERT_TRUE(waitFor([&] { return nvr->getCameraNum() == 2; }));
    NvrDeviceLink link(nvr, true);

    // A channel is added on the device; the poller's rebuild makes its camera. (Settled before
    // the relogin, whose own channel refresh would otherwise run beside the poller's.)
    scriptDevice(sim, 1, "NVR-1", {0, 1, 2});
    poller.setPeriods(10, 10);
    poller.start();
    ASSERT_TRUE(waitFor([&] { return nvr->getCameraNum() == 3; }));
    loseSessionAndRelogin(nvr);

    ASSERT_EQ(link.getCameraNum(), 3);
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(link.camera(i), nvr->getSelectCamera(i)) << i;
    int result = -1;
    link.readStorage([&](int r) { result = r; });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(link.withHandle([](void *h) { return h; }), nvr->getHandle());

    // Deleting it in its settings window announces the channel cameras it has now.
    ConfigInfo::GetInstance()->setConfigPermission(255);
    NVRSetWgt window;
    window.openFor(&link);
    QList<CameraDevice *> announced, expected;
    QObject::connect(CameraStorage::GetInstance(), &CameraStorage::sendCurrCameraDelToLabs, &window,
                     [&](CameraDevice *cam) { announced << cam; });
    window.toDeleteDevice();
    for (int i = 0; i < nvr->getCameraNum(); i++)
        expected << nvr->getSelectCamera(i);
    EXPECT_EQ(announced, expected);
}

TEST_F(LanReloginTest, RebootFromTheSettingsIsTheDevicesOwnAndLogsItInAgain)
{
    struct Case
    {
        int isNvr;
        const char *sn;
    } cases[] = {{0, "CAM-9"}, {1, "NVR-9"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sn);
        scriptDevice(sim, c.isNvr ? 1 : 2, c.sn, c.isNvr ? std::vector<int>{0} : std::vector<int>{});
        const int logins = sim.authSuccesses();
        writeRegistry({QJsonObject{{"device_info", deviceInfo(c.isNvr, "127.0.0.1", sim.port(), "Dev", c.sn)}}});
        load(1);
        ASSERT_TRUE(waitFor([&] { return sim.authSuccesses() > logins; }));
        device_type_t *rec = list()->getDevice(0);
        DeviceBase *dev = c.isNvr ? static_cast<DeviceBase *>(rec->nvr_item) : rec->ipc_item;
        void *old = dev->getHandle();
        const int reboots = requestsOf(sim, 100700, 188);
        const int before = sim.authSuccesses();
        if (c.isNvr)
            NvrDeviceLink(rec->nvr_item, true).deviceReboot();
        else
            CameraDeviceLink(rec->ipc_item).deviceReboot();
        EXPECT_EQ(requestsOf(sim, 100700, 188), reboots + 1);
        // Logged in again on a new handle, not left logged out.
        ASSERT_TRUE(waitFor([&] { return sim.authSuccesses() > before; }));
        EXPECT_TRUE(waitFor([&] { return dev->getHandle() && dev->getHandle() != old; }));
        list()->deleteDeviceFromList(reinterpret_cast<uintptr_t>(dev));
        ASSERT_TRUE(waitFor([&] { return list()->getDeviceNum() == 0; }));
    }
}

// A relogin whose login waits its turn longer than the poller's seven missed keepalives (the new
// handle answers none until it is through) is left to finish: a second relogin would drop it,
// and the next one that, for as long as logins are slow.
TEST_F(LanReloginTest, ALoginThatWaitsItsTurnIsNotStartedOver)
{
    scriptDevice(sim, 2, "CAM-1");
    registerDevice(0, "CAM-1");
    CameraDevice *cam = list()->getDevice(0)->ipc_item;
    // The login thread is held, as a busy machine holds it, until the test lets it go.
    auto gate = std::make_shared<std::promise<void>>();
    std::shared_future<void> open = gate->get_future().share();
    cam->loginThread()->post([open] { open.wait_for(std::chrono::seconds(120)); });
    velkor::test::LogCapture log;
    velkor::test::ThreadSpy refreshed(list(), &DeviceTotalList::itemListRefresh);

    poller.setPeriods(10, 10);
    poller.start();
    ASSERT_TRUE(sim.waitRequest(100104, 30000)) << "the poller sends keepalives";
    ASSERT_GE(sim.closeKind(Kind::Command), 1);
    ASSERT_TRUE(waitFor([&] { return log.count("relogin") >= 1; }));
    const int passes = poller.passes();
    ASSERT_TRUE(waitFor([&] { return poller.passes() >= passes + 30; }));
    gate->set_value();
    ASSERT_TRUE(waitFor([&] { return refreshed.count() >= 1; })) << "the relogin got through";
    EXPECT_EQ(log.count("relogin"), 1) << "one relogin, waited for";
    EXPECT_TRUE(waitFor([&] { return sim.connections(Kind::Command) == 1; }));
}
