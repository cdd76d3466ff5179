#pragma once
// What the settings windows need of a LAN device, until the LAN device model hands its own
// objects in: the protocol handle, the address, and for a camera its channel record, its cached
// storage record and a reboot. `Gnxp2Camera` serves it over a bare gnxp2 handle.
#include "camera/handleguard.h"
#include "netmsgdef.h"

#include <QObject>
#include <QString>

#include <memory>

class CameraDevice;

class LanDevice : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    // Where the device keeps its protocol client handle (null slot or handle: none). A relogin
    // replaces the handle, so nothing keeps it: each call asks the slot for it (withHandle).
    // The upload threads keep the slot.
    virtual std::shared_ptr<const HandleSlot> handleSlot() const = 0;
    virtual QString getIpAddr() const = 0;

    // One protocol call with the device's handle as it is now, held until the call returns;
    // the call receives null when the device has no handle.
    template <class Call> auto withHandle(Call &&call) const
    {
        lanhandle::Lease lease(handleSlot());
        return call(lease.handle());
    }
};

class LanCamera : public LanDevice
{
    Q_OBJECT
public:
    using LanDevice::LanDevice;
    // The device model's camera this stands for; the tiles match it when it is let go.
    virtual CameraDevice *device() const = 0;
    // 1 a stand-alone camera, 0 a channel of an NVR.
    virtual int getType() const = 0;
    virtual const NV_IPCListItem *getCameraState() const = 0;
    // The camera's own storage record, all zero until first read.
    virtual NV_ResponseStorageSet *getIpcStorageInfo() = 0;
    virtual void deviceReboot() = 0;
};

// A stand-alone camera over a logged-in gnxp2 handle the caller owns, or over a device's slot.
class Gnxp2Camera : public LanCamera
{
    Q_OBJECT
public:
    Gnxp2Camera(void *handle, const QString &ip, int type, QObject *parent = nullptr);
    // Over a device's handle slot: every call uses the handle the device holds at that moment.
    Gnxp2Camera(std::shared_ptr<const HandleSlot> slot, const QString &ip, int type,
                QObject *parent = nullptr);

    std::shared_ptr<const HandleSlot> handleSlot() const override { return m_slot; }
    QString getIpAddr() const override { return m_ip; }
    CameraDevice *device() const override { return nullptr; }
    int getType() const override { return m_type; }
    const NV_IPCListItem *getCameraState() const override { return &m_state; }
    NV_ResponseStorageSet *getIpcStorageInfo() override { return &m_storage; }
    void deviceReboot() override;

    NV_IPCListItem *state() { return &m_state; }

private:
    std::shared_ptr<const HandleSlot> m_slot;
    QString m_ip;
    int m_type;
    NV_IPCListItem m_state{};
    NV_ResponseStorageSet m_storage{};
};
