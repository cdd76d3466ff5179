#pragma once
// The playback page: the playback device tree, four playback tiles in a 1- or 4-cell grid, the
// tool bar with the day timeline (or the cloud clip bar) under them, and the alarm clip page as
// a second outer page. It routes the current tile's device to the tool bar, timeline and
// calendar, asks the cloud for a day's SD records, starts the day's first record and carries out
// the tool bar's and timeline's commands on the current tile. GUI thread only.
//
// Split by concern: pbvideowindows.cpp (construction, destruction), pbvideowindows_form.cpp
// (the widget tree), pbvideowindows_layout.cpp (grid layouts, maximise, list window, event
// filter, page timers), pbvideowindows_wiring.cpp (every connection), pbvideowindows_route.cpp
// (day routing, first play, local/cloud switch), pbvideowindows_commands.cpp (play, seek,
// speed, step, stop, volume, feed hand-over), pbvideowindows_pages.cpp (calendars, sync switch,
// page switches, alarm clip page, forwarders), pbpagerules.* (the pure rules).
//
// Cloud cameras only for now: LAN cameras are routed and commanded once the LAN device model
// exists; `currentCamera` stays null until then and each LAN branch is a marked early return.
#include <QDate>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

#include "qv_records.h"

class CalendarWidget;
class CameraDevice;
class PbVideoWindowsForm;
class PlayBackLabel;
class PlayBackSetting;
class PlayBackVideoTimeSelect;
class QSlider;
class QStackedWidget;
class QTimer;
class QVPlayer;
class ScreenSelect;
class cloudSetting;
class pBDeviceTree;
class pbDetectPage;
class PbSync;
class PbLanSyncTarget;
class MqttPlayWindow;
class PbClipDownload;
class PbWindowsWorkerThread;
class DownloadDevice;

class PbVideoWindows : public QWidget
{
    Q_OBJECT
public:
    explicit PbVideoWindows(QWidget *parent = nullptr);
    ~PbVideoWindows() override;

    // Layouts: modes 0..4 show 1, 4, 9, 16, 25 cells from screen index `first`.
    void change_video_1(int first) { layOut(0, first); }
    void change_video_4(int first) { layOut(1, first); }
    void change_video_9(int first) { layOut(2, first); }
    void change_video_16(int first) { layOut(3, first); }
    void change_video_25(int first) { layOut(4, first); }
    void change_video_zoom_1(int index);
    void VideoSelect(int mode, int unused = 0);
    void videoTurn();
    void removelayout();
    void allQvplayerImageShowOrHide(bool show);
    void dormancyBoxShowALL();
    void dormancyBoxHideALL();
    void localCloudStatusWgtShowALL();
    void localCloudStatusWgtHideALL();

    // The alarm-event list window.
    void messageListShowOrHide(bool show);
    void messageListMinimized(bool minimize);
    bool ismessageListWidgetShow() const;
    bool isMessageListMinimized() const;
    void toDeleteMqttPicLabel();

    int getTreeWidth() const;
    int treeWidth() const { return getTreeWidth(); }
    void setTreeWidth(int width);
    void setTreeWidth();
    bool getVideoLabYunDeviceIsRun() const;

