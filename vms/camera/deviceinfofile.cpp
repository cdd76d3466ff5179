/*
 * Converts between the registry JSON object and plain SavedDevice records. parseDeviceInfo walks
 * the "device" array and hands each object element to readElement, which fills a record only when
 * its "device_info" is complete. deviceInfoJson writes records back in the same shape, and
 * savedChannelName looks up a channel's saved name.
 */
#include "camera/deviceinfofile.h"

#include <QJsonArray>
#include <QJsonValue>

namespace velkor {

namespace {

bool readElement(const QJsonObject &element, SavedDevice &dev)
{
    const QJsonObject info = element.value(QStringLiteral("device_info")).toObject();
    // "is_nvr" need only be present, but the three credentials must be strings or the element is
    // skipped; name, sn and port may be missing and then read as empty or 0.
    if (!info.contains(QStringLiteral("is_nvr")) || !info.value(QStringLiteral("ip")).isString()
        || !info.value(QStringLiteral("usr")).isString() || !info.value(QStringLiteral("psk")).isString())
        return false;
    const int isNvr = info.value(QStringLiteral("is_nvr")).toInt(0);
    // For example, "is_nvr": 2 fails here and the element is skipped, while a string reads as 0
    // and gives a Camera.
    if (isNvr != 0 && isNvr != 1)
        return false;
    dev.kind = isNvr == 1 ? SavedDevice::Nvr : SavedDevice::Camera;
    dev.ip = info.value(QStringLiteral("ip")).toString();
    dev.usr = info.value(QStringLiteral("usr")).toString();
    dev.psk = info.value(QStringLiteral("psk")).toString();
    dev.name = info.value(QStringLiteral("name")).toString();
    dev.sn = info.value(QStringLiteral("sn")).toString();
    dev.port = info.value(QStringLiteral("port")).toInt(0);
    // Channels are read only for an NVR, so a "camera" array on a camera element is ignored; a
    // non-object entry gives channel 0 with an empty name.
    if (dev.kind == SavedDevice::Nvr) {
        const QJsonArray cams = element.value(QStringLiteral("camera")).toArray();
        for (const QJsonValue &v : cams) {
            const QJsonObject c = v.toObject();
            dev.channels.append({c.value(QStringLiteral("chan")).toInt(0), c.value(QStringLiteral("name")).toString()});
        }
    }
    return true;
}

} // namespace

bool parseDeviceInfo(const QJsonObject &root, QList<SavedDevice> &out)
{
    // out is emptied first, so on false it is left empty.
    out.clear();
    const QJsonValue devices = root.value(QStringLiteral("device"));
    if (!devices.isArray())
        return false;
    for (const QJsonValue &v : devices.toArray()) {
        // Non-object and incomplete elements are dropped without failing the whole parse.
        if (!v.isObject())
            continue;
        SavedDevice dev;
        if (readElement(v.toObject(), dev))
            out.append(dev);
    }
    return true;
}

QJsonObject deviceInfoJson(const QList<SavedDevice> &devices)
{
    QJsonArray array;
    for (const SavedDevice &dev : devices) {
        QJsonObject element;
        QJsonObject info;
        // An Other device still gets an element, but its empty "device_info" is skipped by a later
        // parse because "is_nvr" is missing.
        if (dev.kind != SavedDevice::Other) {
            info.insert(QStringLiteral("is_nvr"), dev.kind == SavedDevice::Nvr ? 1 : 0);
            info.insert(QStringLiteral("ip"), dev.ip);
            info.insert(QStringLiteral("usr"), dev.usr);
            info.insert(QStringLiteral("psk"), dev.psk);
            info.insert(QStringLiteral("port"), dev.port);
            info.insert(QStringLiteral("name"), dev.name);
            info.insert(QStringLiteral("sn"), dev.sn);
        }
        if (dev.kind == SavedDevice::Nvr) {
            QJsonArray cams;
            for (const SavedChannel &c : dev.channels)
                cams.append(QJsonObject{{QStringLiteral("chan"), c.chan}, {QStringLiteral("name"), c.name}});
            element.insert(QStringLiteral("camera"), cams);
        }
        element.insert(QStringLiteral("device_info"), info);
        array.append(element);
    }
    return QJsonObject{{QStringLiteral("device"), array}};
}

QString savedChannelName(const QList<SavedChannel> &channels, int chan)
{
    QString name;
    // No break: with two entries for channel 3, the later one's name wins.
    for (const SavedChannel &c : channels)
        if (c.chan == chan)
            name = c.name;
    return name;
}

} // namespace velkor
