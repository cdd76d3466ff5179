// The live tile with cloud devices: binding sequences and flags, the live start up to the
// picture, NVR channels, the access password, login failures, one tile per device, unbinding.
#include "tile_fixture.h"

#include "05_VideoWindow/videolable_layout.h"
#include "13_LoginPage/authlogin.h"
#include "toolWidget/custom_tip/customtip.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSvgWidget>
#include <QTest>

#include "QvplayerImage.h"

using namespace velkor::test;

namespace {

// One sendLabelQVCameraConnected emission as plain fields, so a whole spy history can be checked
// with a single vector equality. The tile value is the number the signal carries, which in these
// tests is one more than the makeTile argument: makeTile(4) reports 5, makeTile(6) reports 7,
// makeTile(3) reports 4.
struct Report
{
    QVDevice *device;
    int tile;
    bool live;
    bool connected;
    // EXPECT_EQ on std::vector<Report> needs this equality; the device is compared by pointer
    // identity, not by serial.
    bool operator==(const Report &o) const
    {
        return device == o.device && tile == o.tile && live == o.live && connected == o.connected;
    }
};

// Keeps the arrival order of the emissions and reads each one's arguments as device, tile, live,
// connected.
std::vector<Report> reports(const QSignalSpy &spy)
{
    std::vector<Report> out;
    for (const QList<QVariant> &args : spy)
        out.push_back({args[0].value<QVDevice *>(), args[1].toInt(), args[2].toBool(), args[3].toBool()});
    return out;
}

// Index of the first journal line of a call, or -1.
int firstCall(const std::string &name, int from = 0)
{
    // The journal is fetched again on every call, so an index counts from the last clearJournal.
    const std::vector<std::string> lines = qvemu::control().journal();
    // The leading space ties the match to the word after "call". The character test below requires
    // a space or the line's end after the name, so "player.stop" does not match a "player.stoprec"
    // line.
    const std::string key = " call " + name;
    // Starting at from lets a caller look for a later occurrence, as the single-logout check does
    // with logout + 1.
    for (int i = from; i < int(lines.size()); ++i) {
        const size_t at = lines[i].find(key);
        if (at != std::string::npos && (at + key.size() == lines[i].size() || lines[i][at + key.size()] == ' '))
            return i;
    }
    return -1;
}

} // namespace

TEST_F(TileTest, BindingACameraMarksItAndPlaysItsPicture)
{
    VideoLable *tile = makeTile(4);
    QVDevice *cam = record("CAM1");
    QSignalSpy marks(session, &IOTLogin::sendLabelQVCameraConnected);
    QSignalSpy connected(tile, &VideoLable::sendCameraConnected);

    // An empty serial with channel 0 asks for a plain camera binding rather than an NVR channel.
    tile->iotClickedPlay(idOf(cam), 0, QString());
    // The device is taken at once, before the player's logout has completed.
    EXPECT_EQ(cam->liveInUse, 1);
    EXPECT_EQ(tile->getQVCameraPoint(), cam);
    EXPECT_EQ(tile->toolTip(), QString("Front"));
    // Straight after binding, before any frame, the tile paints the loading text.
    EXPECT_EQ(paintedText(tile), QString::fromUtf8("加载中"));
    // Exactly one mark, reporting the device as live and connected on tile value 5.
    EXPECT_EQ(reports(marks), (std::vector<Report>{{cam, 5, true, true}}));

    ASSERT_TRUE(waitPlaying(tile));
    EXPECT_EQ(connected.count(), 1);
    // sendCameraConnected carries the tile's own index 4, unlike the session mark, which carries
    // 5.
    EXPECT_EQ(connected.at(0).at(0).toUInt(), 4u);
    EXPECT_STREQ(tile->getQVPlayer()->mdevice.snNum, "CAM1");
    // An empty NVR serial marks a direct camera binding; in the NVR channel test it holds the
    // NVR's serial.
    EXPECT_EQ(tile->getQVPlayer()->nvrSnNum[0], '\0');
    EXPECT_TRUE(paintedText(tile).isEmpty());
    EXPECT_FALSE(tile->getInsetImage()->isVisible());
    // The moving picture is drawn into the main render widget.
    ASSERT_TRUE(waitFor([tile] { return !tile->getMainImage()->currentImage().isNull(); }));
}

