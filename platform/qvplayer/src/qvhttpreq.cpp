// The HTTP interface: each request snapshots what it needs on the caller's thread and goes
// through the cloud seam; synchronous lookups read the records under the right lock.
#include "QVHttpReq.h"

#include "camera_view.h"
#include "emu_cloud.h"
#include "emu_storage.h"
#include "transfer.h"
#include "json.h"
#include "platform_log.h"

#include <cjson/cJSON.h>

#include <algorithm>
#include <cstring>
#include <memory>

using namespace qvemu;

namespace {

// Adapts a map callback to an answer handler; a null callback simply drops the answer.
std::function<void(Answer &)> mapReply(QVMapCallback cb)
{
    return [cb](Answer &a) {
        if (cb)
            cb(a.code, a.map);
    };
}

// Builds the journal's argument text: {"x","y"} gives "(x,y)" and an empty list gives "()". A
// comma goes in only once something follows "(", so {"", "y"} gives "(y)".
std::string args(std::initializer_list<std::string> parts)
{
    std::string s = "(";
    for (const std::string &p : parts)
        s += (s.size() > 1 ? "," : "") + p;
    return s + ")";
}

Cloud &cloud()
{
    return Cloud::get();
}

// Reads one capability field through a pointer to member, under the cloud mutex; an unknown serial
// gives 0.
int capOf(const char *sn, int32_t QVCaps::*field)
{
    std::lock_guard<std::recursive_mutex> lock(cloud().mutex());
    const QVCaps *c = cloud().caps(str(sn));
    return c ? c->*field : 0;
}

} // namespace

// Zeroing leaves every day-table pointer null, which clearData's delete[] then accepts.
QVHttpReq::QVHttpReq()
{
    std::memset(deviceList, 0, sizeof deviceList);
    std::memset(nvrChannels, 0, sizeof nvrChannels);
}

QVHttpReq::~QVHttpReq() = default;

void QVHttpReq::setLngType(const char *lang)
{
    std::lock_guard<std::recursive_mutex> lock(cloud().mutex());
    // The stored language is cut to at most 7 characters before it is journalled.
    cloud().lang = str(lang).substr(0, 7);
    cloud().journalLine("call", "setLngType", args({cloud().lang}));
}

void QVHttpReq::updateLanguageType(const char *lang, QVCodeCallback cb)
{
    std::string l = str(lang);
    cloud().call("updateLanguageType", args({l}), Lane::Http, false, [l] {
        // The empty string is in the list, so an empty language is accepted; anything not listed
        // gets BAD_REQUEST.
        static const char *known[] = {"zh", "en", "ko", "cz", ""};
        bool ok = std::any_of(std::begin(known), std::end(known), [&](const char *k) { return l == k; });
        return code(ok ? OK : BAD_REQUEST);
    }, codeReply(cb));
}

void QVHttpReq::redirect(int brandNo, const char *server, const char *country, const char *phone,
                         const char *acc, QVCodeCallback cb)
{
    std::string s = str(server), a = str(acc);
    cloud().call("redirect", args({std::to_string(brandNo), s, str(country), str(phone), a}),
                 Lane::Http, false, [brandNo, s, a] {
                     // Only brand 39 with a non-empty server is accepted; after that the answer
                     // depends only on whether the account exists.
                     if (brandNo != 39 || s.empty())
                         return code(BAD_REQUEST);
                     return code(cloud().account(a) ? OK : UNKNOWN_ACCOUNT);
                 }, codeReply(cb));
}

void QVHttpReq::login(const char *country, const char *phone, const char *acc, const char *password,
                      QVCodeCallback cb)
{
    std::string c = str(country), p = str(phone), a = str(acc), pw = str(password);
    // The journal gets the masked password; the login itself gets the real one.
    cloud().call("login", args({c, p, a, mask(pw)}), Lane::Http, false,
                 [c, p, a, pw] { return cloud().login(c, p, a, pw); }, codeReply(cb));
}

