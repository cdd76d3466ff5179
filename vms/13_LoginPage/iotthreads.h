#pragma once
// Worker threads of the cloud session: the IoT subscription pass, the 2 s online-state poll,
// the one-pass alarm-cache cleaner, and two MQTT threads that are built but never started.
#include <QThread>

#include <functional>

struct MqttInfo;

// One pass per start: subscribes every IoT device of the lists, under the device-list lock.
class IotSubThread : public QThread
{
    Q_OBJECT
public:
    using QThread::QThread;

protected:
    void run() override;
};

// Polls the connection-state report every 2 s until asked to stop.
class IotDeviceThread : public QThread
{
    Q_OBJECT
public:
    using QThread::QThread;
    static const int kPollMs = 2000;
    // Where the report comes from (a malloc'd text the poll frees) and how often; set before
    // start. By default the SDK's connection manager, every 2 s.
    using ReportSource = std::function<char *()>;
    void setReportSource(ReportSource source) { reportSource = std::move(source); }
    void setPollInterval(int ms) { pollMs = ms; }

signals:
    void qvDeviceStatusChange();
    void qvDeviceStatusChangeToConnectting();

protected:
    void run() override;

private:
    // One poll; false when the report was unusable.
    bool pollOnce();
    ReportSource reportSource;
    int pollMs = kPollMs;
};

// Removes alarm-cache day folders older than 10 days, once.
class toDeleteCacheAlarmMessagesThread : public QThread
{
    Q_OBJECT
public:
    using QThread::QThread;

protected:
    void run() override;
};

// Dormant: nothing starts it.
class tavelMqttThread : public QThread
{
    Q_OBJECT
public:
    using QThread::QThread;

protected:
    void run() override {}
};

// Dormant: nothing starts it or gives it settings; the live MQTT connection runs in the SDK.
class aliMqttThread : public QThread
{
    Q_OBJECT
public:
    using QThread::QThread;
    void setMqttInfo(MqttInfo *info) { mqttInfo = info; }

protected:
    void run() override;

private:
    MqttInfo *mqttInfo = nullptr;
};
