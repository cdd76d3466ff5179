// Device lists, pushes, the IoT link, players and determinism of the emulated cloud.
#include "cloud_test_util.h"

#include <cjson/cJSON.h>

#include <cstring>
#include <memory>

using namespace cloudtest;

namespace {

// One MQTT message as the hook saw it; topicTerminated is whether the byte right after the topic
// is NUL.
struct Push
{
    std::string topic, payload;
    QThread *thread;
    bool topicTerminated;
};

} // namespace

class PushTest : public CloudTest
{
protected:
    // The hooks are registered before signIn and setTavelMQTT, so the first connect is counted;
    // the set-up waits for exactly one.
    void SetUp() override
    {
        CloudTest::SetUp();
        // Topic and payload are copied by their lengths because neither is NUL-terminated; the
        // hook runs on the SDK thread, hence the mutex.
        h->RegisterMqttOnMessageCallback([this](mqtt_client_t *, mqtt_message_t *m) {
            std::lock_guard<std::mutex> l(mutex);
            // topic is followed directly by the payload, so topic[topic_len] is readable here
            pushes.push_back({std::string(m->topic, m->topic_len), std::string(m->payload, m->payload_len),
                              QThread::currentThread(), m->topic[m->topic_len] == '\0'});
        });
        h->RegisterMqttOnConnectCallback([this](mqtt_client_t *) { connects++; });
        h->RegisterMqttOnCloseCallback([this](int, int) { closes++; });
        signIn();
        // mqttInfo is filled by the IoT configuration step inside signIn.
        h->setTavelMQTT(&h->mqttInfo);
        ASSERT_TRUE(waitFor([this] { return connects.load() == 1; }));
    }
    // The hooks hold this fixture: they go before it does, and a hook already running ends
    // first. The link is stopped so the broker ending at exit reports nothing.
    void TearDown() override
    {
        // Stop, then unhook, then wait for the emulator to go idle: after this no hook can still
        // be running against the fixture being destroyed.
        h->stopTavelMQTT();
        h->RegisterMqttOnMessageCallback(nullptr);
        h->RegisterMqttOnConnectCallback(nullptr);
        h->RegisterMqttOnCloseCallback(nullptr);
        EXPECT_TRUE(qvemu::control().waitIdle());
        CloudTest::TearDown();
    }
    size_t pushCount()
    {
        std::lock_guard<std::mutex> l(mutex);
        return pushes.size();
    }
    std::mutex mutex;
    std::vector<Push> pushes;
    // Atomic because the hooks bump them on the SDK thread while the test thread polls them.
    std::atomic<int> connects{0}, closes{0};
};

TEST_F(PushTest, PushesArriveOnTheSdkThreadUnterminated)
{
    // Four actions give four pushes in order: removal a device-list notice (msgid 170) on topic1,
    // revocation msgid 104, the alarm msgid "189" as a string, and the raw publish on topic2.
    ASSERT_TRUE(qvemu::control().removeDevice("CAMOFF"));
    qvemu::control().revokeSession(true);
    qvemu::control().raiseAlarm("CAM1", "motion");
    qvemu::control().publish(2, "not json");
    ASSERT_TRUE(waitFor([this] { return pushCount() == 4; }));
    std::lock_guard<std::mutex> l(mutex);
    EXPECT_EQ(pushes[0].payload, "{\"params\":{\"result\":{\"msgid\":170,\"title\":\"device list\"}}}");
    EXPECT_NE(pushes[1].payload.find("\"msgid\":104"), std::string::npos);
    EXPECT_NE(pushes[2].payload.find("\"msgid\":\"189\""), std::string::npos); // a string
    EXPECT_NE(pushes[2].payload.find("\"licenseID\":\"CAM1\""), std::string::npos);
    EXPECT_NE(pushes[2].payload.find("\"deviceName\":\"Cam one\""), std::string::npos);
    EXPECT_EQ(pushes[3].topic, h->mqttInfo.topic2);
    EXPECT_EQ(pushes[3].payload, "not json");
    for (const Push &p : pushes) {
        EXPECT_NE(p.thread, QThread::currentThread());
        EXPECT_FALSE(p.topicTerminated);
    }
    EXPECT_EQ(pushes[0].topic, h->mqttInfo.topic1);
}

