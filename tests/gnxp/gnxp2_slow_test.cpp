// Cases that wait out the full 6000 ms exchange time-out (label "slow"; kept few).
#include "gnxp2_sim_fixture.h"
#include "kes_gnxp2_client_cmd.h"

using namespace gnxp2test;
using gnxp2sim::Kind;

namespace {

class Slow : public SimTest
{
protected:
    int timeouts() const
    {
        int n = 0;
        for (const auto &l : log.lines())
            n += l.text.find("recv ret[60] error") != std::string::npos;
        return n;
    }
    // Preview requests that ask to stop the stream.
    int closeRequests() const
    {
        int n = 0;
        for (const auto &r : sim.requests())
            n += r.cmd == 100600 && r.intField("action") == 0;
        return n;
    }
};

// The device stops answering: the close request times out after 6 s, the line is logged and
// the sub-handle is freed anyway.
TEST_F(Slow, ClosingAPreviewOfASilentDevice)
{
    ASSERT_EQ(login(), 0);
    Collector mine;
    void *preview = kes_gnxp2_client_open_preview(handle, 0, 1, Collector::onMedia, &mine);
    ASSERT_NE(preview, nullptr);
    gnxp2sim::Reply silent;
    silent.silent = true;
    sim.script(100600, silent);
    // A lower bound holds on any machine: a busy one only waits longer.
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(kes_gnxp2_client_close_preview(preview), 0);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(5900));
    // One exchange ran out, the request was not sent again, and the connection went with it.
    EXPECT_EQ(timeouts(), 1);
    EXPECT_EQ(closeRequests(), 1);
    EXPECT_TRUE(log.contains("check [ret < 0 || RESULT_COMMON_OK != rsp_preview.result]"));
    EXPECT_TRUE(sim.waitConnections(Kind::Preview, 0, 30000));
}

// A setter whose device stays silent: -1 after the 6000 ms limit.
TEST_F(Slow, SetterAgainstASilentDevice)
{
    ASSERT_EQ(login(), 0);
    gnxp2sim::Reply silent;
    silent.silent = true;
    sim.script(100700, silent);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(kes_gnxp2_client_set_ipc_flip(handle, 0, 1, false), -1);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(5900));
    EXPECT_TRUE(log.contains("ret[-1] rsp_ns.result[0]"));
}

} // namespace
