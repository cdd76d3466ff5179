#pragma once
// The live grid: 25 tiles shown 1, 4, 9, 16 or 25 at a time with paging, the bottom bar (pages,
// split picker, speaker, full screen), the selection that carries audio and control-bar state,
// the double-click zoom, its alarm panel and the idle close. Everything runs on the GUI thread.
//
// Split by concern: videowindows.cpp (form, construction, layouts, paging), videowindows_select.cpp
// (selection, audio, zoom, tool boxes, volume, event filter), videowindows_wiring.cpp (every
// connection), videowindows_panel.cpp (alarm panel, page switches, idle close, diagnostics),
// videowindows_commands.cpp (per-tile commands of the bars), videowindows_layout.* (page rules).
#include <QByteArray>
#include <QList>
#include <QString>
#include <QThread>
#include <QWidget>

class CameraDevice;
class FillLab;
class QGridLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QSlider;
class QTimer;
class QVBoxLayout;
class QVPlayer;
class ScreenSelect;
class VideoBox;
class VideoLable;
class pbDetectPage;
class videowindows;
struct QVDevice;

// The diagnostic thread: built with the grid, never started.
class MainMyThread : public QThread
{
    Q_OBJECT
public:
    explicit MainMyThread(QObject *parent = nullptr);
    void setVideoWindows(videowindows *grid) { m_grid = grid; }
    void startGetStatusMainMyThread() { m_getStatus = 1; }
    int getStatusRequested() const { return m_getStatus; }

signals:
    void resultText(QString text);
    void memoryFull();
    void videoCnt(int aq, bool vq, int fq, int sq);

protected:
    void run() override;

private:
    videowindows *m_grid = nullptr;
    int m_getStatus = 0;
};

class videowindows : public QWidget
{
    Q_OBJECT
public:
    explicit videowindows(QWidget *parent = nullptr);
    ~videowindows() override;

    // Layouts (start = screen index in the first cell).
    void InitVideo();
    void change_video_1(int start);
    void change_video_4(int start);
    void change_video_9(int start);
    void change_video_16(int start);
    void change_video_25(int start);
    void change_video_zoom_1(int screenIndex);
    void VideoSelect(int type, int unused = 0);
    void removelayout();
    void allQvplayerImageShowOrHide(bool show);
    void dormancyBoxHideALL();
    void dormancyBoxShowALL();

    // Alarm panel.
    bool ismessageListWidgetShow() const;
    bool isMessageListMinimized() const;
    void messageListMinimized(bool minimized);
    void messageListShowOrHide(bool show);
    void setPbQvPlayer();

    bool getVideoLabYunDeviceIsRun() const;
    VideoLable *getVideoLable(int index) const { return videoLabList.value(index); }
    QString getWidgetWidAndHeight() const;
    void neicunIfFullTip();

    // State read by the pages and by tests.
    int getScreenMode() const { return screenMode; }
    int getPageStart() const { return pageStart; }
    bool getIsZoomed() const { return isZoomed; }
    VideoLable *getCurLabPointer() const { return curLab; }
    VideoLable *getPrevLabPointer() const { return prevLab; }
    int getAudioLevel() const { return audioLevel; }
    const QList<VideoLable *> &tiles() const { return videoLabList; }
    const QList<FillLab *> &fillers() const { return fillLabList; }
    QGridLayout *gridLayout() const { return m_gridLayout; }
    QLabel *pageLabel() const { return m_pageLabel; }
    QPushButton *barButton(const char *objectName) const;
    ScreenSelect *getScreenSelect() const { return screenSelect; }
    QSlider *getAudioSlider() const { return audioSlider; }
    pbDetectPage *getAlarmPage() const { return alarmPage; }
    QTimer *getPreviewAllTimer() const { return previewAllTimer; }
    QTimer *getHdToSdTimer() const { return hdToSdTimer; }
    MainMyThread *getStatusThread() const { return statusThread; }
    QWidget *getDiagPanel() const { return diagPanel; }

signals:
    void getCurQvPlayerSignal(QVPlayer *player, QVDevice *qvdevice);
    void snapShotResult(int);
    void recResult(int);
    void refreshCameras();
    void playCamera_2();
    void removeCamera_2();
    void sendOnSelectLabRecState(bool);
    void sendOnSelectLabTalkState(int);
    void sendOnSelectLabDefinitState(int);
    void sendOnSelectLabDayNightMode(int);
    void sendOnSelectLabAovMode(int);
    void updateToolPos();
    void closeToolBoxs();
    void sendOnSelectLabVoiceToStop(int index);
    void qvplayerTalkingFail(int index);
    void preMessageaListWidgetShowOrHide(bool isShow);

public slots:
    void vdBoxHide();
    void cameraClickedPlay_Video(qulonglong camera_id);
    void iotClickedPlay_Video(qulonglong camera_id, int channelId, QString snNUm);
    void onVideoSelect(uint index);
    void onVideoDoubleClick(uint index);
    void setVideoScreenMode(int type);
    void onVideoSizeChange();
    void round_next();
    void round_ctrl();
    void updateTool();
    void closeToolBox();
    void videoTurn();
    void statusToOnlineVideoWindow(qulonglong camera_id);

