#pragma once
// The row of icon buttons floating over the bottom edge of a video tile. It shows the buttons the
// bound device allows, emits the tile's number with every press and shows the state the grid
// pushes into it; it never talks to a device.
#include <QGroupBox>
#include <QTime>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QTimer;
struct QVDevice;

class VideoContrlBox : public QGroupBox
{
    Q_OBJECT
public:
    explicit VideoContrlBox(QWidget *parent = nullptr);
    ~VideoContrlBox() override;

    void connectBtnSignal();
    void setAovMode(bool aov);
    // LAN camera: index to store, reduced bar, channel (0-based), pan-tilt flag.
    void setChIndex(unsigned int index, bool reduced, unsigned int channel, char ptz);
    void setChIndex(unsigned int index, bool reduced, unsigned int channel, char ptz, int mic);
    // Cloud device: the bar follows the record's capabilities; index and channel are not used.
    void setPreIndex(unsigned int index, bool reduced, unsigned int channel, QVDevice *device);
    void setLabelHide(bool hide);
    void adjustWidthBasedOnButtons();
    void changeAovPlayMode(int mode);

    bool isRecordClockRunning() const { return m_recording; }
    QTime recordStart() const { return m_recordStart; }

signals:
    void videoBoxCameraReversed(int index);
    void videoBoxDayNightMode(int index);
    void videoBoxDefinition(int index);
    void videoBoxDigitalZoom(int index);
    void videoBoxMiccing(int index);
    void videoBoxTalking(int index);
    void videoBoxGimbal(int index);
    void videoBoxPhotoing(int index);
    void videoBoxRecording(int index);
    void videoBoxAovPlayMode(int index);
    void videoBoxClicked();
    void videoBoxSendChangeMulti();
    void videoBoxPetFeed();

public slots:
    void updateTime();
    void startTimer();
    void stopTimer();
    void videoBoxSendReversed();
    void videoBoxSendMode();
    void videoBoxSendDefinition();
    void videoDigitalZoom();
    void videoBoxSendMiccing();
    void videoBoxSendTalking();
    void videoBoxSendGimbal();
    void videoBoxSendPhotoing();
    void videoBoxSendRecording();
    void videoBoxAovMode();
    void changeRecordingState(bool record_state);
    void changeVoiceState(bool voice_open_state);
    void changeMicState(int mic_state);
    void changeDayNightMode(int mode);
    void changeDefinitioStat(int state);
    int getSelectIndex();

private:
    void buildForm();
    // Empties the row and hides everything that was in it.
    void clearRow();
    void append(QWidget *widget);
    void emitValue(void (VideoContrlBox::*signal)(int));

    QHBoxLayout *horizontalLayout = nullptr;
    QLabel *label = nullptr;
    QLabel *label_2 = nullptr;
    QPushButton *pushButton = nullptr;    // flip
    QPushButton *pushButton_2 = nullptr;  // day/night
    QPushButton *pushButton_3 = nullptr;  // definition
    QPushButton *pushButton_10 = nullptr; // AOV stream mode
    QPushButton *pushButton_4 = nullptr;  // digital zoom
    QPushButton *pushButton_12 = nullptr; // pet feeding
    QPushButton *pushButton_5 = nullptr;  // microphone
    QPushButton *pushButton_6 = nullptr;  // pan-tilt pad
    QPushButton *pushButton_11 = nullptr; // lens swap
    QPushButton *pushButton_7 = nullptr;  // snapshot
    QPushButton *pushButton_8 = nullptr;  // recording
    QPushButton *pushButton_9 = nullptr;  // two-way talk

    int m_index = 1;
    bool m_aovMode = false;
    QTimer *m_recordClock = nullptr;
    QTime m_recordStart;
    bool m_recording = false;
    QMetaObject::Connection m_recordClick;
};
