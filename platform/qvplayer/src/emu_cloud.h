#pragma once
// The embedded emulated cloud. Every cloud operation of the SDK objects goes through
// Cloud::call, the one seam: it journals the call, applies scripted faults, holds and latency,
// runs the model on the SDK thread and sends the answer out through the call's lane.
#include "dispatcher.h"
#include "emu_mqtt.h"
#include "fixture.h"
#include "hv_compat.h"
#include "qv_records.h"

#include <array>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

class QVPlayer;
class QVHttpReq;

namespace qvemu {

// Session credentials as the caller's interface held them when it made the call.
struct Creds
{
    std::string token;
    int64_t userId = 0;
};

struct Answer
{
    int code = 1001;
    std::string text;
    QVMap map;
    // Runs on the answer's thread just before the answer function: SDK records the caller reads
    // (fields, lists) are changed there, so the caller never sees them change under its feet.
    std::function<void()> apply;
    bool tokenInvalid = false; // the token-invalid callback runs first
    std::vector<std::string> items; // serials for per-item callbacks, in order
    bool viaSecond = false;         // a player login that did not take place: its second function runs
    // The model started work that answers by itself later (its own journal line and delivery),
    // as a file transfer does: nothing is journalled or delivered now.
    bool later = false;
};

enum Codes {
    OK = 1001,
    QR_PENDING = 1002,
    QR_EXPIRED = 1003,
    UNKNOWN_ACCOUNT = 1004,
    WRONG_PASSWORD = 1005,
    BAD_REQUEST = 1006,
    RENAME_LOCKED = 1007,
    SESSION_INVALID = 1023,
};

// The fixture a process starts with: the file named by VELKOR_CLOUD_FIXTURE, else
// cloud_fixture.json in the working directory, else the built-in demo (a bad file is reported on
// standard error and the demo used).
Fixture startupFixture();

class Cloud
{
public:
    static Cloud &get();

    void call(const std::string &name, const std::string &args, Lane lane, bool playerAnswer,
              std::function<Answer()> model, std::function<void(Answer &)> reply,
              int extraLatencyMs = 0);
    void journalLine(const std::string &kind, const std::string &name, const std::string &detail);
    int latencyOf(const std::string &name);

    bool load(const Fixture &fx);
    std::recursive_mutex &mutex() { return m; }

    // Model steps, run on the SDK thread under the cloud lock.
    const FxAccount *account(const std::string &name) const;
    const FxAccount *accountById(int64_t userId) const;
    bool sessionValid(const Creds &c) const;
    std::string tokenFor(const FxAccount &a) const;
    Answer refused() const; // 1023 with the token-invalid callback
    Answer login(const std::string &country, const std::string &phone, const std::string &acc,
                 const std::string &password);
    Answer qrInfo();
    Answer qrPoll(const std::string &server, const std::string &code);
    Answer iotConfig(const Creds &c);
    Answer deviceList(const Creds &c, const std::string &iconDir);
    Answer refreshDp(const Creds &c);
    Answer ossToken(const Creds &c);
    // Preset points, per device id and channel; pictures live in the object storage.
    Answer presetList(const Creds &c, int64_t deviceId, int channel);
    Answer savePresetList(const Creds &c, int64_t deviceId, int channel, const std::string &json);
    Answer jumpPreset(const Creds &c, const std::string &sn, const std::string &idxText, int channel);
    std::string storageEndpoint(); // the fixture's, or the cloud's own storage on 127.0.0.1
    Answer playerLogin(QVPlayer *player, const std::string &loginData);
    // SD cards: the schedule of a device or channel serial (null when unknown), and the card
    // state a data-point read of 114 sees next (steps through the fixture's "card" answers).
    const FxSd *sdOf(const std::string &sn) const;
    void sdCardRead(const std::string &sn, int channel, QVMap *dp);

    // Lookups used by synchronous calls; lock mutex() first.
    const FxDevice *device(const std::string &sn) const;
    const FxChannel *channel(const std::string &sn, const FxDevice **nvr = nullptr) const;
    const FxChannel *channelAt(const std::string &nvrSn, int index) const;
    const QVCaps *caps(const std::string &sn) const;
    QVMap *dpOf(const std::string &sn, int channel); // the target of an NVR serial + channel
    // A camera's data points were written: its picture follows (camera_view.h).
    void dpChanged(const QVMap *dp);
    std::vector<const FxDevice *> devicesOf(int64_t userId) const;
    std::string statusOf(const std::string &sn) const;
    // How much later a login to sn answers: a sleeping camera wakes up first. Locks mutex().
    int wakeDelayMs(const std::string &sn);
    char *connectionReport() const;
    // "yyyyMMddhhmmss" of the current local time when the fixture's live clock is on (nothing
    // recorded or raised after it is served), else empty. Under the lock.
    std::string liveCutoff();
    // The fixture's periodic alarm push: the next alarm camera of the connected account.
    // Returns false (nothing pushed) when none is due.
    bool pushDemoAlarm();

