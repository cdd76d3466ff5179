// The drag payload carries a tag and this process's mark, never an address: payloads from
// another process, short ones, ones without text and tags with unknown ids are refused.
#include "01_DeviceTree/cloudrows.h"
#include "01_DeviceTree/droppayload.h"
#include "01_DeviceTree/iotitem.h"
#include "tree_fixture.h"

#include <QApplication>
#include <QMimeData>
#include <QtEndian>

#include <memory>

using velkor::test::TreeTest;

class DropPayloadTest : public TreeTest
{
};

// The row's payload tag is built from its own record: the id is the record's address, then channel
// 0 and an empty channel serial, so CAMB's tag reads "iot_cam_<id>_0_" and resolves back to that
// same listed record.
TEST_F(DropPayloadTest, RowPayloadRoundTripsAndResolvesToTheListedRecord)
{
    signIn();
    QVDevice *cam = record("CAMB");
    IotItem row(idOf(cam), false);
    std::unique_ptr<QMimeData> mime(row.dragMimeData());
    EXPECT_EQ(mime->text(), row.GetNameLabelText());
    // The custom format must hold at least a whole head; the tag follows it, and the plain text
    // copy carries the row's name.
    EXPECT_GE(mime->data(dropdata::kFormat).size(), int(dropdata::HeadSize));
    QString tag;
    ASSERT_TRUE(dropdata::readTag(mime.get(), &tag));
    EXPECT_EQ(tag, QString("iot_cam_%1_0_").arg(idOf(cam)));
    dropdata::IotCam target;
    ASSERT_TRUE(dropdata::resolveIotCam(tag, &target));
    EXPECT_EQ(target.record, cam);
    EXPECT_EQ(target.channel, 0);
    EXPECT_TRUE(target.channelSerial.isEmpty());

    // A channel record of a listed NVR resolves with its channel and serial.
    QVChannelRecord &channel = *cloudrows::channelRecord("NVR1", 1);
    // A channel row's id is the address of the device inside its channel record, so it resolves to
    // that device, together with the channel number and serial given in the tag.
    ASSERT_TRUE(dropdata::resolveIotCam(dropdata::iotCamTag(idOf(&channel.device), 1, "NVR1CH1"), &target));
    EXPECT_EQ(target.record, &channel.device);
    EXPECT_EQ(target.channelSerial, "NVR1CH1");
}

TEST_F(DropPayloadTest, ForeignShortTextlessAndUnknownPayloadsAreRefused)
{
    signIn();
    const QString good = dropdata::iotCamTag(idOf(record("CAMB")), 0, QString());

    std::unique_ptr<QMimeData> foreign(dropdata::make("Door", good));
    QByteArray bytes = foreign->data(dropdata::kFormat);
    // Flipping the lowest bit of the first eight bytes, read little-endian, leaves a mark that no
    // longer matches this process, so readTag refuses the payload.
    qToLittleEndian<quint64>(qFromLittleEndian<quint64>(bytes.constData()) ^ 1, bytes.data());
    foreign->setData(dropdata::kFormat, bytes);
    EXPECT_FALSE(dropdata::readTag(foreign.get(), nullptr)) << "another process's mark";

    std::unique_ptr<QMimeData> shortData(dropdata::make("Door", good));
    // Keeping only the first 15 bytes makes the payload short, and readTag refuses it even though
    // the text is still there.
    shortData->setData(dropdata::kFormat, shortData->data(dropdata::kFormat).left(15));
    EXPECT_FALSE(dropdata::readTag(shortData.get(), nullptr));

    std::unique_ptr<QMimeData> noText(dropdata::make("", good));
    // With the text format removed, the tag bytes alone are not enough for readTag.
    noText->removeFormat("text/plain");
    EXPECT_FALSE(dropdata::readTag(noText.get(), nullptr));

    QVDevice stray{};
    QVDevice *removed = record("CAMLA");
    removed->present = 0;
    // Refused in turn: a record that was never listed, a listed record whose present flag is
    // cleared, an arbitrary id, an id that is not a number, a tag without its closing underscore,
    // and a different prefix. A null target is passed, which is accepted when resolving fails.
    for (const QString &tag : {dropdata::iotCamTag(idOf(&stray), 0, QString()),
                               dropdata::iotCamTag(idOf(removed), 0, QString()),
                               dropdata::iotCamTag(12345, 0, QString()),
                               QString("iot_cam_notanumber_0_"), QString("iot_cam_1_0"),
                               QString("camera_%1").arg(idOf(record("CAMB")))})
        EXPECT_FALSE(dropdata::resolveIotCam(tag, nullptr)) << tag.toStdString();
    // The empty slot of the NVR's table is not a channel either.
    EXPECT_FALSE(dropdata::resolveIotCam(dropdata::iotCamTag(idOf(&cloudrows::channelRecord("NVR1", 2)->device), 2, ""), nullptr));
}

TEST_F(DropPayloadTest, DragStartsOnlyBeyondTheStartDistance)
{
    const int d = QApplication::startDragDistance();
    // The start distance has to be passed, not only reached. With d = 10, the offsets (10, 0) and
    // (5, 5) start nothing, while (10, 1) does.
    EXPECT_FALSE(IotItem::dragDistanceReached({0, 0}, {d, 0}));
    EXPECT_FALSE(IotItem::dragDistanceReached({10, 10}, {10 + d / 2, 10 + d - d / 2}));
    EXPECT_TRUE(IotItem::dragDistanceReached({0, 0}, {d, 1}));
}
