/*
 * Gives the naming dialog a DeviceNamer that finds a registry record by its index in a fresh
 * snapshot and renames its camera or NVR. A rename returns 0 when the record is gone, holds the
 * other kind of device, or has no device object.
 */
#include "camera/registrynamer.h"

#include "04_DeviceAdd/devicenamer.h"
#include "camera/cameradevice.h"
#include "camera/devicetotallist.h"
#include "camera/nvrdevice.h"

namespace {

class RegistryNamer : public DeviceNamer
{
public:
    quint64 renameCamera(quint64 record, const QString &name) override
    {
        // Held for the rename: a record deleted meanwhile keeps its objects until then.
        const DeviceTotalList::RecordPtr rec = find(record);
        if (!rec || rec->dev_type == 0 || !rec->ipc_item)
            return 0;
        rec->ipc_item->setName(name);
        // A camera rename answers with the camera's address, the id form the device tree uses; an
        // NVR rename answers with its record index.
        return reinterpret_cast<uintptr_t>(rec->ipc_item);
    }

    quint64 renameNvr(quint64 record, const QString &name) override
    {
        const DeviceTotalList::RecordPtr rec = find(record);
        if (!rec || rec->dev_type != 0 || !rec->nvr_item)
            return 0;
        rec->nvr_item->setName(name);
        return rec->index();
    }

private:
    static DeviceTotalList::RecordPtr find(quint64 record)
    {
        for (const DeviceTotalList::RecordPtr &rec : DeviceTotalList::getInstance()->snapshot())
            if (rec->index() == record)
                return rec;
        return nullptr;
    }
};

RegistryNamer g_namer;

} // namespace

DeviceNamer *registryNamer()
{
    return &g_namer;
}