TEST_F(TileTest, TwoLensCameraShowsItsInsetAtTheTopRight)
{
    VideoLable *tile = makeTile(0);
    tile->setQvCamera(record("DUO1"), 0, QString());
    ASSERT_TRUE(waitPlaying(tile));
    ASSERT_TRUE(waitFor([tile] { return tile->getInsetImage()->isVisible(); }));
    // insetRect is checked against the fixed rectangle below, so a change to its formula shows up
    // here; 213 and 120 are a third of 640 and 360.
    EXPECT_EQ(tile->getInsetImage()->geometry(), tilelayout::insetRect(640, 360));
    EXPECT_EQ(tile->getInsetImage()->geometry(), QRect(373, 30, 213, 120));

    // Two lens swaps give back the first roles and places; closing after one swap does too.
    const QRect inset = tile->getInsetImage()->geometry();
    // One exchange gives the main image the multi flag and the inset's former rectangle; a second
    // exchange gives both back.
    tile->multiScreenExchange();
    EXPECT_TRUE(tile->getMainImage()->getMultiFlag());
    EXPECT_FALSE(tile->getInsetImage()->getMultiFlag());
    EXPECT_EQ(tile->getMainImage()->geometry(), inset);
    tile->multiScreenExchange();
    EXPECT_TRUE(tile->getInsetImage()->getMultiFlag());
    EXPECT_EQ(tile->getInsetImage()->geometry(), inset);
    // A third exchange leaves the roles swapped, and closeCamera must still give the inset back
    // its flag.
    tile->multiScreenExchange();
    tile->closeCamera();
    EXPECT_TRUE(tile->getInsetImage()->getMultiFlag());
    EXPECT_FALSE(tile->getMainImage()->getMultiFlag());
}

TEST_F(TileTest, TwoLensInsetRescalesOnlyWhenBothSidesChange)
{
    VideoLable *tile = makeTile(0);
    tile->setQvCamera(record("DUO1"), 0, QString());
    ASSERT_TRUE(waitPlaying(tile));
    ASSERT_TRUE(waitFor([tile] { return tile->getInsetImage()->isVisible(); }));
    const QRect before = tile->getInsetImage()->geometry();
    // Only the width changes (640 to 800, height still 360), so the inset must stay where it was.
    tile->resize(800, 360);
    QApplication::processEvents();
    EXPECT_EQ(tile->getInsetImage()->geometry(), before);
    // Now both sides change (800x360 to 400x300), and the expected rectangle comes from
    // rescaleInset with the earlier rectangle and 800, 400, 300, so the test follows that helper
    // rather than fixed pixels.
    tile->resize(400, 300);
    QApplication::processEvents();
    EXPECT_EQ(tile->getInsetImage()->geometry(), tilelayout::rescaleInset(before, 800, 400, 300));
}

TEST_F(TileTest, NvrChannelBindsUnderTheNvrSerialWithTheChannelCamerasSerial)
{
    VideoLable *tile = makeTile(2);
    QVDevice *nvr = record("NVR1");
    // Channel 3 with the channel camera's serial: the tool tip gets " CH3", and the player keeps
    // the NVR serial apart from the camera serial.
    tile->iotClickedPlay(idOf(nvr), 3, "NVR1CH3");
    EXPECT_EQ(tile->toolTip(), QString("Garage CH3"));
    ASSERT_TRUE(waitPlaying(tile));
    QVPlayer *player = tile->getQVPlayer();
    EXPECT_STREQ(player->nvrSnNum, "NVR1");
    EXPECT_STREQ(player->mdevice.snNum, "NVR1CH3");
    EXPECT_EQ(player->channel, 3);
    // The copy took the channel camera's capabilities.
    EXPECT_EQ(player->mdevice.caps.ptz, 2);
    // The in-use count is kept on the NVR record, the one idOf was given.
    EXPECT_EQ(nvr->liveInUse, 1);
}

