// Logins of search results and of a typed address; a logged-in device enters the registry.
#include "camera/cameradevice.h"
#include "camera/devicetotallist.h"
#include "camera/fieldtext.h"
#include "camera/nvrdevice.h"
#include "camera/serialcheck.h"
#include "kes_gnxp2_client.h"

#include <QDebug>
#include <QThread>

#include <cstring>

namespace {

// The handle is taken off the device before it is disconnected and destroyed, so a later call on
// the device finds null. A device without a handle is left alone.
void releaseHandle(DeviceBase *dev)
{
    if (void *handle = dev->getHandle()) {
        dev->setHandle(nullptr);
        kes_gnxp2_client_disconnect(handle);
        kes_gnxp2_client_destory(handle);
    }
}

// The search result with that index, or null.
template <class Device> Device *byIndex(const QList<Device *> &found, uint64_t index)
{
    // A linear scan by the index AddNewDevice stored.
    for (Device *d : found)
        if (d->getDeviceIndex() == index)
            return d;
    return nullptr;
}

// Packs a login outcome. The id defaults to all ones, the value reported whenever no registry
// record was made.
ret_type_t result(int64_t ret, int32_t kind, uint64_t id = ~0ull)
{
    ret_type_t r;
    r.ret = ret;
    r.dev_type = kind;
    r.device_id = id;
    return r;
}

} // namespace

// Asynchronous: the returned -1 only says a login was started, and the real outcome reaches cb. An
// early exit calls cb synchronously and also returns ret 1.
ret_type_t DeviceTotalList::NvrLogin(uint64_t index, const QString &usr, const QString &psk,
                                     gnxpLoginRetTypeCallback cb)
{
    ret_type_t ret = result(-1, 0);
    NvrDevice *nvr = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_searchMutex);
        nvr = byIndex(m_nvr_search_list, index);
    }
    // A result no longer in the list, or an address for which judgeObjectExtistBaseOnIP gives -1,
    // ends without a login.
    if (!nvr || judgeObjectExtistBaseOnIP(nvr->getIpAddr()) == -1) {
        ret.ret = 1;
        cb(ret);
        return ret;
    }
    qDebug() << "item_port==" << nvr->getPort();
    nvr->setUsr(usr);
    nvr->setPsk(psk);
    qDebug() << "item_nvr_port==" << nvr->getPort();
    // The discovery serial is captured before the login. The device that answers must prove it, or
    // its handle is released and kSerialMismatch is reported instead of success.
    const QString found = nvr->getSn();
    nvr->Login([this, nvr, index, found, cb](int r) {
        if (r == 0 && !lanserial::answeredBy(nvr->getHandle(), found)) {
            qDebug() << "login_err1" << "the device that answered is not the one found";
            releaseHandle(nvr);
            r = kSerialMismatch;
        }
        if (r != 0) {
            qDebug() << "login_err1";
            cb(result(r, 0));
            return;
        }
        // On success the result's handle moves into a new registry record, and the callback
        // carries that record's index.
        cb(result(0, 0, addSearchDevToDeviceList(index)));
    });
    return ret;
}

ret_type_t DeviceTotalList::CameraLogin(uint64_t index, const QString &usr, const QString &psk,
                                        gnxpLoginRetTypeCallback cb)
{
    qDebug() << "unsigned long long DeviceTotalList::CameraLogin(unsigned long long device_index)";
    ret_type_t ret = result(-1, 1);
    CameraDevice *cam = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_searchMutex);
        cam = byIndex(m_ipc_search_list, index);
    }
    if (!cam || judgeObjectExtistBaseOnIP(cam->getIpAddr()) == -1) {
        ret.ret = 1;
        cb(ret);
        return ret;
    }
    // Channel 0 and type 1 mark a standalone camera, as the address login also sets.
    cam->setChan(0);
    cam->setUsr(usr);
    cam->setPsk(psk);
    cam->setType(1);
    const QString found = cam->getSn();
    cam->Login([this, cam, index, found, cb](int r) {
        if (r == 0 && !lanserial::answeredBy(cam->getHandle(), found)) {
            qDebug() << "login_err1" << "the device that answered is not the one found";
            releaseHandle(cam);
            r = kSerialMismatch;
        }
        qDebug() << "login_err1" << r;
        if (r != 0) {
            qDebug() << "login_err1";
            cb(result(r, 1));
            return;
        }
        cb(result(0, 1, addSearchDevToDeviceList(index)));
    });
    return ret;
}

