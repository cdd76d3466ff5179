// The reachability check: only a checked IPv4 address reaches ping, as one argument and without
// a shell, and a ping that does not end is stopped. A stand-in "ping" on PATH records its
// arguments and answers as told.
#include "04_DeviceAdd/ipportsearchpage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>

#include "log_capture.h"

namespace {

class JudgementIp : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QFile script(dir.filePath("ping"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\n"
                     "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$FAKE_PING_ARGS\"\n"
                     "if [ -n \"$FAKE_PING_HANG\" ]; then echo $$ > \"$FAKE_PING_HANG\"; exec sleep 600; fi\n"
                     "printf '%s\\n' \"$FAKE_PING_OUT\"\n");
        script.close();
        // Owner execute permission lets the PATH lookup run the script.
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        oldPath = qgetenv("PATH");
        // The temporary directory goes first on PATH, so its ping is found before any system one.
        qputenv("PATH", dir.path().toLocal8Bit() + ":" + oldPath);
        qputenv("FAKE_PING_ARGS", argsFile().toLocal8Bit());
        qputenv("FAKE_PING_OUT", "64 bytes from 10.0.0.1: icmp_seq=1 ttl=64 time=0.1 ms");
        // Hanging is off unless a test turns it on.
        qunsetenv("FAKE_PING_HANG");
    }
    void TearDown() override { qputenv("PATH", oldPath); }

    QString argsFile() const { return dir.filePath("args"); }
    // Returns an empty list when the args file is missing, which is how a test tells that ping
    // never ran.
    QStringList args() const
    {
        QFile f(argsFile());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    }

    QTemporaryDir dir;
    QByteArray oldPath;
};

TEST_F(JudgementIp, AnAnsweringAddressIsReachable)
{
    const struct
    {
        const char *typed, *sent, *output;
        bool reachable;
    } cases[] = {
        {"10.0.0.1", "10.0.0.1", "64 bytes from 10.0.0.1: icmp_seq=1 ttl=64 time=0.1 ms", true},
        {"192.168.001.010", "192.168.1.10", "Reply from 192.168.1.10: bytes=32 time<1ms TTL=64", true},
        {" 10.0.0.1 ", "10.0.0.1", "1 packets transmitted, 0 received, 100% packet loss", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        // Removing the file per case stops a stale file from the previous case passing the
        // argument check.
        QFile::remove(argsFile());
        qputenv("FAKE_PING_OUT", c.output);
        EXPECT_EQ(judgementIp(c.typed), c.reachable);
        // The address reaches ping normalized: leading zeros and surrounding blanks are gone.
        // Reachability follows the printed output, so the packet-loss line counts as unreachable.
        EXPECT_EQ(args(), (QStringList{"-c", "1", "-W", "2", c.sent}));
    }
}

TEST_F(JudgementIp, AnythingButAnIpv4AddressNeverReachesPing)
{
    for (const char *typed : {"", "0.0.0", "1.2.3.4.5", "256.1.1.1", "10.0.0.1 -f", "10.0.0.1;touch x",
                              "-c 100 10.0.0.1", "$(reboot)", "10.0.0.1\n10.0.0.2", "1.2.3.+4", "0x7f.0.0.1"}) {
        SCOPED_TRACE(typed);
        EXPECT_FALSE(judgementIp(typed));
        // Each rejected input is refused before any process starts, so no args file is ever
        // written.
        EXPECT_FALSE(QFile::exists(argsFile()));
    }
}

TEST_F(JudgementIp, APingThatDoesNotEndIsStopped)
{
    const QString pidFile = dir.filePath("pid");
    qputenv("FAKE_PING_HANG", pidFile.toLocal8Bit());
    velkor::test::LogCapture log;
    EXPECT_FALSE(judgementIp("10.0.0.1"));
    EXPECT_TRUE(log.contains("judgementIp: ping did not end, killed"));
    // Killed and reaped, not left running for its ten minutes.
    QFile f(pidFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const pid_t pid = f.readAll().trimmed().toInt();
    ASSERT_GT(pid, 0);
    errno = 0;
    // kill with signal 0 failing with ESRCH means the process is gone. A zombie still answers, so
    // this also shows it was reaped.
    EXPECT_EQ(::kill(pid, 0), -1);
    EXPECT_EQ(errno, ESRCH);
}

TEST_F(JudgementIp, NoPingProgramMeansUnreachable)
{
    // PATH now holds only a directory that does not exist, so no ping program can be found.
    qputenv("PATH", dir.filePath("none").toLocal8Bit());
    EXPECT_FALSE(judgementIp("10.0.0.1"));
}

} // namespace
