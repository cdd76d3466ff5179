#pragma once
// Downloads part of one recorded file of a LAN camera into a local MP4 file: a playback
// connection asks the device to stream the file, the frames inside the crop window go into a
// recorder, progress is reported, and an H.265 result is copied with the sample tag "hvc1".
#include "camera/devicebase.h"
#include "kes_gnxp2_client.h"

#include <QString>

#include <atomic>
#include <cstdint>

class CameraDevice;
class DownloadWorkerThread;
class Recoder;

enum CropPos { CropFromKeyFrame = 0, CropFromFirst = 1, CropWindow = 2, CropFromKeyFrame2 = 3, CropNone = 4 };

class DownloadDevice;

// User data of the download's playback connection.
struct DownloadContext
{
    std::atomic<int> started{0};
    std::atomic<int> channel{0};
    std::atomic<Recoder *> recorder{nullptr};
    std::atomic<DownloadDevice *> owner{nullptr}; // cleared when the download ends by itself
    std::atomic<int> codec{0};                    // stream type of the video written (1, 2)
    std::atomic<int> written{0};                  // frames written
    std::atomic<int> outcome{0};                  // 0 running, 1 complete, 2 failed
    std::atomic<int64_t> lastFrameMs{0};          // steady clock of the last frame that came
};

class DownloadDevice : public DeviceBase
{
    Q_OBJECT
public:
    explicit DownloadDevice(int unused);
    explicit DownloadDevice(QObject *parent);
    ~DownloadDevice() override;

    int cameraPlaybackDownloadOpen(CameraDevice *camera);
    int cameraPlaybackDownloadStart(int start, int end, CameraDevice *camera, const char *name);
    int cameraPlaybackDownloadClose();

    void setCurrLoadVideo(const S_RECORD_FILEINFO *info);
    S_RECORD_FILEINFO *getCurrLoadVideo() { return &m_currFile; }
    void setCropStartEndTime(uint32_t start, uint32_t end);
    void setCropPos(CropPos pos) { m_cropPos = pos; }
    uint32_t getCropStartTime() const { return m_cropStart; }
    uint32_t getCropEndTime() const { return m_cropEnd; }
    CropPos getCropPos() const { return m_cropPos; }
    void setDownloadValue(int bytes) { m_received = bytes; }
    int getDownloadValue() const { return m_received; }
    void setDownloadPreTime(uint32_t t) { m_preTime = t; }
    uint32_t getDownloadPreTime() const { return m_preTime; }
    void setDownloadCurrTime(int64_t t) { m_lastReport = t; }
    int64_t getDownloadCurrTime() const { return m_lastReport; }

    // The output file the recorder writes (empty before a start).
    QString outputFileName() const;
    DownloadWorkerThread *worker() const { return m_worker; }
    DownloadContext *context() { return &m_ctx; }
    // The output name of a download: the sanitised components in the download folder.
    static QString buildOutputPath(const QString &folder, bool standalone, const QString &name,
                                   const QString &serial, uint32_t cropStart, uint32_t cropEnd);
    // The download media callback (the transport thread of the playback connection).
    static void mediaCallback(void *handle, const char *payload, int len, int stream_type,
                              gnxp_stream_info_t info, void *user_data);
    // Ends a running download as failed (any thread): its partial file is removed, no 100 %
    // is reported, sendDownloadFailed and then sendDownloadEnd are emitted. Once.
    void failDownload(const char *why);
    // How long a started download may go without a frame before it fails.
    static void setStallLimitMs(int ms);
    static int stallLimitMs();
    static int64_t steadyMs();

signals:
    void playbackDownloadCloseSignal();
    void sendCameraDownloadInfo(int speed, int percent);
    void sendDownloadEnd(DownloadDevice *device);
    // The download ended without a complete file (device gone, disk full, nothing written).
    void sendDownloadFailed(DownloadDevice *device);
    void toDeleteDownLoadDevice(DownloadDevice *device);

public slots:
    void stopToDownload();

private:
    void onFrame(const char *payload, int len, int streamType, const gnxp_stream_info_t &info);
    void finish();
    void report(uint32_t frameTime);
    void releaseCamera();

    CameraDevice *m_camera = nullptr;
    Recoder *m_recorder = nullptr;
    DownloadContext m_ctx;
    S_RECORD_FILEINFO m_currFile{};
    int m_received = 0;
    uint32_t m_preTime = 0;
    int64_t m_lastReport = 0;
    bool m_reported = false;
    uint32_t m_cropStart = 0, m_cropEnd = 0;
    CropPos m_cropPos = CropNone;
    DownloadWorkerThread *m_worker = nullptr;
    std::atomic<bool> m_closed{false};
    bool m_usesCamera = false; // this download counts in the camera's download use
};
