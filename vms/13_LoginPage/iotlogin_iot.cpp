// IoT connection and MQTT of the cloud session: the IoT login document, the IoT configuration
// that starts MQTT, the push table, the session check and the reconnects.
#include "iotlogin.h"

#include "13_LoginPage/cloudlogic.h"
#include "13_LoginPage/iotthreads.h"
#include "config/configinfo.h"
#include "config/filekey.h"
#include "toolWidget/traymanager.h"

#include <QDebug>
#include <QPointer>
#include <QTimer>

#include <atomic>
#include <cstdlib>

namespace {

const char *const kTag = "qvsdk-jni";
// Pushes larger than this are not parsed (the platform's are a few hundred bytes).
const unsigned kMaxPushBytes = 256 * 1024;

QByteArray sdkIotServer()
{
    const QVHttpReq *http = getQVHttpReqInterface();
    return cloudlogic::fieldText(http->iotServer, sizeof http->iotServer);
}

// The push channel was lost since it last connected: pushes sent meanwhile never arrive. Set
// and read on the MQTT thread; the session is one per process.
std::atomic<bool> &mqttLostSinceConnect()
{
    static std::atomic<bool> lost{false};
    return lost;
}

} // namespace

void IOTLogin::initIotFlows()
{
    connect(this, &IOTLogin::userQVHttpToLoginSuccess, this, &IOTLogin::userQVHttpGetTavelIotConfig);
    connect(this, &IOTLogin::getStatus1023Signal, this, &IOTLogin::reconnectTavelMQTT);
    connect(this, &IOTLogin::ToGetStatusIs1023Signal, this, &IOTLogin::ToGetStatusIs1023Void);
    // Events come from an SDK thread; the handler only logs and emits.
    getIotPlayer()->iot_reg_callback([this](QVMap event) { onIotEvent(event); });
}

void IOTLogin::onIotEvent(const QVMap &event)
{
    const auto cmdIt = event.find("cmd");
    const auto resultIt = event.find("result");
    const int cmd = cmdIt == event.end() ? 0 : std::atoi(cmdIt->second.c_str());
    const std::string result = resultIt == event.end() ? std::string() : resultIt->second;
    if (const char *name = cloudlogic::iotCommandName(cmd))
        kes_print_log(2, kTag, "%s", ("===>recv [" + std::string(name) + "] result :" + result).c_str());
    else
        kes_print_log(3, kTag, "===>recv Unknown Cmd[%d] result :%s", cmd, result.c_str());
    if (cmd == 1)
        emit iotDeviceSubSignal();
    else if (cmd == 3)
        emit sigCallbackUpdate(tr(result.c_str()));
}

void IOTLogin::loginIotServer()
{
    qDebug() << "loginIotServer" << ConfigInfo::GetInstance()->getIotServer();
    QVPlayer *iot = getIotPlayer();
    iot->iot_logout();
    const QVHttpReq *http = getQVHttpReqInterface();
    const QByteArray authcode = velkor::iotAuthcode().toUtf8();
    iotDeviceThread->setIotUsable(!authcode.isEmpty());
    if (authcode.isEmpty()) {
        // A login without the credential is refused every time: none is started, and the IoT
        // devices show offline instead of connecting for ever.
        qWarning() << "loginIotServer: no IoT authcode configured (VELKOR_IOT_AUTHCODE or rc/security.json); no IoT "
                      "login started";
        return;
    }
    const QByteArray doc = cloudlogic::iotLoginDocument(sdkIotServer(), authcode, http->brand, http->userId,
                                                        cloudlogic::kClientIdentity);
    iot->iot_login(doc.constData());
}

void IOTLogin::userQVHttpGetTavelIotConfig()
{
    const int attempt = loginAttempt;
    QPointer<IOTLogin> self(this);
    getQVHttpReqInterface()->getTavelIoTConfig(false, [self, attempt](int code, const std::string &) {
        if (!answerTarget(self) || !self->isCurrentAttempt(attempt))
            return;
        if (code == 1001) {
            ConfigInfo *config = ConfigInfo::GetInstance();
            const QString server = QString::fromUtf8(sdkIotServer());
            if (config->getIotServer() != server) {
                config->setIotServer(server);
                self->loginIotServer();
            }
            emit self->userQVHttpGetTavelIotConfigSuccess();
            self->startMqtt();
            return;
        }
        if (code == 1023)
            qDebug() << "1023";
        else
            emit self->iotuserQVHttpLoginFall(self->interactiveLogin ? tr("登录失败") : tr("登录失效"));
        emit self->sigCallBackLoginResult(code, QString());
        kes_print_log(4, kTag, "[http] getTavelIoTConfig => failed(%d)", code);
        self->endLoginAttempt();
        self->loginStatus = LoginIdle;
        self->updateView();
    });
}

