#pragma once
// Cloud players. getIotPlayer() gives the process-wide player that carries the IoT link; the
// tiles own one QVPlayer each. Player answers are maps whose "result" is a decimal code
// (negative = failure, -18 = device access password refused); each runs exactly once, never
// inside the call, on the thread that called makeQvPlayerCallbackOnCurrentThread() (the SDK
// thread before that or after disableQvPlayerCallbackSwitchThread()). IoT events always come
// from the SDK thread.
#include "qv_records.h"

#include <cstdint>
#include <functional>

using QVPlayerCallback = std::function<void(QVMap result)>;
using QVPlayerIntCallback = std::function<void(int code)>;
using QVIotEventCallback = std::function<void(QVMap event)>;
using QVStatusCallback = std::function<void(int status)>;
// Common callbacks: kind 2 carries the frame time as an int64 in the first 8 bytes.
using QVCommonCallback = std::function<void(int kind, const void *buf, int len)>;
using AovTimeCallback = std::function<void(unsigned seconds)>;

namespace qvemu { struct PlayerMedia; }

class QVPlayer
{
public:
    QVPlayer();
    virtual ~QVPlayer();
    QVPlayer(const QVPlayer &) = delete;
    QVPlayer &operator=(const QVPlayer &) = delete;

    // Fields the client reads and writes.
    QVDevice mdevice;          // the bound device's copy (the player's own day tables)
    char *loginData = nullptr; // written by get_login_data; JSON with an integer "auth"
    char nvrSnNum[32] = {};    // empty for a stand-alone camera
    int32_t channel = 0;
    REC_PLAY_INFO recPlayInfo = {};
    uint8_t loginPending = 0;
    int32_t sdStatus = -1;     // -1 logged out, 0 up, 1 reconnecting, 2 refused, 3 disconnected
    int32_t sessionCount = 0;
    int32_t reconnectState = 0;
    QVResumeInfo resume = {};
    uint8_t pbStop = 0;
    qv_image_info_t imageInfo = {};

    // IoT link (meaningful on the IoT player). iot_login returns at once; the outcome is IoT
    // event cmd 1. Events are maps with "cmd" (decimal 1..11) and "result".
    int iot_login(const char *doc);
    void iot_logout();
    void iot_reconnect();
    void iot_device_sub(const char *sn);
    void iot_reg_callback(QVIotEventCallback cb);

    // Device login. get_login_data rewrites loginData for the bound device (mdevice.snNum, or
    // the NVR serial and channel) and the given access password; "auth" is non-zero when the
    // device wants a password. login answers "result" 0, -18 wrong password, -2 device
    // offline, -1 device unknown. The second function runs with -1 instead of the answer when
    // the login does not take place, and after a positive answer when the device session is lost.
    int get_login_data(const char *pwd);
    void login(const char *loginData, QVPlayerCallback cb, QVPlayerIntCallback second);
    void logout(QVPlayerCallback cb);

    // Media. Render windows come from QvplayerImage::getRenderWindow (main first, inset
    // second). Status callbacks: live 1 first picture, 2 rendering; history 9 play success,
    // 10 render success, 11 running (after start, continue and seek). They, the common
    // callback and every completion run on the player callback thread.
    void setPlay(void **windows, int count);
    void setSDLDeviceName(const char *utf8);
    void setMicrophoneDeviceName(const char *utf8);
    void RegisterStatusCallback(QVStatusCallback cb);
    void UnregisterStatusCallback();
    void RegisterCommonCallback(int kind, QVCommonCallback cb);
    void UnregisterCommonCallback();

    // Live: mode is the stream id (100, 101, 102, 105), or id x 10000 + 1 for always-on video.
    void startLive(int channel, int mode, QVPlayerCallback cb, QVPlayerIntCallback second);
    void startMultiLive(int channel, int mode, int *lensIds, int count, QVPlayerCallback cb,
                        QVPlayerIntCallback second);
    void stopLive(QVPlayerCallback cb);
    void changeLive(int streamId, QVPlayerCallback cb);
    bool getSupportAov();
    void setmute(bool mute, QVPlayerCallback cb = nullptr);
    void setaudiovolume(int volume);
    void startvoice(int mode, QVPlayerCallback cb);
    void stopvoice(QVPlayerCallback cb);

