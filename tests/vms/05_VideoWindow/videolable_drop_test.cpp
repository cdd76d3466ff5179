// Drag and drop on live tiles, with synthetic drag events: swapping tiles, dropping cloud rows,
// and every payload that must be refused.
#include "tile_fixture.h"

#include "01_DeviceTree/droppayload.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

using namespace velkor::test;

namespace {

// Keeps the enter and the drop results apart, so a test can check that a payload is refused at
// enter and not only at the drop.
struct Drop
{
    bool enterAccepted = false;
    bool dropAccepted = false;
};

// Sends an enter and then a drop at the tile's centre, both on the same payload, and deletes the
// payload afterwards. Each caller must therefore pass a freshly allocated QMimeData that it does
// not touch again.
Drop dropOn(VideoLable *tile, QMimeData *mime)
{
    Drop out;
    const QPoint at(tile->width() / 2, tile->height() / 2);
    QDragEnterEvent enter(at, Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    // Starting from refused means the result reads as accepted only if the tile's own handler
    // accepts the event.
    enter.setAccepted(false);
    QApplication::sendEvent(tile, &enter);
    out.enterAccepted = enter.isAccepted();
    QDropEvent drop(at, Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    drop.setAccepted(false);
    QApplication::sendEvent(tile, &drop);
    out.dropAccepted = drop.isAccepted();
    // Deleted only after both events, since each of them points at this payload.
    delete mime;
    return out;
}

class DropTest : public TileTest
{
};

} // namespace

// The tag carries the number given to makeTile (4) while the text shows the screen index set
// afterwards (9). The two different numbers prove which field each part reads.
TEST_F(DropTest, TilePayloadNamesItsNumbers)
{
    VideoLable *tile = makeTile(4);
    tile->setScreenIndex(9);
    // The test owns the returned payload here and frees it itself.
    std::unique_ptr<QMimeData> mime(tile->dragMimeData());
    EXPECT_EQ(mime->text(), QString::fromUtf8("窗口:9"));
    QString tag;
    ASSERT_TRUE(dropdata::readTag(mime.get(), &tag));
    EXPECT_EQ(tag, QString("videolabel:4"));
}

TEST_F(DropTest, DraggingATileOntoAnotherSwapsTheirPlaces)
{
    auto [a, b] = twoPlaying(2, 7);
    QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10)); // shows b's overlays
    QSignalSpy marks(session, &IOTLogin::sendLabelQVCameraConnected);
    QSignalSpy places(b, &VideoLable::screenIndexChange);
    QSignalSpy selected(b, &VideoLable::videoSelect);
    QSignalSpy exchanged(b, &VideoLable::videoSelectExchange);

    // a sits at place 2 and b at place 7. Dropping a's payload on b exchanges the places: a ends
    // at 7 and b at 2.
    const Drop d = dropOn(b, a->dragMimeData());
    EXPECT_TRUE(d.enterAccepted);
    EXPECT_TRUE(d.dropAccepted);
    EXPECT_EQ(a->getScreenIndex(), 7u);
    EXPECT_EQ(b->getScreenIndex(), 2u);
    // The tree rows show the new tile numbers: the target's device first.
    ASSERT_EQ(marks.count(), 2);
    // Tree numbers are screen index + 1. b (DUO1) now at 2 shows 3, and a (CAM1) now at 7 shows 8.
    EXPECT_EQ(marks.at(0).at(0).value<QVDevice *>(), record("DUO1"));
    EXPECT_EQ(marks.at(0).at(1).toInt(), 3);
    EXPECT_EQ(marks.at(1).at(0).value<QVDevice *>(), record("CAM1"));
    EXPECT_EQ(marks.at(1).at(1).toInt(), 8);
    ASSERT_EQ(places.count(), 1);
    // b's screenIndexChange carries its old place first (7), then its new one (2).
    EXPECT_EQ(places.at(0).at(0).toInt(), 7);
    EXPECT_EQ(places.at(0).at(1).toInt(), 2);
    // The dragged tile stays selected.
    EXPECT_EQ(VideoLable::selectIndex, 2u);
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.at(0).at(0).toUInt(), 2u);
    EXPECT_EQ(exchanged.count(), 1);
    // Both tiles' bars are hidden after the exchange, including the one b showed after the click.
    EXPECT_FALSE(b->getVideoContrlBox()->isVisible());
    EXPECT_FALSE(a->getVideoContrlBox()->isVisible());
    // Devices and players stay with their tiles.
    EXPECT_EQ(a->getQVCameraPoint(), record("CAM1"));
    EXPECT_EQ(b->getQVCameraPoint(), record("DUO1"));

    // A tile dropped on itself changes nothing.
    marks.clear();
    // A self-drop leaves the place unchanged and emits no tree marks.
    dropOn(a, a->dragMimeData());
    EXPECT_EQ(a->getScreenIndex(), 7u);
    EXPECT_EQ(marks.count(), 0);
}

