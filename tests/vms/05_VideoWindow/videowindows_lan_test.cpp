// The live grid over LAN tiles against the device simulator: the pan-tilt pad, flip, day/night,
// definition and microphone reach the camera; talk is left alone; snapshots and recordings land
// on disk; selection pushes the camera's state to the bars; a LAN tile swaps with a cloud tile.
// With VELKOR_TILE_SCREENSHOTS set to a folder, the grid of cloud and LAN tiles is saved there.
#include "lan_fixture.h"

#include "01_DeviceTree/cameraitem.h"
#include "01_DeviceTree/devicetree.h"
#include "01_DeviceTree/lanrowlist.h"
#include "05_VideoWindow/videowindows.h"
#include "0_PreviewPage/previewpage.h"
#include "config/configinfo.h"

#include "MemPlayer.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QDropEvent>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace velkor::test;

namespace {

class LanGridTest : public LanTileTest
{
protected:
    void SetUp() override
    {
        LanTileTest::SetUp();
        addCamera("Porch", "LANCAM1");
        load();
        cam = lanCamera("Porch");
        ASSERT_NE(cam, nullptr);
        // The main window's own grid: tiles find one another by number among all tiles.
        grid = window->previewPage()->previewArea();
        window->resize(1600, 900);
        window->show();
        grid->change_video_4(0);
        QApplication::processEvents();
    }
    // Tile n selected and showing the LAN camera, as a double click in the tree does.
    VideoLable *bindLan(int n)
    {
        VideoLable *tile = grid->getVideoLable(n);
        tile->setSelectIndex(unsigned(n));
        grid->cameraClickedPlay_Video(idOfCamera(cam));
        EXPECT_EQ(tile->getCameraPoint(), cam);
        EXPECT_TRUE(picturesMove(tile));
        return tile;
    }
    static void drop(VideoLable *tile, QMimeData *mime)
    {
        const QPoint at(tile->width() / 2, tile->height() / 2);
        QDragEnterEvent enter(at, Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tile, &enter);
        QDropEvent dropped(at, Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tile, &dropped);
        delete mime;
    }
    QStringList setsAfter(int n) { return sets(sim(0)).mid(n); }
    void shootIfAsked(const char *name)
    {
        const QString folder = qEnvironmentVariable("VELKOR_TILE_SCREENSHOTS");
        if (folder.isEmpty())
            return;
        // The camera's row in the live tree, as a tree holding LAN rows shows it.
        window->previewPage()->deviceTree()->lanRows()->addCameraRow(new CameraItem(idOfCamera(cam)));
        QTest::qWait(300);
        QDir().mkpath(folder);
        window->grab().save(QDir(folder).filePath(QString::fromLatin1(name) + ".png"));
        if (QScreen *screen = QGuiApplication::primaryScreen())
            screen->grabWindow(0).save(QDir(folder).filePath(QString::fromLatin1(name) + "_screen.png"));
    }

    CameraDevice *cam = nullptr;
    videowindows *grid = nullptr;
};

} // namespace

