// Accounts, sessions, QR codes and the answer threads of the emulated cloud.
#include "cloud_test_util.h"

#include <QTemporaryDir>

#include <atomic>
#include <cstring>

using namespace cloudtest;

TEST_F(CloudTest, PasswordLoginThenIotConfigListAndDataPoints)
{
    // Icons are downloaded into a temporary folder, so the test can check that each file exists
    // once its callback has run.
    QTemporaryDir icons;
    h->downloadIconPath = icons.path().toStdString();
    Recorder r;
    // r.call issues the request from inside the recorder. The insideCall check at the end then
    // shows that no answer ran before the issuing call returned.
    r.call([&] { h->login("GB", "44", "alice@test", "alice-pw-7731", r.code()); });
    ASSERT_TRUE(r.waitCount(1));
    EXPECT_EQ(r.at(0).code, 1001);
    // The SDK holds the session before the answer runs.
    EXPECT_STREQ(h->account, "alice@test");
    EXPECT_EQ(h->userId, 5001);
    EXPECT_STREQ(h->iotServer, "emu-euce-07");
    EXPECT_GT(std::strlen(h->token), 10u);
    // Byte 126 of the token buffer must be the terminator.
    EXPECT_EQ(h->token[126], '\0');

    // The IoT configuration fills the MQTT topic and client id from the session's user id 5001.
    r.call([&] { h->getTavelIoTConfig(false, r.text()); });
    ASSERT_TRUE(r.waitCount(2));
    EXPECT_EQ(r.at(1).code, 1001);
    EXPECT_STREQ(h->mqttInfo.topic2, "emu/5001/session");
    EXPECT_STREQ(h->mqttInfo.clientId, "velkor-5001");

    std::vector<std::string> iconCalls;
    r.call([&] {
        h->getAllDeviceList(r.text(), [&](const char *sn) { iconCalls.push_back(sn); });
    });
    ASSERT_TRUE(r.waitCount(3));
    EXPECT_EQ(r.at(2).code, 1001);
    // The list answer's text is just the code.
    EXPECT_EQ(r.at(2).text, "1001");
    // Alice's seven devices, none of Bob's; each icon is in the folder before its callback.
    EXPECT_EQ(iconCalls.size(), 7u);
    for (const std::string &sn : iconCalls)
        EXPECT_TRUE(QFile::exists(icons.filePath(QString::fromStdString(sn) + ".png"))) << sn;
    // A device of the other account gets no record.
    EXPECT_EQ(record("BOBCAM"), nullptr);
    QVDevice *cam = record("CAM1");
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->present, 1);
    EXPECT_EQ(cam->deviceType, 3);
    EXPECT_EQ(cam->deviceId, 11);
    EXPECT_STREQ(cam->deviceName, "Cam one");
    EXPECT_NE(cam->recInfo, nullptr);
    EXPECT_EQ(std::string(cam->iconUrl).substr(std::strlen(cam->iconUrl) - 9), "/CAM1.png");
    // One recorder with four channels, whose states are checked in fixture order. Channel 0 points
    // back at the recorder's own device record.
    ASSERT_EQ(h->nvrChannelNum, 1);
    const QVNvrChannelTable &t = h->nvrChannels[0];
    EXPECT_STREQ(t.nvrSn, "NVR1");
    ASSERT_EQ(t.channelNum, 4);
    int states[4];
    for (int i = 0; i < 4; i++)
        states[i] = t.channels[i].state;
    EXPECT_EQ(std::vector<int>(states, states + 4), (std::vector<int>{1, 0, 2, 3}));
    EXPECT_EQ(t.channels[0].nvr, record("NVR1"));
    EXPECT_STREQ(t.channels[0].chnSn, "NVR1CH1");

    // The data-point refresh answers with the recorder's serial as text.
    r.call([&] { h->refresh_all_dp(r.text()); });
    ASSERT_TRUE(r.waitCount(4));
    EXPECT_EQ(r.at(3).text, "NVR1");

    // Every answer ran on the test thread, and only after the call that issued it had returned.
    for (size_t i = 0; i < r.count(); i++) {
        EXPECT_EQ(r.at(i).thread, QThread::currentThread()) << i;
        EXPECT_FALSE(r.at(i).insideCall) << i;
    }
}

