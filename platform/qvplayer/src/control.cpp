// Test and demo control of the emulated cloud.
#include "qvemu_control.h"

#include "QVHttpReq.h"
#include "emu_cloud.h"
#include "json.h"
#include "emu_storage.h"
#include "platform_log.h"
#include "qvplayer.h"

#include <cjson/cJSON.h>

#include <memory>

namespace qvemu {

namespace {

Cloud &cloud()
{
    return Cloud::get();
}

} // namespace

Control &control()
{
    static Control c;
    return c;
}

// Parsing comes first, so a bad fixture leaves the running cloud and the request interface's data
// untouched; only a parsed fixture clears that data and reloads the cloud.
bool Control::loadFixture(const std::string &json, std::string *error)
{
    Fixture fx;
    if (!parseFixture(json.data(), json.size(), &fx, error))
        return false;
    getQVHttpReqInterface()->clearData();
    cloud().load(fx);
    return true;
}

void Control::loadDemo()
{
    // The demo without its live clock: the same answers on every run and at any hour.
    const std::string text = demoFixtureText();
    Fixture fx;
    std::string error;
    if (!parseFixture(text.data(), text.size(), &fx, &error))
        return;
    // Empties the live settings, which hold the periodic alarm push and the until-now cutoff, so
    // the demo neither pushes alarms nor depends on the wall clock.
    fx.live = {};
    getQVHttpReqInterface()->clearData();
    cloud().load(fx);
}

void Control::loadStartupFixture()
{
    Fixture fx = startupFixture();
    getQVHttpReqInterface()->clearData();
    cloud().load(fx);
}

std::vector<std::string> Control::journal() const
{
    std::lock_guard<std::recursive_mutex> lock(cloud().mutex());
    return cloud().journal;
}

void Control::clearJournal()
{
    std::lock_guard<std::recursive_mutex> lock(cloud().mutex());
    cloud().journal.clear();
}

// Faults queue per call name in the order they are added. Cloud::call uses the front one for the
// next n calls of that name and then drops it; n <= 0 adds nothing.
void Control::failNext(const std::string &call, int code, int n, const std::string &text)
{
    if (n <= 0)
        return;
    std::lock_guard<std::recursive_mutex> lock(cloud().mutex());
    cloud().faults[call].push_back({code, text, n});
}

void Control::dropLogin(const std::string &sn, int n)
{
    std::lock_guard<std::recursive_mutex> lock(cloud().mutex());
    cloud().journalLine("control", "dropLogin", sn + " " + std::to_string(n));
    // A negative n is journaled but adds nothing. playerLogin spends one count per login of that
    // serial, answering -1 with viaSecond set.
    cloud().droppedLogins[sn] += n > 0 ? n : 0;
}

int Control::disconnectPlayer(const std::string &sn)
{
    // cutPlayers unbinds every matching player and takes its link out, so a second call finds none
    // of them.
    std::vector<std::function<void(int)>> links = cutPlayers(sn);
    cloud().journalLine("control", "disconnectPlayer", sn + " " + std::to_string(links.size()));
    // Each link is scheduled with zero latency, so it runs on the SDK thread after the current
    // job, and is then delivered on the Player lane with -1.
    for (auto &link : links)
        Dispatcher::get().schedule(0, [link] { Dispatcher::get().deliver(Lane::Player, [link] { link(-1); }); });
    return int(links.size());
}

void Control::setLatency(const std::string &call, int ms)
{
    std::lock_guard<std::recursive_mutex> lock(cloud().mutex());
    // Overrides the fixture's latency for this call name (see Cloud::latencyOf); negative values
    // count as 0.
    cloud().latency[call] = ms < 0 ? 0 : ms;
}

void Control::holdAnswers(const std::string &call, bool hold)
{
    std::lock_guard<std::recursive_mutex> lock(cloud().mutex());
    // A held call is journaled and never answered; releasing it does not replay calls already
    // held.
    if (hold)
        cloud().held.insert(call);
    else
        cloud().held.erase(call);
}

void Control::revokeSession(bool notify)
{
    std::lock_guard<std::recursive_mutex> lock(cloud().mutex());
    cloud().journalLine("control", "revokeSession", notify ? "notify" : "");
    // Bumping the epoch changes tokenFor for every account, so every token issued before fails
    // sessionValid from now on, and the storage keys derived from those tokens stop working too.
    for (const FxAccount &a : cloud().fx.accounts)
        cloud().tokenEpoch[a.userId]++;
    if (notify)
        cloud().mqttPush(1, "{\"params\":{\"result\":{\"msgid\":104,\"title\":\"session\"}}}");
}

bool Control::confirmQr(const std::string &account)
{
    std::lock_guard<std::recursive_mutex> lock(cloud().mutex());
    // An empty name takes the fixture's QR account; only the latest issued code can be confirmed,
    // and only for an account the fixture knows.
    std::string who = account.empty() ? cloud().fx.qr.account : account;
    if (cloud().qrs.empty() || !cloud().account(who))
        return false;
    Cloud::Qr &qr = cloud().qrs.back();
    // Age is measured on the dispatcher's virtual clock: with durationSecond 60, a code issued at
    // 1000 ms can be confirmed up to 61000 ms.
    if (Dispatcher::get().now() - qr.issuedMs > int64_t(cloud().fx.qr.durationSecond) * 1000)
        return false; // expired codes cannot be confirmed
    qr.confirmed = true;
    qr.account = who;
    cloud().journalLine("control", "confirmQr", qr.code);
    return true;
}

static const char *listChanged = "{\"params\":{\"result\":{\"msgid\":170,\"title\":\"device list\"}}}";

bool Control::addDevice(const std::string &deviceJson, std::string *error)
{
    Json j = parseJson(deviceJson);
    if (!j) {
        if (error)
            *error = "device: not valid JSON";
        return false;
    }
    FxDevice d;
    // The lock is taken only after the JSON parse and covers the fit check and the insert, so no
    // other cloud call sees the device half added.
    std::lock_guard<std::recursive_mutex> lock(cloud().mutex());
    if (!parseDevice(j.get(), &d, "device", error) || !checkDeviceFits(cloud().fx, d, "device", error))
        return false;
    cloud().fx.devices.push_back(d);
    // Seeds the device's status and data points the way Cloud::resetState does, so the new device
    // answers like one from the fixture.
    cloud().statuses[d.serial] = d.status;
    cloud().dps[d.serial] = d.dp;
    for (const FxChannel &c : d.channels)
        if (!c.serial.empty()) {
            // Channels without a serial get no status or data points of their own.
            cloud().statuses[c.serial] = c.state == 1 ? "online" : c.state == 3 ? "dormancy" : "offline";
            cloud().dps[c.serial] = c.dp;
        }
    cloud().journalLine("control", "addDevice", d.serial);
    cloud().mqttPush(1, listChanged);
    return true;
}

// Only the first device with that serial is removed; its status and data point entries stay in the
// cloud's maps.
bool Control::removeDevice(const std::string &sn)
{
    std::lock_guard<std::recursive_mutex> lock(cloud().mutex());
    auto &devs = cloud().fx.devices;
    for (auto it = devs.begin(); it != devs.end(); ++it)
        if (it->serial == sn) {
            devs.erase(it);
            cloud().journalLine("control", "removeDevice", sn);
            cloud().mqttPush(1, listChanged);
            return true;
        }
    return false;
}

bool Control::setStatus(const std::string &sn, const std::string &status)
{
    // The length is checked before locking; an empty status or one longer than 31 characters is
    // refused.
    if (status.empty() || status.size() > 31)
        return false;
    std::lock_guard<std::recursive_mutex> lock(cloud().mutex());
    const FxDevice *nvr = nullptr;
    if (!cloud().device(sn) && !cloud().channel(sn, &nvr))
        return false;
    cloud().statuses[sn] = status;
    // A channel's change marks its NVR, so the next refreshDp answer names that NVR.
    if (nvr)
        cloud().nvrChanged.insert(nvr->serial);
    cloud().journalLine("control", "setStatus", sn + "=" + status);
    return true;
}

void Control::setIotLink(bool up)
{
    std::lock_guard<std::recursive_mutex> lock(cloud().mutex());
    // Setting the same state again journals nothing and sends no event.
    if (cloud().iotUp == up)
        return;
    cloud().iotUp = up;
    cloud().journalLine("control", "setIotLink", up ? "up" : "down");
    // An event goes out only while an IoT user is set: cmd 1 with result "0" when up, 11 with
    // "disconnected" when down.
    if (cloud().iotUser)
        cloud().iotEvent(up ? 1 : 11, up ? "0" : "disconnected");
}

void Control::publish(int topic, const std::string &payload)
{
    // Any topic other than 2 goes out on topic 1.
    cloud().mqttPush(topic == 2 ? 2 : 1, payload);
}

void Control::raiseAlarm(const std::string &sn, const std::string &alert)
{
    // The name is read under the lock and the lock is released before the message is built and
    // published; an unknown serial gives an empty device name.
    std::string name;
    {
        std::lock_guard<std::recursive_mutex> lock(cloud().mutex());
        if (const FxDevice *d = cloud().device(sn))
            name = d->name;
    }
    Json j(cJSON_CreateObject());
    cJSON *r = cJSON_AddObjectToObject(cJSON_AddObjectToObject(j.get(), "params"), "result");
    cJSON_AddStringToObject(r, "msgid", "189");
    cJSON_AddStringToObject(r, "title", "alarm");
    cJSON_AddStringToObject(r, "alert", alert.c_str());
    cJSON_AddStringToObject(r, "licenseID", sn.c_str());
    cJSON_AddStringToObject(r, "deviceName", name.c_str());
    cJSON_AddStringToObject(r, "deviceID", sn.c_str());
    publish(1, printJson(j.get()));
}

bool Control::storedObject(const std::string &key, std::string *bytes, const std::string &bucket) const
{
    // An empty bucket means the fixture's storage bucket, read under the cloud lock.
    std::string b = bucket;
    if (b.empty()) {
        std::lock_guard<std::recursive_mutex> lock(cloud().mutex());
        b = cloud().fx.oss.bucket;
    }
    return Storage::get().object(b, key, bytes);
}

void Control::mqttDrop()
{
    std::lock_guard<std::recursive_mutex> lock(cloud().mutex());
    // Only a connected link is closed, so a second drop does nothing.
    if (!cloud().mqttConnected)
        return;
    cloud().mqttConnected = false;
    cloud().mqttClose();
}

int Control::mqttBrokerPort() const
{
    std::lock_guard<std::recursive_mutex> lock(cloud().mutex());
    // Reports 0 while the cloud marks its broker unavailable, whatever port the broker holds.
    return cloud().brokerUnavailable ? 0 : MqttBroker::get().port();
}

bool Control::stopMqttBroker()
{
    cloud().journalLine("control", "stopMqttBroker", "");
    return MqttBroker::get().stop();
}

bool Control::startMqttBroker()
{
    cloud().journalLine("control", "startMqttBroker", "");
    std::string why;
    if (MqttBroker::get().start(&why))
        return true;
    sdkLog(3, "emulated cloud: MQTT broker did not start (%s)", why.c_str());
    return false;
}

int64_t Control::now() const
{
    return Dispatcher::get().now();
}

void Control::advanceClock(int64_t ms)
{
    Dispatcher::get().advance(ms);
}

bool Control::waitIdle(int timeoutMs)
{
    // The log is flushed only after the dispatcher is idle; each wait may use the whole timeout,
    // so the call can take up to twice timeoutMs.
    return Dispatcher::get().waitIdle(timeoutMs) && flushLog(timeoutMs);
}

} // namespace qvemu
