#pragma once
// The sound page: the microphone and speaker the players use, chosen by name from the system's
// audio devices (listed off the GUI thread). A choice applies at the next start of the client.
#include <QAudioDeviceInfo>
#include <QList>
#include <QWidget>

class QAudioInput;
class QAudioOutput;
class QComboBox;
class QIODevice;
class QLabel;
class QPushButton;

namespace Ui {

class VoiceInfo
{
public:
    QPushButton *VoiceInfo_pushButton = nullptr;
    QLabel *VoiceInfo_label = nullptr;
    QLabel *VoiceInfo_label_4 = nullptr;
    QLabel *VoiceInfo_label_2 = nullptr;
    QComboBox *VoiceInfo_comboBox = nullptr;
    QLabel *VoiceInfo_label_3 = nullptr;
    QComboBox *VoiceInfo_comboBox_2 = nullptr;

    void setupUi(QWidget *w);
    void retranslateUi(QWidget *w);
};

} // namespace Ui

class VoiceInfo : public QWidget
{
    Q_OBJECT
public:
    explicit VoiceInfo(QWidget *parent = nullptr);
    ~VoiceInfo() override;

    void initUi();
    void initAudio() {}
    void initLabels();
    void initButtons();
    void initComcoBoxs();

    static QList<QAudioDeviceInfo> getInputDeviceInfo();
    static QList<QAudioDeviceInfo> getOutputDeviceInfo();
    void addInputDevice(QList<QAudioDeviceInfo> list);
    void addOutputDevice(QList<QAudioDeviceInfo> list);

    void initializeInputAudio(const QAudioDeviceInfo &device);
    void initializeOutputAudio(const QAudioDeviceInfo &device);

    // Locks both choices (no client configuration permission).
    void setChoicesEnabled(bool enabled);

    Ui::VoiceInfo *form() const { return ui; }

signals:
    void sendCloseClientPage();

public slots:
    void MicroPhoneDeviceChanged(int index);
    void SpeakerDeviceChanged(int index);

private:
    Ui::VoiceInfo *ui = nullptr;
    QComboBox *m_inputBox = nullptr;
    QComboBox *m_outputBox = nullptr;
    QIODevice *m_inputStream = nullptr;
    QAudioInput *m_audioInput = nullptr;
    QIODevice *m_outputStream = nullptr;
    QAudioOutput *m_audioOutput = nullptr;
};
