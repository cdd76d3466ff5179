// Discovery on the wire: the library's client, its responder and a scripted fake peer, inside
// a private network namespace (lo only, multicast routed over it).
#include "kes_gnxp_dis.h"
#include "kes_mcast_socket.h"

#include <cjson/cJSON.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "fake_dis_device.h"
#include "kes_log_capture.h"
#include "loopback_peer.h"
#include "private_netns.h"

using namespace velkor::test;
using Clock = std::chrono::steady_clock;

namespace {

// Whole milliseconds on the steady clock since start, used as a lower bound on how long a call
// blocked.
long long msSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Everything the callbacks saw, for the test thread to read.
struct Seen
{
    // Guards every member below, since the callbacks may run on a thread other than the test's.
    std::mutex mutex;
    std::vector<kes_gnxp_dis_dev_info_t> answers; // dis_cb
    std::vector<void *> contexts;                 // dis_cb's user data
    std::vector<std::string> froms;               // disFromCb's source address
    std::vector<std::pair<int, kes_gnxp_dis_dev_info_t>> heard; // recv_cb
    std::vector<std::pair<int, std::string>> requests; // req_cb: type and a readable summary
    // What recvCb returns; one test sets 1 so that the responder sends no answer.
    int recvResult = 0;
    // When false, reqCb returns -1 and writes no answer.
    bool answerRequests = true;
    int trapped = 0; // trapCb

    // Set in SetUp and cleared in TearDown; every callback reaches the fixture's Seen through it,
    // none through its user pointer.
    static Seen *self;
    // Keeps the user pointer too, so tests can check that each answer carried the context given to
    // the discovery call.
    static int disCb(void *ud, kes_gnxp_dis_dev_info_t info)
    {
        std::lock_guard<std::mutex> lock(self->mutex);
        self->contexts.push_back(ud);
        self->answers.push_back(info);
        return 0;
    }
    // Same as disCb plus the source address of the datagram.
    static int disFromCb(void *ud, kes_gnxp_dis_dev_info_t info, const char *from)
    {
        std::lock_guard<std::mutex> lock(self->mutex);
        self->froms.push_back(from);
        self->contexts.push_back(ud);
        self->answers.push_back(info);
        return 0;
    }
    // Stands for whatever an old stack slot points at: nothing the library may call.
    static int trapCb(void *, kes_gnxp_dis_dev_info_t, const char *)
    {
        std::lock_guard<std::mutex> lock(self->mutex);
        self->trapped++;
        return 0;
    }
    // Its return decides whether the responder answers: 0 lets it reply, nonzero keeps it quiet.
    static int recvCb(int type, void *, kes_gnxp_dis_dev_info_t info)
    {
        std::lock_guard<std::mutex> lock(self->mutex);
        self->heard.emplace_back(type, info);
        return self->recvResult;
    }
    // Fills the record the library sends; the serial RESP-<type> shows the message type: discovery
    // answers carry RESP-2 and a hello RESP-0 in these tests.
    static int sendCb(int type, kes_gnxp_dis_dev_info_t *info, void *)
    {
        info->gnxp = 1;
        info->factory = 3;
        snprintf(info->sn, sizeof info->sn, "RESP-%d", type);
        strcpy(info->model, "Responder");
        return 0;
    }
    // Checks that the library presets the answer type to BUTT and offers 880 bytes, then logs the
    // record length and, for set_ip, serial, password and address.
    static int reqCb(int type, void *rec, int len, int *ansType, void *ans, int ansSize, void *)
    {
        std::lock_guard<std::mutex> lock(self->mutex);
        EXPECT_EQ(*ansType, KES_GNXP_DIS_MSG_BUTT);
        EXPECT_EQ(ansSize, 880);
        std::string what = std::to_string(len);
        const char *uuid = "";
        if (type == KES_GNXP_DIS_MSG_SET_IP) {
            auto *r = static_cast<kes_gnxp_dis_set_ip_t *>(rec);
            what += std::string(" ") + r->serial_no + " " + r->pass + " " + r->ip;
            uuid = r->uuid;
        }
        self->requests.emplace_back(type, what);
        if (!self->answerRequests)
            return -1;
        // Answers with the request's own UUID so the requester can match it, and result 77 to show
        // the answer came from here; for other types uuid stays "".
        auto *resp = static_cast<kes_gnxp_dis_cmn_resp_t *>(ans);
        snprintf(resp->uuid, sizeof resp->uuid, "%s", uuid);
        resp->result = 77;
        *ansType = KES_GNXP_DIS_MSG_CMN_RESP;
        return 0;
    }
};
Seen *Seen::self = nullptr;

// A caller that declares its set and assigns the four members one by one. stackJunk is what the
// set's storage held before (the bytes an earlier call left on the stack).
[[gnu::noinline]] void registerMemberByMember(const void *stackJunk, size_t junkSize)
{
    // The memcpy fills cb with the junk pointers first, so anything read besides the four assigned
    // members would call trapCb.
    kes_gnxp_dis_callback_t cb;
    ASSERT_GE(junkSize, sizeof cb);
    std::memcpy(&cb, stackJunk, sizeof cb);
    cb.recv_cb = Seen::recvCb;
    cb.send_cb = Seen::sendCb;
    cb.dis_cb = Seen::disCb;
    cb.req_cb = Seen::reqCb;
    // The set is registered by value.
    kes_gnxp_dis_callback_register(cb);
}

class DisNet : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VELKOR_REQUIRE_PRIVATE_NETNS();
        Seen::self = &seen;
        // Every test starts with all four callbacks registered; some replace them with a smaller
        // set.
        kes_gnxp_dis_callback_register({Seen::recvCb, Seen::sendCb, Seen::disCb, Seen::reqCb});
    }
    void TearDown() override
    {
        // Cleared before self is reset, so no registered callback can reach a Seen that is about
        // to be destroyed.
        kes_gnxp_dis_callback_register({nullptr, nullptr, nullptr, nullptr});
        Seen::self = nullptr;
    }
    // Copies under the lock so the caller can iterate without holding it.
    std::vector<kes_gnxp_dis_dev_info_t> answers()
    {
        std::lock_guard<std::mutex> lock(seen.mutex);
        return seen.answers;
    }
    Seen seen;
    KesLogCapture log;
};

