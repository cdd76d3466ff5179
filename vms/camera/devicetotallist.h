#pragma once
// The registry of LAN devices: the devices the user registered (kept in "DeviceInfo.json") and
// the results of the last LAN search. Lookups, deletion, the file, the search and the logins of
// search results. One per process, made on first use of getInstance().
#include "camera/deviceinfofile.h"

#include <QList>
#include <QObject>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

class CameraDevice;
class NvrDevice;

// A registered device. The registry owns the record and its device object; records are shared
// with a running poller pass, so the last holder releases the handle and the objects, once.
struct device_type_t
{
    int dev_type = 1; // 0 NVR, 1 camera
    NvrDevice *nvr_item = nullptr;    // set when dev_type is 0
    CameraDevice *ipc_item = nullptr; // set otherwise
    // The poller's counters of this device: consecutive missed keepalives, state-fetch schedule.
    int missed = 0;
    int stateCounter = 0;
    // Set from the poller's relogin until its login answers. The device is not polled meanwhile:
    // the new handle's keepalives fail until then, and counting them would start another
    // relogin that drops this one.
    std::shared_ptr<std::atomic<bool>> reloginPending = std::make_shared<std::atomic<bool>>(false);
    // Read from the registry file: saved again while its login has not answered yet.
    bool fromFile = false;
    // Held while the device objects are worked on outside g_list_mutex (poller exchanges,
    // channel deletion); taken after g_list_mutex, never before it.
    std::mutex busy;

    explicit device_type_t(int type);
    ~device_type_t();
    device_type_t(const device_type_t &) = delete;
    device_type_t &operator=(const device_type_t &) = delete;
    uint64_t index() const { return reinterpret_cast<uintptr_t>(this); }
};

struct ret_type_t
{
    int64_t ret = -1;         // 0 success, the login's code, 1 refused by the registry, -1 unknown
    int32_t dev_type = -1;    // 0 NVR, 1 camera, -1 not yet known
    uint64_t device_id = ~0ull;
};

using gnxpLoginRetTypeCallback = std::function<void(ret_type_t)>;

// Guards the registered list and the registry file. Not recursive.
extern std::mutex g_list_mutex;

class DeviceTotalList : public QObject
{
    Q_OBJECT
public:
    using RecordPtr = std::shared_ptr<device_type_t>;

    static DeviceTotalList *getInstance();
    // An NVR object on the GUI thread, whichever thread asks (so its deferred deletes run).
    static NvrDevice *newNvrDevice();
    // Saves and deletes the registry now (as at process exit); the next getInstance makes a new one.
    static void releaseInstance();
    ~DeviceTotalList() override;

    // Lookups (each takes g_list_mutex for its walk).
    int getDeviceNum();
    device_type_t *getDevice(int pos);
    int getDeviceTypeAndSn(int pos, int &kind, uint64_t &index);
    int getCameraNumFromNvr(uint64_t index);
    int getCameraSNFromID(uint64_t index, int chanPos, uint64_t &out);
    int judgeObjectExtistBaseOnIP(const QString &ip);
    int judgeObjectExtistBaseOnSN(const QString &sn, const QString &ip);
    int deleteDeviceFromList(uint64_t objectAddress);

    // The registry file.
    void saveListLocally();
    void ParseJsonLocally();

    // LAN search and the logins of its results.
    void NvrDeviceSearch();
    void AddNewDevice(int pos, const QString &ip, const QString &sn, const QString &model,
                      const QString &version, int kind, int port, int commMode);
    int GetNvrDeviceNumInSearchList();
    int GetCameraDeviceNumInSearchList();
    NvrDevice *GetNvrDeviceInfoInSearchList(int pos);
    CameraDevice *getCameraDeviceInfiInSearchList(int pos);
    ret_type_t NvrLogin(uint64_t index, const QString &usr, const QString &psk, gnxpLoginRetTypeCallback cb);
    ret_type_t CameraLogin(uint64_t index, const QString &usr, const QString &psk, gnxpLoginRetTypeCallback cb);
    ret_type_t NvrLogin(const QString &ip, int port, const QString &usr, const QString &psk,
                        gnxpLoginRetTypeCallback cb);
    uint64_t addSearchDevToDeviceList(uint64_t index);

