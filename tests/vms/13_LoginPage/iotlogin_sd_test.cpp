// SD-card playback control, record search and history against the emulated cloud, with the
// SD chain wired as the playback page wires it.
#include "player_fixture.h"

#include "../06_PbVideowindows/sd_chain.h"
#include "13_LoginPage/sdrecords.h"

#include <QTemporaryDir>

using velkor::test::PlayerTest;
using velkor::test::Tile;

namespace {

// Wires the SD chain after the player setup and unwires it before teardown. SetUp skips the wiring
// if the base setup already failed fatally.
class SdTest : public PlayerTest
{
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        if (HasFatalFailure())
            return;
        velkor::test::wireSdChain(session);
    }
    void TearDown() override
    {
        velkor::test::unwireSdChain(session);
        PlayerTest::TearDown();
    }
    // Runs the road for a day and waits for the day's announcement.
    bool play(Tile &tile, int year, int month, int day, QSignalSpy &recinfo)
    {
        // The count is taken before the call, so an earlier announcement cannot satisfy the wait.
        const int before = recinfo.count();
        session->QVHttpToSDreFreshDp(&tile.player, &tile.device, year, month, day);
        return QTest::qWaitFor([&] { return recinfo.count() > before; }, 10000);
    }
};

// Converts a digit time text with sdrecords::localToUtc, matching how the record tables hold their
// start times.
int64_t at(const char *digits)
{
    return sdrecords::localToUtc(QByteArray(digits));
}

} // namespace

TEST_F(SdTest, RoadEndsInDayTablesLatestFirstWithEventMarks)
{
    Tile tile("CAM1", 0, 11);
    QSignalSpy recinfo(session, &IOTLogin::getRecinfo);
    QSignalSpy mask(session, &IOTLogin::getMonthMaskSuccess);
    velkor::test::SerialCodes lab(session, &IOTLogin::qvplayerSDLoginSuccessToLab);
    ASSERT_TRUE(play(tile, 2026, 3, 2, recinfo));
    EXPECT_EQ(tile.player.sdStatus, 0);
    EXPECT_EQ(lab.count(), 1);
    // The announcement carries the player's current sessionCount.
    EXPECT_EQ(recinfo.last().at(0).toInt(), tile.player.sessionCount);
    ASSERT_GE(mask.count(), 1);
    // The emulated month answer sets bits 2 and 3, giving mask 12. The same value reaches the
    // signal, the device and the session's per-player state.
    EXPECT_EQ(uint32_t(mask.last().at(0).toInt()), (1u << 2) | (1u << 3));
    EXPECT_EQ(tile.device.monthMask, (1u << 2) | (1u << 3));
    EXPECT_EQ(session->sdMonthMaskOf(&tile.player), (1u << 2) | (1u << 3));

    const QVDevice &own = tile.player.mdevice;
    // Three recordings on the day, stored latest start first: 12:00, 10:00, 08:00.
    ASSERT_EQ(own.cnt, 3);
    EXPECT_EQ(own.recInfo[0].start, at("20260302120000"));
    EXPECT_EQ(own.recInfo[1].start, at("20260302100000"));
    EXPECT_EQ(own.recInfo[2].start, at("20260302080000"));
    // 10:10:03 lies 5 s after the 10:09:58 end (across the minute): the span is marked.
    EXPECT_EQ(own.recInfo[1].type, 4u);
    // The 08:00 span has no event close to it and keeps type 1.
    EXPECT_EQ(own.recInfo[2].type, 1u);
    // The event list holds only the two spans with events, also latest first.
    ASSERT_EQ(own.eventCnt, 2);
    EXPECT_EQ(own.eventRecInfo[0].start, at("20260302120000"));
    EXPECT_EQ(own.eventRecInfo[1].start, at("20260302100000"));
    // Playback is set to start from the earliest recording, with no end time.
    EXPECT_STREQ(tile.player.recPlayInfo.startTime, "20260302080000");
    EXPECT_EQ(tile.player.recPlayInfo.day, 2);
    EXPECT_EQ(tile.player.recPlayInfo.opt3, 0);
    EXPECT_STREQ(tile.player.recPlayInfo.endTime, "");
    EXPECT_EQ(calls("getIotTodayTime_v1").size(), 1u); // CAM1 has no "evt"
    const sdrecords::MonthRecord *record = session->sdMonthRecordOf(&tile.player);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->startTexts[1].size(), 3);
}

