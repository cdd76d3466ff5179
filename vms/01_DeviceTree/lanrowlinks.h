#pragma once
// What the settings windows are handed for a LAN row: the row's own camera or NVR object behind
// the settings windows' device interfaces. Nothing is copied from the device: each call asks it
// for its current command handle and, for an NVR, its current channel cameras.
#include "10_CameraSetting/landevice.h"
#include "11_NVRSetting/nvrlink.h"

#include <QPointer>

class CameraDevice;
class NvrDevice;

class CameraDeviceLink : public Gnxp2Camera
{
    Q_OBJECT
public:
    explicit CameraDeviceLink(CameraDevice *camera, QObject *parent = nullptr);

    CameraDevice *device() const override;
    const NV_IPCListItem *getCameraState() const override;
    NV_ResponseStorageSet *getIpcStorageInfo() override;
    void deviceReboot() override;

private:
    QPointer<CameraDevice> m_camera;
};

class NvrDeviceLink : public Gnxp2Nvr
{
    Q_OBJECT
public:
    NvrDeviceLink(NvrDevice *nvr, bool mayUpdate, QObject *parent = nullptr);

    bool canUpgrade() const override { return m_mayUpdate; }
    int getCameraNum() const override;
    CameraDevice *camera(int index) const override;
    void deviceReboot() override;

private:
    QPointer<NvrDevice> m_nvr;
    bool m_mayUpdate;
};