    // For the tests and the main window's reads.
    const QList<PlayBackLabel *> &tiles() const { return pbLabList; }
    PlayBackLabel *currentTile() const { return currentPbLab; }
    QVDevice *currentCloudDevice() const { return currentQVCamera; }
    CameraDevice *currentLanCamera() const;
    int channelType() const { return curChannelType; }
    bool isZoomed() const { return isVideoZoom; }
    quint32 selectedDay() const { return m_selectedDay; }
    bool isSync() const { return m_sync; }
    bool isEventOnly() const { return m_eventOnly != 0; }
    int volumeGear() const { return m_volumeGear; }
    PlayBackSetting *toolBar() const;
    PlayBackVideoTimeSelect *timeline() const;
    cloudSetting *clipBar() const;
    QStackedWidget *settingStack() const;
    QStackedWidget *outerStack() const;
    pBDeviceTree *deviceTree() const;
    CalendarWidget *recordCalendar() const { return customCalendar; }
    CalendarWidget *alarmDayCalendar() const { return alarmCalendar; }
    ScreenSelect *picker() const { return screenSelect; }
    QSlider *volumeSlider() const { return audioSlider; }
    pbDetectPage *alarmList() const { return messageListWidget; }
    PbSync *syncEngine() const { return pbSync; }
    PbClipDownload *clipDownloader() const { return clipDownload; }
    PbWindowsWorkerThread *downloadQueue() const { return workerThread; }
    MqttPlayWindow *alarmClipPage() const;
    QTimer *stopTimer() const { return pbLabStopTimer; }
    QTimer *loginoutTimer() const { return pbLabLoginoutTimer; }
    bool syncRunning() const;

signals:
    void sendDate(unsigned int date);
    void sendCurrCameraChanged();
    void sendPbVideoInfo(video_time_t *info, int count);
    void sendPbIOTVideoInfo(video_time_t *info, int count);
    void sendStartCameraFirstVideo(void *lab, CameraDevice *camera);
    void sendStartFirstVideo(QVPlayer *qvplayer, QVDevice *camera);
    void sendCurrVideoStartEndTime(int start_time, int end_time);
    void sendCurrCameraPlaybackSpeed(QString string);
    void sendRefreshCurrPstfiles();
    void MqttToPlaySignal();
    void sendCurrCameraMonthQuery(int mask, int month, int year);
    void stopSendImageUtcToLabel(int start_time, int end_time, PlayBackLabel *lab, bool flag);
    void sendCurrentCameraTimeday(QDate day);
    void sendSelectImageUtc(unsigned int time);
    void sendStartSeekVideo(bool state);
    void resetPlayTime();
    void destoryCropWgt();
    void changeAudioIcon(int gear);
    void reesetSelectFramePos();
    void updateToolPos();
    void closeToolBoxs();
    void pbMessageaListWidgetShowOrHide(bool isShow);

public slots:
    void onVideoDoubleClick(unsigned int index);
    void setVideoScreenMode(int mode);
    void getTimeDay(QDate date);
    void ShowTreeDevice();
    void HideTreeDevice();
    void FreshTreeDevice();
    void resetProgressBar(bool);
    void updateTool();
    void closeToolBox();
    void vdBoxHide();

    // Day routing and first play.
    void getRecinfo(int count, QVPlayer *qvplayer, QVDevice *qvcamera, int month, int day);
    void getCurrPbLabIot(unsigned int chNo);
    void getCurrPbLabCamera(unsigned int chNo);
    void startFirstQVVideo(QVPlayer *qvplayer, QVDevice *qvcamera);
    void startFirstVideo(void *lab, CameraDevice *camera);
    void sendThreadVideoCnt(void *lab, CameraDevice *camera, int count);
    void localCloudStatusChangeVoid(int index, bool local);

    // Commands.
    void howToOperateVideo();
    void stopVideo();
    void cropStopVideo();
    void disconnectPreCameraWithProcessBar();
    void getVideoStartTime(unsigned int time);
    void setVideoPlaybackSpeed(int direction, int factor);
    void setOnlyDisplayEventRecord(int state);
    void displayNextFrame();
    void playBackAudioValueChange(int value);

    // Clip download of a timeline range (the unit does the work).
    void pbStartDownloadVideo(int start_time, int end_time);
    void closeEndLoader(DownloadDevice *loader);
    void deleteEndLoader(DownloadDevice *loader);

