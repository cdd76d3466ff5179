#pragma once
// The alarm clip player page: page 2 of the playback page's stack, a page-sized player for one
// cached cloud alarm clip (the MP4 when it exists, else the HLS playlist with its key, else the
// picture; two-lens cameras get the second lens as an inset) above a strip with the time slider,
// the clip's day and calendar, previous / play / next, "return to playback", volume and
// full-area buttons. Everything runs on the GUI thread.
//
// Split by concern: mqtt_playwindow.cpp (construction), mqtt_playwindow_form.cpp (the form),
// mqtt_playwindow_play.cpp (playing, callbacks, seeking), mqtt_playwindow_controls.cpp
// (buttons, volume, calendar, event filter).
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;
class QSlider;
class QvplayerImage;
class StandardPlayer;
class CalendarWidget;
struct QVDevice;

class MqttPlayWindow : public QWidget
{
    Q_OBJECT
public:
    explicit MqttPlayWindow(QWidget *parent = nullptr);
    ~MqttPlayWindow() override;

    // Plays a clip: key, picture, playlist, MP4, length in seconds. The key text is copied.
    void playVideo(char *key, QString picturePath, QString m3u8Path, QString mp4Path, int duration);
    void playVideo(char *key, QString picturePath, QString m3u8Path, QString mp4Path);
    // Two-lens flag, lens value for MultiPlay and the device whose id gives the lens ids.
    void setMultiFlag(bool multi, int lensValue, QVDevice *device);
    void changeTime(QDate time);
    void stopVideoPlay();
    int getWidgetHeight();

    // Click and value handlers.
    void setMaxPlay();
    void backToPbpage();
    void setPlayerPause();
    void showAudioSlider();
    void showCustomCalender();
    void changeVolumeValue(int value);
    void videoSeek(int value);
    void selectDetectDate(QDate const &date);
    void showPlayImage();
    void changeVolumeIcon(int level);
    // The player's reports, once on the GUI thread.
    void videoPlayEnd_cb_void(int code);
    void getVideoPosition_cb_void(double pos);
    void getVideoMediaInfo_cb_void(double duration);
    // The player's callbacks.
    void videoPlayEnd_cb(int code);
    void getVideoPosition_cb(double pos);
    void getVideoMediaInfo_cb(int width, int height, double duration, double fps);
    void videoRender_cb(int status);
    void initCallback();

    // State, for the page and tests.
    bool isPlaying() const { return playing; }
    bool isEnded() const { return ended; }
    bool isFullScreen() const { return fullScreen; }
    int volumeLevel() const { return volumeLevelShown; }
    bool hasKey() const { return !key.isEmpty(); }
    StandardPlayer *player() const { return standardPlayer; }
    QvplayerImage *mainImage() const { return mainRender; }
    QvplayerImage *insetImage() const { return insetRender; }
    QSlider *volumeSlider() const { return audioSlider; }
    CalendarWidget *calendar() const { return calendarWgt; }

signals:
    void detectNext();
    void detectPrev();
    void backToPbpageSignal();
    void refreshDetectDate(QString date);
    void rendersuccess();
    void changetime(QDate time);
    void videoPlayEnd_cb_Signal(int code);
    void getVideoPosition_cb_Signal(double pos);
    void getVideoMediaInfo_cb_Signal(double duration);
    void widgetHeightChange();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildForm();
    void buildOwned();
    void connectAll();
    void restartClip();
    void placeInset();
    bool sliderDrag(QObject *watched, QEvent *event);

    // Form.
    QWidget *videoArea = nullptr;   // "widget"
    QWidget *timeRow = nullptr;     // "widget_2"
    QWidget *buttonRow = nullptr;   // "widget_3"
    QWidget *rightBox = nullptr;    // "widget_4"
    QLabel *startTimeLab = nullptr;
    QLabel *endTimeLab = nullptr;
    QLabel *calendarLabel = nullptr;
    QSlider *timeSlider = nullptr;
    QPushButton *calendarBtn = nullptr;  // "pushButton_7"
    QPushButton *preBtn = nullptr;       // "detectPreBtn"
    QPushButton *playBtn = nullptr;      // "pushButton_4"
    QPushButton *nextBtn = nullptr;      // "detectNextBtn"
    QPushButton *backBtn = nullptr;      // "backToPlayBack"
    QPushButton *volumeBtn = nullptr;    // "pushButton_6"
    QPushButton *maxBtn = nullptr;       // "pushButton"

    // Owned objects.
    QvplayerImage *mainRender = nullptr;
    QvplayerImage *insetRender = nullptr;
    StandardPlayer *standardPlayer = nullptr;
    CalendarWidget *calendarWgt = nullptr;
    QSlider *audioSlider = nullptr;

    // State.
    bool multiFlag = false;
    bool csfFlag = false;
    int lensValue = 0;
    QVDevice *device = nullptr;
    int duration = 0;
    QString mp4Path;
    QString picturePath;
    QString m3u8Path;
    QByteArray key;
    int savedTimeRowHeight = 0;
    int savedButtonRowHeight = 0;
    bool fullScreen = false;
    bool playing = false;
    bool ended = false;
    bool audioSliderShown = false;
    int volumeLevelShown = 0;
    bool sliderPressed = false;
};
