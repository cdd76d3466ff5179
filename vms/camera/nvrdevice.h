#pragma once
// A network video recorder on the local network: credentials, its device, storage and user
// records, its connect status and one channel camera per channel it reports, all sharing its
// command handle. Channel refreshes serialise on a lock of their own (before the list's lock);
// other callers serialise through the registry.
#include "camera/devicebase.h"
#include "camera/deviceinfofile.h"
#include "camera/deviceloginthread.h"
#include "netmsgdef.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>

#include <atomic>
#include <cstdint>
#include <mutex>

class CameraDevice;

class NvrDevice : public DeviceBase
{
    Q_OBJECT
public:
    explicit NvrDevice(QObject *parent = nullptr);
    NvrDevice(const NvrDevice &other, QObject *parent = nullptr);
    // Waits for the login thread. Channel cameras are the registry's to clean first
    // (cleanCameraList); any left over are not deleted but forget this NVR.
    ~NvrDevice() override;

    void nvrDeviceCopy(const NvrDevice &other);

    // A changed name of a registered NVR is saved (see DeviceTotalList::deviceRenamed).
    void setName(const QString &name);
    QString getName() const { return m_name; }
    void setUsr(const QString &usr) { m_user = usr; }
    QString getUsr() const { return m_user; }
    void setPsk(const QString &psk) { m_password = psk; }
    QString getPsk() const { return m_password; }

    // Channel cameras.
    int getCameraNum() const { return m_cameraNum; }
    CameraDevice *getSelectCamera(int index) const;
    // The device index of the index-th camera in channel order; -1 outside the list.
    int getCameraID(int index, uint64_t *id) const;
    CameraDevice *getCameraP(const QString &sn) const;
    CameraDevice *getCameraPByScreenIndex(int screenIndex) const;
    // Rebuilds the list from the NVR's channel list: 0 or the request's error code. Any thread;
    // one refresh at a time. Not called with the list's lock or a registry lock held.
    int refreshCameraList();
    // Announces and deletes every camera of the list.
    void cleanCameraList();
    int deleteCameraFromList(CameraDevice *camera);
    // Asks the NVR to delete a channel; the answer is not examined.
    void deleteChan(int chan);
    // Motion push of a channel: alarm status of every camera on that channel.
    void dispatchUploadAlarmMsg(int chan, int status);

    // Connect status: the supervisor writes is-connect, compare announces a change.
    void setNvrIsConnect(int value) { m_isConnect = value; }
    int getNvrIsConnect() const { return m_isConnect; }
    void setNvrConnectStatus(int status) { m_connectStatus = status; }
    int getNvrConnectStatus() const { return m_connectStatus; }
    void compareNvrConnectStatus();

    NV_ResponseLogin *getNvrInfo() { return &m_devInfo; }
    NV_ResponseStorageSet *getNvrStorageInfo() { return &m_storage; }
    NV_ResponseUserinfo *getNvrUserInfo() { return &m_userInfo; }

    // Channel names of a registry entry whose NVR was offline at load.
    void setSavedChannelNames(const QList<velkor::SavedChannel> &names) { m_savedNames = names; }
    QList<velkor::SavedChannel> getSavedChannelNames() const { return m_savedNames; }

    // Login and relogin.
    int Login(gnxpLoginCallback cb);
    int deviceReLogin(gnxpLoginCallback cb);
    int deviceReboot();
    void deviceDisconnect();
    void deviceDestory();
    DeviceLoginThread *loginThread() const { return m_loginThread; }

signals:
    void sendNvrConnectStatus(int status);

private:
    // Takes a camera out of the list, tells the tiles and deletes it on its own thread.
    void removeCamera(CameraDevice *camera);
    // Gives the NVR and every channel camera this handle.
    void adoptHandle(void *handle);
    void rebuild(const NV_IPCListItem *entries, int count, const QList<CameraDevice *> &snapshot);
    // The live cameras of the list, in list order.
    QList<CameraDevice *> cameras() const;

    // Held for a whole refresh (list request, rebuild, push registration); taken before
    // m_camMutex, never while it or a registry lock is held.
    std::mutex m_refreshMutex;
    // The push callback reads the list on a pump thread while a refresh may change it.
    mutable std::mutex m_camMutex;
    QList<QPointer<CameraDevice>> m_cameras;
    std::atomic<int> m_cameraNum{0}; // read on the GUI thread while a login thread refreshes
    int m_connectStatus = 2;
    int m_isConnect = 0;
    QString m_name;
    QString m_user;
    QString m_password;
    NV_ResponseLogin m_devInfo{};
    NV_ResponseStorageSet m_storage{};
    NV_ResponseUserinfo m_userInfo{};
    QMap<QString, QString> m_customNames;
    QList<velkor::SavedChannel> m_savedNames;
    DeviceLoginThread *m_loginThread = nullptr;
};

// Push callback of NVR command handles (user data: the NvrDevice).
void client_upload_msg_cb(void *handle, uint32_t cmd, const void *msg, int msg_len,
                          void *user_data);
