// The registry file: written from the registered list, read back with a login per saved device.
#include "camera/cameradevice.h"
#include "camera/devicetotallist.h"
#include "camera/nvrdevice.h"
#include "config/storedfile.h"
#include "config/storeevents.h"
#include "kes_gnxp2_client_cmd.h"

#include <QDebug>
#include <QFileInfo>

#include <memory>

using velkor::SavedChannel;
using velkor::SavedDevice;

namespace {

const QString kRegistryFile = QStringLiteral("DeviceInfo.json");

// The saved facts an NVR and a camera both carry.
template <class Device> void saveCommon(const Device &d, SavedDevice &dev)
{
    dev.ip = d.getIpAddr();
    dev.usr = d.getUsr();
    dev.psk = d.getPsk();
    dev.port = d.getPort();
    dev.name = d.getName();
    dev.sn = d.getSn();
}

template <class Device> void loadCommon(Device &d, const SavedDevice &saved)
{
    d.setIpAddr(saved.ip);
    d.setUsr(saved.usr);
    d.setPsk(saved.psk);
    d.setName(saved.name);
    d.setPort(saved.port);
    d.setSn(saved.sn);
}

SavedDevice savedOf(const device_type_t &rec)
{
    SavedDevice dev;
    if (rec.dev_type == 0) {
        NvrDevice *nvr = rec.nvr_item;
        dev.kind = SavedDevice::Nvr;
        saveCommon(*nvr, dev);
        for (int i = 0; i < nvr->getCameraNum(); ++i)
            if (CameraDevice *cam = nvr->getSelectCamera(i))
                dev.channels.append({cam->getChan(), cam->getName()});
        // Offline since the load: keep the names the file had.
        if (dev.channels.isEmpty())
            dev.channels = nvr->getSavedChannelNames();
    } else if (rec.dev_type == 1) {
        CameraDevice *cam = rec.ipc_item;
        dev.kind = SavedDevice::Camera;
        saveCommon(*cam, dev);
    } else {
        dev.kind = SavedDevice::Other;
    }
    return dev;
}

} // namespace

void DeviceTotalList::saveListLocally()
{
    std::lock_guard<std::mutex> lock(g_list_mutex);
    saveLocked();
}

void DeviceTotalList::saveLocked()
{
    qDebug() << "saveListLocally";
    if (m_fileHeld) {
        qDebug() << "File open error" << "(the registry file could not be read this run; left alone)";
        return;
    }
    // No file yet: nothing there can be lost.
    if (!m_fileRead && !QFileInfo::exists(kRegistryFile))
        m_fileRead = true;
    if (!m_fileRead) {
        // Nothing of the file was seen this run: writing would drop every device it holds.
        qDebug() << "saveListLocally skipped: the registry file was not read this run";
        return;
    }
    // Saved devices whose login has not answered yet are still the user's devices.
    QList<RecordPtr> records = m_item_list;
    for (const RecordPtr &rec : qAsConst(m_pending))
        if (rec->fromFile)
            records.append(rec);
    bool ok;
    if (records.isEmpty()) {
        ok = velkor::writePrivateFile(kRegistryFile, QByteArray());
    } else {
        QList<SavedDevice> devices;
        for (const RecordPtr &rec : qAsConst(records))
            devices.append(savedOf(*rec));
        // Fails without a file key: passwords are never written in clear text.
        ok = velkor::writeStoredJson(kRegistryFile, velkor::deviceInfoJson(devices));
    }
    if (!ok)
        velkor::storeEvent(kRegistryFile + " could not be saved", velkor::StoreNotice::NotSaved);
}

void DeviceTotalList::ParseJsonLocally()
{
    qDebug() << "ParseJsonLocally";
    const QFileInfo info(kRegistryFile);
    if (!info.exists()) {
        qDebug() << "file_not_exists";
        std::lock_guard<std::mutex> lock(g_list_mutex);
        m_fileRead = true;
        return;
    }
    velkor::removeStaleTemporaries(kRegistryFile);
    QList<SavedDevice> saved;
    if (info.size() > 0) {
        QJsonObject root;
        switch (velkor::readStoredJson(kRegistryFile, root)) {
        case velkor::StoredRead::Missing: {
            qDebug() << "file_not_exists";
            std::lock_guard<std::mutex> lock(g_list_mutex);
            m_fileRead = true;
            return;
        }
        case velkor::StoredRead::Unreadable:
        case velkor::StoredRead::NoKey:
            qDebug() << "File open error";
            m_fileHeld = true;
            return;
        case velkor::StoredRead::Damaged:
            qDebug() << "File open!";
            m_fileHeld = !velkor::keepAsideDamaged(kRegistryFile);
            break;
        case velkor::StoredRead::Ok:
            qDebug() << "File open!";
            if (!velkor::parseDeviceInfo(root, saved))
                m_fileHeld = !velkor::keepAsideDamaged(kRegistryFile);
            // The deciphered text holds every device password: only its size is logged.
            qDebug() << "decrypt" << saved.size() << "devices";
            break;
        }
    } else {
        qDebug() << "File open!";
    }
    // Held before the logins start, so a save from their answers sees the file as read.
    {
        std::lock_guard<std::mutex> lock(g_list_mutex);
        m_fileRead = true;
    }
    for (const SavedDevice &dev : qAsConst(saved)) {
        qDebug() << "~~~~~~~~~~~~~~~~~~~~~~~~~~~~" << dev.name;
        startSavedLogin(dev);
    }
    emit itemListRefresh();
}

void DeviceTotalList::startSavedLogin(const SavedDevice &saved)
{
    auto rec = newRecord(saved.kind == SavedDevice::Nvr ? 0 : 1);
    rec->fromFile = true;
    if (rec->dev_type == 0) {
        NvrDevice *nvr = rec->nvr_item;
        loadCommon(*nvr, saved);
        nvr->setSavedChannelNames(saved.channels);
        // The record waits in the pending list; it enters the registry whatever the answer.
        device_type_t *raw = rec.get();
        holdPending(rec);
        nvr->Login([this, raw](int r) {
            if (r == 0)
                buildSavedChannels(*raw);
            enterPending(raw);
        });
    } else {
        CameraDevice *cam = rec->ipc_item;
        cam->setChan(0);
        loadCommon(*cam, saved);
        cam->setType(1);
        device_type_t *raw = rec.get();
        holdPending(rec);
        cam->Login([this, raw](int) { enterPending(raw); });
    }
}

void DeviceTotalList::enterPending(device_type_t *rec)
{
    {
        std::lock_guard<std::mutex> lock(g_list_mutex);
        if (RecordPtr mine = takePendingLocked(rec))
            m_item_list.append(mine);
    }
    emit itemListRefresh();
}

void DeviceTotalList::buildSavedChannels(device_type_t &rec)
{
    NvrDevice *nvr = rec.nvr_item;
    if (nvr->refreshCameraList() != 0)
        return;
    const QList<SavedChannel> saved = nvr->getSavedChannelNames();
    for (int i = 0; i < nvr->getCameraNum(); ++i) {
        CameraDevice *cam = nvr->getSelectCamera(i);
        if (!cam)
            continue;
        const QString name = velkor::savedChannelName(saved, cam->getChan());
        if (!name.isNull())
            cam->setName(name);
    }
}