// Returns "" when the text does not parse or has no string uuid.
std::string uuidOf(const std::string &text)
{
    cJSON *root = cJSON_Parse(text.c_str());
    const char *u = cJSON_GetStringValue(cJSON_GetObjectItem(root, "uuid"));
    std::string out = u ? u : "";
    cJSON_Delete(root);
    return out;
}

std::string cmnResp(const std::string &uuid, int result)
{
    // Builds the common answer text a device sends back for a set request.
    return R"({"msgtype":"cmn_resp","uuid":")" + uuid + R"(","result":)" + std::to_string(result) + "}";
}

TEST_F(DisNet, DiscoveryCollectsEveryAnswerAsSent)
{
    // One device answering twice, a second one once; the text claims another address.
    FakeDisDevice a([](const std::string &) {
        return std::vector<std::string>{disAnswer("A-1", 3), disAnswer("A-1", 3)};
    });
    FakeDisDevice b([](const std::string &) { return std::vector<std::string>{disAnswer("B-1", 1)}; });
    ASSERT_TRUE(a.ok() && b.ok());
    auto start = Clock::now();
    EXPECT_EQ(kes_gnxp_dis_dev_discovery(&seen, 1000), 0);
    EXPECT_GE(msSince(start), 1000) << "discovery listens for the whole time";
    // Exactly one request reaches device a, and it is the bare discovery text.
    ASSERT_EQ(a.received().size(), 1u);
    EXPECT_EQ(a.received()[0], R"({"msgtype":"discovery"})");
    std::vector<kes_gnxp_dis_dev_info_t> got = answers();
    ASSERT_EQ(got.size(), 3u);
    int fromA = 0;
    for (const auto &d : got) {
        EXPECT_STREQ(d.ip, "10.9.8.7") << "the address the device reports";
        EXPECT_EQ(d.port, 11300);
        // The repeated A-1 answer is delivered twice, not merged.
        fromA += std::string(d.sn) == "A-1";
    }
    EXPECT_EQ(fromA, 2);
    EXPECT_TRUE(log.contains("answer from[127.0.0.1] reports ip[10.9.8.7]"));
    // Each dis_cb call gets the pointer handed to the discovery call.
    EXPECT_EQ(seen.contexts, std::vector<void *>(3, &seen));

    // A discovery with a callback of its own gets the source address beside the same record;
    // the registered dis_cb rests meanwhile.
    seen.answers.clear();
    seen.contexts.clear();
    // With no interface name the answers still arrive; disFromCb stores them in answers as well as
    // their source.
    EXPECT_EQ(kes_gnxp_dis_dev_discovery_from_by_ifr(&seen, nullptr, 1000, Seen::disFromCb), 0);
    got = answers();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_STREQ(got[0].ip, "10.9.8.7");
    // The guard lasts to the end of the test and covers both remaining checks.
    std::lock_guard<std::mutex> lock(seen.mutex);
    EXPECT_EQ(seen.froms, std::vector<std::string>(3, "127.0.0.1"));
    EXPECT_EQ(seen.contexts, std::vector<void *>(3, &seen));
}

