// The emulated cloud NVR's own settings: storage (loop write, recording, expiry, disks) and its
// first network card. They live among the NVR's data points, so a fixture can set them and
// they stay as written for the session; a missing value reads as the NVR's factory default.
#include "QVHttpReq.h"

#include "emu_cloud.h"
#include "json.h"

#include <arpa/inet.h>
#include <cjson/cJSON.h>

#include <cstring>

using namespace qvemu;

namespace {

// Keys into the NVR's data point map; every value is stored as text.
const char *const kCycle = "2360400";
const char *const kRecordAll = "2360401";
const char *const kExpiry = "2360402";
const char *const kDisks = "2360403";
const char *const kDhcp = "2360404";
const char *const kIp = "2359422";
const char *const kMask = "2360405";
const char *const kGateway = "2360406";
const char *const kDns0 = "2360407";
const char *const kDns1 = "2360408";

Cloud &cloud()
{
    return Cloud::get();
}

std::string valueOf(const QVMap &dp, const char *id, const std::string &fallback)
{
    // Only a missing key gives the fallback; a stored empty string is returned as it is.
    auto it = dp.find(id);
    return it == dp.end() ? fallback : it->second;
}

bool ipv4(const std::string &text)
{
    in_addr a{};
    // inet_pton for AF_INET accepts only four dotted decimal parts, so host names or three-part
    // forms fail.
    return inet_pton(AF_INET, text.c_str(), &a) == 1;
}

// The NVR's data points, or null when sn is no NVR of the cloud.
QVMap *nvrDp(const std::string &sn)
{
    // Returns a pointer into the cloud's own map, so writes through it last for the session.
    const FxDevice *d = cloud().device(sn);
    if (!d || (d->list != 8 && d->list != 9))
        return nullptr;
    return cloud().dpOf(sn, 0);
}

int intOf(const QVMap &dp, const char *id, int fallback)
{
    // A missing value goes through the fallback's text and parses back to the fallback. A stored
    // value that is empty or not wholly decimal, such as "1x", also yields the fallback, while "7"
    // yields 7.
    const std::string v = valueOf(dp, id, std::to_string(fallback));
    char *end = nullptr;
    const long n = std::strtol(v.c_str(), &end, 10);
    return end && *end == '\0' && !v.empty() ? int(n) : fallback;
}

Json disksOf(const QVMap &dp)
{
    // With nothing stored, one default disk is reported. Stored text that is not a JSON array
    // becomes an empty array, never an error.
    Json disks = parseJson(valueOf(dp, kDisks, R"([{"id":1,"total":1907729,"free":1203456}])"));
    if (!disks || !cJSON_IsArray(disks.get()))
        disks.reset(cJSON_CreateArray());
    return disks;
}

std::string settingsText(const QVMap &dp)
{
    Json o(cJSON_CreateObject());
    cJSON_AddNumberToObject(o.get(), "cycle", intOf(dp, kCycle, 1));
    cJSON_AddNumberToObject(o.get(), "recordAllTime", intOf(dp, kRecordAll, 1));
    cJSON_AddNumberToObject(o.get(), "expiredDays", intOf(dp, kExpiry, 0));
    cJSON_AddItemToObject(o.get(), "disks", disksOf(dp).release());
    cJSON_AddNumberToObject(o.get(), "dhcp", intOf(dp, kDhcp, 1));
    const std::string ip = valueOf(dp, kIp, "192.0.2.20");
    // The network part is everything before the last dot, so an ip a.b.c.d defaults both gateway
    // and first DNS to a.b.c.1. An ip with no dot keeps the whole text, giving ip plus ".1". A
    // stored empty gateway stays empty, since only a missing key takes the default.
    const std::string net = ip.substr(0, ip.rfind('.'));
    cJSON_AddStringToObject(o.get(), "ip", ip.c_str());
    cJSON_AddStringToObject(o.get(), "mask", valueOf(dp, kMask, "255.255.255.0").c_str());
    cJSON_AddStringToObject(o.get(), "gw", valueOf(dp, kGateway, net + ".1").c_str());
    cJSON_AddStringToObject(o.get(), "dns0", valueOf(dp, kDns0, net + ".1").c_str());
    cJSON_AddStringToObject(o.get(), "dns1", valueOf(dp, kDns1, "").c_str());
    return printJson(o.get());
}

// The data points a write sets, or false when one member is unknown or out of range.
bool parseWrite(const std::string &json, QVMap *out)
{
    Json o = parseJson(json);
    // An empty object is refused as well, so a write must set at least one member.
    if (!o || !cJSON_IsObject(o.get()) || !o->child)
        return false;
    // Stops at the first bad member. out may then hold earlier members, but setNvrSettings applies
    // nothing unless the whole write parses.
    for (const cJSON *m = o->child; m; m = m->next) {
        const std::string key = m->string ? m->string : "";
        if (key == "cycle" || key == "recordAllTime") {
            if (!cJSON_IsNumber(m) || (m->valueint != 0 && m->valueint != 1))
                return false;
            (*out)[key == "cycle" ? kCycle : kRecordAll] = std::to_string(m->valueint);
        } else if (key == "expiredDays") {
            // Accepts 0 to 750 days inclusive.
            if (!cJSON_IsNumber(m) || m->valueint < 0 || m->valueint > 750)
                return false;
            (*out)[kExpiry] = std::to_string(m->valueint);
        } else if (key == "dhcp") {
            // The LAN protocol's values: 0 static, 2 DHCP; the card then reports 1.
            if (!cJSON_IsNumber(m) || (m->valueint != 0 && m->valueint != 2))
                return false;
            (*out)[kDhcp] = m->valueint ? "1" : "0";
        } else if (key == "ip" || key == "mask" || key == "gw" || key == "dns0" || key == "dns1") {
            const std::string v = cJSON_IsString(m) ? m->valuestring : "";
            // Only gateway and second DNS may be empty strings, which store an empty value; every
            // other address must parse as IPv4.
            const bool optional = key == "dns1" || key == "gw";
            if (!cJSON_IsString(m) || (!(optional && v.empty()) && !ipv4(v)))
                return false;
            const char *id = key == "ip" ? kIp : key == "mask" ? kMask : key == "gw" ? kGateway
                           : key == "dns0" ? kDns0 : kDns1;
            (*out)[id] = v;
        } else {
            // Any unknown member fails the whole write.
            return false;
        }
    }
    return true;
}

} // namespace

