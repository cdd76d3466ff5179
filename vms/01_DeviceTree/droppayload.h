#pragma once
// The payload of a drag between device-tree rows and tiles: the sender's visible name as the
// mime text, and under "dropData_t" a 16-byte head (this process's random mark and a drag
// number) followed by the tag text ("iot_cam_<id>_<channel>_<serial>", "camera_<id>",
// "videolabel:<n>", "playbacklabel:<n>"). No address travels: a drop from another process lacks
// the mark and is refused, and the ids in a tag are looked up before anything uses them.
#include <QString>

#include "qv_records.h"

class CameraDevice;
class QMimeData;

namespace dropdata {

extern const char *const kFormat; // "dropData_t"
enum { HeadSize = 16 };

// A new mime object carrying `text` and `tag`; the caller (a QDrag) takes it.
QMimeData *make(const QString &text, const QString &tag);
// The tag of a payload made by this process; false for a payload without text, with fewer than
// 16 bytes of "dropData_t" data, or from another process.
bool readTag(const QMimeData *mime, QString *tag);

// "iot_cam_" + device id + "_" + channel + "_" + channel serial.
QString iotCamTag(unsigned long long deviceId, int channel, const QString &channelSerial);

struct IotCam
{
    QVDevice *record = nullptr;
    int channel = 0;
    QString channelSerial;
};
// Splits an "iot_cam_" tag and checks that its id names a record the platform lists now (a
// present device or a channel of a listed NVR); false for anything else.
bool resolveIotCam(const QString &tag, IotCam *out);

// "camera_" + the LAN camera's id.
QString lanCamTag(unsigned long long cameraId);
// The registered LAN camera a "camera_" tag names, or null for anything else.
CameraDevice *resolveLanCam(const QString &tag);

} // namespace dropdata
