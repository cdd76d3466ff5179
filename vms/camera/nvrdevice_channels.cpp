// Keeping an NVR's channel cameras in step with the channel list it reports, and removing them.
#include "camera/nvrdevice.h"

#include "10_CameraSetting/camerastorage.h"
#include "camera/cameradevice.h"
#include "camera/handleguard.h"
#include "kes_gnxp2_client.h"
#include "kes_gnxp2_client_cmd.h"

#include <QCoreApplication>
#include <QDebug>
#include <QThread>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

QString entryText(const char *field)
{
    return QString::fromLatin1(field, int(strnlen(field, NV_TEXT)));
}

// The device's text for "no serial" keys nothing.
bool usableSerial(const QString &sn)
{
    return !sn.isEmpty() && sn != QLatin1String("unkown");
}

QString channelName(int chan)
{
    return QString::asprintf("CH%d", chan + 1);
}

void printEntry(const NV_IPCListItem &e)
{
    std::printf("chan[%d]\tbconnect[%d]\tname[%s]\tmodel[%s]\tserial[%s]\tver[%s]\tbflip[%d]"
                "\tdaynightmode[%d]\n",
                e.chan, e.bconnect, entryText(e.dev).toLatin1().constData(),
                entryText(e.model).toLatin1().constData(),
                entryText(e.serial).toLatin1().constData(), entryText(e.ver).toLatin1().constData(),
                e.bflip, e.daynightmode);
}

} // namespace

void NvrDevice::removeCamera(CameraDevice *camera)
{
    {
        std::lock_guard<std::mutex> lock(m_camMutex);
        for (int i = 0; i < m_cameras.size(); i++) {
            if (m_cameras.at(i) == camera) {
                m_cameras.removeAt(i);
                break;
            }
        }
        m_cameraNum = m_cameras.size();
    }
    // It leaves the NVR: its stream must not open through a handle the NVR may free next.
    camera->setHandle(nullptr);
    // Tiles release the camera when told; the deletion comes after, on the camera's thread.
    QPointer<CameraDevice> guard(camera);
    auto announce = [guard] {
        if (!guard)
            return;
        emit CameraStorage::GetInstance()->sendCurrCameraDelToLabs(guard.data());
        guard->deleteLater();
    };
    QCoreApplication *app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread())
        QMetaObject::invokeMethod(app, announce, Qt::QueuedConnection);
    else
        announce();
}

void NvrDevice::cleanCameraList()
{
    const QList<CameraDevice *> list = cameras();
    for (int i = list.size() - 1; i >= 0; i--)
        removeCamera(list.at(i));
}

int NvrDevice::deleteCameraFromList(CameraDevice *camera)
{
    if (camera)
        removeCamera(camera);
    return 0;
}

void NvrDevice::deleteChan(int chan)
{
    NV_RequestAdmIPC req;
    std::memset(&req, 0, sizeof req);
    req.action = 2;
    req.chan = chan;
    kes_gnxp2_client_set_adm_chan(getHandle(), &req, false);
}

void NvrDevice::adoptHandle(void *handle)
{
    setHandle(handle);
    for (CameraDevice *c : cameras())
        c->setHandle(handle);
}

int NvrDevice::refreshCameraList()
{
    // The login thread, the poller and the registry refresh from their own threads: one whole
    // rebuild at a time, each on a handle that a relogin meanwhile frees only after it.
    std::lock_guard<std::mutex> refreshing(m_refreshMutex);
    lanhandle::Lease lease(this, nullptr);
    qDebug("refreshCameraList");
    auto list = std::make_unique<NV_ResponseIPCList>();
    std::memset(list.get(), 0, sizeof *list);
    void *handle = lease.handle();
    int ret = kes_gnxp2_client_get_ipclist_info(handle, list.get(), false);
    if (ret == 0) {
        int count = qBound(0, list->ndevs, 32);
        std::printf("ipc list nums[%d]\n", count);
        for (int i = 0; i < count; i++)
            printEntry(list->ipclist[i]);
        const QList<CameraDevice *> snapshot = cameras();
        if (count < snapshot.size()) {
            for (CameraDevice *c : snapshot) {
                bool reported = false;
                for (int i = 0; i < count && !reported; i++)
                    reported = (c->getChan() & 0xffff) == (list->ipclist[i].chan & 0xffff);
                if (!reported)
                    removeCamera(c);
            }
        } else {
            rebuild(list->ipclist, count, snapshot);
        }
        std::lock_guard<std::mutex> lock(m_camMutex);
        m_cameraNum = m_cameras.size();
    }
    qDebug("kes_gnxp2_client_set_async_msg\n");
    kes_gnxp2_client_set_async_msg(handle, client_upload_msg_cb, this);
    return ret;
}

void NvrDevice::rebuild(const NV_IPCListItem *entries, int count,
                        const QList<CameraDevice *> &snapshot)
{
    // Names the user gave, by serial; a default or empty name is no custom name.
    m_customNames.clear();
    for (CameraDevice *c : snapshot) {
        QString name = c->getName();
        if (usableSerial(c->getSn()) && !name.isEmpty() && name != channelName(c->getChan()))
            m_customNames.insert(c->getSn(), name);
    }
    for (int i = 0; i < count; i++) {
        const NV_IPCListItem &e = entries[i];
        QString sn = entryText(e.serial);
        bool known = usableSerial(sn) && m_customNames.contains(sn);
        CameraDevice *camera = nullptr;
        for (CameraDevice *c : snapshot) {
            if (c->getChan() == e.chan) {
                camera = c;
                break;
            }
        }
        if (camera) {
            camera->resetPreCameraRsp();
            camera->setParentNvr(this);
            if (!known)
                camera->setName(channelName(e.chan));
            else if (!sn.contains(QLatin1String("CH")))
                camera->setName(m_customNames.value(sn));
        } else {
            camera = new CameraDevice(nullptr);
            camera->setParentNvr(this);
            // Every new camera gets a name, so cameras with empty serials stay apart.
            camera->setName(known && !sn.contains(QLatin1String("CH")) ? m_customNames.value(sn)
                                                                       : channelName(e.chan));
            std::lock_guard<std::mutex> lock(m_camMutex);
            m_cameras.append(camera);
        }
        static_cast<DeviceBase *>(camera)->m_deviceIndex = reinterpret_cast<uintptr_t>(camera);
        camera->setSn(sn);
        camera->setChan(e.chan);
        camera->setHandle(getHandle());
    }
}
