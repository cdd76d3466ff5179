#pragma once
// The cloud HTTP and MQTT interface. One process-wide object (getQVHttpReqInterface()).
// Every request returns at once; its answer function runs exactly once, later, never inside the
// call: on the thread that called makeQvHttpCallbackOnCurrentThread(), or on the SDK thread
// before that. MQTT callbacks always run on the SDK thread. Answer functions may be empty.
#include "hv_compat.h"
#include "qv_records.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

using QVCodeCallback = std::function<void(int code)>;
using QVProgressCallback = std::function<void(uint64_t received, uint64_t total)>;
using QVTextCallback = std::function<void(int code, const std::string &text)>;
using QVMapCallback = std::function<void(int code, QVMap map)>;
using QVDeviceIconCallback = std::function<void(const char *sn)>;
using QVTokenInvalidCallback = std::function<void(int code, const HttpResponsePtr &response)>;
using QVMqttMessageCallback = std::function<void(mqtt_client_t *client, mqtt_message_t *msg)>;
using QVMqttConnectCallback = std::function<void(mqtt_client_t *client)>;
using QVMqttCloseCallback = std::function<void(int code, int reason)>;

class QVHttpReq
{
public:
    QVHttpReq();
    ~QVHttpReq();
    QVHttpReq(const QVHttpReq &) = delete;
    QVHttpReq &operator=(const QVHttpReq &) = delete;

    // Fields the client writes or reads directly.
    int32_t brand = 0;
    char apiServer[128] = {};
    std::string downloadIconPath;  // the SDK writes device icons "<serial>.png" here
    char countryCode[16] = {};
    char phoneCode[16] = {};
    char account[64] = {};
    char token[128] = {};
    int64_t userId = 0;
    int32_t loginStatus = 0;
    char iotServer[32] = {};
    MqttInfo mqttInfo = {};

    // The 13 device lists. Slots are stable: a listed record never moves. A slot between
    // used ones may be free (present 0, empty serial). deviceNum is one past the last used slot.
    QVDevice deviceList[QV_DEVICE_LIST_COUNT][QV_DEVICE_LIST_CAPACITY];
    int32_t deviceNum[QV_DEVICE_LIST_COUNT] = {};
    std::recursive_mutex deviceListMutex;

    // NVR channel tables, one per listed NVR, stable while the NVR is listed.
    QVNvrChannelTable nvrChannels[QV_NVR_TABLE_CAPACITY];
    int32_t nvrChannelNum = 0;

    // Account and session.
    void setLngType(const char *lang);
    void updateLanguageType(const char *lang, QVCodeCallback cb);
    void redirect(int brand, const char *apiServer, const char *country, const char *phone,
                  const char *account, QVCodeCallback cb);
    void login(const char *country, const char *phone, const char *account, const char *password,
               QVCodeCallback cb);
    void logout(QVCodeCallback cb);
    void getQrCodeInfo(QVTextCallback cb);
    void getQrCodeLoginInfo(const char *serverUrl, const std::string &qrText, QVTextCallback cb);
    void clearData();
    void RegisterTokenInvalidCallback(QVTokenInvalidCallback cb);
    void UnregisterTokenInvalidCallback();
    void getStatus1023(QVCodeCallback cb);
    void getSoftWareUpgradeVersion(const char *identity, QVTextCallback cb);
    void getCloudSourceOssToken(QVTextCallback cb);

    // Downloads a file of the cloud's storage (client packages, event pictures, clip segments;
    // http or https at the cloud's own address only) into path on a transfer thread. progress
    // gets the bytes so far and the total once per whole percent, the last report before done
    // being (size, size); done gets 1001 when path holds the whole file, else -1 (also after a
    // cancel, and for any other address); an older file at path is replaced only by a complete
    // one. Both run on the HTTP answer thread, never under the cloud's lock.
    HttpRequestPtr asyncDownloadFile(const char *url, const char *path, QVProgressCallback progress,
                                     QVCodeCallback done);
    // Stops a transfer that has not completed; its partial file is removed and done still runs
    // once, with -1.
    void cancelDownloadFile(const HttpRequestPtr &request, const char *path);
    void getAppOssToken(int64_t deviceId, QVTextCallback cb);

    // Preset points of a camera channel (an NVR channel: the NVR's id and the channel index).
    // The list answer is {"presetPointList":[{"idx","url","imageUrl","ptz":{"p","v_id","t"}}]};
    // a written list is a JSON array of {"url","idx","ptz"}; the index of a jump is decimal text.
    void getPresetPoint(int64_t deviceId, int channel, QVTextCallback cb);
    void setPresetPoint(int64_t deviceId, int channel, const char *jsonText, QVCodeCallback cb);
    void jumpPresetPoint(const char *sn, const char *idxText, int channel, QVCodeCallback cb);
    void saveWatchTowerPosition(const char *sn, const char *json, int channel, QVCodeCallback cb);

    // IoT configuration and MQTT.
    void getTavelIoTConfig(bool force, QVTextCallback cb);
    void RegisterMqttOnMessageCallback(QVMqttMessageCallback cb);
    void RegisterMqttOnConnectCallback(QVMqttConnectCallback cb);
    void RegisterMqttOnCloseCallback(QVMqttCloseCallback cb);
    void setTavelMQTT(MqttInfo *info);
    void reconnectTavelMQTT();
    void stopTavelMQTT();

