#pragma once
// Pure helpers shared by the playback page and its widgets: the texts of times, the player's
// 14-digit local stamps, the day's local midnight, the camera clock correction, clip file names
// and the tags carried by drags onto playback tiles.
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

#include <ctime>

namespace pbhelpers {

// A second of the day as "HH:MM:SS"; 0 and 86400 both read "00:00:00". False (text untouched)
// for a negative second or one past 86400.
bool dayClockText(qint64 secondOfDay, QString *text);
// Whole seconds as hours, minutes and seconds, two digits at least each: 3725 -> "01:02:05",
// 360000 -> "100:00:00"; negative counts as 0.
QString clipTimeText(qint64 seconds);

// The player's start and end texts: the local date and time of UTC seconds as yyyyMMddhhmmss.
QByteArray localStamp14(qint64 utc);
// "yyyy-MM-dd HH:mm:ss" in local time, as download rows show a clip's range.
QString localRowText(qint64 utc);
// UTC seconds of the local midnight that starts the date (the playback day).
qint64 localMidnightUtc(const QDate &date);

// Turns a cloud camera's frame time (its local wall-clock seconds) into UTC: UTC minus local
// time, whole hours plus the remaining minutes, both toward zero (UTC+8: -8, 0).
struct TzCorrection
{
    int hours = 0;
    int minutes = 0;
};
TzCorrection tzCorrection(std::time_t now);
qint64 cameraTimeToUtc(qint64 cameraSeconds, const TzCorrection &tz);

// A device name or id made fit for a file name: path separators, characters no file system
// takes, control characters and leading dots or spaces become "_" or go; at most 80 characters;
// the fallback when nothing is left.
QString safeNamePart(const QString &text, const QString &fallback);
// The output paths of one clip cut: "<name>_<id>_<start>_<end>[_<lens id>].mp4" in the folder,
// one per lens id (none: one path without a lens part). Names that exist already get "_2",
// "_3", ... before the lens part so that no earlier clip is overwritten. Empty when the folder
// is empty or a path would not lie directly in it.
QStringList clipPaths(const QString &folder, const QString &deviceName, const QString &deviceId,
                      const QByteArray &startStamp, const QByteArray &endStamp, const QVector<int> &lensIds);

// What a drag onto a playback tile names.
struct DragTag
{
    enum Kind { None, PlaybackTile, LiveTile, LanCamera, IotCamera };
    Kind kind = None;
    int number = -1;           // tile number of "playbacklabel:<n>" / "videolabel:<n>"
    qulonglong id = 0;         // "camera_<id>" or the device id of "iot_cam_<id>_<channel>_<serial>"
    int channel = 0;
    QString serial;
};
// Only whole, well-formed tags are recognised; anything else is None.
DragTag parseDragTag(const QString &tag);

} // namespace pbhelpers
