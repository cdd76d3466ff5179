// The emulated cloud's pushes through its own mosquitto broker: the session's push channel is a
// real MQTT connection, a broker restart is a fault the session's reconnect handles, and without
// a mosquitto program the pushes still arrive in process.
#include "13_LoginPage/iotthreads.h"
#include "cloud_flow_fixture.h"
#include "log_capture.h"

#include <QTcpSocket>

#include <cstdlib>

using velkor::test::CloudFlowTest;
using velkor::test::LogCapture;

namespace {

// A push with the number 170 as msgid, which the session answers with a manual list refresh.
const char *const kRefresh = R"({"params":{"result":{"msgid":170}}})";

// Counts journal lines that contain the text anywhere, each line once however often the text
// appears in it.
int journalled(const std::string &text)
{
    int n = 0;
    for (const std::string &line : qvemu::control().journal())
        n += line.find(text) != std::string::npos ? 1 : 0;
    return n;
}

// Collects the third space-separated word of each reconnect log line as an integer: a line reading
// reconnectTavelMQTT in 2000 ms gives 2000, and a word that is not a number gives 0.
QList<int> reconnectDelays(const LogCapture &log)
{
    QList<int> out;
    for (const QString &line : log.lines())
        if (line.startsWith("reconnectTavelMQTT in "))
            out << line.section(' ', 2, 2).toInt();
    return out;
}

} // namespace

class CloudBroker : public CloudFlowTest
{
};

TEST_F(CloudBroker, PushesTravelThroughARealBrokerOnLoopback)
{
    ASSERT_TRUE(passwordLogin());
    settle();
    // Port 0 means the cloud runs no broker, as the in-process test below shows.
    const int port = qvemu::control().mqttBrokerPort();
    ASSERT_GT(port, 0) << "the cloud started its broker";
    const MqttInfo &info = getQVHttpReqInterface()->mqttInfo;
    EXPECT_STREQ(info.host, "127.0.0.1");
    // The session's MQTT settings point at the cloud's broker on loopback, so its push channel is
    // a real TCP connection.
    EXPECT_EQ(info.port, port);
    QTcpSocket probe;
    probe.connectToHost("127.0.0.1", quint16(port));
    EXPECT_TRUE(probe.waitForConnected(3000)) << "a broker listens there";
    EXPECT_EQ(journalled("event mqtt connected"), 1);

    // A second subscriber on the same broker sees the cloud's push too.
    LogCapture log;
    aliMqttThread listener;
    // A copy with its own client id, since an MQTT broker drops an existing connection when
    // another connects with the same id, which would cut the session off.
    MqttInfo copy = info;
    std::strcpy(copy.clientId, "velkor-listener");
    listener.setMqttInfo(&copy);
    listener.start();
    // Waits for the subscriptions to be confirmed in the log, so the push sent next cannot arrive
    // before the listener is listening.
    ASSERT_TRUE(waitFor([&] { return log.lines().count("subscribe OK!") == 2; }));
    QSignalSpy refreshed(session(), &IOTLogin::userQVHttpGetDeviceListSuccessManual);
    qvemu::control().publish(1, kRefresh);
    ASSERT_TRUE(refreshed.wait(30000) || refreshed.count());
    ASSERT_TRUE(waitFor([&] { return log.lines().contains(QString("payload: ") + kRefresh); }));
    EXPECT_TRUE(log.lines().contains("topic: emu/1234567/msg"));
    listener.stop();
    // Stopped and joined before it goes out of scope, since Qt aborts when a running QThread is
    // destroyed.
    ASSERT_TRUE(listener.wait(30000));

    // The connection's password is in no log and no journal line.
    const QString password = QString::fromUtf8(info.password);
    // An empty password would be contained in every line and fail the checks below for nothing, so
    // it must be set.
    ASSERT_FALSE(password.isEmpty());
    for (const QString &line : log.lines() + platformLog())
        EXPECT_FALSE(line.contains(password)) << line.toStdString();
    for (const std::string &line : qvemu::control().journal())
        EXPECT_EQ(line.find(info.password), std::string::npos) << line;
}