// Registers the MQTT callbacks for this login and starts the connection with the settings the
// IoT configuration just filled.
void IOTLogin::startMqtt()
{
    getTrayManager(); // alarms reach it from the MQTT thread; it must live on this one
    QVHttpReq *http = getQVHttpReqInterface();
    {
        QMutexLocker lock(&mqttTopicMutex);
        mqttSessionTopic = cloudlogic::fieldText(http->mqttInfo.topic2, sizeof http->mqttInfo.topic2);
    }
    ++mqttEpoch;
    mqttBackoff.reset();
    lastMqttReconnectDelay = 0; // no reconnect asked for on this login yet
    mqttConnectedSinceRequest.store(false);
    mqttLostSinceConnect().store(false); // the login itself has just read the list
    http->RegisterMqttOnMessageCallback(
        [this](mqtt_client_t *client, mqtt_message_t *message) { mqttOnMessage(client, message); });
    http->RegisterMqttOnConnectCallback([this](mqtt_client_t *client) { mqttOnConnect(client); });
    http->RegisterMqttOnCloseCallback([this](int code, int reason) { mqttOnClose(code, reason); });
    http->setTavelMQTT(&http->mqttInfo);
}

// MQTT thread: parse, emit, hand alarms to the tray; no session member is touched but the
// topic copy under its lock.
void IOTLogin::mqttOnMessage(mqtt_client_t *client, mqtt_message_t *message)
{
    Q_UNUSED(client);
    if (!message || (message->topic_len && !message->topic) || (message->payload_len && !message->payload))
        return;
    if (message->topic_len > kMaxPushBytes || message->payload_len > kMaxPushBytes) {
        qWarning() << "mqtt push dropped: topic" << message->topic_len << "payload" << message->payload_len << "bytes";
        return;
    }
    const QByteArray topic(message->topic, int(message->topic_len));
    const QByteArray payload(message->payload, int(message->payload_len));

    const cloudlogic::Push push = cloudlogic::classifyPush(payload.constData(), size_t(payload.size()));
    switch (push.action) {
    case cloudlogic::Push::RefreshList:
        qDebug() << "mqtt msgid" << push.msgid;
        emit updateListSignal();
        break;
    case cloudlogic::Push::SessionExpired:
        qDebug() << "mqtt msgid" << push.msgid;
        emit iotuserQVHttpLoginFall(tr("登录信息已过期，请重新登录!"));
        emit tokenInvalidSignal(1023, false);
        break;
    case cloudlogic::Push::OtherNumber:
        qDebug() << "mqtt msgid" << push.msgid;
        break;
    case cloudlogic::Push::Alarm:
        getTrayManager()->addAlarmMessage(push.name, push.key, push.alert);
        break;
    case cloudlogic::Push::None:
        break;
    }

    bool sessionTopic;
    {
        QMutexLocker lock(&mqttTopicMutex);
        sessionTopic = !mqttSessionTopic.isEmpty() && topic == mqttSessionTopic;
    }
    if (sessionTopic)
        emit ToGetStatusIs1023Signal();
}

void IOTLogin::mqttOnConnect(mqtt_client_t *client)
{
    Q_UNUSED(client);
    // A connection that holds resets the reconnect delay (read by the next request).
    mqttConnectedSinceRequest.store(true);
    // Back after a lost connection: what was pushed meanwhile is gone, so the list and the
    // device states are read once now.
    if (mqttLostSinceConnect().exchange(false)) {
        qDebug() << "mqtt connected again after a lost connection: list refreshed";
        emit updateListSignal();
    }
}

void IOTLogin::mqttOnClose(int code, int reason)
{
    Q_UNUSED(code);
    Q_UNUSED(reason);
    mqttLostSinceConnect().store(true);
    emit getStatus1023Signal();
}

// One reconnect per request, each after the back-off delay; a logout or a new login in
// between cancels it.
void IOTLogin::reconnectTavelMQTT()
{
    if (mqttConnectedSinceRequest.exchange(false))
        mqttBackoff.reset();
    const int delay = mqttBackoff.next();
    lastMqttReconnectDelay = delay;
    const int epoch = mqttEpoch;
    qDebug() << "reconnectTavelMQTT in" << delay << "ms";
    QTimer::singleShot(delay, this, [this, epoch] {
        if (epoch == mqttEpoch)
            getQVHttpReqInterface()->reconnectTavelMQTT();
    });
}

void IOTLogin::ToGetStatusIs1023Void()
{
    QPointer<IOTLogin> self(this);
    getQVHttpReqInterface()->getStatus1023([self](int code) {
        if (!answerTarget(self))
            return;
        qDebug() << "getStatus1023" << code;
        if (code == 1023) {
            emit self->iotuserQVHttpLoginFall(tr("登录信息已过期，请重新登录!"));
            emit self->tokenInvalidSignal(1023, true);
        } else {
            emit self->getStatus1023Signal();
        }
    });
}

void IOTLogin::IotNotifyNetworkChanged()
{
    getIotPlayer()->iot_reconnect();
}
