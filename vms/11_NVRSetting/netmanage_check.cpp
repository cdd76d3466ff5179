// The network page's checks of a static set-up: nothing goes to the NVR unless every address
// is a whole IPv4 address, the mask is contiguous and the gateway is inside the subnet.
#include "netmanage.h"

#include <QHostAddress>
#include <QRegularExpression>

namespace {
// A typed field counts as given only when it holds a digit. A blank masked field such as "   .   .
// .   " is therefore treated as left empty, which is what makes the gateway and DNS servers
// optional.
bool holdsAddress(const QString &typed)
{
    return typed.contains(QRegularExpression("[0-9]"));
}
} // namespace

QString NetManage::plainIpv4(const QString &typed)
{
    const QStringList groups = typed.split('.');
    if (groups.size() != 4)
        return {};
    QStringList plain;
    for (const QString &g : groups) {
        const QString digits = g.trimmed();
        bool ok = false;
        const int v = digits.toInt(&ok, 10);
        if (digits.isEmpty() || digits.size() > 3 || !ok || v < 0 || v > 255)
            return {};
        plain << QString::number(v);
    }
    const QString text = plain.join('.');
    return QHostAddress(text).protocol() == QAbstractSocket::IPv4Protocol ? text : QString();
}

NetManage::StaticSetup NetManage::checkStatic(const QString &ip, const QString &mask,
                                              const QString &gateway, const QString &dns1,
                                              const QString &dns2)
{
    StaticSetup s;
    s.ip = plainIpv4(ip);
    s.mask = plainIpv4(mask);
    const quint32 address = QHostAddress(s.ip).toIPv4Address();
    const quint32 bits = QHostAddress(s.mask).toIPv4Address();
    const quint32 hosts = ~bits;
    if (s.mask.isEmpty() || bits == 0 || (hosts & (hosts + 1)) != 0) {
        s.error = tr("子网掩码无效");
    } else if (s.ip.isEmpty() || address == 0 || (address & hosts) == 0 || (address & hosts) == hosts
               || QHostAddress(s.ip).isMulticast() || QHostAddress(s.ip).isLoopback()) {
        s.error = tr("IP地址无效");
    }
    if (!s.error.isEmpty())
        return s;
    if (holdsAddress(gateway)) {
        s.gateway = plainIpv4(gateway);
        const quint32 gw = QHostAddress(s.gateway).toIPv4Address();
        // The gateway must share the address's network bits and differ from the address. On
        // failure the returned record carries the error with ip and mask already filled.
        if (s.gateway.isEmpty() || (gw & bits) != (address & bits) || gw == address)
            return s.error = tr("网关地址无效"), s;
    }
    // Both DNS fields go through one loop by pointer pairs. A field left empty leaves its output
    // empty, and the first unreadable one ends the check.
    const QString *dns[2] = {&dns1, &dns2};
    QString *out[2] = {&s.dns1, &s.dns2};
    for (int i = 0; i < 2; i++) {
        if (!holdsAddress(*dns[i]))
            continue;
        *out[i] = plainIpv4(*dns[i]);
        if (out[i]->isEmpty())
            return s.error = tr("DNS服务器地址无效"), s;
    }
    return s;
}