void QVHttpReq::logout(QVCodeCallback cb)
{
    Creds cr = credsOf(this);
    cloud().call("logout", "", Lane::Http, false, [cr] {
        // Only a valid session bumps the user's token epoch; logout answers OK either way.
        if (cloud().sessionValid(cr))
            cloud().tokenEpoch[cr.userId]++; // the token ends with the session
        return code(OK);
    }, codeReply(cb));
}

void QVHttpReq::getQrCodeInfo(QVTextCallback cb)
{
    cloud().call("getQrCodeInfo", "", Lane::Http, false, [] { return cloud().qrInfo(); }, textReply(cb));
}

void QVHttpReq::getQrCodeLoginInfo(const char *serverUrl, const std::string &qrText, QVTextCallback cb)
{
    std::string s = str(serverUrl), q = qrText;
    cloud().call("getQrCodeLoginInfo", args({s, q}), Lane::Http, false,
                 [s, q] { return cloud().qrPoll(s, q); }, textReply(cb));
}

// Day tables are freed across the whole capacity, not just deviceNum, before the memset wipes the
// pointers. Never-used slots hold null, which delete[] accepts.
void QVHttpReq::clearData()
{
    cloud().journalLine("call", "clearData", "");
    std::lock_guard<std::recursive_mutex> lock(deviceListMutex);
    for (int l = 0; l < QV_DEVICE_LIST_COUNT; l++) {
        for (int i = 0; i < QV_DEVICE_LIST_CAPACITY; i++) {
            delete[] deviceList[l][i].recInfo;
            delete[] deviceList[l][i].eventRecInfo;
        }
        deviceNum[l] = 0;
    }
    std::memset(deviceList, 0, sizeof deviceList);
    std::memset(nvrChannels, 0, sizeof nvrChannels);
    nvrChannelNum = 0;
    std::memset(countryCode, 0, sizeof countryCode);
    std::memset(phoneCode, 0, sizeof phoneCode);
    std::memset(account, 0, sizeof account);
    std::memset(token, 0, sizeof token);
    std::memset(iotServer, 0, sizeof iotServer);
    userId = 0;
    loginStatus = 0;
    mqttInfo = MqttInfo{};
}

void QVHttpReq::RegisterTokenInvalidCallback(QVTokenInvalidCallback cb)
{
    // Hooks are replaced under their own mutex; unregistering stores null rather than removing the
    // entry.
    std::lock_guard<std::mutex> lock(Hooks::get().mutex);
    Hooks::get().tokenInvalid = std::move(cb);
}

void QVHttpReq::UnregisterTokenInvalidCallback()
{
    std::lock_guard<std::mutex> lock(Hooks::get().mutex);
    Hooks::get().tokenInvalid = nullptr;
}

void QVHttpReq::getStatus1023(QVCodeCallback cb)
{
    Creds cr = credsOf(this);
    cloud().call("getStatus1023", "", Lane::Http, false,
                 [cr] { return code(cloud().sessionValid(cr) ? OK : SESSION_INVALID); }, codeReply(cb));
}

void QVHttpReq::getSoftWareUpgradeVersion(const char *identity, QVTextCallback cb)
{
    std::string id = str(identity);
    // An empty identity is refused before any fixture data is read.
    cloud().call("getSoftWareUpgradeVersion", args({id}), Lane::Http, false, [id] {
        if (id.empty())
            return code(BAD_REQUEST);
        const auto &u = cloud().fx.update;
        std::string url = u.upgradeUrl;
        std::string digest = u.packageSha256;
        // With no upgrade URL in the fixture but a package size above zero, a package of that size
        // is stored in object storage and its URL served. The SHA-256 is computed from those bytes
        // only when the fixture gives none. If the store fails, the URL stays empty.
        if (url.empty() && u.packageBytes > 0) {
            const std::string key = "client/" + u.versionId + ".pkg";
            const std::string bytes = emulatedPackage(u.versionId, size_t(u.packageBytes));
            if (Storage::get().put(cloud().fx.oss.bucket, key, bytes)) {
                url = storageObjectUrl(cloud().storageEndpoint(), cloud().fx.oss.bucket, key);
                if (digest.empty())
                    digest = sha256Hex(bytes);
            }
        }
        Json j(cJSON_CreateObject());
        cJSON *r = cJSON_AddObjectToObject(j.get(), "result");
        cJSON_AddStringToObject(r, "versionId", u.versionId.c_str());
        cJSON_AddStringToObject(r, "upgradeUrl", url.c_str());
        cJSON_AddStringToObject(r, "upgradeRequire", u.upgradeRequire.c_str());
        cJSON_AddStringToObject(r, "des", u.des.c_str());
        // sha256 is left out of the reply entirely when no digest is known.
        if (!digest.empty())
            cJSON_AddStringToObject(r, "sha256", digest.c_str());
        Answer a;
        a.text = printJson(j.get());
        return a;
    }, textReply(cb));
}

