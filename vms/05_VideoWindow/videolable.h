#pragma once
// One tile of the live grid: it owns its cloud player, the always-on player of low-power
// cameras and two render widgets, binds a cloud camera or NVR channel, paints the device's state,
// floats its control overlays and puts idle low-power cameras to sleep. The grid creates, numbers
// and lays out the tiles; everything here runs on the GUI thread.
//
// Split by concern: videolable.cpp (construction, display, selection, mouse, closing),
// videolable_cloud.cpp (binding and live start), videolable_sleep.cpp (low-power sleep),
// videolable_drop.cpp (drag and drop), videolable_lan.cpp (LAN camera binding),
// videolable_overlay.cpp (overlay placement and buttons),
// videolable_layout.* (the pure placement and paint rules).
#include <QFont>
#include <QFrame>
#include <QList>
#include <QMutex>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>

#include <functional>

#include "camera/lab_info.h"
#include "qvplayer.h"
#include "13_LoginPage/presetcache.h"
#include "13_LoginPage/qvmetatypes.h"

class CameraDevice;
class MemPlayer;
class QSvgWidget;
class QTimer;
class QVBoxLayout;
class QvplayerImage;
class CustomStateBox;
class DormancyBox;
class PresetPointHorizontalList;
class PresetPointVerticalList;
class VideoContrlBox;
class VideoDigitalZoomWgt;
class VideoDirectWgt;
class VideoZoomFocusWgt;

class VideoLable : public QFrame
{
    Q_OBJECT
public:
    explicit VideoLable(QWidget *parent = nullptr);
    ~VideoLable() override;

    // Every live tile, in construction order; a destroyed tile leaves the list.
    static QList<VideoLable *> mVideoList;
    // chIndex of the selected tile.
    static unsigned int selectIndex;
    static unsigned int getSelectIndex() { return selectIndex; }
    // The tile whose chIndex is n, or null.
    static VideoLable *tileByChIndex(unsigned int n);

    // Numbering (the grid).
    void setChNo(unsigned int n);
    unsigned int getChNo() const { return chIndex; }
    void setScreenIndex(unsigned int n);
    unsigned int getScreenIndex() const { return screenIndex; }
    void setSelectIndex(unsigned int n);
    void setSingleScreen(bool single) { singleScreen = single; }

    // Accessors.
    VideoContrlBox *getVideoContrlBox() const { return videoContrlBox; }
    VideoDirectWgt *getVideoDirectWgt() const { return videoDirectWgt; }
    VideoZoomFocusWgt *getVideoZoomFocusWgt() const { return videoZoomFocusWgt; }
    VideoDigitalZoomWgt *getVideoDigitalZoomWgt() const { return videoDigitalZoomWgt; }
    PresetPointVerticalList *getPresetPointVerticalList() const { return presetPointVerticalList; }
    PresetPointHorizontalList *getPresetPointHorizontalList() const { return presetPointHorizontalList; }
    DormancyBox *getDormancyBox() const { return dormancyBox; }
    CustomStateBox *getCustomStateBox() const { return customStateBox; }
    QvplayerImage *getMainImage() const { return mainImage; }
    QvplayerImage *getInsetImage() const { return insetImage; }
    QWidget *getLockIcon() const;
    QVPlayer *getQVPlayer() const { return qvPlayer; }
    AovPlayer *getAovPlayer() const { return aovPlayer; }
    QVDevice *getQVCameraPoint() const { return qvCameraPoint; }
    QVDevice *getFourthGenerationCamera() const { return fourthGenerationCamera; }
    unsigned int getFourthGenerationTime() const { return fourthGenerationTime; }
    int getPaintMode() const { return paintMode; }
    int getLoginErrorCode() const { return loginErrorCode; }
    void setLabelIsZoom(bool zoom) { labelIsZoom = zoom; }
    bool getLabelIsZoom() const { return labelIsZoom; }
    void setLabelZoomValue(int value) { labelZoomValue = value; }
    void currentVideoLabZoom();
    // Overlay wishes (pan-tilt pad, lens bar, digital zoom, preset list).
    bool ptzWanted() const { return ptzBoxOn; }
    bool zoomFocusWanted() const { return zoomFocusBoxOn; }
    bool digitalZoomWanted() const { return digitalZoomOn; }
    bool presetListWanted() const { return presetListOn; }
    // The status text of the last paint (translated), empty when none was drawn.
    QString paintedText() const { return lastPaintedText; }

    // Display control.
    void qvplayerImageShowOrHide(bool show);
    void cusBoxShow(bool detail);
    void cusBoxHideState();
    void vdBoxShow();
    void ptzBoxShow();
    void zmfBoxShow();
    void dzBoxShow();
    void ppvlWBoxShow();
    void OperateDevice();
    void multiScreenExchange();
    void multiScreenRestore();

