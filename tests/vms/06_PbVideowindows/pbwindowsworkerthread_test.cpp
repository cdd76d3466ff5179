// The LAN download queue with recording loader calls: one download at a time, oldest first, the
// next one only after the loader reports its download closed; unstarted it does nothing.
#include "06_PbVideowindows/pbwindowsworkerthread.h"
#include "../01_DeviceTree/tree_fixture.h"

#include <QMutex>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

struct Recorded
{
    QMutex lock;
    std::vector<std::string> calls;
    std::vector<std::function<void()>> closers;
    size_t count()
    {
        QMutexLocker l(&lock);
        return calls.size();
    }
};

DownloadDevice *loader(quintptr n) { return reinterpret_cast<DownloadDevice *>(n); }
CameraDevice *camera(quintptr n) { return reinterpret_cast<CameraDevice *>(n); }

PbWindowsWorkerThread::LoaderCalls recording(Recorded &r)
{
    PbWindowsWorkerThread::LoaderCalls c;
    c.open = [&r](DownloadDevice *l, CameraDevice *cam) {
        QMutexLocker lock(&r.lock);
        r.calls.push_back("open " + std::to_string(quintptr(l)) + " " + std::to_string(quintptr(cam)));
    };
    c.start = [&r](DownloadDevice *l, int s, int e, CameraDevice *, const char *text) {
        QMutexLocker lock(&r.lock);
        r.calls.push_back("start " + std::to_string(quintptr(l)) + " " + std::to_string(s) + "-" + std::to_string(e) +
                          " " + text);
    };
    c.whenClosed = [&r](DownloadDevice *, std::function<void()> done) {
        QMutexLocker lock(&r.lock);
        r.closers.push_back(done);
    };
    return c;
}

TEST(PbWindowsWorkerThread, OneDownloadAtATimeOldestFirst)
{
    Recorded r;
    PbWindowsWorkerThread worker;
    worker.setLoaderCalls(recording(r));
    worker.addTask({loader(1), 100, 200, camera(7), "a.mp4"});
    worker.addTask({loader(2), 300, 400, camera(8), "b.mp4"});
    worker.start();
    ASSERT_TRUE(velkor::test::waitUntil([&] { return r.count() == 2; }));
    EXPECT_TRUE(worker.isBusy());
    EXPECT_EQ(worker.pendingTasks(), 1);
    QThread::msleep(300);
    ASSERT_EQ(r.count(), 2u) << "the second waits for the first to close";
    {
        QMutexLocker lock(&r.lock);
        EXPECT_EQ(r.calls[0], "open 1 7");
        EXPECT_EQ(r.calls[1], "start 1 100-200 a.mp4");
        r.closers.at(0)();
    }
    ASSERT_TRUE(velkor::test::waitUntil([&] { return r.count() == 4; }));
    EXPECT_EQ(worker.pendingTasks(), 0); // not under r.lock: the worker calls the loader under its own
    QMutexLocker lock(&r.lock);
    EXPECT_EQ(r.calls[3], "start 2 300-400 b.mp4");
}

// A loader may report its close twice (cancel, then stop): the late second report of the first
// download must not start the third while the second runs.
TEST(PbWindowsWorkerThread, ASecondCloseReportOfOneDownloadFreesNothing)
{
    Recorded r;
    PbWindowsWorkerThread worker;
    worker.setLoaderCalls(recording(r));
    for (quintptr n = 1; n <= 3; ++n)
        worker.addTask({loader(n), int(n), int(n) + 1, camera(n), "f"});
    worker.start();
    ASSERT_TRUE(velkor::test::waitUntil([&] { return r.count() == 2; }));
    std::function<void()> first;
    {
        QMutexLocker lock(&r.lock);
        first = r.closers.at(0);
    }
    first();
    ASSERT_TRUE(velkor::test::waitUntil([&] { return r.count() == 4; }));
    first();
    QThread::msleep(300);
    EXPECT_EQ(r.count(), 4u) << "the third waits for the second to close";
    EXPECT_TRUE(worker.isBusy());
    EXPECT_EQ(worker.pendingTasks(), 1);
}

TEST(PbWindowsWorkerThread, UnstartedOrStoppedQueueDoesNothing)
{
    Recorded r;
    {
        PbWindowsWorkerThread worker;
        worker.setLoaderCalls(recording(r));
        worker.addTask({loader(1), 1, 2, camera(1), ""});
        QThread::msleep(150);
        EXPECT_EQ(r.count(), 0u);
        worker.stop();
        worker.start(); // returns at once: the run flag is clear
        EXPECT_TRUE(worker.wait(30000));
    } // the destructor of a started worker joins it
    EXPECT_EQ(r.count(), 0u);
}

} // namespace
