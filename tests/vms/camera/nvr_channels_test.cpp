// An NVR's channel cameras against the device simulator: refreshes that grow, shrink and
// rename, refreshes from several threads at once, removed cameras announced to the tiles and
// deleted, lookups in channel order, the connect status, channel deletion and the NVR's pushes.
#include "camera/cameradevice.h"
#include "camera/nvrdevice.h"

#include "10_CameraSetting/camerastorage.h"

#include "../13_LoginPage/session_fixture.h"
#include "lan_device_util.h"
#include "log_capture.h"

#include <QPointer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

using gnxp2sim::Channel;
using gnxp2sim::Kind;
using lanstream::waitFor;

namespace {

// Makes a channel entry with only its number and serial set; every other field keeps Channel's
// default value.
Channel channel(int chan, const std::string &serial)
{
    Channel c;
    c.chan = chan;
    c.serial = serial;
    return c;
}

} // namespace

class NvrChannelsTest : public velkor::test::SessionTest
{
protected:
    // Each test starts with the NVR logged in to the simulator. The login result arrives through
    // the callback, and it must be 0 before any test body runs.
    void SetUp() override
    {
        SessionTest::SetUp();
        nvr = std::make_unique<NvrDevice>();
        nvr->setName("Shop");
        nvr->setIpAddr("127.0.0.1");
        nvr->setPort(sim.port());
        nvr->setUsr("admin");
        nvr->setPsk("12");
        landev::Results r;
        nvr->Login(r.callback());
        ASSERT_TRUE(r.waitCount(1));
        ASSERT_EQ(r.values().front(), 0);
    }
    void TearDown() override
    {
        // The camera list is cleaned and its deferred deletions are run before the handle is
        // disconnected and destroyed, so no camera outlives the handle it holds.
        nvr->cleanCameraList();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        nvr->deviceDisconnect();
        nvr->deviceDestory();
        nvr.reset();
        SessionTest::TearDown();
    }
    // The cameras in list order: "<chan>:<name>:<serial>".
    QStringList cameras() const
    {
        QStringList out;
        // getSelectCamera returns null past the end, which ends the loop. An empty serial shows as
        // nothing after the last colon.
        for (int i = 0; CameraDevice *c = nvr->getSelectCamera(i); i++)
            out << QString("%1:%2:%3").arg(c->getChan()).arg(c->getName(), c->getSn());
        return out;
    }
    CameraDevice *onChannel(int chan) const
    {
        for (int i = 0; CameraDevice *c = nvr->getSelectCamera(i); i++)
            if (c->getChan() == chan)
                return c;
        return nullptr;
    }
    // Runs deferred deletions.
    static void settleDeletes()
    {
        // processEvents alone does not deliver DeferredDelete events, so they are sent explicitly
        // after it.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    gnxp2sim::Simulator sim;
    // nvr is declared after sim, so even without TearDown it is destroyed first.
    std::unique_ptr<NvrDevice> nvr;
};

TEST_F(NvrChannelsTest, RefreshesGrowRenameAndShrinkTheList)
{
    QSignalSpy announced(CameraStorage::GetInstance(), &CameraStorage::sendCurrCameraDelToLabs);
    // New channels, two of them without a serial: every camera gets a name of its own.
    sim.setChannels({channel(0, "S0"), channel(1, ""), channel(2, "")});
    velkor::test::LogCapture log;
    ASSERT_EQ(nvr->refreshCameraList(), 0);
    EXPECT_TRUE(log.contains("refreshCameraList"));
    // Default names are CH followed by the channel number plus one, so channels 0 to 2 become CH1
    // to CH3.
    EXPECT_EQ(cameras(), QStringList({"0:CH1:S0", "1:CH2:", "2:CH3:"}));
    EXPECT_EQ(nvr->getCameraNum(), 3);
    for (int i = 0; i < 3; i++) {
        CameraDevice *c = nvr->getSelectCamera(i);
        EXPECT_EQ(c->getHandle(), nvr->getHandle());
        EXPECT_EQ(c->getParentNvr(), nvr.get());
        // A camera's device index is its own address.
        EXPECT_EQ(c->getDeviceIndex(), uint64_t(reinterpret_cast<uintptr_t>(c)));
    }

    // The user's name survives a refresh while the channel keeps its serial; a serial that
    // changes takes the default name; a camera's name is never stored under "no serial".
    onChannel(0)->setName("Door");
    onChannel(1)->setName("Yard");
    sim.setChannels({channel(0, "S0"), channel(1, ""), channel(2, "S2"), channel(3, "")});
    ASSERT_EQ(nvr->refreshCameraList(), 0);
    // Channel 1 has no serial, so "Yard" falls back to CH2, while channel 0 keeps "Door" under
    // serial S0.
    EXPECT_EQ(cameras(), QStringList({"0:Door:S0", "1:CH2:", "2:CH3:S2", "3:CH4:"}));
    onChannel(2)->setName("Gate");
    sim.setChannels({channel(0, "S9"), channel(1, ""), channel(2, "S2"), channel(3, "")});
    ASSERT_EQ(nvr->refreshCameraList(), 0);
    // Channel 0's serial changed to S9, so "Door" gives way to CH1, while "Gate" stays with S2.
    EXPECT_EQ(cameras(), QStringList({"0:CH1:S9", "1:CH2:", "2:Gate:S2", "3:CH4:"}));
    EXPECT_EQ(announced.count(), 0);

    // Fewer channels: the missing ones are announced to the tiles and deleted.
    QPointer<CameraDevice> ch1 = onChannel(1), ch3 = onChannel(3);
    // The QPointers become null once their cameras are deleted, which is checked after
    // settleDeletes.
    sim.setChannels({channel(0, "S9"), channel(2, "S2")});
    ASSERT_EQ(nvr->refreshCameraList(), 0);
    EXPECT_EQ(cameras(), QStringList({"0:CH1:S9", "2:Gate:S2"}));
    EXPECT_EQ(nvr->getCameraNum(), 2);
    // Removals are announced in list order, channel 1 before channel 3.
    ASSERT_EQ(announced.count(), 2);
    EXPECT_EQ(announced.at(0).at(0).value<CameraDevice *>(), ch1.data());
    EXPECT_EQ(announced.at(1).at(0).value<CameraDevice *>(), ch3.data());
    EXPECT_EQ(ch1->getHandle(), nullptr) << "a removed camera keeps no handle of the NVR";
    settleDeletes();
    // The removed cameras are only deleted once settleDeletes runs the deferred deletions.
    EXPECT_TRUE(ch1.isNull());
    EXPECT_TRUE(ch3.isNull());

    // None at all: every camera goes.
    QPointer<CameraDevice> ch0 = onChannel(0);
    sim.setChannels({});
    ASSERT_EQ(nvr->refreshCameraList(), 0);
    EXPECT_TRUE(cameras().isEmpty());
    EXPECT_EQ(nvr->getCameraNum(), 0);
    // The count is cumulative: the two from the shrink, plus channels 0 and 2 now.
    EXPECT_EQ(announced.count(), 4);
    settleDeletes();
    EXPECT_TRUE(ch0.isNull());
}

TEST_F(NvrChannelsTest, AFailedRequestChangesNothingButStillRegistersThePushes)
{
    sim.setChannels({channel(0, "S0"), channel(3, "S3")});
    ASSERT_EQ(nvr->refreshCameraList(), 0);
    gnxp2sim::Reply refuse;
    refuse.result = 1005;
    sim.script(101017, refuse);
    sim.setChannels({});
    // The refusal code comes back as the result, and the previous list stays even though the
    // simulator now has no channels.
    EXPECT_EQ(nvr->refreshCameraList(), 1005);
    EXPECT_EQ(cameras(), QStringList({"0:CH1:S0", "3:CH4:S3"}));
    EXPECT_EQ(nvr->getCameraNum(), 2);
    // The channel-3 camera from before still reacts to a push after the failed refresh.
    ASSERT_EQ(sim.push(101008, R"({"type":8,"int_chan":3,"int_value1":1})"), 1);
    EXPECT_TRUE(waitFor([&] { return onChannel(3)->getAlarmStatus() == 1; }));
}

TEST_F(NvrChannelsTest, CameraIdsGoInChannelOrder)
{
    // The channels are given out of order on purpose.
    sim.setChannels({channel(5, "A"), channel(2, "B"), channel(9, "C")});
    ASSERT_EQ(nvr->refreshCameraList(), 0);
    ASSERT_EQ(cameras(), QStringList({"5:CH6:A", "2:CH3:B", "9:CH10:C"})) << "list order kept";
    // getCameraID counts by ascending channel, not by list position, so index 0 is channel 2,
    // index 1 is 5 and index 2 is 9.
    const int expected[] = {2, 5, 9};
    for (int i = 0; i < 3; i++) {
        uint64_t id = 0;
        ASSERT_EQ(nvr->getCameraID(i, &id), 0);
        EXPECT_EQ(id, onChannel(expected[i])->getDeviceIndex());
    }
    velkor::test::LogCapture log;
    // -1 and 3 both fall outside the three cameras. Each returns -1, leaves id at 77 and logs
    // once.
    for (int bad : {-1, 3}) {
        uint64_t id = 77;
        EXPECT_EQ(nvr->getCameraID(bad, &id), -1);
        EXPECT_EQ(id, 77u);
    }
    EXPECT_EQ(log.count("getCameraID index1 = "), 2);
    EXPECT_EQ(nvr->getSelectCamera(3), nullptr);
    EXPECT_EQ(nvr->getSelectCamera(-1), nullptr);
    // getCameraP looks a camera up by serial, and an unknown serial gives null.
    EXPECT_EQ(nvr->getCameraP("B"), onChannel(2));
    EXPECT_EQ(nvr->getCameraP("Z"), nullptr);
}

TEST_F(NvrChannelsTest, TheConnectStatusIsAnnouncedOncePerChange)
{
    QSignalSpy spy(nvr.get(), &NvrDevice::sendNvrConnectStatus);
    // The status reads 2 before any value has been set.
    EXPECT_EQ(nvr->getNvrConnectStatus(), 2);
    nvr->setNvrIsConnect(1);
    // The second compare sees no change and emits nothing, so three compares give two signals.
    nvr->compareNvrConnectStatus();
    nvr->compareNvrConnectStatus();
    nvr->setNvrIsConnect(0);
    nvr->compareNvrConnectStatus();
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 1);
    EXPECT_EQ(spy.at(1).at(0).toInt(), 0);
}

