/*
 * Turns a device-tree id back into a camera only by comparing it with the address of each camera
 * in a registry snapshot, standalone or NVR channel; the id itself is never followed as a pointer.
 */
#include "camera/registeredcamera.h"

#include "camera/cameradevice.h"
#include "camera/devicetotallist.h"
#include "camera/nvrdevice.h"

CameraDevice *registeredCamera(uint64_t id)
{
    if (id == 0)
        return nullptr;
    auto same = [id](const CameraDevice *cam) { return cam && reinterpret_cast<uintptr_t>(cam) == id; };
    for (const DeviceTotalList::RecordPtr &rec : DeviceTotalList::getInstance()->snapshot()) {
        // A nonzero dev_type marks a standalone camera record; zero marks an NVR, whose channels
        // are searched.
        if (rec->dev_type != 0) {
            if (same(rec->ipc_item))
                return rec->ipc_item;
            continue;
        }
        NvrDevice *nvr = rec->nvr_item;
        if (!nvr)
            continue;
        for (int i = 0; i < nvr->getCameraNum(); i++) {
            CameraDevice *cam = nvr->getSelectCamera(i);
            if (same(cam))
                return cam;
        }
    }
    return nullptr;
}
