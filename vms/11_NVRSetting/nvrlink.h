#pragma once
// What the NVR settings window needs of one NVR: its records (login record, storage record),
// its channel cameras, and the setting calls. A LAN NVR answers each call before it returns
// (the protocol client blocks); a cloud NVR answers later on the GUI thread. A result of 0 is
// success, anything else a failure. `Gnxp2Nvr` serves it over a bare gnxp2 handle until the LAN
// device model hands its own NVR objects in.
#include "10_CameraSetting/landevice.h"
#include "netmsgdef.h"

#include <QByteArray>
#include <QList>

#include <functional>

class CameraDevice;

class NvrLink : public LanDevice
{
    Q_OBJECT
public:
    using Done = std::function<void(int result)>;
    using CardDone = std::function<void(int result, const NV_ResponseNetCard &card)>;
    using LanDevice::LanDevice;

    // The device record ("hard_ver" empty until known).
    virtual const NV_ResponseLogin *getNvrInfo() const = 0;
    // The stored storage record, all zero until first read.
    virtual NV_ResponseStorageSet *getNvrStorageInfo() = 0;
    // False for an NVR whose network and storage are not set from here.
    virtual bool settingsAllowed() const { return true; }
    // A system package can be uploaded to it.
    virtual bool canUpgrade() const = 0;
    virtual int getCameraNum() const = 0;
    virtual CameraDevice *camera(int index) const = 0;

    // Reads the storage record into getNvrStorageInfo() (kept as it was on failure).
    virtual void readStorage(Done done) = 0;
    virtual void formatDisk(int uniqueID, Done done) = 0;
    virtual void setCycleRecord(bool on, Done done) = 0;
    virtual void setScheduleRecord(bool on, Done done) = 0;
    virtual void setRecordExpired(int days, Done done) = 0;
    // The card record, zero-filled when the read failed.
    virtual void readNetCard(CardDone done) = 0;
    // mode 0 static, 2 DHCP (the protocol's values).
    virtual void setNetDhcp(int mode, Done done) = 0;
    virtual void setNetIpv4(const QByteArray &ip, const QByteArray &mask, const QByteArray &gateway,
                            Done done) = 0;
    virtual void setNetDns(const QByteArray &dns1, const QByteArray &dns2, Done done) = 0;
    virtual void deviceReboot() = 0;
};

// A LAN NVR over a logged-in gnxp2 handle the caller owns, or over a device's slot.
class Gnxp2Nvr : public NvrLink
{
    Q_OBJECT
public:
    Gnxp2Nvr(void *handle, const QString &ip, QList<CameraDevice *> cameras = {},
             QObject *parent = nullptr);
    // Over a device's handle slot: every call uses the handle the device holds at that moment.
    Gnxp2Nvr(std::shared_ptr<const HandleSlot> slot, const QString &ip,
             QList<CameraDevice *> cameras = {}, QObject *parent = nullptr);

    std::shared_ptr<const HandleSlot> handleSlot() const override { return m_slot; }
    QString getIpAddr() const override { return m_ip; }
    const NV_ResponseLogin *getNvrInfo() const override { return &m_login; }
    NV_ResponseStorageSet *getNvrStorageInfo() override { return &m_storage; }
    bool canUpgrade() const override { return true; }
    int getCameraNum() const override { return m_cameras.size(); }
    CameraDevice *camera(int index) const override { return m_cameras.value(index); }

    void readStorage(Done done) override;
    void formatDisk(int uniqueID, Done done) override;
    void setCycleRecord(bool on, Done done) override;
    void setScheduleRecord(bool on, Done done) override;
    void setRecordExpired(int days, Done done) override;
    void readNetCard(CardDone done) override;
    void setNetDhcp(int mode, Done done) override;
    void setNetIpv4(const QByteArray &ip, const QByteArray &mask, const QByteArray &gateway,
                    Done done) override;
    void setNetDns(const QByteArray &dns1, const QByteArray &dns2, Done done) override;
    void deviceReboot() override;

private:
    std::shared_ptr<const HandleSlot> m_slot;
    QString m_ip;
    QList<CameraDevice *> m_cameras;
    NV_ResponseLogin m_login{};
    NV_ResponseStorageSet m_storage{};
};
