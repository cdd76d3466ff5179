/*
 * Models the emulated cloud behind the SDK's requests: one Cloud object holds the loaded fixture
 * and the state it changes (statuses, data points, token epochs, QR codes, faults, latencies,
 * journal) under a recursive mutex. Cloud::call journals each request, applies any hold, fault or
 * latency set for its name, and schedules the model on the Dispatcher. The model runs later under
 * the lock and returns an Answer whose apply step and reply are delivered on the request's lane,
 * so the shared request interface is written there. Most model methods first check the session
 * token derived from the account and its epoch. A player registry ties live players to bound
 * serials, generations and disconnect links.
 */
#include "emu_cloud.h"
#include "json.h"

#include "camera_view.h"
#include "qvplayer.h"
#include "QVHttpReq.h"
#include "emu_storage.h"
#include "platform_log.h"

#include <cstdio>

#include <QCryptographicHash>
#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>

#include <cjson/cJSON.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

namespace qvemu {

namespace {


// Fixture channel states as status text: 1 online, 3 dormancy, any other value offline.
std::string channelStatus(int state)
{
    switch (state) {
    case 1: return "online";
    case 3: return "dormancy";
    default: return "offline";
    }
}

// The inverse of channelStatus, except that any text other than online or dormancy gives 2.
int channelState(const std::string &status)
{
    if (status == "online")
        return 1;
    if (status == "dormancy")
        return 3;
    return 2;
}

// lensIds has min(msc, QV_MAX_LENS) entries, so msc 0 gives an empty array.
std::string capsJson(const QVCaps &c)
{
    Json j(cJSON_CreateObject());
    const std::pair<const char *, int> items[] = {
        {"msc", c.msc}, {"zmf", c.zmf}, {"ptz", c.ptz}, {"moc", c.moc}, {"vtk", c.vtk},
        {"pet", c.pet}, {"wtl", c.wtl}, {"dayNight", c.dayNight}, {"humidity", c.humidity},
        {"temperature", c.temperature}, {"csf", c.csf}, {"evt", c.evt}, {"speed", c.speed},
        {"download", c.download}, {"allowControl", c.allowControl}, {"preset", c.preset},
        {"aov", c.aov}};
    for (const auto &i : items)
        cJSON_AddNumberToObject(j.get(), i.first, i.second);
    cJSON *ids = cJSON_AddArrayToObject(j.get(), "lensIds");
    for (int i = 0; i < c.msc && i < QV_MAX_LENS; i++)
        cJSON_AddItemToArray(ids, cJSON_CreateNumber(c.lensIds[i]));
    return printJson(j.get());
}

// Zeroes the whole record before giving it two fresh zeroed day tables; both counts start at -1
// and speed at 1.0.
void initRecord(QVDevice *rec)
{
    std::memset(rec, 0, sizeof *rec);
    rec->recInfo = new video_time_t[QV_DAY_TABLE_CAPACITY]();
    rec->eventRecInfo = new video_time_t[QV_DAY_TABLE_CAPACITY]();
    rec->cnt = -1;
    rec->eventCnt = -1;
    rec->speed = 1.0;
}

// The icon URL is built from the serial on a fixed local address; present = 1 marks the record as
// listed by the cloud.
void fillRecord(QVDevice *rec, const FxDevice &d)
{
    rec->category = d.list;
    rec->deviceId = d.deviceId;
    copyText(rec->snNum, sizeof rec->snNum, d.serial);
    copyText(rec->deviceName, sizeof rec->deviceName, d.name);
    rec->deviceType = d.type;
    rec->devKind = d.kind;
    copyText(rec->p2pKind, sizeof rec->p2pKind, d.p2p);
    copyText(rec->iconUrl, sizeof rec->iconUrl, "http://127.0.0.1:18080/icons/" + d.serial + ".png");
    rec->renameLock = d.renameLocks[0];
    rec->renameLock2 = d.renameLocks[1];
    rec->caps = d.caps;
    rec->present = 1;
}

// Slots with an empty NVR serial never match, so a cleared table is not found by name.
QVNvrChannelTable *tableOf(QVHttpReq *h, const char *nvrSn)
{
    for (int i = 0; i < h->nvrChannelNum; i++)
        if (h->nvrChannels[i].nvrSn[0] && std::strcmp(h->nvrChannels[i].nvrSn, nvrSn) == 0)
            return &h->nvrChannels[i];
    return nullptr;
}

// Channel states follow the cloud; the rows' own writes to the embedded records are kept.
void fillChannels(QVNvrChannelTable *t, QVDevice *nvrRec, const FxDevice &d,
                  const std::map<std::string, std::string> &statuses)
{
    t->channelNum = static_cast<int32_t>(d.channels.size());
    for (size_t i = 0; i < d.channels.size(); i++) {
        const FxChannel &ch = d.channels[i];
        QVChannelRecord &c = t->channels[i];
        // A row whose index, serial or parent record changed has its embedded record rebuilt from
        // the NVR's; otherwise only state, caps text, serial and parent pointer are refreshed, so
        // the row's own writes survive.
        bool fresh = c.index != ch.index || ch.serial != c.chnSn || c.nvr != nvrRec;
        c.index = ch.index;
        auto st = statuses.find(ch.serial);
        // A fixture state of 0 stays 0 with empty caps text; any other state follows the cloud
        // status, and a channel without a status reads as 2.
        c.state = ch.state == 0 ? 0 : channelState(st == statuses.end() ? "" : st->second);
        copyText(c.capText, sizeof c.capText, ch.state == 0 ? "" : capsJson(ch.caps));
        copyText(c.chnSn, sizeof c.chnSn, ch.serial);
        c.nvr = nvrRec;
        if (fresh) {
            c.device = *nvrRec;
            // The copied NVR record carries the NVR's day table pointers; clearing them keeps the
            // channel row from sharing those tables.
            c.device.recInfo = nullptr; // day tables belong to players and listed records
            c.device.eventRecInfo = nullptr;
            copyText(c.device.snNum, sizeof c.device.snNum, ch.serial);
            copyText(c.device.deviceName, sizeof c.device.deviceName, "CH" + std::to_string(ch.index));
            copyText(c.device.statusText, sizeof c.device.statusText, channelStatus(c.state));
            c.device.caps = ch.caps;
            c.device.parent = nvrRec;
        }
    }
}

void applyDeviceList(const std::vector<FxDevice> &devs, const std::map<std::string, std::string> &statuses)
{
    QVHttpReq *h = getQVHttpReqInterface();
    std::lock_guard<std::recursive_mutex> lock(h->deviceListMutex);
    // Marks the slots filled in this pass; after the loop every listed record not marked gets
    // present = 0 but keeps its slot and serial.
    bool seen[QV_DEVICE_LIST_COUNT][QV_DEVICE_LIST_CAPACITY] = {};
    for (const FxDevice &d : devs) {
        QVDevice *list = h->deviceList[d.list];
        int idx = -1;
        // An existing record with the serial is reused first; otherwise the first empty slot
        // anywhere in the list is initialised. With deviceNum 3 and slot 1 empty, a new device
        // takes slot 1 and deviceNum stays 3.
        for (int i = 0; i < h->deviceNum[d.list] && idx < 0; i++)
            if (list[i].snNum[0] && d.serial == list[i].snNum)
                idx = i;
        for (int i = 0; i < QV_DEVICE_LIST_CAPACITY && idx < 0; i++)
            if (!list[i].snNum[0]) {
                idx = i;
                initRecord(&list[i]);
            }
        if (idx < 0) {
            sdkLog(4, "device list %d full, %s left out", d.list, d.serial.c_str());
            continue;
        }
        fillRecord(&list[idx], d);
        seen[d.list][idx] = true;
        // deviceNum only grows here, so removed devices leave their slots counted.
        h->deviceNum[d.list] = std::max(h->deviceNum[d.list], idx + 1);
        if (d.channels.empty())
            continue;
        // Table order: the NVR's own table, then an empty slot below nvrChannelNum, then a new one
        // while capacity lasts; with none left the NVR stays listed without channels.
        QVNvrChannelTable *t = tableOf(h, d.serial.c_str());
        for (int i = 0; i < h->nvrChannelNum && !t; i++)
            if (!h->nvrChannels[i].nvrSn[0])
                t = &h->nvrChannels[i];
        if (!t && h->nvrChannelNum < QV_NVR_TABLE_CAPACITY)
            t = &h->nvrChannels[h->nvrChannelNum++];
        if (!t)
            continue;
        // A table taken from an empty slot is zeroed before its NVR serial is set.
        if (!t->nvrSn[0]) {
            std::memset(t, 0, sizeof *t);
            copyText(t->nvrSn, sizeof t->nvrSn, d.serial);
        }
        fillChannels(t, &list[idx], d, statuses);
    }
    for (int l = 0; l < QV_DEVICE_LIST_COUNT; l++)
        for (int i = 0; i < h->deviceNum[l]; i++)
            if (h->deviceList[l][i].snNum[0] && !seen[l][i])
                h->deviceList[l][i].present = 0;
}

// Icons are written only for serials that pass validSerial (fixture rule) and only inside the
// icon folder.
bool writeIcon(const QString &dir, const std::string &sn)
{
    // The folder is resolved to its canonical path and the icon must land directly inside it, so a
    // serial cannot place the file elsewhere.
    if (!validSerial(sn) || dir.isEmpty() || !QDir().mkpath(dir))
        return false;
    QString root = QFileInfo(dir).canonicalFilePath();
    QString path = root + "/" + QString::fromStdString(sn) + ".png";
    if (root.isEmpty() || QFileInfo(path).absolutePath() != root)
        return false;
    // Each serial gets a fixed hue from its hash (hash mod 360) with a 24 by 24 white square in
    // the middle of the 64 by 64 picture.
    uint h = qHash(QString::fromStdString(sn));
    QImage img(64, 64, QImage::Format_RGB32);
    img.fill(QColor::fromHsv(static_cast<int>(h % 360), 160, 200));
    for (int y = 20; y < 44; y++)
        for (int x = 20; x < 44; x++)
            img.setPixel(x, y, qRgb(255, 255, 255));
    QSaveFile f(path);
    // QSaveFile replaces the icon only when the whole PNG was written and committed.
    return f.open(QIODevice::WriteOnly) && img.save(&f, "PNG") && f.commit();
}

// Generations start at 1; a player without one reads as 0, which no guard accepts.
struct PlayerRegistry
{
    std::mutex mutex;
    std::map<const QVPlayer *, uint64_t> generation; // tells a new player at a reused address apart
    uint64_t nextGeneration = 0;
    std::map<QVPlayer *, std::string> serials;
    std::map<QVPlayer *, std::function<void(int)>> links;
};

PlayerRegistry &players()
{
    // Allocated once and never deleted, like the other process-wide objects here.
    static PlayerRegistry *r = new PlayerRegistry;
    return *r;
}

// A file that cannot be opened or exceeds FIXTURE_MAX_BYTES gives ok false and an empty string.
std::string readFile(const QString &path, bool *ok)
{
    QFile f(path);
    *ok = f.open(QIODevice::ReadOnly) && f.size() <= FIXTURE_MAX_BYTES;
    return *ok ? f.readAll().toStdString() : std::string();
}

Answer badRequest()
{
    Answer a;
    a.code = BAD_REQUEST;
    return a;
}

} // namespace

// The storage secret and security token handed out for a session token.
void storageKeys(const std::string &sessionToken, std::string *sk, std::string *sts)
{
    *sk = hexDigest("oss-sk:" + sessionToken, 40);
    *sts = "emu-sts." + hexDigest("oss-sts:" + sessionToken, 64);
}

// SHA-256 in lowercase hex is 64 characters; the first chars of them are kept, so chars above 64
// give all 64.
std::string hexDigest(const std::string &text, int chars)
{
    QByteArray h = QCryptographicHash::hash(QByteArray::fromStdString(text),
                                            QCryptographicHash::Sha256).toHex();
    return h.left(chars).toStdString();
}

// The journal shows only the length of answer texts, never their content.
std::string mask(const std::string &secret)
{
    return secret.empty() ? std::string("(empty)") : "(" + std::to_string(secret.size()) + " bytes)";
}

std::string str(const char *s)
{
    return s ? std::string(s) : std::string();
}

// The token is read only up to the array's size, so a token field without a NUL still yields a
// bounded string.
Creds credsOf(const QVHttpReq *h)
{
    return {std::string(h->token, strnlen(h->token, sizeof h->token)), h->userId};
}

Answer code(int c)
{
    Answer a;
    a.code = c;
    return a;
}

// A null callback is allowed: the answer is then dropped.
std::function<void(Answer &)> codeReply(std::function<void(int)> cb)
{
    return [cb](Answer &a) {
        if (cb)
            cb(a.code);
    };
}

std::function<void(Answer &)> textReply(std::function<void(int, const std::string &)> cb)
{
    return [cb](Answer &a) {
        if (cb)
            cb(a.code, a.text);
    };
}

// Truncates to cap - 1 bytes and zero-fills the rest of the field: cap 8 and "abcdefghij" give
// "abcdefg" followed by one NUL.
void copyText(char *dst, size_t cap, const std::string &src)
{
    size_t n = std::min(src.size(), cap - 1);
    std::memcpy(dst, src.data(), n);
    std::memset(dst + n, 0, cap - n);
}

Hooks &Hooks::get()
{
    static Hooks *h = new Hooks;
    return *h;
}

// Registering an address again gives it a new generation, so guards taken for the older player
// there fail.
void registerPlayer(QVPlayer *p)
{
    std::lock_guard<std::mutex> lock(players().mutex);
    players().serials[p] = "";
    players().generation[p] = ++players().nextGeneration;
}

// The guard holds the generation at the time of this call; a player not registered yet gets 0, so
// its guard always returns false.
std::function<bool()> playerGuard(const QVPlayer *p)
{
    std::lock_guard<std::mutex> lock(players().mutex);
    auto it = players().generation.find(p);
    const uint64_t gen = it == players().generation.end() ? 0 : it->second;
    return [p, gen] {
        std::lock_guard<std::mutex> lock(players().mutex);
        auto now = players().generation.find(p);
        return gen != 0 && now != players().generation.end() && now->second == gen;
    };
}

// Drops the answer when the player was unregistered or replaced at the same address before the
// answer arrived.
std::function<void(Answer &)> playerReply(const QVPlayer *p, std::function<void(QVMap)> cb)
{
    return [alive = playerGuard(p), cb = std::move(cb)](Answer &a) {
        if (cb && alive())
            cb(a.map);
    };
}

Answer playerResult(int result, const std::string &params)
{
    Answer a;
    a.map["result"] = std::to_string(result);
    if (!params.empty())
        a.map["params"] = params;
    return a;
}

void unregisterPlayer(QVPlayer *p)
{
    std::lock_guard<std::mutex> lock(players().mutex);
    players().serials.erase(p);
    players().links.erase(p);
    players().generation.erase(p);
}

void setPlayerSerial(QVPlayer *p, const std::string &sn)
{
    std::lock_guard<std::mutex> lock(players().mutex);
    auto it = players().serials.find(p);
    if (it != players().serials.end())
        it->second = sn;
    // Unbinding a player also discards its disconnect link, so disconnectPlayer cannot reach it.
    if (sn.empty())
        players().links.erase(p);
}

void setPlayerLink(QVPlayer *p, std::function<void(int)> link)
{
    std::lock_guard<std::mutex> lock(players().mutex);
    // A link is kept only for a player bound to a serial; before playerLogin succeeds it is
    // dropped.
    if (players().serials.count(p) && !players().serials[p].empty())
        players().links[p] = std::move(link);
}

std::vector<std::function<void(int)>> cutPlayers(const std::string &sn)
{
    std::vector<std::function<void(int)>> out;
    std::lock_guard<std::mutex> lock(players().mutex);
    for (auto &p : players().serials) {
        const std::string &target = p.second;
        // Matches a player bound exactly to sn, or bound as "nvr/channel" with sn the channel
        // part: "C1" matches "N1/C1", but "N1" does not match "N1/C1".
        bool match = !sn.empty() && (target == sn || (target.size() > sn.size() &&
                     target.compare(target.size() - sn.size() - 1, std::string::npos, "/" + sn) == 0));
        if (!match)
            continue;
        // The player is unbound and its link removed, so each link is returned once.
        p.second.clear();
        auto link = players().links.find(p.first);
        if (link != players().links.end()) {
            if (link->second)
                out.push_back(std::move(link->second));
            players().links.erase(link);
        }
    }
    return out;
}

std::string playerSerial(QVPlayer *p)
{
    std::lock_guard<std::mutex> lock(players().mutex);
    auto it = players().serials.find(p);
    return it == players().serials.end() ? std::string() : it->second;
}

std::string playerTarget(QVPlayer *p)
{
    std::string bound = playerSerial(p);
    // "N1/C1" gives "C1"; a serial without a slash is returned whole.
    return bound.substr(bound.find('/') + 1); // npos + 1: the whole serial
}

std::string recordSerial(const QVPlayer *p)
{
    return std::string(p->mdevice.snNum, strnlen(p->mdevice.snNum, sizeof p->mdevice.snNum));
}

bool serialInUse(const std::string &sn)
{
    std::lock_guard<std::mutex> lock(players().mutex);
    for (const auto &p : players().serials)
        if (!p.second.empty() && (p.second == sn || p.second.rfind(sn + "/", 0) == 0))
            return true;
    return false;
}

Cloud &Cloud::get()
{
    static Cloud *c = new Cloud; // never destroyed: the SDK thread may use it until exit
    return *c;
}

// VELKOR_CLOUD_FIXTURE names the fixture; without it cloud_fixture.json is read only if it exists.
// A set variable pointing at an unreadable, oversized or invalid file is reported on stderr and
// the demo is used instead.
Fixture startupFixture()
{
    Fixture fx;
    std::string error, text;
    QByteArray env = qgetenv("VELKOR_CLOUD_FIXTURE");
    QString path = env.isEmpty() ? QStringLiteral("cloud_fixture.json") : QString::fromLocal8Bit(env);
    bool ok = false;
    if (!env.isEmpty() || QFileInfo::exists(path)) {
        text = readFile(path, &ok);
        if (!ok)
            error = "cannot be read or is larger than 1 MiB";
        else if (!parseFixture(text.data(), text.size(), &fx, &error))
            ok = false;
        if (!ok)
            std::fprintf(stderr, "cloud fixture %s: %s; using the built-in demo\n",
                         qPrintable(path), error.c_str());
    }
    if (!ok) {
        text = demoFixtureText();
        parseFixture(text.data(), text.size(), &fx, &error);
    }
    return fx;
}

Cloud::Cloud()
{
    // The constructor runs inside Cloud::get's static initialisation, so load and the threads
    // below start on the first use of the cloud.
    load(startupFixture());
    // The fixture's periodic alarm push runs on a thread of its own for the whole process; it
    // reads the period afresh every second, so a fixture loaded later turns it on or off.
    std::thread([this] {
        int elapsed = 0;
        for (;;) {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            int period;
            bool connected;
            {
                std::lock_guard<std::recursive_mutex> lock(m);
                period = this->fx.live.alarmPushSeconds;
                connected = mqttConnected && mqttUser;
            }
            // The count restarts whenever pushing is off or MQTT is down: with period 5, pushes
            // come on the 5th, 10th, ... connected second, and a reconnect waits a full period
            // again.
            if (period <= 0 || !connected) {
                elapsed = 0;
                continue;
            }
            if (++elapsed >= period) {
                elapsed = 0;
                pushDemoAlarm();
            }
        }
    }).detach();
    // The storage takes PUTs signed with the keys of a live session only.
    Storage::get().setKeyLookup([this](const std::string &ak, std::string *sk, std::string *token) {
        std::lock_guard<std::recursive_mutex> lock(m);
        // The access key must be exactly "EMUAK" followed by the user id: "EMUAK007" parses as 7
        // but fails the comparison with "EMUAK7".
        if (ak.rfind("EMUAK", 0) != 0)
            return false;
        const FxAccount *a = accountById(std::strtoll(ak.c_str() + 5, nullptr, 10));
        if (!a || ak != "EMUAK" + std::to_string(a->userId))
            return false;
        // The secret and token come from the account's current session token, so after
        // revokeSession uploads need the new keys from ossToken.
        storageKeys(tokenFor(*a), sk, token);
        return true;
    });
}

// Finds the serial by the map entry's address, so dp must point into dps, as dpOf returns.
void Cloud::dpChanged(const QVMap *dp)
{
    for (const auto &e : dps)
        if (&e.second == dp)
            publishCameraView(e.first, *dp);
}

// Called under the cloud lock; empties every piece of run state, including stored objects, and
// then reseeds statuses and data points from the fixture.
void Cloud::resetState()
{
    clearCameraViews();
    tokenEpoch.clear();
    qrs.clear();
    iotUp = true;
    iotUser = 0;
    mqttConnected = mqttStarted = false;
    closeLinks();
    mqtt = MqttInfo{};
    mqttUser = 0;
    statuses.clear();
    dps.clear();
    registeredCaps.clear();
    nvrChanged.clear();
    presetLists.clear();
    cardReads.clear();
    droppedLogins.clear();
    Storage::get().clear();
    faults.clear();
    latency.clear();
    held.clear();
    journal.clear();
    for (const FxDevice &d : fx.devices) {
        statuses[d.serial] = d.status;
        dps[d.serial] = d.dp;
        for (const FxChannel &c : d.channels)
            if (!c.serial.empty()) {
                statuses[c.serial] = channelStatus(c.state);
                dps[c.serial] = c.dp;
            }
    }
}

bool Cloud::load(const Fixture &f)
{
    // The dispatcher reset comes before the lock: it waits up to 5 s for a running job, and jobs
    // take this lock, so holding it first would stall that job until the wait timed out.
    Dispatcher::get().reset();
    std::lock_guard<std::recursive_mutex> lock(m);
    fx = f;
    resetState();
    return true;
}

void Cloud::journalLine(const std::string &kind, const std::string &name, const std::string &detail)
{
    std::lock_guard<std::recursive_mutex> lock(m);
    // Lines read "<virtual ms> <kind> <name>[ <detail>]", for example "1500 answer login 0
    // text=(empty)".
    journal.push_back(std::to_string(Dispatcher::get().now()) + " " + kind + " " + name +
                      (detail.empty() ? "" : " " + detail));
    // VELKOR_CLOUD_JOURNAL mirrors the journal into a file, so a test can follow a whole
    // client process from outside.
    static FILE *mirror = [] {
        // The variable is read and the file opened once, on the first journal line of the process;
        // later changes to the variable have no effect.
        const QByteArray path = qgetenv("VELKOR_CLOUD_JOURNAL");
        return path.isEmpty() ? nullptr : std::fopen(path.constData(), "a");
    }();
    if (mirror) {
        std::fprintf(mirror, "%s\n", journal.back().c_str());
        std::fflush(mirror);
    }
}

// A latency set through Control wins over the fixture's per-call value, which wins over the
// fixture default.
int Cloud::latencyOf(const std::string &name)
{
    std::lock_guard<std::recursive_mutex> lock(m);
    auto it = latency.find(name);
    if (it != latency.end())
        return it->second;
    auto f = fx.latencyMs.find(name);
    return f != fx.latencyMs.end() ? f->second : fx.defaultLatencyMs;
}

void Cloud::call(const std::string &name, const std::string &args, Lane lane, bool playerAnswer,
                 std::function<Answer()> model, std::function<void(Answer &)> reply,
                 int extraLatencyMs)
{
    bool faulted = false;
    Fault fault{};
    int lat;
    {
        std::lock_guard<std::recursive_mutex> lock(m);
        journalLine("call", name, args);
        // A held call consumes no fault and is never scheduled, so its caller gets no answer at
        // all.
        if (held.count(name)) {
            journalLine("held", name, "");
            return;
        }
        auto it = faults.find(name);
        if (it != faults.end() && !it->second.empty()) {
            fault = it->second.front();
            faulted = true;
            // The fault is copied before its count drops: with n = 2 the next two calls fail with
            // it and the third is modelled normally.
            if (--it->second.front().left <= 0)
                it->second.pop_front();
        }
        lat = latencyOf(name) + extraLatencyMs;
    }
    Dispatcher::get().schedule(lat, [this, name, lane, playerAnswer, faulted, fault,
                                     model = std::move(model), reply = std::move(reply)]() {
        Answer a;
        {
            std::lock_guard<std::recursive_mutex> lock(m);
            if (faulted) {
                // Player calls get the fault as a result map as well as a code and text, since
                // their replies read the map.
                if (playerAnswer)
                    a = playerResult(fault.code, fault.text);
                a.code = fault.code;
                a.text = fault.text;
            } else if (model) {
                a = model();
            }
            // An answer marked later is neither journaled nor delivered here.
            if (a.later)
                return;
            std::string detail = playerAnswer ? "result=" + a.map["result"]
                                              : std::to_string(a.code) + " text=" + mask(a.text);
            journalLine(faulted ? "fault" : "answer", name, detail);
        }
        // A refused session also fires the token-invalid hook on the Http lane, with a synthetic
        // 200 response carrying code 1023, before the request's own reply goes out.
        if (a.tokenInvalid)
            Dispatcher::get().deliver(Lane::Http, [] {
                std::function<void(int, const HttpResponsePtr &)> cb;
                {
                    std::lock_guard<std::mutex> l(Hooks::get().mutex);
                    cb = Hooks::get().tokenInvalid;
                }
                if (cb) {
                    auto resp = std::make_shared<HttpResponse>();
                    resp->status_code = 200;
                    resp->body = "{\"code\":1023,\"msg\":\"token invalid\"}";
                    cb(SESSION_INVALID, resp);
                }
            });
        // apply runs before reply on the lane's thread, so the reply already sees what the answer
        // wrote into the request interface.
        Dispatcher::get().deliver(lane, [a = std::move(a), reply]() mutable {
            if (a.apply)
                a.apply();
            if (reply)
                reply(a);
        });
    });
}

const FxAccount *Cloud::account(const std::string &name) const
{
    for (const FxAccount &a : fx.accounts)
        if (a.account == name)
            return &a;
    return nullptr;
}

const FxAccount *Cloud::accountById(int64_t userId) const
{
    for (const FxAccount &a : fx.accounts)
        if (a.userId == userId)
            return &a;
    return nullptr;
}

// Tokens read "emu1.<userId>.<epoch>.<32 hex digits>": user 5 before any revoke gets "emu1.5.0."
// plus its digest; each revoke bumps the epoch and so the token.
std::string Cloud::tokenFor(const FxAccount &a) const
{
    auto it = tokenEpoch.find(a.userId);
    int epoch = it == tokenEpoch.end() ? 0 : it->second;
    std::string head = "emu1." + std::to_string(a.userId) + "." + std::to_string(epoch);
    return head + "." + hexDigest("velkor-emu-token:" + head + ":" + a.account, 32);
}

bool Cloud::sessionValid(const Creds &c) const
{
    const FxAccount *a = accountById(c.userId);
    // An empty token is never valid, even for a known user id.
    return a && !c.token.empty() && c.token == tokenFor(*a);
}

Answer Cloud::refused() const
{
    Answer a;
    a.code = SESSION_INVALID;
    a.tokenInvalid = true;
    return a;
}

// An unknown account and a wrong password give different codes; no state changes until the
// answer's apply step writes the session at delivery.
Answer Cloud::login(const std::string &country, const std::string &phone, const std::string &acc,
                    const std::string &password)
{
    Answer ans;
    const FxAccount *a = account(acc);
    if (!a) {
        ans.code = UNKNOWN_ACCOUNT;
        return ans;
    }
    if (a->password != password) {
        ans.code = WRONG_PASSWORD;
        return ans;
    }
    FxAccount acct = *a;
    std::string token = tokenFor(*a);
    // Empty country or phone codes from the request fall back to the account's own.
    std::string cc = country.empty() ? a->country : country;
    std::string pc = phone.empty() ? a->phone : phone;
    ans.apply = [acct, token, cc, pc] {
        QVHttpReq *h = getQVHttpReqInterface();
        copyText(h->account, sizeof h->account, acct.account);
        copyText(h->token, 127, token); // bytes 127 and 128 stay NUL
        h->userId = acct.userId;
        copyText(h->countryCode, sizeof h->countryCode, cc);
        copyText(h->phoneCode, sizeof h->phoneCode, pc);
        copyText(h->iotServer, sizeof h->iotServer, acct.iotServer);
    };
    return ans;
}

Answer Cloud::qrInfo()
{
    Qr qr;
    // Codes are numbered by how many were issued since the last load: "EMUQR-1", "EMUQR-2", and so
    // on.
    qr.code = "EMUQR-" + std::to_string(qrs.size() + 1);
    qr.account = fx.qr.account;
    qr.issuedMs = Dispatcher::get().now();
    qrs.push_back(qr);
    Json j(cJSON_CreateObject());
    cJSON *r = cJSON_AddObjectToObject(j.get(), "result");
    cJSON *servers = cJSON_AddArrayToObject(r, "serverInfo");
    for (const std::string &s : fx.qr.servers)
        cJSON_AddItemToArray(servers, cJSON_CreateString(s.c_str()));
    cJSON_AddStringToObject(r, "qrcode", qr.code.c_str());
    cJSON_AddNumberToObject(r, "durationSecond", fx.qr.durationSecond);
    Answer a;
    a.text = printJson(j.get());
    return a;
}

Answer Cloud::qrPoll(const std::string &server, const std::string &code)
{
    Answer a;
    bool known = std::find(fx.qr.servers.begin(), fx.qr.servers.end(), server) != fx.qr.servers.end();
    bool failing = std::find(fx.qr.failingServers.begin(), fx.qr.failingServers.end(), server) !=
                   fx.qr.failingServers.end();
    // An unknown or failing server answers -1 before the code is looked at.
    if (!known || failing) {
        a.code = -1;
        return a;
    }
    int64_t now = Dispatcher::get().now();
    auto it = std::find_if(qrs.begin(), qrs.end(), [&](const Qr &q) { return q.code == code; });
    // With durationSecond 60, a code issued at 2000 ms expires after 62000 ms of virtual time; an
    // unknown code reads as expired.
    if (it == qrs.end() || now - it->issuedMs > int64_t(fx.qr.durationSecond) * 1000) {
        a.code = QR_EXPIRED;
        return a;
    }
    // With autoConfirmAfterMs 3000, a poll 3000 ms or more after issue confirms the code without
    // confirmQr.
    if (fx.qr.autoConfirmAfterMs > 0 && now - it->issuedMs >= fx.qr.autoConfirmAfterMs)
        it->confirmed = true;
    const FxAccount *acct = account(it->account);
    // A confirmed code whose account is no longer in the fixture keeps answering pending.
    if (!it->confirmed || !acct) {
        a.code = QR_PENDING;
        return a;
    }
    Json j(cJSON_CreateObject());
    cJSON *r = cJSON_AddObjectToObject(j.get(), "result");
    cJSON_AddStringToObject(r, "countryCode", acct->country.c_str());
    cJSON_AddStringToObject(r, "phoneCode", acct->phone.c_str());
    cJSON_AddStringToObject(r, "userAccount", acct->account.c_str());
    cJSON_AddStringToObject(r, "userToken", tokenFor(*acct).c_str());
    cJSON_AddNumberToObject(r, "userID", static_cast<double>(acct->userId));
    cJSON_AddStringToObject(r, "nickName", acct->nickName.c_str());
    a.text = printJson(j.get());
    return a;
}

Answer Cloud::iotConfig(const Creds &c)
{
    if (!sessionValid(c))
        return refused();
    const FxAccount *acct = accountById(c.userId);
    std::string uid = std::to_string(c.userId);
    MqttInfo info{};
    info.ssl = fx.mqtt.ssl;
    // Port 0: the cloud's own broker on 127.0.0.1 (or in process when there is none).
    const int ownPort = fx.mqtt.port ? 0 : ownBrokerPort();
    copyText(info.host, sizeof info.host, ownPort ? std::string("127.0.0.1") : fx.mqtt.host);
    info.port = fx.mqtt.port ? fx.mqtt.port : ownPort;
    copyText(info.user, sizeof info.user, "u" + uid);
    // The MQTT password is derived from the session token, so it changes whenever the token does.
    copyText(info.password, sizeof info.password, hexDigest("mqtt:" + c.token, 32));
    copyText(info.clientId, sizeof info.clientId, "velkor-" + uid);
    copyText(info.topic1, sizeof info.topic1, "emu/" + uid + "/msg");
    copyText(info.topic2, sizeof info.topic2, "emu/" + uid + "/session");
    info.qos1 = info.qos2 = 1;
    // sessionValid has already found this account, so acct is not null here.
    std::string iot = acct->iotServer;
    Answer a;
    a.text = "{\"result\":{\"iotServer\":\"" + iot + "\"}}";
    a.apply = [info, iot] {
        QVHttpReq *h = getQVHttpReqInterface();
        copyText(h->iotServer, sizeof h->iotServer, iot);
        h->mqttInfo = info;
    };
    return a;
}

std::vector<const FxDevice *> Cloud::devicesOf(int64_t userId) const
{
    std::vector<const FxDevice *> out;
    const FxAccount *a = accountById(userId);
    if (!a)
        return out;
    for (const FxDevice &d : fx.devices)
        if (d.account == a->account || (d.account.empty() && a == &fx.accounts.front()))
            out.push_back(&d);
    return out;
}

Answer Cloud::deviceList(const Creds &c, const std::string &iconDir)
{
    if (!sessionValid(c))
        return refused();
    std::vector<FxDevice> devs;
    std::vector<std::string> icons;
    for (const FxDevice *d : devicesOf(c.userId)) {
        devs.push_back(*d);
        // Every listed NVR is marked changed, so following refreshDp calls report them one by one.
        if (!d->channels.empty())
            nvrChanged.insert(d->serial);
        if (writeIcon(QString::fromStdString(iconDir), d->serial))
            icons.push_back(d->serial);
    }
    Answer a;
    a.text = "1001";
    a.items = icons;
    // The statuses are copied so that apply, run later on the lane thread, works from this
    // snapshot rather than the live map.
    std::map<std::string, std::string> st = statuses;
    a.apply = [devs, st] { applyDeviceList(devs, st); };
    return a;
}

Answer Cloud::refreshDp(const Creds &c)
{
    if (!sessionValid(c))
        return refused();
    Answer a;
    a.text.clear();
    std::vector<FxDevice> nvrs;
    for (const FxDevice *d : devicesOf(c.userId)) {
        if (d->channels.empty())
            continue;
        nvrs.push_back(*d);
        // At most one changed NVR is reported and unmarked per call, in device order; the others
        // wait for later calls, and none leaves the text empty.
        if (a.text.empty() && nvrChanged.erase(d->serial))
            a.text = d->serial;
    }
    std::map<std::string, std::string> st = statuses;
    a.apply = [nvrs, st] {
        QVHttpReq *h = getQVHttpReqInterface();
        std::lock_guard<std::recursive_mutex> lock(h->deviceListMutex);
        for (const FxDevice &d : nvrs) {
            QVNvrChannelTable *t = tableOf(h, d.serial.c_str());
            QVDevice *rec = nullptr;
            // An NVR whose record or channel table is not in the interface is skipped.
            for (int i = 0; i < h->deviceNum[d.list] && !rec; i++)
                if (d.serial == h->deviceList[d.list][i].snNum)
                    rec = &h->deviceList[d.list][i];
            if (t && rec)
                fillChannels(t, rec, d, st);
        }
    };
    return a;
}

Answer Cloud::ossToken(const Creds &c)
{
    if (!sessionValid(c))
        return refused();
    std::string uid = std::to_string(c.userId);
    std::string sk, sts;
    // Same derivation as the storage key lookup, so these keys are accepted only while this
    // session token stays current.
    storageKeys(c.token, &sk, &sts);
    Json j(cJSON_CreateObject());
    cJSON *r = cJSON_AddObjectToObject(j.get(), "result");
    cJSON_AddStringToObject(r, "ak", ("EMUAK" + uid).c_str());
    cJSON_AddStringToObject(r, "sk", sk.c_str());
    cJSON_AddStringToObject(r, "token", sts.c_str());
    cJSON_AddStringToObject(r, "endpoint", storageEndpoint().c_str());
    cJSON_AddStringToObject(r, "bucket", fx.oss.bucket.c_str());
    Answer a;
    a.text = printJson(j.get());
    return a;
}

std::string Cloud::storageEndpoint()
{
    // An empty fixture endpoint means the local storage's own address.
    return fx.oss.endpoint.empty() ? Storage::get().baseUrl() : fx.oss.endpoint;
}

Answer Cloud::presetList(const Creds &c, int64_t deviceId, int channel)
{
    if (!sessionValid(c))
        return refused();
    Json list(cJSON_CreateArray());
    auto it = presetLists.find({deviceId, channel});
    // No stored list gives a null document, over which the loop runs zero times, so the answer
    // holds an empty list.
    Json stored(it == presetLists.end() ? nullptr : cJSON_ParseWithLength(it->second.data(), it->second.size()));
    const std::string endpoint = stored ? storageEndpoint() : std::string();
    const cJSON *item = nullptr;
    cJSON_ArrayForEach(item, stored.get())
    {
        cJSON *p = cJSON_Duplicate(item, 1);
        const cJSON *url = cJSON_GetObjectItemCaseSensitive(item, "url");
        // Items with a text url also get an imageUrl on the storage endpoint and bucket.
        if (cJSON_IsString(url))
            cJSON_AddStringToObject(p, "imageUrl", storageObjectUrl(endpoint, fx.oss.bucket, url->valuestring).c_str());
        cJSON_AddItemToArray(list.get(), p);
    }
    Json j(cJSON_CreateObject());
    cJSON_AddItemToObject(j.get(), "presetPointList", list.release());
    Answer a;
    a.text = printJson(j.get());
    return a;
}

// A list of at most six points with indexes 1 to 6, each {"url": text, "idx", "ptz"}.
Answer Cloud::savePresetList(const Creds &c, int64_t deviceId, int channel, const std::string &json)
{
    if (!sessionValid(c))
        return refused();
    bool known = false;
    for (const FxDevice &d : fx.devices)
        known = known || d.deviceId == deviceId;
    Json list(cJSON_ParseWithLength(json.data(), json.size()));
    // The whole list is refused on any bad item: seven points, an idx of 0 or 7, a missing url or
    // a ptz that is not an object each give a bad request.
    if (!known || !cJSON_IsArray(list.get()) || cJSON_GetArraySize(list.get()) > 6)
        return badRequest();
    const cJSON *item = nullptr;
    cJSON_ArrayForEach(item, list.get())
    {
        const cJSON *idx = cJSON_GetObjectItemCaseSensitive(item, "idx");
        if (!cJSON_IsString(cJSON_GetObjectItemCaseSensitive(item, "url")) || !cJSON_IsNumber(idx)
            || idx->valueint < 1 || idx->valueint > 6 || !cJSON_IsObject(cJSON_GetObjectItemCaseSensitive(item, "ptz")))
            return badRequest();
    }
    // The new list replaces the stored one whole, kept as printed JSON text.
    presetLists[{deviceId, channel}] = printJson(list.get());
    return Answer();
}

// The camera turns to the stored point: its position data point follows.
Answer Cloud::jumpPreset(const Creds &c, const std::string &sn, const std::string &idxText, int channel)
{
    if (!sessionValid(c))
        return refused();
    const FxDevice *nvr = nullptr;
    const FxDevice *dev = device(sn);
    const FxChannel *ch = dev ? nullptr : this->channel(sn, &nvr);
    if (!dev && !ch)
        return badRequest();
    // A channel serial uses its NVR's device id and the channel's own index; a device uses its id
    // and the channel argument.
    const int64_t id = dev ? dev->deviceId : nvr->deviceId;
    const int index = dev ? channel : ch->index;
    auto it = presetLists.find({id, index});
    Json stored(it == presetLists.end() ? nullptr : cJSON_ParseWithLength(it->second.data(), it->second.size()));
    const cJSON *item = nullptr;
    cJSON_ArrayForEach(item, stored.get())
    {
        const cJSON *idx = cJSON_GetObjectItemCaseSensitive(item, "idx");
        // idx is compared as text, so "3" finds point 3 but "03" does not.
        if (cJSON_IsNumber(idx) && std::to_string(idx->valueint) == idxText) {
            QVMap *dp = dpOf(sn, channel);
            if (dp) {
                (*dp)["2360330"] = printJson(cJSON_GetObjectItemCaseSensitive(item, "ptz"));
                dpChanged(dp);
            }
            // A matching point answers success even when no data point exists to move.
            return Answer();
        }
    }
    return badRequest();
}

Answer Cloud::playerLogin(QVPlayer *player, const std::string &loginData)
{
    Answer a = playerResult(-1);
    Json doc(cJSON_ParseWithLength(loginData.data(), loginData.size()));
    const cJSON *sn = doc ? cJSON_GetObjectItemCaseSensitive(doc.get(), "sn") : nullptr;
    const cJSON *digest = doc ? cJSON_GetObjectItemCaseSensitive(doc.get(), "digest") : nullptr;
    if (!cJSON_IsString(sn) || !cJSON_IsString(digest))
        return a;
    std::string serial = sn->valuestring;
    auto drop = droppedLogins.find(serial);
    // Each dropped login spends one count and answers -1 with viaSecond set, before the serial is
    // even looked up.
    if (drop != droppedLogins.end() && drop->second > 0) {
        drop->second--;
        a.viaSecond = true;
        return a;
    }
    const FxDevice *nvr = nullptr;
    const FxDevice *dev = device(serial);
    const FxChannel *ch = dev ? nullptr : channel(serial, &nvr);
    if (!dev && !ch)
        return a;
    std::string status = statusOf(serial);
    // Any status other than online or dormancy answers -2.
    if (status != "online" && status != "dormancy")
        return playerResult(-2);
    const std::string &pwd = dev ? dev->password : nvr->password;
    // The digest is the SHA-256 hex of "serial:password", with a channel using its NVR's password;
    // an empty password skips the check.
    if (!pwd.empty() && digest->valuestring != hexDigest(serial + ":" + pwd, 64))
        return playerResult(-18);
    // A channel player is bound as "nvr/channel", which cutPlayers and serialInUse both match.
    setPlayerSerial(player, nvr ? nvr->serial + "/" + serial : serial);
    return playerResult(0);
}

const FxDevice *Cloud::device(const std::string &sn) const
{
    for (const FxDevice &d : fx.devices)
        if (d.serial == sn)
            return &d;
    return nullptr;
}

const FxChannel *Cloud::channel(const std::string &sn, const FxDevice **nvr) const
{
    for (const FxDevice &d : fx.devices)
        for (const FxChannel &c : d.channels)
            if (!sn.empty() && c.serial == sn) {
                if (nvr)
                    *nvr = &d;
                return &c;
            }
    return nullptr;
}

const FxChannel *Cloud::channelAt(const std::string &nvrSn, int index) const
{
    const FxDevice *d = device(nvrSn);
    if (!d)
        return nullptr;
    for (const FxChannel &c : d->channels)
        if (c.index == index)
            return &c;
    return nullptr;
}

const QVCaps *Cloud::caps(const std::string &sn) const
{
    if (const FxDevice *d = device(sn))
        return &d->caps;
    if (const FxChannel *c = channel(sn))
        return &c->caps;
    auto it = registeredCaps.find(sn);
    return it == registeredCaps.end() ? nullptr : &it->second;
}

// For an NVR with ch > 0 the channel's own data points are returned, or null for an unknown index
// or a channel without a serial; otherwise the device's or channel's own, created empty if
// missing.
QVMap *Cloud::dpOf(const std::string &sn, int ch)
{
    const FxDevice *d = device(sn);
    if (d && !d->channels.empty() && ch > 0) {
        for (const FxChannel &c : d->channels)
            if (c.index == ch && !c.serial.empty())
                return &dps[c.serial];
        return nullptr;
    }
    if (!d && !channel(sn))
        return nullptr;
    return &dps[sn];
}

std::string Cloud::statusOf(const std::string &sn) const
{
    auto it = statuses.find(sn);
    // Serials without a status read as offline.
    return it == statuses.end() ? std::string("offline") : it->second;
}

int Cloud::wakeDelayMs(const std::string &sn)
{
    std::lock_guard<std::recursive_mutex> lock(m);
    // Dormant cameras take 1500 ms longer to answer.
    return statusOf(sn) == "dormancy" ? 1500 : 0;
}

std::string Cloud::liveCutoff()
{
    std::lock_guard<std::recursive_mutex> lock(m);
    if (!fx.live.untilNow)
        return std::string();
    // Local wall-clock time as "yyyyMMddHHmmss", or an empty text when until-now is off.
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")).toStdString();
}

bool Cloud::pushDemoAlarm()
{
    std::string serial, name;
    {
        std::lock_guard<std::recursive_mutex> lock(m);
        if (fx.live.alarmPushSeconds <= 0 || !mqttConnected || !mqttUser)
            return false;
        // The account's cameras with alarm content, in turn.
        std::vector<const FxDevice *> cameras;
        for (const FxDevice *d : devicesOf(mqttUser))
            if (d->channels.empty() && fx.alarms.count(d->serial))
                cameras.push_back(d);
        if (cameras.empty())
            return false;
        // The camera list is rebuilt each time while demoAlarmTurn keeps counting, so the rotation
        // shifts when cameras come or go.
        const FxDevice *d = cameras[demoAlarmTurn++ % cameras.size()];
        serial = d->serial;
        name = d->name;
    }
    // The message is built and pushed outside the cloud lock.
    Json j(cJSON_CreateObject());
    cJSON *r = cJSON_AddObjectToObject(cJSON_AddObjectToObject(j.get(), "params"), "result");
    cJSON_AddStringToObject(r, "msgid", "189");
    cJSON_AddStringToObject(r, "title", "alarm");
    cJSON_AddStringToObject(r, "alert", "motion");
    cJSON_AddStringToObject(r, "licenseID", serial.c_str());
    cJSON_AddStringToObject(r, "deviceName", name.c_str());
    cJSON_AddStringToObject(r, "deviceID", serial.c_str());
    mqttPush(1, printJson(j.get()));
    return true;
}

char *Cloud::connectionReport() const
{
    Json status(cJSON_CreateObject());
    cJSON_AddNumberToObject(status.get(), "iotlogin", iotUser && iotUp ? 1 : 0);
    cJSON *iot = cJSON_AddArrayToObject(status.get(), "iot");
    // Only type 3 devices of the IoT user are listed; with no IoT user no account matches and the
    // list is empty.
    for (const FxDevice *d : devicesOf(iotUser)) {
        if (d->type != 3)
            continue;
        cJSON *e = cJSON_CreateObject();
        cJSON_AddStringToObject(e, "uuid", d->serial.c_str());
        cJSON_AddStringToObject(e, "status", statusOf(d->serial).c_str());
        cJSON_AddItemToArray(iot, e);
    }
    Json root(cJSON_CreateObject());
    cJSON *tavel = cJSON_AddObjectToObject(root.get(), "tavel");
    // The status object is nested as printed JSON text, not as an object.
    cJSON_AddStringToObject(tavel, "status", printJson(status.get()).c_str());
    std::string text = printJson(root.get());
    // The caller gets a malloc'd copy to release with free; a failed allocation returns null.
    char *out = static_cast<char *>(std::malloc(text.size() + 1));
    if (out)
        std::memcpy(out, text.c_str(), text.size() + 1);
    return out;
}

void Cloud::iotEvent(int cmd, const std::string &result)
{
    // Zero latency queues the event behind the jobs already due, so the hook runs on the SDK
    // thread after the current control call returns.
    Dispatcher::get().schedule(0, [this, cmd, result] {
        journalLine("event", "iot", "cmd=" + std::to_string(cmd) + " result=" + result);
        std::function<void(QVMap)> cb;
        {
            std::lock_guard<std::mutex> l(Hooks::get().mutex);
            cb = Hooks::get().iotEvent;
        }
        if (cb)
            cb(QVMap{{"cmd", std::to_string(cmd)}, {"result", result}});
    });
}

} // namespace qvemu