    // Device lists and records.
    void getAllDeviceList(QVTextCallback cb, QVDeviceIconCallback perDevice);
    void refresh_all_dp(QVTextCallback cb);
    bool updateToDeleteQVDevice();
    int find_device_by_sn(const char *sn, QVDevice *out);
    void update_device_status(const char *sn, const char *status);
    void find_cap_by_sn_replace_cap(const char *channelSn, QVDevice *out);
    void analysis_dev_cap(const char *capText, QVMap &out);
    void check_is_exist_or_copy(const QVMap &caps);
    void changeDeviceName(int kindCode, int zero, int64_t deviceId, const char *nameUtf8,
                          QVCodeCallback cb);
    void rebootDevice(const char *sn, int channel, QVCodeCallback cb);

    // Settings a cloud NVR keeps itself, relayed by the cloud. The read answers 1001 and
    // {"cycle","recordAllTime","expiredDays","disks":[{"id","total","free"}] (MB),
    //  "dhcp" (0 static, 1 DHCP),"ip","mask","gw","dns0","dns1"}.
    // A write takes a JSON object of some of those members ("dhcp" 0 or 2 as the LAN protocol
    // sends it, "disks" excepted) and answers 1001 when the NVR kept all of them, 1006 (nothing
    // kept) when one is unknown or out of range. A format empties one disk by its id.
    void getNvrSettings(const char *sn, QVTextCallback cb);
    void setNvrSettings(const char *sn, const char *json, QVCodeCallback cb);
    void formatNvrDisk(const char *sn, int diskId, QVCodeCallback cb);

    // Properties and data points (ids as numbers; answer maps keyed by id & 0xFFFF).
    void getiotProperty(const char *sn, const char *deviceName, int deviceType, QVMapCallback cb);
    void getiotChanProperty(const char *nvrSn, const char *nvrName, int channel, int deviceType,
                            QVMapCallback cb);
    QVMap getDeviceCapMapFromCache(const char *sn);
    std::string getDeviceDpValueFromCache(const char *sn, const char *idText);
    void getIotDeviceDpInfo(const char *sn, int id, int zero, int channel, QVMapCallback cb);
    void getIoTDeviceConfig(const char *sn, const int *ids, int count, int zero, int channel,
                            QVMapCallback cb);
    void setImageFlip(const char *sn, const char *value, int channel, QVCodeCallback cb);
    void setLightColor(const char *sn, const char *value, int channel, QVCodeCallback cb);
    void setNightVisionColor(const char *sn, const char *value, int channel, QVCodeCallback cb);
    void setMic(const char *sn, const char *value, int channel, QVCodeCallback cb);
    void setPetFeed(const char *sn, int value, int channel, QVCodeCallback cb = nullptr);
    void setPtz(const char *sn, const QVMap &values, int channel, QVCodeCallback cb);
    void setZmf(const char *sn, const char *json, int channel, QVCodeCallback cb);

    // Capabilities, by device serial or channel serial; 0 when unknown.
    int check_is_msc(const char *sn);
    int check_is_zmf(const char *sn);
    int check_is_ptz(const char *sn);
    int check_is_moc(const char *sn);
    int check_is_vtk(const char *sn);
    int check_is_pet(const char *sn);
    int check_is_wtl(const char *sn);
    int check_is_daynight_or_fullcolor(const char *sn);
    int check_is_humidity(const char *sn);
    int check_is_temperature(const char *sn);
    int check_is_stream_id(const char *sn, int current);
    int check_is_csf(const char *sn);
    int check_is_evt(const char *sn);
    int check_is_speed_support(const char *sn);
    int check_is_download_support(const char *sn);
    int *get_v_id(const char *sn); // check_is_msc entries, or null
    // Event times of a camera's (an NVR's: channel's) day: comma-separated 14-digit local times
    // yyyyMMddhhmmss. The two versions answer the same; check_is_evt says which one a device
    // is asked with.
    void getIotTodayTime_v1(int64_t deviceId, int channel, int year, int month, int day, QVTextCallback cb);
    void getIotTodayTime_v2(int64_t deviceId, int channel, int year, int month, int day, QVTextCallback cb);
    // Alarm and detection events of a camera (an NVR: the channel with that index) for one
    // day, newest first, a page at a time: lastId 0 for the first page, then the stamp of the
    // last event received. 1001 and {"hasNextPage", "alertMsg":[...]} (platform/README.md).
    void getAlarmMessageList_v2(const char *day, int64_t deviceId, int channel, int64_t lastId, int refresh,
                                QVTextCallback cb);
    // The month's days with events: 1001 and {"result":{"msg":["yyyyMMdd",...]}}.
    void getAlarmMessageListRedPoint(int64_t deviceId, int month, QVTextCallback cb);
    bool isAllowControl(QVDevice *device);
    bool checkIsSupporPreset(QVDevice *device);

private:
    void writeDp(const char *call, const char *sn, int channel, QVMap values, QVCodeCallback cb);
};
