// IoT link and MQTT against the emulated cloud: the push table, the session-topic check, the
// reconnect back-off and the IoT events.
#include "cloud_flow_fixture.h"
#include "13_LoginPage/iotthreads.h"
#include "toolWidget/traymanager.h"

#include <QThread>

using velkor::test::CloudFlowTest;

// Logs in, checks that the push channel connected exactly once, then clears the journal so each
// test counts only its own calls.
class IotMqtt : public CloudFlowTest
{
protected:
    void SetUp() override
    {
        CloudFlowTest::SetUp();
        ASSERT_TRUE(passwordLogin());
        settle();
        ASSERT_EQ(calls("mqtt.connect").size(), 1u);
        qvemu::control().clearJournal();
    }

    // Builds a push with a numeric msgid; 170 gives {"params":{"result":{"msgid":170}}}.
    static std::string push(double msgid)
    {
        return "{\"params\":{\"result\":{\"msgid\":" + QByteArray::number(msgid).toStdString() + "}}}";
    }
};

TEST_F(IotMqtt, PushTable)
{
    IOTLogin *login = session();
    QSignalSpy refreshed(login, &IOTLogin::userQVHttpGetDeviceListSuccessManual);
    QSignalSpy falls(login, &IOTLogin::iotuserQVHttpLoginFall);

    qvemu::control().publish(1, push(170));
    ASSERT_TRUE(refreshed.wait(30000) || refreshed.count());
    EXPECT_EQ(calls("getAllDeviceList").size(), 1u) << "170 refreshes the lists";

    qvemu::control().clearJournal();
    // None of these refreshes: 170 as a string, the numbers 189 and 7, no msgid, no params
    // wrapper, and text that is not JSON.
    for (const std::string &ignored :
         {std::string("{\"params\":{\"result\":{\"msgid\":\"170\"}}}"), push(189), push(7),
          std::string("{\"params\":{\"result\":{\"title\":\"no id\"}}}"), std::string("{\"result\":{\"msgid\":170}}"),
          std::string("not json")})
        qvemu::control().publish(1, ignored);
    settle();
    // An extra 100 ms for any late reaction to the last push.
    QTest::qWait(100);
    EXPECT_TRUE(calls("getAllDeviceList").empty()) << "only the number 170 refreshes";
    EXPECT_TRUE(calls("getStatus1023").empty()) << "the first topic never asks for the session check";
    EXPECT_TRUE(falls.isEmpty());
    EXPECT_EQ(login->loginStatus, IOTLogin::LoginLoggedIn);
}

TEST_F(IotMqtt, TwoQuickRefreshPushesGiveOneRefresh)
{
    // The 300 ms delay keeps the first refresh in flight when the second push arrives.
    qvemu::control().setLatency("getAllDeviceList", 300);
    QSignalSpy refreshed(session(), &IOTLogin::userQVHttpGetDeviceListSuccessManual);
    qvemu::control().publish(1, push(170));
    qvemu::control().publish(1, push(170));
    ASSERT_TRUE(refreshed.wait(30000) || refreshed.count());
    settle();
    EXPECT_EQ(calls("getAllDeviceList").size(), 1u);
}

TEST_F(IotMqtt, AlarmReachesTheTrayFromTheMqttThread)
{
    TrayManager *tray = getTrayManager();
    QThread *alarmThread = nullptr;
    // A direct connection runs the slot on the emitting thread, which is what gets recorded.
    QObject::connect(tray, &TrayManager::showAlarmMessageSignal, tray,
                     [&alarmThread] { alarmThread = QThread::currentThread(); }, Qt::DirectConnection);
    // The tray is shared, so counts are taken relative to this start.
    const int before = tray->alarmTotal();

    qvemu::control().raiseAlarm("EMUPTZ0001", "motion");
    ASSERT_TRUE(waitFor([&] { return tray->alarmTotal() == before + 1; }));
    EXPECT_NE(alarmThread, nullptr);
    EXPECT_NE(alarmThread, QThread::currentThread()) << "handed over from the MQTT thread";
    const TrayAlarmEntry &entry = tray->alarmEntries().first();
    EXPECT_EQ(entry.snNum, "EMUPTZ0001");
    EXPECT_EQ(entry.deviceName, "Front gate PTZ");

    // No licence id: the device id is the key; neither: the empty key still counts.
    qvemu::control().publish(1, R"({"params":{"result":{"msgid":"189","deviceName":"X cam","deviceID":"X","alert":"a"}}})");
    qvemu::control().publish(1, R"({"params":{"result":{"msgid":"189"}}})");
    ASSERT_TRUE(waitFor([&] { return tray->alarmTotal() == before + 3; }));
    QStringList keys;
    for (const TrayAlarmEntry &e : tray->alarmEntries())
        keys << e.snNum;
    EXPECT_TRUE(keys.contains("X"));
    EXPECT_TRUE(keys.contains(QString()));
}