TEST_F(PushTest, CloseAndReconnect)
{
    // After the drop the close hook fires; the publish made while nobody is connected is lost, so
    // after reconnecting exactly one push arrives.
    qvemu::control().mqttDrop();
    ASSERT_TRUE(waitFor([this] { return closes.load() == 1; }));
    qvemu::control().publish(1, "{}"); // nobody connected: dropped
    h->reconnectTavelMQTT();
    ASSERT_TRUE(waitFor([this] { return connects.load() == 2; }));
    qvemu::control().publish(1, "{\"x\":1}");
    ASSERT_TRUE(waitFor([this] { return pushCount() == 1; }));
    // A stopped connection gets nothing more.
    h->stopTavelMQTT();
    qvemu::control().publish(1, "{\"x\":2}");
    // pump gives any stray push 100 ms to arrive before the count is checked.
    pump(100);
    EXPECT_EQ(pushCount(), 1u);
}

TEST_F(CloudTest, RemovedDeviceKeepsItsRecordUntilRetired)
{
    signIn();
    QVDevice *off = record("CAMOFF");
    ASSERT_NE(off, nullptr);
    // After removal and refresh the record stays at the same address with present 0, but lookup by
    // serial no longer finds it. updateToDeleteQVDevice returns false here and retires it: the
    // record is unlisted and its serial emptied.
    ASSERT_TRUE(qvemu::control().removeDevice("CAMOFF"));
    refreshList();
    EXPECT_EQ(record("CAMOFF"), off); // still there, same address
    EXPECT_EQ(off->present, 0);
    QVDevice copy{};
    EXPECT_EQ(h->find_device_by_sn("CAMOFF", &copy), 0); // not listed any more
    EXPECT_FALSE(h->updateToDeleteQVDevice());
    EXPECT_EQ(record("CAMOFF"), nullptr);
    EXPECT_EQ(off->snNum[0], '\0');
}

TEST_F(CloudTest, RemovedDeviceIsHeldWhileAPlayerUsesIt)
{
    signIn();
    QVPlayer player;
    ASSERT_EQ(h->find_device_by_sn("CAM1", &player.mdevice), 1);
    player.get_login_data("");
    Recorder r;
    // While the player's login holds CAM1, updateToDeleteQVDevice returns true and keeps the
    // record; after logout it returns false and the record is gone.
    player.login(player.loginData, r.player(), nullptr);
    ASSERT_TRUE(r.waitCount(1));
    ASSERT_EQ(r.at(0).map["result"], "0");
    ASSERT_TRUE(qvemu::control().removeDevice("CAM1"));
    refreshList();
    EXPECT_TRUE(h->updateToDeleteQVDevice());
    EXPECT_NE(record("CAM1"), nullptr);
    player.logout(r.player());
    ASSERT_TRUE(r.waitCount(2));
    EXPECT_FALSE(h->updateToDeleteQVDevice());
    EXPECT_EQ(record("CAM1"), nullptr);
}

TEST_F(CloudTest, RecordAddressesStayAcrossRefreshes)
{
    signIn();
    std::map<std::string, QVDevice *> before;
    for (const char *sn : {"CAM1", "CAMPW", "BAT1", "DUO1", "HUM1", "NVR1"})
        before[sn] = record(sn);
    const QVChannelRecord *ch = &h->nvrChannels[0].channels[0];
    std::string error;
    // Adding a device and refreshing twice must not move any existing record, the first NVR
    // channel record, or its nvr pointer.
    ASSERT_TRUE(qvemu::control().addDevice(R"({"list": 0, "serial": "NEW1", "deviceId": 99})", &error)) << error;
    refreshList();
    refreshList();
    for (const auto &b : before) {
        EXPECT_EQ(record(b.first.c_str()), b.second) << b.first;
        EXPECT_EQ(b.second->present, 1) << b.first;
    }
    EXPECT_EQ(&h->nvrChannels[0].channels[0], ch);
    EXPECT_EQ(h->nvrChannels[0].channels[0].nvr, before["NVR1"]);
    ASSERT_NE(record("NEW1"), nullptr);
}