void QVHttpReq::getNvrSettings(const char *sn, QVTextCallback cb)
{
    Creds cr = credsOf(this);
    std::string s = str(sn);
    cloud().call("getNvrSettings", "(" + s + ")", Lane::Http, false, [cr, s] {
        // The session is checked when the queued call runs, not when it is made, so a session that
        // ends in between is refused.
        if (!cloud().sessionValid(cr))
            return cloud().refused();
        QVMap *dp = nvrDp(s);
        if (!dp)
            return code(BAD_REQUEST);
        Answer a;
        a.text = settingsText(*dp);
        return a;
    }, textReply(cb));
}

void QVHttpReq::setNvrSettings(const char *sn, const char *json, QVCodeCallback cb)
{
    Creds cr = credsOf(this);
    std::string s = str(sn), body = str(json);
    cloud().call("setNvrSettings", "(" + s + "," + body + ")", Lane::Http, false, [cr, s, body] {
        if (!cloud().sessionValid(cr))
            return cloud().refused();
        QVMap *dp = nvrDp(s);
        QVMap values;
        // Parsing into a separate map makes the write all or nothing: a bad member leaves every
        // stored setting unchanged.
        if (!dp || !parseWrite(body, &values))
            return code(BAD_REQUEST);
        for (const auto &v : values)
            (*dp)[v.first] = v.second;
        return code(OK);
    }, codeReply(cb));
}

void QVHttpReq::formatNvrDisk(const char *sn, int diskId, QVCodeCallback cb)
{
    Creds cr = credsOf(this);
    std::string s = str(sn);
    cloud().call("formatNvrDisk", "(" + s + "," + std::to_string(diskId) + ")", Lane::Http, false,
                 [cr, s, diskId] {
        if (!cloud().sessionValid(cr))
            return cloud().refused();
        QVMap *dp = nvrDp(s);
        if (!dp)
            return code(BAD_REQUEST);
        // Works on a parsed copy, either the stored disks or the default. On success the whole
        // list is written back, so the default disk becomes stored after its first format.
        Json disks = disksOf(*dp);
        bool found = false;
        cJSON *d = nullptr;
        cJSON_ArrayForEach(d, disks.get())
        {
            const cJSON *id = cJSON_GetObjectItemCaseSensitive(d, "id");
            const cJSON *total = cJSON_GetObjectItemCaseSensitive(d, "total");
            if (cJSON_IsNumber(id) && id->valueint == diskId && cJSON_IsNumber(total)) {
                // free takes total's value, so the disk reads as empty. Every entry carrying this
                // id is changed.
                cJSON_ReplaceItemInObjectCaseSensitive(d, "free", cJSON_CreateNumber(total->valuedouble));
                found = true;
            }
        }
        // An id that matches no entry with a numeric total stores nothing and fails the call.
        if (!found)
            return code(BAD_REQUEST);
        (*dp)[kDisks] = printJson(disks.get());
        return code(OK);
    }, codeReply(cb));
}
