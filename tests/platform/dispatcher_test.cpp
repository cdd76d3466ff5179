// The emulated cloud's SDK thread: a reset while the thread waits for a job's deadline drops the
// job without the thread touching it again (ASan sees any use of the freed entry); answers of a
// lane whose application has gone are dropped, not run on the SDK thread.
#include "dispatcher.h"

#include "cloud_test_util.h"

#include <QCoreApplication>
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

TEST(DispatcherTest, AClosedLaneDropsItsAnswersUntilSwitchedAgain)
{
    qvemu::Dispatcher &d = qvemu::Dispatcher::get();
    std::atomic<int> ran{0};
    auto answer = [&d, &ran] {
        d.schedule(0, [&d, &ran] { d.deliver(qvemu::Lane::Http, [&ran] { ++ran; }); });
        return d.waitIdle(5000);
    };
    ASSERT_TRUE(answer()); // never switched: run on the SDK thread
    EXPECT_EQ(ran.load(), 1);

    d.switchLane(qvemu::Lane::Http, true);
    d.closeLanes();
    EXPECT_FALSE(d.laneSwitched(qvemu::Lane::Http));
    ASSERT_TRUE(answer());
    EXPECT_EQ(ran.load(), 1) << "an answer ran after its application went";
    d.deliver(qvemu::Lane::Player, [&ran] { ++ran; }); // a lane that was never switched still runs
    EXPECT_EQ(ran.load(), 2);

    d.switchLane(qvemu::Lane::Http, false); // switched back to the SDK thread on purpose
    ASSERT_TRUE(answer());
    EXPECT_EQ(ran.load(), 3);
}

// A test's start-up switches the lanes again: answers still queued from the one before must not
// reach it.
TEST(DispatcherTest, SwitchingALaneAgainDropsTheAnswersQueuedToItsOldTarget)
{
    cloudtest::LanesRestore lanes;
    qvemu::Dispatcher &d = qvemu::Dispatcher::get();
    std::atomic<int> stale{0}, fresh{0};
    d.switchLane(qvemu::Lane::Http, true);
    d.schedule(0, [&d, &stale] { d.deliver(qvemu::Lane::Http, [&stale] { ++stale; }); });
    ASSERT_TRUE(d.waitIdle(5000)); // queued to this thread, not run yet
    d.switchLane(qvemu::Lane::Http, true);
    d.schedule(0, [&d, &fresh] { d.deliver(qvemu::Lane::Http, [&fresh] { ++fresh; }); });
    ASSERT_TRUE(d.waitIdle(5000));
    EXPECT_TRUE(cloudtest::waitFor([&fresh] { return fresh.load() == 1; }));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(stale.load(), 0);
}

} // namespace
