/*
 * Tests a network monitor that reads interfaces through a provider function. ipTable maps each up,
 * running, non-loopback interface's name to its first IPv4 address. checkIpChanges rebuilds that
 * table and emits networkIPChange once for each interface that is new or whose address changed,
 * and the constructor's first pass only fills the table. The monitor's state-change slots are also
 * checked for their exact log texts.
 */
#include "toolWidget/networkmonitor.h"

#include "log_capture.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

using Entry = NetworkInterfaceEntry;
// An interface is listed only if both flags are set.
const QNetworkInterface::InterfaceFlags kUp = QNetworkInterface::IsUp | QNetworkInterface::IsRunning;

Entry iface(const QString &name, QList<QHostAddress> addresses, QNetworkInterface::InterfaceFlags flags = kUp)
{
    return Entry{name, flags, std::move(addresses)};
}

QHostAddress ip(const char *text) { return QHostAddress(QString::fromLatin1(text)); }

// The monitor reads its interfaces from `current`, which each step of a test rewrites.
struct MonitorFixture : ::testing::Test
{
    QList<Entry> current;
    std::unique_ptr<NetworkMonitor> monitor;
    std::unique_ptr<QSignalSpy> spy;

    void start(QList<Entry> initial)
    {
        current = std::move(initial);
        // The lambda captures this and reads current on every check. current is declared before
        // monitor, so it outlives the monitor.
        monitor = std::make_unique<NetworkMonitor>([this] { return current; });
        spy = std::make_unique<QSignalSpy>(monitor.get(), &NetworkMonitor::networkIPChange);
    }
    int poll(QList<Entry> next)
    {
        current = std::move(next);
        // Cleared so the return value counts only this poll.
        spy->clear();
        // The private slot is invoked by name, and the call's result confirms the slot exists.
        EXPECT_TRUE(QMetaObject::invokeMethod(monitor.get(), "checkIpChanges"));
        return spy->count();
    }
};

TEST(NetworkMonitorTable, FirstIpv4OfUpRunningNonLoopbackInterfaces)
{
    const QList<Entry> list = {
        iface("eth0", {ip("fe80::1"), ip("10.0.0.2"), ip("10.0.0.3")}),
        iface("lo", {ip("127.0.0.1")}, kUp | QNetworkInterface::IsLoopBack),
        iface("down", {ip("10.1.0.1")}, QNetworkInterface::IsUp),
        iface("v6only", {ip("2001:db8::1")}),
        iface("empty", {}),
        iface("wlan0", {ip("192.168.1.7")}),
    };
    const QMap<QString, QString> expected = {{"eth0", "10.0.0.2"}, {"wlan0", "192.168.1.7"}};
    EXPECT_EQ(NetworkMonitor::ipTable(list), expected);
}

TEST_F(MonitorFixture, EmitsOncePerNewOrChangedInterface)
{
    start({iface("eth0", {ip("10.0.0.2")}), iface("wlan0", {ip("192.168.1.7")})});
    // Removals never emit. In "goes down" eth0 leaves the table, so in "comes back same" it counts
    // as new and emits 1. "renamed" emits 1 for wlan1. "later address" and "ipv6 added" emit
    // nothing, because the first IPv4 address is unchanged.
    const struct
    {
        const char *what;
        QList<Entry> next;
        int emits;
    } steps[] = {
        {"unchanged", {iface("eth0", {ip("10.0.0.2")}), iface("wlan0", {ip("192.168.1.7")})}, 0},
        {"one changed", {iface("eth0", {ip("10.0.0.9")}), iface("wlan0", {ip("192.168.1.7")})}, 1},
        {"two changed", {iface("eth0", {ip("10.0.0.2")}), iface("wlan0", {ip("192.168.1.8")})}, 2},
        {"later address", {iface("eth0", {ip("10.0.0.2"), ip("10.9.9.9")}), iface("wlan0", {ip("192.168.1.8")})}, 0},
        {"ipv6 added", {iface("eth0", {ip("fe80::5"), ip("10.0.0.2")}), iface("wlan0", {ip("192.168.1.8")})}, 0},
        {"goes down", {iface("eth0", {ip("10.0.0.2")}, QNetworkInterface::IsUp), iface("wlan0", {ip("192.168.1.8")})}, 0},
        {"comes back same", {iface("eth0", {ip("10.0.0.2")}), iface("wlan0", {ip("192.168.1.8")})}, 1},
        {"loses ipv4", {iface("eth0", {ip("fe80::5")}), iface("wlan0", {ip("192.168.1.8")})}, 0},
        {"disappears", {iface("wlan0", {ip("192.168.1.8")})}, 0},
        {"renamed", {iface("wlan1", {ip("192.168.1.8")})}, 1},
        {"none left", {}, 0},
        {"loopback only", {iface("lo", {ip("127.0.0.1")}, kUp | QNetworkInterface::IsLoopBack)}, 0},
        {"new interface", {iface("eth0", {ip("10.0.0.2")})}, 1},
    };
    for (const auto &step : steps)
        EXPECT_EQ(poll(step.next), step.emits) << step.what;
}

TEST_F(MonitorFixture, FirstPassInsideTheConstructorOnlyFillsTheTable)
{
    start({iface("eth0", {ip("10.0.0.2")})});
    // The constructor already ran one check, and it emitted nothing.
    EXPECT_EQ(spy->count(), 0);
    EXPECT_EQ(poll({iface("eth0", {ip("10.0.0.2")})}), 0);
}

TEST(NetworkMonitorLog, StateTextsAreLoggedExactly)
{
    // The provider returns no interfaces, so only the logging slots are exercised.
    NetworkMonitor monitor([] { return QList<Entry>(); });
    velkor::test::LogCapture capture;
    QMetaObject::invokeMethod(&monitor, "onOnlineStateChanged", Q_ARG(bool, true));
    QMetaObject::invokeMethod(&monitor, "onOnlineStateChanged", Q_ARG(bool, false));
    // QNetworkSession is deprecated. States 0 to 6 have their own texts, and 7 is outside the
    // enum, so it logs the unknown-state line.
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    for (int state = 0; state <= 7; ++state)
        QMetaObject::invokeMethod(&monitor, "onSessionStateChanged",
                                  Q_ARG(QNetworkSession::State, QNetworkSession::State(state)));
    QMetaObject::invokeMethod(&monitor, "onConfigurationChanged", Q_ARG(QNetworkConfiguration, QNetworkConfiguration()));
    QT_WARNING_POP
    const QStringList expected = {
        "Network is online.",
        "Network is offline.",
        "Network session is invalid.",
        "Network session is not available.",
        "Network session is connecting.",
        "Network session is connected.",
        "Network session is closing.",
        "Network session is disconnected.",
        "Network session is roaming.",
        "Network session state changed to unknown state.",
    };
    QStringList lines = capture.lines();
    // Two online lines, eight session lines and one configuration line make 11.
    ASSERT_EQ(lines.size(), expected.size() + 1) << lines.join('\n').toStdString();
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(lines[i].contains(expected[i])) << lines[i].toStdString();
    EXPECT_TRUE(lines.last().contains("Network configuration changed:"));
}

TEST(NetworkMonitorSystem, HostInterfacesNeverListLoopback)
{
    // Default-constructed, so it reads the host's real interfaces.
    NetworkMonitor monitor;
    const QMap<QString, QString> table = NetworkMonitor::ipTable(NetworkMonitor::systemInterfaces());
    for (auto it = table.cbegin(); it != table.cend(); ++it)
        EXPECT_FALSE(QHostAddress(it.value()).isLoopback()) << it.key().toStdString();
}

} // namespace
