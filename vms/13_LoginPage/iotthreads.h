#pragma once
// Worker threads of the cloud session: the IoT subscription pass, the 2 s online-state poll,
// the one-pass alarm-cache cleaner, and two MQTT threads that are built but never started.
#include <QByteArray>
#include <QThread>

#include <atomic>
#include <functional>

struct MqttInfo;
struct mosquitto;
struct mosquitto_message;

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
    // False when the IoT link cannot be made (no credential): IoT devices then read offline
    // rather than connecting for ever.
    void setIotUsable(bool usable) { iotUsable = usable; }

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
    std::atomic<bool> iotUsable{true};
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

// An MQTT client over libmosquitto with the settings it is given (the session builds one and
// starts none: the live push channel runs in the SDK). run() connects, subscribes both topics,
// prints what arrives, and reconnects after 1 s doubling to 10 s, reset by a connection that
// held, until stop() or destruction.
class aliMqttThread : public QThread
{
    Q_OBJECT
public:
    explicit aliMqttThread(QObject *parent = nullptr);
    // Stops the loop, destroys the client, then the thread.
    ~aliMqttThread() override;
    void setMqttInfo(MqttInfo *info) { mqttInfo = info; }
    // Asks run() to end; it does within one loop step.
    void stop();
    static const int kKeepAliveSec = 10;

protected:
    void run() override;

private:
    static void onConnect(struct mosquitto *, void *self, int rc);
    static void onSubscribe(struct mosquitto *, void *self, int mid, int count, const int *granted);
    static void onMessage(struct mosquitto *, void *self, const struct mosquitto_message *message);
    static void onDisconnect(struct mosquitto *, void *self, int rc);
    bool configure(); // from the settings; false when the client cannot be set up
    bool pause(int ms); // false when asked to stop meanwhile

    MqttInfo *mqttInfo = nullptr;
    struct mosquitto *client = nullptr;
    std::atomic<bool> stopping{false};
    std::atomic<bool> heldSinceRetry{false};
    QByteArray topic1, topic2;
    int qos1 = 0, qos2 = 0;
};
