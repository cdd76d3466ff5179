// The session's own MQTT client thread over libmosquitto.
#include "13_LoginPage/cloudlogic.h"
#include "13_LoginPage/iotthreads.h"

#include "qv_records.h"

#include <QDebug>
#include <QElapsedTimer>

#include <mosquitto.h>

#include <mutex>

namespace {

// std::call_once makes the library start exactly once per process, however many threads are
// constructed and from whichever thread.
void initLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] { mosquitto_lib_init(); });
}

// The settings fields are fixed char arrays that may fill up without a terminating NUL; qstrnlen
// stops at the array's size. Example: a 64-byte field filled to the end gives 64 bytes, and "abc"
// followed by NULs gives 3.
QByteArray field(const char *text, size_t size)
{
    return QByteArray(text, int(qstrnlen(text, uint(size))));
}

} // namespace

aliMqttThread::aliMqttThread(QObject *parent)
    : QThread(parent)
{
    initLibrary();
    // This client has no id yet and has this object as userdata; configure replaces both through
    // mosquitto_reinitialise. If creation fails, client is null and run returns at once.
    client = mosquitto_new(nullptr, true, this);
}

aliMqttThread::~aliMqttThread()
{
    // run must have left its loop before the client is destroyed, so the destructor stops and
    // waits first.
    stop();
    wait();
    if (client)
        mosquitto_destroy(client);
}

void aliMqttThread::stop()
{
    // run and pause poll the stopping flag every 100 and 20 ms, so a stop takes effect within a
    // fraction of a second.
    stopping = true;
    requestInterruption();
}

// These are static libmosquitto callbacks, and self is the userdata given to
// mosquitto_reinitialise. A refused connection only logs; the run loop sees the failure and
// retries.
void aliMqttThread::onConnect(struct mosquitto *mosq, void *self, int rc)
{
    auto *t = static_cast<aliMqttThread *>(self);
    if (rc != 0) {
        qDebug().noquote() << "connect refused:" << mosquitto_connack_string(rc);
        return;
    }
    qDebug().noquote() << "connected!";
    // This marks that the connection held, so the next failure starts the back-off over from its
    // first delay.
    t->heldSinceRetry = true;
    // Subscribing again on every connect is needed because the session is clean, so the broker
    // keeps no subscriptions across reconnects.
    mosquitto_subscribe(mosq, nullptr, t->topic1.constData(), t->qos1);
    mosquitto_subscribe(mosq, nullptr, t->topic2.constData(), t->qos2);
}

void aliMqttThread::onSubscribe(struct mosquitto *, void *, int, int, const int *)
{
    qDebug().noquote() << "subscribe OK!";
}

void aliMqttThread::onMessage(struct mosquitto *, void *, const struct mosquitto_message *message)
{
    // A message without a topic or with a negative length is ignored rather than read.
    if (!message || !message->topic || message->payloadlen < 0)
        return;
    qDebug().noquote() << QByteArray("topic: ") + QByteArray(message->topic);
    qDebug().noquote() << QByteArray("payload: ") +
                              QByteArray(static_cast<const char *>(message->payload), message->payloadlen);
}

void aliMqttThread::onDisconnect(struct mosquitto *, void *, int)
{
    qDebug().noquote() << "disconnected!";
}

bool aliMqttThread::configure()
{
    const MqttInfo &info = *mqttInfo;
    // The topics and QoS values are copied into members because onConnect reads them on every
    // reconnect, long after the settings struct was read.
    topic1 = field(info.topic1, sizeof info.topic1);
    topic2 = field(info.topic2, sizeof info.topic2);
    qos1 = info.qos1;
    qos2 = info.qos2;
    const QByteArray clientId = field(info.clientId, sizeof info.clientId);
    const QByteArray user = field(info.user, sizeof info.user);
    const QByteArray password = field(info.password, sizeof info.password);
    // An empty client id is passed as null, so the library picks its own id.
    if (mosquitto_reinitialise(client, clientId.isEmpty() ? nullptr : clientId.constData(), true, this) !=
        MOSQ_ERR_SUCCESS)
        return false;
    mosquitto_connect_callback_set(client, &aliMqttThread::onConnect);
    mosquitto_subscribe_callback_set(client, &aliMqttThread::onSubscribe);
    mosquitto_message_callback_set(client, &aliMqttThread::onMessage);
    mosquitto_disconnect_callback_set(client, &aliMqttThread::onDisconnect);
    // Credentials are set only when a user name is given; an empty password is then passed as an
    // empty string.
    if (!user.isEmpty() && mosquitto_username_pw_set(client, user.constData(), password.constData()) != MOSQ_ERR_SUCCESS)
        return false;
    if (info.ssl) {
        // TLS with the system's trusted certificates; peer and host name are checked.
        if (mosquitto_int_option(client, MOSQ_OPT_TLS_USE_OS_CERTS, 1) != MOSQ_ERR_SUCCESS ||
            mosquitto_tls_insecure_set(client, false) != MOSQ_ERR_SUCCESS)
            return false;
    }
    return true;
}

// The wait is polled in 20 ms steps, so a stop ends it early; a false result tells run to quit.
bool aliMqttThread::pause(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!stopping && clock.elapsed() < ms)
        msleep(20);
    return !stopping;
}

void aliMqttThread::run()
{
    if (!mqttInfo || !client) {
        qWarning() << "aliMqttThread: no MQTT settings";
        return;
    }
    if (!configure()) {
        qWarning() << "aliMqttThread: the MQTT client could not be set up";
        return;
    }
    const QByteArray host = field(mqttInfo->host, sizeof mqttInfo->host);
    const int port = mqttInfo->port;
    qDebug() << "aliMqttThread: connecting to" << host << port << (mqttInfo->ssl ? "over TLS" : "");
    cloudlogic::Backoff backoff;
    // connect_async returns before the connection exists, and mosquitto_loop, with a 100 ms wait,
    // then carries the network traffic.
    int rc = mosquitto_connect_async(client, host.constData(), port, kKeepAliveSec);
    while (!stopping) {
        if (rc == MOSQ_ERR_SUCCESS) {
            rc = mosquitto_loop(client, 100, 1);
            if (rc == MOSQ_ERR_SUCCESS)
                continue;
        }
        // Down: wait, then try again; a connection that held since the last try resets the delay.
        if (heldSinceRetry.exchange(false))
            backoff.reset();
        const int delay = backoff.next();
        qDebug().noquote() << QStringLiteral("aliMqttThread: reconnect in %1 ms (%2)")
                                  .arg(delay)
                                  .arg(QString::fromUtf8(mosquitto_strerror(rc)));
        if (!pause(delay))
            break;
        rc = mosquitto_connect_async(client, host.constData(), port, kKeepAliveSec);
    }
    // This runs only after a stop: pause returned false or stopping was set while connected.
    mosquitto_disconnect(client);
}