    void addDeviceToList(device_type_t *) {}
    void getNetworkAdapterDescription() {}

    // A device's name changed: the file is saved soon after when the device is registered
    // (or is a channel of a registered NVR). Any thread; nothing when no registry exists.
    static void deviceRenamed(const QObject *device);

    // A copy of the registered list, for a pass that works outside the lock.
    QList<RecordPtr> snapshot();
    // Appends a record (under the lock) and announces it.
    void appendRecord(const RecordPtr &rec);

    // Discovery seams: the interface walk and the per-interface discovery call.
    // from: the addresses the entries answered from (kes_gnxp_discovery_from_t, max of them).
    using DiscoverFn = std::function<int(void *entries, void *from, const char *ifname, int max, int waitMs)>;
    using InterfacesFn = std::function<bool(QList<QString> &names)>;
    void setDiscovery(DiscoverFn discover, InterfacesFn interfaces);

    // Result given to a login whose peer's serial differs from the one the search found.
    static constexpr int kSerialMismatch = -2;

signals:
    void itemNameRefresh();
    void itemListRefresh();
    void addDeviceSignal(quint64 device_id);
    void delDeviceSignal(quint64 device_id);
    void changeDeviceNameSignal(quint64 device_id);
    void sendCurrCameraDelToLabs(CameraDevice *camera);

private:
    explicit DeviceTotalList(QObject *parent = nullptr);
    static RecordPtr newRecord(int type);
    RecordPtr findNvrRecordLocked(uint64_t index) const;
    int judgeIpLocked(const QString &ip) const;
    void saveLocked();
    void startSavedLogin(const velkor::SavedDevice &saved);
    void buildSavedChannels(device_type_t &rec);
    // A record whose login was started moves from the pending list to the registered one.
    void enterPending(device_type_t *rec);
    // The pending list holds a record while its login has not answered.
    void holdPending(const RecordPtr &rec);
    RecordPtr takePendingLocked(device_type_t *rec);
    // A logged-in record is registered, the file saved, and the change announced.
    void registerAndSave(const RecordPtr &rec);
    void finishAddressLogin(NvrDevice *temp, int r, const gnxpLoginRetTypeCallback &cb);
    // A record that took over a logged-in handle: channels and pushes now reach its objects.
    void adoptHandle(device_type_t &rec);
    void cleanSearchLists();
    bool holdsDeviceLocked(const QObject *device) const;
    void saveRenamed();
    // A registered device moves to a new address only once the device there proved its serial.
    void verifyNewAddress(const RecordPtr &rec, const QString &ip);
    static void repointVerified(DeviceTotalList *list, const std::weak_ptr<device_type_t> &rec, const QString &sn,
                                const QString &ip);
    void repointLocked(const std::weak_ptr<device_type_t> &rec, const QString &sn, const QString &ip);

    static std::atomic<DeviceTotalList *> m_pInstance;
    static std::mutex m_mtx;

    QList<RecordPtr> m_item_list;
    // Records whose login has not answered yet (under g_list_mutex).
    QList<RecordPtr> m_pending;
    QList<NvrDevice *> m_nvr_search_list;
    QList<CameraDevice *> m_ipc_search_list;
    // Guards the search lists (login threads build records from them).
    std::mutex m_searchMutex;
    // The file could not be read or kept aside: leave it alone for this run.
    bool m_fileHeld = false;
    // The file was read this run or found missing: until then a save would write over devices
    // this run never saw.
    bool m_fileRead = false;
    // Devices renamed since the last save check (compared by address only).
    std::mutex m_renameMutex;
    QList<const QObject *> m_renamed;
    bool m_renameQueued = false;
    DiscoverFn m_discover;
    InterfacesFn m_interfaces;
};
