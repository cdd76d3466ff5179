#pragma once
// One tile of the playback page: it owns a cloud player for SD-card history, a frame player for
// LAN recordings and a clip player for alarm clips, with their render widgets; it binds a cloud
// camera or NVR channel, paints its state, passes the time of the frame on screen to the day
// timeline, finds the next record, floats its overlays and puts idle battery cameras to sleep.
// The page creates, numbers and lays out the tiles; everything here runs on the GUI thread.
//
// Split by concern: playbacklabel.cpp (construction, players), playbacklabel_picture.cpp
// (bringing the picture up), playbacklabel_close.cpp (closing and the destructor's release),
// playbacklabel_frames.cpp (status and frame-time paths, next record),
// playbacklabel_paint.cpp (painting, selection, resize, lens swap, zoom),
// playbacklabel_overlay.cpp (overlay placement, local/cloud switch),
// playbacklabel_bind.cpp (binding, SD login results, small slots),
// playbacklabel_drop.cpp (drag and drop, tile swap), playbacklabel_sleep.cpp (battery sleep),
// playbacklabel_layout.* (the pure paint and frame-time rules).
// playbacklabel_lan.cpp binds a LAN camera copy (setCamera) and passes its frame times on.
#include <QByteArray>
#include <QFont>
#include <QFrame>
#include <QList>
#include <QMutex>
#include <QPoint>
#include <QRect>
#include <QString>

#include "qvplayer.h"
#include "camera/lab_info.h"

#include <atomic>
#include <memory>
#include <mutex>

class CameraDevice;
class DownloadAlarmVideoThread;
class QSvgWidget;
class QTimer;
class QLabel;
class QStackedLayout;
class QVBoxLayout;
class QvplayerImage;
class CustomStateBox;
class DormancyBox;
class VideoContrlBox;
class VideoDigitalZoomWgt;
class localCloudStatusWidget;

class PlayBackLabel : public QFrame
{
    Q_OBJECT
public:
    explicit PlayBackLabel(QWidget *parent = nullptr);
    ~PlayBackLabel() override;

    // Every tile, in construction order; a destroyed tile leaves the list.
    static QList<PlayBackLabel *> mPlayVideoList;
    static unsigned int playSelectIndex;
    static int prevplaySelectIndex;
    static unsigned int getPlaySelectIndex() { return playSelectIndex; }
    static PlayBackLabel *tileByChNo(unsigned int n);

    // Numbering (the page).
    void setScreenIndex(unsigned int n) { screenIndex = n; }
    unsigned int getScreenIndex() const { return screenIndex; }
    void setChNo(unsigned int n);
    unsigned int getChNo() const { return chNo; }
    // The page's mark of a tile that fills the page.
    void setMaximizedMark(bool on) { maximizedMark = on; }

    // Accessors.
    CustomStateBox *getPbBox() const { return pbBox; }
    MemPlayer *getMplayer() { return &mplayer; }
    QVPlayer *getQVPlayer() const { return qvplayer; }
    StandardPlayer *getStandardPlayer() const { return standardPlayer; }
    bool getLocalCloudStatus() const { return localCloudStatus; }
    QVDevice *getQVCameraPoint() const { return current_qvcamera; }
    QVDevice *getFourthGenerationCamera() const { return fourthGenerationCamera; }
    VideoContrlBox *getVideoContrlBox() const { return videoContrlBox; }
    VideoDigitalZoomWgt *getVideoDigitalZoomWgt() const { return videoDigitalZoomWgt; }
    localCloudStatusWidget *getLocalCloudStatusWidget() const { return localCloudStatusWgt; }
    DormancyBox *getDormancyBox() const { return dormancyBox; }
    QvplayerImage *getMainImage() const { return qvplayerImage; }
    QvplayerImage *getInsetImage() const { return qvplayerImageMulti; }
    QWidget *getLockWidget() const;
    QWidget *getEndTipWidget() const { return endTipWidget; }
    QLabel *getEndTipLabel() const { return endTipLabel; }
    QTimer *getTipTimer() const { return fourthGenTipTimer; }
    QTimer *getSleepTimer() const { return fourthGenSleepTimer; }
    QTimer *getDormancyClock() const { return dormancyClockTimer; }
    int getRenderState() const { return renderState; }
    // The page chooses a new day: no picture until the player reports one.
    void setRenderState(int state) { renderState = state; }
    int getSdLoginResult() const { return sdLoginResult; }
    bool getDayPlayEnded() const { return dayPlayEnded; }
    int getTzHours() const { return tzHours; }
    int getTzMinutes() const { return tzMinutes; }
    bool getSendImageUtcFlag() const { return sendImageUtcFlag; }
    int getCurStartUtc() const { return curStartUtc; }
    int getCurEndUtc() const { return curEndUtc; }
    bool getIsDownloading() const { return isDownloading; }
    // The page's clip download of this tile's device starts (cleared by downloadFinish).
    void setIsDownloading(bool on) { isDownloading = on; }
    bool getDigitalZoomMode() const { return digitalZoomMode; }
    bool isLensSwapped() const;
    // The status text of the last paint (translated), empty when none was drawn.
    QString paintedText() const { return lastPaintedText; }
    static QString sleepNoticeText();

