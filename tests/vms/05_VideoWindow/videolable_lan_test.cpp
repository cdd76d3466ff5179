// A LAN camera on a live tile against the device simulator: choosing it from the tree or
// dropping its row binds it and its moving picture shows; forged payloads and unknown ids are
// refused; a cloud tile hands over to a LAN camera after its logout; a camera deleted in its
// settings leaves its tile.
#include "lan_fixture.h"

#include "01_DeviceTree/cameraitem.h"
#include "01_DeviceTree/droppayload.h"
#include "10_CameraSetting/camerastorage.h"
#include "log_capture.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

using namespace velkor::test;

namespace {

bool dropOn(VideoLable *tile, QMimeData *mime)
{
    const QPoint at(tile->width() / 2, tile->height() / 2);
    QDragEnterEvent enter(at, Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    enter.setAccepted(false);
    QApplication::sendEvent(tile, &enter);
    QDropEvent drop(at, Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    drop.setAccepted(false);
    QApplication::sendEvent(tile, &drop);
    delete mime;
    return enter.isAccepted() && drop.isAccepted();
}

class LanTileBindTest : public LanTileTest
{
protected:
    void SetUp() override
    {
        LanTileTest::SetUp();
        addCamera("Porch", "LANCAM1");
        load();
        cam = lanCamera("Porch");
        ASSERT_NE(cam, nullptr);
    }
    CameraDevice *cam = nullptr;
};

} // namespace

TEST_F(LanTileBindTest, AChosenCameraPaintsItsMovingPictureAndLeavesWithTheTile)
{
    VideoLable *tile = makeTile(2);
    tile->setPort();
    QSignalSpy connected(tile, &VideoLable::sendCameraConnected);

    tile->cameraClickedPlay(idOfCamera(cam));
    EXPECT_EQ(tile->getCameraPoint(), cam);
    EXPECT_EQ(tile->toolTip(), "Porch");
    EXPECT_EQ(cam->boundTileCount(), 1);
    ASSERT_EQ(connected.count(), 1);
    EXPECT_EQ(connected.at(0).at(0).toUInt(), 2u);
    EXPECT_GT(tile->getMillisSeconds(), 0);
    ASSERT_TRUE(picturesMove(tile));
    EXPECT_TRUE(playing(tile));
    EXPECT_TRUE(paintedText(tile).isEmpty()) << "no idle picture over a playing camera";

    // Choosing the same camera again disconnects and binds it afresh, once.
    tile->cameraClickedPlay(idOfCamera(cam));
    ASSERT_TRUE(waitFor([&] { return tile->getCameraPoint() == cam; }));
    EXPECT_EQ(cam->boundTileCount(), 1);
    ASSERT_TRUE(picturesMove(tile));

    // An id that names no registered camera binds nothing.
    CameraDevice stranger;
    tile->cameraClickedPlay(idOfCamera(&stranger));
    tile->cameraClickedPlay(12345);
    EXPECT_EQ(tile->getCameraPoint(), cam);

    tile->closeCamera();
    EXPECT_EQ(tile->getCameraPoint(), nullptr);
    EXPECT_TRUE(tile->getCurrLabCameraIsNull());
    EXPECT_EQ(cam->boundTileCount(), 0);
    EXPECT_TRUE(tile->toolTip().isEmpty());
    EXPECT_FALSE(tile->getMainImage()->isVisible());
}

TEST_F(LanTileBindTest, ARowDropBindsTheCameraAndForgedPayloadsAreRefused)
{
    VideoLable *tile = makeTile(4);
    CameraItem row(idOfCamera(cam));
    ASSERT_TRUE(dropOn(tile, row.dragMimeData()));
    EXPECT_EQ(tile->getCameraPoint(), cam);
    EXPECT_EQ(VideoLable::getSelectIndex(), 4u);
    ASSERT_TRUE(picturesMove(tile));

    VideoLable *other = makeTile(5, 800, 80);
    CameraDevice stranger;
    QMimeData *foreign = new QMimeData;
    foreign->setText("Porch");
    QByteArray raw(16, '\0');
    raw += dropdata::lanCamTag(idOfCamera(cam)).toUtf8();
    foreign->setData(dropdata::kFormat, raw);
    const struct
    {
        const char *what;
        QMimeData *mime;
    } refused[] = {
        {"an unregistered camera", dropdata::make("x", dropdata::lanCamTag(idOfCamera(&stranger)))},
        {"a number that is no camera", dropdata::make("x", "camera_12345")},
        {"garbage after the tag", dropdata::make("x", "camera_abc")},
        {"another process's payload", foreign},
    };
    for (const auto &c : refused) {
        EXPECT_FALSE(dropOn(other, c.mime)) << c.what;
        EXPECT_EQ(other->getCameraPoint(), nullptr) << c.what;
    }
    // The same camera can show in a second tile; it feeds both.
    ASSERT_TRUE(dropOn(other, row.dragMimeData()));
    EXPECT_EQ(cam->boundTileCount(), 2);
    ASSERT_TRUE(picturesMove(other));
}

TEST_F(LanTileBindTest, ACloudTileHandsOverAfterItsLogoutAndBack)
{
    VideoLable *tile = playingTile(1, "PTZ1");
    QVDevice *cloud = record("PTZ1");
    ASSERT_TRUE(cloud->liveInUse);
    tile->cameraClickedPlay(idOfCamera(cam));
    // The cloud device leaves at once; the camera binds once the player has logged out.
    EXPECT_EQ(tile->getQVCameraPoint(), nullptr);
    EXPECT_FALSE(cloud->liveInUse);
    ASSERT_TRUE(waitFor([&] { return tile->getCameraPoint() == cam; }));
    ASSERT_TRUE(picturesMove(tile));

    // And a cloud camera takes the tile back: the LAN camera stops feeding it.
    tile->iotClickedPlay(idOf(cloud), 0, QString());
    EXPECT_EQ(tile->getCameraPoint(), nullptr);
    EXPECT_EQ(cam->boundTileCount(), 0);
    EXPECT_TRUE(waitPlaying(tile));
    EXPECT_EQ(tile->getQVCameraPoint(), cloud);
}

TEST_F(LanTileBindTest, ACameraDeletedInItsSettingsLeavesItsTile)
{
    VideoLable *tile = makeTile(3);
    VideoLable *other = makeTile(6, 800, 80);
    for (VideoLable *t : {tile, other})
        QObject::connect(CameraStorage::GetInstance(), &CameraStorage::sendCurrCameraDelToLabs, t,
                         &VideoLable::recvDelSignalFromCameraStorage);
    tile->cameraClickedPlay(idOfCamera(cam));
    ASSERT_TRUE(picturesMove(tile));
    QTest::mouseClick(tile, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    ASSERT_TRUE(tile->getVideoContrlBox()->isVisible()) << "a LAN tile's bar shows on a click";

    emit CameraStorage::GetInstance()->sendCurrCameraDelToLabs(cam);
    EXPECT_EQ(tile->getCameraPoint(), nullptr);
    EXPECT_EQ(cam->boundTileCount(), 0);
    EXPECT_FALSE(tile->getVideoContrlBox()->isVisible());
    EXPECT_EQ(other->getCameraPoint(), nullptr);
}
