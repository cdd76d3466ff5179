/*
 * Watches the network in two ways. Qt's bearer classes only log configuration, online and session
 * changes. A timer-driven check of interface addresses emits networkIPChange. The address source
 * is a replaceable lister, by default the system's interfaces.
 */
#include "networkmonitor.h"

#include <QAbstractSocket>
#include <QDebug>

// The bearer-management classes are deprecated in later Qt 5, so their warnings are silenced for
// this file alone.
QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED

NetworkMonitor::NetworkMonitor(QObject *parent)
    : NetworkMonitor(&NetworkMonitor::systemInterfaces, parent)
{
}

NetworkMonitor::NetworkMonitor(NetworkInterfaceLister lister, QObject *parent)
    : QObject(parent), m_lister(std::move(lister))
{
    // Registration lets these types travel through queued signal connections.
    qRegisterMetaType<QNetworkConfiguration>("QNetworkConfiguration");
    qRegisterMetaType<QNetworkSession::State>("QNetworkSession::State");

    connect(&configurationManager, &QNetworkConfigurationManager::configurationChanged,
            this, &NetworkMonitor::onConfigurationChanged);
    connect(&configurationManager, &QNetworkConfigurationManager::onlineStateChanged,
            this, &NetworkMonitor::onOnlineStateChanged);

    const QNetworkConfiguration config = configurationManager.defaultConfiguration();
    if (config.isValid()) {
        networkSession = new QNetworkSession(config, this);
        connect(networkSession, &QNetworkSession::stateChanged,
                this, &NetworkMonitor::onSessionStateChanged);
        networkSession->open();
    }

    connect(&pollTimer, &QTimer::timeout, this, &NetworkMonitor::checkIpChanges);
    pollTimer.start(kPollIntervalMs);
    // Fills the table; nothing is connected yet, so these signals reach no one.
    checkIpChanges();
}

QList<NetworkInterfaceEntry> NetworkMonitor::systemInterfaces()
{
    QList<NetworkInterfaceEntry> out;
    const QList<QNetworkInterface> all = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &iface : all) {
        NetworkInterfaceEntry entry{iface.humanReadableName(), iface.flags(), {}};
        const QList<QNetworkAddressEntry> entries = iface.addressEntries();
        for (const QNetworkAddressEntry &address : entries)
            entry.addresses.append(address.ip());
        out.append(entry);
    }
    return out;
}

QMap<QString, QString> NetworkMonitor::ipTable(const QList<NetworkInterfaceEntry> &interfaces)
{
    QMap<QString, QString> table;
    for (const NetworkInterfaceEntry &iface : interfaces) {
        // Only interfaces that are up, running and not loopback count.
        if (!(iface.flags & QNetworkInterface::IsUp) || !(iface.flags & QNetworkInterface::IsRunning)
            || (iface.flags & QNetworkInterface::IsLoopBack))
            continue;
        for (const QHostAddress &address : iface.addresses) {
            if (address.protocol() == QAbstractSocket::IPv4Protocol) {
                // Each interface keeps its first IPv4 address; a later interface with the same
                // name overwrites the earlier entry.
                table[iface.name] = address.toString();
                break;
            }
        }
    }
    return table;
}

void NetworkMonitor::checkIpChanges()
{
    // With no lister the table is empty, so nothing is emitted and the remembered table is
    // cleared.
    const QMap<QString, QString> current = ipTable(m_lister ? m_lister() : QList<NetworkInterfaceEntry>());
    for (auto it = current.constBegin(); it != current.constEnd(); ++it) {
        const auto old = lastIpByInterface.constFind(it.key());
        // The signal fires once per new or changed interface, so one check can emit several times:
        // going from {eth0: A} to {eth0: B, wlan0: C} emits twice. An interface that disappears
        // emits nothing.
        if (old == lastIpByInterface.constEnd() || old.value() != it.value())
            emit networkIPChange();
    }
    lastIpByInterface = current;
}

void NetworkMonitor::onConfigurationChanged(const QNetworkConfiguration &config)
{
    qDebug() << "Network configuration changed:" << config.name();
}

void NetworkMonitor::onOnlineStateChanged(bool isOnline)
{
    qDebug() << (isOnline ? "Network is online." : "Network is offline.");
}

void NetworkMonitor::onSessionStateChanged(QNetworkSession::State state)
{
    static const char *const texts[] = {
        "Network session is invalid.",
        "Network session is not available.",
        "Network session is connecting.",
        "Network session is connected.",
        "Network session is closing.",
        "Network session is disconnected.",
        "Network session is roaming.",
    };
    const int index = int(state);
    // The array follows the order of QNetworkSession::State; any value outside it gets the generic
    // text.
    if (index >= 0 && index < int(sizeof(texts) / sizeof(texts[0])))
        qDebug() << texts[index];
    else
        qDebug() << "Network session state changed to unknown state.";
}

QT_WARNING_POP