    // Display.
    void qvplayerImageShowOrHide(bool show);
    void multiScreenExchange();
    void multiScreenRestore();
    void OperateDevice();
    void localCloudStatusChangeVoid(int flag);
    // Stops the SD history behind the alarm clip page (120 s there, or the page's idle stop).
    void mqttToStopQvplayer();
    QTimer *getAlarmIdleTimer() const { return alarmIdleTimer; }

    // Alarm clips (playbacklabel_alarm.cpp): key, picture, playlist, MP4, length, list index.
    void playVideo(char *key, QString picture, QString m3u8, QString mp4, int duration, int index);
    void setPlayerPlayStatus(bool status);
    void videoSeek(double fraction);
    void showAlarmImage();
    void initStdplayer();
    void unitStdplayer();
    int getVideoIndex() const { return videoIndex; }
    bool getIsVideoPlaying() const { return isVideoPlaying; }
    bool getIsVideoPlayEnd() const { return isVideoPlayEnd; }
    QvplayerImage *getAlarmImage() const { return alarmPlayerImage; }
    QvplayerImage *getAlarmInsetImage() const { return alarmPlayerImageMulti; }
    // Saving the clip (playbacklabel_alarmsave.cpp).
    void downloadAlarmVideo();
    void downloadAlarmVideoFinish(int ret);
    DownloadAlarmVideoThread *getDownloadAlarmVideoThread() const { return downloadAlarmVideoThread; }
    void localCloudStatusWgtShow();
    void localCloudStatusWgtHide();
    // Stopped by the user: the tile keeps its device for the next play but offers no local/cloud
    // switch, and the device's tree row no longer names the tile.
    void setStoppedByUser(bool stopped);
    bool isStoppedByUser() const { return stoppedByUser; }
    void clearLocalCloudStatusWgt();
    void vdBoxShow();
    void dzBoxShow();
    void pbBoxShow();
    void dormancyBoxShow();
    void dormancyBoxHide();
    void dormancyBoxUpdatePos();
    void setVisible(bool visible) override;

    // Status reports of the players: 9 play success, 10 render success, 11 history running.
    void playerStatusCallback(int status);
    // Frame time of the cloud player (its image record, the camera's wall clock).
    void receiveQVImg(qv_image_info_t *info);

    // LAN binding (playbacklabel_lan.cpp): a copy of the clicked camera plays in this tile.
    CameraDevice *getCameraPoint() const { return current_camera; }
    void cameraClickedPlay(unsigned long long camera_id);
    // A registered LAN camera clicked or dropped: a playback copy of it is bound here.
    void playLanCamera(CameraDevice *camera);
    void setCamera(CameraDevice *camera);
    lab_info_t *getLabInfo() { return &labInfo; }
    // Held while the LAN camera is swapped; the sync engine holds it while it uses the camera.
    std::recursive_mutex &lanMutex() { return lanBindMutex; }

