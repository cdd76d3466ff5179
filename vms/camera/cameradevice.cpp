// The camera object itself: construction on the GUI thread, destruction that leaves no stream
// delivering into the live context, and the plain accessors.
#include "camera/cameradevice.h"
#include "camera/devicetotallist.h"

#include "camera/playback_state.h"
#include "camera/workerthread.h"
#include "ffmpeg/recoder.h"
#include "kes_platform_log.h"
#include "mainvms.h"

#include <QCoreApplication>
#include <QDebug>
#include <QThread>

#include <cstring>

#define CAM_LOG_TAG "qvsdk-jni"
#define CAM_FILE (std::strrchr(__FILE__, '/') ? std::strrchr(__FILE__, '/') + 1 : __FILE__)

CameraDevice::CameraDevice(QObject *parent) : DeviceBase(parent)
{
    resetPreCameraRsp();
    // Slots run on the GUI thread whichever thread made the camera. Qt moves only objects
    // without a parent; create() makes parented cameras on the GUI thread in the first place.
    QCoreApplication *app = QCoreApplication::instance();
    if (app && thread() != app->thread()) {
        if (parent)
            qWarning() << "CameraDevice made off the GUI thread with a parent; use create()";
        else
            moveToThread(app->thread());
    }
    m_workerThread = new WorkerThread;
    initPlayback();
    m_preCtx.camera = this;
    // Without a parent: a camera made on another thread has just moved to the GUI thread.
    m_loginThread = new DeviceLoginThread;
    connect(this, &CameraDevice::snapshotStatus, this, &CameraDevice::snapshotResult,
            Qt::QueuedConnection);
    if (gMainVmsHandel)
        connect(gMainVmsHandel, &MainVms::switchToPreview, this, &CameraDevice::force_frame);
    kes_print_log(2, CAM_LOG_TAG,
                  "Device create. [%p], previewWorkerThread[%p] playbackWorkerThread[%p] [%s:%d:%s]\n",
                  static_cast<void *>(this), static_cast<void *>(m_workerThread),
                  static_cast<void *>(playbackThread()), CAM_FILE, __LINE__, __func__);
}

CameraDevice::~CameraDevice()
{
    kes_print_log(2, CAM_LOG_TAG, "Device destroy......start[%p]. parent[%p] [%s:%d:%s]\n",
                  static_cast<void *>(this), static_cast<void *>(m_parentCam), CAM_FILE, __LINE__,
                  __func__);
    finishPlayback();
    // The loop closes main and sub stream before it ends, so no pump thread delivers into the
    // live context once the wait returns.
    m_workerThread->stopAndDiscard();
    m_workerThread->wait();
    delete m_workerThread;
    m_workerThread = nullptr;
    finishLoginThread();
    m_preCtx.recorder = nullptr;
    delete m_recorder; // finishes a running recording
    m_recorder = nullptr;
    kes_print_log(2, CAM_LOG_TAG, "Device destroy......end[%p]. parent[%p] [%s:%d:%s]\n",
                  static_cast<void *>(this), static_cast<void *>(m_parentCam), CAM_FILE, __LINE__,
                  __func__);
}

CameraDevice *CameraDevice::create(QObject *parent)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread())
        return new CameraDevice(parent);
    CameraDevice *camera = nullptr;
    QMetaObject::invokeMethod(
        app,
        [&camera, parent] {
            camera = new CameraDevice(nullptr);
            if (parent)
                camera->setParent(parent);
        },
        Qt::BlockingQueuedConnection);
    return camera;
}

QString CameraDevice::getName() const
{
    qDebug() << "getName" << m_name;
    return m_name;
}

void CameraDevice::setName(const QString &name)
{
    qDebug() << "setName" << name;
    if (m_name == name)
        return;
    m_name = name;
    DeviceTotalList::deviceRenamed(this);
}

void CameraDevice::resetPreCameraRsp()
{
    std::memset(&m_preRsp, 0, sizeof m_preRsp);
    m_preRsp.bconnect = -1;
    m_preRsp.brecord = -1;
    m_preRsp.bflip = -1;
    m_preRsp.daynightmode = -1;
}

void CameraDevice::setCameraMotionWifiValue(int value)
{
    if (value < 0 || value > 100)
        return;
    m_motionWifi = value;
}

int CameraDevice::boundTileCount() const
{
    std::lock_guard<std::mutex> lock(m_bindMutex);
    return m_boundCount;
}
