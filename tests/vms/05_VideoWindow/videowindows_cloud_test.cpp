// The live grid with cloud cameras from the emulated cloud: audio follows the selection, the
// selected camera's state reaches the bars, talk failures, the online restart, and the idle
// close of the main window's timer.
#include "../../platform/cloud_test_util.h"
#include "../13_LoginPage/session_fixture.h"

#include "0_PreviewPage/previewpage.h"
#include "05_VideoWindow/videolable.h"
#include "05_VideoWindow/videowindows.h"
#include "13_LoginPage/iotlogin.h"
#include "config/configinfo.h"
#include "mainvms.h"
#include "qvemu_control.h"
#include "qvplayer.h"

#include <QSignalSpy>
#include <QSlider>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using cloudtest::waitFor;

namespace {

// One account, two cameras in list 0 and two "kind": 7 devices in list 1, all online; each request
// is answered after about 1 ms of emulated latency. The GBAT serials are the ones the idle test
// later puts to sleep.
const char *kGridFixture = R"({
  "latencyMs": {"default": 1},
  "accounts": [{"account": "g@test", "password": "pw-grid-1", "userId": 91}],
  "devices": [
    {"list": 0, "serial": "GCAM1", "deviceId": 1, "name": "Hall", "status": "online", "caps": {"vtk": 2}},
    {"list": 0, "serial": "GCAM2", "deviceId": 2, "name": "Yard", "status": "online"},
    {"list": 1, "serial": "GBAT1", "deviceId": 5, "name": "Garden", "kind": 7, "status": "online"},
    {"list": 1, "serial": "GBAT2", "deviceId": 6, "name": "Porch", "kind": 7, "status": "online"}
  ]
})";

// Each test starts signed in to the emulated cloud with the device list fetched, so tiles can be
// bound to listed records straight away.
class GridCloudTest : public velkor::test::SessionTest
{
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        // selectIndex is static and shared by every tile, so it is reset here; otherwise a
        // selection left by an earlier test would carry into this one.
        VideoLable::selectIndex = 0;
        http = getQVHttpReqInterface();
        std::string error;
        // The fixture must be loaded before the login, because the login and the list request
        // below are answered from it.
        ASSERT_TRUE(qvemu::control().loadFixture(kGridFixture, &error)) << error;
        int code = 0;
        // The callback stores the login's result code; the wait ends once the code is nonzero, and
        // a failed wait stops SetUp.
        http->login("", "", "g@test", "pw-grid-1", [&code](int c) { code = c; });
        ASSERT_TRUE(waitFor([&] { return code != 0; }));
        // Cleared again so that the next wait sees the list request's answer and not the login's
        // leftover code.
        code = 0;
        http->getAllDeviceList([&code](int c, const std::string &) { code = c; }, nullptr);
        ASSERT_TRUE(waitFor([&] { return code != 0; }));
        // 1001 is the code the list request is expected to return when it succeeds.
        ASSERT_EQ(code, 1001);
        for (const char *sn : {"GCAM1", "GCAM2", "GBAT1", "GBAT2"})
            std::strcpy(record(sn)->statusText, "online");
        ConfigInfo::GetInstance()->setConfigAccount("g@test");
        account_info_t entry;
        entry.account = "g@test";
        // The account vector gets an entry matching the configured account.
        ConfigInfo::GetInstance()->getAccountVec()->append(entry);
    }

    QVDevice *record(const char *sn) const
    {
        // Looks the serial up in the device list that the HTTP interface fetched in SetUp.
        return cloudtest::listedRecord(http, sn);
    }

    // Binds a camera to tile n of the grid and waits for its picture.
    static void bind(videowindows *grid, int n, QVDevice *device)
    {
        VideoLable *tile = grid->getVideoLable(n);
        tile->setQvCamera(device, 0, QString());
        // All three conditions must hold together, within 60 seconds: the tile holds this record,
        // it paints a picture, and its player has a camera index. A failure reports the serial.
        ASSERT_TRUE(waitFor([tile, device] { return tile->getQVCameraPoint() == device && tile->getPaintMode() >= 0
                                                    && tile->getQVPlayer()->getCameraPlayerIndex() >= 0; },
                            60000))
            << device->snNum;
    }

    QVHttpReq *http = nullptr;
};

} // namespace

