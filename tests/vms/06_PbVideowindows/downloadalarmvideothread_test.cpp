// The tile's conversion queue: jobs in commit order, exact argument vectors, success only with
// whole outputs, and Stop() letting the running job finish while the queued ones are dropped.
#include "06_PbVideowindows/downloadalarmvideothread.h"

#include "log_capture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include "thread_spy.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace {

// A converter stand-in: records each argument vector, writes each job's last argument with the
// size it is told, and can hold the first job until released.
struct FakeConverter
{
    // The mutex guards every field below, since the converter runs on the queue's thread while the
    // test reads and changes them.
    std::mutex m;
    // The condition variable wakes the test once a job has started and wakes the converter once
    // hold is cleared.
    std::condition_variable cv;
    std::vector<std::vector<std::string>> seen;
    std::vector<bool> nullEnded;
    bool hold = false;
    bool started = false;
    int size = 6000;
    int code = 0;

    int operator()(int argc, char **argv)
    {
        std::unique_lock<std::mutex> l(m);
        std::vector<std::string> args(argv, argv + argc);
        seen.push_back(args);
        // Records whether the vector ends in a null pointer, as main's argv does.
        nullEnded.push_back(argv[argc] == nullptr);
        started = true;
        cv.notify_all();
        // The wait releases m, so the test can clear hold while the job is parked here.
        cv.wait(l, [this] { return !hold; });
        // Only a zero code writes the output. The default size of 6000 bytes is above the
        // 5120-byte minimum that the tests below show a successful job needs.
        if (code == 0) {
            QFile f(QString::fromStdString(args.back()));
            if (f.open(QIODevice::WriteOnly))
                f.write(QByteArray(size, 'v'));
        }
        return code;
    }
};

// Builds one job with the id "1" and the input "/in.m3u8", handing the queue both the argument
// vector and the outputs to check.
downloadAlarmffmpegParams job(const QString &out, const QByteArray &key = "k")
{
    alarmclip::SaveJob j = alarmclip::oneOutputJob("1", key, "/in.m3u8", out);
    return {j.args, j.outputs};
}

// Events are processed in 5 ms slices so that signals queued from the worker thread reach the
// spies. The final re-check counts a condition met on the last slice.
bool waitFor(const std::function<bool()> &f, int ms = 30000)
{
    for (int i = 0; i < ms / 5 && !f(); i++) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(5);
    }
    return f();
}

class AlarmQueueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The converter is set before start. Members are destroyed in reverse order, so thread
        // goes before fake and dir while its lambda still points at them.
        thread.setConverter([this](int argc, char **argv) { return fake(argc, argv); });
    }
    QString out(int i) const { return dir.filePath(QString("clip%1.mp4").arg(i)); }
    QTemporaryDir dir;
    FakeConverter fake;
    DownloadAlarmVideoThread thread;
};

TEST_F(AlarmQueueTest, JobsRunInCommitOrderWithExactVectors)
{
    velkor::test::ThreadSpy results(&thread, &DownloadAlarmVideoThread::downloadResultSignal);
    for (int i = 0; i < 3; i++)
        thread.commit(job(out(i)));
    thread.start();
    ASSERT_TRUE(waitFor([&] { return results.count() == 3; }));
    for (const auto &r : results)
        EXPECT_EQ(r.at(0).toInt(), 0);
    std::lock_guard<std::mutex> l(fake.m);
    ASSERT_EQ(fake.seen.size(), 3u);
    for (int i = 0; i < 3; i++) {
        // Every job passes 16 arguments, and the output path comes last.
        EXPECT_EQ(fake.seen[i].size(), 16u);
        EXPECT_TRUE(fake.nullEnded[i]);
        EXPECT_EQ(fake.seen[i].back(), out(i).toStdString());
    }
}