TEST_F(SdTest, DayWithoutRecordingsIsAnnouncedAtOnce)
{
    Tile tile("CAM1", 0, 11);
    QSignalSpy recinfo(session, &IOTLogin::getRecinfo);
    // The day has no bit in the month mask, so it is announced empty without any day search.
    ASSERT_TRUE(play(tile, 2026, 3, 1, recinfo));
    EXPECT_EQ(tile.player.mdevice.cnt, 0);
    EXPECT_TRUE(calls("player.search_sd_day").empty());

    // An empty day answer and one that is not JSON are both announced as empty days.
    for (const char *answer : {"[]", "not json", "[\"12\"]"}) {
        // Each forced answer replaces the next day-search reply once. "[\"12\"]" is an array
        // holding a plain string instead of a record object.
        qvemu::control().failNext("player.search_sd_day", 0, 1, answer);
        const int before = recinfo.count();
        session->QVplayerToGetMonth(tile.player.sessionCount, &tile.device, &tile.player, 2026, 3, 2);
        ASSERT_TRUE(QTest::qWaitFor([&] { return recinfo.count() > before; }, 30000)) << answer;
        EXPECT_EQ(tile.player.mdevice.cnt, 0) << answer;
        // The first slot is zeroed rather than left over from the earlier search.
        EXPECT_EQ(tile.player.mdevice.recInfo[0].start, 0) << answer;
    }
    // A month answer that is not JSON: empty day, device mask 0.
    qvemu::control().failNext("player.search_sd_month", 0, 1, "??");
    const int before = recinfo.count();
    session->QVplayerToGetMonth(tile.player.sessionCount, &tile.device, &tile.player, 2026, 3, 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return recinfo.count() > before; }, 30000));
    // A month answer that cannot be parsed zeroes the device mask.
    EXPECT_EQ(tile.device.monthMask, 0u);
}

TEST_F(SdTest, PasswordDeviceUsesTheSavedOneAndEventsOfVersionTwo)
{
    // CAMPW has two saved passwords before the road runs.
    savePasswords("CAMPW", {"1111", "9999"});
    Tile tile("CAMPW", 0, 12);
    QSignalSpy recinfo(session, &IOTLogin::getRecinfo);
    QSignalSpy saved(session, &IOTLogin::deviceNumVecUpdatePassword);
    ASSERT_TRUE(play(tile, 2026, 3, 2, recinfo));
    EXPECT_EQ(saved.count(), 1);
    // The road added a third password to the saved list and emitted the update once.
    EXPECT_EQ(recordOf("CAMPW")->authPasswordVec.size(), 3);
    // CAMPW uses the version-two event query, which finds one event.
    EXPECT_EQ(calls("getIotTodayTime_v2").size(), 1u);
    EXPECT_EQ(tile.player.mdevice.eventCnt, 1);

    // A refused password: the toast, sdStatus 2, and the saved list stays as it was.
    Tile wrong("CAMPW", 0, 12);
    QSignalSpy toast(session, &IOTLogin::iotuserQVHttpLoginFall);
    std::strcpy(wrong.player.mdevice.devPassword, "0000");
    // This player's login data holds "0000", which the emulator refuses.
    wrong.player.get_login_data("0000");
    session->QVplayerToSDLive(wrong.player.sessionCount, &wrong.device, &wrong.player, 2026, 3, 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return wrong.player.sdStatus == 2; }, 30000));
    ASSERT_EQ(toast.count(), 1);
    EXPECT_EQ(toast.at(0).at(0).toString(), QString("密码错误"));
    // A refused password adds nothing to the saved list.
    EXPECT_EQ(recordOf("CAMPW")->authPasswordVec.size(), 3);
}

