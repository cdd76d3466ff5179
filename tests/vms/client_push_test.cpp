// The real client as its own process, signed in by its stored login: the emulated cloud inside it
// runs its own mosquitto on loopback, and a push published to that broker from outside reaches
// the client's session, which refreshes its device lists.
#include "13_LoginPage/cloud_flow_fixture.h"
#include "event_wait.h"
#include "mqtt_test_broker.h"
#include "real_client.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>

using velkor::test::CloudFlowTest;
using velkor::test::MqttTestBroker;
using velkor::test::kClientStartMs;

namespace {

QByteArray fileText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int countLines(const QString &journal, const QString &pattern)
{
    const QRegularExpression re(pattern);
    int n = 0;
    for (const QByteArray &line : fileText(journal).split('\n'))
        n += re.match(QString::fromUtf8(line)).hasMatch() ? 1 : 0;
    return n;
}

// Processes whose command line names something below dir (the broker's configuration).
int processesUsing(const QString &dir)
{
    int n = 0;
    for (const QString &pid : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool numeric = false;
        pid.toInt(&numeric);
        if (numeric && fileText("/proc/" + pid + "/cmdline").contains(QFile::encodeName(dir)))
            ++n;
    }
    return n;
}

} // namespace

class ClientPush : public CloudFlowTest
{
};

TEST_F(ClientPush, PushThroughTheCloudsBrokerReachesTheRealClient)
{
    // A stored login with automatic sign-in, as a previous run of the demo leaves it.
    session()->form()->IOTLogin_checkBox->setChecked(true);
    ASSERT_TRUE(passwordLogin());
    settle();
    ASSERT_FALSE(ConfigInfo::GetInstance()->getUserToken().isEmpty());

    const QString journal = path("journal.txt");
    const QString tmp = path("tmp");
    ASSERT_TRUE(QDir().mkpath(tmp));
    QProcess client;
    QProcessEnvironment env = velkor::test::clientEnvironment(home(), journal);
    env.insert("TMPDIR", tmp);
    env.remove("VELKOR_MOSQUITTO");
    client.setProcessEnvironment(env);
    client.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    client.setStandardOutputFile(QProcess::nullDevice());
    client.start(velkor::test::clientProgram(), QStringList());
    ASSERT_TRUE(client.waitForStarted(kClientStartMs));

    // Its session connects once it has started and signed in.
    ASSERT_TRUE(QTest::qWaitFor([&] { return countLines(journal, " event mqtt connected$") == 1; }, kClientStartMs));
    const QStringList confs = QDir(tmp).entryList({"velkor-mqtt-*"}, QDir::Dirs);
    ASSERT_EQ(confs.size(), 1);
    const QRegularExpressionMatch broker = QRegularExpression("^listener (\\d+) 127\\.0\\.0\\.1$", QRegularExpression::MultilineOption)
                                               .match(QString::fromUtf8(fileText(tmp + "/" + confs[0] + "/mosquitto.conf")));
    ASSERT_TRUE(broker.hasMatch());
    EXPECT_EQ(processesUsing(tmp), 1) << "the broker runs with its configuration under TMPDIR";
    const int lists = countLines(journal, " call getAllDeviceList$");
    ASSERT_GE(lists, 1);

    ASSERT_TRUE(MqttTestBroker::publishTo(broker.captured(1).toInt(), "emu/1234567/msg",
                                          R"({"params":{"result":{"msgid":170}}})"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return countLines(journal, " call getAllDeviceList$") == lists + 1; }, 60000));

    client.kill();
    ASSERT_TRUE(client.waitForFinished(30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return processesUsing(tmp) == 0; }, 30000)); // the broker died with it
}