// Copies a logged-in search result into a new registry record and returns its index, or 0 when the
// index is in neither list. The NVR list is searched first.
uint64_t DeviceTotalList::addSearchDevToDeviceList(uint64_t index)
{
    qDebug() << "unsigned long long DeviceTotalList::addSearchDevToDeviceList(unsigned long long device_id)";
    RecordPtr rec;
    {
        std::lock_guard<std::mutex> lock(m_searchMutex);
        if (NvrDevice *found = byIndex(m_nvr_search_list, index)) {
            rec = newRecord(0);
            NvrDevice *nvr = rec->nvr_item;
            // The record takes the handle over: it is released once, with the record.
            nvr->setHandle(found->getHandle());
            found->setHandle(nullptr);
            nvr->setIpAddr(found->getIpAddr());
            nvr->nvrDeviceCopy(*found);
            nvr->setPort(found->getPort());
            nvr->setSn(found->getSn());
            // The user info copied here is the one the NVR fetched in its Login callback.
            std::memcpy(nvr->getNvrUserInfo(), found->getNvrUserInfo(), sizeof(NV_ResponseUserinfo));
        } else if (CameraDevice *found = byIndex(m_ipc_search_list, index)) {
            rec = newRecord(1);
            CameraDevice *cam = rec->ipc_item;
            cam->setName(found->getSn());
            cam->setType(1);
            cam->setChan(found->getChan());
            // The same handover as for an NVR: the search result keeps no handle, so
            // cleanSearchLists later destroys only the result object.
            cam->setHandle(found->getHandle());
            found->setHandle(nullptr);
            cam->setIpAddr(found->getIpAddr());
            cam->setPort(found->getPort());
            cam->setSn(found->getSn());
            cam->setUsr(found->getUsr());
            cam->setPsk(found->getPsk());
        }
    }
    if (!rec)
        return 0;
    // Called after the search mutex is released, like registerAndSave.
    adoptHandle(*rec);
    // A device the user logged in is kept: registered, polled and saved.
    registerAndSave(rec);
    return rec->index();
}

ret_type_t DeviceTotalList::NvrLogin(const QString &ip, int port, const QString &usr, const QString &psk,
                                     gnxpLoginRetTypeCallback cb)
{
    ret_type_t ret = result(-1, -1);
    bool known;
    {
        std::lock_guard<std::mutex> lock(g_list_mutex);
        // The registry lock covers only the check; the login below runs without it.
        known = judgeIpLocked(ip) == -1;
    }
    // The callback runs without the lock, so it may use the registry.
    if (known) {
        ret.ret = 1;
        cb(ret);
        return ret;
    }
    // The temporary device is deleted by finishAddressLogin on every path, so it lives exactly as
    // long as this login.
    auto *temp = newNvrDevice();
    temp->setUsr(usr);
    temp->setPsk(psk);
    temp->setIpAddr(ip);
    temp->setPort(port);
    temp->Login([this, temp, cb](int r) { finishAddressLogin(temp, r, cb); });
    return ret;
}