    // IoT link and MQTT.
    void iotEvent(int cmd, const std::string &result);
    void mqttPush(int topic, const std::string &payload);
    void mqttClose();
    // Connects with the given settings (null: the stored ones) when they belong to a valid
    // session; a refused connect is journalled and raises no close.
    void mqttStart(const MqttInfo *info, const Creds &c);
    void mqttStop();
    // The cloud's own broker's port, started on first use; 0 when there is no mosquitto
    // program (pushes then go in process, said once in the log).
    int ownBrokerPort();
    void closeLinks();

    // State, guarded by mutex().
    Fixture fx;
    std::map<int64_t, int> tokenEpoch;   // a token names its epoch; revoking bumps it
    struct Qr
    {
        std::string code, account;
        int64_t issuedMs = 0;
        bool confirmed = false;
    };
    std::vector<Qr> qrs;
    bool iotUp = true;
    int64_t iotUser = 0; // user of the IoT login, 0 = none
    bool mqttConnected = false;
    bool mqttStarted = false;
    MqttInfo mqtt = {};
    int64_t mqttUser = 0;
    size_t demoAlarmTurn = 0; // the next camera of the periodic alarm push
    uint64_t linkEpoch = 0;     // bumped by every connect, stop and reset
    bool brokerUnavailable = false;
    int announcedBrokerPort = 0; // journalled once per broker
    MqttConn link;      // the SDK's MQTT connection (SDK thread)
    MqttConn publisher; // the cloud's, publishing pushes (SDK thread)
    std::map<std::string, std::string> statuses;
    std::map<std::string, QVMap> dps;
    std::map<std::string, QVCaps> registeredCaps; // channels registered by check_is_exist_or_copy
    std::map<std::string, std::array<int32_t, QV_MAX_LENS>> lensStore; // stable get_v_id answers
    std::set<std::string> nvrChanged;
    std::map<std::pair<int64_t, int>, std::string> presetLists; // stored list (JSON array text)
    std::map<std::string, size_t> cardReads; // data-point 114 reads per serial
    std::map<std::string, int> droppedLogins; // serial -> logins still to drop
    std::string lang;

    // Control.
    struct Fault
    {
        int code;
        std::string text;
        int left;
    };
    std::map<std::string, std::deque<Fault>> faults;
    std::map<std::string, int> latency;
    std::set<std::string> held;
    std::vector<std::string> journal;

private:
    Cloud();
    bool openLink(const MqttInfo &settings, uint64_t epoch);
    void resetState();
    std::recursive_mutex m;
};

// Client-side callbacks the cloud calls back through.
struct Hooks
{
    std::mutex mutex;
    std::function<void(int, const HttpResponsePtr &)> tokenInvalid;
    std::function<void(mqtt_client_t *, mqtt_message_t *)> mqttMessage;
    std::function<void(mqtt_client_t *)> mqttConnect;
    std::function<void(int, int)> mqttClose;
    std::function<void(QVMap)> iotEvent;
    static Hooks &get();
};

// Players alive, and the serial each is logged in to (for holding back removed records).
void registerPlayer(QVPlayer *p);
void unregisterPlayer(QVPlayer *p);
// True while the player that was alive when this was made still is: answers for a destroyed
// player are dropped, never delivered into freed memory.
std::function<bool()> playerGuard(const QVPlayer *p);
// A player call's answer function: hands the answer map to cb unless the player is gone.
std::function<void(Answer &)> playerReply(const QVPlayer *p, std::function<void(QVMap)> cb);
// A player answer: "result", and "params" when given.
Answer playerResult(int result, const std::string &params = std::string());
void setPlayerSerial(QVPlayer *p, const std::string &sn);
bool serialInUse(const std::string &sn);
// The second function of a player's standing login (cleared by logout and by a disconnect).
void setPlayerLink(QVPlayer *p, std::function<void(int)> link);
// Ends the device sessions of the players logged in to sn (a camera or a channel serial) and
// returns their second functions.
std::vector<std::function<void(int)>> cutPlayers(const std::string &sn);
// What the player is logged in to: "<serial>", "<nvr>/<channel serial>", or "" when none.
std::string playerSerial(QVPlayer *p);
// The camera or channel serial of playerSerial(p) ("" when none): the card and view it reaches.
std::string playerTarget(QVPlayer *p);
// The serial the client put in the player's record.
std::string recordSerial(const QVPlayer *p);

std::string mask(const std::string &secret);
std::string hexDigest(const std::string &text, int chars);
void storageKeys(const std::string &sessionToken, std::string *sk, std::string *sts);
std::string str(const char *s);
// The session a request is made under, read on the caller's thread.
Creds credsOf(const QVHttpReq *h);
// An answer carrying only a result code.
Answer code(int c);
// A request's answer function: hands the code (and the text) to cb, when there is one.
std::function<void(Answer &)> codeReply(std::function<void(int)> cb);
std::function<void(Answer &)> textReply(std::function<void(int, const std::string &)> cb);
void copyText(char *dst, size_t cap, const std::string &src);

} // namespace qvemu
