#include "01_DeviceTree/lanrowlinks.h"

#include "camera/cameradevice.h"
#include "camera/nvrdevice.h"

namespace {

QList<CameraDevice *> channelsOf(NvrDevice *nvr)
{
    QList<CameraDevice *> out;
    for (int i = 0; i < nvr->getCameraNum(); i++)
        if (CameraDevice *cam = nvr->getSelectCamera(i))
            out << cam;
    return out;
}

} // namespace

CameraDeviceLink::CameraDeviceLink(CameraDevice *camera, QObject *parent)
    : Gnxp2Camera(camera->getHandle(), camera->getIpAddr(), camera->getType(), parent)
    , m_camera(camera)
{
}

CameraDevice *CameraDeviceLink::device() const
{
    return m_camera.data();
}

const NV_IPCListItem *CameraDeviceLink::getCameraState() const
{
    return m_camera ? m_camera->getCameraState() : Gnxp2Camera::getCameraState();
}

NV_ResponseStorageSet *CameraDeviceLink::getIpcStorageInfo()
{
    return m_camera ? m_camera->getIpcStorageInfo() : Gnxp2Camera::getIpcStorageInfo();
}

NvrDeviceLink::NvrDeviceLink(NvrDevice *nvr, bool mayUpdate, QObject *parent)
    : Gnxp2Nvr(nvr->getHandle(), nvr->getIpAddr(), channelsOf(nvr), parent)
    , m_mayUpdate(mayUpdate)
{
}
