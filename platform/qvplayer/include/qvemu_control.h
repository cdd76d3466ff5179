#pragma once
// Test and demo control of the emulated cloud behind the SDK. Not part of the SDK surface the
// client uses; tests and the demo drive the cloud with it.
#include <cstdint>
#include <string>
#include <vector>

namespace qvemu {

class Control
{
public:
    // Replaces the whole cloud with the fixture (JSON text, format in platform/README.md):
    // sessions, lists, journal, scripted faults and the virtual clock start afresh.
    bool loadFixture(const std::string &json, std::string *error = nullptr);
    // Loads the built-in demo fixture.
    void loadDemo();
    // Loads the fixture as the cloud's first use in a process does (VELKOR_CLOUD_FIXTURE, else
    // cloud_fixture.json in the working directory, else the demo).
    void loadStartupFixture();

    // Every call, answer, push and event in order, as text lines; secrets are masked.
    std::vector<std::string> journal() const;
    void clearJournal();

    // The next n calls of `call` answer `code` (player calls: "result" = code) with `text`
    // instead of asking the cloud.
    void failNext(const std::string &call, int code, int n = 1, const std::string &text = "");
    // Latency of one call in ms (overrides the fixture's latencyMs).
    void setLatency(const std::string &call, int ms);
    // Calls of `call` are journalled and never answered (until released with false).
    void holdAnswers(const std::string &call, bool hold = true);

    // Every issued token stops being valid; with notify, push msgid 104 on the first topic.
    void revokeSession(bool notify = false);
    // Confirms the newest QR code for the account (the fixture's QR account when empty).
    bool confirmQr(const std::string &account = "");
    // Adds a device (one fixture device object as JSON) to the first account / removes one;
    // each pushes msgid 170 on the first topic.
    bool addDevice(const std::string &deviceJson, std::string *error = nullptr);
    bool removeDevice(const std::string &sn);
    // A device's (or NVR channel's) state as the connection report and channel tables show it.
    bool setStatus(const std::string &sn, const std::string &status);
    void setIotLink(bool up);
    // Pushes on the connected MQTT session: topic 1 or 2, any payload.
    void publish(int topic, const std::string &payload);
    void raiseAlarm(const std::string &sn, const std::string &alert);
    void mqttDrop();
    // The cloud's own MQTT broker (a mosquitto on 127.0.0.1, started at the first IoT
    // configuration): its port, 0 while pushes go in process. Stopping it is a real fault for the
    // SDK's connection (its close callback runs; reconnects fail until it is started again on
    // the same port).
    int mqttBrokerPort() const;
    bool stopMqttBroker();
    bool startMqttBroker();
    // The next n player logins to sn do not take place: each runs the login's second function
    // with -1 and no answer follows.
    void dropLogin(const std::string &sn, int n = 1);
    // The players logged in to sn (a camera or an NVR channel serial) lose their device
    // session: each one's login second function runs with -1. Returns how many there were.
    int disconnectPlayer(const std::string &sn);

    // The object the cloud's own storage holds under bucket and key (the fixture's bucket when
    // empty); false when there is none.
    bool storedObject(const std::string &key, std::string *bytes = nullptr, const std::string &bucket = "") const;

    // Virtual clock (ms) used for QR expiry and journal times.
    int64_t now() const;
    void advanceClock(int64_t ms);
    // Waits (bounded) until no answer or push is due on the SDK thread and the log queue is
    // empty; true when idle.
    bool waitIdle(int timeoutMs = 5000);
};

Control &control();

} // namespace qvemu
