#pragma once
// A camera on the local network: a stand-alone IP camera or one channel of an NVR. Holds its
// credentials, channel status, the live stream shared by every tile bound to it, and the local
// recorder. Lives on the GUI thread; see create() for making one from another thread.
#include "camera/devicebase.h"
#include "camera/deviceloginthread.h"
#include "camera/lab_info.h"
#include "camera/preview_ctx.h"
#include "10_CameraSetting/cameradevicetype.h"
#include "netmsgdef.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <atomic>
#include <memory>

class NvrDevice;
class PbWorkerThread;
class Recoder;
class ThreadForSearchVideo;
class WorkerThread;
struct CameraPlaybackState;
struct CameraVideoTime;
struct camera_playback_cb_ctx_t;
struct video_time_t;

// The camera's playback frame record: the time (UTC seconds) of the frame its playback tile
// shows, written by the tile's frame-time callback and handed on with send_pbImg.
struct image_info_t
{
    uint32_t time = 0;
};
Q_DECLARE_METATYPE(image_info_t *)

class CameraDevice : public DeviceBase
{
    Q_OBJECT
public:
    explicit CameraDevice(QObject *parent = nullptr);
    ~CameraDevice() override;

    // Device objects belong to the GUI thread: from any other thread this builds the camera
    // there (blocking until it exists) and only then gives it its parent.
    static CameraDevice *create(QObject *parent = nullptr);

    // Credentials, login and relogin (cameradevice_login.cpp).
    void setUsr(const QString &usr) { m_user = usr; }
    QString getUsr() const { return m_user; }
    void setPsk(const QString &psk) { m_password = psk; }
    QString getPsk() const { return m_password; }
    int Login(gnxpLoginCallback cb);
    int deviceReLogin(gnxpLoginCallback cb);
    int deviceReboot();
    NV_ResponseLogin *getNvrInfo() { return &m_devInfo; }
    DeviceLoginThread *loginThread() const { return m_loginThread; }

    // Controls and local files (cameradevice_controls.cpp).
    void cameraReversed();
    void cameraDayNightMode();
    void cameraSetPtz(int direction);
    void cameraControlMic();
    void cameraRecording();
    void cameraSnapshot();
    QString getRecordPath() const { return m_recordPath; }
    // "<nvr>_<camera>_yyyy-MM-dd_HH-mm-ss<ext>" with every name part made safe for a file name.
    QString localFileName(const QDateTime &when, const QString &ext) const;

    QString getName() const;
    void setName(const QString &name);
    int getType() const { return m_type; }
    void setType(int type) { m_type = type; }
    int getChan() const { return m_chan; }
    void setChan(int chan) { m_chan = chan; }
    int getScreenIndex() const { return m_screenIndex; }
    int getAlarmStatus() const { return m_alarmStatus; }
    void setAlarmStatus(int status) { m_alarmStatus = status; }
    NV_IPCListItem *getCameraState() { return &m_currRsp; }
    int getNeicunIsFull() const { return m_sdSwitch; }
    NvrDevice *getParentNvr() const { return m_parentNvr; }
    void setParentNvr(NvrDevice *nvr) { m_parentNvr = nvr; }
    void resetPreCameraRsp();
    void setCameraMotionWifiValue(int value);
    int getCameraMotionWifiValue() const { return m_motionWifi; }
    void setCameraLocalRecording(bool on) { m_localRecording = on; }
    bool getCameraLocalRecording() const { return m_localRecording; }
    void setCameraTalkState(int state) { m_talkState = state; }
    int getCameraTalkState() const { return m_talkState; }
    int getCameraMicState() const { return m_micState; }
    void setCameraDefinitState(int state) { m_definition = state; }
    int getCameraDefinitState() const { return m_definition; }
    camera_preview_cb_ctx_t *getPreStreamInfo() { return &m_preCtx; }
    int *getCameraMotionState() { return &m_motionState; }
    NV_ResponseStorageSet *getIpcStorageInfo() { return &m_storage; }
    void setCurrPbScreen(lab_info_t *tile) { m_currPbScreen = tile; }
    lab_info_t *getCurrPbScreen() const { return m_currPbScreen; }
    void setcurrTimeday(unsigned day) { m_currDay = day; }
    unsigned getcurrTimeday() const { return m_currDay; }
    void setCameraSyncPause(bool pause) { m_syncPause = pause; }
    bool getCameraSyncPause() const { return m_syncPause; }
    void setIsCloseMode(bool mode) { m_closeMode = mode; }
    bool getIsCloseMode() const { return m_closeMode; }
    S_RECORD_FILEINFO *getRspNormalVideo() { return &m_normalRecord; }
    image_info_t *getPbImageInfo() { return &m_pbImg; }
    CameraDevice *getCameraParentCam() const { return m_parentCam; }
    const NV_IPCListItem &previousCameraRsp() const { return m_preRsp; }

