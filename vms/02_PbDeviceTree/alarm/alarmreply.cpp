/*
 * Turns one page of a cloud alarm-list JSON reply into AlarmReplyItems, capping every text at its
 * field size before storing it. Text too long in an event's core fields skips the event and counts
 * it; an id or time unusable in file names keeps the event but marks it uncacheable. Boxes are
 * read flat for single-lens devices, or per lens from nested results for multi-lens ones, and a
 * too-long segment address empties the event's whole segment list.
 */
#include "alarmreply.h"

#include <cjson/cJSON.h>

#include <QDebug>

#include <memory>

namespace {

// Lets unique_ptr free the parsed tree on every return path.
struct JsonFree { void operator()(cJSON *j) const { cJSON_Delete(j); } };

// A text member: "null" when missing, `fallback` when not a string; false when too long.
bool text(const cJSON *obj, const char *key, const char *missing, int max, QString *out, bool latin1 = false)
{
    const cJSON *v = cJSON_GetObjectItemCaseSensitive(obj, key);
    // A member that is absent or not a string takes `missing` and still succeeds, so callers see a
    // placeholder text rather than a failure.
    if (!cJSON_IsString(v) || !v->valuestring) {
        *out = QString::fromLatin1(missing);
        return true;
    }
    const QByteArray bytes(v->valuestring);
    // The limit is in UTF-8 bytes, checked before decoding.
    if (bytes.size() > max)
        return false;
    *out = latin1 ? QString::fromLatin1(bytes) : QString::fromUtf8(bytes);
    return true;
}

// A location value printed as JSON, quotes removed, read as a decimal integer (0 on failure).
int locationValue(const cJSON *loc, const char *key)
{
    const cJSON *v = cJSON_GetObjectItemCaseSensitive(loc, key);
    if (!v)
        return 0;
    // Printing and stripping quotes accepts both 12 and "12" as 12; 12.5, true or a nested object
    // fail toInt and give 0.
    char *printed = cJSON_PrintUnformatted(v);
    QByteArray t(printed ? printed : "");
    // The printed buffer is freed as soon as it has been copied; a null print reads as empty and
    // gives 0.
    cJSON_free(printed);
    t.replace('"', "");
    bool ok = false;
    const int n = t.toInt(&ok, 10);
    return ok ? n : 0;
}

aiLocationInfo boxOf(const cJSON *element)
{
    aiLocationInfo box;
    const cJSON *loc = cJSON_GetObjectItemCaseSensitive(element, "location");
    // Without a location object, the box keeps its zero geometry but is still appended.
    if (cJSON_IsObject(loc)) {
        box.top = locationValue(loc, "top");
        box.left = locationValue(loc, "left");
        box.width = locationValue(loc, "width");
        box.height = locationValue(loc, "height");
    }
    return box;
}

void readBoxes(const cJSON *alarm, bool multiLens, const QString &eventTime, QList<aiLocationInfo> *out)
{
    const cJSON *info = cJSON_GetObjectItemCaseSensitive(alarm, "aiVideoInfo");
    const cJSON *result = cJSON_IsObject(info) ? cJSON_GetObjectItemCaseSensitive(info, "result") : nullptr;
    if (!cJSON_IsArray(result))
        return;
    for (const cJSON *e = result->child; e; e = e->next) {
        // Single-lens: each result element is itself one box, with empty lens id and time.
        if (!multiLens) {
            out->append(boxOf(e));
            continue;
        }
        // A lens without a cameraID string gets the text "null", not an empty id.
        QString camera;
        if (!text(e, "cameraID", "null", ALARM_CAMERA_ID_MAX_BYTES, &camera))
            continue; // a lens id longer than its field names no lens
        const cJSON *inner = cJSON_GetObjectItemCaseSensitive(e, "result");
        // A lens whose inner result is not an array adds no boxes.
        for (const cJSON *b = cJSON_IsArray(inner) ? inner->child : nullptr; b; b = b->next) {
            aiLocationInfo box = boxOf(b);
            box.cameraID = camera;
            box.eventTime = eventTime;
            out->append(box);
        }
    }
}

bool readSegments(const cJSON *alarm, QList<videoUrlInfo> *out)
{
    const cJSON *urls = cJSON_GetObjectItemCaseSensitive(alarm, "videoUrl");
    for (const cJSON *e = cJSON_IsArray(urls) ? urls->child : nullptr; e; e = e->next) {
        videoUrlInfo seg;
        // A missing url becomes "null", which generateM3U8Content later rejects as not http.
        if (!text(e, "url", "null", ALARM_TEXT_MAX_BYTES, &seg.url))
            return false;
        const cJSON *d = cJSON_GetObjectItemCaseSensitive(e, "duration");
        // Durations outside 0 to 86400 seconds, or non-numbers, become 0.
        seg.duration = cJSON_IsNumber(d) && d->valuedouble >= 0 && d->valuedouble < 86400 ? d->valueint : 0;
        out->append(seg);
    }
    return true;
}

} // namespace