TEST_F(GridCloudTest, AudioFollowsTheSelectionAndTheVolumeReachesTheCurrentTile)
{
    // The stored volume is nonzero, so the selected tile is unmuted.
    ConfigInfo::GetInstance()->setConfigAudoValue(40);
    videowindows grid;
    bind(&grid, 0, record("GCAM1"));
    bind(&grid, 1, record("GCAM2"));
    VideoLable *a = grid.getVideoLable(0);
    VideoLable *b = grid.getVideoLable(1);

    a->setSelectIndex(0);
    EXPECT_EQ(a->getQVPlayer()->mdevice.is_mute, 0);
    b->setSelectIndex(1);
    // Selecting b mutes the tile that was selected before and unmutes b.
    EXPECT_EQ(a->getQVPlayer()->mdevice.is_mute, 1) << "the previous tile is silenced";
    EXPECT_EQ(b->getQVPlayer()->mdevice.is_mute, 0);
    settle();
    EXPECT_FALSE(calls("player.setmute").empty());

    // Volume 0 mutes the current tile on the next selection; the slider value is stored.
    grid.getAudioSlider()->setValue(0);
    // Moving the slider writes its value straight into the configuration.
    EXPECT_EQ(ConfigInfo::GetInstance()->getConfigAudoValue(), 0);
    b->setSelectIndex(1);
    // With the stored volume at 0, selecting b again mutes b even though it is the current tile.
    EXPECT_EQ(b->getQVPlayer()->mdevice.is_mute, 1);
    EXPECT_EQ(grid.getAudioLevel(), 1);
}

TEST_F(GridCloudTest, SelectingACloudTilePushesItsStateAndATalkFailureStopsTalkOnce)
{
    videowindows grid;
    bind(&grid, 2, record("GCAM1"));
    VideoLable *tile = grid.getVideoLable(2);
    QVDevice *device = tile->getQVCameraPoint();
    // Set before the selection, so the recording state that the selection pushes is true.
    device->isRecording = 1;
    QSignalSpy rec(&grid, &videowindows::sendOnSelectLabRecState);
    QSignalSpy talkState(&grid, &videowindows::sendOnSelectLabTalkState);
    tile->setSelectIndex(2);
    ASSERT_EQ(rec.count(), 1);
    EXPECT_TRUE(rec.first().first().toBool());
    // The talk state goes out twice on one selection: first 1, then the microphone state the grid
    // has cached.
    ASSERT_EQ(talkState.count(), 2) << "1 first, then the cached microphone state";
    EXPECT_EQ(talkState.at(0).first().toInt(), 1);

    // An empty tile pushes nothing.
    rec.clear();
    // Tile 3 holds no camera, so selecting it pushes no recording state.
    grid.getVideoLable(3)->setSelectIndex(3);
    EXPECT_EQ(rec.count(), 0);

    device->isTalking = 1;
    QSignalSpy voice(tile, &VideoLable::voiceStateChanged);
    // A talk failure on tile 2 clears the device's talking flag, reports the voice off once and
    // stops voice once. Repeating it finds the flag already 0 and emits nothing more.
    emit grid.qvplayerTalkingFail(2);
    EXPECT_EQ(device->isTalking, 0);
    ASSERT_EQ(voice.count(), 1);
    EXPECT_FALSE(voice.first().first().toBool());
    settle();
    EXPECT_EQ(calls("player.stopvoice").size(), 1u);
    emit grid.qvplayerTalkingFail(2);
    EXPECT_EQ(voice.count(), 1) << "nothing left to stop";
}

TEST_F(GridCloudTest, TreeChoicesGoToTheSelectedTileAndAnOnlineDeviceRestartsItsTile)
{
    videowindows grid;
    grid.setVideoScreenMode(1);
    grid.getVideoLable(3)->setSelectIndex(3);
    QVDevice *cam = record("GCAM2");
    // The tree passes the device pointer as a quintptr. With tile 3 selected, the choice lands in
    // tile 3.
    grid.iotClickedPlay_Video(reinterpret_cast<quintptr>(cam), 0, QString());
    ASSERT_TRUE(waitFor([&] { return grid.getVideoLable(3)->getQVCameraPoint() == cam; }, 30000));
    QSignalSpy restarts(getIotUser(), &IOTLogin::RegisterStatusCallbackAgainSignal);
    // A device coming online restarts only a tile that shows it. The signal carries that tile's
    // player.
    grid.statusToOnlineVideoWindow(reinterpret_cast<quintptr>(cam));
    ASSERT_EQ(restarts.count(), 1) << "the tile's player is taken live again";
    EXPECT_EQ(restarts.first().first().value<QVPlayer *>(), grid.getVideoLable(3)->getQVPlayer());
    grid.statusToOnlineVideoWindow(reinterpret_cast<quintptr>(record("GCAM1")));
    EXPECT_EQ(restarts.count(), 1) << "a device no tile shows restarts nothing";
}

