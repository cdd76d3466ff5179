// The information poller over simulated devices, with short pauses: relogin after the 7th
// missed keepalive and then every 6th, a device that comes up later, channel rebuilds, and
// exchanges that never hold the registry's lock.
#include "camera/camerainfogetter.h"

#include "registry_fixture.h"

#include "log_capture.h"

#include <QElapsedTimer>
#include <atomic>

using namespace registrytest;

namespace {

class Poller : public RegistryTest
{
protected:
    void TearDown() override
    {
        poller.requestInterruption();
        poller.wait(20000);
        RegistryTest::TearDown();
    }
    void start(int passMs)
    {
        poller.setPeriods(10, passMs);
        poller.start();
    }
    // The poller's log since the capture began, "miss" for each missed camera keepalive and
    // "relogin" for each relogin.
    QStringList events(const velkor::test::LogCapture &log)
    {
        QStringList out;
        for (const QString &line : log.lines()) {
            if (line == "disconnect ipc camera")
                out << "miss";
            else if (line == "relogin")
                out << "relogin";
        }
        return out;
    }
    CameraInfoGetter poller;
    // itemListRefresh counted on the thread that emits it (the poller's, a login thread).
    std::atomic<int> refreshed{0};
};

TEST_F(Poller, UnreachableCameraIsReloggedAfterSevenMissesThenEverySixUntilItAnswers)
{
    gnxp2sim::Simulator sim;
    scriptDevice(sim, 2, "CAM-1");
    gnxp2sim::Reply away;
    away.close = true;
    away.uses = -1;
    sim.script(100000, away); // the device is not up: every login fails
    writeRegistry({QJsonObject{{"device_info", deviceInfo(0, "127.0.0.1", sim.port(), "Cam", "CAM-1")}}});
    velkor::test::LogCapture log;
    load(1);
    start(20);
    ASSERT_TRUE(waitFor([&] { return events(log).count("relogin") >= 3; }, 30000));
    QStringList seen = events(log);
    const QStringList expected = QStringList{"miss", "miss", "miss", "miss", "miss", "miss", "miss", "relogin"} +
                                 QStringList{"miss", "miss", "miss", "miss", "miss", "miss", "relogin"} +
                                 QStringList{"miss", "miss", "miss", "miss", "miss", "miss", "relogin"};
    EXPECT_EQ(seen.mid(0, expected.size()), expected);

    // The device comes up: the next relogin gets through and keepalives are answered.
    QObject::connect(list(), &DeviceTotalList::itemListRefresh, [&] { ++refreshed; });
    scriptDevice(sim, 2, "CAM-1");
    ASSERT_TRUE(waitFor([&] { return sim.authSuccesses() >= 1; }, 30000));
    ASSERT_TRUE(sim.waitRequest(100104, 30000));
    EXPECT_TRUE(waitFor([&] { return refreshed >= 1; })) << "a relogin that succeeds refreshes the list";
    ASSERT_TRUE(waitFor([&] { return sim.requests().size() > 0 && poller.passes() > 0; }));
    const int passes = poller.passes();
    ASSERT_TRUE(waitFor([&] { return poller.passes() >= passes + 3; }));
    const CameraDevice *cam = list()->getDevice(0)->ipc_item;
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(const_cast<CameraDevice *>(cam)->getType(), 1);

    // One answered keepalive starts the count again: seven new misses before the next relogin.
    log.clear();
    gnxp2sim::Reply refuse;
    refuse.result = 1001;
    refuse.uses = -1;
    sim.script(100104, refuse);
    ASSERT_TRUE(waitFor([&] { return events(log).contains("relogin"); }, 30000));
    seen = events(log);
    EXPECT_EQ(seen.indexOf("relogin"), 7) << seen.join(",").toStdString();
}

TEST_F(Poller, NvrWithAnotherChannelCountIsRebuilt)
{
    gnxp2sim::Simulator sim;
    scriptDevice(sim, 1, "NVR-1", {0, 1});
    writeRegistry({QJsonObject{{"device_info", deviceInfo(1, "127.0.0.1", sim.port(), "NVR", "NVR-1")}}});
    load(1);
    NvrDevice *nvr = list()->getDevice(0)->nvr_item;
    ASSERT_EQ(nvr->getCameraNum(), 2);
    velkor::test::LogCapture log;
    QObject::connect(list(), &DeviceTotalList::itemListRefresh, [&] { ++refreshed; });
    start(20);
    ASSERT_TRUE(sim.waitRequest(102002, 30000)) << "channel states are fetched";
    EXPECT_EQ(nvr->getNvrConnectStatus(), 1);
    scriptDevice(sim, 1, "NVR-1", {0, 1, 5});
    ASSERT_TRUE(waitFor([&] { return nvr->getCameraNum() == 3 && refreshed >= 1; }));
    EXPECT_TRUE(log.contains(" TO refreshCameraList "));
    // The channel states come from the list: channel 5 reports connected.
    bool connected = false;
    ASSERT_TRUE(waitFor([&] {
        for (int i = 0; i < nvr->getCameraNum(); ++i)
            if (CameraDevice *c = nvr->getSelectCamera(i))
                connected |= c->getChan() == 5 && c->getCameraState()->bconnect == 1;
        return connected;
    }));
}

TEST_F(Poller, ExchangesDoNotHoldTheRegistry)
{
    gnxp2sim::Simulator sim;
    scriptDevice(sim, 2, "CAM-1");
    writeRegistry({QJsonObject{{"device_info", deviceInfo(0, "127.0.0.1", sim.port(), "Cam", "CAM-1")}}});
    load(1);
    gnxp2sim::Reply slow;
    slow.delayMs = 5000; // within the exchange's time-out
    slow.uses = 1;
    sim.script(100104, slow);
    start(20);
    ASSERT_TRUE(sim.waitRequest(100104, 30000));
    // The poller now waits for the slow answer; the registry answers and deletes meanwhile: the
    // pass has not ended when they return (a registry held by it would return only after).
    const int inPass = poller.passes();
    EXPECT_EQ(list()->getDeviceNum(), 1);
    list()->deleteDeviceFromList(reinterpret_cast<uintptr_t>(list()->getDevice(0)->ipc_item));
    EXPECT_EQ(poller.passes(), inPass) << "the registry waited for the poller's exchange";
    EXPECT_EQ(list()->getDeviceNum(), 0);
    // The pass ends with the record it held; then the handle goes, once.
    EXPECT_TRUE(waitFor([&] { return sim.connections(gnxp2sim::Kind::Command) == 0; }));
    const int passes = poller.passes();
    EXPECT_TRUE(waitFor([&] { return poller.isRunning(); }, 100));
    EXPECT_EQ(poller.passes(), passes) << "an empty registry makes no passes";
}

TEST(CameraIpReFresh, OnlyLogs)
{
    velkor::test::LogCapture log;
    CameraIpReFreshThread t;
    t.start();
    ASSERT_TRUE(t.wait(30000));
    EXPECT_EQ(log.count("CameraIpReFreshThread-need impl"), 11);
}

} // namespace
