// Two clients started on the same home folder: the second ends at once, before it shows a login
// window or a tray icon; a lock left by a killed client does not keep the next one out.
#include "event_wait.h"
#include "home_test.h"
#include "real_client.h"
#include "instancelock.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

#include <QLocalSocket>

#include <atomic>
#include <memory>
#include <thread>

using velkor::test::HomeTest;

namespace {

using velkor::test::kClientStartMs;

bool journalHas(const QString &path, const QByteArray &call)
{
    return velkor::test::journalCallCount(path, call) > 0;
}

class InstanceLock : public HomeTest
{
protected:
    std::unique_ptr<QProcess> start(const QString &journal, const QStringList &arguments = {})
    {
        auto client = std::make_unique<QProcess>();
        client->setProcessEnvironment(velkor::test::clientEnvironment(home(), journal));
        client->setProcessChannelMode(QProcess::ForwardedOutputChannel);
        client->start(velkor::test::clientProgram(), arguments);
        EXPECT_TRUE(client->waitForStarted(kClientStartMs));
        return client;
    }
};

} // namespace

TEST_F(InstanceLock, SecondClientOnTheSameHomeEndsBeforeItsLoginWindow)
{
    copyResources();
    auto first = start(path("first.txt"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return journalHas(path("first.txt"), "getQrCodeInfo"); }, kClientStartMs));

    // The first client answers once its event loop runs (slow to reach on a loaded machine).
    ASSERT_TRUE(velkor::askRunningClientForward(home(), kClientStartMs));
    auto second = start(path("second.txt"));
    ASSERT_TRUE(second->waitForFinished(kClientStartMs)) << "the second client kept running";
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_FALSE(journalHas(path("second.txt"), "qvplayer_init"));
    // The user who started it again sees the running client's window come forward.
    const QByteArray said = second->readAllStandardError();
    EXPECT_TRUE(said.contains("the running client on this home brought its window forward")) << said.toStdString();
    EXPECT_EQ(first->state(), QProcess::Running);

    // A killed client leaves its lock behind; the next start takes it over.
    first->kill();
    first->waitForFinished(5000);
    auto third = start(path("third.txt"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return journalHas(path("third.txt"), "getQrCodeInfo"); }, kClientStartMs));
    third->kill();
    third->waitForFinished(5000);
}

TEST_F(InstanceLock, RestartedClientWaitsForTheOneThatStartedIt)
{
    copyResources();
    auto first = start(path("first.txt"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return journalHas(path("first.txt"), "qvplayer_init"); }, kClientStartMs));
    auto restarted = start(path("restarted.txt"), {"--restarted", "--reason=auto-restart"});
    QTest::qWait(1500);
    EXPECT_EQ(restarted->state(), QProcess::Running) << "gave up while the first still ran";
    EXPECT_FALSE(journalHas(path("restarted.txt"), "qvplayer_init"));
    first->kill();
    first->waitForFinished(5000);
    EXPECT_TRUE(QTest::qWaitFor([&] { return journalHas(path("restarted.txt"), "qvplayer_init"); }, kClientStartMs));
    restarted->kill();
    restarted->waitForFinished(5000);
}

TEST_F(InstanceLock, ASecondStartThatGetsNoAnswerShowsANoticeBeforeEnding)
{
    copyResources();
    // This process holds the home and answers nobody, as a hung client would.
    ASSERT_TRUE(velkor::claimHome(home(), 0));
    auto second = start(path("second.txt"));
    ASSERT_TRUE(second->waitForFinished(kClientStartMs));
    EXPECT_EQ(second->exitCode(), 0);
    const QByteArray err = second->readAllStandardError();
    EXPECT_TRUE(err.contains("did not answer: a notice says it runs")) << err.toStdString();
    EXPECT_FALSE(journalHas(path("second.txt"), "qvplayer_init"));
}

TEST_F(InstanceLock, TheRunningClientAnswersAShowRequestOnly)
{
    int brought = 0;
    velkor::listenForSecondStarts(home(), [&brought] { ++brought; });
    auto ask = [this](const QByteArray &request) {
        std::atomic<bool> done{false};
        QByteArray answer;
        std::thread peer([&] {
            QLocalSocket s;
            s.connectToServer(home() + "/velkor.sock");
            if (s.waitForConnected(5000)) {
                s.write(request);
                s.waitForBytesWritten(5000);
                while (s.waitForReadyRead(2000))
                    answer += s.readAll();
            }
            done = true;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 30000));
        peer.join();
        return answer;
    };
    EXPECT_EQ(ask("hello\n"), QByteArray());
    EXPECT_EQ(brought, 0);
    EXPECT_EQ(ask("show\n"), QByteArray("shown\n"));
    EXPECT_EQ(brought, 1);

    // The asking side, as a second start runs it, sees the answer.
    std::atomic<bool> done{false}, answered{false};
    std::thread second([&] {
        answered = velkor::askRunningClientForward(home(), 30000);
        done = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 30000));
    second.join();
    EXPECT_TRUE(answered);
    EXPECT_EQ(brought, 2);
}