TEST_F(DisNet, AFourMemberSetFilledOneByOneGetsEveryAnswerThroughDisCb)
{
    // The set callers compile against: four pointers, in this order, nothing after them.
    using Fn = void (*)(void);
    // The size shows nothing follows the four pointers, and the offsets below fix their order.
    EXPECT_EQ(sizeof(kes_gnxp_dis_callback_t), 4 * sizeof(Fn));
    const std::vector<size_t> offsets = {offsetof(kes_gnxp_dis_callback_t, recv_cb),
                                         offsetof(kes_gnxp_dis_callback_t, send_cb),
                                         offsetof(kes_gnxp_dis_callback_t, dis_cb),
                                         offsetof(kes_gnxp_dis_callback_t, req_cb)};
    EXPECT_EQ(offsets, (std::vector<size_t>{0, sizeof(Fn), 2 * sizeof(Fn), 3 * sizeof(Fn)}));

    FakeDisDevice device([](const std::string &) {
        return std::vector<std::string>{disAnswer("G-1", 3), disAnswer("G-2", 1)};
    });
    ASSERT_TRUE(device.ok());
    // Sixteen copies of trapCb cover more than the set's four pointers.
    const kes_gnxp_dis_dis_from_cb trap = Seen::trapCb;
    kes_gnxp_dis_dis_from_cb junk[16];
    std::fill(std::begin(junk), std::end(junk), trap);
    registerMemberByMember(junk, sizeof junk);
    EXPECT_EQ(kes_gnxp_dis_dev_discovery_by_ifr(&seen, "lo", 1000), 0);
    std::vector<std::string> sns;
    for (const auto &d : answers())
        sns.push_back(d.sn);
    std::sort(sns.begin(), sns.end());
    // Sorted because the order in which the two answers arrive is not checked.
    EXPECT_EQ(sns, (std::vector<std::string>{"G-1", "G-2"}));
    std::lock_guard<std::mutex> lock(seen.mutex);
    EXPECT_EQ(seen.trapped, 0) << "the library called a pointer the caller never set";
    // Both answers came through dis_cb with the discovery's context.
    EXPECT_EQ(seen.contexts, std::vector<void *>(2, &seen));
}

TEST_F(DisNet, StrayDatagramsDoNotEndADiscovery)
{
    FakeDisDevice noisy([](const std::string &) {
        // Only disAnswer gives a discovery answer; the hello, the answer to another request, the
        // unparsable text and the set_ip request must all be passed over.
        return std::vector<std::string>{R"({"msgtype":"hello","sn":"H"})", cmnResp("x", 1),
                                        "garbage", disAnswer("C-1", 3),
                                        R"({"msgtype":"set_ip","uuid":"u"})"};
    });
    // Returns 0 after the full listen despite the stray datagrams.
    EXPECT_EQ(kes_gnxp_dis_dev_discovery_by_ifr(&seen, "lo", 1000), 0);
    ASSERT_EQ(answers().size(), 1u);
    EXPECT_STREQ(answers()[0].sn, "C-1");
}

