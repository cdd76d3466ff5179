#pragma once
// MQTT of the emulated cloud over a real broker: the cloud's own mosquitto on 127.0.0.1 (a child
// process, port chosen by the kernel), and the MQTT connections of the SDK (the client's push
// link) and of the cloud (its publisher), over libmosquitto.
#include <sys/types.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct mosquitto;
struct mosquitto_message;

namespace qvemu {

// The mosquitto program to run: $VELKOR_MOSQUITTO when set (empty: none), else the first
// "mosquitto" on PATH, /usr/sbin or /usr/local/sbin; "" when there is none.
std::string findMosquitto();

class MqttBroker
{
public:
    static MqttBroker &get();
    ~MqttBroker();
    // Starts the broker unless it runs; false (with the reason) when it cannot.
    bool ensureStarted(std::string *why = nullptr);
    // Stops it (the port is kept) / starts it again on the same port.
    bool stop();
    bool start(std::string *why = nullptr);
    bool running();
    int port();

private:
    MqttBroker() = default;
    bool launch(int port, std::string *why);
    std::mutex m;
    std::string binary, dir;
    pid_t pid = -1;
    int brokerPort = 0;
};

// One MQTT connection. open() connects and subscribes within a bound and runs the network loop
// on its own thread; it never reconnects by itself.
class MqttConn
{
public:
    struct Settings
    {
        std::string host;
        int port = 0;
        bool ssl = false;
        std::string user, password, clientId;
        std::vector<std::pair<std::string, int>> topics; // subscribed with their QoS
        int keepAliveSec = 10;
    };
    // Called on the loop thread.
    std::function<void(const std::string &topic, const std::string &payload)> onMessage;
    std::function<void()> onLost; // the connection went away while open

    ~MqttConn();
    bool open(const Settings &s, int timeoutMs, std::string *why = nullptr);
    void close();
    bool isOpen();
    bool publish(const std::string &topic, const std::string &payload);

private:
    static void connected(struct mosquitto *, void *self, int rc);
    static void subscribed(struct mosquitto *, void *self, int mid, int n, const int *granted);
    static void message(struct mosquitto *, void *self, const struct mosquitto_message *msg);
    void loop();
    void teardown(); // with m held

    std::mutex m; // open/close/publish
    std::mutex stateMutex;
    std::condition_variable stateChanged;
    int connackRc = -1;
    int subacks = 0;
    bool stopping = false;
    bool up = false;
    struct mosquitto *mosq = nullptr;
    std::thread thread;
};

} // namespace qvemu