bool readAlarmReply(const QByteArray &json, bool multiLens, AlarmReplyPage *out)
{
    *out = AlarmReplyPage();
    // Size is checked before parsing, so an oversized reply is never parsed.
    if (json.size() > ALARM_REPLY_MAX_BYTES)
        return false;
    std::unique_ptr<cJSON, JsonFree> root(cJSON_ParseWithLength(json.constData(), static_cast<size_t>(json.size())));
    if (!cJSON_IsObject(root.get()))
        return false;
    const cJSON *next = cJSON_GetObjectItemCaseSensitive(root.get(), "hasNextPage");
    // Accepts JSON true or the number 1.
    out->hasNextPage = cJSON_IsTrue(next) || (cJSON_IsNumber(next) && next->valueint == 1);
    const cJSON *list = cJSON_GetObjectItemCaseSensitive(root.get(), "alertMsg");
    out->hasAlertMsg = cJSON_IsArray(list);
    for (const cJSON *a = out->hasAlertMsg ? list->child : nullptr; a; a = a->next) {
        AlarmReplyItem item;
        alertMessageInfo &r = item.record;
        // The chain stops at the first failing field; a non-object element also counts as skipped.
        // eventTime is decoded as Latin-1, and a missing msgID reads as empty and so fails
        // validMsgId below.
        bool ok = cJSON_IsObject(a) && text(a, "eventTime", "null", ALARM_TEXT_MAX_BYTES, &item.eventTime, true) &&
                  text(a, "imageUrl", "null", ALARM_TEXT_MAX_BYTES, &r.imageUrl) &&
                  text(a, "msgID", "", ALARM_TEXT_MAX_BYTES, &r.msgID) &&
                  text(a, "eventType", "", ALARM_TEXT_MAX_BYTES, &r.eventType) &&
                  text(a, "videoDuration", "", ALARM_TEXT_MAX_BYTES, &r.videoDuration);
        if (!ok) {
            out->skipped++;
            qDebug() << "alarm skipped: a text longer than its field";
            continue;
        }
        // A missing eventTime reads as "null", which fails validEventTime and so also marks the
        // event uncacheable.
        if (!alarmcache::validMsgId(r.msgID) || !alarmcache::validEventTime(item.eventTime)) {
            // Still an event the user should see; only its picture and clip are not kept.
            item.cacheable = false;
            qDebug() << "alarm listed without cache files: its id or time cannot name a file";
        }
        readBoxes(a, multiLens, item.eventTime, &r.aiBoxes);
        if (!readSegments(a, &item.segments))
            item.segments.clear(); // a segment address longer than its field: no clip
        // Taken from the picture address, so it is 0 when that address has no digit in the
        // expected place.
        item.vNumber = alarmcache::vNumber(r.imageUrl);
        out->items.append(item);
    }
    return true;
}