void QVHttpReq::getCloudSourceOssToken(QVTextCallback cb)
{
    Creds cr = credsOf(this);
    cloud().call("getCloudSourceOssToken", "", Lane::Http, false, [cr] { return cloud().ossToken(cr); },
                 textReply(cb));
}

void QVHttpReq::getAppOssToken(int64_t deviceId, QVTextCallback cb)
{
    Creds cr = credsOf(this);
    cloud().call("getAppOssToken", args({std::to_string(deviceId)}), Lane::Http, false,
                 [cr] { return cloud().ossToken(cr); }, textReply(cb));
}

void QVHttpReq::getPresetPoint(int64_t deviceId, int channel, QVTextCallback cb)
{
    Creds cr = credsOf(this);
    cloud().call("getPresetPoint", args({std::to_string(deviceId), std::to_string(channel)}), Lane::Http, false,
                 [cr, deviceId, channel] { return cloud().presetList(cr, deviceId, channel); }, textReply(cb));
}

void QVHttpReq::setPresetPoint(int64_t deviceId, int channel, const char *jsonText, QVCodeCallback cb)
{
    Creds cr = credsOf(this);
    std::string json = str(jsonText);
    cloud().call("setPresetPoint", args({std::to_string(deviceId), std::to_string(channel), json}), Lane::Http,
                 false, [cr, deviceId, channel, json] { return cloud().savePresetList(cr, deviceId, channel, json); },
                 codeReply(cb));
}

void QVHttpReq::jumpPresetPoint(const char *sn, const char *idxText, int channel, QVCodeCallback cb)
{
    Creds cr = credsOf(this);
    std::string s = str(sn), idx = str(idxText);
    cloud().call("jumpPresetPoint", args({s, idx, std::to_string(channel)}), Lane::Http, false,
                 [cr, s, idx, channel] { return cloud().jumpPreset(cr, s, idx, channel); }, codeReply(cb));
}

void QVHttpReq::saveWatchTowerPosition(const char *sn, const char *json, int channel, QVCodeCallback cb)
{
    // The value is stored under this numeric key, since writeDp stores only all-digit keys.
    writeDp("saveWatchTowerPosition", sn, channel, {{"1310998", str(json)}}, std::move(cb));
}

void QVHttpReq::getTavelIoTConfig(bool force, QVTextCallback cb)
{
    Creds cr = credsOf(this);
    cloud().call("getTavelIoTConfig", args({force ? "true" : "false"}), Lane::Http, false,
                 [cr] { return cloud().iotConfig(cr); }, textReply(cb));
}

void QVHttpReq::RegisterMqttOnMessageCallback(QVMqttMessageCallback cb)
{
    std::lock_guard<std::mutex> lock(Hooks::get().mutex);
    Hooks::get().mqttMessage = std::move(cb);
}

void QVHttpReq::RegisterMqttOnConnectCallback(QVMqttConnectCallback cb)
{
    std::lock_guard<std::mutex> lock(Hooks::get().mutex);
    Hooks::get().mqttConnect = std::move(cb);
}

void QVHttpReq::RegisterMqttOnCloseCallback(QVMqttCloseCallback cb)
{
    std::lock_guard<std::mutex> lock(Hooks::get().mutex);
    Hooks::get().mqttClose = std::move(cb);
}