TEST_F(AlarmQueueTest, SuccessOnlyWithWholeOutputs)
{
    velkor::test::ThreadSpy results(&thread, &DownloadAlarmVideoThread::downloadResultSignal);
    thread.start();
    // 5119 bytes, one short of 5120, fails the job and its output is removed; exactly 5120
    // succeeds.
    fake.size = 5119;
    thread.commit(job(out(0)));
    ASSERT_TRUE(waitFor([&] { return results.count() == 1; }));
    EXPECT_NE(results.at(0).at(0).toInt(), 0);
    EXPECT_FALSE(QFile::exists(out(0)));
    {
        std::lock_guard<std::mutex> l(fake.m);
        fake.size = 5120;
    }
    thread.commit(job(out(1)));
    ASSERT_TRUE(waitFor([&] { return results.count() == 2; }));
    EXPECT_EQ(results.at(1).at(0).toInt(), 0);
    EXPECT_TRUE(QFile::exists(out(1)));
    {
        std::lock_guard<std::mutex> l(fake.m);
        // A nonzero converter code is reported as the result unchanged.
        fake.code = -2;
    }
    thread.commit(job(out(2)));
    ASSERT_TRUE(waitFor([&] { return results.count() == 3; }));
    EXPECT_EQ(results.at(2).at(0).toInt(), -2);
}

// A failed run leaves no part of its own behind, or the next save would take it for a saved
// clip; a file that was there before the run stays.
TEST_F(AlarmQueueTest, FailedRunRemovesOnlyWhatItWrote)
{
    // out(1) exists before the run, with 6000 bytes in it.
    QFile before(out(1));
    ASSERT_TRUE(before.open(QIODevice::WriteOnly));
    before.write(QByteArray(6000, 'k'));
    before.close();
    thread.setConverter([](int argc, char **argv) {
        // Appends to the last two arguments, both outputs of the job, then fails with -3.
        for (int i = argc - 2; i < argc; i++) {
            QFile part(QString::fromLocal8Bit(argv[i]));
            if (part.open(QIODevice::Append))
                part.write(QByteArray(100, 'p'));
        }
        return -3;
    });
    velkor::test::ThreadSpy results(&thread, &DownloadAlarmVideoThread::downloadResultSignal);
    thread.start();
    downloadAlarmffmpegParams both = job(out(0));
    both.args << QFile::encodeName(out(1));
    both.outputs << out(1);
    thread.commit(both);
    ASSERT_TRUE(waitFor([&] { return results.count() == 1; }));
    EXPECT_EQ(results.at(0).at(0).toInt(), -3);
    // out(0) was created by the failed run and is removed. out(1) was already there and stays.
    EXPECT_FALSE(QFile::exists(out(0)));
    EXPECT_TRUE(QFile::exists(out(1)));
}

TEST_F(AlarmQueueTest, StopFinishesTheRunningJobAndDropsTheQueuedOnesInOrder)
{
    velkor::test::ThreadSpy results(&thread, &DownloadAlarmVideoThread::downloadResultSignal);
    velkor::test::ThreadSpy dropped(&thread, &DownloadAlarmVideoThread::jobDropped);
    // The first job is parked inside the converter, so Stop arrives while that job is running.
    fake.hold = true;
    thread.commit(job(out(0)));
    thread.start();
    {
        std::unique_lock<std::mutex> l(fake.m);
        // Waiting for started ensures the three later commits sit in the queue rather than being
        // taken first.
        ASSERT_TRUE(fake.cv.wait_for(l, std::chrono::seconds(10), [this] { return fake.started; }));
    }
    for (int i = 1; i <= 3; i++)
        thread.commit(job(out(i)));
    thread.Stop();
    {
        std::lock_guard<std::mutex> l(fake.m);
        fake.hold = false;
    }
    fake.cv.notify_all();
    ASSERT_TRUE(thread.wait(10000));
    // The running job still reports success, and the three queued jobs are dropped in commit order
    // without reaching the converter.
    ASSERT_TRUE(waitFor([&] { return results.count() == 1 && dropped.count() == 3; }));
    EXPECT_EQ(results.at(0).at(0).toInt(), 0);
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(dropped.at(i).at(0).toString(), out(i + 1));
    EXPECT_EQ(fake.seen.size(), 1u);
    EXPECT_EQ(thread.queuedJobs(), 0);
}

TEST_F(AlarmQueueTest, TheKeyStaysOutOfTheLog)
{
    velkor::test::LogCapture log;
    velkor::test::ThreadSpy results(&thread, &DownloadAlarmVideoThread::downloadResultSignal);
    thread.commit(job(out(0), "secret-clip-key"));
    thread.start();
    ASSERT_TRUE(waitFor([&] { return results.count() == 1; }));
    // The progress line is logged, but the key passed in the arguments is not.
    EXPECT_TRUE(log.contains("ffmpegprogress  param["));
    EXPECT_FALSE(log.contains("secret-clip-key"));
}

} // namespace
