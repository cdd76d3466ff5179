// Binding cloud cameras and NVR channels to playback tiles through the logout continuation, the
// refusal dialogs (a LAN camera without playback right among them), the SD login results, drops
// from the tree and from other tiles (swaps), and the refusal of payloads that are not this
// process's or name nothing.
#include "pbtile_fixture.h"
#include "../camera/registered_for_test.h"

#include "01_DeviceTree/droppayload.h"
#include "13_LoginPage/authlogin.h"
#include "camera/cameradevice.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>

using velkor::test::PbTileTest;

namespace {

class BindTest : public PbTileTest
{
protected:
    // Delivers a drag-enter and a drop of `mime` onto the tile: (enter accepted, drop accepted).
    static std::pair<bool, bool> drop(PlayBackLabel *tile, QMimeData *mime)
    {
        QDragEnterEvent enter(QPoint(10, 10), Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
        enter.setAccepted(false);
        QApplication::sendEvent(tile, &enter);
        QDropEvent dropped(QPointF(10, 10), Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
        dropped.setAccepted(false);
        QApplication::sendEvent(tile, &dropped);
        return {enter.isAccepted(), dropped.isAccepted()};
    }
};

QMimeData *treeRow(const QVDevice *device, int channel = 0, const QString &serial = QString())
{
    return dropdata::make(QStringLiteral("row"),
                          dropdata::iotCamTag(reinterpret_cast<quintptr>(device), channel, serial));
}

} // namespace

TEST_F(PbTileTest, BindingVariantsThroughTheLogoutContinuation)
{
    PlayBackLabel *tile = makeTile(1);
    QVDevice *cam = record("CAM1");
    QVDevice *duo = record("DUO1");
    QSignalSpy marks(session, &IOTLogin::sendLabelQVCameraConnected);
    QSignalSpy iot(tile, &PlayBackLabel::sendIotConnected);
    QSignalSpy changed(tile, &PlayBackLabel::sendQVCameraChanged);

    // C: an empty tile. The device is marked at once, bound when the logout completes.
    tile->setQvCamera(cam, 0, QString());
    EXPECT_EQ(cam->pbInUse, 1);
    EXPECT_EQ(tile->getQVCameraPoint(), nullptr);
    EXPECT_EQ(tile->getQVPlayer()->mdevice.pbBusy, 1);
    ASSERT_TRUE(waitUntil([&] { return tile->getQVCameraPoint() == cam; }));
    EXPECT_EQ(reports(marks), (std::vector<Report>{{nullptr, 2, false, false}, {cam, 2, false, true}}));
    EXPECT_EQ(iot.count(), 1);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(1).value<QVDevice *>(), cam);
    EXPECT_EQ(tile->toolTip(), QString("Front"));
    EXPECT_EQ(cam->cnt, -1);
    EXPECT_EQ(cam->eventCnt, -1);
    EXPECT_TRUE(tile->getCameraChangedStatus());
    EXPECT_EQ(tile->getQVPlayer()->mdevice.pbBusy, 0);

    // B: another cloud device. The old one stays until the continuation, then leaves its row.
    marks.clear();
    cam->videostatus = 1;
    tile->iotClickedPlay(idOf(duo), 0, QString());
    EXPECT_EQ(cam->pbInUse, 0);
    EXPECT_EQ(cam->videostatus, 0);
    EXPECT_EQ(tile->getQVCameraPoint(), cam);
    ASSERT_TRUE(waitUntil([&] { return tile->getQVCameraPoint() == duo; }));
    EXPECT_EQ(reports(marks), (std::vector<Report>{{cam, 2, false, false}, {duo, 2, false, true}}));

    // The same device again rebinds it without a dialog.
    tile->iotClickedPlay(idOf(duo), 0, QString());
    EXPECT_TRUE(noticesShown().isEmpty());
    EXPECT_EQ(duo->pbInUse, 1);
    ASSERT_TRUE(waitUntil([&] { return iot.count() == 3; }));

