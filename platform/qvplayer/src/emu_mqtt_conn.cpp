// One libmosquitto connection with its own network loop thread and no reconnect of its own.
#include "emu_mqtt.h"

#include <mosquitto.h>

#include <chrono>

namespace qvemu {

namespace {

void initLibrary()
{
    // mosquitto_lib_init runs once per process, however many connections are opened.
    static std::once_flag once;
    std::call_once(once, [] { mosquitto_lib_init(); });
}

} // namespace

MqttConn::~MqttConn()
{
    close();
}

// Runs on the loop thread. The CONNACK code replaces -1, which open reads as "no answer yet"; 0 is
// accepted and a positive code is a refusal.
void MqttConn::connected(struct mosquitto *, void *self, int rc)
{
    auto *c = static_cast<MqttConn *>(self);
    std::lock_guard<std::mutex> l(c->stateMutex);
    c->connackRc = rc;
    c->stateChanged.notify_all();
}

// Counts SUBACKs without looking at the granted QoS; open compares the count with the number of
// topics it subscribed.
void MqttConn::subscribed(struct mosquitto *, void *self, int, int, const int *)
{
    auto *c = static_cast<MqttConn *>(self);
    std::lock_guard<std::mutex> l(c->stateMutex);
    ++c->subacks;
    c->stateChanged.notify_all();
}

void MqttConn::message(struct mosquitto *, void *self, const struct mosquitto_message *msg)
{
    auto *c = static_cast<MqttConn *>(self);
    if (!msg || !msg->topic || msg->payloadlen < 0 || !c->onMessage)
        return;
    // The payload is copied by its length, so binary data and zero bytes survive; the topic is
    // read as a terminated string.
    c->onMessage(msg->topic, std::string(static_cast<const char *>(msg->payload), size_t(msg->payloadlen)));
}

bool MqttConn::open(const Settings &s, int timeoutMs, std::string *why)
{
    std::lock_guard<std::mutex> lock(m);
    // An already open connection returns true without looking at s, so new settings take effect
    // only after close or a lost connection.
    if (mosq && isOpen())
        return true;
    teardown(); // a connection that went away by itself
    initLibrary();
    auto fail = [this, why](const std::string &reason) {
        if (why)
            *why = reason;
        if (mosq) {
            mosquitto_destroy(mosq);
            mosq = nullptr;
        }
        return false;
    };
    // Clean session is requested; with no client id the library makes one up. this becomes the
    // userdata, which is how the static callbacks find the connection.
    mosq = mosquitto_new(s.clientId.empty() ? nullptr : s.clientId.c_str(), true, this);
    if (!mosq)
        return fail("mosquitto_new failed");
    mosquitto_threaded_set(mosq, true); // our own loop thread; publish comes from others
    mosquitto_connect_callback_set(mosq, &MqttConn::connected);
    mosquitto_subscribe_callback_set(mosq, &MqttConn::subscribed);
    mosquitto_message_callback_set(mosq, &MqttConn::message);
    if (!s.user.empty())
        mosquitto_username_pw_set(mosq, s.user.c_str(), s.password.c_str());
    if (s.ssl) {
        if (mosquitto_int_option(mosq, MOSQ_OPT_TLS_USE_OS_CERTS, 1) != MOSQ_ERR_SUCCESS)
            return fail("TLS setup failed");
    }
    {
        std::lock_guard<std::mutex> l(stateMutex);
        // Reset before connecting so values left by an earlier connection cannot satisfy the waits
        // below.
        connackRc = -1;
        subacks = 0;
        stopping = false;
        up = false;
    }
    const int rc = mosquitto_connect(mosq, s.host.c_str(), s.port, s.keepAliveSec);
    if (rc != MOSQ_ERR_SUCCESS)
        return fail(std::string("connect: ") + mosquitto_strerror(rc));
    thread = std::thread([this] { loop(); });
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::unique_lock<std::mutex> l(stateMutex);
    // Both waits share one deadline, so timeoutMs bounds connect and subscribe together. For
    // example, with 3000 ms and a CONNACK after 2500 ms, 500 ms remain for the SUBACKs. stopping
    // ends a wait early when the loop thread has failed.
    bool ok = stateChanged.wait_until(l, until, [this] { return connackRc >= 0 || stopping; }) && connackRc == 0;
    if (ok) {
        for (const auto &t : s.topics)
            mosquitto_subscribe(mosq, nullptr, t.first.c_str(), t.second);
        // With no topics, the count is already reached, so the wait returns at once.
        ok = stateChanged.wait_until(l, until, [this, &s] { return subacks >= int(s.topics.size()) || stopping; }) &&
             !stopping;
    }
    if (ok) {
        up = true;
        return true;
    }
    // A positive code is the broker's refusal. A timeout, or a failure after an accepted CONNACK,
    // is reported as no answer.
    const std::string reason = connackRc > 0 ? std::string("refused: ") + mosquitto_connack_string(connackRc)
                                             : std::string("no answer from the broker");
    // stopping is set while up is still false, so the loop thread exits without calling onLost.
    stopping = true;
    l.unlock();
    mosquitto_disconnect(mosq);
    thread.join();
    return fail(reason);
}

void MqttConn::loop()
{
    for (;;) {
        {
            std::lock_guard<std::mutex> l(stateMutex);
            if (stopping)
                return;
        }
        // The 100 ms timeout bounds how long a stop request waits to be seen. Any error, including
        // the one a disconnect causes, ends the thread; nothing reconnects.
        const int rc = mosquitto_loop(mosq, 100, 1);
        if (rc == MOSQ_ERR_SUCCESS)
            continue;
        bool lost;
        {
            std::lock_guard<std::mutex> l(stateMutex);
            // Counts as lost only when open had finished and nobody asked to stop, so failed opens
            // and teardown never call onLost.
            lost = up && !stopping;
            up = false;
            stopping = true;
            stateChanged.notify_all();
        }
        // Called on the loop thread, outside stateMutex.
        if (lost && onLost)
            onLost();
        return;
    }
}

void MqttConn::close()
{
    std::lock_guard<std::mutex> lock(m);
    teardown();
}

// Needs m held. The thread is joined before mosquitto_destroy because the loop still uses mosq
// until it returns.
void MqttConn::teardown()
{
    if (!mosq)
        return;
    {
        std::lock_guard<std::mutex> l(stateMutex);
        stopping = true;
        up = false;
    }
    mosquitto_disconnect(mosq);
    if (thread.joinable())
        thread.join();
    mosquitto_destroy(mosq);
    mosq = nullptr;
}

bool MqttConn::isOpen()
{
    std::lock_guard<std::mutex> l(stateMutex);
    return up;
}

bool MqttConn::publish(const std::string &topic, const std::string &payload)
{
    std::lock_guard<std::mutex> lock(m);
    if (!mosq || !isOpen())
        return false;
    // QoS 1, not retained. Success means the library accepted the message, not that any subscriber
    // received it.
    return mosquitto_publish(mosq, nullptr, topic.c_str(), int(payload.size()), payload.data(), 1, false) ==
           MOSQ_ERR_SUCCESS;
}

} // namespace qvemu