TEST_F(DropTest, DroppedCloudRowBindsOnTheTileUnderThePointer)
{
    VideoLable *a = makeTile(0);
    VideoLable *b = makeTile(3, 800, 80);
    QSignalSpy selected(b, &VideoLable::videoSelect);
    // The tag carries the record's id, channel 3 and serial NVR1CH3. The tooltip then joins the
    // row's name with CH3, and the player later reports that serial.
    const Drop d = dropOn(b, dropdata::make("Garage", dropdata::iotCamTag(idOf(record("NVR1")), 3, "NVR1CH3")));
    EXPECT_TRUE(d.dropAccepted);
    EXPECT_EQ(b->getQVCameraPoint(), record("NVR1"));
    EXPECT_EQ(a->getQVCameraPoint(), nullptr);
    EXPECT_EQ(b->toolTip(), QString("Garage CH3"));
    EXPECT_EQ(VideoLable::selectIndex, 3u);
    ASSERT_EQ(selected.count(), 1);
    ASSERT_TRUE(waitPlaying(b));
    EXPECT_STREQ(b->getQVPlayer()->mdevice.snNum, "NVR1CH3");

    // The same row on the other tile: one window per device.
    dropOn(a, dropdata::make("Garage", dropdata::iotCamTag(idOf(record("NVR1")), 3, "NVR1CH3")));
    // NVR1 already plays on b, so a stays unbound and the tile shows a notice.
    EXPECT_EQ(a->getQVCameraPoint(), nullptr);
    EXPECT_TRUE(noticesShown().contains(QString::fromUtf8("云设备只支持一个窗口预览")));
    // On its own tile it binds afresh.
    dropOn(b, dropdata::make("Garage", dropdata::iotCamTag(idOf(record("NVR1")), 3, "NVR1CH3")));
    // Dropping on b again rebinds the device, and the paint mode is back at -1.
    EXPECT_EQ(b->getQVCameraPoint(), record("NVR1"));
    EXPECT_EQ(b->getPaintMode(), -1);
}

TEST_F(DropTest, RefusedPayloads)
{
    VideoLable *tile = makeTile(1);
    VideoLable *other = makeTile(5, 800, 80);
    // A zeroed record that is never listed, so its id matches no known device.
    QVDevice cam;
    std::memset(&cam, 0, sizeof cam);

    // Built by factories because dropOn deletes each payload, so every case needs a new one.
    auto foreign = [] {
        // Another process's payload: right size and tag, wrong mark.
        auto *mime = new QMimeData;
        mime->setText("x");
        QByteArray data(16, '\x5a');
        data += "videolabel:5";
        mime->setData(dropdata::kFormat, data);
        return mime;
    };
    // 15 bytes, one short of the 16-byte prefix the foreign case puts before its tag.
    auto shortData = [] {
        auto *mime = new QMimeData;
        mime->setText("x");
        mime->setData(dropdata::kFormat, QByteArray(15, '\0'));
        return mime;
    };
    // Valid data copied from a good payload, but with no text set.
    auto noText = [] {
        QMimeData *mime = dropdata::make("x", "videolabel:5");
        QMimeData *bare = new QMimeData;
        bare->setData(dropdata::kFormat, mime->data(dropdata::kFormat));
        delete mime;
        return bare;
    };
    struct Case
    {
        const char *name;
        std::function<QMimeData *()> make;
    };
    // Every case must already fail at enter, leaving both tiles unbound and on their places.
    const Case cases[] = {
        {"another process", foreign},
        {"short data", shortData},
        {"no text", noText},
        {"playback tile", [] { return dropdata::make("x", "playbacklabel:2"); }},
        {"LAN camera", [] { return dropdata::make("x", "camera_12345"); }},
        {"unknown tile", [] { return dropdata::make("x", "videolabel:17"); }},
        {"unlisted record", [&cam] { return dropdata::make("x", dropdata::iotCamTag(idOf(&cam), 0, "")); }},
        {"two parts", [this] { return dropdata::make("x", QStringLiteral("iot_cam_%1_0").arg(idOf(record("CAM1")))); }},
        {"other tag", [] { return dropdata::make("x", "something"); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Drop d = dropOn(tile, c.make());
        EXPECT_FALSE(d.enterAccepted);
        EXPECT_FALSE(d.dropAccepted);
        EXPECT_EQ(tile->getQVCameraPoint(), nullptr);
        // other must not move either, which would show a partial exchange.
        EXPECT_EQ(tile->getScreenIndex(), 1u);
        EXPECT_EQ(other->getScreenIndex(), 5u);
    }

    // Digital zoom refuses even a good payload.
    tile->setQvCamera(record("CAM1"), 0, QString());
    ASSERT_TRUE(waitPlaying(tile));
    // With digital zoom on, even another tile's genuine payload is refused at enter.
    emit tile->getVideoContrlBox()->videoBoxDigitalZoom(1);
    const Drop d = dropOn(tile, other->dragMimeData());
    EXPECT_FALSE(d.enterAccepted);
    EXPECT_EQ(tile->getScreenIndex(), 1u);
}