TEST_F(NvrChannelsTest, DeletingAChannelAsksTheNvrAndTheCameraGoesAnnounced)
{
    QSignalSpy announced(CameraStorage::GetInstance(), &CameraStorage::sendCurrCameraDelToLabs);
    sim.setChannels({channel(0, "S0"), channel(1, "S1")});
    ASSERT_EQ(nvr->refreshCameraList(), 0);
    QPointer<CameraDevice> gone = onChannel(1);
    // deleteChan only sends the request. The camera stays in the list until deleteCameraFromList
    // removes it and announces it.
    nvr->deleteChan(1);
    gnxp2sim::Request req;
    ASSERT_TRUE(sim.waitRequest(100805, 30000, &req));
    EXPECT_EQ(req.intField("action"), 2);
    EXPECT_EQ(req.intField("chan"), 1);
    EXPECT_EQ(nvr->deleteCameraFromList(gone), 0);
    EXPECT_EQ(cameras(), QStringList({"0:CH1:S0"}));
    EXPECT_EQ(nvr->getCameraNum(), 1);
    EXPECT_EQ(announced.count(), 1);
    settleDeletes();
    EXPECT_TRUE(gone.isNull());
    // The NVR dropped the channel too: the next refresh agrees.
    ASSERT_EQ(nvr->refreshCameraList(), 0);
    EXPECT_EQ(cameras(), QStringList({"0:CH1:S0"}));
}

