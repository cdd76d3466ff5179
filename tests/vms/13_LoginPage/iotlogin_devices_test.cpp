// Device lists and state against the emulated cloud: status initialisation, the online-state
// poll, retirement of a removed device, the logout wait, the alarm-cache cleaner at start and
// the update query.
#include "13_LoginPage/cloudlogic.h"
#include "13_LoginPage/iotthreads.h"
#include "cloud_flow_fixture.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QJsonArray>

#include <cstdlib>
#include <deque>
#include <map>

using velkor::test::CloudFlowTest;

class DeviceLists : public CloudFlowTest
{
};

TEST_F(DeviceLists, FirstRetrievalInitialisesEveryRecord)
{
    // Adds two P2P devices in list 4 before the session starts, one with p2p set to ppcs and one
    // with another value.
    loadDemoWith([](QJsonObject &fx) {
        QJsonArray devices = fx["devices"].toArray();
        devices.append(QJsonObject{{"list", 4}, {"serial", "P2PPPCS01"}, {"deviceId", 300001}, {"type", 2}, {"p2p", "ppcs"}});
        devices.append(QJsonObject{{"list", 4}, {"serial", "P2POTHER01"}, {"deviceId", 300002}, {"type", 2}, {"p2p", "other"}});
        fx["devices"] = devices;
    });
    IOTLogin *login = session();
    std::vector<std::string> order;
    std::map<std::string, std::string> states;
    // The session outlives the test: its connections to this test's locals go with this object.
    QObject context;
    // Each call returns a slot that appends the given name; the names are string literals, so the
    // pointers stay valid after the call.
    auto note = [&order](const char *name) { return [&order, name] { order.push_back(name); }; };
    QObject::connect(login, &IOTLogin::getIotDeviceListSuccess, &context, note("trees"));
    QObject::connect(login, &IOTLogin::userQVHttpGetDeviceListSuccess, &context, note("lists"));
    QObject::connect(login, &IOTLogin::iotuserQVHttpLoginSuccess, &context, note("login"));
    QObject::connect(login, &IOTLogin::sigCallBackLoginResult, &context, note("result"));
    QSignalSpy icons(login, &IOTLogin::downloadItemIconSuccessSignal);

    // The states as the lists are announced, before the first poll result lands.
    QObject::connect(login, &IOTLogin::userQVHttpGetDeviceListSuccess, &context, [&states] {
        for (const char *sn : {"EMUPTZ0001", "P2PPPCS01", "P2POTHER01"})
            states[sn] = record(sn) ? record(sn)->statusText : "(missing)";
    });
    ASSERT_TRUE(passwordLogin());
    // The login signal fires twice, before the trees and again after the lists, and the login
    // result comes last.
    EXPECT_EQ(order, (std::vector<std::string>{"login", "trees", "lists", "login", "result"}));
    EXPECT_GE(icons.count(), 10);
    // Before any poll result, a cloud device starts as connecting, a ppcs device as ppcs, and a
    // P2P device with any other value as tutk.
    EXPECT_EQ(states["EMUPTZ0001"], "connecting");
    EXPECT_EQ(states["P2PPPCS01"], "ppcs");
    EXPECT_EQ(states["P2POTHER01"], "tutk");
    EXPECT_EQ(record("EMUPTZ0001")->videostatus, 0);
}

TEST_F(DeviceLists, ListAnswerWithOtherTextLeavesTheLoginWaiting)
{
    IOTLogin *login = session();
    QSignalSpy results(login, &IOTLogin::sigCallBackLoginResult);
    QSignalSpy trees(login, &IOTLogin::getIotDeviceListSuccess);
    // The next list answer carries 1001 with the text x, which the session does not take as a
    // list.
    qvemu::control().failNext("getAllDeviceList", 1001, 1, "x");
    fillForm(kAccount, kPassword);
    login->userQVHttpRedirect();
    // Either call shows the login got as far as the lists; the settle then gives any follow-up
    // time to happen.
    ASSERT_TRUE(waitFor([] { return !calls("refresh_all_dp").empty() || !calls("getAllDeviceList").empty(); }));
    settle();
    // No result and no trees: the login stays waiting instead of finishing or failing.
    EXPECT_TRUE(results.isEmpty());
    EXPECT_TRUE(trees.isEmpty());
    EXPECT_TRUE(calls("refresh_all_dp").empty());
}

