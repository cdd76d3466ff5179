/*
 * Hands out one process-wide instance made on first use, and guards the camera pointer with a
 * mutex.
 */
#include "toolWidget/unipueaudiooutput.h"

#include <QMutexLocker>

std::atomic<UnipueAudioOutput *> UnipueAudioOutput::s_instance{nullptr};
QMutex UnipueAudioOutput::s_createMutex;

UnipueAudioOutput *UnipueAudioOutput::GetInstance()
{
    // Fast path: once the acquire load sees the pointer, the object behind it is fully built.
    if (UnipueAudioOutput *p = s_instance.load(std::memory_order_acquire))
        return p;
    QMutexLocker lock(&s_createMutex);
    // Checked again under the lock, since another thread may have created it meanwhile.
    UnipueAudioOutput *p = s_instance.load(std::memory_order_relaxed);
    if (!p) {
        p = new UnipueAudioOutput();
        s_instance.store(p, std::memory_order_release);
    }
    return p;
}

void UnipueAudioOutput::setAudioPlayCamera(CameraDevice *camera)
{
    QMutexLocker lock(&m_cameraMutex);
    if (m_audioPlayCamera != camera)
        m_audioPlayCamera = camera;
}

CameraDevice *UnipueAudioOutput::getAudioPlayCamera()
{
    // Read under the same lock as the write, so a reader on another thread sees a whole value.
    QMutexLocker lock(&m_cameraMutex);
    return m_audioPlayCamera;
}

void UnipueAudioOutput::setIsPlayAudioType(int type)
{
    // The unsigned cast lets one test reject negatives too: -1 becomes 4294967295, above 2.
    if (static_cast<unsigned>(type) <= 2u)
        m_playAudioType = type;
}

void UnipueAudioOutput::setAudioVolume(int)
{
}

void UnipueAudioOutput::recvAstream(const char *, int, int, CameraDevice *, int)
{
}