TEST_F(CloudTest, LoginFailures)
{
    struct Case
    {
        const char *name, *account, *password;
        const char *fault; // failNext code for "login", or "hold"
        int expected;      // 0 = no answer at all
    } cases[] = {
        {"wrong password", "alice@test", "nope", nullptr, 1005},
        {"unknown account", "carol@test", "x", nullptr, 1004},
        {"session invalid", "alice@test", "alice-pw-7731", "1023", 1023},
        {"held answer", "alice@test", "alice-pw-7731", "hold", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture is reloaded for each case, so a held or failed login does not carry into the
        // next case.
        ASSERT_TRUE(qvemu::control().loadFixture(kFixture));
        if (c.fault && std::string(c.fault) == "hold")
            qvemu::control().holdAnswers("login");
        else if (c.fault)
            qvemu::control().failNext("login", std::atoi(c.fault));
        Recorder r;
        h->login("", "", c.account, c.password, r.code());
        if (c.expected) {
            ASSERT_TRUE(r.waitCount(1));
            EXPECT_EQ(r.at(0).code, c.expected);
        }
        // The pump lets a late or duplicate answer arrive before the count is checked.
        pump(100);
        EXPECT_EQ(r.count(), c.expected ? 1u : 0u); // exactly one answer, or none when held
        EXPECT_EQ(h->account[0], '\0');             // a refused login fills nothing
    }
    // The journal records the held login as "0 held login".
    auto j = qvemu::control().journal();
    EXPECT_NE(std::find(j.begin(), j.end(), "0 held login"), j.end());
}

TEST_F(CloudTest, RedirectChecksBrandAndAccount)
{
    Recorder r;
    // Brand 39 with a known account answers 1001. The same account under brand 38 answers 1006,
    // and an unknown account 1004.
    h->redirect(39, "https://api.test", "GB", "44", "alice@test", r.code());
    h->redirect(38, "https://api.test", "GB", "44", "alice@test", r.code());
    h->redirect(39, "https://api.test", "GB", "44", "nobody", r.code());
    ASSERT_TRUE(r.waitCount(3));
    EXPECT_EQ(r.at(0).code, 1001);
    EXPECT_EQ(r.at(1).code, 1006);
    EXPECT_EQ(r.at(2).code, 1004);
}

TEST_F(CloudTest, QrConfirmationSignsInThroughThePolledServer)
{
    Recorder r;
    h->getQrCodeInfo(r.text());
    ASSERT_TRUE(r.waitCount(1));
    ASSERT_EQ(r.at(0).code, 1001);
    // The code comes with two polling servers and a 60-second lifetime.
    EXPECT_EQ(r.at(0).text, "{\"result\":{\"serverInfo\":[\"http://qr.test/a\",\"http://qr.test/b\"],"
                            "\"qrcode\":\"EMUQR-1\",\"durationSecond\":60}}");
    h->getQrCodeLoginInfo("http://qr.test/a", "EMUQR-1", r.text());
    ASSERT_TRUE(r.waitCount(2));
    EXPECT_EQ(r.at(1).code, 1002); // not yet confirmed: the client asks again
    // The confirmation is made through the emulator control, and then the other server answers
    // with the account.
    ASSERT_TRUE(qvemu::control().confirmQr());
    h->getQrCodeLoginInfo("http://qr.test/b", "EMUQR-1", r.text());
    ASSERT_TRUE(r.waitCount(3));
    ASSERT_EQ(r.at(2).code, 1001);
    const std::string &t = r.at(2).text;
    EXPECT_NE(t.find("\"userAccount\":\"alice@test\""), std::string::npos);
    EXPECT_NE(t.find("\"userID\":5001"), std::string::npos);
    EXPECT_NE(t.find("\"nickName\":\"Alice\""), std::string::npos);

    // The client writes the answer's token into the SDK; the session then works.
    auto tokenAt = t.find("\"userToken\":\"") + 13;
    std::string token = t.substr(tokenAt, t.find('"', tokenAt) - tokenAt);
    // The copy is bounded at 126 characters, and the user id is written by hand next to the token.
    std::strncpy(h->token, token.c_str(), 126);
    h->userId = 5001;
    h->redirect(39, "http://qr.test/b", "GB", "44", "alice@test", r.code());
    h->getTavelIoTConfig(false, r.text());
    ASSERT_TRUE(r.waitCount(5));
    EXPECT_EQ(r.at(3).code, 1001);
    EXPECT_EQ(r.at(4).code, 1001);
}

TEST_F(CloudTest, QrExpiresAndFailingServersAnswerMinusOne)
{
    Recorder r;
    h->getQrCodeInfo(r.text());
    ASSERT_TRUE(r.waitCount(1));
    // The clock moves one millisecond past the 60-second lifetime.
    qvemu::control().advanceClock(60 * 1000 + 1);
    EXPECT_FALSE(qvemu::control().confirmQr()); // an expired code cannot be confirmed
    h->getQrCodeLoginInfo("http://qr.test/a", "EMUQR-1", r.text());
    h->getQrCodeLoginInfo("http://unknown.test/", "EMUQR-1", r.text());
    ASSERT_TRUE(r.waitCount(3));
    // The expired code answers 1003, and a server outside the list answers -1.
    EXPECT_EQ(r.at(1).code, 1003);
    EXPECT_EQ(r.at(2).code, -1);

    std::string fx = kFixture;
    // Inserting failingServers just before durationSecond makes both QR servers fail, so each poll
    // answers -1.
    fx.replace(fx.find("\"durationSecond\""), 0,
               "\"failingServers\": [\"http://qr.test/a\", \"http://qr.test/b\"], ");
    ASSERT_TRUE(qvemu::control().loadFixture(fx));
    Recorder all;
    all.call([&] { h->getQrCodeInfo(all.text()); });
    ASSERT_TRUE(all.waitCount(1));
    all.call([&] {
        h->getQrCodeLoginInfo("http://qr.test/a", "EMUQR-1", all.text());
        h->getQrCodeLoginInfo("http://qr.test/b", "EMUQR-1", all.text());
    });
    ASSERT_TRUE(all.waitCount(3));
    EXPECT_EQ(all.at(1).code, -1);
    EXPECT_EQ(all.at(2).code, -1);
}

TEST_F(CloudTest, RevokedTokenReachesTokenInvalidCallbackBeforeTheAnswer)
{
    signIn();
    std::vector<std::string> order;
    // The token-invalid callback must get a response and must run on the application's main
    // thread.
    h->RegisterTokenInvalidCallback([&](int c, const HttpResponsePtr &resp) {
        order.push_back("invalid " + std::to_string(c));
        EXPECT_TRUE(resp);
        EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
    });
    qvemu::control().revokeSession();
    h->getAllDeviceList([&](int c, const std::string &) { order.push_back("list " + std::to_string(c)); },
                        nullptr);
    h->getStatus1023([&](int c) { order.push_back("status " + std::to_string(c)); });
    ASSERT_TRUE(waitFor([&] { return order.size() >= 3; }));
    // The invalid callback runs before the answer of the request that hit the revoked token, and
    // each answer carries 1023.
    EXPECT_EQ(order, (std::vector<std::string>{"invalid 1023", "list 1023", "status 1023"}));
    h->UnregisterTokenInvalidCallback();

    // The stale token also stops the next token login at the IoT configuration.
    Recorder r;
    h->getTavelIoTConfig(false, r.text());
    ASSERT_TRUE(r.waitCount(1));
    EXPECT_EQ(r.at(0).code, 1023);
}

TEST_F(CloudTest, LogoutEndsTheToken)
{
    signIn();
    Recorder r;
    h->logout(r.code());
    // After logout the old token answers 1023.
    h->getStatus1023(r.code());
    ASSERT_TRUE(r.waitCount(2));
    EXPECT_EQ(r.at(0).code, 1001);
    EXPECT_EQ(r.at(1).code, 1023);
}

TEST(CloudThreads, AnswersRunOnTheSdkThreadUntilSwitched)
{
    LanesRestore lanes;
    ASSERT_TRUE(qvemu::control().loadFixture(kFixture));
    QVHttpReq *h = getQVHttpReqInterface();
    Recorder r;
    h->getQrCodeInfo(r.text());
    ASSERT_TRUE(r.waitCount(1));
    // Before the switch, answers run on a thread other than the test's.
    EXPECT_NE(r.at(0).thread, QThread::currentThread());

    makeQvHttpCallbackOnCurrentThread();
    h->getQrCodeInfo(r.text());
    ASSERT_TRUE(r.waitCount(2));
    EXPECT_EQ(r.at(1).thread, QThread::currentThread());

    // A switch made on a worker thread sends answers to that thread's loop.
    QThread worker;
    worker.start();
    std::atomic<QThread *> answeredOn{nullptr};
    QObject context;
    context.moveToThread(&worker);
    // The switch is made inside a queued call on the worker, so the worker's own loop receives the
    // answers that follow.
    QMetaObject::invokeMethod(
        &context,
        [&] {
            makeQvHttpCallbackOnCurrentThread();
            h->getQrCodeInfo([&](int, const std::string &) { answeredOn = QThread::currentThread(); });
        },
        Qt::QueuedConnection);
    EXPECT_TRUE(waitFor([&] { return answeredOn != nullptr; }));
    EXPECT_EQ(answeredOn.load(), &worker);
    lanes.restore(); // while the worker runs to delete its lane object
    worker.quit();
    worker.wait();
}

TEST_F(CloudTest, ClientUpdateAndObjectStorageAnswers)
{
    signIn();
    Recorder r;
    // The version in the query comes back as the current one, with no upgrade required.
    h->getSoftWareUpgradeVersion("vms-velkor_mac-39-2.0.8.20260105", r.text());
    h->getCloudSourceOssToken(r.text());
    ASSERT_TRUE(r.waitCount(2));
    EXPECT_EQ(r.at(0).code, 1001);
    EXPECT_EQ(r.at(0).text, "{\"result\":{\"versionId\":\"2.0.8.20260105\",\"upgradeUrl\":\"\","
                            "\"upgradeRequire\":\"N\",\"des\":\"\"}}");
    EXPECT_EQ(r.at(1).code, 1001);
    // The storage answer is checked only for the presence of its keys; the endpoint points at the
    // local host.
    for (const char *key : {"\"ak\"", "\"sk\"", "\"token\"", "\"endpoint\":\"http://127.0.0.1:",
                            "\"bucket\":\"velkor-emu\""})
        EXPECT_NE(r.at(1).text.find(key), std::string::npos) << key;
}

TEST_F(CloudTest, JournalKeepsSecretsOut)
{
    signIn();
    Recorder r;
    h->getCloudSourceOssToken(r.text());
    ASSERT_TRUE(r.waitCount(1));
    // No journal line may contain the password, the session token or the storage credential
    // marker.
    std::string token = h->token;
    for (const std::string &line : qvemu::control().journal()) {
        EXPECT_EQ(line.find("alice-pw-7731"), std::string::npos) << line;
        EXPECT_EQ(line.find(token), std::string::npos) << line;
        EXPECT_EQ(line.find("emu-sts."), std::string::npos) << line;
    }
}