TEST_F(DeviceLists, PollFollowsTheConnectionReport)
{
    ASSERT_TRUE(passwordLogin());
    IOTLogin *login = session();
    QSignalSpy changed(login, &IOTLogin::qvDeviceStatusChange);
    // The first poll results mark the online camera online and the offline one offline.
    ASSERT_TRUE(waitFor([] { return std::strcmp(record("EMUPTZ0001")->statusText, "online") == 0; }, 30000));
    EXPECT_STREQ(record("EMUOFF0001")->statusText, "offline");

    // Cleared so only the change caused below is counted.
    changed.clear();
    ASSERT_TRUE(qvemu::control().setStatus("EMUPTZ0001", "offline"));
    ASSERT_TRUE(waitFor([] { return std::strcmp(record("EMUPTZ0001")->statusText, "offline") == 0; }, 30000));
    ASSERT_TRUE(waitFor([&] { return changed.count() > 0; }));

    QSignalSpy connecting(login, &IOTLogin::qvDeviceStatusChangeToConnectting);
    qvemu::control().setIotLink(false);
    ASSERT_TRUE(connecting.wait(30000) || connecting.count()) << "iotlogin 0: the rows show connecting";
}

// A report that cannot be read skips one cycle; the poll goes on and still reports changes.
TEST_F(DeviceLists, PollSurvivesMalformedReports)
{
    ASSERT_TRUE(passwordLogin());
    // Served in order: text that is not JSON, no tavel key, a status that is not JSON, then one
    // valid report with a dormant camera and an unknown uuid; after these the source falls back to
    // a report with iotlogin 1 and no device list.
    std::deque<std::string> reports = {
        "not json",
        "{\"other\":{}}",
        "{\"tavel\":{\"status\":\"{broken\"}}",
        R"({"tavel":{"status":"{\"iotlogin\":0,\"iot\":[{\"uuid\":\"EMUPTZ0001\",\"status\":\"dormancy\"},)"
        R"({\"uuid\":\"NOSUCHDEVICE\",\"status\":\"online\"}]}"}})",
    };
    // The source runs on the poll thread while the test reads the served count, so both go through
    // this mutex.
    QMutex mutex;
    int served = 0;
    IotDeviceThread poll;
    // A 20 ms interval lets many cycles run within the test's waits.
    poll.setPollInterval(20);
    poll.setReportSource([&]() -> char * {
        QMutexLocker lock(&mutex);
        ++served;
        const std::string text = reports.empty() ? std::string("{\"tavel\":{\"status\":\"{\\\"iotlogin\\\":1}\"}}")
                                                 : reports.front();
        if (!reports.empty())
            reports.pop_front();
        // Each call returns a new malloc'd copy, terminator included.
        char *out = static_cast<char *>(std::malloc(text.size() + 1));
        std::memcpy(out, text.c_str(), text.size() + 1);
        return out;
    });
    QSignalSpy changed(&poll, &IotDeviceThread::qvDeviceStatusChange);
    QSignalSpy connecting(&poll, &IotDeviceThread::qvDeviceStatusChangeToConnectting);
    poll.start();
    ASSERT_TRUE(waitFor([&] { return changed.count() > 0; }));
    ASSERT_TRUE(waitFor([] { return std::strcmp(record("EMUPTZ0001")->statusText, "dormancy") == 0; }));
    // Only the report with iotlogin 0 sent the rows to connecting; the later iotlogin 1 reports
    // did not repeat it.
    EXPECT_EQ(connecting.count(), 1);
    // More than 8 served means at least 5 fallback reports came after the 4 queued ones, enough to
    // see that unchanged states stay quiet.
    ASSERT_TRUE(waitFor([&] { QMutexLocker lock(&mutex); return served > 8; }));
    EXPECT_EQ(changed.count(), 1) << "unchanged states emit nothing";
    EXPECT_TRUE(poll.isRunning());
    // Stopped by interruption and joined before the locals it reads go out of scope.
    poll.requestInterruption();
    EXPECT_TRUE(poll.wait(30000));
}