TEST_F(CloudTest, FindDeviceKeepsTheCopysOwnDayTables)
{
    signIn();
    QVPlayer player;
    video_time_t *own = player.mdevice.recInfo;
    // find_device_by_sn copies the listed record into the player's device but keeps the player's
    // own recInfo pointer, not the listed record's.
    ASSERT_EQ(h->find_device_by_sn("DUO1", &player.mdevice), 1);
    EXPECT_EQ(player.mdevice.recInfo, own);
    EXPECT_NE(player.mdevice.recInfo, record("DUO1")->recInfo);
    EXPECT_STREQ(player.mdevice.snNum, "DUO1");
}

TEST_F(CloudTest, ConnectionReportAndStatusWrites)
{
    signIn();
    QVPlayer *iot = getIotPlayer();
    std::atomic<int> logins{0};
    // Only a successful login (cmd 1, result 0) answered off the main thread is counted.
    iot->iot_reg_callback([&](QVMap e) {
        if (e["cmd"] == "1" && e["result"] == "0" && QThread::currentThread() != QCoreApplication::instance()->thread())
            logins++;
    });
    iot->iot_login(R"({"domain":"eu","server_ip":"emu-euce-07","authcode":"QUJD","extra_params":"{\"brand\":\"39\",\"clientid\":\"5001\",\"v\":\"x\"}"})");
    ASSERT_TRUE(waitFor([&] { return logins.load() == 1; }));
    qvemu::control().setStatus("CAM1", "offline");
    char *report = get_all_library_connect_infos(getCamMngInterface());
    ASSERT_NE(report, nullptr);
    std::unique_ptr<cJSON, void (*)(cJSON *)> outer(cJSON_Parse(report), cJSON_Delete);
    std::free(report);
    // The report's tavel.status is itself a JSON string, parsed a second time; BOBCAM belongs to
    // the other account, so it has no entry.
    const cJSON *status = cJSON_GetObjectItem(cJSON_GetObjectItem(outer.get(), "tavel"), "status");
    ASSERT_TRUE(cJSON_IsString(status));
    std::unique_ptr<cJSON, void (*)(cJSON *)> inner(cJSON_Parse(status->valuestring), cJSON_Delete);
    EXPECT_EQ(cJSON_GetObjectItem(inner.get(), "iotlogin")->valueint, 1);
    std::map<std::string, std::string> states;
    const cJSON *e;
    cJSON_ArrayForEach(e, cJSON_GetObjectItem(inner.get(), "iot"))
        states[cJSON_GetObjectItem(e, "uuid")->valuestring] = cJSON_GetObjectItem(e, "status")->valuestring;
    EXPECT_EQ(states["CAM1"], "offline");
    EXPECT_EQ(states["BAT1"], "dormancy");
    EXPECT_EQ(states.count("BOBCAM"), 0u);

    // A status write from a worker lands on the GUI thread; too long a text is refused.
    QVDevice *cam = record("CAM1");
    // Both writes run on a worker: right after join nothing has changed, the valid one lands later
    // on the GUI thread, and the 40-character text is refused, so "offline" stays after the pump.
    std::thread([this] {
        h->update_device_status("CAM1", "offline");
        h->update_device_status("CAM1", std::string(40, 'x').c_str());
    }).join();
    EXPECT_EQ(cam->statusText[0], '\0'); // not inside the call, and not from the worker
    ASSERT_TRUE(waitFor([&] { return std::string(cam->statusText) == "offline"; }));
    pump(50);
    EXPECT_STREQ(cam->statusText, "offline");

    qvemu::control().setIotLink(false);
    report = get_all_library_connect_infos(getCamMngInterface());
    // With the link down the report shows iotlogin 0; the backslash-escaped quote is there because
    // the inner JSON sits inside a string.
    EXPECT_NE(std::string(report).find("iotlogin\\\":0"), std::string::npos) << report;
    std::free(report);
}