TEST_F(GridCloudTest, IdleTimeoutClosesCloudTilesAndPlainSleepingCamerasOnly)
{
    // Set before MainVms is built.
    ConfigInfo::GetInstance()->setConfigNoOperateBtn(true);
    MainVms w;
    // GBAT2 sleeps with an always-on interval of an hour and stays.
    device_num_info_t saved;
    saved.setSerial("GBAT2");
    saved.fourthGen = 3600;
    QVector<device_num_info_t> *records = ConfigInfo::GetInstance()->getDeviceNumVec();
    ASSERT_NE(records, nullptr);
    // The saved record gives GBAT2 an interval of 3600, and it is added before binding. Closing
    // GBAT2 below therefore records 3600, while GBAT1, which has no saved record, records 0.
    records->append(saved);
    videowindows *grid = w.previewPage()->previewArea();
    EXPECT_FALSE(grid->getVideoLabYunDeviceIsRun()) << "no camera yet";
    bind(grid, 0, record("GCAM1"));
    bind(grid, 1, record("GBAT1"));
    bind(grid, 2, record("GBAT2"));
    grid->getVideoLable(1)->toCloseFourthGCamera();
    grid->getVideoLable(2)->toCloseFourthGCamera();
    ASSERT_EQ(grid->getVideoLable(1)->getFourthGenerationTime(), 0u);
    ASSERT_EQ(grid->getVideoLable(2)->getFourthGenerationTime(), 3600u);
    EXPECT_TRUE(grid->getVideoLabYunDeviceIsRun());

    // The idle time is shortened to 50 ms. mouseMoved then arms the timer, and its timeout opens
    // the idle notice.
    w.idleTimer()->setInterval(50);
    w.mouseMoved();
    ASSERT_TRUE(w.idleTimer()->isActive());
    EXPECT_TRUE(waitFor([&] { return w.isIdleNoticeOpen(); }, 30000));
    EXPECT_EQ(grid->getVideoLable(0)->getQVCameraPoint(), nullptr) << "the cloud tile is closed";
    // Only the camera whose interval is 0 is released by the idle close.
    EXPECT_EQ(grid->getVideoLable(1)->getFourthGenerationCamera(), nullptr) << "the plain sleeping camera too";
    EXPECT_EQ(grid->getVideoLable(2)->getFourthGenerationCamera(), record("GBAT2")) << "the always-on one stays";
    EXPECT_FALSE(grid->getVideoLabYunDeviceIsRun());
}

TEST_F(GridCloudTest, PlaybackPageSilencesTheCurrentTileAndTheWayBackRestoresIt)
{
    ConfigInfo::GetInstance()->setConfigAudoValue(40);
    videowindows grid;
    bind(&grid, 0, record("GCAM1"));
    bind(&grid, 1, record("GCAM2"));
    grid.getVideoLable(1)->setSelectIndex(1);
    settle();
    // Cleared so that the setmute call made by the selection above is not counted in the steps.
    qvemu::control().clearJournal();

    const struct
    {
        const char *page;
        // Each entry is matched as a substring: "(1)" mutes the tile and "(0)" unmutes it.
        std::vector<std::string> mutes; // player.setmute calls, in order
    } steps[] = {
        {"pageSwitchToPlayback", {"(1)"}},
        {"pageSwitchToPreview", {"(0)"}},
        {"pageswitchToShopping", {}},
    };
    for (const auto &step : steps) {
        qvemu::control().clearJournal();
        // invokeMethod calls a member by name, so each page name must be a slot or invokable on
        // videowindows.
        QMetaObject::invokeMethod(&grid, step.page);
        settle();
        // Only the calls made by this step are counted, because the journal was cleared just
        // before it.
        const std::vector<std::string> got = calls("player.setmute");
        ASSERT_EQ(got.size(), step.mutes.size()) << step.page;
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_NE(got[i].find("player.setmute " + step.mutes[i]), std::string::npos) << step.page << ": " << got[i];
    }
}