TEST_F(IotMqtt, ExpiredSessionPushLogsOutLocally)
{
    IOTLogin *login = session();
    QSignalSpy falls(login, &IOTLogin::iotuserQVHttpLoginFall);
    QSignalSpy results(login, &IOTLogin::sigCallBackLoginResult);
    QSignalSpy ended(login, &IOTLogin::restartOrClose);
    qvemu::control().revokeSession(true); // pushes 104
    ASSERT_TRUE(ended.wait(30000) || ended.count());
    settle();
    // The failure text is the expired-session message, and the result code is 1023.
    EXPECT_EQ(texts(falls).first(), kExpired);
    EXPECT_EQ(results.at(0).at(0).toInt(), 1023);
    EXPECT_TRUE(calls("logout").empty()) << "no server logout";
    EXPECT_FALSE(calls("iot_logout").empty());
    EXPECT_EQ(login->loginStatus, IOTLogin::LoginIdle);
    EXPECT_TRUE(ConfigInfo::GetInstance()->getUserToken().isEmpty());
}

// Any message on the session topic, even one that is not JSON, asks whether the session holds.
TEST_F(IotMqtt, SessionTopicCheck)
{
    IOTLogin *login = session();
    QSignalSpy falls(login, &IOTLogin::iotuserQVHttpLoginFall);
    QSignalSpy ended(login, &IOTLogin::restartOrClose);

    // A topic 2 message with a non-JSON body still triggers one session check; the session holds,
    // so MQTT reconnects.
    qvemu::control().publish(2, "ping, not json");
    ASSERT_TRUE(waitFor([] { return !calls("mqtt.connect").empty(); }, 30000)) << "valid: MQTT reconnects";
    EXPECT_EQ(calls("getStatus1023").size(), 1u);
    EXPECT_TRUE(falls.isEmpty());

    qvemu::control().clearJournal();
    // Revoked without the push this time, so only the check started by the next topic 2 message
    // can find out.
    qvemu::control().revokeSession(false);
    qvemu::control().publish(2, "{}");
    ASSERT_TRUE(ended.wait(30000) || ended.count());
    settle();
    EXPECT_EQ(texts(falls).first(), kExpired);
    EXPECT_EQ(calls("logout").size(), 1u) << "refused: logout with the server told";
    EXPECT_EQ(login->loginStatus, IOTLogin::LoginIdle);
}

TEST_F(IotMqtt, ReconnectsBackOffAndResetOnConnect)
{
    IOTLogin *login = session();
    // Seen when the close's request has been handled (queued after the session's own slot), so
    // a slow machine cannot let the delay run out before the check.
    int requestedDelay = 0;
    // Starts non-zero, so the zero expected below is only met once the handler has recorded the
    // count.
    size_t connectsAtRequest = 1;
    const QMetaObject::Connection request = QObject::connect(login, &IOTLogin::getStatus1023Signal, login, [&] {
        requestedDelay = login->mqttReconnectDelayMs();
        connectsAtRequest = calls("mqtt.connect").size();
    });
    qvemu::control().mqttDrop();
    ASSERT_TRUE(waitFor([&] { return requestedDelay > 0; }, 30000)) << "a close asks for a reconnect";
    // Disconnected so the manual emits below do not overwrite the recorded values.
    QObject::disconnect(request);
    EXPECT_EQ(requestedDelay, 1000);
    // The journal was cleared in SetUp, so no connect yet means the reconnect is still waiting out
    // its delay.
    EXPECT_EQ(connectsAtRequest, 0u) << "the reconnect waits its delay";
    ASSERT_TRUE(waitFor([] {
        for (const std::string &line : qvemu::control().journal())
            if (line.find(" event mqtt connected") != std::string::npos)
                return true;
        return false;
    }, 30000));
    // The connect callback runs on the SDK thread in the same job as that line: once the SDK
    // thread is idle it has run.
    ASSERT_TRUE(waitFor([] { return qvemu::control().waitIdle(100); }, 30000));
    settle();

    // Connected again: the delay starts over. Two closes in a row: two reconnects, the second
    // one later.
    emit login->getStatus1023Signal();
    EXPECT_EQ(login->mqttReconnectDelayMs(), 1000);
    emit login->getStatus1023Signal();
    EXPECT_EQ(login->mqttReconnectDelayMs(), 2000);
    for (int i = 0; i < 4; ++i)
        emit login->getStatus1023Signal();
    EXPECT_EQ(login->mqttReconnectDelayMs(), 10000) << "capped";
    qvemu::control().clearJournal();
    // The reconnects requested above still happen.
    ASSERT_TRUE(waitFor([] { return calls("mqtt.connect").size() >= 2; }, 30000));

    // A logout cancels the reconnects still waiting.
    login->userQVHttpLoginOut(false);
    settle();
    qvemu::control().clearJournal();
    // 3 s is longer than the 1 s and 2 s delays that were pending.
    QTest::qWait(3000);
    EXPECT_TRUE(calls("mqtt.connect").empty());
}

