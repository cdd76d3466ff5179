// A cloud download row against scripted progress answers of the emulated cloud: failure,
// progress to 100, answers that are not JSON, the stop call for one and two lenses, the cancel
// button, and a row destroyed while its poll and its answers are on their way.
#include "clipdownload_fixture.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QSignalSpy>

using namespace velkor::test;

namespace {

using RowTest = ClipDownloadTest;

TEST_F(RowTest, FailureAnswerEndsTheRowInterruptedWithoutMovingTheBar)
{
    QVPlayer player;
    name(player, "CAM1");
    scriptCode(-1);
    auto r = row(&player);
    QSignalSpy end(r.get(), &DownloadVideo::sendDownloadIsEnd);
    ASSERT_TRUE(waitUntil([&] { return ended(r.get()); }));
    EXPECT_TRUE(r->isInterrupted());
    EXPECT_EQ(r->endLabel()->text(), QString::fromUtf8("已中断"));
    EXPECT_EQ(r->endLabel()->styleSheet(), QStringLiteral("color: #FF4937;"));
    EXPECT_EQ(r->progressBar()->value(), 0);
    EXPECT_EQ(end.count(), 1);
    ASSERT_TRUE(waitCalls("player.stop_crop_history", 1));
    ASSERT_TRUE(waitUntil([&] { return !r->pollThread()->isRunning(); }));
    settle();
    EXPECT_EQ(calls("player.stop_crop_history").size(), 1u);
    EXPECT_EQ(calls("player.stop_crop_history_multi").size(), 0u);
}

TEST_F(RowTest, ProgressMovesTheBarAndOneHundredEndsTheCutOnce)
{
    QVPlayer player;
    name(player, "CAM1");
    for (int p : {10, 55})
        script(percent(p));
    script("downloadpercent 77"); // not JSON: ignored, polling goes on
    script("{}");                 // no percent: the bar stays
    script(percent(100));
    auto r = row(&player);
    QSignalSpy values(r->progressBar(), &QProgressBar::valueChanged);
    QSignalSpy end(r.get(), &DownloadVideo::sendDownloadIsEnd);
    ASSERT_TRUE(waitUntil([&] { return ended(r.get()); }));
    QList<int> seen;
    for (const QList<QVariant> &a : values)
        seen << a.at(0).toInt();
    EXPECT_EQ(seen, (QList<int>{10, 55, 100}));
    EXPECT_FALSE(r->isInterrupted());
    EXPECT_EQ(r->endLabel()->text(), QString::fromUtf8("已完成"));
    EXPECT_EQ(r->endLabel()->styleSheet(), QStringLiteral("color: #DDDDDD;"));
    ASSERT_TRUE(waitUntil([&] { return !r->pollThread()->isRunning(); }));
    settle();
    const size_t polls = calls("player.crop_precent").size();
    EXPECT_GE(polls, 5u);
    QTest::qWait(150);
    settle();
    EXPECT_EQ(calls("player.crop_precent").size(), polls) << "polling stops at 100";
    EXPECT_EQ(end.count(), 1);
    EXPECT_EQ(calls("player.stop_crop_history").size(), 1u);
}

TEST_F(RowTest, TwoLensCameraStopsBothFiles)
{
    QVPlayer player;
    name(player, "DUO1");
    script(percent(100));
    auto r = row(&player);
    ASSERT_TRUE(waitUntil([&] { return ended(r.get()); }));
    ASSERT_TRUE(waitCalls("player.stop_crop_history_multi", 1));
    settle();
    EXPECT_EQ(calls("player.stop_crop_history").size(), 0u);
}

TEST_F(RowTest, CancelStopsTheCutAndAsksToBeRemoved)
{
    QVPlayer player;
    name(player, "CAM1");
    qvemu::control().holdAnswers("player.crop_precent"); // a cut that runs on
    auto r = row(&player);
    ASSERT_TRUE(waitCalls("player.crop_precent", 1)); // one request in flight at a time
    QSignalSpy remove(r.get(), &DownloadVideo::sendDeleteCurrWgt);
    r->button()->click();
    EXPECT_TRUE(r->getCurrVideoIsFinish());
    EXPECT_TRUE(r->isInterrupted());
    EXPECT_EQ(r->endLabel()->text(), QString::fromUtf8("已中断"));
    ASSERT_EQ(remove.count(), 1);
    EXPECT_EQ(remove.at(0).at(0).value<DownloadVideo *>(), r.get());
    ASSERT_TRUE(waitUntil([&] { return !r->pollThread()->isRunning(); }));
    ASSERT_TRUE(waitCalls("player.stop_crop_history", 1));

    // Pressed again on the ended row: only the removal.
    r->button()->click();
    EXPECT_EQ(remove.count(), 2);
    settle();
    EXPECT_EQ(calls("player.stop_crop_history").size(), 1u);
    qvemu::control().holdAnswers("player.crop_precent", false);
}

TEST_F(RowTest, RowDestroyedWhilePollingJoinsItsThreadAndDropsLateAnswers)
{
    QVPlayer player;
    name(player, "CAM1");
    // Answers arrive late: every poll's answer is still on its way when the row goes.
    qvemu::control().setLatency("player.crop_precent", 150);
    for (int i = 0; i < 20; ++i)
        script(percent(10 + i));
    for (int round = 0; round < 5; ++round) {
        auto r = row(&player, 20);
        ASSERT_TRUE(waitCalls("player.crop_precent", size_t(2 * (round + 1))));
        r.reset(); // joins and deletes the poll thread
    }
    // The late answers find nothing to talk to.
    QTest::qWait(300);
    settle();
    // A row whose poll sleeps for a minute also goes at once: it is woken, not waited out.
    auto slow = row(&player, 60000);
    ASSERT_TRUE(waitUntil([&] { return slow->pollThread()->isRunning(); }));
    QElapsedTimer t;
    t.start();
    slow.reset();
    EXPECT_LT(t.elapsed(), 30000);
    settle();
    // Every row that went while its cut ran stopped it.
    EXPECT_GE(calls("player.stop_crop_history").size(), 6u);
}

} // namespace
