#pragma once
// Plain records shared between the SDK and the client. The client reads and writes them in
// place, so they are plain old data with fixed widths; the SDK never moves a listed record.
#include <cstdint>
#include <functional>
#include <map>
#include <string>

enum {
    QV_DEVICE_LIST_COUNT = 13,    // lists 0..12; lists 8 and 9 hold NVRs
    QV_DEVICE_LIST_CAPACITY = 64, // slots per list
    QV_NVR_TABLE_CAPACITY = 32,   // NVR channel tables
    QV_NVR_CHANNEL_CAPACITY = 64, // channels per NVR
    QV_MAX_LENS = 8,
    QV_DAY_TABLE_CAPACITY = 1440,
};

using QVMap = std::map<std::string, std::string>;

// One recorded span of a day: start (UTC), end (UTC), type 1 normal / 4 event.
struct video_time_t
{
    int32_t start;
    uint32_t end;
    uint32_t type;
};
static_assert(sizeof(video_time_t) == 12, "day table entries are 12 bytes");

// History request of a player.
struct REC_PLAY_INFO
{
    int32_t year;
    int32_t month;
    int32_t day;
    char startTime[32]; // 14 digits, local time
    char endTime[64];
    int32_t channel;
    int32_t opt1;
    int32_t opt2;
    int32_t opt3;
};

// Time of the picture on screen.
struct qv_image_info_t
{
    uint32_t time;
};

// MQTT settings filled by getTavelIoTConfig.
struct MqttInfo
{
    int32_t ssl;
    char host[128];
    int32_t port;
    char user[64];
    char password[64];
    char clientId[64];
    char topic1[128];
    char topic2[128];
    int32_t qos1;
    int32_t qos2;
};

// What a device can do; the check_is_* calls answer from the same values.
struct QVCaps
{
    int32_t msc;          // lens count
    int32_t zmf;          // motorised zoom and focus
    int32_t ptz;          // pan-tilt kind 1 or 2
    int32_t moc;          // switchable microphone
    int32_t vtk;          // 1 one-way, 2 two-way talk
    int32_t pet;          // pet feeding
    int32_t wtl;          // bit 0: watch-position wait time
    int32_t dayNight;     // 1 day/night, 2 or 3 full colour
    int32_t humidity;
    int32_t temperature;
    int32_t csf;
    int32_t evt;
    int32_t speed;        // bit 0: speed change allowed
    int32_t download;
    int32_t allowControl;
    int32_t preset;
    int32_t aov;          // always-on video
    int32_t lensIds[QV_MAX_LENS];
};

// A cloud device record. Listed records belong to the SDK and keep their address while
// listed: the client uses the address as the device's id. The fields from videostatus on are
// the client's own; the SDK only allocates the day tables.
struct QVDevice
{
    int32_t category;     // the list index: 0..4, 6 cameras; 8, 9 NVRs
    int64_t deviceId;
    char snNum[32];
    char deviceName[96];  // UTF-8
    int32_t deviceType;   // 3 = IoT device
    int32_t devKind;      // 7 and 18 = low-power or battery camera
    char p2pKind[16];
    char statusText[32];  // "online", "dormancy", "connecting", "offline", "disconnect", ...
    uint8_t present;      // 0 = the last retrieval no longer lists it
    char iconUrl[256];    // ends "/<serial>.png"; the icon file has that name in the icon folder
    int32_t renameLock;   // renaming is allowed only when both locks are 0
    int32_t renameLock2;
    QVDevice *parent;     // a channel record's NVR
    QVCaps caps;

    // Client-owned state.
    int32_t videostatus;  // 0 stopped, 1 playing, 2 paused, 3 playing after continue
    int32_t pbDay;
    video_time_t *recInfo;      // QV_DAY_TABLE_CAPACITY entries, allocated by the SDK
    video_time_t *eventRecInfo; // same
    int32_t cnt;
    int32_t eventCnt;
    uint32_t monthMask;
    uint8_t needAuth;
    int32_t deviceLoginState; // 0 none, 1 logged in, 2 saved password refused
    char devPassword[100];
    int32_t streamId;
    uint8_t is_mute;
    uint8_t liveInUse;
    uint8_t pbInUse;
    uint8_t liveSleeping;
    uint8_t isTalking;
    uint8_t isRecording;
    uint8_t liveBusy;
    uint8_t pbBusy;
    uint8_t lastRecord;
    uint8_t stepMode;
    uint8_t eventOnly;
    uint8_t secondPlayback;
    uint8_t sleepMark;
    double speed;
    int32_t channelRebuild; // zeroed by an NVR row rebuild
    uint8_t reserved[256];
};

// One channel of an NVR channel table.
struct QVChannelRecord
{
    int32_t index;       // channel number; the row is named "CH<index>"
    int32_t state;       // 0 empty slot, 1 online, 2 offline, 3 asleep
    char capText[512];   // the channel's capability text (JSON)
    QVDevice device;     // the row's record; its address is the channel's device id
    QVDevice *nvr;       // the NVR's listed record
    char chnSn[32];      // the channel camera's serial, empty for an empty slot
};

struct QVNvrChannelTable
{
    char nvrSn[32];
    int32_t count;       // written by the client's rows
    QVChannelRecord channels[QV_NVR_CHANNEL_CAPACITY];
    int32_t channelNum;
};

// Resume point of a playback player.
struct QVResumeInfo
{
    uint32_t time;
    uint8_t seekPending;
    uint8_t restartAtTime;
};
