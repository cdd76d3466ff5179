// Login, relogin and reboot of LAN cameras and NVRs against the device simulator: result codes,
// callbacks that always come, logins of one device in turn, replaced handles closed, pushes on
// the new handle, and passwords kept out of the log.
#include "camera/cameradevice.h"
#include "camera/nvrdevice.h"
#include "camera/workerthread.h"
#include "mainvms.h"

#include "../13_LoginPage/session_fixture.h"
#include "lan_device_util.h"
#include "log_capture.h"

#include "kes_gnxp2_client.h"
#include "media_file.h"

#include <gtest/gtest.h>

#include <memory>

using gnxp2sim::Kind;
using lanstream::waitFor;
using landev::Results;

namespace {

// A push body the tests expect to raise the camera's alarm status to 1; its channel 5 is not the
// camera's own.
const char *kMotionOn = R"({"type":8,"int_chan":5,"int_value1":1})";

// A device owned through landev::Drop, pointed at the simulator on the loopback address as user
// "admin" with the given password.
template <class Device> landev::Owned<Device> device(const gnxp2sim::Simulator &sim, const char *psk)
{
    landev::Owned<Device> d(new Device);
    d->setIpAddr("127.0.0.1");
    d->setPort(sim.port());
    d->setUsr("admin");
    d->setPsk(psk);
    return d;
}

// Starts one login through the given call and returns the first result its callback got within 30
// seconds, or INT_MIN if none came; d is unused.
int loginOnce(DeviceBase *d, const std::function<int(gnxpLoginCallback)> &login)
{
    Results r;
    EXPECT_EQ(login(r.callback()), -1) << "the outcome comes through the callback";
    EXPECT_TRUE(r.waitCount(1));
    (void)d;
    return r.values().empty() ? INT_MIN : r.values().front();
}

} // namespace

class LanLoginTest : public velkor::test::SessionTest
{
};

TEST_F(LanLoginTest, RightAndWrongPasswordsGiveTheirCodes)
{
    struct Case
    {
        const char *psk;
        int code;
    } cases[] = {{"12", 0}, {"wrong", 1002}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.psk);
        gnxp2sim::Simulator sim;
        auto cam = device<CameraDevice>(sim, c.psk);
        EXPECT_EQ(loginOnce(cam.get(), [&](gnxpLoginCallback cb) { return cam->Login(cb); }), c.code);
        // The camera keeps a handle even when the password is wrong.
        EXPECT_NE(cam->getHandle(), nullptr);
        auto nvr = device<NvrDevice>(sim, c.psk);
        EXPECT_EQ(loginOnce(nvr.get(), [&](gnxpLoginCallback cb) { return nvr->Login(cb); }), c.code);
        // After a success both the camera's and the NVR's command connections stay; after a
        // failure none does.
        EXPECT_EQ(sim.connections(Kind::Command), c.code == 0 ? 2 : 0);
    }
}

TEST_F(LanLoginTest, ACameraLoginRegistersItsPushes)
{
    gnxp2sim::Simulator sim;
    auto cam = device<CameraDevice>(sim, "12");
    ASSERT_EQ(loginOnce(cam.get(), [&](gnxpLoginCallback cb) { return cam->Login(cb); }), 0);
    // The simulator reports one connection reached by the push.
    ASSERT_EQ(sim.push(101008, kMotionOn), 1);
    // A camera's own handle: its alarm whatever the channel.
    EXPECT_TRUE(waitFor([&] { return cam->getAlarmStatus() == 1; }));
}

TEST_F(LanLoginTest, AnNvrLoginFillsItsUserRecordBeforeTheCallback)
{
    gnxp2sim::Simulator sim;
    auto nvr = device<NvrDevice>(sim, "12");
    // Atomics, because the callback runs on the login thread while the test polls.
    std::atomic<int> users{-1};
    std::atomic<int> result{INT_MIN};
    nvr->Login([&](int ret) {
        // Read inside the callback, so a count of 1 shows the user record was filled before the
        // result came.
        users = nvr->getNvrUserInfo()->numuser;
        result = ret;
    });
    ASSERT_TRUE(waitFor([&] { return result != INT_MIN; }));
    EXPECT_EQ(result.load(), 0);
    EXPECT_EQ(users.load(), 1);
    EXPECT_STREQ(nvr->getNvrUserInfo()->users[0].name, "admin");
}

