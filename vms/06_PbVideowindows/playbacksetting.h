#pragma once
// The playback tool bar under the tile grid: cut, task list, the day shown with its calendar
// button, play, next frame, stop, speed steps, timeline zoom, split, speaker and full screen.
// It turns clicks into signals for the page and keeps its own buttons in step with the play
// state; the speed is the text of its speed label.
#include <QDate>
#include <QPoint>
#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;

namespace pbspeed {

// One speed step by the label's text: the new text and what is sent (direction 1 faster than
// normal, 0 slower or back from slow; factor 0 normal, else 2, 4, 8). `valid` false: no change.
struct Step
{
    bool valid = false;
    QString text;
    int speed = 0; // -8, -4, -2, 0, 2, 4, 8
    int direction = 0;
    int factor = 0;
};
Step slower(const QString &label);
Step faster(const QString &label);
// Back to "1x" from any other of the seven texts.
Step reset(const QString &label);

} // namespace pbspeed

class PlayBackSetting : public QWidget
{
    Q_OBJECT
public:
    explicit PlayBackSetting(QWidget *parent = nullptr);
    ~PlayBackSetting() override;

    unsigned int getCurrDate();
    void resetPlaySpeed();
    void speedSupport(bool supported);
    QPoint getAudioSilderButtonGlobalX() const;
    QString playBackGetBtn_72Name() const;
    QString playBackGetBtn_5Name() const;
    void playBackSetIoTorLocal(bool) {}
    void playBackStatusSeek(int status);
    void pBPlayBackHowToPlayVideo() { playBackHowToPlayVideo(); }
    int getCheckBoxState() const { return 0; }

    bool isPlaying() const { return m_playing; }
    bool isFullScreen() const { return m_fullScreen; }
    int speedStep() const { return m_speed; }
    QString speedText() const;
    QString dateText() const;
    QPushButton *button(const char *objectName) const;

signals:
    void displaySetAudio();
    void sendPlayBackBtnIdx(int index);
    void playBackSetAudioVolume();
    void playBackAsyncPlay(bool sync);
    void playBackVideoCrop();
    void playBackVideoDownload();
    void playBackDisplayEventRecord(int value);
    void playBackStopVideo();
    void playBackPlayVideo();
    void playBackCropVideo();
    void playBackNext();
    void playBackSpeedSelect(int direction, int factor);
    void playBackSpeedChanged(QString text);
    void playBackScreenReduced();
    void playBackScreenEnlarged();
    void playBackAllStop();
    void playBackScreenSelect();
    void playBackStopAll();
    void playBackScreenMax();
    void playBackSpeedChanged(int speed);
    void playBackDateChange(const QDate &date);
    void showCustomCalender();

public slots:
    void checkChange() {}
    void checkNoChange() {}
    void checkYesChange() {}
    void playBackSetVideoPlayTime(QString *) {}
    void playBackSetPlaybackSpeed(QString text);
    void playBackSetCurrDate(QDate date);
    void setPlayVideoStatus(bool playing);
    void setAudioSliderIsDisplay(bool clickShowsSlider) { m_volumeClick = clickShowsSlider; }
    void playBackChangeAudioIcon(int gear);
    void playBackChangePlayIcon();
    void playBackVideoScreenMaxIcon();

private slots:
    void pushButton_11_Clicked();
    void pushButton_12_Clicked();
    void PushButton_Clicked();
    void playBackSendDisplayEvent(int value);
    void playBackSliderValueChange(int value);
    void playBackSliderRefresh();
    void playBackRefreshIsSync();
    void playBackHowToCropVideo();
    void playBackHowToPlayVideo();
    void playBackVideoScreenMax();
    void playBackStartSeekVideo(bool playing);
    void playbackStopPlayVideo();

private:
    void buildForm();
    void connectButtons();
    void applySpeed(const pbspeed::Step &step);
    void showPlayLook(bool running);
    void toggleFullScreenLook();
    void nextFrame();

    QWidget *m_bar = nullptr;
    QLabel *m_speedLabel = nullptr;
    QLabel *m_eventLabel = nullptr;
    QLabel *m_dateLabel = nullptr;
    bool m_eventOnly = false;
    bool m_sync = false;
    bool m_playing = false;
    bool m_fullScreen = false;
    bool m_volumeClick = true;
    int m_speed = 0;
    unsigned int m_currDay = 0;
};
