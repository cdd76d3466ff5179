// Cloud live control against the emulated cloud: password decision, logins, stream choice,
// multi-lens and always-on starts, the reconnect queue and stale answers.
#include "player_fixture.h"

using velkor::test::PlayerTest;
using velkor::test::Tile;

namespace {

// The road of one live view up to the start request.
void watch(IOTLogin *session, Tile &tile)
{
    // Only the data-point refresh is called here; the session itself chooses the password, logs in
    // and starts, so tests wait on the emulator's call journal afterwards.
    session->QVHttpToLiveRefreshDp(&tile.player, &tile.device);
}

} // namespace

// Two stored passwords: the newest is copied into the device, the login succeeds, and the same
// password is appended again. The record grows from 2 to 3 entries and the update signal fires
// once.
TEST_F(PlayerTest, SavedPasswordNewestIsUsedAndSavedAgain)
{
    // Passwords are listed oldest first, so the last one, 9999, is the one expected in the device
    // and in the record's tail.
    savePasswords("CAMPW", {"1111", "9999"});
    Tile tile("CAMPW");
    QSignalSpy saved(session, &IOTLogin::deviceNumVecUpdatePassword);
    velkor::test::SerialCodes failed(session, &IOTLogin::qvplayerLiveLoginFail);
    watch(session, tile);
    ASSERT_TRUE(waitCalls("player.startLive", 1));
    // settle lets the answers that follow the start request land before the state is read.
    settle();
    // needAuth 1 with login state 1 is the pair a protected camera holds after a good password;
    // the wrong-password test reaches the same state after Confirm.
    EXPECT_EQ(tile.player.mdevice.needAuth, 1);
    EXPECT_EQ(tile.player.mdevice.deviceLoginState, 1);
    EXPECT_STREQ(tile.device.devPassword, "9999");
    // bps2 offers 102, and version 81 with "adb" 1 makes it 105.
    EXPECT_NE(calls("player.startLive").front().find("mode=105"), std::string::npos);
    const device_num_info_t *record = recordOf("CAMPW");
    ASSERT_NE(record, nullptr);
    // Two stored entries plus the one saved again after the login makes three, with the saved one
    // last.
    ASSERT_EQ(record->authPasswordVec.size(), 3);
    EXPECT_EQ(record->authPasswordVec.last().text(), QString("9999"));
    EXPECT_EQ(saved.count(), 1);
    EXPECT_EQ(failed.count(), 0);
}

// A camera with no password logs in without touching any record. A protected camera whose newest
// stored password is empty sends no login at all.
TEST_F(PlayerTest, DeviceWithoutPasswordLogsInAndNewestEmptyPasswordWaits)
{
    Tile open("CAM1");
    watch(session, open);
    ASSERT_TRUE(waitCalls("player.startLive", 1));
    EXPECT_EQ(open.player.mdevice.needAuth, 0);
    EXPECT_EQ(recordOf("CAM1"), nullptr); // no record touched

    // The empty string is newest, so it is the one picked, and the session stops before any login
    // is sent.
    savePasswords("CAMPW", {"9999", ""});
    Tile locked("CAMPW");
    watch(session, locked);
    settle();
    EXPECT_EQ(calls("player.login").size(), 1u); // only the open camera's
    EXPECT_EQ(locked.player.mdevice.needAuth, 1);
    // loginPending 0 shows that no login is held back to run later either.
    EXPECT_EQ(locked.player.loginPending, 0);
}

// The only stored password is refused. The refusal gives one toast and one failure signal, and a
// password typed afterwards logs in and is saved.
TEST_F(PlayerTest, WrongPasswordIsRefusedThenTheTypedOneIsSaved)
{
    savePasswords("CAMPW", {"0000"});
    Tile tile("CAMPW");
    std::strcpy(tile.device.devPassword, "0000");
    QSignalSpy toast(session, &IOTLogin::iotuserQVHttpLoginFall);
    velkor::test::SerialCodes failed(session, &IOTLogin::qvplayerLiveLoginFail);
    QSignalSpy saved(session, &IOTLogin::deviceNumVecUpdatePassword);
    watch(session, tile);
    // The refusal arrives as a (serial, code) pair; 30 s is only an upper bound.
    ASSERT_TRUE(QTest::qWaitFor([&] { return failed.count() == 1; }, 30000));
    EXPECT_EQ(failed.seen.at(0).second, -18);
    EXPECT_EQ(failed.seen.at(0).first, "CAMPW");
    ASSERT_EQ(toast.count(), 1);
    // The toast reads "wrong password".
    EXPECT_EQ(toast.at(0).at(0).toString(), QString("密码错误"));
    // State 2 follows the refusal, and the device's copy of the password is emptied.
    EXPECT_EQ(tile.player.mdevice.deviceLoginState, 2);
    EXPECT_STREQ(tile.device.devPassword, "");

    // The prompt's Confirm: the typed password goes into the player, then the login.
    std::strcpy(tile.player.mdevice.devPassword, "9999");
    // Both the player's device copy and get_login_data receive the typed text before the session
    // is asked to go live.
    tile.player.get_login_data("9999");
    session->QVplayerToLive(&tile.player, &tile.device);
    ASSERT_TRUE(waitCalls("player.startLive", 1));
    EXPECT_EQ(tile.player.mdevice.deviceLoginState, 1);
    EXPECT_EQ(saved.count(), 1); // counted as new after the refusal
    EXPECT_EQ(recordOf("CAMPW")->authPasswordVec.last().text(), QString("9999"));
    // The successful login adds no toast to the single one from the refusal.
    EXPECT_EQ(toast.count(), 1);
}