TEST_F(TileTest, ToolTipKeepsNonAsciiNames)
{
    VideoLable *tile = makeTile(0);
    tile->setQvCamera(record("UNI1"), 0, QString());
    EXPECT_EQ(tile->toolTip(), QString::fromUtf8("Küche Ö"));
    // Channel 2 is shown as given, with " CH2" after the name.
    tile->setQvCamera(record("UNI1"), 2, "NVR1CH1");
    EXPECT_EQ(tile->toolTip(), QString::fromUtf8("Küche Ö CH2"));
    // A rename of the bound device shows without the channel.
    emit session->toChangeItemNameSingal(record("UNI1"), QString::fromUtf8("Küche 2"));
    EXPECT_EQ(tile->toolTip(), QString::fromUtf8("Küche 2"));
}

TEST_F(TileTest, ChoosingAnotherDeviceReleasesTheFirst)
{
    VideoLable *tile = makeTile(6);
    QVDevice *first = record("CAM1");
    QVDevice *second = record("DUO1");
    tile->setQvCamera(first, 0, QString());
    ASSERT_TRUE(waitPlaying(tile));
    QSignalSpy marks(session, &IOTLogin::sendLabelQVCameraConnected);
    // The first device is let go before the second is taken: the spy sees the disconnect report
    // for CAM1 before the connect report for DUO1, both with tile value 7.
    tile->iotClickedPlay(idOf(second), 0, QString());
    EXPECT_EQ(first->liveInUse, 0);
    EXPECT_EQ(second->liveInUse, 1);
    EXPECT_EQ(reports(marks), (std::vector<Report>{{first, 7, true, false}, {second, 7, true, true}}));
    // The paint mode is -1 until the new stream plays.
    EXPECT_EQ(tile->getPaintMode(), -1);
    ASSERT_TRUE(waitPlaying(tile));
    EXPECT_STREQ(tile->getQVPlayer()->mdevice.snNum, "DUO1");

    // The same device again: logged out and in again, and still marked as this tile's.
    marks.clear();
    // Rebinding the same device to the same tile gives a disconnect and a connect again, but the
    // in-use count stays 1, not 2.
    tile->iotClickedPlay(idOf(second), 0, QString());
    EXPECT_EQ(second->liveInUse, 1);
    EXPECT_EQ(reports(marks), (std::vector<Report>{{second, 7, true, false}, {second, 7, true, true}}));
    ASSERT_TRUE(waitPlaying(tile));
}

TEST_F(TileTest, DeviceShownInAnotherTileRaisesTheOneWindowNotice)
{
    VideoLable *a = makeTile(5);
    VideoLable *b = makeTile(2, 800, 80);
    QVDevice *cam = record("CAM1");
    a->setQvCamera(cam, 0, QString());
    ASSERT_TRUE(waitPlaying(a));
    // The second tile refuses a device that is live elsewhere and keeps nothing bound. The refusal
    // shows only as the one-window notice, and the first tile keeps playing.
    b->iotClickedPlay(idOf(cam), 0, QString());
    EXPECT_EQ(b->getQVCameraPoint(), nullptr);
    EXPECT_EQ(a->getQVCameraPoint(), cam);
    EXPECT_TRUE(noticesShown().contains(QString::fromUtf8("云设备只支持一个窗口预览")));
    EXPECT_TRUE(playing(a));
}

TEST_F(TileTest, DigitalZoomModeIgnoresAChosenDevice)
{
    VideoLable *tile = makeTile(0);
    tile->setQvCamera(record("CAM1"), 0, QString());
    ASSERT_TRUE(waitPlaying(tile));
    // Argument 1 turns digital zoom on; while it is on, the tile ignores play requests, so DUO1 is
    // never taken.
    emit tile->getVideoContrlBox()->videoBoxDigitalZoom(1);
    ASSERT_TRUE(tile->digitalZoomWanted());
    tile->iotClickedPlay(idOf(record("DUO1")), 0, QString());
    EXPECT_EQ(tile->getQVCameraPoint(), record("CAM1"));
    EXPECT_EQ(record("DUO1")->liveInUse, 0);
}

