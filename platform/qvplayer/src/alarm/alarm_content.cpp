/*
 * Generates each camera's alarm events from a hash of its serial, day and event index, then turns
 * them into list replies, month overviews and the bytes behind picture and segment addresses.
 * parseAlarms fills FxAlarmSource entries from the fixture. hasEvents and eventAt decide which
 * events a day holds; alarmEvents builds a whole day and eventWithStamp a single event.
 * alarmObject parses a requested path back to its event, so nothing is stored per event. The only
 * state is rendered picture JPEGs and muxed clips, kept in two small caches, each behind its own
 * mutex and shared by all cameras.
 */
#include "alarm_content.h"

#include "alarm_picture.h"
#include "json.h"
#include "media/hls.h"
#include "media/teststream.h"

#include <QBuffer>
#include <QDate>
#include <QImage>

#include <algorithm>
#include <cstdio>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <cstring>

namespace qvemu {

namespace {

// A 32-bit hash that xors in each byte and then multiplies. Every random-looking property of an
// event comes from it, so equal seed texts always give equal events.
uint32_t hashOf(const std::string &text)
{
    uint32_t h = 2166136261u;
    for (unsigned char c : text) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

// True only for exactly eight digits that also form a real calendar day, so month 13, or day 31 in
// a 30-day month, is rejected even though it passes the digit test.
bool validDay(const std::string &day)
{
    if (day.size() != 8 || !std::all_of(day.begin(), day.end(), ::isdigit))
        return false;
    return QDate::fromString(QString::fromStdString(day), "yyyyMMdd").isValid();
}

// A day counts when it is listed in dates, or when it lies 0 to recentDays-1 days before today:
// with recentDays 3, today and the two days before are covered. A later day gives a negative
// distance and an invalid text gives -1, so neither is covered unless listed.
bool covered(const FxAlarmSource &s, const std::string &day)
{
    if (s.dates.count(day))
        return true;
    QDate d = QDate::fromString(QString::fromStdString(day), "yyyyMMdd");
    qint64 back = d.isValid() ? d.daysTo(QDate::currentDate()) : -1;
    return back >= 0 && back < s.recentDays;
}

std::string hex8(uint32_t v)
{
    char buf[9];
    std::snprintf(buf, sizeof buf, "%08x", v);
    return buf;
}

bool isDigits(const std::string &s, size_t n)
{
    // Exactly n characters, all digits. With n 0 an empty string passes, so callers that need a
    // minimum length check it separately.
    return s.size() == n && std::all_of(s.begin(), s.end(), ::isdigit);
}

QByteArray jpegOf(const QImage &img)
{
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "JPG", 85);
    return out;
}

// The JPEG of one frame of a lens's picture stream. Events share the stream's 100 frames, so
// each is drawn and encoded once; at most a lens's worth and a bit (some 8 MB) is kept.
QByteArray pictureJpeg(int lens, int frame)
{
    // Both statics are shared by every camera; entries are keyed by (lens, frame).
    static std::mutex mutex;
    static std::map<std::pair<int, int>, QByteArray> made;
    {
        std::lock_guard<std::mutex> lock(mutex);
        auto it = made.find({lens, frame});
        if (it != made.end())
            return it->second;
    }
    // Drawing and encoding happen outside the lock so other requests are not held up. Two threads
    // may make the same frame at once, and emplace then keeps the entry already there.
    const QByteArray jpeg = jpegOf(media::referenceImage(media::streamSpec(ALARM_PICTURE_STREAM, lens), frame));
    std::lock_guard<std::mutex> lock(mutex);
    // Once 128 entries are held, the entry with the smallest (lens, frame) key, first in map
    // order, is dropped before the new one goes in.
    if (made.size() >= 128)
        made.erase(made.begin());
    made.emplace(std::make_pair(lens, frame), jpeg);
    return jpeg;
}

// Clips are muxed on demand. A clip's bytes depend on its lenses, length and key only (the
// stamp names its segments), so the last few stay in memory for the next events' requests.
std::mutex clipMutex;
// Newest clip at the front; each entry pairs the id built in clipOf with that clip's segments.
std::list<std::pair<std::string, std::vector<media::HlsClipSegment>>> clipCache;

bool clipOf(const AlarmCamera &cam, const AlarmEvent &e, std::vector<media::HlsClipSegment> *out)
{
    // The id holds the length, key and lenses but not the stamp, so events sharing those three
    // share one clip, e.g. "8/k/1/2" for an 8-second two-lens event under key "k".
    std::string id = std::to_string(e.seconds) + "/" + cam.key;
    for (int lens : e.lenses)
        id += "/" + std::to_string(lens);
    std::lock_guard<std::mutex> lock(clipMutex);
    auto hit = std::find_if(clipCache.begin(), clipCache.end(), [&id](const auto &c) { return c.first == id; });
    if (hit != clipCache.end()) {
        *out = hit->second;
        // A hit is copied and its segments renamed after this event's stamp, "<stamp>-<k>.ts", the
        // names alarmSegmentUrl hands out, so alarmObject can match the requested file.
        for (size_t k = 0; k < out->size(); k++)
            (*out)[k].name = e.stamp + "-" + std::to_string(k) + ".ts";
        return true;
    }
    // A miss muxes while holding the lock, so concurrent clip requests wait for it; the event's
    // stamp names the fresh segments.
    if (!media::makeHlsClip(e.stamp, e.lenses, ALARM_PICTURE_STREAM, e.seconds, ALARM_CLIP_SEGMENT_SECONDS,
                            cam.key, out))
        return false;
    clipCache.emplace_front(id, *out);
    // At most six clips are kept; past that, the one at the back is dropped.
    if (clipCache.size() > 6)
        clipCache.pop_back();
    return true;
}

} // namespace

// Earlier content of out is dropped first, and a fixture without "alarms" succeeds with an empty
// map. On the first rule broken it writes "<path>: <rule>" to error and returns false, leaving out
// partly filled.
bool parseAlarms(const cJSON *root, FxAlarms *out, std::string *error)
{
    out->clear();
    const cJSON *a = cJSON_GetObjectItemCaseSensitive(root, "alarms");
    if (!a)
        return true;
    auto fail = [error](const std::string &path, const std::string &rule) {
        *error = path + ": " + rule;
        return false;
    };
    if (!cJSON_IsObject(a))
        return fail("fixture.alarms", "must be an object");
    int n = 0;
    for (const cJSON *e = a->child; e; e = e->next) {
        const std::string p = std::string("fixture.alarms.") + (e->string ? e->string : "");
        // Members are counted before they are checked, so a 65th member fails even when it is not
        // an object.
        if (++n > 64)
            return fail("fixture.alarms", "at most 64 cameras");
        if (!cJSON_IsObject(e))
            return fail(p, "must be an object");
        // Starts from the struct's defaults; each field below changes only when present.
        FxAlarmSource s;
        struct IntField { const char *name; int *v; int lo, hi; } ints[] = {
            {"recentDays", &s.recentDays, 0, 31}, {"perDay", &s.perDay, 0, 200},
            {"clipSeconds", &s.clipSeconds, 1, 60}, {"pageSize", &s.pageSize, 1, 100},
            {"pictureOnly", &s.pictureOnly, 0, 100}};
        for (const IntField &f : ints) {
            const cJSON *v = cJSON_GetObjectItemCaseSensitive(e, f.name);
            if (!v)
                continue;
            // Rejects non-numbers, fractions and out-of-range values: perDay 12.5 and perDay 201
            // both fail with "a whole number 0..200".
            if (!cJSON_IsNumber(v) || v->valuedouble != static_cast<int>(v->valuedouble) ||
                v->valuedouble < f.lo || v->valuedouble > f.hi)
                return fail(p + "." + f.name, "a whole number " + std::to_string(f.lo) + ".." + std::to_string(f.hi));
            *f.v = static_cast<int>(v->valuedouble);
        }
        if (const cJSON *t = cJSON_GetObjectItemCaseSensitive(e, "types")) {
            // A given types list replaces the default instead of adding to it.
            s.types.clear();
            if (!cJSON_IsArray(t) || cJSON_GetArraySize(t) < 1 || cJSON_GetArraySize(t) > 16)
                return fail(p + ".types", "1 to 16 event type codes");
            for (const cJSON *c = t->child; c; c = c->next) {
                // isDigits passes an empty text, so the length test is what rejects "", and also
                // longer codes such as "1000".
                if (!cJSON_IsString(c) || !isDigits(c->valuestring, std::strlen(c->valuestring)) ||
                    std::strlen(c->valuestring) < 1 || std::strlen(c->valuestring) > 3)
                    return fail(p + ".types", "codes are decimal texts of 1 to 3 digits");
                s.types.push_back(c->valuestring);
            }
        }
        if (const cJSON *d = cJSON_GetObjectItemCaseSensitive(e, "dates")) {
            if (!cJSON_IsArray(d) || cJSON_GetArraySize(d) > 400)
                return fail(p + ".dates", "at most 400 days");
            for (const cJSON *c = d->child; c; c = c->next) {
                if (!cJSON_IsString(c) || !validDay(c->valuestring))
                    return fail(p + ".dates", "days are valid yyyyMMdd texts");
                // A set, so a day listed twice is kept once.
                s.dates.insert(c->valuestring);
            }
        }
        (*out)[e->string ? e->string : ""] = s;
    }
    return true;
}

namespace {

// Whether the source has events on that day at all.
bool hasEvents(const AlarmCamera &cam, const std::string &day)
{
    const FxAlarmSource &s = cam.source;
    // perDay > 0 matters because eventAt divides the day by it, and each event needs at least one
    // lens for its boxes.
    return validDay(day) && covered(s, day) && s.perDay > 0 && !cam.lenses.empty();
}

// Event i of the day, which falls in the i-th of perDay equal slots of the day; false when it
// has not happened yet.
bool eventAt(const AlarmCamera &cam, const std::string &day, int i, AlarmEvent *out)
{
    const FxAlarmSource &s = cam.source;
    // Slot length in seconds: perDay 12 gives 7200, perDay 200 gives 432.
    const int slot = 86400 / s.perDay;
    const std::string seed = cam.serial + "/" + day + "/" + std::to_string(i);
    uint32_t h = hashOf(seed);
    AlarmEvent e;
    // The offset stays below slot - 30, so each event lies inside its own slot. Example: perDay
    // 12, i 3 and h % 7170 = 100 give second 21700, stamp day + "060140".
    const int second = i * slot + static_cast<int>(h % static_cast<uint32_t>(std::max(1, slot - 30)));
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%s%02d%02d%02d", day.c_str(), second / 3600, second / 60 % 60, second % 60);
    e.stamp = stamp;
    // Stamps are fixed-width digit texts, so string comparison orders them by time; an event after
    // notAfter has not happened yet.
    if (!cam.notAfter.empty() && e.stamp > cam.notAfter)
        return false;
    // Separate bit ranges of one hash pick the id, type, clip, level and marker, so these vary
    // independently from event to event.
    e.msgId = "m" + hex8(h) + "n" + std::to_string(i);
    e.eventType = s.types[(h >> 8) % s.types.size()];
    // (h >> 20) % 100 is a percentile; below pictureOnly the event is picture-only. So pictureOnly
    // 0 gives every event a clip and 100 gives none.
    e.clip = static_cast<int>((h >> 20) % 100) >= s.pictureOnly;
    e.seconds = e.clip ? s.clipSeconds : 0;
    e.level = 1 + static_cast<int>((h >> 4) % 3);
    e.marker = (h >> 12) % 3 == 0;
    e.lenses = cam.lenses;
    // Types "11" and "20" get taller, narrower boxes than the other types.
    const bool person = e.eventType == "11" || e.eventType == "20";
    for (size_t l = 0; l < cam.lenses.size(); l++) {
        std::vector<AlarmBox> boxes;
        // One to three boxes per lens, each hashed from the seed, lens and box index, so the boxes
        // differ between lenses.
        const int count = 1 + static_cast<int>(hashOf(seed + "/" + std::to_string(l)) % 3);
        for (int b = 0; b < count; b++) {
            uint32_t g = hashOf(seed + "/" + std::to_string(l) + "/" + std::to_string(b));
            AlarmBox box;
            box.width = person ? 40 + static_cast<int>(g % 60) : 60 + static_cast<int>(g % 140);
            box.height = person ? 100 + static_cast<int>((g >> 8) % 120) : 40 + static_cast<int>((g >> 8) % 100);
            // Width is at most 199 and height at most 219, so both moduli stay positive and every
            // box fits inside a 640 by 360 frame.
            box.left = static_cast<int>((g >> 16) % static_cast<uint32_t>(640 - box.width));
            box.top = static_cast<int>((g >> 4) % static_cast<uint32_t>(360 - box.height));
            boxes.push_back(box);
        }
        e.boxes.push_back(boxes);
    }
    *out = std::move(e);
    return true;
}

// The event whose stamp ("yyyyMMddhhmmss") is given: only the slot that holds that second can
// hold it, so one event is made instead of the whole day.
bool eventWithStamp(const AlarmCamera &cam, const std::string &day, const std::string &stamp, AlarmEvent *out)
{
    // The stamp must be 14 digits and start with the day, so each stoi below reads exactly two
    // digits.
    if (!hasEvents(cam, day) || !isDigits(stamp, 14) || stamp.compare(0, 8, day) != 0)
        return false;
    const int second = std::stoi(stamp.substr(8, 2)) * 3600 + std::stoi(stamp.substr(10, 2)) * 60 +
                       std::stoi(stamp.substr(12, 2));
    // Because every event lies inside its slot, the second divided by the slot length gives the
    // only index that can hold it.
    const int i = second / (86400 / cam.source.perDay);
    // When 86400 is not a multiple of perDay, the last seconds of the day give i == perDay and are
    // rejected; perDay 7 has 12342-second slots, so seconds 86394 to 86399 give i 7. The rebuilt
    // stamp must then equal the asked one exactly.
    return i < cam.source.perDay && eventAt(cam, day, i, out) && out->stamp == stamp;
}

} // namespace

std::vector<AlarmEvent> alarmEvents(const AlarmCamera &cam, const std::string &day)
{
    std::vector<AlarmEvent> out;
    if (!hasEvents(cam, day))
        return out;
    for (int i = 0; i < cam.source.perDay; i++) {
        AlarmEvent e;
        if (!eventAt(cam, day, i, &e))
            break; // the events come in time order: the rest of the day has not happened yet
        out.push_back(std::move(e));
    }
    // Newest first is what lets alarmListReply's lastId paging resume just past the previous page.
    std::reverse(out.begin(), out.end());
    return out;
}

// The picture name is "p<lens count>-<stamp>-<md5 of key>.jpgx<level>", plus a suffix when marker
// is set. alarmObject rebuilds it with an empty baseUrl and compares whole paths, so a changed
// count, level, marker or key fails the request.
std::string alarmPictureUrl(const AlarmCamera &cam, const std::string &day, const AlarmEvent &e,
                            const std::string &baseUrl)
{
    // The stamp is the only 14-digit run; the key's fingerprint follows it.
    return baseUrl + "/alarm/" + cam.serial + "/" + day + "/p" + std::to_string(cam.lenses.size()) + "-" + e.stamp +
           "-" + md5Hex(cam.key) + ".jpgx" + std::to_string(e.level) + (e.marker ? ".5656" : "");
}

std::string alarmSegmentUrl(const AlarmCamera &cam, const std::string &day, const AlarmEvent &e, int n,
                            const std::string &baseUrl)
{
    // Segment n is named "<stamp>-<n>.ts", matching the names clipOf gives its segments.
    return baseUrl + "/alarm/" + cam.serial + "/" + day + "/" + e.stamp + "-" + std::to_string(n) + ".ts";
}

std::string alarmListReply(const AlarmCamera &cam, const std::string &day, int64_t lastId,
                           const std::string &baseUrl)
{
    std::vector<AlarmEvent> all = alarmEvents(cam, day);
    Json root(cJSON_CreateObject());
    cJSON *list = cJSON_AddArrayToObject(root.get(), "alertMsg");
    int taken = 0;
    bool more = false;
    // Segments per clip, rounded up: clipSeconds 10 with 4-second segments gives 3, lasting 4, 4
    // and 2 seconds by the duration computed below.
    const int clipSegments = (cam.source.clipSeconds + ALARM_CLIP_SEGMENT_SECONDS - 1) / ALARM_CLIP_SEGMENT_SECONDS;
    for (const AlarmEvent &e : all) {
        const int segments = e.clip ? clipSegments : 0;
        // lastId is the stamp of the last event already shown, read as a number. Because the list
        // runs newest first, skipping everything at or after it resumes just past that event.
        if (lastId > 0 && std::stoll(e.stamp) >= lastId)
            continue;
        // hasNextPage is set only when another qualifying event follows a full page, so a page
        // ending exactly at the last event reports false.
        if (taken == cam.source.pageSize) {
            more = true;
            break;
        }
        taken++;
        cJSON *m = cJSON_CreateObject();
        cJSON_AddStringToObject(m, "msgID", e.msgId.c_str());
        cJSON_AddStringToObject(m, "eventTime", e.stamp.c_str());
        cJSON_AddStringToObject(m, "eventType", e.eventType.c_str());
        cJSON_AddStringToObject(m, "imageUrl", alarmPictureUrl(cam, day, e, baseUrl).c_str());
        // Picture-only events report duration 0 and an empty videoUrl list.
        cJSON_AddStringToObject(m, "videoDuration", std::to_string(e.seconds).c_str());
        cJSON *urls = cJSON_AddArrayToObject(m, "videoUrl");
        for (int k = 0; k < segments; k++) {
            cJSON *u = cJSON_CreateObject();
            cJSON_AddStringToObject(u, "url", alarmSegmentUrl(cam, day, e, k, baseUrl).c_str());
            cJSON_AddNumberToObject(u, "duration",
                                    std::min<int>(ALARM_CLIP_SEGMENT_SECONDS, e.seconds - k * ALARM_CLIP_SEGMENT_SECONDS));
            cJSON_AddItemToArray(urls, u);
        }
        cJSON *result = cJSON_AddArrayToObject(cJSON_AddObjectToObject(m, "aiVideoInfo"), "result");
        auto location = [](const AlarmBox &b) {
            cJSON *o = cJSON_CreateObject();
            cJSON *l = cJSON_AddObjectToObject(o, "location");
            cJSON_AddNumberToObject(l, "top", b.top);
            cJSON_AddNumberToObject(l, "left", b.left);
            cJSON_AddNumberToObject(l, "width", b.width);
            cJSON_AddNumberToObject(l, "height", b.height);
            return o;
        };
        // One lens gives a flat list of boxes. Several lenses give one entry per lens, each with
        // its own cameraID and result list, in the lens order that boxes is stored in.
        if (e.lenses.size() == 1) {
            for (const AlarmBox &b : e.boxes[0])
                cJSON_AddItemToArray(result, location(b));
        } else {
            for (size_t l = 0; l < e.lenses.size(); l++) {
                cJSON *lens = cJSON_CreateObject();
                cJSON_AddStringToObject(lens, "cameraID", std::to_string(e.lenses[l]).c_str());
                cJSON *inner = cJSON_AddArrayToObject(lens, "result");
                for (const AlarmBox &b : e.boxes[l])
                    cJSON_AddItemToArray(inner, location(b));
                cJSON_AddItemToArray(result, lens);
            }
        }
        cJSON_AddItemToArray(list, m);
    }
    cJSON_AddBoolToObject(root.get(), "hasNextPage", more);
    return printJson(root.get());
}

std::string alarmRedPointReply(const AlarmCamera &cam, int yyyymm)
{
    Json root(cJSON_CreateObject());
    cJSON *msg = cJSON_AddArrayToObject(cJSON_AddObjectToObject(root.get(), "result"), "msg");
    // yyyymm / 100 is the year and yyyymm % 100 the month; a month outside 1 to 12 makes first
    // invalid and the list empty.
    const QDate first(yyyymm / 100, yyyymm % 100, 1);
    for (int d = 1; first.isValid() && d <= first.daysInMonth(); d++) {
        const std::string day = QDate(first.year(), first.month(), d).toString("yyyyMMdd").toStdString();
        if (cam.source.perDay <= 0 || !covered(cam.source, day))
            continue;
        // A day still to come has no events; today only once its first event has happened.
        if (!cam.notAfter.empty() && (day > cam.notAfter.substr(0, 8) ||
                                      (day == cam.notAfter.substr(0, 8) && alarmEvents(cam, day).empty())))
            continue;
        cJSON_AddItemToArray(msg, cJSON_CreateString(day.c_str()));
    }
    return printJson(root.get());
}

bool alarmObject(const AlarmCamera &cam, const std::string &path, QByteArray *bytes)
{
    // alarm/<serial>/<day>/<file>
    const std::string prefix = "alarm/" + cam.serial + "/";
    if (path.compare(0, prefix.size(), prefix) != 0)
        return false;
    const std::string rest = path.substr(prefix.size());
    const size_t slash = rest.find('/');
    // The day part must be exactly eight characters before the next slash; eventWithStamp
    // validates it.
    if (slash != 8)
        return false;
    const std::string day = rest.substr(0, 8), file = rest.substr(9);
    // A picture is "p<lenses>-<stamp>-...", a segment "<stamp>-<n>.ts".
    const size_t dash = file.find('-');
    // A picture's stamp follows the first dash, while a segment's starts the file. A stamp that
    // names no real event fails in eventWithStamp.
    const std::string stamp = file[0] == 'p' && dash != std::string::npos ? file.substr(dash + 1, 14) : file.substr(0, 14);
    AlarmEvent e;
    if (!eventWithStamp(cam, day, stamp, &e))
        return false;
    // Comparing the whole rebuilt path checks the lens count, level, marker and key fingerprint
    // along with the stamp.
    if ("/" + path == alarmPictureUrl(cam, day, e, "")) {
        std::vector<AlarmPicture> pics;
        for (size_t l = 0; l < e.lenses.size(); l++) {
            // Every lens shows the same frame, picked from the message id's hash within the
            // stream's 100 frames; the lens number is taken % 8 for the stream.
            pics.push_back({e.lenses[l], pictureJpeg(e.lenses[l] % 8, static_cast<int>(hashOf(e.msgId) % 100))});
        }
        *bytes = sealAlarmPictures(pics, cam.key, e.level, e.marker, e.msgId);
        // msgId seeds the IVs, so one event always yields the same sealed bytes. An event with
        // more lenses than the container allows seals to nothing and the request fails.
        return !bytes->isEmpty();
    }
    // Segments are served only for clip events and only for files starting "<stamp>-". An index
    // beyond the clip's segments matches no name and ends in false.
    if (e.clip && file.compare(0, e.stamp.size() + 1, e.stamp + "-") == 0) {
        std::vector<media::HlsClipSegment> segs;
        if (!clipOf(cam, e, &segs))
            return false;
        for (const auto &s : segs)
            if (s.name == file) {
                *bytes = s.bytes;
                return true;
            }
    }
    return false;
}

} // namespace qvemu