TEST_F(DisNet, DiscoveryRefusals)
{
    // Answers nothing; count() says how many requests it received.
    FakeDisDevice counter([](const std::string &) { return std::vector<std::string>{}; });
    kes_gnxp_dis_callback_register({nullptr, nullptr, nullptr, nullptr});
    // With no dis_cb registered a discovery is refused before anything is sent.
    EXPECT_EQ(kes_gnxp_dis_dev_discovery(&seen, 100), -1);
    EXPECT_TRUE(log.contains(
        "check [msgtype == KES_GNXP_DIS_MSG_DISCOVERY && gcallback.dis_cb == NULL]"));

    kes_gnxp_dis_callback_register({nullptr, nullptr, Seen::disCb, nullptr});
    // An unknown interface name fails the address lookup, and that makes binding the socket fail
    // too.
    EXPECT_EQ(kes_gnxp_dis_dev_discovery_by_ifr(&seen, "nosuch0", 100), -1);
    EXPECT_TRUE(log.contains("check [ioctl(socket, SIOCGIFADDR, &tmp_ifr) == -1]"));
    EXPECT_TRUE(log.contains("check [kes_mcast_socket_bind_ifr(mscoket, ifr) != 0]"));

    // The variant with its own callback needs one even though dis_cb is registered.
    EXPECT_EQ(kes_gnxp_dis_dev_discovery_from_by_ifr(&seen, nullptr, 100, nullptr), -1);
    EXPECT_TRUE(log.contains("check [from_cb == NULL]"));

    // Timeout 0: one request, one receive wait, done (it returns rather than listening on).
    EXPECT_EQ(kes_gnxp_dis_dev_discovery(&seen, 0), 0);
    ASSERT_TRUE(waitFor([&] { return counter.count() >= 1; }, 30000));
    // The datagram of the last call is the only one: the refused calls sent nothing.
    EXPECT_EQ(counter.count(), 1);
}

TEST_F(DisNet, SetIpWaitsForTheAnswerToItsOwnUuid)
{
    FakeDisDevice device([](const std::string &req) {
        // The reply list is built per request, so the last answer carries the UUID of the datagram
        // just received.
        std::string uuid = uuidOf(req);
        return std::vector<std::string>{disAnswer("D-1", 3), cmnResp("another-request", 5),
                                        R"({"msgtype":"hello"})", cmnResp(uuid, 9)};
    });
    kes_gnxp_dis_set_ip_t req;
    memset(&req, 0, sizeof req);
    strcpy(req.serial_no, "SN-42");
    strcpy(req.user, "admin");
    strcpy(req.pass, "s3cret");
    strcpy(req.ip, "192.168.7.7");
    kes_gnxp_dis_cmn_resp_t resp;
    memset(&resp, 0, sizeof resp);
    // req is passed by value; the UUID the library generates comes back only in resp.uuid.
    EXPECT_EQ(kes_gnxp_dis_dev_set_ip_by_ifr("lo", 3000, &resp, req), 0);
    // 9 comes from the answer whose UUID matches; the result 5 for another request is skipped.
    EXPECT_EQ(resp.result, 9);
    ASSERT_EQ(device.received().size(), 1u);
    std::string sent = device.received()[0];
    EXPECT_EQ(uuidOf(sent), resp.uuid);
    EXPECT_EQ(sent.find("s3cret"), std::string::npos);
    // The device gets the password back from the datagram alone.
    unsigned char rec[880] = {0};
    int type = 0, len = 0;
    ASSERT_EQ(kes_gnxp_dis_data_unpack(sent.c_str(), int(sent.size()), &type, rec, &len), 0);
    // Unpacking recovers the password from the UUID and serial that the datagram carries.
    EXPECT_STREQ(reinterpret_cast<kes_gnxp_dis_set_ip_t *>(rec)->pass, "s3cret");
    EXPECT_EQ(answers().size(), 1u) << "a discovery answer on the way still reaches dis_cb";
    // The discovery answer that came in during the set request reached dis_cb with a null context.
    EXPECT_EQ(seen.contexts, std::vector<void *>{nullptr}) << "set requests carry no user data";
}

