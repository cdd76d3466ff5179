// The exit-code-777 restart with the real client: a stored login the cloud no longer accepts
// logs the account out, the main window ends the run with 777, and the client starts itself
// again as a new process with the restart arguments.
#include "config/configinfo.h"
#include "event_wait.h"
#include "home_test.h"
#include "real_client.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/types.h>

using velkor::test::HomeTest;
using velkor::test::kClientStartMs;

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The client processes whose environment names this home, with their arguments.
QList<QPair<pid_t, QStringList>> clientsOf(const QString &home, const QString &program)
{
    QList<QPair<pid_t, QStringList>> out;
    const QByteArray homeEntry = "VELKOR_HOME=" + QFile::encodeName(home);
    const QStringList pids = QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &pid : pids) {
        bool numeric = false;
        const pid_t id = pid_t(pid.toLong(&numeric));
        if (!numeric)
            continue;
        const QList<QByteArray> env = readAll("/proc/" + pid + "/environ").split('\0');
        if (!env.contains(homeEntry))
            continue;
        QStringList args;
        for (const QByteArray &a : readAll("/proc/" + pid + "/cmdline").split('\0'))
            if (!a.isEmpty())
                args << QFile::decodeName(a);
        if (!args.isEmpty() && QFileInfo(args.first()).canonicalFilePath() == QFileInfo(program).canonicalFilePath())
            out.append({id, args});
    }
    return out;
}

} // namespace

class RealRestart : public HomeTest
{
protected:
    void TearDown() override
    {
        // A restarted client left by a failed check goes with the test.
        for (const auto &client : clientsOf(home(), program()))
            ::kill(client.first, SIGKILL);
        HomeTest::TearDown();
    }
    static QString program() { return velkor::test::clientProgram(); }
};

TEST_F(RealRestart, ExitCode777StartsTheClientAgainAsANewProcess)
{
    copyResources();
    // A stored login with automatic sign-in whose token the cloud never issued.
    ConfigInfo *config = ConfigInfo::GetInstance();
    config->setUserAccount("demo@velkor.test");
    config->setUserID(1234567);
    config->setUserToken("token-the-cloud-never-issued");
    config->setIotServer("emu-usce-01");
    config->setConfigAutomaticLogin(true);
    ASSERT_EQ(config->wirteConfig(), 0);

    const QString program = RealRestart::program();
    const QString journal = path("journal.txt");
    QProcess client;
    client.setProcessEnvironment(velkor::test::clientEnvironment(home(), journal));
    client.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    client.setStandardOutputFile(QProcess::nullDevice());
    client.start(program, QStringList());
    ASSERT_TRUE(client.waitForStarted(kClientStartMs));
    const pid_t first = pid_t(client.processId());

    // The first run launches a second process of the same executable with the restart
    // arguments, after its start, the start check and the refused token login. (Until it runs
    // the executable, a process forked to launch it looks like the first one.)
    QList<QPair<pid_t, QStringList>> restarted;
    const auto launched = [&] {
        QList<QPair<pid_t, QStringList>> out;
        for (const auto &c : clientsOf(home(), program))
            if (c.first != first && c.second.contains("--restarted"))
                out.append(c);
        return out;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return !(restarted = launched()).isEmpty() || client.state() == QProcess::NotRunning; },
                                kClientStartMs));
    ASSERT_EQ(restarted.size(), 1) << "no second process";
    const pid_t second = restarted.first().first;
    EXPECT_EQ(restarted.first().second.mid(1), (QStringList{"--restarted", "--reason=auto-restart"}));
    // The second waits 20 s for the first to leave the home. A sanitized first one on a loaded
    // machine takes longer to tear down after the launch: the second is held until the first has
    // ended, and then finds the home free. (Its wait itself is InstanceLock's test.)
    ::kill(second, SIGSTOP);
    const bool ended = client.waitForFinished(kClientStartMs);
    ::kill(second, SIGCONT);
    if (!ended)
        client.kill();
    ASSERT_TRUE(ended) << "the client did not end its run";
    // It ends by itself, with 0 once the restart was launched.
    EXPECT_EQ(client.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(client.exitCode(), 0);
    EXPECT_EQ(velkor::test::journalCallCount(journal, "logout"), 1) << "the expired login was logged out first";

    // The second, the only one left, starts the platform again.
    EXPECT_EQ(clientsOf(home(), program).size(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return velkor::test::journalCallCount(journal, "qvplayer_init") == 2; }, kClientStartMs));

    // The restarted client found no stored login: it waits at the login window, no loop.
    QTest::qWait(500);
    EXPECT_EQ(clientsOf(home(), program).size(), 1);
    ::kill(second, SIGKILL);
    ASSERT_TRUE(QTest::qWaitFor([&] { return clientsOf(home(), program).isEmpty(); }, 30000));
}