TEST_F(CloudTest, IotSubscriptionEvents)
{
    signIn();
    QVPlayer *iot = getIotPlayer();
    std::mutex m;
    std::vector<std::string> events;
    iot->iot_reg_callback([&](QVMap e) {
        std::lock_guard<std::mutex> l(m);
        events.push_back(e["cmd"] + " " + e["result"]);
    });
    iot->iot_login(R"({"server_ip":"emu-euce-07","authcode":"QUJD","extra_params":"{\"clientid\":\"5001\"}"})");
    iot->iot_device_sub("CAM1");
    iot->iot_device_sub("NOPE");
    ASSERT_TRUE(waitFor([&] {
        std::lock_guard<std::mutex> l(m);
        return events.size() == 3;
    }));
    // Login answers "1 0"; each subscription answers cmd 3 with serial:result, 0 for a known
    // device and -1 for an unknown one.
    EXPECT_EQ(events, (std::vector<std::string>{"1 0", "3 CAM1:0", "3 NOPE:-1"}));
}

TEST_F(CloudTest, PlayerLoginResults)
{
    signIn();
    struct Case
    {
        const char *sn, *password;
        int auth;
        const char *result;
    } cases[] = {
        {"CAM1", "", 0, "0"},      {"CAMPW", "", 1, "-18"}, {"CAMPW", "1234", 1, "-18"},
        {"CAMPW", "9999", 1, "0"}, {"CAMOFF", "", 0, "-2"}, {"BAT1", "", 0, "0"},
        {"NVR1CH1", "", 0, "0"},   {"GHOST", "", 0, "-1"},
    };
    for (const Case &c : cases) {
        // CAMPW needs a password (auth 1): empty or wrong gives -18, "9999" gives 0; offline -2,
        // an unknown serial -1.
        SCOPED_TRACE(std::string(c.sn) + "/" + c.password);
        QVPlayer p;
        // strncpy copies at most size − 1 bytes, leaving the last byte of snNum as it was.
        std::strncpy(p.mdevice.snNum, c.sn, sizeof p.mdevice.snNum - 1);
        p.get_login_data(c.password);
        ASSERT_NE(p.loginData, nullptr);
        EXPECT_NE(std::string(p.loginData).find("\"auth\":" + std::to_string(c.auth)), std::string::npos);
        if (c.password[0]) {
            // The login data must not contain the password text itself.
            EXPECT_EQ(std::string(p.loginData).find(c.password), std::string::npos); // digest only
        }
        Recorder r;
        // calling is set only while login runs, so insideCall false shows the answer came later,
        // and on the test thread because the set-up switched the lanes to it.
        r.call([&] { p.login(p.loginData, r.player(), nullptr); });
        ASSERT_TRUE(r.waitCount(1, 20000));
        EXPECT_EQ(r.at(0).map["result"], c.result);
        EXPECT_EQ(r.at(0).thread, QThread::currentThread());
        EXPECT_FALSE(r.at(0).insideCall);
        p.logout(r.player());
        ASSERT_TRUE(r.waitCount(2));
        EXPECT_EQ(r.at(1).map["result"], "0");
    }
}

