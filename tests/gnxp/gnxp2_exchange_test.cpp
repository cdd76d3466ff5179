// The request exchange over a real connection to the device simulator: time-outs, late,
// doubled, mismatched and oversize answers, faults in front of a packet, and calls from the
// handle's own pump thread.
#include "gnxp2_sim_fixture.h"

#include <atomic>
#include <chrono>

using namespace gnxp2test;
using gnxp2sim::Kind;
using gnxp2sim::Reply;

namespace {

class Exchange : public SimTest
{
protected:
    void SetUp() override
    {
        SimTest::SetUp();
        ASSERT_EQ(login(), 0);
    }
    // A Set request (100700) answered into a 16-byte NV_ResponseSet.
    int set(int timeoutMs, NV_ResponseSet *rsp, uint32_t lrsp = sizeof(NV_ResponseSet))
    {
        NV_RequestSet req;
        memset(&req, 0, sizeof req);
        req.action = 4;
        req.int_value1 = 1;
        return kes_gnxp2_client_send_recv_message(handle, 100700, &req, sizeof req, rsp, lrsp,
                                                  false, timeoutMs);
    }
    NV_ResponseSet rsp{};
};

TEST_F(Exchange, LateAnswerAfterAShortTimeOutIsRefused)
{
    Reply late;
    late.delayMs = 1500;
    late.uses = 1;
    sim.script(100700, late);
    EXPECT_EQ(set(300, &rsp), -1); // the answer comes later: the call did not wait for it
    EXPECT_TRUE(log.contains("msg_cmd[100700] recv ret[60] error"));
    bool named = false;
    for (const auto &l : log.lines())
        named |= l.func == "kes_gnxp2_client_send_recv_message" &&
                 l.text.find("recv ret[60]") != std::string::npos;
    EXPECT_TRUE(named);
    // The answer arrives with no request waiting and is refused.
    EXPECT_TRUE(waitLogged("check [client->m_reqid == (uint32_t)-1 || msg_len > client->m_lrsp]"));
    // The handle goes on clean.
    EXPECT_EQ(set(5000, &rsp), int(sizeof rsp));
    EXPECT_EQ(rsp.result, 1000);
}

TEST_F(Exchange, FaultsInFrontOfTheAnswerAreSkipped)
{
    struct Row
    {
        const char *name;
        Reply reply;
    } rows[4];
    rows[0].name = "garbage";
    rows[0].reply.garbage = std::string("\x01\x02NV garbage NVN", 17);
    rows[1].name = "bad check sum";
    rows[1].reply.badChecksumBefore = true;
    rows[2].name = "overflowing lengths";
    rows[2].reply.overflowBefore = true;
    rows[3].name = "answer twice";
    rows[3].reply.times = 2;
    for (Row &row : rows) {
        row.reply.uses = 1;
        row.reply.result = 1000;
        sim.script(100700, row.reply);
        rsp.result = 0;
        EXPECT_EQ(set(5000, &rsp), int(sizeof rsp)) << row.name;
        EXPECT_EQ(rsp.result, 1000) << row.name;
    }
    // The doubled answer, read before the next request was sent, does not answer it.
    Reply next;
    next.result = 1004;
    next.uses = 1;
    sim.script(100700, next);
    EXPECT_EQ(set(5000, &rsp), int(sizeof rsp));
    EXPECT_EQ(rsp.result, 1004);
}

// Sound form: an answer with another code is dropped and the wait goes on, so a late answer of
// an earlier request never completes this one.
TEST_F(Exchange, AnswerWithAnotherCodeIsDroppedAndTheWaitGoesOn)
{
    Reply stray;
    stray.strayCodeBefore = 100801;
    stray.result = 1004;
    stray.uses = 1;
    sim.script(100700, stray);
    EXPECT_EQ(set(5000, &rsp), int(sizeof rsp));
    EXPECT_EQ(rsp.result, 1004);
    EXPECT_TRUE(log.contains("check [cmd != client->m_reqid + 1]"));
    EXPECT_TRUE(log.contains("mm_reqid[100700] msg_cmd[100801]"));

    Reply wrong;
    wrong.code = 100801;
    wrong.uses = 1;
    sim.script(100700, wrong);
    EXPECT_EQ(set(300, &rsp), -1);
}

TEST_F(Exchange, AnswerLargerThanTheCallersBuffer)
{
    char small[8];
    EXPECT_EQ(set(5000, reinterpret_cast<NV_ResponseSet *>(small), sizeof small), -1);
    EXPECT_TRUE(log.contains("msg_cmd[100700] recv ret[0] error"));
    EXPECT_TRUE(log.contains("m_lmsg[16]"));
    EXPECT_TRUE(log.contains("r_lrsp[8]"));
}

TEST_F(Exchange, ArgumentChecks)
{
    NV_RequestVersion v{NV_BODY_VERSION};
    EXPECT_EQ(kes_gnxp2_client_send_recv_message(nullptr, 100104, &v, 4, &rsp, 4, false, 100), -1);
    EXPECT_TRUE(log.contains("check [!handle]"));
    EXPECT_EQ(kes_gnxp2_client_send_recv_message(handle, 100104, nullptr, 4, &rsp, 4, false, 100), -1);
    EXPECT_TRUE(log.contains("check [!msg]"));
    EXPECT_EQ(kes_gnxp2_client_send_recv_message(handle, 100104, &v, 4, nullptr, 4, false, 100), -1);
    EXPECT_TRUE(log.contains("check [!prsp && !async]"));
    EXPECT_EQ(kes_gnxp2_client_send_recv_message_dat(handle, 100104, &v, -1, nullptr, 0, &rsp, 4,
                                                     false, 100), -1);
    EXPECT_TRUE(log.contains("check [msg_len < 0 || lrsp < 0]"));
    EXPECT_EQ(kes_gnxp2_client_send_message(handle, 101044, &v, -1, nullptr, 0), -1);
    EXPECT_TRUE(log.contains("check [msg_len < 0]"));
    // An unknown request code can not be written: refused at once.
    EXPECT_EQ(kes_gnxp2_client_send_recv_message(handle, 4242, &v, 4, &rsp, 4, false, 5000), -1);
    EXPECT_TRUE(log.contains("check [ret <= 0]"));
}

// Asynchronous requests are queued (0) and their answer goes to the async message callback.
TEST_F(Exchange, AsyncRequestAnswerReachesTheCallback)
{
    kes_gnxp2_client_set_async_msg(handle, Collector::onPush, &events);
    NV_RequestSet req{};
    req.action = 188;
    EXPECT_EQ(kes_gnxp2_client_send_recv_message(handle, 100700, &req, sizeof req, nullptr, 0,
                                                 true, 5000), 0);
    EXPECT_TRUE(events.waitFor([&] { return !events.pushes.empty(); }));
    EXPECT_EQ(events.pushes[0], 100701u);
    EXPECT_EQ(sim.push(101008, R"({"type":8,"int_chan":1,"int_value1":1})"), 1);
    EXPECT_TRUE(events.waitFor([&] { return events.pushes.size() == 2; }));
    EXPECT_EQ(events.pushes[1], 101008u);
}

struct Reentry
{
    void *handle;
    std::atomic<int> result{0};
    std::atomic<long long> ms{-1};
};

// A call made on the handle's own pump thread would wait for an answer only that thread could
// deliver: it returns -1 at once.
TEST_F(Exchange, CallFromTheHandlesOwnCallbackFailsAtOnce)
{
    Reentry r;
    r.handle = handle;
    kes_gnxp2_client_set_async_msg(
        handle,
        [](void *, uint32_t, const void *, int, void *user) {
            auto *r = static_cast<Reentry *>(user);
            auto start = std::chrono::steady_clock::now();
            r->result = kes_gnxp2_client_send_keepalive(r->handle, false);
            r->ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - start)
                        .count();
        },
        &r);
    sim.push(101008, R"({"type":8})");
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (r.ms < 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(r.result, -1);
    EXPECT_GE(r.ms, 0); // answered: refused on the pump's own thread, not left to time out
    EXPECT_TRUE(log.contains("check [client_on_own_pump(client)]"));
    kes_gnxp2_client_set_async_msg(handle, nullptr, nullptr);
    EXPECT_EQ(kes_gnxp2_client_send_keepalive(handle, false), 0);
}

TEST_F(Exchange, DestroyWhileConnectedIsRefusedAndTheHandleStillWorks)
{
    EXPECT_EQ(kes_gnxp2_client_destory(handle), -1);
    EXPECT_TRUE(log.contains("check [kes_client_destory(client->client) != 0]"));
    EXPECT_EQ(kes_gnxp2_client_send_keepalive(handle, false), 0);
    EXPECT_EQ(kes_gnxp2_client_destory(nullptr), -1);
}

TEST_F(Exchange, LostConnection)
{
    sim.closeAll();
    EXPECT_TRUE(events.waitFor([&] { return events.disconnects == 1; }));
    // Not sent, or (sent just before the pump ended) not answered.
    EXPECT_EQ(kes_gnxp2_client_send_keepalive(handle, false), -1);
}

} // namespace