    // Binding.
    void iotClickedPlay(unsigned long long camera_id, int channel, QString channelSerial);
    void setQvCamera(QVDevice *device, int channel, const QString &channelSerial);
    void refresh_start_end_Utc(int start_time, int end_time);
    void setRefreshPauseTime();
    void setIsSampleMode(bool sample);
    void setIsDefaultImage(bool on);
    void setLabelPlayVideoStatus(bool status);
    void setCameraChangedStatus(bool changed) { cameraChanged = changed; }
    bool getCameraChangedStatus() const { return cameraChanged; }
    void setCurrPlayUtcTime(int t) { currPlayUtcTime = t; }
    int getCurrPlayUtcTime() const { return currPlayUtcTime; }
    void cusBoxHideState();
    // The drag payload of this tile (mime text "窗口:<screenIndex>", tag "playbacklabel:<chNo>").
    class QMimeData *dragMimeData() const;

    // Battery sleep.
    void toStart4GTimer();
    void toCloseFourthGCamera();

signals:
    void seekPlaySuccess();
    void screenIndexChange(int a, int b);
    void videoSwitch(int form, int to);
    void sendCurrPbLabIndex(unsigned int index);
    void sendCurrPbLabLocalCloudStatusChange(unsigned int index);
    void sendCameraConnected(unsigned int index);
    void sendQVCameraChanged(QVPlayer *qvplayer, QVDevice *qvdevice);
    void sendIotConnected(unsigned int index);
    void sendPbVideoPlayStatus(bool status);
    void refreshPauseTime(unsigned int utc);
    void OperateSDDeviceSignal();
    void sendQVCamearClose(int chIndex);
    void enterLabelEvent(int chIndex);
    void cameraDrop();
    void videoSelect(unsigned int chInedx);
    void videoDoubleClick(unsigned int chInedx);
    void sendCurrImageUtcTime(unsigned int utc);
    void sendCameraIsNull(PlayBackLabel *point);
    void sendPlayBackFinish();
    void playSuccess();
    void d3d11RenderSuccess();
    void sendThisVideoTime(int start_time, int end_time);
    void sendLabelNextVideoTime(int start_time, int end_time);
    void closeLabQvcameraToDeleteAlarm(QVDevice *point);
    void sendCurrCameraVideoListLab(void *video_lab, CameraDevice *camera, int count);
    // Alarm clip playback.
    void setTimeLabelSignal(int duration);
    void rendersuccess();
    void videoPlayEnd_cb_Signal(int code);
    void getVideoPosition_cb_Signal(double pos, double duration);
    void getVideoMediaInfo_cb_Signal(double duration);

public slots:
    void sendVideoTime(int start_time, int end_time);
    void closeCamera();
    void setSendImageUtcFlag(int start_time, int end_time, PlayBackLabel *lab, bool flag);
    void showPlayerView();
    void showWidgetHwnd();
    void videoQvplayerLiveLoginFail(char *snNum, int ret);
    void videoQvplayerLiveLoginSuccess(char *snNum, int ret);
    void updateToolPos();
    void closeToolBoxs();
    void videoDigitalZoomCtl(int digital_zoom);
    void downloadFinish(char *id);
    // A LAN camera deleted or rebooted in its settings: a copy of it on this tile is let go.
    void recvDelSignalFromCameraStorage(CameraDevice *point);
    // Frame time (UTC) of the bound LAN camera's playback.
    void receiveImg(int time);
    // The bound LAN camera's record search failed: the user is told (the list shows what came).
    void recordSearchFailed(void *video_lab, CameraDevice *camera);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // Construction pieces.
    void buildPages();
    void buildOverlays();
    void connectSession();
    void connectOverlays();

    // Players.
    void playerDecodeModeCallback(int mode);
    void openglInitialCallback(int status);
    void registerCloudCallbacks();
    void unregisterCloudCallbacks();
    void cloudFrameTime(const void *buf, int len);
    bool twoLenses() const;
    const video_time_t *currentDayTable(int *count) const;
    void dayEnded();