TEST_F(CloudTest, CapabilitiesAndDataPoints)
{
    signIn();
    // DUO1's lensIds [3, 7] give two lenses and the ids 3 and 7, and get_v_id returns the same
    // pointer each time.
    EXPECT_EQ(h->check_is_msc("DUO1"), 2);
    int *ids = h->get_v_id("DUO1");
    ASSERT_NE(ids, nullptr);
    EXPECT_EQ(ids[0], 3);
    EXPECT_EQ(ids[1], 7);
    EXPECT_EQ(h->get_v_id("DUO1"), ids); // stable
    EXPECT_EQ(h->check_is_ptz("CAM1"), 1);
    EXPECT_EQ(h->check_is_ptz("NVR1CH1"), 2);
    EXPECT_EQ(h->check_is_humidity("HUM1"), 1);
    EXPECT_EQ(h->check_is_zmf("GHOST"), 0);
    // CAM1's bps2 lists streams 100–102: asking for 100 gives 101, for 102 gives 100; DUO1 has no
    // bps2, so 0.
    EXPECT_EQ(h->check_is_stream_id("CAM1", 100), 101);
    EXPECT_EQ(h->check_is_stream_id("CAM1", 102), 100);
    EXPECT_EQ(h->check_is_stream_id("DUO1", 100), 0);
    EXPECT_EQ(h->getDeviceCapMapFromCache("CAM1")["ver"], "81");
    EXPECT_TRUE(h->checkIsSupporPreset(record("CAM1")));
    EXPECT_FALSE(h->checkIsSupporPreset(record("DUO1")));

    // A channel's capability text feeds the channel map and the player's copy.
    QVMap capMap{{"sn", "EXTCH"}, {"deviceName", "CH9"}};
    // The first NVR channel's capability text gives ptz 2; copying a map with zmf added makes
    // EXTCH known to the zmf check.
    h->analysis_dev_cap(h->nvrChannels[0].channels[0].capText, capMap);
    EXPECT_EQ(capMap["ptz"], "2");
    capMap["zmf"] = "1";
    h->check_is_exist_or_copy(capMap);
    EXPECT_EQ(h->check_is_zmf("EXTCH"), 1);
    QVDevice copy{};
    h->find_cap_by_sn_replace_cap("NVR1CH1", &copy);
    EXPECT_EQ(copy.caps.ptz, 2);

    Recorder r;
    const int sd[] = {114, 115, 116};
    // The seven answers come back in request order. HUM1's data points 2294768 and 2294769 come
    // back keyed 1008 and 1009, and 2360330 as 1034.
    h->getIoTDeviceConfig("CAM1", sd, 3, 0, 0, r.map());
    const int climate[] = {2294768, 2294769};
    h->getIoTDeviceConfig("HUM1", climate, 2, 0, 0, r.map());
    h->getIotDeviceDpInfo("NVR1", 114, 0, 1, r.map()); // an NVR channel reads under the NVR serial
    h->setImageFlip("CAM1", "1", 0, r.code());
    h->getIotDeviceDpInfo("CAM1", 2360330, 0, 0, r.map());
    // Renaming device 16 (HUM1, whose renameLocks start with 1) is refused with 1007, while device
    // 11 gives 1001.
    h->changeDeviceName(1, 0, 16, "Locked", r.code());
    h->changeDeviceName(1, 0, 11, "Renamed", r.code());
    ASSERT_TRUE(r.waitCount(7));
    EXPECT_EQ(r.at(0).map, (QVMap{{"114", "1"}}));
    EXPECT_EQ(r.at(1).map, (QVMap{{"1008", "21500"}, {"1009", "40"}}));
    EXPECT_EQ(r.at(2).map, (QVMap{{"114", "1"}}));
    EXPECT_EQ(r.at(3).code, 1001);
    EXPECT_EQ(r.at(4).map, (QVMap{{"1034", "{\"p\":1,\"t\":2,\"v_id\":0}"}}));
    EXPECT_EQ(r.at(5).code, 1007);
    EXPECT_EQ(r.at(6).code, 1001);
    // The flip write turned the cached 1114214 from the fixture's "0" into "1".
    EXPECT_EQ(h->getDeviceDpValueFromCache("CAM1", "1114214"), "1");
    refreshList();
    EXPECT_STREQ(record("CAM1")->deviceName, "Renamed");

    // Channel 2 has no serial and state 0, so 61 is empty and 67 "0"; channel 4 gives its serial
    // and state 3.
    h->getiotChanProperty("NVR1", "Yard", 2, 3, r.map());
    h->getiotChanProperty("NVR1", "Yard", 4, 3, r.map());
    ASSERT_TRUE(r.waitCount(9));
    EXPECT_EQ(r.at(7).map, (QVMap{{"61", ""}, {"67", "0"}}));
    EXPECT_EQ(r.at(8).map, (QVMap{{"61", "NVR1CH4"}, {"67", "3"}}));
}

