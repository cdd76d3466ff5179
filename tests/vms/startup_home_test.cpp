// The real client started with VELKOR_HOME naming an empty folder, on a virtual X server, and
// signed in with the demo account by keyboard and mouse as a user would.
#include "event_wait.h"
#include "real_client.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

bool journalHas(const QString &path, const QByteArray &kindAndName)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : f.readAll().split('\n')) {
        const int space = line.indexOf(' ');
        if (space > 0 && (line.mid(space + 1) == kindAndName || line.mid(space + 1).startsWith(kindAndName + ' ')))
            return true;
    }
    return false;
}

class Xdo
{
public:
    explicit Xdo(QString display) : m_display(std::move(display)) {}

    QString run(const QStringList &arguments) const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", m_display);
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("xdotool"), arguments);
        if (!p.waitForFinished(10000))
            p.kill();
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }

    // The visible top-level window of that size, or empty.
    QString windowOfSize(const QString &name, const QString &size) const
    {
        for (const QString &id : run({"search", "--onlyvisible", "--name", name}).split('\n', Qt::SkipEmptyParts)) {
            if (run({"getwindowgeometry", id}).contains("Geometry: " + size))
                return id;
        }
        return {};
    }

private:
    QString m_display;
};

} // namespace

TEST(StartupHome, EmptyHomeFolderStillFindsTheShippedResourcesAndSignsIn)
{
    const QString xvfb = QStandardPaths::findExecutable("Xvfb");
    if (xvfb.isEmpty() || QStandardPaths::findExecutable("xdotool").isEmpty())
        GTEST_SKIP() << "Xvfb and xdotool are needed (tools/debian-packages.txt)";

    QTemporaryDir home, scratch;
    ASSERT_TRUE(home.isValid() && scratch.isValid());
    const QString journal = scratch.filePath("journal.txt");

    // The server picks a free display itself and writes its number to standard output.
    QProcess server;
    server.start(xvfb, {"-displayfd", "1", "-screen", "0", "1280x800x24", "-nolisten", "tcp"});
    ASSERT_TRUE(server.waitForStarted(60000));
    QByteArray number;
    for (int i = 0; i < 600 && !number.contains('\n'); ++i) {
        server.waitForReadyRead(100);
        number += server.readAllStandardOutput();
    }
    ASSERT_TRUE(number.contains('\n')) << "Xvfb gave no display number";
    const QString display = ":" + QString::fromLatin1(number.trimmed());

    QProcess client;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("QT_QPA_PLATFORM");
    env.insert("DISPLAY", display);
    env.insert("VELKOR_HOME", home.path());
    env.insert("VELKOR_CLOUD_JOURNAL", journal);
    client.setProcessEnvironment(env);
    client.setWorkingDirectory(scratch.path());
    client.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    client.start(velkor::test::clientProgram(), QStringList());
    ASSERT_TRUE(client.waitForStarted(60000));

    const Xdo xdo(display);
    QString login;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !(login = xdo.windowOfSize("Velkor", "520x534")).isEmpty(); }, velkor::test::kClientStartMs));
    // Account and password fields of the login window, then Return.
    xdo.run({"mousemove", "--window", login, "259", "240", "click", "1"});
    xdo.run({"type", "--delay", "5", "demo@velkor.test"});
    xdo.run({"mousemove", "--window", login, "259", "336", "click", "1"});
    xdo.run({"type", "--delay", "5", "Velkor-demo-2026"});
    xdo.run({"key", "Return"});

    ASSERT_TRUE(QTest::qWaitFor([&] { return journalHas(journal, "answer getAllDeviceList"); }, velkor::test::kClientStartMs));
    EXPECT_TRUE(journalHas(journal, "answer login"));

    client.kill();
    client.waitForFinished(5000);
    server.kill();
    server.waitForFinished(5000);

    // Settings and logs went to the home; the shipped resources were read where they are.
    QDir dir(home.path());
    EXPECT_TRUE(dir.exists("vms_config.json"));
    EXPECT_TRUE(dir.exists("log"));
    EXPECT_FALSE(dir.exists("rc"));
    EXPECT_FALSE(dir.exists("qss"));
}