TEST_F(NvrChannelsTest, MotionPushesReachOnlyTheCamerasOfTheirChannel)
{
    sim.setChannels({channel(1, "A"), channel(3, "B"), channel(4, "C")});
    ASSERT_EQ(nvr->refreshCameraList(), 0);
    // Every camera starts with alarm 1, so a clear on one channel is visible against the others.
    for (int chan : {1, 3, 4})
        onChannel(chan)->setAlarmStatus(1);
    velkor::test::LogCapture log;
    // Another code and another type first: nothing changes.
    sim.push(101009, R"({"type":8,"int_chan":3,"int_value1":0})");
    sim.push(101008, R"({"type":5,"int_chan":3,"int_value1":0})");
    sim.push(101008, R"({"type":3,"int_chan":3,"int_value1":0})");
    sim.push(101008, R"({"type":8,"int_chan":3,"int_value1":0})");
    // Channel 3 reaching 0 shows that the type-8 push was handled, while channels 1 and 4 stay at
    // 1.
    ASSERT_TRUE(waitFor([&] { return onChannel(3)->getAlarmStatus() == 0; }));
    EXPECT_EQ(onChannel(1)->getAlarmStatus(), 1);
    EXPECT_EQ(onChannel(4)->getAlarmStatus(), 1);
    EXPECT_TRUE(log.contains("chan[3] connect[0]"));
    EXPECT_TRUE(log.contains("chan[3] motion[off]"));
    // Exactly two log lines name channel 3, so two of the four pushes leave no trace.
    EXPECT_EQ(log.count("chan[3]"), 2) << "the other code and type are ignored";
}