TEST_F(SdTest, CardStatesWithOneRetryForABusyCard)
{
    struct Case { const char *serial; std::vector<int> failures; bool usable; };
    // Each case lists the failure codes expected for its serial, in order. usable says whether a
    // success signal names its player.
    const Case cases[] = {
        {"CAM1", {}, true},
        {"SDNONE", {-1000}, false}, {"SDOLD", {-1000}, false},
        {"SDBAD4", {-1002}, false}, {"SDBAD6", {-1002}, false},
        {"SDODD", {-1}, false}, {"SDNOVAL", {-1}, false},
        {"SDBUSY", {-1001}, true},          // busy, then ready on the retry
        {"SDSTUCK", {-1001, -1001}, false}, // busy twice: reported again, no third ask
    };
    std::vector<std::unique_ptr<Tile>> tiles;
    velkor::test::SerialCodes failed(session, &IOTLogin::qvplayerSDLoginFailed);
    QSignalSpy usable(session, &IOTLogin::qvplayerSDLoginSuccess);
    for (const Case &c : cases) {
        tiles.emplace_back(new Tile(c.serial));
        session->HttpToGetSD(&tiles.back()->device, &tiles.back()->player, 2026, 3, 2);
    }
    // Nine failures are expected: one each for seven failing serials and two for SDSTUCK. Two
    // successes are expected: CAM1, and SDBUSY on its retry.
    ASSERT_TRUE(QTest::qWaitFor([&] { return failed.count() >= 9 && usable.count() >= 2; }, 30000));
    // settle gives any late extra signal time to arrive before the exact comparisons.
    settle();
    for (size_t i = 0; i < tiles.size(); ++i) {
        const std::vector<int> seen = failed.codesOf(cases[i].serial);
        bool ok = false;
        // The success signal's third argument is the player.
        for (const QList<QVariant> &u : usable)
            ok = ok || u.at(2).value<QVPlayer *>() == &tiles[i]->player;
        EXPECT_EQ(seen, cases[i].failures) << cases[i].serial;
        EXPECT_EQ(ok, cases[i].usable) << cases[i].serial;
    }
    // Eleven config requests: nine first asks, plus one retry each for SDBUSY and SDSTUCK.
    EXPECT_EQ(calls("getIoTDeviceConfig").size(), 11u);

    // An NVR channel is usable at once, without asking its card.
    qvemu::control().clearJournal();
    Tile channel("NVR1CH2");
    std::strcpy(channel.player.nvrSnNum, "NVR1");
    session->HttpToGetSD(&channel.device, &channel.player, 2026, 3, 2);
    // This is checked without waiting, because the channel's success is emitted inside
    // HttpToGetSD.
    EXPECT_EQ(usable.count(), 3);
    EXPECT_TRUE(calls("getIoTDeviceConfig").empty());
}

TEST_F(SdTest, RetryOfARemovedDeviceNeverRuns)
{
    Tile tile("SDBUSY");
    velkor::test::SerialCodes failed(session, &IOTLogin::qvplayerSDLoginFailed);
    session->HttpToGetSD(&tile.device, &tile.player, 2026, 3, 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return failed.count() == 1; }, 30000));
    // The device is removed between the busy answer and its retry.
    emit session->updateToDeleteQVDevice(&tile.device);
    // The wait runs past the retry delay, and the request count stays at the single first ask.
    QTest::qWait(IOTLogin::kSdStatusRetryMs + 300);
    EXPECT_EQ(calls("getIoTDeviceConfig").size(), 1u);
}

TEST_F(SdTest, RepeatedLoginRequestBumpsTheCountButLogsInOnce)
{
    Tile tile("CAM1", 0, 11);
    QSignalSpy end(session, &IOTLogin::qvplayerSDLoginEnd);
    QSignalSpy recinfo(session, &IOTLogin::getRecinfo);
    tile.player.get_login_data("");
    // The first call raises the count to first+1 and the second, carrying first+1, raises it to
    // first+2. The third carries a stale count and is ignored.
    const int first = tile.player.sessionCount;
    session->QVplayerToSDLive(first, &tile.device, &tile.player, 2026, 3, 2);
    session->QVplayerToSDLive(first + 1, &tile.device, &tile.player, 2026, 3, 2);
    session->QVplayerToSDLive(first, &tile.device, &tile.player, 2026, 3, 2); // stale: nothing
    EXPECT_EQ(tile.player.sessionCount, first + 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return recinfo.count() == 1; }, 30000));
    EXPECT_EQ(end.count(), 1);
    // Only one login request is made for the three calls.
    EXPECT_EQ(calls("player.login").size(), 1u);
    EXPECT_EQ(recinfo.at(0).at(0).toInt(), first + 2); // the month search carries the newest count

    // Logged in already: a new request only bumps the count.
    session->QVplayerToSDLive(tile.player.sessionCount, &tile.device, &tile.player, 2026, 3, 2);
    settle();
    EXPECT_EQ(calls("player.login").size(), 1u);
    // A plain logout keeps the login state, so the same player does not log in again.
    session->QVplayerSDToLoginout(&tile.player, &tile.device);
    session->QVplayerToSDLive(tile.player.sessionCount, &tile.device, &tile.player, 2026, 3, 2);
    settle();
    // After a plain logout deviceLoginState stays 1.
    EXPECT_EQ(tile.player.mdevice.deviceLoginState, 1);
    EXPECT_EQ(calls("player.login").size(), 1u);
}