void QVHttpReq::setTavelMQTT(MqttInfo *info)
{
    if (!info)
        return;
    // A null info is ignored here, whereas reconnectTavelMQTT deliberately passes null to
    // mqttStart.
    cloud().mqttStart(info, credsOf(this));
}

void QVHttpReq::reconnectTavelMQTT()
{
    cloud().mqttStart(nullptr, credsOf(this));
}

void QVHttpReq::stopTavelMQTT()
{
    cloud().mqttStop();
}

void QVHttpReq::getAllDeviceList(QVTextCallback cb, QVDeviceIconCallback perDevice)
{
    Creds cr = credsOf(this);
    // The icon folder is copied now, so the work runs with the value it had when the request was
    // made.
    std::string icons = downloadIconPath;
    cloud().call("getAllDeviceList", "", Lane::Http, false, [cr, icons] {
        return cloud().deviceList(cr, icons);
    }, [cb, perDevice](Answer &a) {
        // Each serial in the answer goes to perDevice first, then the whole text goes to cb.
        if (perDevice)
            for (const std::string &sn : a.items)
                perDevice(sn.c_str());
        if (cb)
            cb(a.code, a.text);
    });
}

void QVHttpReq::refresh_all_dp(QVTextCallback cb)
{
    Creds cr = credsOf(this);
    cloud().call("refresh_all_dp", "", Lane::Http, false, [cr] { return cloud().refreshDp(cr); },
                 textReply(cb));
}

// Retires every listed record no longer present. Each one is freed and zeroed, along with any NVR
// channel entries that name it, unless a player still uses its serial. Returns true when at least
// one such record had to be kept.
bool QVHttpReq::updateToDeleteQVDevice()
{
    bool held = false;
    std::lock_guard<std::recursive_mutex> lock(deviceListMutex);
    for (int l = 0; l < QV_DEVICE_LIST_COUNT; l++) {
        for (int i = 0; i < deviceNum[l]; i++) {
            QVDevice &rec = deviceList[l][i];
            // An empty serial marks a slot already cleared.
            if (!rec.snNum[0] || rec.present)
                continue;
            if (serialInUse(rec.snNum)) { // a player is still logged in to it
                held = true;
                continue;
            }
            for (int t = 0; t < nvrChannelNum; t++)
                if (std::strcmp(nvrChannels[t].nvrSn, rec.snNum) == 0)
                    std::memset(&nvrChannels[t], 0, sizeof nvrChannels[t]);
            cloud().journalLine("note", "retired", rec.snNum);
            delete[] rec.recInfo;
            delete[] rec.eventRecInfo;
            std::memset(&rec, 0, sizeof rec);
        }
        // Only trailing empty slots shrink the count, so holes in the middle stay as zeroed
        // records. With [A present, B gone, C gone], deviceNum drops from 3 to 1; if C is still in
        // use, B is zeroed and the count stays 3.
        while (deviceNum[l] > 0 && !deviceList[l][deviceNum[l] - 1].snNum[0])
            deviceNum[l]--;
    }
    return held;
}

int QVHttpReq::find_device_by_sn(const char *sn, QVDevice *out)
{
    if (!sn || !sn[0] || !out)
        return 0;
    std::lock_guard<std::recursive_mutex> lock(deviceListMutex);
    for (int l = 0; l < QV_DEVICE_LIST_COUNT; l++)
        for (int i = 0; i < deviceNum[l]; i++) {
            const QVDevice &rec = deviceList[l][i];
            // The comparison is bounded by the serial field's size, and records not marked present
            // are never returned.
            if (!rec.present || std::strncmp(rec.snNum, sn, sizeof rec.snNum) != 0)
                continue;
            // The copy keeps its own day tables: two players must never share one.
            video_time_t *r = out->recInfo, *e = out->eventRecInfo;
            *out = rec;
            out->recInfo = r;
            out->eventRecInfo = e;
            return 1;
        }
    return 0;
}