TEST_F(NvrChannelsTest, ARelogInMovesEveryChannelCameraToTheNewHandle)
{
    sim.setChannels({channel(0, "S0"), channel(1, "S1")});
    ASSERT_EQ(nvr->refreshCameraList(), 0);
    onChannel(1)->setName("Door");
    // Every connection is closed and the test waits until no command connection remains, so the
    // relogin starts with the old connection gone.
    sim.closeAll();
    ASSERT_TRUE(sim.waitConnections(Kind::Command, 0, 30000));
    // A third channel is added while offline, which shows that the list is fetched again after the
    // relogin.
    sim.setChannels({channel(0, "S0"), channel(1, "S1"), channel(2, "S2")});
    landev::Results r;
    EXPECT_EQ(nvr->deviceReLogin(r.callback()), 0);
    ASSERT_TRUE(r.waitCount(1));
    EXPECT_EQ(r.values().front(), 0);
    // The channel list was asked for on the new handle, after the login.
    EXPECT_EQ(cameras(), QStringList({"0:CH1:S0", "1:Door:S1", "2:CH3:S2"}));
    for (int i = 0; CameraDevice *c = nvr->getSelectCamera(i); i++)
        EXPECT_EQ(c->getHandle(), nvr->getHandle());
    // Channel 2 exists only since the relogin, so its push reaching the camera shows that pushes
    // are registered on the new handle.
    ASSERT_EQ(sim.push(101008, R"({"type":8,"int_chan":2,"int_value1":1})"), 1);
    EXPECT_TRUE(waitFor([&] { return onChannel(2)->getAlarmStatus() == 1; }));
}