TEST_F(DisNet, SetRequestsWithoutAnAnswerReportTheTimeout)
{
    FakeDisDevice silent([](const std::string &req) {
        // Answers every request, but always under a UUID that is not the request's.
        return std::vector<std::string>{cmnResp("not-" + uuidOf(req), 1)};
    });
    kes_gnxp_dis_cmn_resp_t resp;
    // 0x5A in every byte shows afterwards whether the call wrote anything into resp.
    memset(&resp, 0x5A, sizeof resp);
    kes_gnxp_dis_set_ip_t ip;
    memset(&ip, 0, sizeof ip);
    auto start = Clock::now();
    // No matching answer within 300 ms gives -KES_GNXP_DIS_TIMEDOUT, and not before that time.
    EXPECT_EQ(kes_gnxp_dis_dev_set_ip_by_ifr(nullptr, 300, &resp, ip), -KES_GNXP_DIS_TIMEDOUT);
    EXPECT_GE(msSince(start), 300);
    kes_gnxp_dis_set_pass_t pw;
    memset(&pw, 0, sizeof pw);
    strcpy(pw.new_pass, "n3w");
    // Setting a password with no interface name times out the same way after 200 ms.
    EXPECT_EQ(kes_gnxp_dis_dev_set_pass_by_ifr(nullptr, 200, &resp, pw), -KES_GNXP_DIS_TIMEDOUT);
    for (size_t i = 0; i < sizeof resp; i++)
        ASSERT_EQ(reinterpret_cast<unsigned char *>(&resp)[i], 0x5A) << "answer touched at " << i;
    // One request per call: nothing was sent again while waiting.
    EXPECT_EQ(silent.count(), 2);
    // A null answer pointer is refused with -1.
    EXPECT_EQ(kes_gnxp_dis_dev_set_ip_by_ifr(nullptr, 100, nullptr, ip), -1);
}

TEST_F(DisNet, ResponderAnswersDiscoveryAndSetRequests)
{
    // The responder runs with seen as its user data and the registered recv_cb, send_cb and
    // req_cb.
    kes_gnxp_dis_server_t *server = kes_gnxp_dis_server_create(&seen);
    ASSERT_NE(server, nullptr);
    // Sent from lo's address: an unbound sender in a lo-only namespace has no source address.
    EXPECT_EQ(kes_gnxp_dis_dev_discovery_by_ifr(&seen, "lo", 1000), 0);
    std::vector<kes_gnxp_dis_dev_info_t> got = answers();
    ASSERT_EQ(got.size(), 1u);
    // The answer's record comes from sendCb called with the discovery type, hence RESP-2.
    EXPECT_STREQ(got[0].sn, "RESP-2");
    EXPECT_STREQ(got[0].model, "Responder");
    {
        std::lock_guard<std::mutex> lock(seen.mutex);
        ASSERT_EQ(seen.heard.size(), 1u);
        EXPECT_EQ(seen.heard[0].first, KES_GNXP_DIS_MSG_DISCOVERY);
        // recv_cb sees the requester's address, 127.0.0.1.
        EXPECT_STREQ(seen.heard[0].second.ip, "127.0.0.1");
    }

    kes_gnxp_dis_set_ip_t req;
    memset(&req, 0, sizeof req);
    strcpy(req.serial_no, "SN-7");
    strcpy(req.pass, "pw-7");
    strcpy(req.ip, "10.1.1.1");
    kes_gnxp_dis_cmn_resp_t resp;
    memset(&resp, 0, sizeof resp);
    // reqCb supplies result 77 and echoes the request's UUID, which lets the requester accept the
    // answer.
    EXPECT_EQ(kes_gnxp_dis_dev_set_ip_by_ifr(nullptr, 3000, &resp, req), 0);
    EXPECT_EQ(resp.result, 77);
    {
        std::lock_guard<std::mutex> lock(seen.mutex);
        ASSERT_EQ(seen.requests.size(), 1u);
        EXPECT_EQ(seen.requests[0].first, KES_GNXP_DIS_MSG_SET_IP);
        // 396 is the set_ip record length, and the password arrives recovered as pw-7.
        EXPECT_EQ(seen.requests[0].second, "396 SN-7 pw-7 10.1.1.1");
    }

    // Announcements reach the responder's recv_cb.
    EXPECT_EQ(kes_gnxp_dis_send_hello(&seen), 0);
    EXPECT_EQ(kes_gnxp_dis_send_bind(&seen), 0);
    EXPECT_EQ(kes_gnxp_dis_send_bye(&seen), 0);
    ASSERT_TRUE(waitFor([&] {
        std::lock_guard<std::mutex> lock(seen.mutex);
        return seen.heard.size() >= 4;
    }));
    {
        std::lock_guard<std::mutex> lock(seen.mutex);
        EXPECT_EQ(seen.heard[1].first, KES_GNXP_DIS_MSG_HELLO);
        // The hello's record was filled by sendCb with type 0.
        EXPECT_STREQ(seen.heard[1].second.sn, "RESP-0");
        EXPECT_EQ(seen.heard[2].first, KES_GNXP_DIS_MSG_BIND);
        EXPECT_EQ(seen.heard[3].first, KES_GNXP_DIS_MSG_BYE);
    }
    EXPECT_EQ(kes_gnxp_dis_server_destory(server), 0);
    EXPECT_TRUE(log.contains("dis server exit"));
}

