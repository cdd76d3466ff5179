#pragma once
// What every LAN device object holds: identity and connection facts and the gnxp2 command
// handle through which every command to the device goes. Plain accessors, no locking.
#include <QObject>
#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>

// Where a device keeps its command handle. Shared with the objects that work through the same
// handle (playback copies, downloads), so they always read the device's current one.
using HandleSlot = std::atomic<void *>;

class DeviceBase : public QObject
{
    Q_OBJECT
public:
    explicit DeviceBase(QObject *parent = nullptr);

    void setDeviceName(const QString &name) { m_deviceName = name; }
    QString getDeviceName() const { return m_deviceName; }
    void setDeviceModel(const QString &model) { m_deviceModel = model; }
    QString getDeviceModel() const { return m_deviceModel; }
    void setIpAddr(const QString &ip) { m_ipAddr = ip; }
    QString getIpAddr() const { return m_ipAddr; }
    void setCommMode(int mode) { m_commMode = mode; }
    int getCommMode() const { return m_commMode; }
    void setPort(int port) { m_port = port; }
    int getPort() const { return m_port; }
    void setSn(const QString &sn) { m_sn = sn; }
    QString getSn() const { return m_sn; }
    void setVersion(const QString &version) { m_version = version; }
    QString getVersion() const { return m_version; }
    // The handle is created and freed by the login and the registry, never by the base.
    // Atomic: a relogin swaps it while stream threads read it. Use it under a
    // lanhandle::Lease, taken at the moment of each call.
    void setHandle(void *handle) { m_handle->store(handle); }
    void *getHandle() const { return m_handle->load(); }
    // From now on this object reads (and writes) the owner's handle instead of keeping its own.
    // Called before any thread works through this object.
    void followHandleOf(const DeviceBase &owner) { m_handle = owner.m_handle; }
    // The slot itself, for a thread that may outlive the device object.
    std::shared_ptr<const HandleSlot> handleSlot() const { return m_handle; }
    uint64_t getDeviceIndex() const { return m_deviceIndex; }

private:
    QString m_deviceName;
    QString m_deviceModel;
    QString m_ipAddr;
    int m_commMode = 0;
    int m_port = 0;
    QString m_sn;
    QString m_version;
    std::shared_ptr<HandleSlot> m_handle = std::make_shared<HandleSlot>(nullptr);

protected:
    // Identity inside the client: the address of the object (or registry record) that stands
    // for the device. No setter; the operations that create devices write it.
    uint64_t m_deviceIndex = 0;
    friend class DeviceTotalList;
    friend class NvrDevice;
    friend class NvrDeviceSearch;
};

// Declared base classes that nothing constructs.
class devicebassclass : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
};

class cameratest : public devicebassclass
{
    Q_OBJECT
public:
    using devicebassclass::devicebassclass;
};