TEST_F(IotMqtt, IotEventsAndNetworkChange)
{
    IOTLogin *login = session();
    QSignalSpy subscribed(login, &IOTLogin::iotDeviceSubSignal);
    QSignalSpy subscriptionText(login, &IOTLogin::sigCallbackUpdate);
    qvemu::control().setIotLink(false);
    qvemu::control().setIotLink(true); // event 1 again: a new subscription pass
    ASSERT_TRUE(subscribed.wait(30000) || subscribed.count());
    ASSERT_TRUE(waitFor([] { return !calls("iot_device_sub").empty(); }));
    ASSERT_TRUE(waitFor([&] { return subscriptionText.count() > 0; }));

    // A network change asks the IoT side to reconnect exactly once.
    login->IotNotifyNetworkChanged();
    EXPECT_EQ(calls("iot_reconnect").size(), 1u);
    const QStringList log = platformLog();
    // The platform log records the disconnect, the IoT login result and a subscribe result per
    // device.
    EXPECT_TRUE(log.contains("===>recv [RES_IOT_DISCONNECT] result :disconnected"));
    EXPECT_TRUE(log.contains("===>recv [RES_IOT_LOGIN] result :0"));
    EXPECT_TRUE(logged(log, R"(^===>recv \[RES_DEVICE_SUBSCRIBE\] result :EMU\w+:0$)"));
}

// The IoT credential comes from the security file too: without it no IoT login is started, and
// the IoT devices read offline instead of connecting for ever.
class IotWithoutCredential : public CloudFlowTest
{
protected:
    // Removes the IoT credential from both places it can come from: the environment variable and
    // the security file's iot_authcode key.
    void SetUp() override
    {
        CloudFlowTest::SetUp();
        qunsetenv("VELKOR_IOT_AUTHCODE");
        QFile security(path("rc/security.json"));
        ASSERT_TRUE(security.open(QIODevice::ReadOnly));
        QJsonObject settings = QJsonDocument::fromJson(security.readAll()).object();
        security.close();
        settings.remove("iot_authcode");
        writeFile("rc/security.json", QJsonDocument(settings).toJson());
    }
};

TEST_F(IotWithoutCredential, NoIotLoginIsStartedAndTheDevicesReadOffline)
{
    ASSERT_TRUE(passwordLogin());
    settle();
    EXPECT_TRUE(calls("iot_login").empty()) << "a login that cannot succeed is not started";
    EXPECT_TRUE(calls("iot_device_sub").empty());
    QVDevice *camera = record("EMUPTZ0001");
    ASSERT_NE(camera, nullptr);
    // Without an IoT login the camera settles on offline within 30 s.
    ASSERT_TRUE(waitFor([camera] { return std::strcmp(camera->statusText, "offline") == 0; }, 30000))
        << camera->statusText;
    // Two poll periods plus 500 ms, to see that a later poll does not turn it to connecting.
    QTest::qWait(2 * IotDeviceThread::kPollMs + 500);
    EXPECT_STREQ(camera->statusText, "offline") << "it stays offline, never connecting";
    EXPECT_TRUE(calls("iot_login").empty());
}

// The demo's live part: a demo camera pushes an alarm now and then, and it reaches the tray.
TEST_F(CloudFlowTest, TheDemoPushesAnAlarmThatReachesTheTray)
{
    // An alarm push interval of 1 s, so two alarms arrive well within the 20 s wait below.
    loadDemoWith([](QJsonObject &fixture) { fixture["live"] = QJsonObject{{"alarmPushSeconds", 1}}; });
    TrayManager *tray = getTrayManager();
    const int before = tray->alarmTotal();
    ASSERT_TRUE(passwordLogin());
    ASSERT_TRUE(waitFor([&] { return tray->alarmTotal() >= before + 2; }, 20000));
    QStringList cameras;
    for (const TrayAlarmEntry &e : tray->alarmEntries())
        cameras << e.snNum;
    EXPECT_TRUE(cameras.contains("EMUPTZ0001")) << cameras.join(' ').toStdString();
    EXPECT_TRUE(cameras.contains("EMUDUO0001")) << "the cameras take turns";
}