TEST_F(LanGridTest, PanTiltAndPictureCommandsReachTheCamera)
{
    VideoLable *tile = bindLan(0);
    VideoContrlBox *bar = tile->getVideoContrlBox();
    QTest::mouseClick(tile, Qt::LeftButton, Qt::NoModifier, QPoint(30, 30));
    ASSERT_TRUE(bar->isVisible());

    // The pan-tilt button opens the pad for this camera; a held key sends its code, then stop.
    emit bar->videoBoxGimbal(0);
    VideoDirectWgt *pad = tile->getVideoDirectWgt();
    ASSERT_TRUE(pad->isVisible());
    EXPECT_EQ(pad->getSelectCam(), cam);
    auto *rightArrow = pad->findChild<QPushButton *>("leftBtn");
    ASSERT_NE(rightArrow, nullptr);
    const int before = sets(sim(0)).size();
    QTest::mousePress(rightArrow, Qt::LeftButton);
    QTest::mouseRelease(rightArrow, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return setsAfter(before).size() >= 2; }));
    EXPECT_EQ(setsAfter(before), QStringList({"302=2", "302=0"}));

    // Flip, day/night (the bar follows the camera's signal), microphone; talk sends nothing.
    QSignalSpy dayNight(tile, &VideoLable::dayNightModeChanged);
    QSignalSpy mic(tile, &VideoLable::micStateChanged);
    cam->getCameraState()->daynightmode = 0;
    const int mark = sets(sim(0)).size();
    emit bar->videoBoxCameraReversed(0);
    emit bar->videoBoxDayNightMode(0);
    emit bar->videoBoxMiccing(0);
    emit bar->videoBoxTalking(0);
    emit bar->videoBoxAovPlayMode(0);
    ASSERT_TRUE(waitFor([&] { return setsAfter(mark).size() >= 3; }));
    QTest::qWait(50);
    EXPECT_EQ(setsAfter(mark), QStringList({"60=1", "61=1", "59=1"}));
    ASSERT_EQ(dayNight.count(), 1);
    EXPECT_EQ(dayNight.at(0).at(0).toInt(), 1);
    ASSERT_EQ(mic.count(), 1);
    EXPECT_EQ(mic.at(0).at(0).toInt(), 1);

    // Definition: the camera goes to the sub stream and the bar is told.
    QSignalSpy definition(tile, &VideoLable::definitioStateChanged);
    emit bar->videoBoxDefinition(0);
    ASSERT_EQ(definition.count(), 1);
    EXPECT_EQ(definition.at(0).at(0).toInt(), 0);
    EXPECT_TRUE(picturesMove(tile)) << "the sub stream plays";

    // Selecting the tile pushes the camera's own state to every bar.
    QSignalSpy defPush(grid, &videowindows::sendOnSelectLabDefinitState);
    QSignalSpy talkPush(grid, &videowindows::sendOnSelectLabTalkState);
    QSignalSpy dnPush(grid, &videowindows::sendOnSelectLabDayNightMode);
    grid->onVideoSelect(0);
    ASSERT_EQ(defPush.count(), 1);
    EXPECT_EQ(defPush.at(0).at(0).toInt(), 0);
    ASSERT_EQ(talkPush.count(), 1);
    EXPECT_EQ(talkPush.at(0).at(0).toInt(), 1);
    ASSERT_EQ(dnPush.count(), 1);
    EXPECT_EQ(dnPush.at(0).at(0).toInt(), 1);
}

TEST_F(LanGridTest, SnapshotAndRecordingOfALanTileLandOnDisk)
{
    const QString pics = path("pictures"), videos = path("videos");
    ASSERT_TRUE(QDir().mkpath(pics));
    ASSERT_TRUE(QDir().mkpath(videos));
    ConfigInfo::GetInstance()->setConfigPicPath(pics);
    ConfigInfo::GetInstance()->setConfigVideoPath(videos);
    VideoLable *tile = bindLan(3);
    VideoContrlBox *bar = tile->getVideoContrlBox();

    emit bar->videoBoxPhotoing(3);
    ASSERT_TRUE(waitFor([&] { return !filesIn(pics).isEmpty(); }));
    EXPECT_TRUE(filesIn(pics).first().startsWith("Porch_"));
    EXPECT_TRUE(filesIn(pics).first().endsWith(".jpeg"));
    ASSERT_TRUE(waitFor([&] { return !tipsShown().isEmpty(); }));
    EXPECT_EQ(tipsShown(), QStringList({QString::fromUtf8("抓拍成功|图片已保存在") + pics}));

    emit bar->videoBoxRecording(3);
    EXPECT_TRUE(cam->getCameraLocalRecording());
    EXPECT_EQ(bar->findChild<QPushButton *>("pushButton_8")->property("iconPath").toString(), ":/image/record_pick.png")
        << "the camera's recording state reaches the bar";
    // The file opens with the first key frame the client receives, which a busy machine delays.
    ASSERT_TRUE(waitFor([&] { return !filesIn(videos).isEmpty(); }));
    const uint64_t sent = sim(0).framesSent(gnxp2sim::Kind::Preview);
    ASSERT_TRUE(waitFor([&] { return sim(0).framesSent(gnxp2sim::Kind::Preview) >= sent + 100; }));
    emit bar->videoBoxRecording(3);
    EXPECT_FALSE(cam->getCameraLocalRecording());
    EXPECT_EQ(bar->findChild<QPushButton *>("pushButton_8")->property("iconPath").toString(), ":/image/record_unpick.png");
    const QStringList files = filesIn(videos);
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files.first().endsWith(".mp4"));
    EXPECT_GT(QFileInfo(QDir(videos).filePath(files.first())).size(), 1000);
}

