#pragma once
// One cloud alarm event as the events panel keeps it, its detection boxes and clip segments,
// and the cache layout below "<working directory>/UserData/Alarm/<device>/<day>/" with the
// names of every file an event leaves there. Names are built only from validated parts: an
// event whose id or time could leave the day's folder gets no file names at all.
#include <QList>
#include <QString>
#include <QVector>

struct device_num_info_t;

struct aiLocationInfo
{
    int top = 0;
    int left = 0;
    int width = 0;
    int height = 0;
    QString cameraID;  // lens id of a multi-lens device, else empty
    QString eventTime; // the alarm's time on multi-lens devices, else empty
};

struct videoUrlInfo
{
    int duration = 0;
    QString url;
};

struct urlInfo
{
    QString stamp; // the picture's time stamp (14 digits) or empty
    QString second;
};

struct alertMessageInfo
{
    QString msgID;
    QString imageUrl;
    QString videoDuration;
    QString eventType;
    QString mp4Path;
    QString m3u8Path;
    QString picturePath;
    QList<aiLocationInfo> aiBoxes;
    bool locked = true;
    QString key; // never logged
};

namespace alarmcache {

// The last stand-alone 14-digit number of the address (8-digit ones are skipped).
urlInfo analysisImageUrl(const QString &url);
// File-name level: 1, 2 or 3 for ".jpgx1/2/3" (tested in that order), else 0.
int fileLevel(const QString &url);
// Picture level for the SDK: as fileLevel, but -1 without a marker.
int pictureLevel(const QString &url);
bool hasMarker(const QString &url); // ".5656"
// The digit ending the first "-" piece of the address's last "/" part, else 0.
int vNumber(const QString &url);

// Parts that go into file names.
bool validMsgId(const QString &id);          // [A-Za-z0-9_-]{1,64}
bool validEventTime(const QString &time);    // 14 digits
bool validDeviceNumber(const QString &text); // 1..20 digits
bool validDay(const QString &day);           // a real date, yyyyMMdd

struct Folders
{
    QString image;
    QString video;
};
// Makes "<base>/UserData/Alarm/<device>/<day>/image" and ".../video". A folder that cannot be
// made (or an invalid device number or day) leaves base itself in its place, with a log line.
Folders createDownloadDir(const QString &deviceNumber, const QString &day, const QString &base);

// File names; empty when a part is not valid. `stamp` may be empty (the name starts with "_").
QString pictureTarget(const QString &imageDir, const QString &stamp, const QString &msgID);
QString picturePath(const QString &imageDir, const QString &stamp, const QString &msgID);
QString playlistPath(const QString &videoDir, const QString &eventTime, const QString &msgID, int level);
QString mp4Path(const QString &videoDir, const QString &eventTime, const QString &msgID);
QString clipBase(const QString &videoDir, const QString &eventTime, const QString &msgID);

// True when path, with its links resolved as far as they exist, lies inside folder.
bool insideFolder(const QString &folder, const QString &path);

QString md5nameOf(const QString &text);

// The key that opens an event: the device key when the picture address carries its
// fingerprint, else the first saved access password (records whose serial equals the
// player's device serial, in stored order) whose fingerprint it carries. Null when none.
QString findAlarmKey(const QString &imageUrl, const QString &deviceKey, const QString &deviceSerial,
                     const QVector<device_num_info_t> *records);
// Sets key and unlocks the record when a key is found; false (record unchanged) otherwise.
bool resolveKey(alertMessageInfo &record, const QString &deviceKey, const QString &deviceSerial,
                const QVector<device_num_info_t> *records);

} // namespace alarmcache
