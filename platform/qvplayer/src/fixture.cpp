/*
 * Turns a JSON fixture into a Fixture, checking each member's type, length and range. It stops at
 * the first problem with an error such as "fixture.devices[2].serial: ...". Small readers each
 * fill one member and leave the output untouched when an optional member is absent, which lets
 * defaults set beforehand survive. parseFixture reads latencies and accounts, then the qr, mqtt,
 * oss, update and live objects, then listed devices, generated cameras and alarms, because later
 * checks look up accounts and devices already accepted. The result reaches the caller only when
 * every check passes.
 */
#include "fixture.h"
#include "json.h"

#include <QFile>

#include <cjson/cJSON.h>

#include <memory>
#include <set>

namespace qvemu {

namespace {


// Always returns false so it can end a chain of && conditions, as in readChannel; error may be
// null.
bool fail(std::string *error, const std::string &path, const std::string &what)
{
    if (error)
        *error = path + ": " + what;
    return false;
}

// Optional text member of at most maxLen bytes.
bool readText(const cJSON *obj, const char *key, std::string *out, size_t maxLen,
              const std::string &path, std::string *error, bool required = false)
{
    // Lookups are case-sensitive, so "Serial" does not satisfy "serial". The limit counts bytes,
    // not characters: a limit of 31 accepts 31 bytes and refuses 32.
    const cJSON *m = cJSON_GetObjectItemCaseSensitive(obj, key);
    // A required member only has to be present; an empty string passes here, so callers that need
    // text check for emptiness themselves, as readAccount does.
    if (!m)
        return required ? fail(error, path + "." + key, "missing") : true;
    if (!cJSON_IsString(m) || !m->valuestring)
        return fail(error, path + "." + key, "must be a string");
    std::string s = m->valuestring;
    if (s.size() > maxLen)
        return fail(error, path + "." + key, "longer than " + std::to_string(maxLen) + " bytes");
    *out = s;
    return true;
}

// Optional whole number in [lo, hi].
template <typename T>
bool readInt(const cJSON *obj, const char *key, T *out, int64_t lo, int64_t hi,
             const std::string &path, std::string *error, bool required = false)
{
    const cJSON *m = cJSON_GetObjectItemCaseSensitive(obj, key);
    if (!m)
        return required ? fail(error, path + "." + key, "missing") : true;
    if (!cJSON_IsNumber(m))
        return fail(error, path + "." + key, "must be a number");
    double v = m->valuedouble;
    // The negated range test also refuses NaN, and the round trip through int64_t refuses
    // fractions: 2.5 fails, while 3.0 becomes 3. The range test runs first, so the cast only ever
    // sees an in-range value.
    if (!(v >= static_cast<double>(lo) && v <= static_cast<double>(hi)) || v != static_cast<double>(static_cast<int64_t>(v)))
        return fail(error, path + "." + key,
                    "must be a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
    *out = static_cast<T>(static_cast<int64_t>(v));
    return true;
}

bool readObject(const cJSON *obj, const char *key, const cJSON **out, const std::string &path,
                std::string *error)
{
    const cJSON *m = cJSON_GetObjectItemCaseSensitive(obj, key);
    *out = nullptr;
    if (!m)
        return true;
    if (!cJSON_IsObject(m))
        return fail(error, path + "." + key, "must be an object");
    *out = m;
    return true;
}

bool readArray(const cJSON *obj, const char *key, const cJSON **out, int maxItems,
               const std::string &path, std::string *error)
{
    const cJSON *m = cJSON_GetObjectItemCaseSensitive(obj, key);
    *out = nullptr;
    if (!m)
        return true;
    if (!cJSON_IsArray(m))
        return fail(error, path + "." + key, "must be an array");
    // Arrays longer than maxItems are refused before any entry is read.
    if (cJSON_GetArraySize(m) > maxItems)
        return fail(error, path + "." + key, "more than " + std::to_string(maxItems) + " entries");
    *out = m;
    return true;
}

bool readTextList(const cJSON *obj, const char *key, std::vector<std::string> *out, int maxItems,
                  size_t maxLen, const std::string &path, std::string *error)
{
    const cJSON *arr;
    if (!readArray(obj, key, &arr, maxItems, path, error))
        return false;
    if (!arr)
        return true;
    // The list is cleared only when the array is present, so an absent member keeps whatever out
    // already held.
    out->clear();
    int i = 0;
    for (const cJSON *e = arr->child; e; e = e->next, i++) {
        std::string p = path + "." + key + "[" + std::to_string(i) + "]";
        if (!cJSON_IsString(e) || !e->valuestring)
            return fail(error, p, "must be a string");
        if (std::string(e->valuestring).size() > maxLen)
            return fail(error, p, "longer than " + std::to_string(maxLen) + " bytes");
        out->push_back(e->valuestring);
    }
    return true;
}

// A map of data-point id (decimal) or capability key to text.
bool readTextMap(const cJSON *obj, const char *key, QVMap *out, bool numericKeys,
                 const std::string &path, std::string *error)
{
    const cJSON *m;
    if (!readObject(obj, key, &m, path, error))
        return false;
    if (!m)
        return true;
    // Entries are visited in document order, and a later duplicate key overwrites an earlier one.
    // With numericKeys, "101" passes while "1a" and "" fail.
    int n = 0;
    for (const cJSON *e = m->child; e; e = e->next) {
        std::string p = path + "." + key + "." + (e->string ? e->string : "");
        // The count is checked before the entry itself, so the 257th entry fails whatever it
        // holds.
        if (++n > 256)
            return fail(error, path + "." + key, "more than 256 entries");
        std::string k = e->string ? e->string : "";
        if (k.empty() || k.size() > 31)
            return fail(error, p, "key must have 1 to 31 bytes");
        if (numericKeys && k.find_first_not_of("0123456789") != std::string::npos)
            return fail(error, p, "key must be a decimal data-point id");
        if (!cJSON_IsString(e) || !e->valuestring)
            return fail(error, p, "must be a string");
        if (std::string(e->valuestring).size() > 511)
            return fail(error, p, "longer than 511 bytes");
        (*out)[k] = e->valuestring;
    }
    return true;
}

bool readCaps(const cJSON *obj, QVCaps *caps, const std::string &path, std::string *error)
{
    *caps = QVCaps{};
    // These four default to 1 and the rest to zero, whether or not a caps object is present.
    caps->msc = 1;
    caps->speed = 1;
    caps->download = 1;
    caps->allowControl = 1;
    const cJSON *c;
    if (!readObject(obj, "caps", &c, path, error))
        return false;
    if (!c)
        return true;
    std::string p = path + ".caps";
    struct
    {
        const char *key;
        int32_t *field;
    } ints[] = {{"msc", &caps->msc}, {"zmf", &caps->zmf}, {"ptz", &caps->ptz},
                {"moc", &caps->moc}, {"vtk", &caps->vtk}, {"pet", &caps->pet},
                {"wtl", &caps->wtl}, {"dayNight", &caps->dayNight}, {"humidity", &caps->humidity},
                {"temperature", &caps->temperature}, {"csf", &caps->csf}, {"evt", &caps->evt},
                {"speed", &caps->speed}, {"download", &caps->download},
                {"allowControl", &caps->allowControl}, {"preset", &caps->preset},
                {"aov", &caps->aov}};
    // Each listed field is an optional value from 0 to 65535 that overwrites its default.
    for (auto &f : ints)
        if (!readInt(c, f.key, f.field, 0, 65535, p, error))
            return false;
    if (caps->msc > QV_MAX_LENS)
        return fail(error, p + ".msc", "more than " + std::to_string(QV_MAX_LENS) + " lenses");
    const cJSON *ids;
    if (!readArray(c, "lensIds", &ids, QV_MAX_LENS, p, error))
        return false;
    // Given lensIds without msc, msc becomes their count, so [4, 7] gives msc 2. Without lensIds,
    // lens i gets id i, so msc 3 gives ids 0, 1 and 2. When both are given, msc stays as written.
    if (ids) {
        int i = 0;
        for (const cJSON *e = ids->child; e; e = e->next, i++) {
            // Range is checked on the double value, and the stored id is cJSON's integer value, so
            // a fraction is truncated rather than refused.
            if (!cJSON_IsNumber(e) || e->valuedouble < 0 || e->valuedouble > 65535)
                return fail(error, p + ".lensIds[" + std::to_string(i) + "]", "must be 0..65535");
            caps->lensIds[i] = e->valueint;
        }
        if (!cJSON_GetObjectItemCaseSensitive(c, "msc"))
            caps->msc = i;
    } else {
        for (int i = 0; i < caps->msc; i++)
            caps->lensIds[i] = i;
    }
    return true;
}

bool readChannel(const cJSON *obj, FxChannel *ch, const std::string &path, std::string *error)
{
    if (!cJSON_IsObject(obj))
        return fail(error, path, "must be an object");
    // Each step runs only if the ones before it passed. The serial is checked after the state
    // because state 0 is the only case allowed an empty serial, and the character check applies
    // only to a non-empty serial.
    return readInt(obj, "index", &ch->index, 1, QV_NVR_CHANNEL_CAPACITY, path, error, true) &&
           readInt(obj, "state", &ch->state, 0, 3, path, error) &&
           readText(obj, "serial", &ch->serial, 31, path, error) &&
           (ch->state == 0 || !ch->serial.empty() ||
            fail(error, path + ".serial", "required unless the state is 0")) &&
           (ch->serial.empty() || validSerial(ch->serial) ||
            fail(error, path + ".serial", "only A-Z a-z 0-9 . _ - allowed")) &&
           readCaps(obj, &ch->caps, path, error) && readTextMap(obj, "dp", &ch->dp, true, path, error) &&
           parseSd(obj, &ch->sd, path, error);
}

bool readAccount(const cJSON *obj, FxAccount *a, const std::string &path, std::string *error)
{
    if (!cJSON_IsObject(obj))
        return fail(error, path, "must be an object");
    // account and password must both be present, but only account must be non-empty. The 2^52
    // ceiling on userId lies inside the range where a double holds every whole number exactly.
    return readText(obj, "account", &a->account, 63, path, error, true) &&
           (!a->account.empty() || fail(error, path + ".account", "must not be empty")) &&
           readText(obj, "password", &a->password, 63, path, error, true) &&
           readText(obj, "country", &a->country, 15, path, error) &&
           readText(obj, "phone", &a->phone, 15, path, error) &&
           readText(obj, "nickName", &a->nickName, 63, path, error) &&
           readText(obj, "iotServer", &a->iotServer, 31, path, error) &&
           readInt(obj, "userId", &a->userId, 1, INT64_C(1) << 52, path, error, true);
}

} // namespace

bool validSerial(const std::string &sn)
{
    // "." and ".." pass the character check on their own, so they are refused by name. For
    // example, "CAM-01.a" passes, while "cam 1" fails on the space.
    if (sn.empty() || sn.size() > 31 || sn == "." || sn == "..")
        return false;
    for (char c : sn) {
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                  c == '.' || c == '_' || c == '-';
        if (!ok)
            return false;
    }
    return true;
}

bool parseDevice(const cJSON *obj, FxDevice *d, const std::string &path, std::string *error)
{
    if (!cJSON_IsObject(obj))
        return fail(error, path, "must be an object");
    if (!readInt(obj, "list", &d->list, 0, QV_DEVICE_LIST_COUNT - 1, path, error, true) ||
        !readText(obj, "serial", &d->serial, 31, path, error, true))
        return false;
    if (!validSerial(d->serial))
        return fail(error, path + ".serial", "1 to 31 of A-Z a-z 0-9 . _ - (not . or ..)");
    // name and p2p get their defaults before the optional reads, which leave them as they are when
    // absent. status is defaulted afterwards instead, so an explicitly empty status also becomes
    // "online".
    d->name = d->serial;
    d->p2p = "ppcs";
    const cJSON *locks;
    if (!readInt(obj, "deviceId", &d->deviceId, 1, INT64_C(1) << 52, path, error, true) ||
        !readText(obj, "name", &d->name, 95, path, error) ||
        !readInt(obj, "kind", &d->kind, 0, 65535, path, error) ||
        !readInt(obj, "type", &d->type, 0, 65535, path, error) ||
        !readText(obj, "p2p", &d->p2p, 15, path, error) ||
        !readText(obj, "status", &d->status, 31, path, error) ||
        !readText(obj, "password", &d->password, 99, path, error) ||
        !readText(obj, "account", &d->account, 63, path, error) ||
        !readArray(obj, "renameLocks", &locks, 2, path, error) ||
        !readCaps(obj, &d->caps, path, error) ||
        !readTextMap(obj, "capMap", &d->capMap, false, path, error) ||
        !readTextMap(obj, "dp", &d->dp, true, path, error) ||
        !parseSd(obj, &d->sd, path, error))
        return false;
    if (d->status.empty())
        d->status = "online";
    // readArray limited renameLocks to 2 entries, so i is at most 1 here. Each entry must be a
    // number and is stored as cJSON's integer value.
    if (locks) {
        int i = 0;
        for (const cJSON *e = locks->child; e; e = e->next, i++) {
            if (!cJSON_IsNumber(e))
                return fail(error, path + ".renameLocks[" + std::to_string(i) + "]", "must be a number");
            d->renameLocks[i] = e->valueint;
        }
    }
    const cJSON *channels;
    if (!readArray(obj, "channels", &channels, QV_NVR_CHANNEL_CAPACITY, path, error))
        return false;
    // The list index, not the presence of channels, decides which devices may carry channels; only
    // lists 8 and 9 may.
    if (channels && d->list != 8 && d->list != 9)
        return fail(error, path + ".channels", "only NVRs (lists 8 and 9) have channels");
    std::set<int> indexes;
    int i = 0;
    for (const cJSON *e = channels ? channels->child : nullptr; e; e = e->next, i++) {
        FxChannel ch;
        std::string p = path + ".channels[" + std::to_string(i) + "]";
        if (!readChannel(e, &ch, p, error))
            return false;
        // Channel indexes must be unique within one device; checkDeviceFits checks serial
        // uniqueness later.
        if (!indexes.insert(ch.index).second)
            return fail(error, p + ".index", "appears twice");
        d->channels.push_back(ch);
    }
    return true;
}

bool checkDeviceFits(const Fixture &fx, const FxDevice &dev, const std::string &path,
                     std::string *error)
{
    // dev is checked against the devices already in fx and is not yet among them. serials
    // therefore holds every serial accepted so far, from devices and from their non-empty channel
    // serials.
    std::set<std::string> serials;
    int inList = 0, nvrs = 0;
    for (const FxDevice &d : fx.devices) {
        serials.insert(d.serial);
        for (const FxChannel &c : d.channels)
            if (!c.serial.empty())
                serials.insert(c.serial);
        inList += d.list == dev.list;
        nvrs += !d.channels.empty();
    }
    if (serials.count(dev.serial))
        return fail(error, path + ".serial", "\"" + dev.serial + "\" appears twice");
    // Inserting dev's channel serials into the same set also catches a serial repeated within dev,
    // or one equal to dev's own serial.
    for (const FxChannel &c : dev.channels)
        if (!c.serial.empty() && (c.serial == dev.serial || !serials.insert(c.serial).second))
            return fail(error, path + ".channels", "serial \"" + c.serial + "\" appears twice");
    // inList counts accepted devices in dev's list, so with a capacity of N the device that would
    // be number N+1 in a list is refused. The NVR limit counts accepted devices that have
    // channels.
    if (inList >= QV_DEVICE_LIST_CAPACITY)
        return fail(error, path + ".list", "list " + std::to_string(dev.list) + " is full");
    if (!dev.channels.empty() && nvrs >= QV_NVR_TABLE_CAPACITY)
        return fail(error, path + ".channels", "too many NVRs");
    // An empty account skips this check; a non-empty one must name an account parsed earlier.
    if (!dev.account.empty()) {
        bool known = false;
        for (const FxAccount &a : fx.accounts)
            known |= a.account == dev.account;
        if (!known)
            return fail(error, path + ".account", "no such account");
    }
    return true;
}

namespace {

// "cameras": N online cameras of the first account, "GEN0001", "GEN0002", ... named
// "Camera 0001", ..., in the camera lists' free slots after the listed devices, so a bench can
// grow an account to installer size.
bool addGeneratedCameras(const cJSON *r, Fixture *fx, const std::string &top, std::string *error)
{
    int count = 0;
    // The upper bound equals every slot of every list, although this function never fills lists 8
    // and 9.
    if (!readInt(r, "cameras", &count, 0, QV_DEVICE_LIST_COUNT * QV_DEVICE_LIST_CAPACITY, top, error))
        return false;
    if (count == 0)
        return true;
    std::set<std::string> serials;
    std::set<int64_t> ids;
    int used[QV_DEVICE_LIST_COUNT] = {};
    // Existing serials and device ids are collected so generated ones avoid them, and used records
    // how full each list already is.
    for (const FxDevice &d : fx->devices) {
        serials.insert(d.serial);
        for (const FxChannel &c : d.channels)
            serials.insert(c.serial);
        ids.insert(d.deviceId);
        used[d.list]++;
    }
    int64_t nextId = 1000000;
    int list = 0, made = 0;
    // n keeps rising past taken serials: if GEN0001 is a listed device, the first generated camera
    // is GEN0002.
    for (int n = 1; made < count; n++) {
        char serial[32], name[32];
        std::snprintf(serial, sizeof serial, "GEN%04d", n);
        std::snprintf(name, sizeof name, "Camera %04d", n);
        if (serials.count(serial))
            continue;
        // list only moves forward, skipping lists 8 and 9 and any full list. Once it passes the
        // last list, the remaining cameras cannot be placed and parsing fails.
        while (list < QV_DEVICE_LIST_COUNT && (list == 8 || list == 9 || used[list] >= QV_DEVICE_LIST_CAPACITY))
            list++;
        if (list == QV_DEVICE_LIST_COUNT)
            return fail(error, top + ".cameras", "more cameras than the camera lists hold");
        // Ids start at 1000000 and step past any id already taken, so generated ids stay distinct
        // from listed devices' ids and from each other.
        while (ids.count(nextId))
            nextId++;
        FxDevice d;
        d.list = list;
        d.serial = serial;
        d.name = name;
        d.p2p = "ppcs";
        d.status = "online";
        d.deviceId = nextId++;
        d.caps.msc = 1;
        d.caps.speed = d.caps.download = d.caps.allowControl = 1;
        fx->devices.push_back(d);
        used[list]++;
        made++;
    }
    return true;
}

} // namespace

bool parseFixture(const char *data, size_t len, Fixture *out, std::string *error)
{
    // The size is checked before parsing, so an oversized text is never handed to cJSON.
    if (len > FIXTURE_MAX_BYTES)
        return fail(error, "fixture", "larger than 1 MiB");
    Json root(cJSON_ParseWithLength(data, len));
    if (!root)
        return fail(error, "fixture", "not valid JSON");
    if (!cJSON_IsObject(root.get()))
        return fail(error, "fixture", "must be a JSON object");
    const cJSON *r = root.get();
    Fixture fx;
    const std::string top = "fixture";

    const cJSON *lat;
    if (!readObject(r, "latencyMs", &lat, top, error))
        return false;
    // Each latencyMs member maps a call name to 0..600000 ms. The name "default" sets
    // defaultLatencyMs instead of adding an entry, as in {"default": 50, "login": 2000}.
    for (const cJSON *e = lat ? lat->child : nullptr; e; e = e->next) {
        int v = 0;
        std::string key = e->string ? e->string : "";
        if (key.empty() || key.size() > 63)
            return fail(error, top + ".latencyMs", "call names have 1 to 63 bytes");
        if (!readInt(lat, e->string, &v, 0, 600000, top + ".latencyMs", error))
            return false;
        if (key == "default")
            fx.defaultLatencyMs = v;
        else
            fx.latencyMs[key] = v;
    }

    const cJSON *arr;
    if (!readArray(r, "accounts", &arr, 64, top, error))
        return false;
    std::set<std::string> names;
    std::set<int64_t> ids;
    int i = 0;
    for (const cJSON *e = arr ? arr->child : nullptr; e; e = e->next, i++) {
        FxAccount a;
        std::string p = top + ".accounts[" + std::to_string(i) + "]";
        if (!readAccount(e, &a, p, error))
            return false;
        // Both the account name and the userId must be unique across accounts, and the first
        // repeat is the one reported.
        if (!names.insert(a.account).second || !ids.insert(a.userId).second)
            return fail(error, p, "account or userId appears twice");
        fx.accounts.push_back(a);
    }
    if (fx.accounts.empty())
        return fail(error, top + ".accounts", "at least one account is needed");

    const cJSON *qr;
    if (!readObject(r, "qr", &qr, top, error))
        return false;
    if (qr) {
        std::string p = top + ".qr";
        if (!readTextList(qr, "servers", &fx.qr.servers, 16, 255, p, error) ||
            !readTextList(qr, "failingServers", &fx.qr.failingServers, 16, 255, p, error) ||
            !readInt(qr, "durationSecond", &fx.qr.durationSecond, 1, 86400, p, error) ||
            !readText(qr, "account", &fx.qr.account, 63, p, error) ||
            !readInt(qr, "autoConfirmAfterMs", &fx.qr.autoConfirmAfterMs, 0, 86400000, p, error))
            return false;
        // qr.account must name a parsed account, which is why accounts are read first.
        if (!fx.qr.account.empty() && !names.count(fx.qr.account))
            return fail(error, p + ".account", "no such account");
    }
    // These defaults apply when qr is absent or leaves the fields empty: two loopback servers, and
    // the first account.
    if (fx.qr.servers.empty())
        fx.qr.servers = {"http://127.0.0.1:18080/qr/a", "http://127.0.0.1:18080/qr/b"};
    if (fx.qr.account.empty())
        fx.qr.account = fx.accounts.front().account;

    const cJSON *o;
    if (!readObject(r, "mqtt", &o, top, error))
        return false;
    // mqtt, oss and update reuse o; an absent object leaves its settings at their defaults.
    if (o && (!readText(o, "host", &fx.mqtt.host, 127, top + ".mqtt", error) ||
              !readInt(o, "port", &fx.mqtt.port, 0, 65535, top + ".mqtt", error) ||
              !readInt(o, "ssl", &fx.mqtt.ssl, 0, 1, top + ".mqtt", error)))
        return false;
    if (!readObject(r, "oss", &o, top, error))
        return false;
    if (o && (!readText(o, "endpoint", &fx.oss.endpoint, 63, top + ".oss", error) ||
              !readText(o, "bucket", &fx.oss.bucket, 31, top + ".oss", error)))
        return false;
    if (!readObject(r, "update", &o, top, error))
        return false;
    if (o && (!readText(o, "versionId", &fx.update.versionId, 63, top + ".update", error) ||
              !readText(o, "upgradeUrl", &fx.update.upgradeUrl, 255, top + ".update", error) ||
              !readText(o, "upgradeRequire", &fx.update.upgradeRequire, 1, top + ".update", error) ||
              !readText(o, "des", &fx.update.des, 2047, top + ".update", error) ||
              !readInt(o, "packageBytes", &fx.update.packageBytes, 0, 64 << 20, top + ".update", error) ||
              !readInt(o, "packageKBps", &fx.update.packageKBps, 0, 1 << 20, top + ".update", error) ||
              !readText(o, "packageSha256", &fx.update.packageSha256, 64, top + ".update", error)))
        return false;
    if (!readObject(r, "live", &o, top, error))
        return false;
    if (o) {
        const cJSON *until = cJSON_GetObjectItemCaseSensitive(o, "untilNow");
        if (until && !cJSON_IsBool(until))
            return fail(error, top + ".live.untilNow", "must be true or false");
        // An absent untilNow reads as false, because cJSON_IsTrue is false for a null item.
        fx.live.untilNow = cJSON_IsTrue(until);
        if (!readInt(o, "alarmPushSeconds", &fx.live.alarmPushSeconds, 0, 3600, top + ".live", error))
            return false;
    }

    if (!readArray(r, "devices", &arr, QV_DEVICE_LIST_COUNT * QV_DEVICE_LIST_CAPACITY, top, error))
        return false;
    i = 0;
    // Each device is checked against those before it, so of two entries sharing a serial, the
    // later one is reported.
    for (const cJSON *e = arr ? arr->child : nullptr; e; e = e->next, i++) {
        FxDevice d;
        std::string p = top + ".devices[" + std::to_string(i) + "]";
        if (!parseDevice(e, &d, p, error) || !checkDeviceFits(fx, d, p, error))
            return false;
        fx.devices.push_back(d);
    }
    // Generated cameras come after the listed devices, so they take only the slots left over and
    // avoid the listed serials.
    if (!addGeneratedCameras(r, &fx, top, error))
        return false;
    if (!parseAlarms(r, &fx.alarms, error))
        return false;
    // Each alarm key must be the serial of a device without channels, or of a channel whose state
    // is not 0. The own serial of a device that has channels does not qualify.
    for (const auto &a : fx.alarms) {
        bool known = false;
        for (const FxDevice &d : fx.devices) {
            known = known || (d.serial == a.first && d.channels.empty());
            for (const FxChannel &ch : d.channels)
                known = known || (ch.serial == a.first && ch.state != 0);
        }
        if (!known)
            return fail(error, top + ".alarms." + a.first, "no camera or channel with that serial");
    }
    *out = std::move(fx);
    // out is filled only here, so any earlier failure leaves the caller's Fixture unchanged.
    return true;
}

std::string demoFixtureText()
{
    // Reads the demo fixture from the Qt resource bundle; if the file cannot be opened, the result
    // is an empty string.
    QFile f(QStringLiteral(":/qvplayer/demo_fixture.json"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll().toStdString();
}

} // namespace qvemu
