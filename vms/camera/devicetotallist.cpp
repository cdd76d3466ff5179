// The registry itself: the singleton, the records, the lookups and deletion.
#include "camera/devicetotallist.h"

#include "04_DeviceAdd/devicenamer.h"
#include "camera/cameradevice.h"
#include "camera/handleguard.h"
#include "camera/nvrdevice.h"
#include "camera/registrynamer.h"
#include "config/configinfo.h"
#include "kes_gnxp2_client.h"

#include <QCoreApplication>
#include <QDebug>
#include <QThread>

std::mutex g_list_mutex;
// A rename or an address check announced from any thread never meets a registry being deleted.
// Two gates: a rename may be announced under g_list_mutex, an address check takes it inside.
static std::mutex g_renameGate;
static std::mutex g_repointGate;
std::atomic<DeviceTotalList *> DeviceTotalList::m_pInstance{nullptr};
std::mutex DeviceTotalList::m_mtx;

namespace {

// Deletes the registry at process exit when one was made.
struct Garbo
{
    ~Garbo() { DeviceTotalList::releaseInstance(); }
} g_garbo;

} // namespace

device_type_t::device_type_t(int type) : dev_type(type)
{
    if (dev_type == 0)
        nvr_item = DeviceTotalList::newNvrDevice();
    else
        ipc_item = new CameraDevice;
}

device_type_t::~device_type_t()
{
    NvrDevice *nvr = nvr_item;
    CameraDevice *cam = ipc_item;
    // Device objects belong to the GUI thread: their streams close there before the handle goes.
    auto release = [nvr, cam] {
        if (cam) {
            void *handle = cam->getHandle();
            cam->setHandle(nullptr);
            // No push reaches the camera once it is gone.
            if (handle)
                kes_gnxp2_client_set_async_msg(handle, nullptr, nullptr);
            delete cam;
            // Playback copies and downloads may still be in a call on it: freed after them.
            lanhandle::retire(handle);
        }
        if (nvr) {
            nvr->cleanCameraList();
            nvr->deviceDisconnect();
            nvr->deviceDestory();
            delete nvr;
        }
    };
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread())
        release();
    else
        QMetaObject::invokeMethod(app, release, Qt::QueuedConnection);
}

DeviceTotalList::DeviceTotalList(QObject *parent) : QObject(parent)
{
    // The naming dialog renames registered devices through the registry (unless another
    // namer, a test's, is in place).
    if (!DeviceNamer::instance())
        DeviceNamer::install(registryNamer());
}

DeviceTotalList::RecordPtr DeviceTotalList::newRecord(int type)
{
    auto rec = std::make_shared<device_type_t>(type);
    // A registered device is known by its record's address.
    DeviceBase *dev = type == 0 ? static_cast<DeviceBase *>(rec->nvr_item) : rec->ipc_item;
    dev->m_deviceIndex = rec->index();
    return rec;
}

NvrDevice *DeviceTotalList::newNvrDevice()
{
    auto *nvr = new NvrDevice;
    QCoreApplication *app = QCoreApplication::instance();
    if (app && nvr->thread() != app->thread())
        nvr->moveToThread(app->thread());
    return nvr;
}

void DeviceTotalList::adoptHandle(device_type_t &rec)
{
    if (rec.dev_type == 0) {
        // Builds the channel cameras on the handle and points its pushes at this NVR.
        rec.nvr_item->refreshCameraList();
    } else if (void *handle = rec.ipc_item->getHandle()) {
        kes_gnxp2_client_set_async_msg(handle, client_upload_ipc_msg_cb, rec.ipc_item);
    }
}

// What the registry leaves at process exit stays reachable from here (not reported as leaked).
static QList<DeviceTotalList::RecordPtr> *volatile g_leftAtExit[2];

DeviceTotalList *DeviceTotalList::getInstance()
{
    DeviceTotalList *list = m_pInstance.load(std::memory_order_acquire);
    if (!list) {
        std::lock_guard<std::mutex> lock(m_mtx);
        list = m_pInstance.load(std::memory_order_relaxed);
        if (!list) {
            list = new DeviceTotalList;
            // Deferred saves run on the GUI thread, whichever thread made the registry.
            QCoreApplication *app = QCoreApplication::instance();
            if (app && list->thread() != app->thread())
                list->moveToThread(app->thread());
            m_pInstance.store(list, std::memory_order_release);
        }
    }
    return list;
}

