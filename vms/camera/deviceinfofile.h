#pragma once
// The registry file "DeviceInfo.json": one element per registered device under "device", each
// with its "device_info" and, for an NVR, its channels under "camera". Pure conversions between
// the JSON object and plain records; enciphering and atomic writes are the stored-file helpers'.
#include <QJsonObject>
#include <QList>
#include <QString>

namespace velkor {

struct SavedChannel
{
    int chan = 0;
    QString name;
};

struct SavedDevice
{
    enum Kind { Nvr = 0, Camera = 1, Other = 2 };
    Kind kind = Camera;
    QString ip, usr, psk, name, sn;
    int port = 0;
    QList<SavedChannel> channels; // NVRs only, in file order
};

// The elements a load registers, in file order. An element is used only when its "device_info"
// has "is_nvr" and string "ip", "usr", "psk"; "is_nvr" other than the numbers 0 and 1 skips it
// (a non-number reads as 0). False when the object has no "device" array.
bool parseDeviceInfo(const QJsonObject &root, QList<SavedDevice> &out);

// The object saved for these devices; an Other device is written as an empty "device_info".
QJsonObject deviceInfoJson(const QList<SavedDevice> &devices);

// The name of the last saved channel with that number; null when there is none.
QString savedChannelName(const QList<SavedChannel> &channels, int chan);

} // namespace velkor
