// Two clients started on the same home folder: the second ends at once, before it shows a login
// window or a tray icon; a lock left by a killed client does not keep the next one out.
#include "home_test.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using velkor::test::HomeTest;

namespace {

bool journalHas(const QString &path, const QByteArray &call)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.readAll().contains(" call " + call);
}

class InstanceLock : public HomeTest
{
protected:
    std::unique_ptr<QProcess> start(const QString &journal, const QStringList &arguments = {})
    {
        auto client = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("VELKOR_HOME", home());
        env.insert("VELKOR_CLOUD_JOURNAL", journal);
        client->setProcessEnvironment(env);
        client->setProcessChannelMode(QProcess::ForwardedChannels);
        client->start(QCoreApplication::applicationDirPath() + "/Velkor", arguments);
        EXPECT_TRUE(client->waitForStarted(10000));
        return client;
    }
};

} // namespace

TEST_F(InstanceLock, SecondClientOnTheSameHomeEndsBeforeItsLoginWindow)
{
    copyResources();
    auto first = start(path("first.txt"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return journalHas(path("first.txt"), "getQrCodeInfo"); }, 20000));

    auto second = start(path("second.txt"));
    ASSERT_TRUE(second->waitForFinished(10000)) << "the second client kept running";
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_FALSE(journalHas(path("second.txt"), "qvplayer_init"));
    EXPECT_EQ(first->state(), QProcess::Running);

    // A killed client leaves its lock behind; the next start takes it over.
    first->kill();
    first->waitForFinished(5000);
    auto third = start(path("third.txt"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return journalHas(path("third.txt"), "getQrCodeInfo"); }, 20000));
    third->kill();
    third->waitForFinished(5000);
}

TEST_F(InstanceLock, RestartedClientWaitsForTheOneThatStartedIt)
{
    copyResources();
    auto first = start(path("first.txt"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return journalHas(path("first.txt"), "qvplayer_init"); }, 20000));
    auto restarted = start(path("restarted.txt"), {"--restarted", "--reason=auto-restart"});
    QTest::qWait(1500);
    EXPECT_EQ(restarted->state(), QProcess::Running) << "gave up while the first still ran";
    EXPECT_FALSE(journalHas(path("restarted.txt"), "qvplayer_init"));
    first->kill();
    first->waitForFinished(5000);
    EXPECT_TRUE(QTest::qWaitFor([&] { return journalHas(path("restarted.txt"), "qvplayer_init"); }, 20000));
    restarted->kill();
    restarted->waitForFinished(5000);
}
