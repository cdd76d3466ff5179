#pragma once
// The emulated cloud's alarm content: per camera (or NVR channel) and day a deterministic list
// of events (the fixture's "alarms" member says which cameras, which days and which kinds),
// their enciphered pictures with detection boxes and their clips as encrypted HLS segments.
// Everything is derived from the serial, the day and the event's index, so the same fixture
// and date always give the same answers and the same bytes.
#include <QByteArray>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

struct cJSON;

namespace qvemu {

struct FxAlarmSource
{
    int recentDays = 0;               // today and the days before it, local time
    std::set<std::string> dates;      // further days, "yyyyMMdd"
    int perDay = 12;
    std::vector<std::string> types{"2"};
    int clipSeconds = 8;
    int pageSize = 10;
    int pictureOnly = 0; // percent of the events that carry a picture and no clip
};
using FxAlarms = std::map<std::string, FxAlarmSource>; // camera or channel serial -> source

// Parses the optional "alarms" member; serials are checked against the devices later.
bool parseAlarms(const cJSON *root, FxAlarms *out, std::string *error);

struct AlarmBox
{
    int top = 0, left = 0, width = 0, height = 0;
};

struct AlarmEvent
{
    std::string msgId, stamp, eventType;
    int seconds = 0;
    int level = 1;
    bool marker = false;
    bool clip = true; // false: a picture event, no segments
    std::vector<int> lenses;
    std::vector<std::vector<AlarmBox>> boxes; // per lens, in lens order
};

// What the content of one camera needs from the cloud's records.
struct AlarmCamera
{
    std::string serial;
    std::string key; // the device access password, else the serial
    std::vector<int> lenses;
    FxAlarmSource source;
    std::string notAfter; // "yyyyMMddhhmmss": no event after it; empty: no limit
};

enum { ALARM_PICTURE_STREAM = 100, ALARM_CLIP_SEGMENT_SECONDS = 4 };

// Events of a day ("yyyyMMdd"), newest first; none on a day the source does not cover.
std::vector<AlarmEvent> alarmEvents(const AlarmCamera &cam, const std::string &day);
// One page of the list reply: events older than lastId (0: from the newest).
std::string alarmListReply(const AlarmCamera &cam, const std::string &day, int64_t lastId,
                           const std::string &baseUrl);
// The month's days with events: {"result":{"msg":["yyyyMMdd",...]}}.
std::string alarmRedPointReply(const AlarmCamera &cam, int yyyymm);

// Addresses, below baseUrl (the cloud's own storage): "/alarm/<serial>/<day>/<file>".
std::string alarmPictureUrl(const AlarmCamera &cam, const std::string &day, const AlarmEvent &e,
                            const std::string &baseUrl);
std::string alarmSegmentUrl(const AlarmCamera &cam, const std::string &day, const AlarmEvent &e, int n,
                            const std::string &baseUrl);
// The bytes behind a path "alarm/<serial>/<day>/<file>" (no leading slash), or false.
bool alarmObject(const AlarmCamera &cam, const std::string &path, QByteArray *bytes);

} // namespace qvemu
