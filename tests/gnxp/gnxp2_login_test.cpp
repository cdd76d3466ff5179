// Login, logout, keepalive and the login record against the device simulator.
#include "gnxp2_sim_fixture.h"

#include <cstring>

using namespace gnxp2test;
using gnxp2sim::Kind;
using gnxp2sim::Reply;

namespace {

class Login : public SimTest
{
};

// user 5 + ":" + nonce 4 + ":" + password 2 = 13 bytes, no terminator hashed; the simulator
// checks the digest with its own MD5.
TEST_F(Login, DigestOverThirteenBytesIsAcceptedByTheDevice)
{
    ASSERT_EQ(login(), 0);
    // authSuccesses counts the simulator's accepted digests. Exactly one shows the first login
    // attempt was accepted.
    EXPECT_EQ(sim.authSuccesses(), 1);
    gnxp2sim::Request auth;
    ASSERT_TRUE(sim.waitRequest(100002, 30000, &auth));
    // Compared against the fixed digest the simulator recorded for the default account, not
    // recomputed here.
    EXPECT_EQ(auth.textField("pasw_md5"), "b771b51779d733cb0ef0776840a929bb");
    EXPECT_EQ(auth.textField("usr_name"), "admin");
    gnxp2sim::Request req;
    ASSERT_TRUE(sim.waitRequest(100100, 30000, &req));
    EXPECT_EQ(req.intField("loginType"), 2);
    EXPECT_EQ(sim.connections(Kind::Command), 1);
    EXPECT_TRUE(log.contains("auth success"));
    EXPECT_TRUE(log.contains("model:SIM-CAM"));
}

// Neither the password nor the digest reaches the log.
TEST(LoginSecret, NotLogged)
{
    gnxp2sim::Config cfg;
    // A password different from the fixture default, distinctive enough to be searched for in
    // every captured log line.
    cfg.password = "Secret-Pw-99";
    gnxp2sim::Simulator sim(cfg);
    velkor::test::KesLogCapture log;
    Collector events;
    void *h = kes_gnxp2_client_create(Collector::onGone, nullptr, &events);
    ASSERT_EQ(kes_gnxp2_client_login(h, "127.0.0.1", sim.port(), "admin", "Secret-Pw-99"), 0);
    gnxp2sim::Request auth;
    ASSERT_TRUE(sim.waitRequest(100002, 30000, &auth));
    // Each captured line is checked for both the password prefix and the digest the device
    // actually received.
    for (const auto &line : log.lines()) {
        EXPECT_EQ(line.text.find("Secret-Pw"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find(auth.textField("pasw_md5")), std::string::npos) << line.text;
    }
    kes_gnxp2_client_disconnect(h);
    EXPECT_EQ(kes_gnxp2_client_destory(h), 0);
}

TEST_F(Login, RefusedSteps)
{
    struct Row
    {
        const char *name;
        uint32_t cmd;
        Reply reply;
        const char *psw;
        int want;
        const char *line;
    };
    // Each row makes one step of the login fail. want is the result code that login() returns for
    // that step.
    Reply nonce1003;
    nonce1003.result = 1003;
    Reply noResult;
    noResult.omitResult = true;
    const Row rows[] = {
        {"nonce refused", 100000, nonce1003, "12", 1003, "ret[68] rsp_noce.result[1003]"},
        {"login answer without result", 100100, noResult, "12", 1001,
         "ret[708] rsp_login.result[1001]"},
        {"wrong password", 0, {}, "13", 1002, "ret[4] rsp_auth.result[1002]"},
    };
    for (const Row &row : rows) {
        // Scripts are cleared on every row so that an earlier row's refusal cannot affect a later
        // one.
        sim.clearScripts();
        if (row.cmd)
            sim.script(row.cmd, row.reply);
        // The log is cleared so that the contains checks see only this attempt's lines.
        log.clear();
        int before = events.disconnects;
        EXPECT_EQ(login("admin", row.psw), row.want) << row.name;
        EXPECT_TRUE(log.contains(row.line)) << row.name;
        EXPECT_TRUE(log.contains("check [ret != 0]")) << row.name;
        // The transport is stopped, and the handle can log in again.
        EXPECT_TRUE(events.waitFor([&] { return events.disconnects == before + 1; })) << row.name;
        EXPECT_TRUE(sim.waitConnections(Kind::Unknown, 0, 30000)) << row.name;
        EXPECT_TRUE(sim.waitConnections(Kind::Command, 0, 30000)) << row.name;
        // After a failed login no preview can be opened, because the handle holds no login.
        EXPECT_EQ(kes_gnxp2_client_open_preview(handle, 0, 1, nullptr, nullptr), nullptr);
    }
    sim.clearScripts();
    // After every refused step, a normal login on the same handle still succeeds.
    EXPECT_EQ(login(), 0);
}

TEST_F(Login, ArgumentChecksAndAClosedPort)
{
    EXPECT_EQ(kes_gnxp2_client_login(nullptr, "127.0.0.1", sim.port(), "a", "b"), -1);
    EXPECT_EQ(kes_gnxp2_client_login(handle, "", sim.port(), "a", "b"), -1);
    EXPECT_TRUE(log.contains("check [NULL == ip || ip[0] == '\\0']"));
    EXPECT_EQ(kes_gnxp2_client_login(handle, "127.0.0.1", sim.port(), nullptr, "b"), -1);
    EXPECT_EQ(kes_gnxp2_client_login(handle, "127.0.0.1", sim.port(), "a", nullptr), -1);
    // Too long for its field: refused, never cut into another account's name.
    EXPECT_EQ(login(std::string(64, 'u').c_str(), "12"), -1);
    int closed;
    {
        // The simulator is destroyed at the end of this scope, so the port it used is probed after
        // it is gone.
        gnxp2sim::Simulator gone;
        closed = gone.port();
    }
    EXPECT_EQ(kes_gnxp2_client_login(handle, "127.0.0.1", closed, "admin", "12"), -1);
}

TEST_F(Login, RecordLogoutKeepaliveAndOneWayMessage)
{
    NV_ResponseLogin info;
    // Filling with 0x55 makes any field that get_dev_info leaves unwritten show up as nonzero.
    memset(&info, 0x55, sizeof info);
    ASSERT_EQ(kes_gnxp2_client_get_dev_info(handle, &info), 0);
    EXPECT_EQ(info.result, 0); // all zero before a login
    EXPECT_EQ(info.serial[0], '\0');
    ASSERT_EQ(login(), 0);
    ASSERT_EQ(kes_gnxp2_client_get_dev_info(handle, &info), 0);
    EXPECT_EQ(info.result, 1000);
    EXPECT_STREQ(info.serial, "SIM000001");
    // A null record is accepted and returns 0.
    EXPECT_EQ(kes_gnxp2_client_get_dev_info(handle, nullptr), 0);

    EXPECT_EQ(kes_gnxp2_client_send_keepalive(handle, false), 0);
    // One-way keepalive: queued (0), the device's one-way 100105 only time-stamps.
    EXPECT_EQ(kes_gnxp2_client_send_keepalive(handle, true), 0);
    // Waits for the second 100104 request, the one-way keepalive sent after the answered one.
    EXPECT_TRUE(sim.waitRequest(100104, 30000, nullptr, 2));

    NV_ResponseUploadMsg up;
    memset(&up, 0, sizeof up);
    up.type = 3;
    up.int_chan = 2;
    snprintf(up.str_value1, sizeof up.str_value1, "%s", "task");
    // Returns the number of bytes queued, which is more than the 48-byte header because the
    // message body follows it.
    EXPECT_GT(kes_gnxp2_client_async_msg_download(handle, &up), 48); // bytes queued
    gnxp2sim::Request one;
    ASSERT_TRUE(sim.waitRequest(101044, 30000, &one));
    EXPECT_EQ(one.async, 1u);
    EXPECT_EQ(one.intField("int_chan"), 2);
    EXPECT_EQ(one.textField("str_value1"), "task");

    EXPECT_EQ(kes_gnxp2_client_logout(handle, "admin", false), 4); // the answer length
    Reply refused;
    refused.result = 1004;
    sim.script(100102, refused);
    // A refused logout returns the device's result code rather than the answer length.
    EXPECT_EQ(kes_gnxp2_client_logout(handle, "admin", false), 1004);
    EXPECT_TRUE(log.contains("ret[4] rsp_longout.result[1004]"));
    // Logout stays connected and logged in.
    EXPECT_EQ(kes_gnxp2_client_send_keepalive(handle, false), 0);
    EXPECT_EQ(kes_gnxp2_client_disconnect(handle), 0);
    EXPECT_EQ(kes_gnxp2_client_disconnect(nullptr), -1);
    // After disconnecting, nothing can be sent, so the keepalive fails with -1.
    EXPECT_EQ(kes_gnxp2_client_send_keepalive(handle, false), -1); // not sent
}

} // namespace