TEST_F(LanLoginTest, NoHandleStillAnswersTheCallerWithMinusOne)
{
    gnxp2sim::Simulator sim;
    auto cam = device<CameraDevice>(sim, "12");
    auto nvr = device<NvrDevice>(sim, "12");
    ASSERT_EQ(loginOnce(cam.get(), [&](gnxpLoginCallback cb) { return cam->Login(cb); }), 0);
    ASSERT_EQ(loginOnce(nvr.get(), [&](gnxpLoginCallback cb) { return nvr->Login(cb); }), 0);
    void *camHandle = cam->getHandle();
    velkor::test::LogCapture log;
    // From here every handle creation gives null, for Login and relogin alike.
    landev::NoHandles none;
    Results r;
    EXPECT_EQ(cam->Login(r.callback()), -1);
    EXPECT_EQ(nvr->Login(r.callback()), -1);
    EXPECT_EQ(cam->getHandle(), camHandle) << "a failed login keeps the handle it had";
    // Unlike Login, a relogin that cannot make a handle leaves the device with none, as the two
    // checks after the wait show.
    EXPECT_EQ(cam->deviceReLogin(r.callback()), -1);
    EXPECT_EQ(nvr->deviceReLogin(r.callback()), -1);
    ASSERT_TRUE(r.waitCount(4));
    // All four calls answer their callback, each with -1.
    EXPECT_EQ(r.values(), std::vector<int>({-1, -1, -1, -1}));
    EXPECT_EQ(cam->getHandle(), nullptr);
    EXPECT_EQ(nvr->getHandle(), nullptr);
    EXPECT_TRUE(log.contains("kes_gnxp2_client_create_err["));
    // The handles given up were closed.
    EXPECT_TRUE(sim.waitConnections(Kind::Command, 0, 30000));
}

TEST_F(LanLoginTest, LoginsOfOneDeviceRunInTurnAndEachCallbackGetsItsOwnResult)
{
    gnxp2sim::Simulator sim;
    // The first authentication answers late: a second request arrives while it runs.
    gnxp2sim::Reply slow;
    // Answered 300 ms late, and only once, so only the first authentication is slowed.
    slow.delayMs = 300;
    slow.uses = 1;
    sim.script(100002, slow);
    // Used directly, with two raw handles, so both logins queue on one thread.
    DeviceLoginThread thread;
    // A disconnect callback that does nothing.
    auto gone = [](void *, void *) {};
    void *h1 = kes_gnxp2_client_create(gone, nullptr, nullptr);
    void *h2 = kes_gnxp2_client_create(gone, nullptr, nullptr);
    std::mutex m;
    std::vector<std::pair<int, int>> order;
    auto record = [&](int which) {
        // which is captured by value because each returned lambda outlives the call to record.
        return [&, which](int ret) {
            std::lock_guard<std::mutex> lock(m);
            order.push_back({which, ret});
        };
    };
    thread.startLogin(h1, "127.0.0.1", sim.port(), "admin", "12", record(1));
    thread.startLogin(h2, "127.0.0.1", sim.port(), "admin", "bad", record(2));
    // Returns once both queued logins have called back.
    thread.drain();
    {
        std::lock_guard<std::mutex> lock(m);
        // The first login, though delayed, still completes before the second starts, and each
        // callback gets its own code.
        EXPECT_EQ(order, (std::vector<std::pair<int, int>>{{1, 0}, {2, 1002}}));
    }
    // Releases are queued like logins, so the second drain waits for them before the connection
    // count is checked.
    thread.releaseHandle(h1);
    thread.releaseHandle(h2);
    thread.drain();
    EXPECT_TRUE(sim.waitConnections(Kind::Command, 0, 30000));
}

TEST_F(LanLoginTest, ASecondLoginReplacesAndClosesTheFirstHandle)
{
    gnxp2sim::Simulator sim;
    auto cam = device<CameraDevice>(sim, "12");
    Results r;
    // The second Login follows at once, without waiting for the first to answer.
    cam->Login(r.callback());
    void *first = cam->getHandle();
    cam->Login(r.callback());
    ASSERT_TRUE(r.waitCount(2));
    EXPECT_NE(cam->getHandle(), first);
    EXPECT_EQ(r.values().back(), 0);
    // Only the second login's command connection stays open.
    EXPECT_TRUE(sim.waitConnections(Kind::Command, 1, 30000));
    ASSERT_TRUE(waitFor([&] { return sim.authSuccesses() >= 1; }));
    EXPECT_TRUE(waitFor([&] { return sim.connections(Kind::Command) == 1; }));
}