    // Calendars, sync, pages.
    void cutomCalenderMoveAndShow();
    void alarmCalenderMoveAndShow();
    void selectDetectDate(const QDate &date);
    void autoRefreshCurrVideoTime(int start_time, int end_time);
    void setPlayBackIsSync(bool sync);
    void recvCalendarDate(QDate date);
    void closeAllPlaybackVideo();
    void pageSwitchToPreview();
    void pageSwitchToPlayback() {}
    void pageswitchToShopping();
    void checkCurrcameraWithCloseCam(PlayBackLabel *tile);
    void onVideoSelect(unsigned int index);
    void displayAudioSlider();
    void displaySetAudio();
    void hideAudioSlider();
    void setIsMaxFlag() { m_maxFlag = !m_maxFlag; }
    void setMqttPage();
    void returnToPlaybackPage();
    void pbLabToStop();
    void pbLabToLoginout();
    void OperateDeviceCurrentLab();
    void refreshCalendarRedPoint(QString json);
    void cloudVideoSeek(double fraction);
    void downloadAlarmVideo();
    void cloudPlayPause(bool play);
    void enterLabelEvent(int chNo);
    void refreshVideoSelect();
    void idleStop();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void InitVideo();
    void connectConstructor();
    void connectTile(PlayBackLabel *tile);
    void connectInit();
    void connectFunction();
    void connectTileFunction(PlayBackLabel *tile);
    void layOut(int mode, int first);
    void takeTilesOut(int mode, int first);
    void hideCurrentControls();
    void closeSlider();
    QRect gridGlobalRect() const;
    void onDeviceOnline(unsigned long long cameraId);
    void playAlarmClip(char *key, QString imagePath, QString videoUrl, QString videoPath, int duration, int index);
    void onCurrentTileIndex(unsigned int index);
    void makeCurrent(PlayBackLabel *tile);
    void clearTimeline();
    void emptyDevice();
    const video_time_t *chosenTable(const QVDevice *d, int *count) const;
    void cloudSeekTo(QVPlayer *player, const video_time_t *table, int count, quint32 t);
    void relinkRecordAdvance(PlayBackLabel *from, PlayBackLabel *to);
    void moveFeeds(PlayBackLabel *from, PlayBackLabel *to);
    void placeCalendar(CalendarWidget *calendar);

    // LAN cameras (pbvideowindows_lan.cpp); a LAN "tile" pointer is the tile's binding record.
    PlayBackLabel *tileOfLab(const void *lab) const;
    PlayBackLabel *tileOfCamera(const CameraDevice *camera) const;
    void relinkLanCamera(CameraDevice *from, CameraDevice *to);
    bool searchDay(PlayBackLabel *tile, CameraDevice *camera);
    bool lanTimeDay(const QDate &date);
    // The camera's list for the timeline: its event records under events only, else all.
    void sendLanVideoInfo(CameraDevice *camera);
    // LAN commands (pbvideowindows_lancommands.cpp), for the current LAN camera.
    QList<PlayBackLabel *> lanTargets() const;
    void lanOperate();
    void lanSeek(unsigned int time);
    void lanSpeed(int direction, int factor);
    void lanStep();
    void lanStop();
    void lanEventsOnly(PlayBackLabel *tile);
    // LAN downloads (pbvideowindows_landownload.cpp).
    void lanDownload(int start_time, int end_time);
    void startDownloadQueue();
    void dropPendingDownload(DownloadDevice *loader);
    void keepListOverWindow();

    // The sync engine (pbvideowindows_sync.cpp).
    void createSync();
    void createSyncTargets();
    void syncRefresh();
    void destroySync();
    void syncEventOnly();

    PbVideoWindowsForm *ui = nullptr;
    QList<PlayBackLabel *> pbLabList;
    PlayBackLabel *currentPbLab = nullptr;
    PlayBackLabel *prevPbLab = nullptr;
    // LAN camera of the current tile as last routed.
    QPointer<CameraDevice> currentCamera;
    QVDevice *currentQVCamera = nullptr;
    int curChannelType = 5;
    int curIndex = 0;
    int prevChannelType = 0;
    int prevIndex = 0;
    bool screenModeSet = false;
    bool isVideoZoom = false;
    pbDetectPage *messageListWidget = nullptr;
    ScreenSelect *screenSelect = nullptr;
    CalendarWidget *customCalendar = nullptr;
    CalendarWidget *alarmCalendar = nullptr;
    QSlider *audioSlider = nullptr;
    bool audioSliderHidden = true;
    PbSync *pbSync = nullptr;
    std::vector<std::unique_ptr<PbLanSyncTarget>> syncTargets;
    PbClipDownload *clipDownload = nullptr;
    PbWindowsWorkerThread *workerThread = nullptr;
    QTimer *pbLabStopTimer = nullptr;
    QTimer *pbLabLoginoutTimer = nullptr;

    // Day tables the page keeps for records the SDK gives none (NVR channel rows).
    struct DayTables
    {
        video_time_t all[QV_DAY_TABLE_CAPACITY];
        video_time_t events[QV_DAY_TABLE_CAPACITY];
    };
    QHash<QVDevice *, DayTables *> m_ownTables;
    void attachTables(QVDevice *d);
    void detachTables();

    quint32 m_selectedDay = 0;
    quint8 m_eventOnly = 0;
    bool m_sync = false;
    int m_volumeGear = 0;
    bool m_boxHidden = false;
    bool m_maxFlag = false;
};
