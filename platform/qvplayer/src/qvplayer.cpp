// Players: the IoT link and device login. Answers go through the cloud seam like every
// other cloud operation.
#include "QVPlayer.h"

#include "emu_cloud.h"
#include "json.h"
#include "media/player_media.h"

#include <cjson/cJSON.h>

#include <cstdlib>
#include <cstring>
#include <memory>

using namespace qvemu;

namespace {

// Documents are capped at 64 KiB: iot_login clears a longer one before parsing, so none of its
// fields are found, while login cuts one to this length.
enum { MAX_DOC = 64 * 1024 };

} // namespace

QVPlayer::QVPlayer() : m_media(new PlayerMedia)
{
    std::memset(&mdevice, 0, sizeof mdevice);
    // Both day tables are owned by the player and are freed with delete[] in the destructor.
    mdevice.recInfo = new video_time_t[QV_DAY_TABLE_CAPACITY]();
    mdevice.eventRecInfo = new video_time_t[QV_DAY_TABLE_CAPACITY]();
    // Both counts start at -1 rather than the 0 left by the memset.
    mdevice.cnt = mdevice.eventCnt = -1;
    mdevice.speed = 1.0;
    // Registration comes last, once every field is set; the destructor unregisters before tearing
    // anything down.
    registerPlayer(this);
}

QVPlayer::~QVPlayer()
{
    unregisterPlayer(this);
    // Streams and exports end here, on the owner's thread, never on one of their own.
    m_media->core->stopSession();
    m_media->core->stopCrop();
    // The media object is deleted only after both the session and the crop have been stopped
    // through it.
    delete m_media;
    delete[] mdevice.recInfo;
    delete[] mdevice.eventRecInfo;
    // loginData comes from strdup in get_login_data, so it is released with free.
    std::free(loginData);
}

// The return value is always 0; the real outcome arrives later as IoT event 1.
int QVPlayer::iot_login(const char *doc)
{
    std::string text = str(doc);
    if (text.size() > MAX_DOC)
        text.clear();
    Json j = parseJson(text);
    const cJSON *server = cJSON_GetObjectItemCaseSensitive(j.get(), "server_ip");
    const cJSON *extra = cJSON_GetObjectItemCaseSensitive(j.get(), "extra_params");
    const cJSON *auth = cJSON_GetObjectItemCaseSensitive(j.get(), "authcode");
    // extra_params is itself JSON text that is parsed a second time; clientId stays 0 when it is
    // missing or has no string clientid.
    int64_t clientId = 0;
    if (cJSON_IsString(extra)) {
        Json e(cJSON_ParseWithLength(extra->valuestring, std::strlen(extra->valuestring)));
        const cJSON *id = cJSON_GetObjectItemCaseSensitive(e.get(), "clientid");
        if (cJSON_IsString(id))
            clientId = std::strtoll(id->valuestring, nullptr, 10);
    }
    std::string serverIp = cJSON_IsString(server) ? server->valuestring : "";
    // An empty authcode counts as absent.
    bool hasAuth = cJSON_IsString(auth) && auth->valuestring[0];
    Cloud::get().call("iot_login",
                      "(server_ip=" + serverIp + ",clientid=" + std::to_string(clientId) +
                          ",authcode=" + (hasAuth ? mask(auth->valuestring) : "(none)") + ")",
                      Lane::Sdk, true, [clientId, serverIp, hasAuth] {
                          Cloud &c = Cloud::get();
                          // A failed login also sets iotUser to 0, which drops any earlier IoT
                          // user.
                          bool ok = c.iotUp && hasAuth && !serverIp.empty() && c.accountById(clientId);
                          c.iotUser = ok ? clientId : 0;
                          return playerResult(ok ? 0 : -1);
                      }, [](Answer &a) { Cloud::get().iotEvent(1, a.map["result"]); });
    return 0;
}

void QVPlayer::iot_logout()
{
    // The mutex is taken directly instead of going through call, so the logout is immediate and
    // sends no IoT event.
    std::lock_guard<std::recursive_mutex> lock(Cloud::get().mutex());
    Cloud::get().journalLine("call", "iot_logout", "");
    Cloud::get().iotUser = 0;
}

void QVPlayer::iot_reconnect()
{
    Cloud::get().call("iot_reconnect", "", Lane::Sdk, true, [] {
        Cloud &c = Cloud::get();
        Answer a = playerResult(c.iotUser && c.iotUp ? 0 : -1);
        a.code = c.iotUser ? OK : 0; // nothing to reconnect without a login
        return a;
    }, [](Answer &a) {
        // With a login but the link down, the result is -1 and the event still fires.
        if (a.code == OK)
            Cloud::get().iotEvent(1, a.map["result"]);
    });
}