TEST_F(LanLoginTest, ACameraLogsInAgainAfterTheDeviceDroppedItAndStillGetsPushes)
{
    gnxp2sim::Simulator sim;
    auto cam = device<CameraDevice>(sim, "12");
    ASSERT_EQ(loginOnce(cam.get(), [&](gnxpLoginCallback cb) { return cam->Login(cb); }), 0);
    void *old = cam->getHandle();
    // Drops every connection as a device going away would.
    sim.closeAll();
    ASSERT_TRUE(sim.waitConnections(Kind::Command, 0, 30000));
    Results r;
    velkor::test::LogCapture log;
    // The relogin call answers 0 at once; its outcome comes through the callback.
    EXPECT_EQ(cam->deviceReLogin(r.callback()), 0);
    ASSERT_TRUE(r.waitCount(1));
    EXPECT_EQ(r.values().front(), 0);
    EXPECT_TRUE(log.contains("relogin"));
    EXPECT_NE(cam->getHandle(), old);
    ASSERT_TRUE(sim.waitConnections(Kind::Command, 1, 30000));
    // The push reaches the connection made by the relogin.
    ASSERT_EQ(sim.push(101008, kMotionOn), 1);
    EXPECT_TRUE(waitFor([&] { return cam->getAlarmStatus() == 1; }));
}

TEST_F(LanLoginTest, AfterARelogInTheLiveStreamComesBackThroughTheNewHandle)
{
    auto window = std::make_unique<MainVms>();
    // Shortened so the stream's watch notices the drop quickly; set back to the defaults once the
    // block below ends.
    WorkerThread::setStallTimeouts(500, 100, 500);
    auto c = rectest::clip(rectest::Codec::H264);
    ASSERT_TRUE(c);
    gnxp2sim::Simulator sim;
    sim.setStream(Kind::Preview, lanstream::cameraStream(*c));
    {
        auto cam = device<CameraDevice>(sim, "12");
        cam->setChan(0);
        ASSERT_EQ(loginOnce(cam.get(), [&](gnxpLoginCallback cb) { return cam->Login(cb); }), 0);
        lanstream::Tile tile;
        cam->connectCamera(&tile.lab);
        ASSERT_TRUE(sim.waitConnections(Kind::Preview, 1, 30000));
        sim.closeAll();
        Results r;
        EXPECT_EQ(cam->deviceReLogin(r.callback()), 0);
        ASSERT_TRUE(r.waitCount(1));
        ASSERT_EQ(r.values().front(), 0);
        // The stream's watch opens it again, on the handle the relogin made.
        ASSERT_TRUE(sim.waitConnections(Kind::Preview, 1, 30000));
        // Counting from here, more than 20 new frames show the stream really runs again.
        uint64_t sent = sim.framesSent(Kind::Preview);
        EXPECT_TRUE(waitFor([&] { return sim.framesSent(Kind::Preview) > sent + 20; }));
        EXPECT_TRUE(waitFor([&] { return sim.connections(Kind::Command) == 1; }));
        cam->disconnectCamera(&tile.lab);
        EXPECT_TRUE(sim.waitConnections(Kind::Preview, 0, 30000));
    }
    WorkerThread::setStallTimeouts(3000, 1000, 10000);
}

namespace {

// A relogin of a device with serial "DEV-1" where the device at its address says it is `serial`.
template <class Device> int reloginAnsweredBy(const std::string &serial, bool *dropped)
{
    gnxp2sim::Simulator sim;
    gnxp2sim::Reply login;
    // The login reply names this serial as the device's own.
    login.fields = "\"serial\":\"" + serial + "\"";
    sim.script(100100, login);
    auto dev = device<Device>(sim, "12");
    dev->setSn("DEV-1");
    Results r;
    EXPECT_EQ(dev->deviceReLogin(r.callback()), 0);
    EXPECT_TRUE(r.waitCount(1));
    // Another device keeps no connection of this one: its commands would go there.
    *dropped = sim.waitConnections(Kind::Command, 0, 5000);
    return r.values().empty() ? INT_MIN : r.values().front();
}

} // namespace