void DeviceTotalList::releaseInstance()
{
    std::lock_guard<std::mutex> lock(m_mtx);
    DeviceTotalList *list;
    {
        // In this order: a rename gate holder never waits for anything.
        std::lock_guard<std::mutex> repoint(g_repointGate);
        std::lock_guard<std::mutex> gate(g_renameGate);
        list = m_pInstance.exchange(nullptr);
    }
    delete list;
}

DeviceTotalList::~DeviceTotalList()
{
    if (DeviceNamer::instance() == registryNamer())
        DeviceNamer::install(nullptr);
    saveListLocally();
    ConfigInfo::GetInstance()->wirteConfig();
    if (!QCoreApplication::instance()) {
        // Process exit after the application object: device objects and their threads are
        // left to the end of the process rather than torn down without an event loop.
        std::lock_guard<std::mutex> lock(g_list_mutex);
        if (!m_item_list.isEmpty())
            g_leftAtExit[0] = new QList<RecordPtr>(std::move(m_item_list));
        if (!m_pending.isEmpty())
            g_leftAtExit[1] = new QList<RecordPtr>(std::move(m_pending));
        return;
    }
    QList<RecordPtr> records, pending;
    {
        std::lock_guard<std::mutex> lock(g_list_mutex);
        records.swap(m_item_list);
        pending.swap(m_pending);
    }
    // Logins still under way answer into this registry: they finish before it goes.
    for (const RecordPtr &rec : qAsConst(pending)) {
        DeviceLoginThread *t = rec->dev_type == 0 ? rec->nvr_item->loginThread() : rec->ipc_item->loginThread();
        if (t)
            t->drain();
    }
    cleanSearchLists();
    records.clear();
    pending.clear();
}

void DeviceTotalList::deviceRenamed(const QObject *device)
{
    std::lock_guard<std::mutex> guard(g_renameGate);
    DeviceTotalList *list = m_pInstance.load(std::memory_order_acquire);
    if (!list || !device)
        return;
    bool queue = false;
    {
        std::lock_guard<std::mutex> lock(list->m_renameMutex);
        list->m_renamed.append(device);
        queue = !list->m_renameQueued;
        list->m_renameQueued = true;
    }
    // Queued: the caller may hold the list's lock or a device's own.
    if (queue)
        QMetaObject::invokeMethod(list, [list] { list->saveRenamed(); }, Qt::QueuedConnection);
}

bool DeviceTotalList::holdsDeviceLocked(const QObject *device) const
{
    auto holds = [device](const RecordPtr &rec) {
        if (rec->dev_type != 0)
            return static_cast<const QObject *>(rec->ipc_item) == device;
        if (static_cast<const QObject *>(rec->nvr_item) == device)
            return true;
        for (int i = 0; i < rec->nvr_item->getCameraNum(); ++i)
            if (static_cast<const QObject *>(rec->nvr_item->getSelectCamera(i)) == device)
                return true;
        return false;
    };
    for (const RecordPtr &rec : m_item_list)
        if (holds(rec))
            return true;
    for (const RecordPtr &rec : m_pending)
        if (rec->fromFile && holds(rec))
            return true;
    return false;
}

void DeviceTotalList::saveRenamed()
{
    QList<const QObject *> renamed;
    {
        std::lock_guard<std::mutex> lock(m_renameMutex);
        renamed.swap(m_renamed);
        m_renameQueued = false;
    }
    std::lock_guard<std::mutex> lock(g_list_mutex);
    for (const QObject *dev : qAsConst(renamed))
        if (holdsDeviceLocked(dev)) {
            // A crash after a rename keeps the new name.
            saveLocked();
            return;
        }
}

QList<DeviceTotalList::RecordPtr> DeviceTotalList::snapshot()
{
    std::lock_guard<std::mutex> lock(g_list_mutex);
    return m_item_list;
}

void DeviceTotalList::appendRecord(const RecordPtr &rec)
{
    {
        std::lock_guard<std::mutex> lock(g_list_mutex);
        m_item_list.append(rec);
    }
    emit itemListRefresh();
}