    // The per-tile commands are virtual so that a test can see which tile reached them.
private slots:
    void videowindowsToSDAll();
    void handleButtonClick();
    void refreshVideoSelect();
    void videoLeftTurn();
    void videoRightTurn();
    virtual void videoWindowCameraReversed(int index);
    virtual void videoWindowDayNightMode(int index);
    virtual void videoWindowDefinition(int index);
    virtual void videoWindowZoom(int index);
    virtual void videoWindowMiccing(int index);
    virtual void videoWindowTalking(int index);
    void videoWindowStopTalking(int index);
    virtual void videoWindowPhotoing(int index);
    virtual void snapShotSuccess(int ret);
    virtual void recSuccess(int ret);
    virtual void videoWindowRecording(int index);
    virtual void videoWindowAovMode(int index);
    void videoWindowAudioValueChange(int value);
    virtual void displayAudioSlider();
    void hideAudioSlider();
    void videoWindowPreviewAll();
    void getCurLab(uint index);
    virtual void pageSwitchToPreview();
    virtual void pageSwitchToPlayback();
    virtual void pageswitchToShopping();
    void enterLabelEvent(int chIndex);

public slots:
    void vdBoxIsHide();

    // ---- Per-tile commands (videowindows_commands.cpp) ----
private:
    // Which serials and channel a cloud command reads and writes.
    struct CloudTarget
    {
        QByteArray read, write;
        int channel = 0;
    };
    // The tile at `index` holding a cloud device, or null (logged) when there is none.
    VideoLable *commandTile(int index) const;
    static CloudTarget cloudTarget(VideoLable *tile);
    void pushLanState(CameraDevice *camera);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildForm();
    void buildDiagnostics();
    void connectTile(VideoLable *tile, int i);
    void connectFunction();
    // Lays out the page of `mode` from `start` (steps shared by the five layouts and the zoom).
    void layoutPage(int mode, int start);
    void placeCells(int mode, int start);
    void layoutMode(int mode, int start);
    // The tile whose screen index is `screen`, or null.
    VideoLable *tileAtScreen(int screen) const;
    void selectTile(VideoLable *tile);
    void turnPage(bool forward);
    void hideToolWidgets(VideoLable *tile);
    void hideAllToolWidgets();
    void hideAlarmPanel();
    void idleClose();
    void pushCloudState(VideoLable *tile);
    void storeSliderValueAndHide();

    // Form.
    QVBoxLayout *m_mainLayout = nullptr;
    QWidget *m_widget3 = nullptr;
    QWidget *m_tileArea = nullptr;
    QGridLayout *m_gridLayout = nullptr;
    VideoBox *m_groupBox2 = nullptr;
    QWidget *m_previewCtrl = nullptr;
    QLabel *m_pageLabel = nullptr;
    QPushButton *m_btnPrev = nullptr;
    QPushButton *m_btnNext = nullptr;
    QPushButton *m_btnSplit = nullptr;
    QPushButton *m_btnSpeaker = nullptr;
    QPushButton *m_btnFull = nullptr;

    pbDetectPage *alarmPage = nullptr;
    bool enterGuard = false;
    int fullRelayout = 0;
    int screenMode = 5;
    bool isZoomed = false;
    ScreenSelect *screenSelect = nullptr;
    QList<VideoLable *> videoLabList;
    QList<FillLab *> fillLabList;
    int zoomSavedMode = 0;
    int zoomSavedPageStart = 0;
    int pageStart = 0;
    VideoLable *curLab = nullptr;
    VideoLable *prevLab = nullptr;
    QTimer *repaintTimer = nullptr;
    QTimer *tourTimer = nullptr;
    QProgressBar *levelBar = nullptr;
    QSlider *audioSlider = nullptr;
    bool audioSliderHidden = true;
    int audioLevel = 0;
    bool audioSliderArmed = true;
    QTimer *previewAllTimer = nullptr;
    QTimer *hdToSdTimer = nullptr;
    MainMyThread *statusThread = nullptr;
    QWidget *diagPanel = nullptr;
    QLabel *m_memoryLabel = nullptr;
    QLabel *m_countLabel = nullptr;
    int curIndex = 0;
    bool m_boxHideFlag = true;
    bool m_fullScreenLook = false;
};
