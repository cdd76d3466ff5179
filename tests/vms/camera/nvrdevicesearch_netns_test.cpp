// LAN search over real multicast discovery, inside a private network namespace: two simulated
// devices answer and are logged in at the address and port they were found at.
#include "registry_fixture.h"

#include "../../gnxp/fake_dis_device.h"
#include "private_netns.h"

#include <mutex>

using namespace registrytest;
using velkor::test::FakeDisDevice;

namespace {

std::string answer(const std::string &sn, int port, bool camera)
{
    return R"({"msgtype":"discovery","model":"MD-1","ip":"10.9.8.7","port":)" + std::to_string(port) +
           R"(,"version":"2.1","sn":")" + sn + R"(","factory":3,"gnxp":")" + (camera ? "server" : "client") +
           R"(","comm_mode":1})";
}

class LanSearch : public RegistryTest
{
protected:
    void SetUp() override
    {
        // This check runs before RegistryTest::SetUp, so the namespace requirement is met before
        // any home or file key is prepared.
        VELKOR_REQUIRE_PRIVATE_NETNS();
        RegistryTest::SetUp();
    }
};

TEST_F(LanSearch, FindsTwoDevicesAndLogsThemInWhereTheyWereFound)
{
    gnxp2sim::Simulator camSim;
    scriptDevice(camSim, 2, "CAM-NS");
    gnxp2sim::Simulator nvrSim;
    scriptDevice(nvrSim, 1, "NVR-NS", {0, 1});
    // Each fake device gives the same single reply to every probe and ignores what the probe says.
    FakeDisDevice cam([&](const std::string &) { return std::vector<std::string>{answer("CAM-NS", camSim.port(), true)}; });
    FakeDisDevice nvr([&](const std::string &) { return std::vector<std::string>{answer("NVR-NS", nvrSim.port(), false)}; });
    ASSERT_TRUE(cam.ok() && nvr.ok());

    list()->NvrDeviceSearch();
    ASSERT_EQ(list()->GetCameraDeviceNumInSearchList(), 1);
    ASSERT_EQ(list()->GetNvrDeviceNumInSearchList(), 1);
    CameraDevice *foundCam = list()->getCameraDeviceInfiInSearchList(0);
    NvrDevice *foundNvr = list()->GetNvrDeviceInfoInSearchList(0);
    EXPECT_EQ(foundCam->getSn(), "CAM-NS");
    EXPECT_EQ(foundCam->getIpAddr(), "127.0.0.1") << "the address the answer came from";
    EXPECT_EQ(foundCam->getPort(), camSim.port());
    EXPECT_EQ(foundNvr->getSn(), "NVR-NS");
    EXPECT_EQ(foundNvr->getPort(), nvrSim.port());

    std::mutex m;
    QList<ret_type_t> got;
    // Answers come on login threads, so every access to got is taken under the mutex.
    auto cb = [&](ret_type_t r) {
        std::lock_guard<std::mutex> lock(m);
        got.append(r);
    };
    list()->CameraLogin(foundCam->getDeviceIndex(), "admin", "12", cb);
    ASSERT_TRUE(waitFor([&] {
        std::lock_guard<std::mutex> lock(m);
        return got.size() == 1;
    }));
    EXPECT_EQ(got.at(0).ret, 0);
    // Both share 127.0.0.1, which the registry keeps once: the NVR goes into a new registry.
    DeviceTotalList::releaseInstance();
    // list() made a fresh, empty registry after the release, so the NVR has to be found again
    // before it can be logged in.
    list()->NvrDeviceSearch();
    ASSERT_EQ(list()->GetNvrDeviceNumInSearchList(), 1);
    list()->NvrLogin(list()->GetNvrDeviceInfoInSearchList(0)->getDeviceIndex(), "admin", "12", cb);
    ASSERT_TRUE(waitFor([&] {
        std::lock_guard<std::mutex> lock(m);
        return got.size() == 2;
    }));
    EXPECT_EQ(got.at(1).ret, 0);
    // A dev_type of 0 is the NVR kind, which matches the kind the simulator was scripted with (1,
    // an NVR).
    EXPECT_EQ(got.at(1).dev_type, 0);
    ASSERT_EQ(list()->getDeviceNum(), 1);
    // The NVR was scripted with channels 0 and 1, so its record holds two cameras.
    EXPECT_EQ(list()->getDevice(0)->nvr_item->getCameraNum(), 2);
    EXPECT_EQ(camSim.authSuccesses(), 1);
    EXPECT_EQ(nvrSim.authSuccesses(), 1);
}

} // namespace