void DeviceTotalList::registerAndSave(const RecordPtr &rec)
{
    {
        std::lock_guard<std::mutex> lock(g_list_mutex);
        m_item_list.append(rec);
        saveLocked();
    }
    emit itemListRefresh();
}

void DeviceTotalList::holdPending(const RecordPtr &rec)
{
    std::lock_guard<std::mutex> lock(g_list_mutex);
    m_pending.append(rec);
}

DeviceTotalList::RecordPtr DeviceTotalList::takePendingLocked(device_type_t *rec)
{
    for (int i = 0; i < m_pending.size(); ++i)
        if (m_pending.at(i).get() == rec)
            return m_pending.takeAt(i);
    return {};
}

int DeviceTotalList::getDeviceNum()
{
    std::lock_guard<std::mutex> lock(g_list_mutex);
    return m_item_list.size();
}

device_type_t *DeviceTotalList::getDevice(int pos)
{
    std::lock_guard<std::mutex> lock(g_list_mutex);
    return pos >= 0 && pos < m_item_list.size() ? m_item_list.at(pos).get() : nullptr;
}

int DeviceTotalList::getDeviceTypeAndSn(int pos, int &kind, uint64_t &index)
{
    std::lock_guard<std::mutex> lock(g_list_mutex);
    if (pos < 0 || pos >= m_item_list.size()) {
        qDebug() << "index_oversize" << pos;
        return 0;
    }
    const device_type_t &rec = *m_item_list.at(pos);
    kind = rec.dev_type;
    index = rec.dev_type == 0 ? rec.nvr_item->getDeviceIndex() : rec.ipc_item->getDeviceIndex();
    return 1;
}

DeviceTotalList::RecordPtr DeviceTotalList::findNvrRecordLocked(uint64_t index) const
{
    for (const RecordPtr &rec : m_item_list)
        if (rec->dev_type == 0 && rec->nvr_item->getDeviceIndex() == index)
            return rec;
    return {};
}

int DeviceTotalList::getCameraNumFromNvr(uint64_t index)
{
    std::lock_guard<std::mutex> lock(g_list_mutex);
    RecordPtr rec = findNvrRecordLocked(index);
    return rec ? rec->nvr_item->getCameraNum() : -1;
}

int DeviceTotalList::getCameraSNFromID(uint64_t index, int chanPos, uint64_t &out)
{
    std::lock_guard<std::mutex> lock(g_list_mutex);
    RecordPtr rec = findNvrRecordLocked(index);
    if (!rec)
        return -1;
    uint64_t id = out;
    if (rec->nvr_item->getCameraID(chanPos, &id) != 0)
        return -1;
    out = id;
    return 1;
}

static QString ipOf(const device_type_t &rec)
{
    return rec.dev_type == 0 ? rec.nvr_item->getIpAddr() : rec.ipc_item->getIpAddr();
}

int DeviceTotalList::judgeIpLocked(const QString &ip) const
{
    for (const RecordPtr &rec : m_item_list)
        if (ipOf(*rec) == ip)
            return -1;
    return 0;
}

int DeviceTotalList::judgeObjectExtistBaseOnIP(const QString &ip)
{
    std::lock_guard<std::mutex> lock(g_list_mutex);
    return judgeIpLocked(ip);
}

int DeviceTotalList::judgeObjectExtistBaseOnSN(const QString &sn, const QString &ip)
{
    RecordPtr moved;
    {
        std::lock_guard<std::mutex> lock(g_list_mutex);
        for (const RecordPtr &rec : qAsConst(m_item_list)) {
            DeviceBase *dev = rec->dev_type == 0 ? static_cast<DeviceBase *>(rec->nvr_item) : rec->ipc_item;
            if (dev->getSn() != sn)
                continue;
            if (dev->getIpAddr() == ip)
                return -1;
            moved = rec;
            break;
        }
    }
    if (!moved)
        return 0;
    // A discovery answer proves nothing: the device keeps its address until the one at the
    // new address logs in with its credentials and gives the same serial.
    verifyNewAddress(moved, ip);
    return -2;
}