void QVHttpReq::update_device_status(const char *sn, const char *status)
{
    std::string s = str(sn), st = str(status);
    // The status must fit with its terminator: a status of exactly sizeof(statusText) bytes is
    // already refused, as is an empty serial.
    if (s.empty() || st.size() >= sizeof(QVDevice::statusText)) {
        sdkLog(4, "update_device_status: refused (serial %zu bytes, status %zu bytes)", s.size(), st.size());
        return;
    }
    // The GUI reads statusText without a lock, so the write happens on the answer thread.
    Dispatcher::get().deliver(Lane::Http, [this, s, st] {
        std::lock_guard<std::recursive_mutex> lock(deviceListMutex);
        for (int l = 0; l < QV_DEVICE_LIST_COUNT; l++)
            for (int i = 0; i < deviceNum[l]; i++)
                if (s == deviceList[l][i].snNum)
                    copyText(deviceList[l][i].statusText, sizeof deviceList[l][i].statusText, st);
    });
}

void QVHttpReq::find_cap_by_sn_replace_cap(const char *channelSn, QVDevice *out)
{
    if (!out)
        return;
    std::lock_guard<std::recursive_mutex> lock(cloud().mutex());
    // For an unknown channel serial, out keeps its old caps unchanged.
    if (const QVCaps *c = cloud().caps(str(channelSn)))
        out->caps = *c;
}

void QVHttpReq::analysis_dev_cap(const char *capText, QVMap &out)
{
    if (!capText)
        return;
    // Parsing stops at the end of the string or at the capability-text buffer size, whichever
    // comes first.
    Json j(cJSON_ParseWithLength(capText, strnlen(capText, sizeof(QVChannelRecord::capText))));
    if (!cJSON_IsObject(j.get()))
        return;
    for (const cJSON *e = j->child; e; e = e->next) {
        if (!e->string)
            continue;
        // Numbers become integer text (valueint drops any fraction), strings are taken as they
        // are, and arrays or objects are printed back as JSON.
        if (cJSON_IsNumber(e))
            out[e->string] = std::to_string(e->valueint);
        else if (cJSON_IsString(e))
            out[e->string] = e->valuestring;
        else
            out[e->string] = printJson(e);
    }
}

// Registers a device's capabilities from a string map, replacing any earlier entry for that
// serial. Missing keys take the listed defaults, and text atoi cannot read becomes 0. The serial
// must be 1..31 characters or nothing is stored.
void QVHttpReq::check_is_exist_or_copy(const QVMap &map)
{
    auto get = [&map](const char *k, int def) {
        auto it = map.find(k);
        return it == map.end() ? def : std::atoi(it->second.c_str());
    };
    auto sn = map.find("sn");
    if (sn == map.end() || sn->second.empty() || sn->second.size() > 31)
        return;
    QVCaps c{};
    struct
    {
        const char *key;
        int32_t *field;
        int def;
    } fields[] = {{"msc", &c.msc, 1}, {"zmf", &c.zmf, 0}, {"ptz", &c.ptz, 0}, {"moc", &c.moc, 0},
                  {"vtk", &c.vtk, 0}, {"pet", &c.pet, 0}, {"wtl", &c.wtl, 0},
                  {"dayNight", &c.dayNight, 0}, {"humidity", &c.humidity, 0},
                  {"temperature", &c.temperature, 0}, {"csf", &c.csf, 0}, {"evt", &c.evt, 0},
                  {"speed", &c.speed, 1}, {"download", &c.download, 1},
                  {"allowControl", &c.allowControl, 1}, {"preset", &c.preset, 0}, {"aov", &c.aov, 0}};
    for (auto &f : fields)
        *f.field = get(f.key, f.def);
    // The lens count is clamped to 0..QV_MAX_LENS, so the loop below stays inside lensIds.
    c.msc = std::max(0, std::min<int>(c.msc, QV_MAX_LENS));
    auto ids = map.find("lensIds");
    Json arr = ids == map.end() ? nullptr : parseJson(ids->second);
    // Lens ids come from the "lensIds" JSON array; any position missing or not a number falls back
    // to its index. msc "2" with lensIds "[5]" gives {5, 1}.
    for (int i = 0; i < c.msc; i++) {
        const cJSON *e = cJSON_IsArray(arr.get()) ? cJSON_GetArrayItem(arr.get(), i) : nullptr;
        c.lensIds[i] = cJSON_IsNumber(e) ? e->valueint : i;
    }
    std::lock_guard<std::recursive_mutex> lock(cloud().mutex());
    cloud().registeredCaps[sn->second] = c;
}