TEST_F(LanLoginTest, ARelogInReachesOnlyTheSameDevice)
{
    bool dropped = false;
    // The same serial gives 0 and the connection stays; another serial gives -2 and it is dropped,
    // for cameras and NVRs alike.
    EXPECT_EQ(reloginAnsweredBy<CameraDevice>("DEV-1", &dropped), 0);
    EXPECT_FALSE(dropped);
    EXPECT_EQ(reloginAnsweredBy<CameraDevice>("OTHER", &dropped), -2);
    EXPECT_TRUE(dropped);
    EXPECT_EQ(reloginAnsweredBy<NvrDevice>("DEV-1", &dropped), 0);
    EXPECT_FALSE(dropped);
    EXPECT_EQ(reloginAnsweredBy<NvrDevice>("OTHER", &dropped), -2);
    EXPECT_TRUE(dropped);
}

TEST_F(LanLoginTest, ARelogInWithoutAHandleMakesOne)
{
    gnxp2sim::Simulator sim;
    auto nvr = device<NvrDevice>(sim, "12");
    Results r;
    EXPECT_EQ(nvr->deviceReLogin(r.callback()), 0);
    ASSERT_TRUE(r.waitCount(1));
    EXPECT_EQ(r.values().front(), 0);
    EXPECT_NE(nvr->getHandle(), nullptr);
}

TEST_F(LanLoginTest, RebootReturnsTheCommandsResultAndLogsInAgain)
{
    struct Case
    {
        int deviceResult;
        int expected;
    } cases[] = {{INT_MIN, 0}, {1005, 1005}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        gnxp2sim::Simulator sim;
        // Only a refusal needs a scripted reply.
        if (c.deviceResult != INT_MIN) {
            gnxp2sim::Reply refuse;
            refuse.result = c.deviceResult;
            sim.script(100700, refuse);
        }
        auto cam = device<CameraDevice>(sim, "12");
        auto nvr = device<NvrDevice>(sim, "12");
        ASSERT_EQ(loginOnce(cam.get(), [&](gnxpLoginCallback cb) { return cam->Login(cb); }), 0);
        ASSERT_EQ(loginOnce(nvr.get(), [&](gnxpLoginCallback cb) { return nvr->Login(cb); }), 0);
        velkor::test::LogCapture log;
        EXPECT_EQ(cam->deviceReboot(), c.expected);
        EXPECT_EQ(nvr->deviceReboot(), c.expected);
        gnxp2sim::Request req;
        ASSERT_TRUE(sim.waitRequest(100700, 30000, &req));
        EXPECT_EQ(req.intField("action"), 188);
        // "login_err" is logged only when the reboot is refused.
        EXPECT_EQ(log.contains("login_err"), c.expected != 0);
        // Both log in again on a fresh handle; the old ones are closed.
        EXPECT_TRUE(waitFor([&] { return sim.authSuccesses() == 4; }));
        EXPECT_TRUE(sim.waitConnections(Kind::Command, 2, 30000));
        EXPECT_TRUE(waitFor([&] { return sim.connections(Kind::Command) == 2; }));
    }
}

TEST_F(LanLoginTest, PasswordsNeverReachTheLog)
{
    const char *secret = "Zq7-secret-Pw";
    gnxp2sim::Config cfg;
    // The simulator accepts only this password.
    cfg.password = secret;
    gnxp2sim::Simulator sim(cfg);
    velkor::test::LogCapture log;
    // Both passwords share the prefix "Zq7", so one check on that prefix covers the right and the
    // wrong one across login, relogin and NVR login.
    for (const char *psk : {secret, "Zq7-wrong-Pw"}) {
        auto cam = device<CameraDevice>(sim, psk);
        loginOnce(cam.get(), [&](gnxpLoginCallback cb) { return cam->Login(cb); });
        Results r;
        cam->deviceReLogin(r.callback());
        ASSERT_TRUE(r.waitCount(1));
        auto nvr = device<NvrDevice>(sim, psk);
        loginOnce(nvr.get(), [&](gnxpLoginCallback cb) { return nvr->Login(cb); });
    }
    // Login lines were captured, so the check below has lines to look at.
    EXPECT_TRUE(log.contains("kes_gnxp2_client_login"));
    for (const QString &line : log.lines())
        EXPECT_FALSE(line.contains("Zq7")) << line.toStdString();
}