    // Cloud binding.
    void setQvCamera(QVDevice *device, int channel, const QString &channelSerial);
    void toStopVoice();
    void toStopRecord();

    // Low-power sleep.
    void toStart4GTimer();
    void toCloseFourthGCamera();
    void AovPlayerToDormant();
    void dormancyBoxShow();
    void dormancyBoxHide();
    void dormancyBoxUpdatePos();
    QTimer *getInactivityTimer() const { return inactivityTimer; }
    QTimer *getSleepTimer() const { return sleepTimer; }
    QTimer *getDormancyTimer() const { return dormancyTimer; }

    // LAN camera binding (videolable_lan.cpp). setPort hooks the frame-fed player to the tile
    // once the grid has numbered it; setCamera binds a camera, null unbinds whatever is shown.
    void setPort();
    void setCamera(CameraDevice *camera);
    void setMillisSeconds(long long ms) { millisSeconds = ms; }
    long long getMillisSeconds() const { return millisSeconds; }
    lab_info_t *getLabInfo() { return &labInfo; }
    bool getCurrLabCameraIsNull() const { return cameraPoint.isNull(); }
    CameraDevice *getCameraPoint() const;
    MemPlayer *getMplayer() const { return mplayer; }

    // The drag payload of this tile (mime text "窗口:<screenIndex>", tag "videolabel:<chIndex>").
    class QMimeData *dragMimeData() const;

    // Text of the sleep notice.
    static QString sleepNoticeText();

signals:
    void videoSelectExchange();
    void screenIndexChange(int a, int b);
    void videoSelect(unsigned int chInedx);
    void videoSelectSecond(unsigned int chInedx);
    void videoDoubleClick(unsigned int chInedx);
    void videoSwitch(int form, int to);
    void voiceStateChanged(bool voice_state);
    void recordStateChanged(bool record_state);
    void micStateChanged(int talk_state);
    void definitioStateChanged(int definitio_state);
    void sendStatusChange(int value);
    void refreshIsHide();
    void playSuccess();
    void d3d11RenderSuccess();
    void sendCameraConnected(unsigned int index);
    void closeLabQvcameraToDeleteAlarm(QVDevice *point);
    void dayNightModeChanged(int mode);
    void OperateDeviceSignal();
    void dormancyBoxToSetSignal(int seconds);
    void recResult(int result);
    void sendQVCamearClose(int chIndex);
    void enterLabelEvent(int chIndex);

public slots:
    void closeCamera();
    // A LAN camera chosen in the device tree (its id); a camera deleted in the settings.
    void cameraClickedPlay(unsigned long long camera_id);
    void recvDelSignalFromCameraStorage(CameraDevice *point);
    void showPlayerView();
    void showWidgetHwnd();
    void updateToolPos();
    void closeToolBoxs();
    void ChangeLiveDayAndNightStatus(QVPlayer *qvplayer);
    void videoWindowPetFeed();
    // A cloud device chosen in the device tree (its record's address, channel, channel serial).
    void iotClickedPlay(unsigned long long camera_id, int channel, QString channelSerial);
    void videoQvplayerLiveLoginFail(char *sn, int code);
    void sendOnSelectLabVoiceToStopVoid(int index);

private slots:
    void dormancyBoxToSetVoid(int seconds);
    void recSuccess(int ret);
    void watchTowerPositionSave(char *str);

    // ---- Commands of the overlays: pan-tilt, lens, digital zoom (videolable_ptz.cpp) and preset
    // points (videolable_preset.cpp). Also read by the grid's commands.
public:
    bool getAovRealTime() const { return aovRealTime; }
    void setAovRealTime(bool on) { aovRealTime = on; }
    bool presetCaptureRunning() const { return presetCaptureBusy; }

signals:
    void snapPhotoSuccessSignal(QString path, int index);
    void getIotDeviceDpInfoPTZSuccessSignal(QString path, int index);
    void getAppOssTokenSuccessSignal(char const *text, int index);
    void setPresetPointInfoFail();
    void deletePresetPointInfoFail();

public slots:
    void videoWindowPtzCtl(int code, CameraDevice *camera);
    void videoWindowIOTPtzCtl(int code, QVPlayer *player);
    void videoLabIotZmfCtl(int code);
    void videoDigitalZoomCtl(int code);

private:
    void connectCommands();
    // The first step of a mouse move: true when it moved the zoomed picture (no drag then).
    bool moveZoomedPicture(QMouseEvent *event);
    void collectPresetPoint();
    void presetSnapped(QString path, int index);
    void presetPositionRead(QString path, int index);
    void presetUploaded(char const *text, int index);
    void presetCaptureFailed();
    void jumpToPreset(int position);
    void deletePreset(int index);
    void presetDeleteFailed();
    void refreshPresetLists();
    // Points taken out of the cache while the cloud has not confirmed their deletion.
    QList<presetPointInfo> pendingPresetDeletes;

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
    void buildRenderWidgets();
    void buildOverlays();
    void connectOverlays();
    void connectSession();