void QVHttpReq::changeDeviceName(int kindCode, int zero, int64_t deviceId, const char *nameUtf8,
                                 QVCodeCallback cb)
{
    Creds cr = credsOf(this);
    std::string name = str(nameUtf8);
    cloud().call("changeDeviceName", args({std::to_string(kindCode), std::to_string(deviceId), name}),
                 Lane::Http, false, [cr, deviceId, name] {
                     if (!cloud().sessionValid(cr))
                         return cloud().refused();
                     // Names must be 1..95 bytes. A device with either rename lock set answers
                     // RENAME_LOCKED, and an unknown deviceId answers BAD_REQUEST.
                     if (name.empty() || name.size() > 95)
                         return code(BAD_REQUEST);
                     for (FxDevice &d : cloud().fx.devices) {
                         if (d.deviceId != deviceId)
                             continue;
                         if (d.renameLocks[0] || d.renameLocks[1])
                             return code(RENAME_LOCKED);
                         d.name = name;
                         return code(OK);
                     }
                     return code(BAD_REQUEST);
                 }, codeReply(cb));
}

void QVHttpReq::rebootDevice(const char *sn, int channel, QVCodeCallback cb)
{
    writeDp("rebootDevice", sn, channel, {}, std::move(cb));
}

void QVHttpReq::getiotProperty(const char *sn, const char *deviceName, int deviceType, QVMapCallback cb)
{
    Creds cr = credsOf(this);
    std::string s = str(sn);
    cloud().call("getiotProperty", args({s, std::to_string(deviceType)}), Lane::Http, false, [cr, s] {
        if (!cloud().sessionValid(cr))
            return cloud().refused();
        // Always channel 0; the answer carries a copy of the whole data-point map.
        QVMap *dp = cloud().dpOf(s, 0);
        Answer a = code(dp ? OK : BAD_REQUEST);
        if (dp)
            a.map = *dp;
        return a;
    }, mapReply(cb));
}

void QVHttpReq::getiotChanProperty(const char *nvrSn, const char *nvrName, int channel, int deviceType,
                                   QVMapCallback cb)
{
    Creds cr = credsOf(this);
    std::string s = str(nvrSn);
    cloud().call("getiotChanProperty", args({s, std::to_string(channel), std::to_string(deviceType)}),
                 Lane::Http, false, [cr, s, channel] {
                     if (!cloud().sessionValid(cr))
                         return cloud().refused();
                     if (!cloud().device(s))
                         return code(BAD_REQUEST);
                     const FxChannel *ch = cloud().channelAt(s, channel);
                     Answer a;
                     // The serial is reported only for a channel that exists with a non-zero
                     // state. State stays 0 with no serial, and is 1 for "online", 3 for
                     // "dormancy" and 2 for any other status.
                     std::string serial = ch && ch->state ? ch->serial : "";
                     a.map["61"] = serial;
                     int state = 0;
                     if (!serial.empty()) {
                         std::string st = cloud().statusOf(serial);
                         state = st == "online" ? 1 : st == "dormancy" ? 3 : 2;
                     }
                     a.map["67"] = std::to_string(state);
                     return a;
                 }, mapReply(cb));
}

QVMap QVHttpReq::getDeviceCapMapFromCache(const char *sn)
{
    // Returns a copy taken under the lock, or an empty map for an unknown serial.
    std::lock_guard<std::recursive_mutex> lock(cloud().mutex());
    const FxDevice *d = cloud().device(str(sn));
    return d ? d->capMap : QVMap();
}

std::string QVHttpReq::getDeviceDpValueFromCache(const char *sn, const char *idText)
{
    std::lock_guard<std::recursive_mutex> lock(cloud().mutex());
    QVMap *dp = cloud().dpOf(str(sn), 0);
    if (!dp)
        return {};
    auto it = dp->find(str(idText));
    return it == dp->end() ? std::string() : it->second;
}

