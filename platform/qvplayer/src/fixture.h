#pragma once
// The cloud's content: accounts, QR settings, devices. Read from JSON (format in
// platform/README.md); every text is checked against the width it ends up in.
#include "qv_records.h"
#include "sd_schedule.h"
#include "alarm/alarm_content.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct cJSON;

namespace qvemu {

struct FxAccount
{
    std::string account, password, country, phone, nickName, iotServer;
    int64_t userId = 0;
};

struct FxChannel
{
    int index = 0;
    int state = 0; // 0 empty, 1 online, 2 offline, 3 asleep
    std::string serial;
    QVCaps caps = {};
    QVMap dp;
    FxSd sd;
};

struct FxDevice
{
    int list = 0;
    std::string serial, name, p2p, status, password, account;
    int64_t deviceId = 0;
    int kind = 1;
    int type = 3;
    int renameLocks[2] = {0, 0};
    QVCaps caps = {};
    QVMap capMap;
    QVMap dp;
    FxSd sd;
    std::vector<FxChannel> channels;
};

struct Fixture
{
    int defaultLatencyMs = 30;
    std::map<std::string, int> latencyMs;
    std::vector<FxAccount> accounts;
    struct
    {
        std::vector<std::string> servers;
        std::vector<std::string> failingServers;
        int durationSecond = 120;
        std::string account;
        int64_t autoConfirmAfterMs = 0; // 0: only confirmQr() confirms
    } qr;
    struct
    {
        std::string host = "127.0.0.1";
        int port = 0;
        int ssl = 0;
    } mqtt;
    struct
    {
        std::string endpoint; // empty: the cloud's own storage on 127.0.0.1
        std::string bucket = "velkor-emu";
    } oss;
    struct
    {
        std::string versionId = "2.0.8.20260105", upgradeUrl, upgradeRequire = "N", des;
        int packageBytes = 0;      // > 0: the cloud's own storage serves a package of this size
        int packageKBps = 0;       // download pace of transfers, 0 = unpaced
        std::string packageSha256; // published digest; empty: the package's own
    } update;
    std::vector<FxDevice> devices;
    FxAlarms alarms; // alarm content per camera or channel serial
    // For a person trying the client: recordings and events end at the current local time, and
    // the alarm cameras push an alarm now and then. Off unless the fixture asks (tests stay
    // deterministic).
    struct
    {
        bool untilNow = false;
        int alarmPushSeconds = 0; // 0: none
    } live;
};

enum { FIXTURE_MAX_BYTES = 1 << 20 };

// Parses a whole fixture; on failure *error names the member and the rule it broke.
bool parseFixture(const char *data, size_t len, Fixture *out, std::string *error);
// Parses one device object (as in "devices"); path prefixes error messages.
bool parseDevice(const cJSON *obj, FxDevice *out, const std::string &path, std::string *error);
// Checks a device against the fixture it would join (serial unique, list has room).
bool checkDeviceFits(const Fixture &fx, const FxDevice &dev, const std::string &path,
                     std::string *error);
// The built-in demo fixture text.
std::string demoFixtureText();
// A serial usable as a file name and record key: [A-Za-z0-9._-], 1..31 bytes, not "." or "..".
bool validSerial(const std::string &sn);

} // namespace qvemu
