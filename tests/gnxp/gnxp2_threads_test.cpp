// Four threads share one command handle while the device pushes: every exchange gets its own
// answer (no time-outs, no foreign answers). Run under ThreadSanitizer in CI.
#include "gnxp2_sim_fixture.h"

#include <atomic>
#include <thread>

using namespace gnxp2test;

namespace {

// Adds nothing to SimTest; it only gives this test its own suite name.
class Threads : public SimTest
{
};

TEST_F(Threads, FourCallersOneHandleWhileTheDevicePushes)
{
    ASSERT_EQ(login(), 0);
    std::atomic<int> pushes{0};
    // The user pointer is the address of the local pushes counter, so each push delivered adds
    // one.
    auto onPush = [](void *, uint32_t, const void *, int, void *user) {
        static_cast<std::atomic<int> *>(user)->fetch_add(1);
    };
    kes_gnxp2_client_set_async_msg(handle, onPush, &pushes);

    constexpr int kRounds = 40;
    std::atomic<int> failures{0};
    std::atomic<bool> done{false};
    std::vector<std::thread> workers;
    // Thread t always makes the same kind of call, so keepalive, snapshot, a raw exchange and
    // info-plus-logout run side by side on one handle.
    for (int t = 0; t < 4; t++) {
        workers.emplace_back([&, t] {
            for (int i = 0; i < kRounds; i++) {
                int ret = 0;
                switch (t) {
                case 0:
                    ret = kes_gnxp2_client_send_keepalive(handle, false);
                    break;
                case 1:
                    ret = kes_gnxp2_client_preview_sanpshot(handle, i % 4, 0, false);
                    break;
                case 2: {
                    NV_RequestSet req{};
                    req.action = 24;
                    req.int_value1 = i;
                    NV_ResponseSet rsp{};
                    ret = kes_gnxp2_client_send_recv_message(handle, 100700, &req, sizeof req,
                                                             &rsp, sizeof rsp, false, 6000);
                    // Counted as a success only when the full response size came back and its
                    // result field is 1000.
                    ret = ret == int(sizeof rsp) && rsp.result == 1000 ? 0 : -1;
                    break;
                }
                default: {
                    NV_ResponseLogin info;
                    ret = kes_gnxp2_client_get_dev_info(handle, &info);
                    // Registering the push handler again while the other threads exchange and the
                    // pusher sends puts registration itself under concurrent use.
                    kes_gnxp2_client_set_async_msg(handle, onPush, &pushes);
                    if (ret == 0)
                        ret = kes_gnxp2_client_logout(handle, "admin", false) == 4 ? 0 : -1;
                    break;
                }
                }
                if (ret != 0)
                    failures++;
            }
        });
    }
    std::thread pusher([&] {
        // Alternates two message ids and bodies, one about every millisecond, until done is set or
        // 20000 pushes have gone out.
        for (int i = 0; !done && i < 20000; i++) {
            sim.push(i % 2 ? 101008u : 101041u, i % 2 ? R"({"type":8,"int_chan":1})"
                                                       : R"({"result":1000,"nnums":1})");
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    for (auto &w : workers)
        w.join();
    // On a loaded machine the callers can finish before the first push arrives: keep pushing
    // (bounded) until one has been seen.
    for (int i = 0; pushes.load() == 0 && i < 500; i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Set only after every worker has joined and a push was seen or the 5-second wait ran out, so
    // the device keeps pushing throughout.
    done = true;
    pusher.join();
    EXPECT_EQ(failures, 0);
    EXPECT_GT(pushes.load(), 0);
    EXPECT_FALSE(log.contains("recv ret[60]"));
    // Unregisters before returning, because the registered user pointer is this test's local
    // counter.
    kes_gnxp2_client_set_async_msg(handle, nullptr, nullptr);
}

} // namespace