    // Display.
    void selectThis(bool announce);
    static void restyleAll();
    void connectShowHandlers();
    void disconnectShowHandlers();
    void registerPlayerStatus();
    void showInsetIfTwoLenses(bool activate);
    bool boundLensCount2() const;
    void playerStatusCallback(int status);
    void pictureArrived();
    void openglInitialCallback(int value);
    void playerAovTimeCallback(int seconds);
    void activateMain();
    void hideOverlaysForDrop();

    // Cloud binding.
    void postLogout(QVDevice *device, int channel, const QString &channelSerial, bool parentFallback);
    // True while the tile still holds the binding a logout continuation was made for.
    bool holdsBinding(quint32 binding, const QVDevice *device) const;
    void setToolTipFor(QVDevice *device, int channel);
    void releaseSleepingCamera();
    void stopTalkAndRecording(QVDevice *device);
    bool isOwnDevice(const QVDevice *device) const;
    void clearPadWishes();
    // What any new binding starts from: one picture, no sleep or its timers, no login error,
    // no pad wishes.
    void resetForBinding();

    // Sleep.
    void onOperation();
    void sleepNotice();
    void dormancyTick();
    void wakeUp();
    bool holdsLowPowerDevice() const;

    // Overlay buttons.
    void gimbalButton();
    void digitalZoomButton();
    void digitalZoomClosed();
    void zoomFocusClosed();
    void presetListButton();
    void collectButton();
    void watchTowerButton();
    bool presetListsFitNow() const;
    QList<presetPointInfo> *presetList() const;
    void hidePresetLists();

    // Drop handling.
    void swapWith(VideoLable *source);
    void dropCloudDevice(const QString &tag);
    void dropLanCamera(CameraDevice *camera);

    // LAN binding.
    void bindLanCamera(CameraDevice *camera);
    // Stops the bound camera feeding the tile; `stopped` (may be empty) runs on the GUI thread
    // once its player has stopped.
    void releaseLanCamera(std::function<void()> stopped);
    void releaseCloudForLan(CameraDevice *camera);
    void lanPlayerStatus(int status);

    bool doubleClicked = false;
    bool aovRealTime = false;
    int loginErrorCode = 0;
    DormancyBox *dormancyBox = nullptr;
    VideoContrlBox *videoContrlBox = nullptr;
    VideoDirectWgt *videoDirectWgt = nullptr;
    VideoZoomFocusWgt *videoZoomFocusWgt = nullptr;
    VideoDigitalZoomWgt *videoDigitalZoomWgt = nullptr;
    PresetPointVerticalList *presetPointVerticalList = nullptr;
    PresetPointHorizontalList *presetPointHorizontalList = nullptr;
    unsigned int screenIndex = 0;
    QMutex paintMutex;
    unsigned int chIndex = 0;
    QPoint pressPos;
    QPoint movePos;
    bool leftPressed = false;
    bool singleScreen = true;
    bool labelIsZoom = false;
    int labelZoomValue = 0;
    CustomStateBox *customStateBox = nullptr;
    QVBoxLayout *imageLayout = nullptr;
    QFont font;
    QvplayerImage *mainImage = nullptr;
    QvplayerImage *insetImage = nullptr;
    void *renderWindow = nullptr;
    QVPlayer *qvPlayer = nullptr;
    int paintMode = -1;
    // Last decode mode of a frame-fed player (0 software); read by the paint-error log.
    int decodeMode = 0;
    // Set while the destructor runs: the player is deleted instead of logged out.
    bool destroying = false;
    QVDevice *qvCameraPoint = nullptr;
    quint32 liveBinding = 0; // counts setQvCamera calls
    bool ptzBoxOn = false;
    bool zoomFocusBoxOn = false;
    bool digitalZoomOn = false;
    bool presetListOn = false;
    bool presetCaptureBusy = false;
    QSvgWidget *lockIcon = nullptr;
    AovPlayer *aovPlayer = nullptr;
    QTimer *inactivityTimer = nullptr;
    QTimer *sleepTimer = nullptr;
    QTimer *dormancyTimer = nullptr;
    unsigned int fourthGenerationTime = 0;
    QVDevice *fourthGenerationCamera = nullptr;
    QRect lastGeometry;
    QString lastPaintedText;
    QList<QMetaObject::Connection> showConnections;
    // LAN camera (videolable_lan.cpp).
    MemPlayer *mplayer = nullptr;
    int mplayerPort = -1;
    lab_info_t labInfo;
    QPointer<CameraDevice> cameraPoint;
    long long millisSeconds = 0;
    quint32 lanBinding = 0; // counts setCamera calls
    QList<QMetaObject::Connection> lanConnections;
};
