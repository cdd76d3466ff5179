// The session's MQTT client thread against a real mosquitto broker on 127.0.0.1: handlers,
// credentials and keep-alive as the broker saw them, the reconnect back-off across a broker
// restart, TLS, and secrets kept out of the log.
#include "13_LoginPage/iotthreads.h"
#include "log_capture.h"
#include "mqtt_test_broker.h"

#include "qv_records.h"

#include <QTest>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using velkor::test::LogCapture;
using velkor::test::MqttTestBroker;

namespace {

const char *const kPassword = "mqtt-Secret-7731";

MqttInfo settingsFor(int port, int ssl = 0)
{
    MqttInfo info{};
    info.ssl = ssl;
    std::strcpy(info.host, "127.0.0.1");
    info.port = port;
    std::strcpy(info.user, "u4242");
    std::strcpy(info.password, kPassword);
    std::strcpy(info.clientId, "velkor-4242");
    std::strcpy(info.topic1, "emu/4242/msg");
    std::strcpy(info.topic2, "emu/4242/session");
    info.qos1 = 1;
    info.qos2 = 0;
    return info;
}

int linesEqual(const LogCapture &log, const QString &text)
{
    return int(log.lines().count(text));
}

// The delays of the reconnect lines logged so far, in order.
QList<int> reconnectDelays(const LogCapture &log)
{
    QList<int> out;
    for (const QString &line : log.lines())
        if (line.startsWith("aliMqttThread: reconnect in "))
            out << line.section(' ', 3, 3).toInt();
    return out;
}

class AliMqttThreadTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(broker.start()) << "mosquitto did not start"; }

    bool waitFor(const std::function<bool()> &condition, int ms = 30000)
    {
        return QTest::qWaitFor(condition, ms);
    }

    MqttTestBroker broker;
    LogCapture log;
};

} // namespace

TEST_F(AliMqttThreadTest, ConnectsSubscribesBothTopicsAndPrintsWhatArrives)
{
    MqttInfo info = settingsFor(broker.port());
    auto thread = std::make_unique<aliMqttThread>();
    thread->setMqttInfo(&info);
    thread->start();
    ASSERT_TRUE(waitFor([&] { return linesEqual(log, "subscribe OK!") == 2; }));
    EXPECT_EQ(linesEqual(log, "connected!"), 1);

    ASSERT_TRUE(broker.publish("emu/4242/msg", R"({"params":{"result":{"msgid":170}}})"));
    ASSERT_TRUE(broker.publish("emu/4242/session", "not json"));
    ASSERT_TRUE(waitFor([&] { return log.contains("payload: not json"); }));
    const QStringList lines = log.lines();
    const int first = lines.indexOf("topic: emu/4242/msg");
    ASSERT_GE(first, 0);
    EXPECT_EQ(lines.value(first + 1), R"(payload: {"params":{"result":{"msgid":170}}})");
    EXPECT_EQ(lines.value(lines.indexOf("topic: emu/4242/session") + 1), "payload: not json");

    // What the broker saw: the client id, the user name, keep-alive 10 s and both subscriptions
    // with their QoS.
    const QByteArray seen = broker.log();
    EXPECT_TRUE(seen.contains("as velkor-4242 (p2, c1, k10, u'u4242')")) << seen.constData();
    EXPECT_TRUE(seen.contains("emu/4242/msg (QoS 1)")) << seen.constData();
    EXPECT_TRUE(seen.contains("emu/4242/session (QoS 0)")) << seen.constData();

    thread.reset(); // stops the loop, then destroys client and thread
    for (const QString &line : log.lines())
        EXPECT_FALSE(line.contains(kPassword)) << line.toStdString();
}

TEST_F(AliMqttThreadTest, BrokerRestartIsRecoveredWithADoublingDelayThatResets)
{
    MqttInfo info = settingsFor(broker.port());
    aliMqttThread thread;
    thread.setMqttInfo(&info);
    thread.start();
    ASSERT_TRUE(waitFor([&] { return linesEqual(log, "subscribe OK!") == 2; }));

    broker.stop();
    ASSERT_TRUE(waitFor([&] { return linesEqual(log, "disconnected!") >= 1; }));
    // Refused while the broker is away: 1 s, then 2 s, then 4 s.
    ASSERT_TRUE(waitFor([&] { return reconnectDelays(log).size() >= 3; }, 30000));
    EXPECT_EQ(reconnectDelays(log).mid(0, 3), (QList<int>{1000, 2000, 4000}));

    ASSERT_TRUE(broker.start());
    ASSERT_TRUE(waitFor([&] { return linesEqual(log, "subscribe OK!") == 4; }, 30000)) << "subscribed again";
    EXPECT_EQ(linesEqual(log, "connected!"), 2);
    ASSERT_TRUE(broker.publish("emu/4242/msg", "after the restart"));
    ASSERT_TRUE(waitFor([&] { return log.contains("payload: after the restart"); }));

    // The connection held, so the next loss starts again at 1 s.
    const int before = reconnectDelays(log).size();
    broker.stop();
    ASSERT_TRUE(waitFor([&] { return reconnectDelays(log).size() > before; }));
    EXPECT_EQ(reconnectDelays(log).value(before), 1000);
    thread.stop();
    ASSERT_TRUE(thread.wait(30000));
}

TEST_F(AliMqttThreadTest, TlsFlagNeverTalksPlainMqtt)
{
    // The broker speaks plain MQTT: a client asked for TLS must not connect to it.
    MqttInfo info = settingsFor(broker.port(), 1);
    aliMqttThread thread;
    thread.setMqttInfo(&info);
    thread.start();
    ASSERT_TRUE(waitFor([&] { return reconnectDelays(log).size() >= 2; }, 30000));
    EXPECT_EQ(linesEqual(log, "connected!"), 0);
    EXPECT_FALSE(broker.log().contains("as velkor-4242")) << broker.log().constData();
    thread.stop();
    ASSERT_TRUE(thread.wait(30000));
}

TEST_F(AliMqttThreadTest, WithoutSettingsRunEndsAtOnce)
{
    aliMqttThread thread;
    thread.start();
    ASSERT_TRUE(thread.wait(30000));
    EXPECT_TRUE(log.contains("aliMqttThread: no MQTT settings"));
}