void DeviceTotalList::repointVerified(DeviceTotalList *list, const std::weak_ptr<device_type_t> &weak,
                                      const QString &sn, const QString &ip)
{
    // The check may answer after the registry went (process exit).
    std::lock_guard<std::mutex> gate(g_repointGate);
    if (m_pInstance.load() != list)
        return;
    list->repointLocked(weak, sn, ip);
}

void DeviceTotalList::repointLocked(const std::weak_ptr<device_type_t> &weak, const QString &sn, const QString &ip)
{
    QList<CameraDevice *> moved;
    {
        std::lock_guard<std::mutex> lock(g_list_mutex);
        RecordPtr rec = weak.lock();
        if (!rec || !m_item_list.contains(rec))
            return; // deleted meanwhile
        DeviceBase *dev = rec->dev_type == 0 ? static_cast<DeviceBase *>(rec->nvr_item) : rec->ipc_item;
        if (dev->getSn() != sn)
            return;
        dev->setIpAddr(ip);
        if (rec->dev_type == 0) {
            for (int i = 0; i < rec->nvr_item->getCameraNum(); ++i)
                if (CameraDevice *cam = rec->nvr_item->getSelectCamera(i))
                    moved.append(cam);
        } else {
            moved.append(rec->ipc_item);
        }
    }
    for (CameraDevice *cam : moved)
        emit sendCurrCameraDelToLabs(cam);
}

int DeviceTotalList::deleteDeviceFromList(uint64_t objectAddress)
{
    RecordPtr removed;
    RecordPtr channelOwner;
    QList<CameraDevice *> gone;
    {
        std::lock_guard<std::mutex> lock(g_list_mutex);
        for (int i = 0; i < m_item_list.size(); ++i) {
            const RecordPtr &rec = m_item_list.at(i);
            const uint64_t addr = rec->dev_type == 0 ? reinterpret_cast<uintptr_t>(rec->nvr_item)
                                                     : reinterpret_cast<uintptr_t>(rec->ipc_item);
            if (addr == objectAddress) {
                removed = m_item_list.takeAt(i);
                break;
            }
        }
        if (removed) {
            if (removed->dev_type == 0) {
                for (int i = 0; i < removed->nvr_item->getCameraNum(); ++i)
                    if (CameraDevice *cam = removed->nvr_item->getSelectCamera(i))
                        gone.append(cam);
            } else {
                gone.append(removed->ipc_item);
            }
        } else {
            for (const RecordPtr &rec : qAsConst(m_item_list)) {
                if (rec->dev_type != 0)
                    continue;
                for (int i = 0; i < rec->nvr_item->getCameraNum() && !channelOwner; ++i) {
                    CameraDevice *cam = rec->nvr_item->getSelectCamera(i);
                    if (cam && reinterpret_cast<uintptr_t>(cam) == objectAddress)
                        channelOwner = rec;
                }
                if (channelOwner)
                    break;
            }
        }
    }
    if (channelOwner) {
        // The request to the NVR may wait for a silent device: never under the registry's lock.
        // The poller may be rebuilding this NVR's channels meanwhile, so the camera is looked
        // up again once that pass is through.
        std::lock_guard<std::mutex> busy(channelOwner->busy);
        NvrDevice *nvr = channelOwner->nvr_item;
        CameraDevice *found = nullptr;
        for (int i = 0; i < nvr->getCameraNum() && !found; ++i) {
            CameraDevice *cam = nvr->getSelectCamera(i);
            if (cam && reinterpret_cast<uintptr_t>(cam) == objectAddress)
                found = cam;
        }
        if (found) {
            // Announced below; the camera itself is deleted later.
            gone.append(found);
            nvr->deleteChan(found->getChan());
            nvr->deleteCameraFromList(found);
        }
    }
    {
        std::lock_guard<std::mutex> lock(g_list_mutex);
        saveLocked();
    }
    ConfigInfo::GetInstance()->wirteConfig();
    // Tiles let the cameras go before they are deleted.
    for (CameraDevice *cam : gone)
        emit sendCurrCameraDelToLabs(cam);
    // The handle and objects go with the last holder (a poller pass may still hold the record).
    removed.reset();
    emit delDeviceSignal(objectAddress);
    emit itemListRefresh();
    return 0;
}
