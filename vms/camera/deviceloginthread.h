#pragma once
// The login thread of one LAN device (camera or NVR). Logins of one device run one after the
// other on this thread: a request made while another still runs waits its turn, so no request
// is lost and each callback receives its own result. Releasing a replaced handle is queued on
// the same thread, so a handle is never freed while a login still uses it.
#include <QString>
#include <QThread>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

using gnxpLoginCallback = std::function<void(int)>;

class DeviceLoginThread : public QThread
{
    Q_OBJECT
public:
    explicit DeviceLoginThread(QObject *parent = nullptr);
    ~DeviceLoginThread() override;

    // Queues one login of handle; cb gets its result on this thread.
    void startLogin(void *handle, const QString &ip, int port, const QString &usr,
                    const QString &psk, gnxpLoginCallback cb);
    // Queues disconnect and free of a handle the device no longer uses.
    void releaseHandle(void *handle);
    // Queues any other step that must follow the queued logins.
    void post(std::function<void()> job);
    // Waits until every queued step has run.
    void drain();

    // How devices make their command handles; tests replace it to make creation fail.
    using HandleFactory = void *(*)();
    static void *createCommandHandle();
    // The same, or null after answering cb with -1: a caller waiting for a login gets an answer.
    static void *createCommandHandle(const gnxpLoginCallback &cb);
    static void setHandleFactory(HandleFactory factory); // null restores the default

signals:
    void login_result(int ret);

protected:
    void run() override;

private:
    std::mutex m_mutex;
    std::condition_variable m_idle;
    std::deque<std::function<void()>> m_jobs;
    bool m_active = false; // a run is under way or about to start
};