// No record exists for the serial, so a successful typed login creates one with fourthGen 0 and a
// single password.
TEST_F(PlayerTest, PasswordOfADeviceWithoutRecordAddsOne)
{
    Tile tile("CAMPW");
    std::strcpy(tile.player.mdevice.devPassword, "9999");
    tile.player.get_login_data("9999");
    // needAuth is set by hand because no refresh ran to mark the camera as protected.
    tile.player.mdevice.needAuth = 1;
    session->QVplayerToLive(&tile.player, &tile.device);
    ASSERT_TRUE(waitCalls("player.startLive", 1));
    const device_num_info_t *record = recordOf("CAMPW");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->fourthGen, 0);
    ASSERT_EQ(record->authPasswordVec.size(), 1);
    EXPECT_EQ(record->authPasswordVec.first().text(), QString("9999"));
}

TEST_F(PlayerTest, StreamChoiceAndStartKinds)
{
    // Each row gives the serial, the emulator call its start must produce, and a fragment that
    // must appear in that call's journal line.
    const struct { const char *serial; const char *call; const char *args; } cases[] = {
        {"CAM1", "player.startLive", "mode=101,lenses=1"},
        {"AOV1", "player.startLive", "mode=1010001,"},   // always-on: stream x 10000 + 1
        {"DUO1", "player.startMultiLive", "lenses=2"},
    };
    for (const auto &c : cases) {
        // Clearing per row makes waitCalls and front() see only this row's start.
        qvemu::control().clearJournal();
        Tile tile(c.serial);
        watch(session, tile);
        ASSERT_TRUE(waitCalls(c.call, 1)) << c.serial;
        EXPECT_NE(calls(c.call).front().find(c.args), std::string::npos) << calls(c.call).front();
        // The row's late answers must land before the next row clears the journal.
        settle();
    }
}

// Repeated requests, a tile not in use and a null device together produce exactly one login.
TEST_F(PlayerTest, PendingLoginIgnoresRepeatsAndTilesNotInUse)
{
    Tile tile("CAM1");
    tile.player.get_login_data("");
    session->QVplayerToLive(&tile.player, &tile.device);
    // The second call arrives while the first login is still pending and sends nothing.
    session->QVplayerToLive(&tile.player, &tile.device);
    Tile idle("DUO1");
    // liveInUse 0 makes this tile's request ignored.
    idle.device.liveInUse = 0;
    idle.player.get_login_data("");
    session->QVplayerToLive(&idle.player, &idle.device);
    session->QVplayerToLive(&tile.player, nullptr);
    settle();
    EXPECT_EQ(calls("player.login").size(), 1u);
}

TEST_F(PlayerTest, AnswerOfALoginLoggedOutMeanwhileIsDropped)
{
    Tile tile("CAM1");
    tile.player.get_login_data("");
    // 50 ms of latency keeps the login answer in flight, so the logout below overtakes it.
    qvemu::control().setLatency("player.login", 50);
    session->QVplayerToLive(&tile.player, &tile.device);
    // sessionCount is current here, so this logout is carried out.
    session->QVplayerLiveToLoginout(tile.player.sessionCount, &tile.player, &tile.device);
    ASSERT_TRUE(waitCalls("player.logout", 1));
    settle();
    // State 0 and no start show that the late login answer was dropped.
    EXPECT_EQ(tile.player.mdevice.deviceLoginState, 0);
    EXPECT_TRUE(calls("player.startLive").empty());

    // A logout with an old count does nothing, and its continuation never runs.
    bool continued = false;
    session->QVplayerLiveToLoginoutAndLogin(tile.player.sessionCount - 1, &tile.player, &tile.device,
                                            [&continued](int) { continued = true; });
    // liveBusy is raised so the test can see the next logout clear it.
    tile.player.mdevice.liveBusy = 1;
    session->QVplayerLiveToLoginoutAndLogin(tile.player.sessionCount, &tile.player, &tile.device,
                                            [&continued](int code) { continued = code == 0; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return continued; }, 30000));
    EXPECT_EQ(tile.player.mdevice.liveBusy, 0);
    // Two logouts in all, the first step's and the current-count call's; the stale call sent none.
    EXPECT_EQ(calls("player.logout").size(), 2u);
}

