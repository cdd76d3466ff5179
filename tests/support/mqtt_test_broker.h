#pragma once
// A real mosquitto broker for a test: 127.0.0.1, a port the kernel chose, a generated config in
// a temporary folder, full logging to a file the test can read. Every wait is bounded.
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <sys/types.h>

namespace velkor::test {

class MqttTestBroker
{
public:
    MqttTestBroker();
    ~MqttTestBroker();
    MqttTestBroker(const MqttTestBroker &) = delete;
    MqttTestBroker &operator=(const MqttTestBroker &) = delete;

    // Starts it (again on the same port after stop()); false when it did not listen in time.
    bool start();
    void stop();
    bool running() const { return m_pid > 0; }
    int port() const { return m_port; }
    // What the broker logged so far.
    QByteArray log() const;
    // Publishes one message with QoS 1 and waits for the broker's acknowledgement.
    bool publish(const QByteArray &topic, const QByteArray &payload) const;
    // The same to any broker on 127.0.0.1.
    static bool publishTo(int port, const QByteArray &topic, const QByteArray &payload);

private:
    QTemporaryDir m_dir;
    pid_t m_pid = -1;
    int m_port = 0;
};

} // namespace velkor::test
