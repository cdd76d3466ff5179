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
    // offline, -1 device unknown. The second function is kept for failures inside the SDK.
    int get_login_data(const char *pwd);
    void login(const char *loginData, QVPlayerCallback cb, QVPlayerIntCallback second);
    void logout(QVPlayerCallback cb);
};

// Low-power cameras with always-on video; one per live tile. Its media calls come with the
// media part of the SDK.
class AovPlayer
{
public:
    explicit AovPlayer(QVPlayer *player);
    virtual ~AovPlayer();
    QVPlayer *player() const { return m_player; }

private:
    QVPlayer *m_player;
};