// Three failed logins each go to the reconnect queue. After the delay, the queue logs them in
// again once, in the order they failed.
TEST_F(PlayerTest, FailedLoginsReconnectOnceTogetherAfterTheLastOne)
{
    Tile a("CAM1"), b("DUO1"), c("AOV1");
    for (Tile *t : {&a, &b, &c}) {
        // dropLogin makes the emulator fail this serial's login; the assertions below show that
        // the reconnect login then succeeds.
        qvemu::control().dropLogin(t->player.mdevice.snNum);
        t->player.get_login_data("");
        session->QVplayerToLive(&t->player, &t->device);
    }
    // c is the last tile to fail, so waiting for it covers a and b, which are checked directly.
    ASSERT_TRUE(QTest::qWaitFor([&] { return c.player.reconnectState == 1; }, 30000));
    EXPECT_EQ(a.player.reconnectState, 1);
    EXPECT_EQ(b.player.reconnectState, 1);
    EXPECT_EQ(calls("player.login").size(), 3u);

    // Three first logins plus three reconnects make six.
    ASSERT_TRUE(waitCalls("player.login", 6, 30000));
    settle();
    const auto logins = calls("player.login");
    ASSERT_EQ(logins.size(), 6u);
    const char *order[] = {"CAM1", "DUO1", "AOV1"};
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(logins[3 + i].find(order[i]), std::string::npos) << logins[3 + i];
    for (Tile *t : {&a, &b, &c})
        EXPECT_EQ(t->player.mdevice.deviceLoginState, 1);
    // One more reconnect delay plus 200 ms passes, and no second round of logins appears.
    QTest::qWait(IOTLogin::kReconnectDelayMs + 200);
    EXPECT_EQ(calls("player.login").size(), 6u); // each queued pair ran exactly once
}

// A refused reconnect raises neither the failure signal nor the toast. A device removed while
// queued is never logged in again.
TEST_F(PlayerTest, RefusedReconnectShowsNothingAndRemovedDevicesLeaveTheQueue)
{
    Tile tile("CAM1"), gone("DUO1");
    velkor::test::SerialCodes failed(session, &IOTLogin::qvplayerLiveLoginFail);
    QSignalSpy toast(session, &IOTLogin::iotuserQVHttpLoginFall);
    qvemu::control().dropLogin("CAM1");
    qvemu::control().dropLogin("DUO1");
    for (Tile *t : {&tile, &gone}) {
        t->player.get_login_data("");
        session->QVplayerToLive(&t->player, &t->device);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return gone.player.reconnectState == 1; }, 30000));
    // The next login is CAM1's reconnect, and it is refused with the same -18 that the
    // wrong-password test reports.
    qvemu::control().failNext("player.login", -18);
    // DUO1 is removed while it sits in the queue.
    emit session->updateToDeleteQVDevice(&gone.device);
    // reconnectState 2 marks the refused reconnect.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tile.player.reconnectState == 2; }, 30000));
    settle();
    EXPECT_EQ(failed.count(), 0);
    EXPECT_EQ(toast.count(), 0);
    // Two first logins plus CAM1's single reconnect.
    EXPECT_EQ(calls("player.login").size(), 3u); // the removed device never logged in again
}

// Waking an always-on camera needs a nonzero fourthGen on its record, which is sent as the dormant
// interval.
TEST_F(PlayerTest, AlwaysOnWakeNeedsAPatrolInterval)
{
    Tile plain("AOV1");
    AovPlayer aov(&plain.player);
    plain.player.get_login_data("");
    // The record is created with no passwords and fourthGen 0; with 0, no dormant start is sent.
    savePasswords("AOV1", {}, 0);
    session->AovPlayerToLogin(&aov, &plain.player, &plain.device);
    settle();
    EXPECT_TRUE(calls("aov_start_dormant").empty());

    // The record just added is the last one; its fourthGen of 30 shows up as interval=30.
    ConfigInfo::GetInstance()->getDeviceNumVec()->last().fourthGen = 30;
    session->AovPlayerToLogin(&aov, &plain.player, &plain.device);
    ASSERT_TRUE(waitCalls("player.startLive", 1));
    EXPECT_NE(calls("aov_start_dormant").front().find("interval=30"), std::string::npos);
}
