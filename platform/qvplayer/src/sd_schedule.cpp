#include "sd_schedule.h"

#include <cjson/cJSON.h>

#include <cstdio>

namespace qvemu {

namespace {

bool fail(std::string *error, const std::string &path, const std::string &what)
{
    if (error)
        *error = path + ": " + what;
    return false;
}

bool readTexts(const cJSON *arr, std::vector<std::string> *out, int maxItems, size_t maxLen,
               const std::string &path, std::string *error)
{
    if (!cJSON_IsArray(arr))
        return fail(error, path, "must be an array");
    if (cJSON_GetArraySize(arr) > maxItems)
        return fail(error, path, "more than " + std::to_string(maxItems) + " entries");
    int i = 0;
    for (const cJSON *e = arr->child; e; e = e->next, i++) {
        if (!cJSON_IsString(e) || !e->valuestring)
            return fail(error, path + "[" + std::to_string(i) + "]", "must be a string");
        if (std::string(e->valuestring).size() > maxLen)
            return fail(error, path + "[" + std::to_string(i) + "]",
                        "longer than " + std::to_string(maxLen) + " bytes");
        out->push_back(e->valuestring);
    }
    return true;
}

bool validDate(const std::string &key, int *y, int *m, int *d)
{
    if (key.size() != 8 || key.find_first_not_of("0123456789") != std::string::npos)
        return false;
    *y = std::stoi(key.substr(0, 4));
    *m = std::stoi(key.substr(4, 2));
    *d = std::stoi(key.substr(6, 2));
    return *d >= 1 && *d <= daysInMonth(*y, *m);
}

uint32_t fnv1a(const std::string &text)
{
    uint32_t h = 2166136261u;
    for (unsigned char c : text) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

std::string dateKey(int y, int m, int d)
{
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d", y, m, d);
    return buf;
}

std::string clock6(int seconds)
{
    char buf[40];
    std::snprintf(buf, sizeof buf, "%02d%02d%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return buf;
}

bool emptyDay(const std::string &serial, const std::string &key)
{
    return fnv1a(serial + "/" + key) % 7 == 3;
}

// About one day in three the camera is still recording at midnight: the day's last span runs to
// 23:59:59 and the next day (unless it is an empty one) opens with the rest of that recording.
bool recordsOverMidnight(const std::string &serial, const std::string &key)
{
    return !emptyDay(serial, key) && fnv1a(serial + "/" + key + "/midnight") % 3 == 0;
}

// The date before y-m-d as a key.
std::string previousDateKey(int y, int m, int d)
{
    if (--d < 1) {
        if (--m < 1) {
            m = 12;
            --y;
        }
        d = daysInMonth(y, m);
    }
    return dateKey(y, m, d);
}

// About one day in seven has no recordings; the others have up to one span an hour (1 to 15
// minutes each), and about a third of the spans hold an event a few seconds after their start.
// About one hour in five the camera records on without a pause: a second span begins one second
// after the first ends (a new file), with an event in it. Spans are listed earliest first.
FxSdDay generated(const std::string &serial, int y, int m, int d)
{
    FxSdDay day;
    const std::string key = dateKey(y, m, d);
    if (emptyDay(serial, key))
        return day;
    const bool carried = recordsOverMidnight(serial, previousDateKey(y, m, d));
    if (carried) {
        int end = 120 + int(fnv1a(serial + "/" + key + "/carry") % 900);
        day.spans.push_back(clock6(0) + "-" + clock6(end));
    }
    const bool overMidnight = recordsOverMidnight(serial, key);
    for (int hour = carried ? 1 : 0; hour < 24; hour++) {
        uint32_t h = fnv1a(serial + "/" + key + "/" + std::to_string(hour));
        const bool last = hour == 23 && overMidnight;
        if (h % 4 == 0 && !last)
            continue;
        int start = hour * 3600 + int(h % 45) * 60 + int((h >> 8) % 60);
        int end = last ? 86399 : start + 60 + int((h >> 16) % 840);
        day.spans.push_back(clock6(start) + "-" + clock6(end));
        if ((h >> 24) % 3 == 0)
            day.events.push_back(key + clock6(start + 5 + int((h >> 4) % 20)));
        int next = end + 1, nextEnd = next + 60 + int((h >> 20) % 300);
        if (!last && (h >> 12) % 5 == 0 && nextEnd < (hour + 1) * 3600) {
            day.spans.push_back(clock6(next) + "-" + clock6(nextEnd));
            day.events.push_back(key + clock6(next + 10));
        }
    }
    return day;
}

} // namespace

int daysInMonth(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1970 || year > 9999 || month < 1 || month > 12)
        return 0;
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return days[month - 1] + (month == 2 && leap ? 1 : 0);
}

bool parseSd(const cJSON *obj, FxSd *out, const std::string &path, std::string *error)
{
    *out = FxSd{};
    const cJSON *sd = cJSON_GetObjectItemCaseSensitive(obj, "sd");
    if (!sd)
        return true;
    const std::string p = path + ".sd";
    if (!cJSON_IsObject(sd))
        return fail(error, p, "must be an object");
    if (const cJSON *card = cJSON_GetObjectItemCaseSensitive(sd, "card"))
        if (!readTexts(card, &out->card, SD_MAX_CARD, 31, p + ".card", error))
            return false;
    const cJSON *days = cJSON_GetObjectItemCaseSensitive(sd, "days");
    if (!days)
        return true;
    if (!cJSON_IsObject(days))
        return fail(error, p + ".days", "must be an object");
    if (cJSON_GetArraySize(days) > SD_MAX_DAYS)
        return fail(error, p + ".days", "more than " + std::to_string(SD_MAX_DAYS) + " days");
    out->listed = true;
    for (const cJSON *e = days->child; e; e = e->next) {
        const std::string key = e->string ? e->string : "";
        const std::string dp = p + ".days." + key;
        int y, m, d;
        if (!validDate(key, &y, &m, &d))
            return fail(error, dp, "key must be a date yyyyMMdd");
        if (!cJSON_IsObject(e))
            return fail(error, dp, "must be an object");
        FxSdDay day;
        const cJSON *spans = cJSON_GetObjectItemCaseSensitive(e, "spans");
        const cJSON *events = cJSON_GetObjectItemCaseSensitive(e, "events");
        if ((spans && !readTexts(spans, &day.spans, SD_MAX_SPANS, 31, dp + ".spans", error)) ||
            (events && !readTexts(events, &day.events, SD_MAX_EVENTS, 31, dp + ".events", error)))
            return false;
        out->days[key] = day;
    }
    return true;
}

namespace {

bool isSixDigits(const std::string &t, size_t at)
{
    if (t.size() < at + 6)
        return false;
    for (size_t i = at; i < at + 6; i++)
        if (t[i] < '0' || t[i] > '9')
            return false;
    return true;
}

// Today's recordings as far as they have happened: spans that start later go, a span running
// now ends now, and so do the events.
FxSdDay upToNow(const FxSdDay &whole, const std::string &now)
{
    FxSdDay out;
    for (const std::string &span : whole.spans) {
        if (span.size() != 13 || span[6] != '-' || !isSixDigits(span, 0) || !isSixDigits(span, 7)) {
            out.spans.push_back(span); // a scripted malformed item stays as written
            continue;
        }
        const std::string start = span.substr(0, 6), end = span.substr(7, 6);
        if (start > now)
            continue;
        out.spans.push_back(end > now ? start + "-" + now : span);
    }
    return out;
}

} // namespace

FxSdDay sdDay(const FxSd &sd, const std::string &serial, int year, int month, int day, const std::string &notAfter)
{
    if (day < 1 || day > daysInMonth(year, month))
        return {};
    const std::string key = dateKey(year, month, day);
    if (!notAfter.empty() && key > notAfter.substr(0, 8))
        return {}; // a day still to come
    FxSdDay whole;
    if (!sd.listed) {
        whole = generated(serial, year, month, day);
    } else {
        auto it = sd.days.find(key);
        if (it != sd.days.end())
            whole = it->second;
    }
    if (notAfter.empty() || key != notAfter.substr(0, 8))
        return whole;
    FxSdDay today = upToNow(whole, notAfter.substr(8, 6));
    for (const std::string &e : whole.events)
        if (e <= notAfter)
            today.events.push_back(e);
    return today;
}

std::vector<int> sdMonth(const FxSd &sd, const std::string &serial, int year, int month, const std::string &notAfter)
{
    std::vector<int> out;
    for (int d = 1; d <= daysInMonth(year, month); d++)
        out.push_back(sdDay(sd, serial, year, month, d, notAfter).spans.empty() ? 0 : 1);
    return out;
}

} // namespace qvemu