TEST_F(SdTest, RebindDropsTheOldBindingsAnswers)
{
    Tile tile("CAM1", 0, 11);
    QSignalSpy end(session, &IOTLogin::qvplayerSDLoginEnd);
    QSignalSpy recinfo(session, &IOTLogin::getRecinfo);
    // Delaying the login answer by 50 ms makes the rebind start while the login is still pending.
    qvemu::control().setLatency("player.login", 50);
    tile.player.get_login_data("");
    session->QVplayerToSDLive(tile.player.sessionCount, &tile.device, &tile.player, 2026, 3, 2);
    bool rebound = false;
    ResultCodeCallBack rebind = [&rebound](int code) { rebound = code == 0; };
    // pbBusy is set so the test can see that the rebind clears it.
    tile.player.mdevice.pbBusy = 1;
    session->QVplayerSDToLoginoutAndLogin(&tile.player, &tile.device, rebind);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rebound; }, 30000));
    settle();
    EXPECT_EQ(tile.player.mdevice.pbBusy, 0);
    // The first login's late answer is dropped: no end signal, login state 0 and sdStatus -1.
    EXPECT_EQ(end.count(), 0);
    EXPECT_EQ(tile.player.mdevice.deviceLoginState, 0);
    EXPECT_EQ(tile.player.sdStatus, -1);

    // A month search of the old count answers into nothing.
    const int old = tile.player.sessionCount;
    session->QVplayerToGetMonth(old, &tile.device, &tile.player, 2026, 3, 2);
    // The count moves on before the answer arrives, so the month result is dropped and nothing is
    // announced.
    tile.player.sessionCount++;
    settle();
    EXPECT_EQ(recinfo.count(), 0);
}

TEST_F(SdTest, DisconnectsWhilePlayingReconnectTogetherOnce)
{
    std::vector<std::unique_ptr<Tile>> tiles;
    QSignalSpy end(session, &IOTLogin::qvplayerSDLoginEnd);
    for (const char *sn : {"CAM1", "SDNONE", "SDOLD"}) {
        tiles.emplace_back(new Tile(sn));
        Tile &t = *tiles.back();
        // videostatus 1 marks the tile as playing, and that decides whether a disconnect queues a
        // reconnect.
        t.device.videostatus = 1;
        // pbDay holds the played day's start. The reconnect signal's year and day arguments,
        // checked below, match it.
        t.device.pbDay = int32_t(at("20260302000000"));
        t.player.get_login_data("");
        session->QVplayerToSDLive(t.player.sessionCount, &t.device, &t.player, 2026, 3, 2);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return end.count() == 3; }, 30000));
    settle();
    // disconnectPlayer reports one player dropped for each serial.
    QSignalSpy queued(session, &IOTLogin::QVplayerSDToReconnect);
    for (const char *sn : {"CAM1", "SDNONE", "SDOLD"})
        EXPECT_EQ(qvemu::control().disconnectPlayer(sn), 1) << sn;
    ASSERT_TRUE(QTest::qWaitFor([&] { return queued.count() == 3; }, 30000));
    // While the reconnect is queued, each tile shows sdStatus 1 and is logged out.
    for (auto &t : tiles) {
        EXPECT_EQ(t->player.sdStatus, 1);
        EXPECT_EQ(t->player.mdevice.deviceLoginState, 0);
    }
    EXPECT_EQ(queued.at(0).at(3).toInt(), 2026);
    EXPECT_EQ(queued.at(0).at(5).toInt(), 2);
    // Each tile logs in again, adding three logins for six in all.
    ASSERT_TRUE(QTest::qWaitFor([&] { return end.count() == 6; }, 30000));
    settle();
    const auto logins = calls("player.login");
    ASSERT_EQ(logins.size(), 6u);
    // The reconnect logins follow the order of the first logins: CAM1 at index 3, SDOLD at index
    // 5.
    EXPECT_NE(logins[3].find("CAM1"), std::string::npos);
    EXPECT_NE(logins[5].find("SDOLD"), std::string::npos);
    for (auto &t : tiles)
        EXPECT_EQ(t->player.sdStatus, 0);

    // Not playing: the tile only learns that the device went away.
    tiles[0]->device.videostatus = 0;
    // With videostatus 0 the tile gets sdStatus 3, and no reconnect is queued even after the
    // reconnect delay.
    EXPECT_EQ(qvemu::control().disconnectPlayer("CAM1"), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tiles[0]->player.sdStatus == 3; }, 30000));
    QTest::qWait(IOTLogin::kReconnectDelayMs + 200);
    EXPECT_EQ(queued.count(), 3);
    EXPECT_EQ(calls("player.login").size(), 6u);
}