TEST_F(DeviceLists, RemovedDeviceIsReleasedThenRetired)
{
    ASSERT_TRUE(passwordLogin());
    settle();
    IOTLogin *login = session();
    QVDevice *held = record("EMUPTZ0001");
    QVDevice *gone = record("EMUOFF0001");
    ASSERT_TRUE(held && gone);

    // A player logged in to the PTZ camera holds its record back.
    QVPlayer player;
    // Copies the camera's record into the player, which then logs in to it and answers with result
    // 0.
    ASSERT_TRUE(getQVHttpReqInterface()->find_device_by_sn("EMUPTZ0001", &player.mdevice));
    player.get_login_data("");
    QVMap answer;
    bool answered = false;
    player.login(player.loginData, [&](QVMap result) { answer = result; answered = true; }, nullptr);
    ASSERT_TRUE(waitFor([&] { return answered; }));
    ASSERT_EQ(answer["result"], "0");

    std::vector<std::string> released;
    QObject context; // the session outlives the test; the connection goes with this
    QObject::connect(login, &IOTLogin::updateToDeleteQVDevice, &context, [&released](QVDevice *device) {
        released.push_back(device->snNum); // still listed while the tiles let go
    });
    QSignalSpy refreshed(login, &IOTLogin::userQVHttpGetDeviceListSuccessManual);
    // Removed one at a time, waiting for each refresh, so the release order below is the removal
    // order.
    for (const char *sn : {"EMUOFF0001", "EMUPTZ0001"}) {
        refreshed.clear();
        ASSERT_TRUE(qvemu::control().removeDevice(sn));
        ASSERT_TRUE(refreshed.wait(30000) || refreshed.count());
    }
    EXPECT_EQ(released, (std::vector<std::string>{"EMUOFF0001", "EMUPTZ0001"}));

    // A zeroed output for the lookup, which returns 0 for a serial that is no longer listed.
    QVDevice copy{};
    EXPECT_EQ(record("EMUOFF0001"), nullptr) << "retired";
    EXPECT_EQ(getQVHttpReqInterface()->find_device_by_sn("EMUOFF0001", &copy), 0);
    EXPECT_EQ(record("EMUPTZ0001"), held) << "held back while the player is logged in";

    bool out = false;
    // Once the player logs out, the held record is retired on a later retry.
    player.logout([&out](QVMap) { out = true; });
    ASSERT_TRUE(waitFor([&] { return out; }));
    ASSERT_TRUE(waitFor([] { return record("EMUPTZ0001") == nullptr; }, 30000)) << "retried every second";
}

TEST_F(DeviceLists, LogoutWaitsForBusyPlayersThenEnds)
{
    // Automatic login is on, so a quit from the tray keeps the stored token.
    ConfigInfo::GetInstance()->setConfigAutomaticLogin(true);
    session()->form()->IOTLogin_checkBox->setChecked(true);
    ASSERT_TRUE(passwordLogin());
    settle();
    IOTLogin *login = session();
    ConfigInfo *config = ConfigInfo::GetInstance();
    ASSERT_FALSE(config->getUserToken().isEmpty());

    // Quit from the tray: the stored login stays, and with no busy tile the run ends at once.
    QSignalSpy ended(login, &IOTLogin::restartOrClose);
    login->userLoginOut();
    // Counted without waiting: with no busy tile the end signal is emitted within the call.
    EXPECT_EQ(ended.count(), 1);
    EXPECT_FALSE(config->getUserToken().isEmpty());
    EXPECT_EQ(login->loginStatus, IOTLogin::LoginLoggedIn);

    // Logout from the settings: a busy live tile holds the end back until its logout completes.
    QVPlayer busy;
    busy.mdevice.liveBusy = 1;
    // A null entry sits beside the busy player, so the wait also meets empty slots.
    login->livePlayerList = {nullptr, &busy};
    QSignalSpy results(login, &IOTLogin::sigCallBackLoginResult);
    QSignalSpy loggedOut(login, &IOTLogin::httpLogoutSuccess);
    QSignalSpy cleared(login, &IOTLogin::getIotDeviceListSuccess);
    ended.clear();
    login->userQVHttpLoginOut(false);
    // The result, the logout signal and the cleared settings all come at once; only the end waits.
    EXPECT_EQ(results.at(0).at(0).toInt(), 1023);
    EXPECT_EQ(loggedOut.count(), 1);
    EXPECT_TRUE(login->isLogoutWaiting());
    EXPECT_TRUE(config->getUserToken().isEmpty());
    EXPECT_EQ(config->getUserID(), 0);
    EXPECT_TRUE(config->getIotServer().isEmpty());
    // 300 ms later the end is still held back by the busy tile.
    QTest::qWait(300);
    EXPECT_EQ(ended.count(), 0);
    // Clearing the busy flag lets the pending wait find no busy tile and end the run.
    busy.mdevice.liveBusy = 0;
    ASSERT_TRUE(ended.wait(30000) || ended.count());
    EXPECT_EQ(ended.count(), 1);
    EXPECT_EQ(cleared.count(), 1) << "the trees empty themselves";
    // The first device count is back to 0 and the login button shows its idle text again.
    EXPECT_EQ(getQVHttpReqInterface()->deviceNum[0], 0);
    EXPECT_EQ(login->loginStatus, IOTLogin::LoginIdle);
    EXPECT_EQ(login->form()->IOTLogin_loginBtn->text(), "登录");
    // Emptied so the session keeps no pointer to this stack object after the test.
    login->livePlayerList.clear();
}