// Refreshes that run side by side from several threads until stopped (bounded); counts the
// successful ones.
class Refreshers
{
public:
    // Each thread refreshes up to 20000 times or until stopped. A failure sleeps 1 ms before
    // retrying, and only successes are counted.
    Refreshers(NvrDevice *nvr, int threads)
    {
        for (int t = 0; t < threads; t++)
            m_threads.emplace_back([this, nvr] {
                for (int i = 0; i < 20000 && !m_stop.load(); i++) {
                    if (nvr->refreshCameraList() == 0)
                        m_done++;
                    else
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
            });
    }
    // The destructor stops and joins, so a failed assertion cannot leave threads refreshing after
    // the test body ends.
    ~Refreshers() { stop(); }
    int done() const { return m_done.load(); }
    void stop()
    {
        // The flag is set before joining, so every loop sees it on its next check. The joinable
        // test makes a second stop, such as the one from the destructor, do nothing.
        m_stop = true;
        for (std::thread &t : m_threads)
            if (t.joinable())
                t.join();
    }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_done{0};
    std::vector<std::thread> m_threads;
};

// All channels an NVR can have, so that each rebuild is long enough to meet another one.
std::vector<Channel> allChannels()
{
    // Builds channels 0 to 31 with serials S0 to S31.
    std::vector<Channel> all;
    for (int chan = 0; chan < 32; chan++)
        all.push_back(channel(chan, "S" + std::to_string(chan)));
    return all;
}

TEST_F(NvrChannelsTest, RefreshesFromSeveralThreadsAtOnceKeepOneCameraPerChannel)
{
    sim.setChannels({channel(0, "S0"), channel(1, "S1")});
    ASSERT_EQ(nvr->refreshCameraList(), 0);
    onChannel(1)->setName("Door");
    // Thirty channels more: every refresh that runs now finds them missing from the list.
    sim.setChannels(allChannels());
    // Channel 1 keeps "Door" and every other channel gets CH(chan+1), each with the serial S
    // followed by its channel.
    QStringList expected;
    for (int chan = 0; chan < 32; chan++)
        expected << QString("%1:%2:S%1").arg(chan).arg(chan == 1 ? QString("Door")
                                                                : QString("CH%1").arg(chan + 1));

    // The poller and the registry refresh on their own threads, a relogin on the login thread.
    std::atomic<int> onLoginThread{0};
    // Thirty refreshes are posted to the login thread, and each is counted only when it returns 0.
    for (int i = 0; i < 30; i++)
        nvr->loginThread()->post([&] {
            if (nvr->refreshCameraList() == 0)
                onLoginThread++;
        });
    Refreshers others(nvr.get(), 2);
    // The test waits for 60 successes across the two threads, then drains the login thread so all
    // 30 posted tasks have run before the threads are stopped.
    EXPECT_TRUE(waitFor([&] { return others.done() >= 60; }));
    nvr->loginThread()->drain();
    others.stop();
    EXPECT_EQ(onLoginThread.load(), 30);

    // After all the overlapping rebuilds there is one camera per channel, in order, with the
    // user's name kept.
    EXPECT_EQ(cameras(), expected);
    EXPECT_EQ(nvr->getCameraNum(), 32);
    for (int i = 0; CameraDevice *c = nvr->getSelectCamera(i); i++) {
        EXPECT_EQ(c->getHandle(), nvr->getHandle());
        EXPECT_EQ(c->getParentNvr(), nvr.get());
    }
}

TEST_F(NvrChannelsTest, ARefreshDuringRelogInsUsesNoFreedHandle)
{
    sim.setChannels(allChannels());
    // Direct refreshes go on while relogins replace and free the handle and refresh on the
    // login thread.
    Refreshers others(nvr.get(), 2);
    // Three relogins run while the two threads keep refreshing, and each must report a single 0.
    for (int i = 0; i < 3; i++) {
        landev::Results r;
        EXPECT_EQ(nvr->deviceReLogin(r.callback()), 0);
        EXPECT_TRUE(r.waitCount(1));
        EXPECT_EQ(r.values(), std::vector<int>({0}));
    }
    // Twenty more successes after the last relogin show that refreshes still work on the current
    // handle.
    const int before = others.done();
    EXPECT_TRUE(waitFor([&] { return others.done() >= before + 20; }));
    others.stop();

    // With the threads stopped, a final refresh from the test thread must leave one camera per
    // channel at the index equal to its channel.
    ASSERT_EQ(nvr->refreshCameraList(), 0);
    ASSERT_EQ(nvr->getCameraNum(), 32);
    for (int i = 0; i < 32; i++) {
        CameraDevice *c = nvr->getSelectCamera(i);
        EXPECT_EQ(c->getChan(), i) << "one camera per channel, in channel order";
        EXPECT_EQ(c->getHandle(), nvr->getHandle());
    }
}