void QVHttpReq::getIotDeviceDpInfo(const char *sn, int id, int zero, int channel, QVMapCallback cb)
{
    // Passing the address of the local id is fine, since getIoTDeviceConfig copies the ids before
    // it returns.
    getIoTDeviceConfig(sn, &id, 1, zero, channel, std::move(cb));
}

void QVHttpReq::getIoTDeviceConfig(const char *sn, const int *ids, int count, int zero, int channel,
                                   QVMapCallback cb)
{
    Creds cr = credsOf(this);
    std::string s = str(sn);
    std::vector<int> idList;
    // At most 64 ids are taken, and a null array gives an empty list.
    for (int i = 0; ids && i < count && i < 64; i++)
        idList.push_back(ids[i]);
    std::string idText;
    for (int id : idList)
        idText += (idText.empty() ? "" : " ") + std::to_string(id);
    cloud().call("getIoTDeviceConfig", args({s, idText, std::to_string(channel)}), Lane::Http, false,
                 [cr, s, idList, channel] {
                     if (!cloud().sessionValid(cr))
                         return cloud().refused();
                     QVMap *dp = cloud().dpOf(s, channel);
                     if (!dp)
                         return code(BAD_REQUEST);
                     // When id 114 is asked for, sdCardRead updates the map first, so the values
                     // read below include its result.
                     if (std::find(idList.begin(), idList.end(), 114) != idList.end())
                         cloud().sdCardRead(s, channel, dp);
                     Answer a;
                     for (int id : idList) {
                         auto it = dp->find(std::to_string(id));
                         // The answer is keyed by the low 16 bits of each id: 65543 comes back as
                         // "7". Ids not in the map are simply absent.
                         if (it != dp->end()) // keyed by the short id
                             a.map[std::to_string(id & 0xFFFF)] = it->second;
                     }
                     return a;
                 }, mapReply(cb));
}

// Shared by every data-point write. Only non-empty, all-digit keys are stored in the channel's
// map, but every pair reaches moveOptics. So "feed" or "zmf" changes only the optics, not the map.
// dpChanged runs even for an empty set such as rebootDevice's.
void QVHttpReq::writeDp(const char *call, const char *sn, int channel, QVMap values, QVCodeCallback cb)
{
    Creds cr = credsOf(this);
    std::string s = str(sn), text;
    for (const auto &v : values)
        text += (text.empty() ? "" : ";") + v.first + "=" + v.second;
    cloud().call(call, args({s, std::to_string(channel), text}), Lane::Http, false,
                 [cr, s, channel, values] {
                     if (!cloud().sessionValid(cr))
                         return cloud().refused();
                     QVMap *dp = cloud().dpOf(s, channel);
                     if (!dp)
                         return code(BAD_REQUEST);
                     for (const auto &v : values)
                         if (!v.first.empty() && v.first.find_first_not_of("0123456789") == std::string::npos)
                             (*dp)[v.first] = v.second;
                     moveOptics(dp, values);
                     cloud().dpChanged(dp);
                     return code(OK);
                 }, codeReply(cb));
}

void QVHttpReq::setImageFlip(const char *sn, const char *value, int channel, QVCodeCallback cb)
{
    writeDp("setImageFlip", sn, channel, {{"1114214", str(value)}}, std::move(cb));
}

void QVHttpReq::setLightColor(const char *sn, const char *value, int channel, QVCodeCallback cb)
{
    writeDp("setLightColor", sn, channel, {{"1179761", str(value)}}, std::move(cb));
}

void QVHttpReq::setNightVisionColor(const char *sn, const char *value, int channel, QVCodeCallback cb)
{
    writeDp("setNightVisionColor", sn, channel, {{"1179857", str(value)}}, std::move(cb));
}

void QVHttpReq::setMic(const char *sn, const char *value, int channel, QVCodeCallback cb)
{
    writeDp("setMic", sn, channel, {{"1114319", str(value)}}, std::move(cb));
}

void QVHttpReq::setPetFeed(const char *sn, int value, int channel, QVCodeCallback cb)
{
    writeDp("setPetFeed", sn, channel, {{"feed", std::to_string(value)}}, std::move(cb));
}

