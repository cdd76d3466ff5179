#pragma once
// What every LAN device object holds: identity and connection facts and the gnxp2 command
// handle through which every command to the device goes. Plain accessors, no locking.
#include <QObject>
#include <QString>

#include <atomic>
#include <cstdint>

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
    // Atomic: a relogin swaps it while stream threads read it.
    void setHandle(void *handle) { m_handle = handle; }
    void *getHandle() const { return m_handle.load(); }
    uint64_t getDeviceIndex() const { return m_deviceIndex; }

private:
    QString m_deviceName;
    QString m_deviceModel;
    QString m_ipAddr;
    int m_commMode = 0;
    int m_port = 0;
    QString m_sn;
    QString m_version;
    std::atomic<void *> m_handle{nullptr};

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
