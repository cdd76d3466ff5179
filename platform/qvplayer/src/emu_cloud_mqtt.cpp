// The cloud's MQTT side. With a broker (the cloud's own mosquitto, or the fixture's port) the
// SDK's link is a real MQTT connection and every push is published through the broker, so a
// broker that goes away is a real fault; without a mosquitto program pushes go in process.
#include "emu_cloud.h"
#include "emu_mqtt.h"
#include "platform_log.h"

#include <unistd.h>

#include <chrono>
#include <cstring>
#include <memory>

namespace qvemu {

namespace {

const int kOpenMs = 3000;    // connect and subscribe
const int kDeliverMs = 3000; // a published push reaches the SDK's link

// Messages the link received, waiting for the SDK thread. Never destroyed: the SDK thread and
// the link's thread may use it until exit.
struct Inbox
{
    std::mutex m;
    std::condition_variable arrived;
    std::deque<std::pair<std::string, std::string>> queue;
    uint64_t count = 0;
    static Inbox &get()
    {
        static Inbox *i = new Inbox;
        return *i;
    }
};

// Hands one message to the client's handler as one buffer, topic then payload, as a broker
// delivers them: neither part is terminated, the payload ends exactly at the allocation's end.
void deliver(const std::string &topic, const std::string &payload)
{
    std::function<void(mqtt_client_t *, mqtt_message_t *)> cb;
    {
        std::lock_guard<std::mutex> l(Hooks::get().mutex);
        cb = Hooks::get().mqttMessage;
    }
    if (!cb)
        return;
    std::unique_ptr<char[]> packet(new char[topic.size() + payload.size() + 1]);
    std::memcpy(packet.get(), topic.data(), topic.size());
    std::memcpy(packet.get() + topic.size(), payload.data(), payload.size());
    mqtt_message_t msg{};
    msg.topic_len = static_cast<unsigned>(topic.size());
    msg.topic = packet.get();
    msg.payload_len = static_cast<unsigned>(payload.size());
    msg.payload = packet.get() + topic.size();
    msg.qos = 1;
    cb(nullptr, &msg);
}

// SDK thread: everything the link received so far, in order.
void drainInbox()
{
    for (;;) {
        std::pair<std::string, std::string> msg;
        {
            std::lock_guard<std::mutex> l(Inbox::get().m);
            if (Inbox::get().queue.empty())
                return;
            msg = std::move(Inbox::get().queue.front());
            Inbox::get().queue.pop_front();
        }
        deliver(msg.first, msg.second);
    }
}

void runCloseHook()
{
    std::function<void(int, int)> cb;
    {
        std::lock_guard<std::mutex> l(Hooks::get().mutex);
        cb = Hooks::get().mqttClose;
    }
    if (cb)
        cb(-1, 0);
}

MqttConn::Settings settingsOf(const MqttInfo &info)
{
    MqttConn::Settings s;
    s.host = str(info.host);
    s.port = info.port;
    s.ssl = info.ssl != 0;
    s.user = str(info.user);
    s.password = str(info.password);
    s.clientId = str(info.clientId);
    s.topics = {{str(info.topic1), info.qos1}, {str(info.topic2), info.qos2}};
    return s;
}

} // namespace

int Cloud::ownBrokerPort()
{
    if (brokerUnavailable)
        return 0;
    std::string why;
    if (MqttBroker::get().port() == 0 && !MqttBroker::get().ensureStarted(&why)) {
        brokerUnavailable = true;
        sdkLog(3, "emulated cloud: no MQTT broker (%s); pushes are delivered in process", why.c_str());
        return 0;
    }
    const int port = MqttBroker::get().port();
    if (port != announcedBrokerPort) { // the log, not the journal: ports differ between runs
        announcedBrokerPort = port;
        sdkLog(2, "emulated cloud: MQTT broker on 127.0.0.1:%d", port);
    }
    return port;
}

void Cloud::closeLinks()
{
    ++linkEpoch;
    link.close();
    publisher.close();
    std::lock_guard<std::mutex> l(Inbox::get().m);
    Inbox::get().queue.clear();
}

void Cloud::mqttPush(int topic, const std::string &payload)
{
    Dispatcher::get().schedule(latencyOf("mqtt"), [this, topic, payload] {
        std::string t;
        MqttConn::Settings via;
        {
            std::lock_guard<std::recursive_mutex> lock(m);
            if (!mqttConnected) {
                journalLine("push-dropped", "topic" + std::to_string(topic), payload);
                return;
            }
            t = topic == 2 ? mqtt.topic2 : mqtt.topic1;
            journalLine("push", "topic" + std::to_string(topic), payload);
            via = settingsOf(mqtt);
        }
        if (via.port == 0) {
            deliver(t, payload);
            return;
        }
        // Through the broker: publish, then hand over what the link received, in order.
        MqttConn::Settings pub;
        pub.host = via.host;
        pub.port = via.port;
        pub.ssl = via.ssl;
        pub.clientId = "velkor-cloud-" + std::to_string(::getpid());
        std::string why;
        uint64_t before;
        {
            std::lock_guard<std::mutex> l(Inbox::get().m);
            before = Inbox::get().count;
        }
        if (!publisher.open(pub, kOpenMs, &why) || !publisher.publish(t, payload)) {
            journalLine("push-lost", "topic" + std::to_string(topic), why);
            return;
        }
        {
            std::unique_lock<std::mutex> l(Inbox::get().m);
            if (!Inbox::get().arrived.wait_for(l, std::chrono::milliseconds(kDeliverMs),
                                               [before] { return Inbox::get().count > before; }))
                journalLine("push-lost", "topic" + std::to_string(topic), "not delivered");
        }
        drainInbox();
    });
}

void Cloud::mqttClose()
{
    Dispatcher::get().schedule(0, [this] {
        {
            std::lock_guard<std::recursive_mutex> lock(m);
            link.close();
            journalLine("event", "mqtt", "close");
        }
        runCloseHook();
    });
}

void Cloud::mqttStart(const MqttInfo *info, const Creds &c)
{
    std::lock_guard<std::recursive_mutex> lock(m);
    if (info) {
        mqtt = *info;
        mqttUser = c.userId;
    }
    MqttInfo settings = mqtt;
    Creds creds = c;
    creds.userId = mqttUser;
    mqttStarted = true;
    journalLine("call", "mqtt.connect", std::string(settings.clientId));
    Dispatcher::get().schedule(latencyOf("mqtt.connect"), [this, settings, creds] {
        uint64_t epoch;
        {
            std::lock_guard<std::recursive_mutex> lock(m);
            const FxAccount *a = accountById(creds.userId);
            bool ok = mqttStarted && a && sessionValid(creds) &&
                      std::string(settings.user) == "u" + std::to_string(creds.userId) &&
                      std::string(settings.password) == hexDigest("mqtt:" + creds.token, 32);
            if (!ok) {
                journalLine("event", "mqtt", "refused");
                return;
            }
            epoch = ++linkEpoch;
        }
        if (settings.port != 0 && !openLink(settings, epoch))
            return;
        {
            std::lock_guard<std::recursive_mutex> lock(m);
            if (epoch != linkEpoch || !mqttStarted)
                return; // stopped while connecting
            mqttConnected = true;
            journalLine("event", "mqtt", "connected");
        }
        std::function<void(mqtt_client_t *)> cb;
        {
            std::lock_guard<std::mutex> l(Hooks::get().mutex);
            cb = Hooks::get().mqttConnect;
        }
        if (cb)
            cb(nullptr);
    });
}

// SDK thread: the SDK's link to the broker. A broker that cannot be reached closes the
// connection, as a network failure does, so the client's reconnect runs.
bool Cloud::openLink(const MqttInfo &settings, uint64_t epoch)
{
    link.close();
    link.onMessage = [](const std::string &topic, const std::string &payload) {
        {
            std::lock_guard<std::mutex> l(Inbox::get().m);
            Inbox::get().queue.emplace_back(topic, payload);
            ++Inbox::get().count;
            Inbox::get().arrived.notify_all();
        }
        Dispatcher::get().schedule(0, [] { drainInbox(); });
    };
    link.onLost = [this, epoch] {
        Dispatcher::get().schedule(0, [this, epoch] {
            {
                std::lock_guard<std::recursive_mutex> lock(m);
                if (epoch != linkEpoch || !mqttConnected)
                    return;
                mqttConnected = false;
                journalLine("event", "mqtt", "close lost");
            }
            runCloseHook();
        });
    };
    std::string why;
    if (link.open(settingsOf(settings), kOpenMs, &why))
        return true;
    {
        std::lock_guard<std::recursive_mutex> lock(m);
        journalLine("event", "mqtt", "unreachable " + why);
        if (epoch != linkEpoch || !mqttStarted)
            return false;
    }
    runCloseHook();
    return false;
}

void Cloud::mqttStop()
{
    std::lock_guard<std::recursive_mutex> lock(m);
    journalLine("call", "mqtt.stop", "");
    mqttStarted = mqttConnected = false;
    const uint64_t epoch = ++linkEpoch;
    Dispatcher::get().schedule(0, [this, epoch] {
        std::lock_guard<std::recursive_mutex> lock(m);
        if (epoch == linkEpoch)
            link.close();
    });
}

} // namespace qvemu