void QVPlayer::iot_device_sub(const char *sn)
{
    std::string s = str(sn);
    Cloud::get().call("iot_device_sub", "(" + s + ")", Lane::Sdk, true, [s] {
        Cloud &c = Cloud::get();
        // A subscription needs an IoT login and a known device; event 3 then carries
        // "serial:result", such as "ABC:0".
        return playerResult(c.iotUser && c.device(s) ? 0 : -1);
    }, [s](Answer &a) { Cloud::get().iotEvent(3, s + ":" + a.map["result"]); });
}

void QVPlayer::iot_reg_callback(QVIotEventCallback cb)
{
    std::lock_guard<std::mutex> lock(Hooks::get().mutex);
    Hooks::get().iotEvent = std::move(cb);
}

int QVPlayer::get_login_data(const char *pwd)
{
    std::string serial = recordSerial(this);
    std::string password = str(pwd);
    bool known, auth;
    {
        Cloud &c = Cloud::get();
        std::lock_guard<std::recursive_mutex> lock(c.mutex());
        const FxDevice *nvr = nullptr;
        const FxDevice *d = c.device(serial);
        // A serial that is not a device may be a channel of an NVR, and then that NVR's record is
        // used, including its password.
        if (!d && c.channel(serial, &nvr))
            d = nvr;
        known = d != nullptr;
        auth = d && !d->password.empty();
    }
    // The password itself never leaves the player; the login carries a digest of it.
    Json j(cJSON_CreateObject());
    cJSON_AddNumberToObject(j.get(), "auth", auth ? 1 : 0);
    cJSON_AddStringToObject(j.get(), "sn", serial.c_str());
    // nvrSnNum need not be terminated, so strnlen keeps the read inside the array.
    cJSON_AddStringToObject(j.get(), "nvr", std::string(nvrSnNum, strnlen(nvrSnNum, sizeof nvrSnNum)).c_str());
    cJSON_AddNumberToObject(j.get(), "channel", channel);
    cJSON_AddStringToObject(j.get(), "digest", hexDigest(serial + ":" + password, 64).c_str());
    char *text = cJSON_PrintUnformatted(j.get());
    std::free(loginData);
    // The printed text is copied so that loginData can later be released with free.
    loginData = text ? strdup(text) : nullptr;
    cJSON_free(text);
    // The document is built even for an unknown serial; only the return value reports it.
    return known ? 0 : -1;
}

// A login answers either through its result function, or (when it did not take place) through
// its second function alone; after a positive answer the second function reports the loss of
// the device session.
void QVPlayer::login(const char *data, QVPlayerCallback cb, QVPlayerIntCallback second)
{
    std::string d = str(data).substr(0, MAX_DOC);
    std::string serial = recordSerial(this);
    Cloud::get().call("player.login", "(" + serial + ",loginData=" + mask(d) + ")", Lane::Player, true,
                      [this, d] { return Cloud::get().playerLogin(this, d); },
                      [this, alive = playerGuard(this), cb, second](Answer &a) {
                          if (!alive())
                              return;
                          if (a.viaSecond) {
                              if (second)
                                  second(-1);
                              return;
                          }
                          // Only after a result of "0" is second kept as the player link, so it
                          // can report a later loss of the session.
                          if (a.map["result"] == "0")
                              setPlayerLink(this, second);
                          if (cb)
                              cb(a.map);
                      }, Cloud::get().wakeDelayMs(serial));
}

void QVPlayer::logout(QVPlayerCallback cb)
{
    std::string serial = recordSerial(this);
    // A weak pointer means that, if the media core is already gone, the apply step does nothing.
    std::weak_ptr<MediaCore> media = m_media->core;
    Cloud::get().call("player.logout", "(" + serial + ")", Lane::Player, true, [this, media] {
        setPlayerSerial(this, "");
        Answer a = playerResult(0);
        a.apply = [media] { // the device session ends, and its streams with it
            if (auto c = media.lock())
                c->stopSession();
        };
        return a;
    }, playerReply(this, cb));
}

// AovPlayer keeps the player pointer without owning it.
AovPlayer::AovPlayer(QVPlayer *player) : m_player(player) {}

AovPlayer::~AovPlayer() = default;
