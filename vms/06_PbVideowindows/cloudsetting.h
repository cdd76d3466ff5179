#pragma once
// The bar under the tiles while a cloud alarm clip plays: elapsed and total time with a time
// slider in tenths of a second, the clip's day, download, alarm calendar, previous and next
// alarm, play or pause, volume and full-area playback.
#include <QPoint>
#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;
class QSlider;

namespace cloudclip {

// minimum + (maximum - minimum) * x / width, in integers; the minimum for a zero width.
int sliderValueAt(int x, int width, int minimum, int maximum);
// The day folder above "image" in a cached alarm picture's path as yyyy-MM-dd.
QString dayOfPicture(const QString &path);

} // namespace cloudclip

class cloudSetting : public QWidget
{
    Q_OBJECT
public:
    explicit cloudSetting(QWidget *parent = nullptr);
    ~cloudSetting() override;

    void setTimeLabel(int seconds, bool atEnd);
    void setPlayStatus(bool playing);
    void setPlayerStart();
    void setcalendarLabel(const QString &picturePath);
    void setcalendarLabelText(const QString &text);
    void setPreButtonIcon(bool enabled);
    void setNextButtonIcon(bool enabled);
    QString alarmCalenderBtnName() const;
    QPoint getAudioSilderButtonGlobalX() const;
    void setMaxPlayIcon();
    void backToLocal();
    void getVideoPosition_cb_void(double position, double length);
    void getVideoMediaInfo_cb_void(double value);
    void videoPlayEnd_cb_void(int code);
    void setMaxPlay();
    void setPlayerPause();
    void setVisible(bool visible) override;

    bool isPlaying() const { return m_playing; }
    bool isFullScreen() const { return m_fullScreen; }
    bool isSliderPressed() const { return m_sliderPressed; }
    QSlider *slider() const { return m_slider; }
    QString startText() const;
    QString endText() const;
    QString dateText() const;
    QPushButton *button(const char *objectName) const;
    // The resource path of a button's picture, as last set.
    QString iconOf(const char *objectName) const;

signals:
    void playBackScreenMax();
    void detectNext();
    void detectPrev();
    void videoSeek(double fraction);
    void showCustomCalender();
    void cloudPlayPauseSignal(bool play);
    void showAudioSlider();
    void downloadAlarmVideoSignal();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildForm();
    void setIcon(const char *objectName, const QString &path);
    void fullScreenLook(bool *newFlag);

    QSlider *m_slider = nullptr;
    QLabel *m_start = nullptr;
    QLabel *m_end = nullptr;
    QLabel *m_date = nullptr;
    bool m_sliderPressed = false;
    bool m_fullScreen = false;
    bool m_playing = false;
};