TEST_F(DisNet, ResponderWritesTheRequesterAddressAndMayStayQuiet)
{
    seen.recvResult = 1; // recv_cb declines: no answer
    kes_gnxp_dis_server_t *server = kes_gnxp_dis_server_create(&seen);
    ASSERT_NE(server, nullptr);
    // A discovery request that claims an address of its own.
    kes_mcast_socket_t *s = kes_mcast_socket_create();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(kes_mcast_socket_bind_ifr(s, "lo"), 0);
    std::string req = R"({"msgtype":"discovery","ip":"1.2.3.4"})";
    ASSERT_EQ(kes_mcast_socket_send(s, req.data(), int(req.size()), kDisGroup, kDisPort, 0),
              int(req.size()));
    ASSERT_TRUE(waitFor([&] {
        std::lock_guard<std::mutex> lock(seen.mutex);
        return !seen.heard.empty();
    }));
    {
        std::lock_guard<std::mutex> lock(seen.mutex);
        EXPECT_STREQ(seen.heard[0].second.ip, "127.0.0.1");
    }
    char buf[64];
    // 0 after 300 ms means no datagram came back.
    EXPECT_EQ(kes_mcast_socket_recv(s, buf, sizeof buf, nullptr, nullptr, 300), 0)
        << "recv_cb said no: nothing comes back";
    kes_mcast_socket_destory(s);
    EXPECT_EQ(kes_gnxp_dis_server_destory(server), 0);
    // A null handle is refused and logged.
    EXPECT_EQ(kes_gnxp_dis_server_destory(nullptr), -1);
    EXPECT_TRUE(log.contains("check [handle == NULL]"));
}