// A tile whose logout never completes does not hold the end of the run for ever.
TEST_F(DeviceLists, LogoutWaitIsBounded)
{
    ASSERT_TRUE(passwordLogin());
    IOTLogin *login = session();
    QVPlayer stuck;
    stuck.mdevice.pbBusy = 1;
    login->playbackPlayerList = {&stuck};
    QSignalSpy ended(login, &IOTLogin::restartOrClose);
    login->userQVHttpLoginOut(true);
    // Waits past the logout wait bound plus 3 s.
    ASSERT_TRUE(ended.wait(IOTLogin::kLogoutWaitMaxMs + 3000) || ended.count());
    EXPECT_EQ(calls("logout").size(), 1u);
    // When the bound runs out, the stuck tile's busy flag is cleared and the waiting state ends.
    EXPECT_EQ(stuck.mdevice.pbBusy, 0);
    EXPECT_FALSE(login->isLogoutWaiting());
    login->playbackPlayerList.clear();
    // The logout call itself is logged as ok, with its source location in brackets.
    EXPECT_TRUE(logged(platformLog(), "^\\[http\\] userQVHttpLoginOut => ok \\[iotlogin_login\\.cpp:\\d+:userQVHttpLoginOut\\]$"));
}

TEST_F(DeviceLists, SessionStartSweepsTheAlarmCache)
{
    // The session is made once per process: an earlier test in this one already swept its home.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<IOTLogin *>(w))
            GTEST_SKIP() << "the session was started by an earlier test of this process";
    const QDate today = QDate::currentDate();
    const QString root = path("UserData/Alarm/EMUPTZ0001/");
    // A folder dated 10 days back survives, and one dated 11 days back, with a file inside, is
    // removed.
    const QString kept = today.addDays(-10).toString("yyyyMMdd");
    const QString old = today.addDays(-11).toString("yyyyMMdd");
    ASSERT_TRUE(QDir().mkpath(root + kept + "/image"));
    ASSERT_TRUE(QDir().mkpath(root + old + "/video"));
    writeFile("UserData/Alarm/EMUPTZ0001/" + old + "/video/clip.mp4", "x");
    // Creating the session starts the sweep.
    session();
    ASSERT_TRUE(waitFor([&] { return !QDir(root + old).exists(); }));
    EXPECT_TRUE(QDir(root + kept + "/image").exists());
}

TEST_F(DeviceLists, UpdateQueryPassesTheAnswerThrough)
{
    // What each callback received, and whether it ran at all.
    struct Heard
    {
        int code = 0;
        std::string text;
        bool done = false;
    };
    Heard ok, failed;
    session()->vmsSoftWareUpdate(cloudlogic::kClientIdentity, [&ok](int code, const std::string &text) {
        ok = {code, text, true};
    });
    // The second query gets this failure; the first is answered normally, as the codes below show.
    qvemu::control().failNext("getSoftWareUpgradeVersion", 1006, 1, "server says no");
    session()->vmsSoftWareUpdate(cloudlogic::kClientIdentity, [&failed](int code, const std::string &text) {
        failed = {code, text, true};
    });
    ASSERT_TRUE(waitFor([&] { return ok.done && failed.done; }));
    // 1001 with the cloud's JSON answer as text; rfind at position 0 is a starts-with check.
    EXPECT_EQ(ok.code, 1001);
    // The demo publishes a package in the cloud's own storage.
    EXPECT_EQ(ok.text.rfind(R"({"result":{"versionId":"2.0.9.20260301","upgradeUrl":"http://127.0.0.1:)", 0), 0u)
        << ok.text;
    EXPECT_EQ(failed.code, 1006);
    EXPECT_EQ(failed.text, "server says no");
    const auto sent = calls("getSoftWareUpgradeVersion");
    ASSERT_EQ(sent.size(), 2u);
    // The first request carries the client identity in parentheses.
    EXPECT_NE(sent[0].find("(vms-velkor_mac-39-2.0.8.20260105)"), std::string::npos);
}