TEST_F(CloudBroker, BrokerRestartIsAFaultTheSessionsReconnectHandles)
{
    ASSERT_TRUE(passwordLogin());
    settle();
    ASSERT_GT(qvemu::control().mqttBrokerPort(), 0);
    LogCapture log;
    // Stopping the broker closes the session's connection once, as the close event shows.
    ASSERT_TRUE(qvemu::control().stopMqttBroker());
    ASSERT_TRUE(waitFor([] { return journalled("event mqtt close") == 1; }));
    // While the broker is away each reconnect fails and closes again: 1 s, then 2 s.
    ASSERT_TRUE(waitFor([] { return journalled("event mqtt unreachable") >= 2; }, 30000));
    EXPECT_EQ(reconnectDelays(log).mid(0, 2), (QList<int>{1000, 2000}));
    // No reconnect succeeded while the broker was down.
    EXPECT_EQ(journalled("event mqtt connected"), 1);

    ASSERT_TRUE(qvemu::control().startMqttBroker());
    ASSERT_TRUE(waitFor([] { return journalled("event mqtt connected") == 2; }, 30000));
    QSignalSpy refreshed(session(), &IOTLogin::userQVHttpGetDeviceListSuccessManual);
    qvemu::control().publish(1, kRefresh);
    ASSERT_TRUE(refreshed.wait(30000) || refreshed.count()) << "pushes arrive again";
    // The push came after the reconnect, so none was lost on the way.
    EXPECT_EQ(journalled("push-lost"), 0);
}

TEST_F(CloudBroker, AChangePushedWhileTheBrokerWasAwayIsSeenAfterTheReconnect)
{
    ASSERT_TRUE(passwordLogin());
    settle();
    ASSERT_GT(qvemu::control().mqttBrokerPort(), 0);
    settle();
    const size_t lists = calls("getAllDeviceList").size();
    EXPECT_EQ(journalled("event mqtt connected"), 1);
    // Nothing re-reads the list on the first connection, so a later extra read can only come from
    // the reconnect.
    EXPECT_EQ(calls("getAllDeviceList").size(), lists) << "the first connection refreshes nothing";

    ASSERT_TRUE(qvemu::control().stopMqttBroker());
    ASSERT_TRUE(waitFor([] { return journalled("event mqtt close") == 1; }));
    // A device added meanwhile: its push finds no broker and is lost.
    std::string error;
    ASSERT_TRUE(qvemu::control().addDevice(R"({"list":0,"serial":"EMUNEW0001","deviceId":991,"name":"New"})", &error))
        << error;
    // With no connection the push is dropped at once; with a link still thought up, it is lost.
    ASSERT_TRUE(waitFor([] { return journalled("push-lost") + journalled("push-dropped") >= 1; }));
    ASSERT_TRUE(waitFor([] { return journalled("event mqtt unreachable") >= 2; }, 30000));
    // The lost push left the session without the new device and without any extra list read.
    EXPECT_EQ(record("EMUNEW0001"), nullptr);
    EXPECT_EQ(calls("getAllDeviceList").size(), lists);

    QSignalSpy refreshed(session(), &IOTLogin::userQVHttpGetDeviceListSuccessManual);
    ASSERT_TRUE(qvemu::control().startMqttBroker());
    ASSERT_TRUE(waitFor([] { return journalled("event mqtt connected") == 2; }, 30000));
    ASSERT_TRUE(refreshed.wait(5000) || refreshed.count()) << "the list is read again once connected";
    settle();
    EXPECT_NE(record("EMUNEW0001"), nullptr);
    // Several reconnect attempts failed, yet the list is re-read exactly once, after the one that
    // succeeded.
    EXPECT_EQ(calls("getAllDeviceList").size(), lists + 1) << "once, however many tries it took";
    EXPECT_EQ(refreshed.count(), 1);
}

TEST_F(CloudBroker, WithoutMosquittoThePushesGoInProcess)
{
    // Skipped once a broker runs in this process, since the empty program setting below only
    // affects a cloud that has not started one yet.
    if (qvemu::control().mqttBrokerPort() != 0)
        GTEST_SKIP() << "this process already runs the cloud's broker";
    // An empty program setting makes the cloud find no mosquitto when the login starts it; it is
    // unset right after so later tests see the usual setting.
    setenv("VELKOR_MOSQUITTO", "", 1);
    ASSERT_TRUE(passwordLogin());
    settle();
    unsetenv("VELKOR_MOSQUITTO");
    EXPECT_EQ(qvemu::control().mqttBrokerPort(), 0);
    EXPECT_EQ(getQVHttpReqInterface()->mqttInfo.port, 0);
    EXPECT_TRUE(logged(platformLog(), "^emulated cloud: no MQTT broker \\(no mosquitto program found\\); pushes are delivered in process$"));
    QSignalSpy refreshed(session(), &IOTLogin::userQVHttpGetDeviceListSuccessManual);
    qvemu::control().publish(1, kRefresh);
    ASSERT_TRUE(refreshed.wait(30000) || refreshed.count());
}