TEST_F(CloudTest, ChannelStateChangeReachesTheTableOnRefresh)
{
    signIn();
    Recorder r;
    // Each call answers with the NVR serials whose channel states changed since the last one: NVR1
    // first, then nothing, then NVR1 again once channel 3 (index 2) comes online.
    h->refresh_all_dp(r.text());
    ASSERT_TRUE(r.waitCount(1));
    EXPECT_EQ(r.at(0).text, "NVR1");
    h->refresh_all_dp(r.text());
    ASSERT_TRUE(r.waitCount(2));
    EXPECT_EQ(r.at(1).text, ""); // nothing changed since
    ASSERT_TRUE(qvemu::control().setStatus("NVR1CH3", "online"));
    h->refresh_all_dp(r.text());
    ASSERT_TRUE(r.waitCount(3));
    EXPECT_EQ(r.at(2).text, "NVR1");
    EXPECT_EQ(h->nvrChannels[0].channels[2].state, 1);
}

TEST_F(CloudTest, ScriptedListAnswerWithOtherText)
{
    signIn();
    // Scripts only the next list answer: code 1001 with text "x"; the following call answers
    // normally.
    qvemu::control().failNext("getAllDeviceList", 1001, 1, "x");
    Recorder r;
    h->getAllDeviceList(r.text(), nullptr);
    h->getAllDeviceList(r.text(), nullptr);
    ASSERT_TRUE(r.waitCount(2));
    EXPECT_EQ(r.at(0).code, 1001);
    EXPECT_EQ(r.at(0).text, "x");
    EXPECT_EQ(r.at(1).text, "1001");
}

// One scripted session, start to end; each step waits for its answer, as the client does.
static std::vector<std::string> scriptedRun(QVHttpReq *h)
{
    Recorder r;
    size_t n = 0;
    // Each step waits for its own answer, then for the emulator to go idle, so the journal order
    // does not depend on timing.
    auto step = [&](std::function<void()> f) {
        f();
        EXPECT_TRUE(r.waitCount(++n));
        qvemu::control().waitIdle();
    };
    step([&] { h->getQrCodeInfo(r.text()); });
    step([&] { h->login("GB", "44", "alice@test", "alice-pw-7731", r.code()); });
    step([&] { h->getTavelIoTConfig(false, r.text()); });
    step([&] { h->getAllDeviceList(r.text(), nullptr); });
    step([&] { h->refresh_all_dp(r.text()); });
    // The removal falls between the two list fetches, so the last fetch sees a changed list.
    qvemu::control().removeDevice("CAM1");
    qvemu::control().waitIdle();
    step([&] { h->getAllDeviceList(r.text(), nullptr); });
    return qvemu::control().journal();
}

TEST_F(CloudTest, TwoRunsOfOneFixtureGiveIdenticalJournals)
{
    // Both runs start from a freshly loaded fixture (the set-up's start-up calls are not part of it).
    ASSERT_TRUE(qvemu::control().loadFixture(kFixture));
    std::vector<std::string> first = scriptedRun(h);
    ASSERT_TRUE(qvemu::control().loadFixture(kFixture));
    std::vector<std::string> second = scriptedRun(h);
    EXPECT_GT(first.size(), 10u);
    EXPECT_EQ(first, second);
}