    // Live stream (one connection whatever the number of bound tiles).
    void connectCamera(lab_info_t *tile);
    void disconnectCamera(lab_info_t *tile, MemPlayerStopCallback stopped = {});
    void cameraDefinition();
    void cameraDefinitionToSD(lab_info_t *tile);
    void compareCameraRsp();
    void reconnectCamera();
    int boundTileCount() const;
    Recoder *recorder() const { return m_recorder; }
    WorkerThread *previewThread() const { return m_workerThread; }

    // Continuity of live video: whether a frame with this letter and number is shown.
    static bool checkPreFrame(int frameType, uint32_t seq, camera_preview_cb_ctx_t *ctx);

    // ---- Playback connection and copies (cameradevice_playback.cpp) ----
    int cameraPlaybackOpen();
    int cameraPlaybackClose();
    int cameraPlaybackStart(const char *name, int start, int end);
    void cameraPlaybackPause();
    void cameraPlaybackContinue();
    void cameraPlaybackFast(int speed);
    void cameraPlaybackSlow(int speed);
    void cameraPlaybackNormal();
    void cameraPlaybackPosition(int utc);
    void cameraPlaybackstep();
    void cameraPlaybackVideoQuery(int stream, int year, int month, int mask);
    void setSingleFrameMode(bool on);
    bool getSingleFrameMode() const;
    void setIsCloseCamera(bool on);
    bool getIsCloseCamera() const;
    void setPlaybackAudioMuted(bool muted);
    bool getPlaybackAudioMuted() const;
    // Playback tiles refuse a camera without the right to play back its recordings.
    void setPlaybackAllowed(bool allowed) { m_playbackAllowed = allowed; }
    bool getPlaybackAllowed() const { return m_playbackAllowed; }
    void setCameraParentCam(CameraDevice *parent);
    void pbCameraConnect(lab_info_t *tile);
    void pbCameraDisconnect(lab_info_t *tile);
    int addVirtualCamera(CameraDevice *copy);
    int removeVirtualCamera(CameraDevice *copy);
    QList<CameraDevice *> virtualCameras() const;
    camera_playback_cb_ctx_t *getPBStreamInfo();
    PbWorkerThread *playbackThread() const;
    ThreadForSearchVideo *searchThread() const;
    // Running downloads of this camera's recordings (a copy is kept while any runs).
    int getDownloadUseCount() const;
    void changeDownloadUseCount(int delta);
    static void setRemovalIntervalMs(int ms); // 3000 unless a test changes it

