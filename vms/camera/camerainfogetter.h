#pragma once
// The connection supervisor of the registered LAN devices: keepalives, storage settings,
// channel lists and states in passes over the registry, relogin after a run of missed passes.
#include <QThread>

#include <atomic>

class DeviceTotalList;
struct device_type_t;

class CameraInfoGetter : public QThread
{
    Q_OBJECT
public:
    explicit CameraInfoGetter(QObject *parent = nullptr);
    // Pause before the first pass and after every pass (500 ms and 1000 ms unless set).
    void setPeriods(int firstMs, int passMs);
    // Passes completed so far (each one over the whole registry).
    int passes() const { return m_passes.load(); }

protected:
    // Runs until the thread is asked to stop (requestInterruption).
    void run() override;

private:
    void pollCamera(DeviceTotalList *list, device_type_t &rec);
    void pollNvr(DeviceTotalList *list, device_type_t &rec);
    void missedKeepalive(DeviceTotalList *list, device_type_t &rec);
    bool pause(int ms);

    std::atomic<int> m_firstMs{500};
    std::atomic<int> m_passMs{1000};
    std::atomic<int> m_passes{0};
};

// A second supervisor thread that has nothing to do yet.
class CameraIpReFreshThread : public QThread
{
    Q_OBJECT
public:
    explicit CameraIpReFreshThread(QObject *parent = nullptr) : QThread(parent) {}

protected:
    void run() override;
};