TEST_F(LanGridTest, ALanTileSwapsPlacesWithACloudTile)
{
    VideoLable *lan = bindLan(1);
    VideoLable *cloud = grid->getVideoLable(2);
    cloud->iotClickedPlay(idOf(record("PTZ1")), 0, QString());
    ASSERT_TRUE(waitPlaying(cloud));
    const QRect lanPlace = lan->geometry(), cloudPlace = cloud->geometry();

    drop(cloud, lan->dragMimeData());
    QApplication::processEvents();
    EXPECT_EQ(lan->getScreenIndex(), 2u);
    EXPECT_EQ(cloud->getScreenIndex(), 1u);
    EXPECT_EQ(lan->getCameraPoint(), cam) << "devices stay with their tiles";
    EXPECT_EQ(cloud->getQVCameraPoint(), record("PTZ1"));
    ASSERT_TRUE(waitFor([&] { return lan->geometry() == cloudPlace && cloud->geometry() == lanPlace; }));
    EXPECT_TRUE(picturesMove(lan));
    EXPECT_TRUE(playing(cloud));
    shootIfAsked("lan_and_cloud_tiles");

    // The LAN camera dropped on the cloud tile replaces its cloud device there.
    CameraItem row(idOfCamera(cam));
    drop(cloud, row.dragMimeData());
    ASSERT_TRUE(waitFor([&] { return cloud->getCameraPoint() == cam; }));
    EXPECT_FALSE(record("PTZ1")->liveInUse);
    EXPECT_EQ(cam->boundTileCount(), 2);
    EXPECT_TRUE(picturesMove(cloud));
}

TEST_F(LanGridTest, SoundFollowsTheCurrentLanTile)
{
    VideoLable *first = bindLan(0);
    VideoLable *second = bindLan(1);
    EXPECT_EQ(cam->boundTileCount(), 2);
    // The tile that connected last is the audible one; the other is silenced.
    EXPECT_FALSE(second->getMplayer()->GetAudioPlay());
    EXPECT_TRUE(first->getMplayer()->GetAudioPlay());
    QTest::mouseClick(first, Qt::LeftButton, Qt::NoModifier, QPoint(30, 30));
    EXPECT_FALSE(first->getMplayer()->GetAudioPlay());
    EXPECT_TRUE(second->getMplayer()->GetAudioPlay());
}

TEST_F(LanGridTest, PlaybackPageSilencesTheCurrentLanTileAndTheWayBackRestoresItsVolume)
{
    ConfigInfo::GetInstance()->setConfigAudoValue(40);
    VideoLable *first = bindLan(0);
    VideoLable *second = bindLan(1);
    MemPlayer *audible = second->getMplayer();
    ASSERT_FALSE(audible->GetAudioPlay());
    audible->SetAudioVolume(90); // changed since: the way back applies the stored volume
    QMetaObject::invokeMethod(grid, "pageSwitchToPlayback");
    EXPECT_TRUE(audible->GetAudioPlay()) << "silent on the playback page";
    QMetaObject::invokeMethod(grid, "pageSwitchToPreview");
    EXPECT_FALSE(audible->GetAudioPlay());
    EXPECT_EQ(audible->GetAudioVolume(), 40);
    EXPECT_TRUE(first->getMplayer()->GetAudioPlay()) << "the other tile stays silent";
    QMetaObject::invokeMethod(grid, "pageswitchToShopping");
    EXPECT_FALSE(audible->GetAudioPlay()) << "the shop page keeps it sounding";
}