// Branches on the kind the device reports. For kind 1 an NVR record takes the handle; kind 2 gets
// a second login as a camera; any other kind is discarded with result -1.
void DeviceTotalList::finishAddressLogin(NvrDevice *temp, int r, const gnxpLoginRetTypeCallback &cb)
{
    if (r != 0) {
        qDebug() << "login_err2";
        releaseHandle(temp);
        temp->deleteLater();
        cb(result(r, 0));
        return;
    }
    NV_ResponseLogin *info = temp->getNvrInfo();
    // The return value is not checked; info is read whatever the call returned.
    kes_gnxp2_client_get_dev_info(temp->getHandle(), info);
    if (info->dev_type == 1) {
        auto rec = newRecord(0);
        NvrDevice *nvr = rec->nvr_item;
        nvr->setHandle(temp->getHandle());
        temp->setHandle(nullptr);
        nvr->setIpAddr(temp->getIpAddr());
        nvr->setPsk(temp->getPsk());
        nvr->setUsr(temp->getUsr());
        nvr->setPort(temp->getPort());
        std::memcpy(nvr->getNvrUserInfo(), temp->getNvrUserInfo(), sizeof(NV_ResponseUserinfo));
        // With no discovery entry, the serial comes from the device info just fetched.
        nvr->setSn(fieldText(info->serial, sizeof info->serial));
        adoptHandle(*rec);
        qDebug() << "login_succeed";
        temp->deleteLater();
        registerAndSave(rec);
        cb(result(0, 0, rec->index()));
        return;
    }
    if (info->dev_type != 2) {
        // Neither an NVR nor a camera: nothing is kept.
        qDebug() << "login_err2" << "unknown device kind" << info->dev_type;
        releaseHandle(temp);
        temp->deleteLater();
        cb(result(-1, -1));
        return;
    }
    // For a camera, the NVR-style session is dropped and a new login is made through the
    // CameraDevice. Only the credentials, address and port carry over.
    releaseHandle(temp);
    auto rec = newRecord(1);
    CameraDevice *cam = rec->ipc_item;
    cam->setUsr(temp->getUsr());
    cam->setPsk(temp->getPsk());
    cam->setIpAddr(temp->getIpAddr());
    cam->setPort(temp->getPort());
    temp->deleteLater();
    device_type_t *raw = rec.get();
    // The record is parked in the pending set under its raw pointer. The callback claims it under
    // g_list_mutex, and if it has already been taken, returns without ever calling cb.
    holdPending(rec);
    cam->Login([this, raw, cb](int r2) {
        RecordPtr mine;
        {
            std::lock_guard<std::mutex> lock(g_list_mutex);
            mine = takePendingLocked(raw);
        }
        if (!mine)
            return;
        if (r2 != 0) {
            // The record goes with its handle; nothing half-logged-in is registered.
            qDebug() << "login_err2";
            mine.reset();
            cb(result(r2, 1));
            return;
        }
        CameraDevice *c = mine->ipc_item;
        NV_ResponseLogin *ci = c->getNvrInfo();
        kes_gnxp2_client_get_dev_info(c->getHandle(), ci);
        const QString serial = fieldText(ci->serial, sizeof ci->serial);
        c->setName(serial);
        c->setSn(serial);
        c->setChan(0);
        c->setType(1);
        qDebug() << "login_succeed";
        registerAndSave(mine);
        cb(result(0, 1, mine->index()));
    });
}

// Logs into the new address with the record's port and credentials through a throwaway NvrDevice.
// The record is repointed only if the device there proves the record's serial.
void DeviceTotalList::verifyNewAddress(const RecordPtr &rec, const QString &ip)
{
    const DeviceBase *dev = rec->dev_type == 0 ? static_cast<DeviceBase *>(rec->nvr_item) : rec->ipc_item;
    const QString sn = dev->getSn();
    auto *probe = newNvrDevice();
    probe->setIpAddr(ip);
    probe->setPort(dev->getPort());
    probe->setUsr(rec->dev_type == 0 ? rec->nvr_item->getUsr() : rec->ipc_item->getUsr());
    probe->setPsk(rec->dev_type == 0 ? rec->nvr_item->getPsk() : rec->ipc_item->getPsk());
    // A weak reference, so a probe still running does not keep a removed record alive;
    // repointVerified receives it as is.
    std::weak_ptr<device_type_t> weak = rec;
    qDebug() << "judgeObjectExtistBaseOnSN" << "checking the device at" << ip;
    probe->Login([this, probe, weak, sn, ip](int r) {
        // A failed login or an empty stored serial never counts as proof.
        const bool same = r == 0 && !sn.isEmpty() && lanserial::answeredBy(probe->getHandle(), sn);
        // The probe's handle is released on every outcome, before any repointing.
        releaseHandle(probe);
        probe->deleteLater();
        if (!same) {
            qDebug() << "judgeObjectExtistBaseOnSN" << "the device at" << ip << "did not prove serial" << sn;
            return;
        }
        repointVerified(this, weak, sn, ip);
    });
}
