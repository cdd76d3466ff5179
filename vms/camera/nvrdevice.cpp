// The NVR object: construction, lookups of its channel cameras, connect status, pushes.
#include "camera/nvrdevice.h"

#include "camera/cameradevice.h"
#include "camera/devicetotallist.h"
#include "kes_gnxp2_client.h"

#include <QDebug>

#include <algorithm>
#include <cstdio>

void NvrDevice::setName(const QString &name)
{
    // An unchanged name is not announced, so nothing is saved again.
    if (m_name == name)
        return;
    m_name = name;
    DeviceTotalList::deviceRenamed(this);
}

NvrDevice::NvrDevice(QObject *parent) : DeviceBase(parent)
{
    m_loginThread = new DeviceLoginThread(this);
}

// Delegates to the plain constructor for its own login thread, then copies only the credentials.
NvrDevice::NvrDevice(const NvrDevice &other, QObject *parent) : NvrDevice(parent)
{
    nvrDeviceCopy(other);
}

NvrDevice::~NvrDevice()
{
    // The login thread is finished before the push callback is cleared and the cameras are
    // detached.
    m_loginThread->drain();
    m_loginThread->wait();
    // Cleared so client_upload_msg_cb no longer receives this object as user data.
    if (getHandle())
        kes_gnxp2_client_set_async_msg(getHandle(), nullptr, nullptr);
    // Channel cameras belong to the registry, which cleans the list before it removes an NVR;
    // any left over forget their NVR.
    for (CameraDevice *c : cameras())
        if (c->getParentNvr() == this)
            c->setParentNvr(nullptr);
    delete m_loginThread;
    m_loginThread = nullptr;
}

void NvrDevice::nvrDeviceCopy(const NvrDevice &other)
{
    m_user = other.m_user;
    m_password = other.m_password;
}

CameraDevice *NvrDevice::getSelectCamera(int index) const
{
    std::lock_guard<std::mutex> lock(m_camMutex);
    // The index is in list order; getCameraID uses channel order instead.
    if (index < 0 || index >= m_cameras.size())
        return nullptr;
    return m_cameras.at(index);
}

int NvrDevice::getCameraID(int index, uint64_t *id) const
{
    QList<CameraDevice *> sorted = cameras();
    if (index < 0 || index >= sorted.size()) {
        qDebug() << "getCameraID index1 = " << index;
        return -1;
    }
    // Stable sort by channel. Example: channels 3, 1, 2 in the list give index 0 the camera on
    // channel 1.
    std::stable_sort(sorted.begin(), sorted.end(), [](CameraDevice *a, CameraDevice *b) {
        return a->getChan() < b->getChan();
    });
    if (id)
        *id = sorted.at(index)->getDeviceIndex();
    return 0;
}

CameraDevice *NvrDevice::getCameraP(const QString &sn) const
{
    const QList<CameraDevice *> list = cameras();
    // This loop only prints; the lookup is the next one.
    for (CameraDevice *c : list)
        std::printf("item->getScreenIndex() == %d\n", c->getScreenIndex());
    for (CameraDevice *c : list)
        if (c->getSn() == sn)
            return c;
    return nullptr;
}

CameraDevice *NvrDevice::getCameraPByScreenIndex(int screenIndex) const
{
    for (CameraDevice *c : cameras())
        if (c->getScreenIndex() == screenIndex)
            return c;
    return nullptr;
}

void NvrDevice::dispatchUploadAlarmMsg(int chan, int status)
{
    // Every camera on that channel gets the status, not only the first.
    for (CameraDevice *c : cameras())
        if (c->getChan() == chan)
            c->setAlarmStatus(status);
}

QList<CameraDevice *> NvrDevice::cameras() const
{
    std::lock_guard<std::mutex> lock(m_camMutex);
    QList<CameraDevice *> out;
    // A deleted camera's QPointer reads null and is skipped.
    for (const QPointer<CameraDevice> &c : m_cameras)
        if (c)
            out.append(c.data());
    return out;
}

void NvrDevice::compareNvrConnectStatus()
{
    // Emits only when is-connect differs from the last status announced.
    if (m_isConnect == m_connectStatus)
        return;
    m_connectStatus = m_isConnect;
    emit sendNvrConnectStatus(m_connectStatus);
}

void client_upload_msg_cb(void *, uint32_t cmd, const void *msg, int msg_len, void *user_data)
{
    auto *nvr = static_cast<NvrDevice *>(user_data);
    // Only this command is handled; a message shorter than the record is ignored so it is never
    // read past its end.
    if (cmd != 101008 || !nvr || !msg || msg_len < int(sizeof(NV_ResponseUploadMsg)))
        return;
    const auto *m = static_cast<const NV_ResponseUploadMsg *>(msg);
    if (m->type == 8) {
        qDebug("chan[%d] motion[%s]", m->int_chan, m->int_value1 ? "on" : "off");
        nvr->dispatchUploadAlarmMsg(m->int_chan, m->int_value1);
    } else if (m->type == 3) {
        qDebug("chan[%d] connect[%d]", m->int_chan, m->int_value1);
    }
}