// A host with no multicast route: the responder starts anyway, answers what is sent to it
// directly, and joins the group once the route is there.
TEST_F(DisNet, ResponderRunsWithoutTheGroupAndJoinsLater)
{
    // The route is restored straight after creating the responder, before any further assertion,
    // so a failed check cannot leave it missing.
    ASSERT_EQ(multicastRoute(false), "");
    kes_gnxp_dis_server_t *server = kes_gnxp_dis_server_create(&seen);
    std::string restored = multicastRoute(true);
    ASSERT_EQ(restored, "");
    ASSERT_NE(server, nullptr);
    // Creation succeeded although joining failed, and the responder logged that it keeps retrying.
    EXPECT_TRUE(log.contains("dis server join failed, retrying"));

    kes_mcast_socket_t *s = kes_mcast_socket_create();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(kes_mcast_socket_bind_ifr(s, "lo"), 0);
    std::string req = R"({"msgtype":"discovery"})";
    ASSERT_EQ(kes_mcast_socket_send(s, req.data(), int(req.size()), "127.0.0.1", kDisPort, 0),
              int(req.size()));
    char buf[2048];
    // One byte is held back for the terminator written below.
    int n = kes_mcast_socket_recv(s, buf, sizeof buf - 1, nullptr, nullptr, 5000);
    ASSERT_GT(n, 0) << "a request sent to the responder directly is answered";
    buf[n] = '\0';
    EXPECT_NE(std::string(buf).find("RESP-2"), std::string::npos) << buf;
    kes_mcast_socket_destory(s);

    // The retry is awaited for up to 30 seconds.
    ASSERT_TRUE(waitFor([&] { return log.contains("dis server joined the group"); }, 30000));
    // A discovery over the group now gets the responder's one answer.
    EXPECT_EQ(kes_gnxp_dis_dev_discovery_by_ifr(&seen, "lo", 1000), 0);
    std::vector<kes_gnxp_dis_dev_info_t> got = answers();
    ASSERT_EQ(got.size(), 1u) << "the group reaches the responder now";
    EXPECT_STREQ(got[0].sn, "RESP-2");
    EXPECT_EQ(kes_gnxp_dis_server_destory(server), 0);
}

TEST_F(DisNet, AnnouncementNeedsSendCallback)
{
    kes_gnxp_dis_callback_register({nullptr, nullptr, Seen::disCb, nullptr});
    // Announcements need send_cb to fill their record; without it hello is refused and logged.
    EXPECT_EQ(kes_gnxp_dis_send_hello(&seen), -1);
    EXPECT_TRUE(log.contains("check [gcallback.send_cb == NULL]"));
}

TEST_F(DisNet, McastSocketReceivesWithOrWithoutSenderDetails)
{
    kes_mcast_socket_t *rx = kes_mcast_socket_create();
    kes_mcast_socket_t *tx = kes_mcast_socket_create();
    ASSERT_NE(rx, nullptr);
    ASSERT_NE(tx, nullptr);
    ASSERT_EQ(kes_mcast_socket_bind_ifr(tx, "lo"), 0);
    // Binding to the group's address and port does not join it; rejoin does.
    ASSERT_EQ(kes_mcast_socket_bind(rx, kDisGroup, kDisPort), 0);
    char buf[32];
    // Bound but not a member yet: the group's datagrams do not arrive.
    ASSERT_EQ(kes_mcast_socket_send(tx, "one", 3, kDisGroup, kDisPort, 0), 3);
    EXPECT_EQ(kes_mcast_socket_recv(rx, buf, sizeof buf, nullptr, nullptr, 200), 0);
    ASSERT_EQ(kes_mcast_socket_rejoin(rx), 0);
    ASSERT_EQ(kes_mcast_socket_send(tx, "two", 3, kDisGroup, kDisPort, 0), 3);
    EXPECT_EQ(kes_mcast_socket_recv(rx, buf, sizeof buf, nullptr, nullptr, 2000), 3);
    EXPECT_EQ(std::string(buf, 3), "two");
    ASSERT_EQ(kes_mcast_socket_send(tx, "three", 5, kDisGroup, kDisPort, 0), 5);
    char ip[46] = "";
    int port = 0;
    // Given ip and port, recv fills in the sender's address and port.
    EXPECT_EQ(kes_mcast_socket_recv(rx, buf, sizeof buf, ip, &port, 2000), 5);
    EXPECT_STREQ(ip, "127.0.0.1");
    EXPECT_GT(port, 0);
    // Names are never looked up.
    EXPECT_EQ(kes_mcast_socket_send(tx, "x", 1, "localhost", kDisPort, 0), -1);
    // An empty address is refused and logged.
    EXPECT_EQ(kes_mcast_socket_bind(rx, "", kDisPort), -1);
    EXPECT_TRUE(log.contains("check [ip == NULL || ip[0] == '\\0' || port == 0]"));
    EXPECT_EQ(kes_mcast_socket_destory(rx), 0);
    EXPECT_EQ(kes_mcast_socket_destory(tx), 0);
}

} // namespace