    // ---- Record lists and continuous play (cameradevice_records.cpp) ----
    void copyVideoInfo(const S_RECORD_FILEINFO *info, int count);
    void setCameraVideoCount(int count);
    int *getCameraVideoCount();
    int *getOutputVideoCnt();
    void refreshAllVideoList();
    void refreshEventVideoList();
    void refreshEventVideoInfo();
    S_RECORD_FILEINFO *getVideoInfoByIndex(int index);
    S_RECORD_FILEINFO *getAllVideoInfo();
    S_RECORD_FILEINFO *getEventVideoInfo();
    video_time_t *getAllVideoList();
    video_time_t *getEventVideoList();
    void setCurrentVideo(const S_RECORD_FILEINFO &record);
    S_RECORD_FILEINFO *getCurrentVideo();
    void setCurrentVideoTime(int start, int end, int type);
    CameraVideoTime *getCurrentVideoTime();
    void setVideoStatus(int status);
    int getVideoStatus() const;
    void setIsOnlyEventVideo(bool on);
    bool getIsOnlyEventVideo() const;
    void setVideoListFlag(bool on);
    bool getVideoListFlag() const;
    void setIsEndStatus(bool on);
    bool getIsEndStatus() const;
    void setVideoPlaybackSpeed(int direction, int speed);
    int getVideoPlaybackSpeed() const;
    int getVideoPlaybackSlowOrFast() const;
    void setVideoPlaybackSpeedSync();
    QString getSpeedString();
    void setSpeedString(int speed);

signals:
    void setFlip();
    void sendCameraBconnect(int state);
    void sendCameraBrecord(int state);
    void sendCameraBflip(int state);
    void sendCameraDaynightmode(int state);
    void sendCameraPlaybackIsEnd();
    void sendNextVideoTime(int start, int end);
    void sendRecordingState(bool state);
    void sendMicState(int state);
    void sendDayNightMode(int mode);
    void sendDefinitionState(int state);
    void send_pbImg(image_info_t *img_info);
    void snapshotStatus(int ret);
    void timeListResult(int ret);
    void sendCurrCameraMonthQueryCamera(int mask, int month, int year);
    void sendCurrCameraVideoListCamera(void *videoLab, CameraDevice *camera, int count);
    void sendCurrCameraVideoSearchFailedCamera(void *videoLab, CameraDevice *camera);
    void loginResult(int ret);

private slots:
    void force_frame();
    void playNextVideo();
    void toRemoveVirtualCamera();

private:
    void initPlayback();
    void finishPlayback();
    void startRecordAt(int index);
    void queuePb(int cmd);
    std::unique_ptr<CameraPlaybackState> m_pb;

    void queueOpen();
    void queueClose(int definition);
    void preparePlayer(lab_info_t *tile, bool reconnect);

    int m_type = 0;
    QString m_user;
    QString m_password;
    NV_ResponseStorageSet m_storage{};
    WorkerThread *m_workerThread = nullptr;
    QString m_name;
    std::atomic<int> m_chan{-1}; // a relogin renumbers channels while the poller reads them
    int m_boundCount = 0;
    std::atomic<int> m_alarmStatus{0};
    NV_IPCListItem m_preRsp{};
    NV_IPCListItem m_currRsp{};
    NvrDevice *m_parentNvr = nullptr;
    int m_sdSwitch = -1;
    bool m_localRecording = false;
    int m_talkState = 0;
    int m_flipState = 0;
    std::atomic<int> m_definition{1};
    int m_motionWifi = 0;
    int m_screenIndex = -1;
    // Bound tiles: the GUI thread binds, the connection supervisor rebinds.
    mutable std::mutex m_bindMutex;
    QList<lab_info_t *> m_labs;
    camera_preview_cb_ctx_t m_preCtx;
    Recoder *m_recorder = nullptr;
    int m_motionState = 0;
    int m_micState = 0;
    QString m_recordPath;
    lab_info_t *m_currPbScreen = nullptr;
    unsigned m_currDay = 0;
    bool m_syncPause = false;
    bool m_closeMode = false;
    S_RECORD_FILEINFO m_normalRecord{};
    image_info_t m_pbImg;
    CameraDevice *m_parentCam = nullptr;
    bool m_playbackAllowed = true;
    // Login (cameradevice_login.cpp).
    NV_ResponseLogin m_devInfo{};
    DeviceLoginThread *m_loginThread = nullptr;
    std::atomic<void *> m_pushHandle{nullptr}; // handle whose pushes reach this camera
    void finishLoginThread();
    bool ownsHandle(void *handle) const;
    void startLoginOn(void *handle, const QString &ip, int port, gnxpLoginCallback cb);

private slots:
    void snapshotResult(int ret);
};

// Push callback of camera command handles (user data: the CameraDevice).
void client_upload_ipc_msg_cb(void *handle, uint32_t cmd, const void *msg, int msg_len,
                              void *user_data);
