// Login, relogin, reboot and the end of an NVR's command handle.
#include "camera/nvrdevice.h"

#include "camera/handleguard.h"
#include "camera/serialcheck.h"
#include "kes_gnxp2_client.h"
#include "kes_gnxp2_client_cmd.h"

#include <QDebug>

int NvrDevice::Login(gnxpLoginCallback cb)
{
    int port = getPort();
    QString ip = getIpAddr();
    qDebug("client_disconnect_cb != NULL");
    void *handle = DeviceLoginThread::createCommandHandle(cb);
    if (!handle)
        return -1;
    void *old = getHandle();
    adoptHandle(handle);
    m_loginThread->releaseHandle(old);
    const QString serial = getSn();
    m_loginThread->startLogin(handle, ip, port, m_user, m_password, [this, handle, cb, serial](int ret) {
        if (ret == 0 && !lanserial::answeredBy(handle, serial)) {
            qDebug() << "login_err" << "the device that answered is not this NVR";
            kes_gnxp2_client_disconnect(handle);
            ret = lanserial::kMismatch;
        }
        if (ret == 0) {
            kes_gnxp2_client_set_async_msg(handle, client_upload_msg_cb, this);
            kes_gnxp2_client_get_user_info(handle, &m_userInfo, false);
        }
        if (cb)
            cb(ret);
    });
    return -1;
}

int NvrDevice::deviceReLogin(gnxpLoginCallback cb)
{
    qDebug("relogin");
    void *old = getHandle();
    void *handle = DeviceLoginThread::createCommandHandle();
    // The channel cameras follow the NVR at once, so none keeps the handle freed below.
    adoptHandle(handle);
    m_loginThread->releaseHandle(old);
    if (!handle) {
        qDebug() << "kes_gnxp2_client_create_err[" << handle << "]";
        if (cb)
            cb(-1);
        return -1;
    }
    // The channel list is asked for once the login is through, on the new handle.
    const QString serial = getSn();
    m_loginThread->startLogin(handle, getIpAddr(), getPort(), m_user, m_password,
                              [this, cb, handle, serial](int ret) {
                                  // Whoever answers at the address must be this NVR.
                                  if (ret == 0 && !lanserial::answeredBy(handle, serial)) {
                                      qDebug() << "login_err" << "the device that answered is not this NVR";
                                      kes_gnxp2_client_disconnect(handle);
                                      ret = lanserial::kMismatch;
                                  }
                                  if (ret == 0)
                                      refreshCameraList();
                                  if (cb)
                                      cb(ret);
                              });
    return 0;
}

int NvrDevice::deviceReboot()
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

void NvrDevice::deviceDisconnect()
{
    kes_gnxp2_client_disconnect(getHandle());
}

void NvrDevice::deviceDestory()
{
    void *handle = getHandle();
    if (!handle)
        return;
    // No later call finds the handle; a login or a call still using it finishes first.
    adoptHandle(nullptr);
    kes_gnxp2_client_disconnect(handle);
    m_loginThread->drain();
    lanhandle::retire(handle);
}