TEST_F(SdTest, MonthStateIsPerPlayer)
{
    Tile a("CAM1", 0, 11), b("CAMPW", 0, 12);
    savePasswords("CAMPW", {"9999"});
    QSignalSpy recinfo(session, &IOTLogin::getRecinfo);
    ASSERT_TRUE(play(a, 2026, 3, 2, recinfo));
    ASSERT_TRUE(play(b, 2026, 3, 2, recinfo));
    EXPECT_EQ(session->sdMonthMaskOf(&a.player), (1u << 2) | (1u << 3));
    // CAMPW's month mask has only bit 2 (value 4), kept apart from CAM1's 12 on the same session.
    EXPECT_EQ(session->sdMonthMaskOf(&b.player), 1u << 2);
    EXPECT_EQ(a.device.monthMask, (1u << 2) | (1u << 3));
    EXPECT_EQ(a.player.mdevice.cnt, 3);
    EXPECT_EQ(b.player.mdevice.cnt, 1);
}

TEST_F(SdTest, HistoryOptionsSeekAndClipToOneHundredPercent)
{
    Tile tile("CAM1", 0, 11);
    QSignalSpy recinfo(session, &IOTLogin::getRecinfo);
    velkor::test::SerialCodes failed(session, &IOTLogin::qvplayerSDLoginFailed);
    QSignalSpy seek(session, &IOTLogin::seekSuccess);
    ASSERT_TRUE(play(tile, 2026, 3, 2, recinfo));
    session->QVplayerStartHistory(&tile.player, &tile.player.recPlayInfo);
    ASSERT_TRUE(waitCalls("player.start_sd_history", 1));
    // The history start carries the start time that the road set in recPlayInfo.
    EXPECT_NE(calls("player.start_sd_history").front().find("20260302080000"), std::string::npos);
    session->QVplayerPause(&tile.player);
    session->QVplayerContinue(&tile.player);
    char target[] = "20260302080500";
    session->QVplayerSeek(&tile.player, target);
    ASSERT_TRUE(QTest::qWaitFor([&] { return seek.count() == 1; }, 30000));
    const auto options = calls("player.send_sd_history_options");
    ASSERT_EQ(options.size(), 3u);
    // Pause, continue and seek each send one option, numbered 0, 1 and 2. Only the seek carries a
    // parameter, its target time.
    EXPECT_NE(options[0].find("(0,)"), std::string::npos);
    EXPECT_NE(options[1].find("(1,)"), std::string::npos);
    EXPECT_NE(options[2].find("(2,20260302080500)"), std::string::npos);
    qvemu::control().failNext("player.send_sd_history_options", -1);
    session->QVplayerSeek(&tile.player, target); // a refused seek still ends the wait
    ASSERT_TRUE(QTest::qWaitFor([&] { return seek.count() == 2; }, 30000));
    session->QVplayerToSpeed(&tile.player, 2.0);
    session->QVplayerToStep(&tile.player);
    session->QVplayerStopHistory(&tile.player);
    ASSERT_TRUE(waitCalls("player.stop_sd_history", 1));
    // The speed change sends exactly one request.
    EXPECT_EQ(calls("player.set_sd_history_speed").size(), 1u);
    EXPECT_EQ(failed.count(), 0);

    QTemporaryDir dir;
    // The output file name holds the serial and both crop bounds.
    QByteArray path = dir.filePath("Cam_CAM1_20260302080000_20260302080003.mp4").toUtf8();
    char start[] = "20260302080000", finish[] = "20260302080003";
    // 1 marks "unanswered", and the crop answers 0 on success.
    int code = 1;
    session->crop_sd_history(&tile.player, path.data(), 0, start, finish, [&code](int c) { code = c; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return code != 1; }, 30000));
    EXPECT_EQ(code, 0);
    int percent = -1;
    // Polls the progress up to 200 times, 20 ms apart, until it reaches 100. The percent is the
    // number after the colon in params, so "x:100" gives 100.
    for (int polls = 0; polls < 200 && percent != 100; ++polls) {
        bool answered = false;
        tile.player.crop_precent([&](QVMap answer) {
            const std::string p = answer["params"];
            percent = std::atoi(p.substr(p.find(':') + 1).c_str());
            answered = true;
        });
        ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, 30000));
        QTest::qWait(20);
    }
    EXPECT_EQ(percent, 100);
    EXPECT_TRUE(QFileInfo::exists(QString::fromUtf8(path)));
}