    // Snapshots (JPEG) and local recordings (MP4) of the picture being played; "result" 0 =
    // written. Paths are UTF-8 or Latin-1.
    void snapshot(const char *path, QVPlayerCallback cb);
    void snapshot_multi(const char *path0, const char *path1, QVPlayerCallback cb);
    // One file per lens: the lens id is put before the extension ("a.jpg" -> "a_<id>.jpg").
    void snapshot_multi(const char *path, int *lensIds, QVPlayerCallback cb);
    void startrec(const char *path, QVPlayerCallback cb);
    void startrec_multi(const char *path0, const char *path1, QVPlayerCallback cb);
    void stoprec(QVPlayerCallback cb);
    void stoprec_multi(QVPlayerCallback cb);

    // SD-card history. Times are 14-digit local texts (yyyyMMddhhmmss); an empty end plays to
    // the end of the day. Options: 0 pause, 1 continue, 2 seek (time text).
    void start_sd_history(int opt3, const char *startTime, const char *endTime, int channel, int opt1,
                          int opt2, QVPlayerCallback cb, QVPlayerIntCallback status);
    void start_sd_multi_history(int opt3, const char *startTime, const char *endTime, int channel,
                                int *lensIds, int count, int opt1, int opt2, QVPlayerCallback cb,
                                QVPlayerIntCallback status);
    void send_sd_history_options(int option, const char *time, QVPlayerCallback cb);
    void stop_sd_history(QVPlayerCallback cb);
    void step_to_next_frame(QVPlayerCallback cb);
    void set_sd_history_speed(double factor, QVPlayerCallback cb = nullptr);
    // Clip export of a span of the card to MP4 in the background; crop_precent answers
    // "params" {"downloadpercent":N} (100 = the file is complete) or "result" -1 on failure.
    void crop_sd_history(const char *path, int opt, const char *start, const char *end, QVPlayerCallback cb);
    void crop_sd_multi_history(const char *path0, const char *path1, int *lensIds, int count, int opt,
                               const char *start, const char *end, QVPlayerCallback cb);
    void crop_precent(QVPlayerCallback cb);
    void stop_crop_history(QVPlayerCallback cb);
    void stop_crop_history_multi(QVPlayerCallback cb);
    // >= 0 while a stream is open.
    int getCameraPlayerIndex();

    // SD-card record search of the device the player is logged in to. "params" is a JSON array:
    // per day of the month 1 (recordings) or 0, day 1 first; per recorded span of the day a text
    // with the start hhmmss in characters 1..6 and the end hhmmss in 8..13. "result" -1 when the
    // player is not logged in or the date is invalid.
    void search_sd_month(int year, int month, int channel, QVPlayerCallback cb);
    void search_sd_day(int year, int month, int day, int channel, QVPlayerCallback cb);

    qvemu::PlayerMedia *media() const { return m_media; }

private:
    qvemu::PlayerMedia *m_media;
};

// Low-power cameras with always-on video; one per live tile.
class AovPlayer
{
public:
    explicit AovPlayer(QVPlayer *player);
    virtual ~AovPlayer();
    QVPlayer *player() const { return m_player; }

    // The UTC seconds of each always-on picture; may come from a player thread.
    void RegisterAovPlayerCallback(AovTimeCallback cb);
    // Wakes the camera and logs the player in; the answer is a login answer ("result"), on the
    // thread of makeAovPlayerLoginOnCurrentThread().
    void aov_start_dormant(int interval, QVPlayerCallback cb, QVPlayerIntCallback fail);
    // Lets the camera go back to sleep after its interval (called on every play success).
    void aov_again_dormant();
    // Wakes the camera from always-on video into ordinary live video.
    void aov_stop_dormant();
    void stop();

private:
    QVPlayer *m_player;
};
