#pragma once
// Watches the host's network for the cloud session: logs what bearer management reports and,
// every few seconds, raises networkIPChange() for each interface whose IPv4 address is new.
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QNetworkInterface>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED
#include <QNetworkConfigurationManager>
#include <QNetworkSession>

// What the address poll needs of one interface; the lister is swapped out in tests.
struct NetworkInterfaceEntry
{
    QString name;
    QNetworkInterface::InterfaceFlags flags;
    QList<QHostAddress> addresses;
};
using NetworkInterfaceLister = std::function<QList<NetworkInterfaceEntry>()>;

class NetworkMonitor : public QObject
{
    Q_OBJECT
public:
    explicit NetworkMonitor(QObject *parent = nullptr);
    // Same, with the interfaces read from `lister` instead of the host.
    NetworkMonitor(NetworkInterfaceLister lister, QObject *parent = nullptr);

    static QList<NetworkInterfaceEntry> systemInterfaces();
    // Human-readable name -> first IPv4 address, for interfaces up, running and not loop-back.
    static QMap<QString, QString> ipTable(const QList<NetworkInterfaceEntry> &interfaces);

    static const int kPollIntervalMs = 5000;

signals:
    void networkIPChange();

private slots:
    void onConfigurationChanged(const QNetworkConfiguration &config);
    void onOnlineStateChanged(bool isOnline);
    void onSessionStateChanged(QNetworkSession::State state);
    void checkIpChanges();

private:
    QNetworkSession *networkSession = nullptr;
    QNetworkConfigurationManager configurationManager;
    QTimer pollTimer;
    QMap<QString, QString> lastIpByInterface;
    NetworkInterfaceLister m_lister;
};
QT_WARNING_POP
