#pragma once
// What the settings windows need of a LAN device, until the LAN device model hands its own
// objects in: the protocol handle, the address, and for a camera its channel record, its cached
// storage record and a reboot. `Gnxp2Camera` serves it over a bare gnxp2 handle.
#include "netmsgdef.h"

#include <QObject>
#include <QString>

class CameraDevice;

class LanDevice : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    // The protocol client handle; null before login. The upload threads call it too.
    virtual void *getHandle() const = 0;
    virtual QString getIpAddr() const = 0;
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

// A stand-alone camera over a logged-in gnxp2 handle the caller owns.
class Gnxp2Camera : public LanCamera
{
    Q_OBJECT
public:
    Gnxp2Camera(void *handle, const QString &ip, int type, QObject *parent = nullptr);

    void *getHandle() const override { return m_handle; }
    QString getIpAddr() const override { return m_ip; }
    CameraDevice *device() const override { return nullptr; }
    int getType() const override { return m_type; }
    const NV_IPCListItem *getCameraState() const override { return &m_state; }
    NV_ResponseStorageSet *getIpcStorageInfo() override { return &m_storage; }
    void deviceReboot() override;

    NV_IPCListItem *state() { return &m_state; }

private:
    void *m_handle;
    QString m_ip;
    int m_type;
    NV_IPCListItem m_state{};
    NV_ResponseStorageSet m_storage{};
};
