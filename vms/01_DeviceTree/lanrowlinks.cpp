/*
 * Adapts a LAN camera or NVR object to the camera and NVR interfaces the settings windows use,
 * passing each call on to the device while it still exists.
 */
#include "01_DeviceTree/lanrowlinks.h"

#include "camera/cameradevice.h"
#include "camera/nvrdevice.h"

CameraDeviceLink::CameraDeviceLink(CameraDevice *camera, QObject *parent)
    : Gnxp2Camera(camera->handleSlot(), camera->getIpAddr(), camera->getType(), parent)
    , m_camera(camera)
{
}

CameraDevice *CameraDeviceLink::device() const
{
    // Null once the camera object has been destroyed, because the QPointer clears itself.
    return m_camera.data();
}

const NV_IPCListItem *CameraDeviceLink::getCameraState() const
{
    // With the camera gone, the base class's own state answers instead.
    return m_camera ? m_camera->getCameraState() : Gnxp2Camera::getCameraState();
}

NV_ResponseStorageSet *CameraDeviceLink::getIpcStorageInfo()
{
    return m_camera ? m_camera->getIpcStorageInfo() : Gnxp2Camera::getIpcStorageInfo();
}

void CameraDeviceLink::deviceReboot()
{
    // The camera's own reboot: it logs the camera in again afterwards.
    if (m_camera)
        m_camera->deviceReboot();
}

NvrDeviceLink::NvrDeviceLink(NvrDevice *nvr, bool mayUpdate, QObject *parent)
    : Gnxp2Nvr(nvr->handleSlot(), nvr->getIpAddr(), {}, parent)
    , m_nvr(nvr)
    , m_mayUpdate(mayUpdate)
{
}

int NvrDeviceLink::getCameraNum() const
{
    // When the NVR object is gone, the link reports no channels.
    return m_nvr ? m_nvr->getCameraNum() : 0;
}

CameraDevice *NvrDeviceLink::camera(int index) const
{
    return m_nvr ? m_nvr->getSelectCamera(index) : nullptr;
}

void NvrDeviceLink::deviceReboot()
{
    // The NVR's own reboot: it logs the NVR in again afterwards.
    if (m_nvr)
        m_nvr->deviceReboot();
}
