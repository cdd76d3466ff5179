// One device's login queue: logins, and the release of replaced handles, run in order.
#include "camera/deviceloginthread.h"

#include "camera/handleguard.h"
#include "camera/preview_ctx.h"
#include "kes_gnxp2_client.h"

#include <QDebug>

#include <atomic>
#include <cstdio>

namespace {

// Told by the protocol client that a command connection ended; nothing else to do here.
void onCommandDisconnected(void *handle, void *userData)
{
    std::printf("handle[%p] disconnect data[%p]\n", handle, userData);
}

void *defaultFactory()
{
    return kes_gnxp2_client_create(onCommandDisconnected, client_media_msg_cb, nullptr);
}

std::atomic<DeviceLoginThread::HandleFactory> g_factory{nullptr};

} // namespace

DeviceLoginThread::DeviceLoginThread(QObject *parent) : QThread(parent) {}

DeviceLoginThread::~DeviceLoginThread()
{
    drain();
    wait();
}

void *DeviceLoginThread::createCommandHandle()
{
    HandleFactory f = g_factory.load();
    return f ? f() : defaultFactory();
}

void *DeviceLoginThread::createCommandHandle(const gnxpLoginCallback &cb)
{
    void *handle = createCommandHandle();
    if (!handle) {
        qDebug() << "kes_gnxp2_client_create_err[" << handle << "]";
        if (cb)
            cb(-1);
    }
    return handle;
}

void DeviceLoginThread::setHandleFactory(HandleFactory factory)
{
    g_factory = factory;
}

void DeviceLoginThread::post(std::function<void()> job)
{
    bool start = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_jobs.push_back(std::move(job));
        if (!m_active) {
            m_active = true;
            start = true;
        }
    }
    if (start) {
        // The previous run has taken its last job and is returning; let it end first.
        wait();
        QThread::start(QThread::InheritPriority);
    }
}

void DeviceLoginThread::startLogin(void *handle, const QString &ip, int port, const QString &usr,
                                   const QString &psk, gnxpLoginCallback cb)
{
    QByteArray ipText = ip.toUtf8(), user = usr.toUtf8(), password = psk.toUtf8();
    post([handle, ipText, port, user, password, cb]() mutable {
        int ret = kes_gnxp2_client_login(handle, ipText.constData(), port, user.constData(),
                                         password.constData());
        // The password stays out of the log.
        qDebug("kes_gnxp2_client_login %d handle[%p] ip[%s] port[%d] usr[%s]", ret, handle,
               ipText.constData(), port, user.constData());
        password.fill('\0');
        if (cb)
            cb(ret);
    });
}

void DeviceLoginThread::releaseHandle(void *handle)
{
    if (!handle)
        return;
    // At once, so a login still working on it ends; freed after the queued steps.
    kes_gnxp2_client_disconnect(handle);
    post([handle] { lanhandle::retire(handle); });
}

void DeviceLoginThread::drain()
{
    if (QThread::currentThread() == this)
        return; // a step waiting for itself
    std::unique_lock<std::mutex> lock(m_mutex);
    m_idle.wait(lock, [this] { return !m_active; });
}

void DeviceLoginThread::run()
{
    for (;;) {
        std::function<void()> job;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_jobs.empty()) {
                m_active = false;
                m_idle.notify_all();
                return;
            }
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        job();
    }
}