    // Closing.
    void release(bool destroying);
    void showDialog(int kind);

    // Binding.
    bool isOwnDevice(const QVDevice *device) const;
    void leaveSleepingState();
    void releaseCloudDevice();
    void bindContinuation(char variant, QVDevice *device, int channel, const QString &serial);
    void restyleSelection(unsigned int n, bool announce);
    static void restyleAll();

    // Painting.
    void showLock();
    void raiseOverlays();

    // Drop.
    void swapWith(PlayBackLabel *source);
    void dropCloudDevice(const QString &tag);

    // LAN binding.
    void unbindLanCamera();
    void registerLanFrameTime();

    // Sleep.
    void onOperation();
    void sleepNotice();
    void wakeUp();

    // Bound sources.
    QVDevice *current_qvcamera = nullptr;
    QVDevice *fourthGenerationCamera = nullptr;
    // A device whose binding waits for the player's logout; the generation drops stale ones.
    QVDevice *pendingDevice = nullptr;
    int bindGeneration = 0;
    QVPlayer *qvplayer = nullptr;
    CameraDevice *current_camera = nullptr;
    std::recursive_mutex lanBindMutex;
    lab_info_t labInfo;
    // The last LAN frame time reported; shared with the player's callback thread.
    std::shared_ptr<std::atomic<qint64>> lanFrameTime = std::make_shared<std::atomic<qint64>>(0);
    MemPlayer mplayer;
    StandardPlayer *standardPlayer = nullptr;
    void *renderWindow = nullptr;
    QMutex bindMutex;
    QMutex paintMutex;

    // State.
    std::atomic<int> renderState{-1};
    int sdLoginResult = 0;
    int decodeMode = 0;
    int curStartUtc = 0;
    int curEndUtc = 0;
    bool sendImageUtcFlag = true;
    std::atomic<int> currPlayUtcTime{0};
    bool dayPlayEnded = false;
    int tzHours = 0;
    int tzMinutes = 0;
    bool localCloudStatus = true;
    bool digitalZoomMode = false;
    bool isDownloading = false;
    bool stoppedByUser = false;
    bool isSampleMode = false;
    unsigned int screenIndex = 0;
    unsigned int chNo = 0;
    QRect lastRect = QRect(0, 0, -1, -1);
    QPoint pressPoint;
    QPoint movePoint;
    bool leftPressed = false;
    bool maximizedMark = false;
    bool doubleClickGuard = false;
    std::atomic<bool> cameraChanged{false};
    bool destroying = false;
    QString lastPaintedText;

    // Widgets.
    QSvgWidget *lockWidget = nullptr;
    CustomStateBox *pbBox = nullptr;
    QWidget *endTipWidget = nullptr;
    QLabel *endTipLabel = nullptr;
    QWidget *sdPage = nullptr;
    QVBoxLayout *sdLayout = nullptr;
    QvplayerImage *qvplayerImage = nullptr;
    QvplayerImage *qvplayerImageMulti = nullptr;
    QWidget *alarmPage = nullptr;
    QvplayerImage *alarmPlayerImage = nullptr;
    QvplayerImage *alarmPlayerImageMulti = nullptr;
    QStackedLayout *pageLayout = nullptr;
    localCloudStatusWidget *localCloudStatusWgt = nullptr;
    VideoContrlBox *videoContrlBox = nullptr;
    VideoDigitalZoomWgt *videoDigitalZoomWgt = nullptr;
    DormancyBox *dormancyBox = nullptr;
    QFont font;
    QTimer *fourthGenTipTimer = nullptr;
    QTimer *fourthGenSleepTimer = nullptr;
    QTimer *dormancyClockTimer = nullptr;
    QTimer *alarmIdleTimer = nullptr;

    // Alarm clip.
    QByteArray videoKey;
    QString picturePath;
    QString m3u8Path;
    QString mp4Path;
    int videoDuration = 0;
    int videoIndex = 0;
    bool isVideoPlaying = false;
    bool isVideoPlayEnd = false;
    DownloadAlarmVideoThread *downloadAlarmVideoThread = nullptr;
};