TEST_F(SdTest, MultiLensHistoryAndRefusedStart)
{
    Tile duo("DUO1", 0, 14);
    duo.player.get_login_data("");
    QSignalSpy end(session, &IOTLogin::qvplayerSDLoginEnd);
    session->QVplayerToSDLive(duo.player.sessionCount, &duo.device, &duo.player, 2026, 3, 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return end.count() == 1; }, 30000));
    REC_PLAY_INFO info = {};
    std::strcpy(info.startTime, "20260302080000");
    session->QVplayerStartHistory(&duo.player, &info);
    // DUO1 takes the multi-lens history request instead of the plain one.
    ASSERT_TRUE(waitCalls("player.start_sd_multi_history", 1));
    EXPECT_TRUE(calls("player.start_sd_history").empty());

    velkor::test::SerialCodes failed(session, &IOTLogin::qvplayerSDLoginFailed);
    Tile idle("CAM1"); // never logged in: the start is refused
    session->QVplayerStartHistory(&idle.player, &info);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !failed.codesOf("CAM1").empty(); }, 30000));
    // A player that never logged in gets failure code -1 for the start.
    EXPECT_EQ(failed.codesOf("CAM1"), std::vector<int>{-1});
}

// Tiles closed while their device's properties are being refreshed (playback and live): the
// answers that come after reach neither the deleted players nor the login roads, and a tile
// still open is answered as before.
TEST_F(SdTest, TilesGoneBeforeTheirPropertyAnswersAreLeftAlone)
{
    QSignalSpy sdAuth(session, &IOTLogin::toQVplayerSDNeedAuthSignal);
    QSignalSpy liveAuth(session, &IOTLogin::toQVplayerLiveNeedAuthSignal);
    // Each tile is destroyed right after its refresh request: the playback one first, then the
    // live one.
    for (bool live : {false, true}) {
        auto gone = std::make_unique<Tile>("CAM1", 0, 11);
        if (live)
            session->QVHttpToLiveRefreshDp(&gone->player, &gone->device);
        else
            session->QVHttpToSDreFreshDp(&gone->player, &gone->device, 2026, 3, 2);
        gone.reset();
    }
    Tile open("CAM1", 0, 11);
    QSignalSpy recinfo(session, &IOTLogin::getRecinfo);
    ASSERT_TRUE(play(open, 2026, 3, 2, recinfo));
    // Only the open tile's playback road asked for authentication, so neither destroyed tile
    // reached a login road.
    EXPECT_EQ(sdAuth.count(), 1);
    EXPECT_EQ(liveAuth.count(), 0);
}