    // Unbinding with null releases the device and announces it.
    marks.clear();
    tile->setQvCamera(nullptr, 0, QString());
    EXPECT_EQ(tile->getQVCameraPoint(), nullptr);
    EXPECT_EQ(duo->pbInUse, 0);
    EXPECT_EQ(reports(marks), (std::vector<Report>{{duo, 2, false, false}}));
    EXPECT_EQ(iot.count(), 4);
}

TEST_F(PbTileTest, ABindingClosedDuringItsLogoutNeverLands)
{
    PlayBackLabel *tile = makeTile(0);
    QVDevice *cam = record("CAM1");
    QVDevice *duo = record("DUO1");
    tile->setQvCamera(cam, 0, QString());
    tile->closeCamera();
    EXPECT_EQ(cam->pbInUse, 0);
    settle();
    EXPECT_EQ(tile->getQVCameraPoint(), nullptr);
    // Two bindings in a row: only the second lands, the first device is free again.
    tile->setQvCamera(cam, 0, QString());
    tile->setQvCamera(duo, 0, QString());
    ASSERT_TRUE(waitUntil([&] { return tile->getQVCameraPoint() == duo; }));
    settle();
    EXPECT_EQ(tile->getQVCameraPoint(), duo);
    EXPECT_EQ(cam->pbInUse, 0);
    // A binding called off with null before its logout completes.
    tile->setQvCamera(nullptr, 0, QString());
    tile->setQvCamera(cam, 0, QString());
    tile->setQvCamera(nullptr, 0, QString());
    settle();
    EXPECT_EQ(tile->getQVCameraPoint(), nullptr);
    EXPECT_EQ(cam->pbInUse, 0);
    EXPECT_EQ(duo->pbInUse, 0);
}

TEST_F(PbTileTest, NvrChannelSerialSwapAndToolTips)
{
    PlayBackLabel *tile = makeTile(0);
    QVDevice *nvr = record("NVR1");
    ASSERT_TRUE(bind(tile, nvr, 2, "NVR1CH2"));
    QVPlayer *player = tile->getQVPlayer();
    EXPECT_STREQ(player->nvrSnNum, "NVR1");
    EXPECT_STREQ(player->mdevice.snNum, "NVR1CH2");
    EXPECT_EQ(player->channel, 2);
    EXPECT_EQ(player->mdevice.caps.ptz, 2);
    EXPECT_EQ(tile->toolTip(), QString("Garage CH2"));
    // The channel's own SD day plays under the channel serial.
    ASSERT_TRUE(playDay(tile));
    EXPECT_EQ(tile->getQVCameraPoint()->cnt, 1);
    // Login results are matched on the channel serial.
    char nvrId[] = "NVR1";
    tile->videoQvplayerLiveLoginFail(nvrId, -1000);
    EXPECT_EQ(tile->getSdLoginResult(), 0);
    char channelId[] = "NVR1CH2";
    tile->videoQvplayerLiveLoginFail(channelId, -1000);
    EXPECT_EQ(tile->getSdLoginResult(), -1000);
    EXPECT_EQ(tile->getQVCameraPoint(), nvr);
    EXPECT_EQ(nvr->videostatus, 0);
    EXPECT_EQ(paintedText(tile), QString::fromUtf8("无SD卡"));
    tile->videoQvplayerLiveLoginSuccess(channelId, 0);
    EXPECT_EQ(tile->getSdLoginResult(), 0);

    // A serial that does not fit the 32-byte field is refused, the binding unchanged.
    tile->setQvCamera(nvr, 2, QString(32, QChar('S')));
    settle();
    EXPECT_STREQ(player->mdevice.snNum, "NVR1CH2");
    // A plain camera: channel 0 gives the name alone, and the NVR slot is empty.
    ASSERT_TRUE(bind(tile, record("CAM1")));
    EXPECT_EQ(tile->toolTip(), QString("Front"));
    EXPECT_STREQ(player->nvrSnNum, "");
    // Names that are not ASCII read as they are written.
    ASSERT_TRUE(bind(tile, record("UNI1")));
    EXPECT_EQ(tile->toolTip(), QString::fromUtf8("Küche Ö"));
}

TEST_F(PbTileTest, NoCardIsPaintedAfterTheSdLogin)
{
    PlayBackLabel *tile = makeTile(0);
    ASSERT_TRUE(bind(tile, record("NOSD1")));
    ASSERT_TRUE(waitUntil([&] { return true; }, 1));
    session->QVHttpToSDreFreshDp(tile->getQVPlayer(), tile->getQVCameraPoint(), 2026, 3, 2);
    ASSERT_TRUE(waitUntil([&] { return tile->getSdLoginResult() == -1000; }, 30000));
    EXPECT_EQ(paintedText(tile), QString::fromUtf8("无SD卡"));
}

TEST_F(PbTileTest, RefusalDialogs)
{
    PlayBackLabel *first = makeTile(0);
    PlayBackLabel *second = makeTile(1, 800);
    QVDevice *cam = record("CAM1");
    ASSERT_TRUE(bind(first, cam));
    // 19: a cloud device plays in one playback tile only.
    second->iotClickedPlay(idOf(cam), 0, QString());
    EXPECT_EQ(noticesShown(), QStringList{QString::fromUtf8("云设备只支持一个窗口回放")});
    EXPECT_EQ(second->getQVCameraPoint(), nullptr);
    // 17: a downloading tile takes nothing.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<CustomMessageDialog *>(w))
            w->close();
    first->setIsDownloading(true);
    first->iotClickedPlay(idOf(record("DUO1")), 0, QString());
    EXPECT_EQ(noticesShown(), QStringList{QString::fromUtf8("正在下载中，此时无法进行操作")});
    EXPECT_EQ(first->getQVCameraPoint(), cam);
    EXPECT_EQ(record("DUO1")->pbInUse, 0);
    // An id the platform does not list is not followed.
    QVDevice stray = {};
    second->iotClickedPlay(reinterpret_cast<quintptr>(&stray), 0, QString());
    EXPECT_EQ(second->getQVCameraPoint(), nullptr);
    EXPECT_EQ(stray.pbInUse, 0);
}

TEST_F(PbTileTest, SmallSlots)
{
    PlayBackLabel *tile = makeTile(0);
    QSignalSpy pause(tile, &PlayBackLabel::refreshPauseTime);
    QSignalSpy status(tile, &PlayBackLabel::sendPbVideoPlayStatus);
    tile->setRefreshPauseTime();
    EXPECT_EQ(pause.count(), 0);
    ASSERT_TRUE(bind(tile, record("CAM1")));
    QVDevice *device = tile->getQVCameraPoint();
    device->pbDay = int(velkor::test::pbDay());
    tile->setCurrPlayUtcTime(int(velkor::test::pbAt(8, 0, 2)));
    device->videostatus = 1;
    tile->setRefreshPauseTime();
    device->videostatus = 0;
    tile->setRefreshPauseTime();
    ASSERT_EQ(pause.count(), 2);
    EXPECT_EQ(pause.at(0).at(0).toUInt(), 8u * 3600 + 2);
    EXPECT_EQ(pause.at(1).at(0).toUInt(), 0u);
    tile->setLabelPlayVideoStatus(true);
    ASSERT_EQ(status.count(), 1);
    EXPECT_TRUE(status.at(0).at(0).toBool());
    tile->refresh_start_end_Utc(5, 9);
    EXPECT_EQ(tile->getCurStartUtc(), 5);
    EXPECT_EQ(tile->getCurEndUtc(), 9);
    tile->getMainImage()->show();
    tile->setIsDefaultImage(true);
    EXPECT_TRUE(tile->getMainImage()->isHidden());
    // Session signals for other devices or players are ignored.
    emit session->toChangeItemNameSingal(record("DUO1"), "x");
    EXPECT_EQ(tile->toolTip(), QString("Front"));
    emit session->toChangeItemNameSingal(device, "Porch");
    EXPECT_EQ(tile->toolTip(), QString("Porch"));
    emit session->updateToDeleteQVDevice(record("DUO1"));
    EXPECT_EQ(tile->getQVCameraPoint(), device);
    emit session->updateToDeleteQVDevice(device);
    EXPECT_EQ(tile->getQVCameraPoint(), nullptr);
}

TEST_F(PbTileTest, ClickSelectsAndAPasswordTileOpensThePrompt)
{
    PlayBackLabel *a = makeTile(0);
    PlayBackLabel *b = makeTile(1, 800);
    QSignalSpy select(b, &PlayBackLabel::videoSelect);
    QSignalSpy current(b, &PlayBackLabel::sendCurrPbLabIndex);
    QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    EXPECT_EQ(PlayBackLabel::playSelectIndex, 1u);
    EXPECT_TRUE(b->styleSheet().contains("#FEA403"));
    EXPECT_TRUE(a->styleSheet().contains("#21252B"));
    EXPECT_EQ(select.count(), 1);
    EXPECT_EQ(current.count(), 1);

    ASSERT_TRUE(bind(a, record("PWD1")));
    a->getQVPlayer()->mdevice.needAuth = 1;
    a->getQVPlayer()->mdevice.deviceLoginState = 2;
    QSignalSpy aSelect(a, &PlayBackLabel::videoSelect);
    QTest::mouseClick(a, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    EXPECT_EQ(aSelect.count(), 0);
    EXPECT_EQ(PlayBackLabel::playSelectIndex, 1u);
    EXPECT_TRUE(getAuthLogin()->isVisible());
    getAuthLogin()->hide();
}

// ---- Drops ----------------------------------------------------------------------------------

TEST_F(BindTest, TreeRowDropBindsAndForeignPayloadsAreRefused)
{
    PlayBackLabel *tile = makeTile(0);
    PlayBackLabel *other = makeTile(1, 800);
    QVDevice *cam = record("CAM1");
    QMimeData *row = treeRow(cam);
    EXPECT_EQ(drop(tile, row), std::make_pair(true, true));
    ASSERT_TRUE(waitUntil([&] { return tile->getQVCameraPoint() == cam; }));
    delete row;

    // Not this process's, too short, naming nothing, of another kind, or without a source.
    QMimeData foreign;
    foreign.setText("row");
    QByteArray bytes(16, '\0');
    bytes += dropdata::iotCamTag(idOf(record("DUO1")), 0, QString()).toUtf8();
    foreign.setData(dropdata::kFormat, bytes);
    QMimeData shortOne;
    shortOne.setText("row");
    shortOne.setData(dropdata::kFormat, QByteArray(15, 'x'));
    QVDevice stray = {};
    std::unique_ptr<QMimeData> unknown(treeRow(&stray));
    std::unique_ptr<QMimeData> live(dropdata::make("w", "videolabel:0"));
    std::unique_ptr<QMimeData> lan(dropdata::make("w", "camera_12"));
    // A tile that is gone by the drop.
    PlayBackLabel *gone = makeTile(7, 300, 500);
    std::unique_ptr<QMimeData> goneTile(gone->dragMimeData());
    tiles.pop_back();
    for (QMimeData *m : {&foreign, &shortOne, unknown.get(), live.get(), lan.get(), goneTile.get()})
        EXPECT_EQ(drop(other, m), std::make_pair(false, false)) << m->text().toStdString();
    settle();
    EXPECT_EQ(other->getQVCameraPoint(), nullptr);
    EXPECT_EQ(record("DUO1")->pbInUse, 0);

    // A device shown by another tile: 19; a downloading tile: 17.
    std::unique_ptr<QMimeData> again(treeRow(cam));
    drop(other, again.get());
    EXPECT_EQ(noticesShown(), QStringList{QString::fromUtf8("云设备只支持一个窗口回放")});
}

// A LAN camera without the right to play back is refused with its notice, chosen in the tree or
// dropped as a row: no copy of it reaches the tile, and the selection stays. A running download
// is told first. With the right, as a camera is made, a copy of it binds.
TEST_F(BindTest, LanCameraWithoutPlaybackRightIsRefused)
{
    PlayBackLabel *other = makeTile(1, 800);
    PlayBackLabel *tile = makeTile(0);
    PlayBackLabel::playSelectIndex = other->getChNo();
    CameraDevice camera; // not connected: binding a copy opens nothing yet
    camera.setName("Porch");
    lantest::RegisteredForTest registered(&camera);
    const qulonglong id = qulonglong(quintptr(&camera));
    EXPECT_TRUE(camera.getPlaybackAllowed());

    const QString refused = QString::fromUtf8("当前设备无回放权限");
    const QString busy = QString::fromUtf8("正在下载中，此时无法进行操作");
    // The tile's own notices on screen.
    const auto tileNotices = [tile] {
        QStringList out;
        for (CustomMessageDialog *d : tile->findChildren<CustomMessageDialog *>())
            if (d->isVisible())
                out << d->messageLabel()->text();
        return out;
    };
    const struct {
        const char *name;
        bool dropped;
        bool downloading;
        bool allowed;
        QString notice; // empty: the camera binds
    } cases[] = {
        {"click without right", false, false, false, refused},
        {"drop without right", true, false, false, refused},
        {"click while downloading", false, true, false, busy},
        {"drop while downloading", true, true, false, busy},
        {"click with right", false, false, true, QString()},
        {"drop with right", true, false, true, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        camera.setPlaybackAllowed(c.allowed);
        tile->setIsDownloading(c.downloading);
        QSignalSpy connected(tile, &PlayBackLabel::sendCameraConnected);
        QSignalSpy selected(tile, &PlayBackLabel::videoSelect);
        if (c.dropped) {
            std::unique_ptr<QMimeData> row(dropdata::make("Porch", dropdata::lanCamTag(id)));
            EXPECT_EQ(drop(tile, row.get()), std::make_pair(true, true));
        } else {
            tile->cameraClickedPlay(id);
        }
        settle();
        if (!c.notice.isEmpty()) {
            EXPECT_EQ(tileNotices(), QStringList{c.notice});
            EXPECT_EQ(tile->getCameraPoint(), nullptr);
            EXPECT_TRUE(camera.virtualCameras().isEmpty());
            EXPECT_EQ(connected.count(), 0);
            EXPECT_EQ(selected.count(), 0);
            EXPECT_EQ(PlayBackLabel::playSelectIndex, other->getChNo());
            for (CustomMessageDialog *d : tile->findChildren<CustomMessageDialog *>())
                d->close();
            continue;
        }
        EXPECT_TRUE(tileNotices().isEmpty());
        QPointer<CameraDevice> copy(tile->getCameraPoint());
        ASSERT_FALSE(copy.isNull());
        EXPECT_NE(copy.data(), &camera);
        EXPECT_EQ(copy->getCameraParentCam(), &camera);
        EXPECT_EQ(camera.virtualCameras(), QList<CameraDevice *>{copy.data()});
        EXPECT_EQ(tile->toolTip(), QString("Porch"));
        EXPECT_EQ(connected.count(), 1);
        EXPECT_EQ(selected.count(), 1);
        EXPECT_EQ(PlayBackLabel::playSelectIndex, tile->getChNo());
        // Let the copy go before the next case, and give the selection back.
        tile->setCamera(nullptr);
        EXPECT_TRUE(waitUntil([&] { return copy.isNull(); }, 10000));
        PlayBackLabel::playSelectIndex = other->getChNo();
    }
    tile->setIsDownloading(false);
    tile->setCamera(nullptr); // no copy outlives the camera
    EXPECT_TRUE(waitUntil([&] { return camera.virtualCameras().isEmpty(); }, 10000));
}

TEST_F(BindTest, TileSwapSemantics)
{
    PlayBackLabel *s = makeTile(0);
    PlayBackLabel *t = makeTile(1, 800);
    t->setScreenIndex(3);
    QVDevice *cam = record("CAM1");
    QVDevice *bat = record("BAT1");
    ASSERT_TRUE(bind(s, cam));
    ASSERT_TRUE(bind(t, bat));
    t->setRenderState(1);
    t->toCloseFourthGCamera(); // t holds a sleeping camera
    ASSERT_EQ(t->getFourthGenerationCamera(), bat);
    QSignalSpy change(t, &PlayBackLabel::screenIndexChange);
    QSignalSpy select(t, &PlayBackLabel::videoSelect);
    QSignalSpy marks(session, &IOTLogin::sendLabelQVCameraConnected);

    std::unique_ptr<QMimeData> payload(s->dragMimeData());
    EXPECT_EQ(payload->text(), QString::fromUtf8("窗口:0"));
    EXPECT_EQ(drop(t, payload.get()), std::make_pair(true, true));
    EXPECT_EQ(s->getScreenIndex(), 3u);
    EXPECT_EQ(t->getScreenIndex(), 0u);
    EXPECT_EQ(reports(marks), (std::vector<Report>{{cam, 4, false, true}, {bat, 1, false, true}}));
    ASSERT_EQ(change.count(), 1);
    EXPECT_EQ(change.at(0).at(0).toInt(), 3);
    EXPECT_EQ(change.at(0).at(1).toInt(), 0);
    EXPECT_EQ(PlayBackLabel::playSelectIndex, 0u);
    ASSERT_EQ(select.count(), 1);
    EXPECT_EQ(select.at(0).at(0).toUInt(), 0u);
    // The devices stay where they were; the dormancy box sits at t's corner.
    EXPECT_EQ(s->getQVCameraPoint(), cam);
    EXPECT_EQ(t->getFourthGenerationCamera(), bat);
    DormancyBox *box = t->getDormancyBox();
    EXPECT_EQ(box->pos(), QPoint(640 - box->width() - 1, 360 - box->height() - 1));
    EXPECT_EQ(box->parentWidget(), t);

    // A tile dropped onto itself: nothing exchanged, its index twice, announced again.
    change.clear();
    select.clear();
    marks.clear();
    std::unique_ptr<QMimeData> self(t->dragMimeData());
    drop(t, self.get());
    EXPECT_EQ(t->getScreenIndex(), 0u);
    ASSERT_EQ(change.count(), 1);
    EXPECT_EQ(change.at(0).at(0).toInt(), 0);
    EXPECT_EQ(change.at(0).at(1).toInt(), 0);
    // (As target and as source.)
    EXPECT_EQ(reports(marks), (std::vector<Report>{{bat, 1, false, true}, {bat, 1, false, true}}));
    EXPECT_EQ(select.count(), 0);

    // A maximised tile refuses tiles but takes tree rows.
    t->setMaximizedMark(true);
    std::unique_ptr<QMimeData> again(s->dragMimeData());
    EXPECT_EQ(drop(t, again.get()).first, false);
    std::unique_ptr<QMimeData> row(treeRow(record("DUO1")));
    EXPECT_EQ(drop(t, row.get()).first, true);
}
