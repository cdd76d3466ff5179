// Login, relogin and reboot of a LAN camera, and the pushes of its command handle.
#include "camera/cameradevice.h"
#include "camera/handleguard.h"
#include "camera/nvrdevice.h"
#include "camera/serialcheck.h"

#include "kes_gnxp2_client.h"
#include "kes_gnxp2_client_cmd.h"

#include <QDebug>

// A channel camera carries its NVR's handle, which the NVR frees.
bool CameraDevice::ownsHandle(void *handle) const
{
    return handle && !(m_parentNvr && m_parentNvr->getHandle() == handle);
}

int CameraDevice::Login(gnxpLoginCallback cb)
{
    int port = getPort();
    QString ip = getIpAddr();
    qDebug("client_disconnect_cb != NULL");
    void *handle = DeviceLoginThread::createCommandHandle(cb);
    if (!handle)
        return -1;
    void *old = getHandle();
    setHandle(handle);
    if (ownsHandle(old))
        m_loginThread->releaseHandle(old);
    startLoginOn(handle, ip, port, cb);
    return -1;
}

// Pushes keep arriving after a relogin: the callback goes onto each new handle.
void CameraDevice::startLoginOn(void *handle, const QString &ip, int port, gnxpLoginCallback cb)
{
    const QString serial = getSn();
    m_loginThread->startLogin(handle, ip, port, m_user, m_password, [this, handle, cb, serial](int ret) {
        if (ret == 0 && !lanserial::answeredBy(handle, serial)) {
            // Another device answers at this address now: it gets no commands of this camera.
            qDebug() << "login_err" << "the device that answered is not this camera";
            kes_gnxp2_client_disconnect(handle);
            ret = lanserial::kMismatch;
        }
        kes_gnxp2_client_set_async_msg(handle, client_upload_ipc_msg_cb, this);
        m_pushHandle = handle;
        if (cb)
            cb(ret);
    });
}

int CameraDevice::deviceReLogin(gnxpLoginCallback cb)
{
    qDebug("relogin");
    void *old = getHandle();
    setHandle(nullptr);
    if (ownsHandle(old))
        m_loginThread->releaseHandle(old);
    void *handle = DeviceLoginThread::createCommandHandle(cb);
    if (!handle)
        return -1;
    setHandle(handle);
    startLoginOn(handle, getIpAddr(), getPort(), cb);
    return 0;
}

int CameraDevice::deviceReboot()
{
    int ret = -1;
    {
        lanhandle::Lease lease(this, nullptr);
        ret = kes_gnxp2_client_set_reboot(lease.handle(), false);
    }
    Login([](int) {});
    if (ret != 0)
        qDebug("login_err");
    return ret;
}

void CameraDevice::finishLoginThread()
{
    m_loginThread->drain();
    m_loginThread->wait();
    delete m_loginThread;
    m_loginThread = nullptr;
    // The handle outlives the camera in the registry: its pushes must not reach a gone camera.
    void *pushed = m_pushHandle.exchange(nullptr);
    if (pushed && pushed == getHandle())
        kes_gnxp2_client_set_async_msg(pushed, nullptr, nullptr);
}

void client_upload_ipc_msg_cb(void *, uint32_t cmd, const void *msg, int msg_len, void *user_data)
{
    auto *camera = static_cast<CameraDevice *>(user_data);
    if (cmd != 101008 || !camera || !msg || msg_len < int(sizeof(NV_ResponseUploadMsg)))
        return;
    const auto *m = static_cast<const NV_ResponseUploadMsg *>(msg);
    if (m->type == 8) {
        qDebug("chan[%d] motion[%s]", m->int_chan, m->int_value1 ? "on" : "off");
        camera->setAlarmStatus(m->int_value1);
    } else if (m->type == 3) {
        qDebug("chan[%d] connect[%d]", m->int_chan, m->int_value1);
    }
}
