/*
 * Builds and reads the drag payloads passed between tree rows and tiles. make writes a 16-byte
 * little-endian head, then the tag's UTF-8 bytes: the first 8 bytes are a random mark fixed for
 * this process, the next 8 a drag number. readTag accepts a payload only when that mark matches.
 * The resolve functions then turn a tag back into a listed cloud record or a registered LAN
 * camera, and refuse anything they cannot match.
 */
#include "01_DeviceTree/droppayload.h"

#include "01_DeviceTree/cloudrows.h"
#include "camera/registeredcamera.h"

#include <QAtomicInteger>
#include <QMimeData>
#include <QRandomGenerator>
#include <QtEndian>

namespace dropdata {

const char *const kFormat = "dropData_t";

namespace {

quint64 processMark()
{
    // Drawn once per process from the system generator and redrawn until it is non-zero, so a head
    // filled with zeros never passes readTag.
    static const quint64 mark = [] {
        quint64 v = 0;
        while (v == 0)
            v = QRandomGenerator::system()->generate64();
        return v;
    }();
    return mark;
}

} // namespace

QMimeData *make(const QString &text, const QString &tag)
{
    // fetchAndAddRelaxed returns the old value, so the first drag carries 1, the second 2, and so
    // on.
    static QAtomicInteger<quint64> dragNumber;
    QByteArray data(HeadSize, '\0');
    qToLittleEndian<quint64>(processMark(), data.data());
    qToLittleEndian<quint64>(dragNumber.fetchAndAddRelaxed(1) + 1, data.data() + 8);
    data += tag.toUtf8();
    auto *mime = new QMimeData;
    mime->setText(text);
    mime->setData(kFormat, data);
    return mime;
}

bool readTag(const QMimeData *mime, QString *tag)
{
    if (!mime || !mime->hasText() || !mime->hasFormat(kFormat))
        return false;
    const QByteArray data = mime->data(kFormat);
    if (data.size() < HeadSize)
        return false;
    // Only the mark is checked; the drag number is never read back.
    if (qFromLittleEndian<quint64>(data.constData()) != processMark())
        return false;
    if (tag)
        *tag = QString::fromUtf8(data.constData() + HeadSize, data.size() - HeadSize);
    return true;
}

QString iotCamTag(unsigned long long deviceId, int channel, const QString &channelSerial)
{
    return QStringLiteral("iot_cam_%1_%2_%3").arg(deviceId).arg(channel).arg(channelSerial);
}

bool resolveIotCam(const QString &tag, IotCam *out)
{
    if (!tag.startsWith(QLatin1String("iot_cam_")))
        return false;
    // mid(8) skips "iot_cam_". The serial may contain underscores itself, so every part from index
    // 2 on is joined back: "iot_cam_140_2_AB_C" gives id 140, channel 2, serial "AB_C".
    const QStringList parts = tag.mid(8).split('_');
    if (parts.size() < 3)
        return false;
    bool idOk = false, channelOk = false;
    const unsigned long long id = parts[0].toULongLong(&idOk);
    const int channel = parts[1].toInt(&channelOk);
    if (!idOk || !channelOk || channel < 0)
        return false;
    // The id is only compared with the listed records' addresses; it becomes a pointer only
    // once one of them matches.
    auto *record = reinterpret_cast<QVDevice *>(static_cast<quintptr>(id));
    // The round trip refuses ids wider than a pointer, which would otherwise be truncated into
    // some other address.
    if (static_cast<unsigned long long>(reinterpret_cast<quintptr>(record)) != id
        || !cloudrows::isListedRecord(record))
        return false;
    if (out) {
        out->record = record;
        out->channel = channel;
        out->channelSerial = parts.mid(2).join('_');
    }
    return true;
}

QString lanCamTag(unsigned long long cameraId)
{
    return QStringLiteral("camera_%1").arg(cameraId);
}

CameraDevice *resolveLanCam(const QString &tag)
{
    if (!tag.startsWith(QLatin1String("camera_")))
        return nullptr;
    bool ok = false;
    // mid(7) skips "camera_"; a non-numeric id gives null without a lookup.
    const unsigned long long id = tag.mid(7).toULongLong(&ok);
    return ok ? registeredCamera(id) : nullptr;
}

} // namespace dropdata
