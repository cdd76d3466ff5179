#pragma once
// Which LAN camera owns the client's audio output, and in which play mode (0 to 2).
#include <QMutex>
#include <QObject>

#include <atomic>

class CameraDevice;

class UnipueAudioOutput : public QObject
{
    Q_OBJECT
public:
    static UnipueAudioOutput *GetInstance();

    void setAudioPlayCamera(CameraDevice *camera);
    CameraDevice *getAudioPlayCamera();
    void setIsPlayAudioType(int type);
    int getIsPlayAudioType() const { return m_playAudioType; }
    void setAudioVolume(int volume);
    void recvAstream(const char *data, int len, int audioStreamType, CameraDevice *camera, int value);

private:
    explicit UnipueAudioOutput(QObject *parent = nullptr) : QObject(parent) {}

    // Atomic so the unlocked first test of the double-checked creation is no data race.
    static std::atomic<UnipueAudioOutput *> s_instance;
    static QMutex s_createMutex;
    QMutex m_cameraMutex;
    CameraDevice *m_audioPlayCamera = nullptr;
    int m_playAudioType = 0;
};
