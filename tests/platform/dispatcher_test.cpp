// The emulated cloud's SDK thread: a reset while the thread waits for a job's deadline drops the
// job without the thread touching it again (ASan sees any use of the freed entry).
#include "dispatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

TEST(DispatcherTest, ResetWhileTheThreadWaitsForADeadline)
{
    qvemu::Dispatcher &d = qvemu::Dispatcher::get();
    std::atomic<int> dropped{0}, ran{0};
    for (int round = 0; round < 5; ++round) {
        d.schedule(300, [&dropped] { ++dropped; });
        // Give the thread a moment to start waiting on that deadline (not what is checked).
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        d.reset();
        d.schedule(0, [&ran] { ++ran; });
        ASSERT_TRUE(d.waitIdle(5000));
    }
    EXPECT_EQ(ran.load(), 5);
    EXPECT_EQ(dropped.load(), 0);
    EXPECT_EQ(d.now(), 0);
}

} // namespace