void QVHttpReq::setPtz(const char *sn, const QVMap &values, int channel, QVCodeCallback cb)
{
    writeDp("setPtz", sn, channel, values, std::move(cb));
}

void QVHttpReq::setZmf(const char *sn, const char *json, int channel, QVCodeCallback cb)
{
    writeDp("setZmf", sn, channel, {{"zmf", str(json)}}, std::move(cb));
}

// Each check returns the registered capability value, or 0 when the serial has no registration.
int QVHttpReq::check_is_msc(const char *sn) { return capOf(sn, &QVCaps::msc); }
int QVHttpReq::check_is_zmf(const char *sn) { return capOf(sn, &QVCaps::zmf); }
int QVHttpReq::check_is_ptz(const char *sn) { return capOf(sn, &QVCaps::ptz); }
int QVHttpReq::check_is_moc(const char *sn) { return capOf(sn, &QVCaps::moc); }
int QVHttpReq::check_is_vtk(const char *sn) { return capOf(sn, &QVCaps::vtk); }
int QVHttpReq::check_is_pet(const char *sn) { return capOf(sn, &QVCaps::pet); }
int QVHttpReq::check_is_wtl(const char *sn) { return capOf(sn, &QVCaps::wtl); }
int QVHttpReq::check_is_daynight_or_fullcolor(const char *sn) { return capOf(sn, &QVCaps::dayNight); }
int QVHttpReq::check_is_humidity(const char *sn) { return capOf(sn, &QVCaps::humidity); }
int QVHttpReq::check_is_temperature(const char *sn) { return capOf(sn, &QVCaps::temperature); }
int QVHttpReq::check_is_csf(const char *sn) { return capOf(sn, &QVCaps::csf); }
int QVHttpReq::check_is_evt(const char *sn) { return capOf(sn, &QVCaps::evt); }
int QVHttpReq::check_is_speed_support(const char *sn) { return capOf(sn, &QVCaps::speed); }
int QVHttpReq::check_is_download_support(const char *sn) { return capOf(sn, &QVCaps::download); }

// Streams come from the cached capability map of the device's serial. With bps2
// {"100":500,"101":0,"102":3000}, the list is [100,102]: current 100 gives 102, 102 wraps to 100,
// and an unlisted 101 gives 100.
int QVHttpReq::check_is_stream_id(const char *sn, int current)
{
    // The streams a device offers are the non-zero members of its "bps2" map; the next one
    // after the current (wrapping) is offered, none when there is only one.
    QVMap caps = getDeviceCapMapFromCache(sn);
    std::vector<int> streams;
    Json j = parseJson(caps["bps2"]);
    for (const cJSON *e = cJSON_IsObject(j.get()) ? j->child : nullptr; e; e = e->next)
        if (e->string && cJSON_IsNumber(e) && e->valueint)
            streams.push_back(std::atoi(e->string));
    std::sort(streams.begin(), streams.end());
    if (streams.size() < 2)
        return 0;
    auto it = std::find(streams.begin(), streams.end(), current);
    if (it == streams.end() || ++it == streams.end())
        return streams.front();
    return *it;
}

int *QVHttpReq::get_v_id(const char *sn)
{
    std::lock_guard<std::recursive_mutex> lock(cloud().mutex());
    const QVCaps *c = cloud().caps(str(sn));
    // Null for an unknown serial or one with no lenses.
    if (!c || c->msc <= 0)
        return nullptr;
    auto &slot = cloud().lensStore[str(sn)]; // map nodes never move: the pointer stays valid
    // Each call overwrites the serial's stored ids in place, so an earlier returned pointer sees
    // the new values.
    std::copy(std::begin(c->lensIds), std::end(c->lensIds), slot.begin());
    return slot.data();
}

bool QVHttpReq::isAllowControl(QVDevice *device)
{
    // A null device reads as not allowed; checkIsSupporPreset treats null the same way.
    return device && device->caps.allowControl != 0;
}

bool QVHttpReq::checkIsSupporPreset(QVDevice *device)
{
    return device && device->caps.preset != 0;
}