TEST_F(TileTest, PasswordCameraShowsTheLockAndPlaysAfterThePassword)
{
    VideoLable *tile = makeTile(0);
    QSignalSpy selected(tile, &VideoLable::videoSelect);
    tile->setQvCamera(record("PWD1"), 0, QString());
    // needAuth is set on the player's device copy only when the login data arrives, so waiting on
    // it avoids racing the asynchronous login.
    ASSERT_TRUE(waitFor([tile] { return tile->getQVPlayer()->mdevice.needAuth == 1; }));
    // Lets the repaint that follows the decision run before the painted text is read.
    settle();
    EXPECT_EQ(paintedText(tile), QString::fromUtf8("视频已加密"));
    EXPECT_TRUE(tile->getLockIcon()->isVisible());
    EXPECT_EQ(tile->getLockIcon()->geometry(), tilelayout::lockRect(640, 360));
    EXPECT_FALSE(tile->getMainImage()->isVisible());

    // A press opens the prompt and leaves the selection alone.
    QTest::mouseClick(tile, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    authLogin *prompt = getAuthLogin();
    EXPECT_TRUE(prompt->isVisible());
    // A press on a locked tile opens the prompt without emitting videoSelect.
    EXPECT_EQ(selected.count(), 0);

    // 1111 gets the emulated PWD1 camera playing; the wrong-password test uses 2222.
    prompt->passwordInput()->setText("1111");
    prompt->okButton()->click();
    ASSERT_TRUE(waitPlaying(tile));
    EXPECT_FALSE(tile->getLockIcon()->isVisible());
    EXPECT_TRUE(paintedText(tile).isEmpty());
}

// The tile repaints itself with the lock as soon as the login data says a password is needed,
// not on some later paint.
TEST_F(TileTest, LockShowsAsSoonAsThePasswordIsKnownToBeNeeded)
{
    // No saved password (an earlier test in this process may have saved one), and a slow
    // property answer: the tile has painted "loading" long before the decision.
    ConfigInfo::GetInstance()->getDeviceNumVec()->clear();
    // A 400 ms delay on getiotProperty makes sure the loading text is painted before needAuth is
    // decided, so the later check proves a repaint caused by the decision itself.
    qvemu::control().setLatency("getiotProperty", 400);
    VideoLable *tile = makeTile(0);
    tile->setQvCamera(record("PWD1"), 0, QString());
    ASSERT_TRUE(waitFor([tile] { return tile->paintedText() == QString::fromUtf8("加载中"); }, 30000));
    ASSERT_TRUE(waitFor([tile] { return tile->getQVPlayer()->mdevice.needAuth == 1; }));
    EXPECT_TRUE(waitFor([tile] { return tile->paintedText() == QString::fromUtf8("视频已加密"); }, 30000))
        << "still painted: " << tile->paintedText().toStdString();
    EXPECT_TRUE(tile->getLockIcon()->isVisible());
}

TEST_F(TileTest, WrongPasswordPaintsTheEncryptedText)
{
    VideoLable *tile = makeTile(0);
    tile->setQvCamera(record("PWD1"), 0, QString());
    ASSERT_TRUE(waitFor([tile] { return tile->getQVPlayer()->mdevice.needAuth == 1; }));
    settle();
    QTest::mouseClick(tile, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    authLogin *prompt = getAuthLogin();
    prompt->passwordInput()->setText("2222");
    prompt->okButton()->click();
    // A wrong password leaves code -18 and the encrypted text. The device stays bound with its
    // in-use count at 1, so another password can be tried without rebinding.
    ASSERT_TRUE(waitFor([tile] { return tile->getLoginErrorCode() == -18; }));
    EXPECT_EQ(paintedText(tile), QString::fromUtf8("视频已加密"));
    EXPECT_TRUE(tile->getLockIcon()->isVisible());
    EXPECT_EQ(tile->getQVCameraPoint(), record("PWD1"));
    EXPECT_EQ(record("PWD1")->liveInUse, 1);
}

TEST_F(TileTest, LoginFailureIsPaintedOnlyOnTheTileOfThatSerial)
{
    // a is the tile holding CAM1: the failure for that serial lands only on a.
    auto [a, b] = twoPlaying(0, 1);
    char serial[] = "CAM1";
    // The failure is routed by serial, so b, bound to another serial, keeps code 0.
    emit session->qvplayerLiveLoginFail(serial, -1);
    EXPECT_EQ(a->getLoginErrorCode(), -1);
    EXPECT_EQ(b->getLoginErrorCode(), 0);
    // The failed tile no longer takes the player's states.
    settle();
    // Rebinding clears the stored error code back to 0.
    a->setQvCamera(record("CAM1"), 0, QString());
    EXPECT_EQ(a->getLoginErrorCode(), 0);
    EXPECT_TRUE(playing(b));
}

TEST_F(TileTest, LoginFailurePaintingTable)
{
    VideoLable *tile = makeTile(0);
    QVDevice *cam = record("CAM1");
    // Not playing yet: the failure code picks the text.
    qvemu::control().holdAnswers("player.login", true);
    tile->setQvCamera(cam, 0, QString());
    settle();
    EXPECT_EQ(paintedText(tile), QString::fromUtf8("加载中"));
    char serial[] = "CAM1";
    emit session->qvplayerLiveLoginFail(serial, -2);
    // Any code other than -18 is stored as -1 (here -2 becomes -1) and changes the loading text to
    // the failure text.
    EXPECT_EQ(tile->getLoginErrorCode(), -1);
    EXPECT_EQ(paintedText(tile), QString::fromUtf8("加载失败"));
    emit session->qvplayerLiveLoginFail(serial, -18);
    EXPECT_EQ(tile->getLoginErrorCode(), -18);
    // -18 on a camera without a password draws nothing.
    EXPECT_TRUE(paintedText(tile).isEmpty());
    EXPECT_FALSE(tile->getLockIcon()->isVisible());
    // Lets held answers through again, so the rebind below can reach playing.
    qvemu::control().holdAnswers("player.login", false);

    // Playing: a dropped picture shows the live-start state.
    tile->setQvCamera(cam, 0, QString());
    ASSERT_TRUE(waitPlaying(tile));
    // While playing, reconnectState decides the text: 2 paints the failure text and hides the
    // picture, 1 the loading text, 0 nothing.
    tile->getQVPlayer()->reconnectState = 2;
    EXPECT_EQ(paintedText(tile), QString::fromUtf8("加载失败"));
    EXPECT_FALSE(tile->getMainImage()->isVisible());
    tile->getQVPlayer()->reconnectState = 1;
    EXPECT_EQ(paintedText(tile), QString::fromUtf8("加载中"));
    tile->getQVPlayer()->reconnectState = 0;
    EXPECT_TRUE(paintedText(tile).isEmpty());
}

TEST_F(TileTest, OfflineDeviceShowsTheDisconnectPictureWithoutText)
{
    VideoLable *tile = makeTile(0);
    tile->setQvCamera(record("OFF1"), 0, QString());
    settle();
    EXPECT_TRUE(paintedText(tile).isEmpty());
    EXPECT_FALSE(tile->getMainImage()->isVisible());
    EXPECT_FALSE(tile->getLockIcon()->isVisible());
    // An offline device shows only the custom state box: no text, picture or lock.
    EXPECT_TRUE(tile->getCustomStateBox()->isVisible());
}

TEST_F(TileTest, ClosingStopsTalkAndRecordingBeforeTheOneLogout)
{
    VideoLable *tile = makeTile(3);
    QVDevice *cam = record("CAM1");
    tile->setQvCamera(cam, 0, QString());
    ASSERT_TRUE(waitPlaying(tile));
    // The flags are set directly, so the close has talk and recording to stop.
    cam->isTalking = 1;
    cam->isRecording = 1;
    QSignalSpy talk(tile, &VideoLable::voiceStateChanged);
    QSignalSpy rec(tile, &VideoLable::recordStateChanged);
    QSignalSpy closed(tile, &VideoLable::sendQVCamearClose);
    QSignalSpy alarm(tile, &VideoLable::closeLabQvcameraToDeleteAlarm);
    QSignalSpy marks(session, &IOTLogin::sendLabelQVCameraConnected);
    // After this, firstCall indices count only the calls made by the close.
    qvemu::control().clearJournal();

    tile->closeCamera();
    EXPECT_EQ(cam->isTalking, 0);
    EXPECT_EQ(cam->isRecording, 0);
    EXPECT_EQ(cam->liveInUse, 0);
    EXPECT_EQ(tile->getQVCameraPoint(), nullptr);
    EXPECT_EQ(talk.count(), 1);
    EXPECT_EQ(rec.count(), 1);
    EXPECT_EQ(closed.count(), 1);
    // The close signal carries the tile's index 3, while the session mark below carries 4.
    EXPECT_EQ(closed.at(0).at(0).toInt(), 3);
    EXPECT_EQ(alarm.count(), 1);
    EXPECT_EQ(reports(marks), (std::vector<Report>{{cam, 4, true, false}}));
    const int voice = firstCall("player.stopvoice");
    const int stop = firstCall("player.stoprec");
    const int logout = firstCall("player.logout");
    ASSERT_GE(voice, 0);
    ASSERT_GE(stop, 0);
    ASSERT_GE(logout, 0);
    // Voice and recording stops must both come before the logout in the journal.
    EXPECT_LT(voice, logout);
    EXPECT_LT(stop, logout);
    // Searching again from the line after the logout finds none, so the close logs out exactly
    // once.
    EXPECT_EQ(firstCall("player.logout", logout + 1), -1);
    // The empty tile paints its logo and number again.
    EXPECT_TRUE(paintedText(tile).isEmpty());
    EXPECT_FALSE(tile->getMainImage()->isVisible());
}

TEST_F(TileTest, SessionSignalsCloseTheTile)
{
    VideoLable *a = makeTile(0);
    VideoLable *b = makeTile(1, 800, 80);
    VideoLable *c = makeTile(2, 100, 500);
    a->setQvCamera(record("CAM1"), 0, QString());
    b->setQvCamera(record("DUO1"), 0, QString());
    ASSERT_TRUE(waitPlaying(a));
    // Deleting DUO1 closes only the tile bound to it.
    emit session->updateToDeleteQVDevice(record("DUO1"));
    EXPECT_EQ(b->getQVCameraPoint(), nullptr);
    EXPECT_EQ(a->getQVCameraPoint(), record("CAM1"));
    // closeAllQvCamera reaches every tile, including c, which never had a device, and releases
    // CAM1's in-use count.
    emit session->closeAllQvCamera();
    EXPECT_EQ(a->getQVCameraPoint(), nullptr);
    EXPECT_EQ(c->getQVCameraPoint(), nullptr);
    EXPECT_EQ(record("CAM1")->liveInUse, 0);
}

TEST_F(TileTest, ClosingWhileThePreviousLogoutIsPendingDoesNotLogIn)
{
    // With logout answers held, the binding is still waiting on its logout when closeCamera runs.
    qvemu::control().holdAnswers("player.logout", true);
    VideoLable *tile = makeTile(0);
    QVDevice *cam = record("CAM1");
    tile->setQvCamera(cam, 0, QString());
    tile->closeCamera();
    EXPECT_EQ(cam->liveInUse, 0);
    qvemu::control().holdAnswers("player.logout", false);
    settle();
    // When the held logout answers, its continuation finds the tile empty and starts no login.
    EXPECT_EQ(calls("player.login").size(), 0u);
    EXPECT_EQ(tile->getQVCameraPoint(), nullptr);
}

TEST_F(TileTest, PetFeedGoesOnlyToABoundCloudDevice)
{
    VideoLable *tile = makeTile(0);
    qvemu::control().clearJournal();
    // With no device bound, the pet-feed request sends nothing to the cloud.
    tile->videoWindowPetFeed();
    EXPECT_TRUE(calls("setPetFeed").empty());
}

TEST_F(TileTest, StoppedRecordingNotice)
{
    VideoLable *tile = makeTile(0);
    // recResult 0 raises the success tip, whose text ends with the configured video folder; -1
    // raises the failure tip with an empty text. Both are found by scanning the top-level widgets.
    emit tile->recResult(0);
    emit tile->recResult(-1);
    QStringList titles;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *tip = qobject_cast<CustomTip *>(w))
            titles << tip->titleLabel()->text() + "|" + tip->textLabel()->text();
    EXPECT_TRUE(titles.contains(QString::fromUtf8("录制成功|视频已保存在") + ConfigInfo::GetInstance()->getConfigVideoPath()));
    EXPECT_TRUE(titles.contains(QString::fromUtf8("录制失败|")));
}

TEST_F(TileTest, SelectionFramesOnlyTheSelectedTileAndDestroyedTilesLeaveTheList)
{
    VideoLable *a = makeTile(0);
    VideoLable *b = makeTile(1, 800, 80);
    // #FEA403 frames the selected tile and #21252B the others.
    EXPECT_TRUE(a->styleSheet().contains("#FEA403"));
    EXPECT_TRUE(b->styleSheet().contains("#21252B"));
    QSignalSpy selected(b, &VideoLable::videoSelect);
    QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    // selectIndex is a static shared by all tiles, and it takes the clicked tile's index 1.
    EXPECT_EQ(VideoLable::selectIndex, 1u);
    EXPECT_TRUE(b->styleSheet().contains("#FEA403"));
    EXPECT_TRUE(a->styleSheet().contains("#21252B"));
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.at(0).at(0).toUInt(), 1u);

    const int before = VideoLable::mVideoList.size();
    // Erasing the fixture's entry must also take b out of the static mVideoList.
    tiles.erase(tiles.begin() + 1);
    EXPECT_EQ(VideoLable::mVideoList.size(), before - 1);
    EXPECT_FALSE(VideoLable::mVideoList.contains(b));
    // Selecting again walks only live tiles.
    QTest::mouseClick(a, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(VideoLable::selectIndex, 0u);
}

TEST_F(TileTest, WheelZoomsOnlyInDigitalZoomOnTheSelectedTile)
{
    VideoLable *tile = makeTile(0);
    tile->setQvCamera(record("CAM1"), 0, QString());
    ASSERT_TRUE(waitPlaying(tile));
    // Sends a wheel event at the tile's centre with vertical angle delta dy.
    auto wheel = [tile](int dy) {
        QWheelEvent e(QPointF(320, 180), tile->mapToGlobal(QPoint(320, 180)), QPoint(), QPoint(0, dy), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(tile, &e);
    };
    wheel(120);
    // Outside digital zoom, the wheel leaves the factor at 1.0.
    EXPECT_DOUBLE_EQ(tile->getMainImage()->zoomFactor(), 1.0);
    emit tile->getVideoContrlBox()->videoBoxDigitalZoom(1);
    wheel(120);
    // One notch in digital zoom moves the factor by 0.5, from 1.0 to 1.5.
    EXPECT_DOUBLE_EQ(tile->getMainImage()->zoomFactor(), 1.5);
    wheel(0); // no movement counts as zooming out
    EXPECT_DOUBLE_EQ(tile->getMainImage()->zoomFactor(), 1.0);
}


// Two quick rebinds: the first logout answers after the second binding, and its continuation
// must not set the player up for the channel the tile no longer holds.
TEST_F(TileTest, RebindBeforeTheFirstLogoutAnsweredSetsUpOnlyTheLastDevice)
{
    VideoLable *tile = makeTile(1);
    // A 300 ms logout delay keeps the first logout unanswered when the second binding arrives.
    qvemu::control().setLatency("player.logout", 300);
    qvemu::control().clearJournal();
    tile->iotClickedPlay(idOf(record("NVR1")), 3, "NVR1CH3");
    tile->iotClickedPlay(idOf(record("CAM1")), 0, QString());
    // Each binding sends its own logout before anything logs in.
    EXPECT_EQ(calls("player.logout").size(), 2u) << "both logouts are still out";
    ASSERT_TRUE(waitPlaying(tile));
    settle();
    QVPlayer *player = tile->getQVPlayer();
    // Only CAM1 reaches the player: empty NVR serial, channel 0, one property fetch and one login.
    // The NVR channel's property refresh is never made.
    EXPECT_STREQ(player->mdevice.snNum, "CAM1");
    EXPECT_STREQ(player->nvrSnNum, "");
    EXPECT_EQ(player->channel, 0);
    EXPECT_EQ(tile->getQVCameraPoint(), record("CAM1"));
    EXPECT_EQ(record("NVR1")->liveInUse, 0);
    EXPECT_EQ(calls("getiotChanProperty").size(), 0u) << "no property refresh for the earlier channel";
    EXPECT_EQ(calls("getiotProperty").size(), 1u);
    EXPECT_EQ(calls("player.login").size(), 1u);
}
