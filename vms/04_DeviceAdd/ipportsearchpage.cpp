/*
 * The add-by-address page: an IP field masked to four dotted groups, a port field preset to 10000,
 * and an add button connected to a lambda with no body. Return and Enter are swallowed so they
 * trigger nothing. Closing the page emits windowClose, which the add window answers by closing
 * itself. normalizedIpv4 checks text as an IPv4 address, and judgementIp asks the system ping
 * whether that address answers.
 */
#include "ipportsearchpage.h"

#include "toolWidget/widgetsheets.h"

#include <QCloseEvent>
#include <QDebug>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Only the left text margin changes; the other three margins are kept.
void setLeftTextMargin(QLineEdit *edit, int left)
{
    QMargins margins = edit->textMargins();
    margins.setLeft(left);
    edit->setTextMargins(margins);
}

// Each wait on the ping process is bounded by this many milliseconds: its start, its finish, and
// the reaping after a kill.
constexpr int kPingWaitMs = 3000;

} // namespace

IpPortSearchPage::IpPortSearchPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("IpPortSearchPage");
    setWindowTitle("Velkor");
    resize(943, 675);
    auto *outer = new QVBoxLayout(this);
    auto *panel = new QWidget(this);
    panel->setObjectName("IpPortSearchPage_top_widget");
    outer->addWidget(panel);
    auto *panelLayout = new QVBoxLayout(panel);
    auto *row = new QWidget(panel);
    row->setObjectName("IpPortSearchPage_widget_3");
    row->setMinimumHeight(100);
    panelLayout->addWidget(row);
    panelLayout->addStretch();

    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setSpacing(20);
    rowLayout->setContentsMargins(137, rowLayout->contentsMargins().top(), 137, rowLayout->contentsMargins().bottom());
    m_ip = new QLineEdit(row);
    m_ip->setObjectName("IpPortSearchPage_ip_lindedit");
    m_ip->setFixedWidth(300);
    m_ip->setMinimumHeight(34);
    m_port = new QLineEdit(row);
    m_port->setObjectName("IpPortSearchPage_port_lindedit");
    m_port->setFixedWidth(120);
    m_port->setMinimumHeight(34);
    m_add = new QPushButton(tr("添加"), row);
    m_add->setObjectName("IpPortSearchPage_add_btn");
    m_add->setMinimumHeight(34);
    rowLayout->addWidget(m_ip);
    rowLayout->addWidget(m_port);
    rowLayout->addStretch();
    rowLayout->addWidget(m_add);

    velkor::applyStyleSheets({this}, {"./qss/IpPortSearchPage.qss", "./qss/setting.qss"});
    // Each 0 in the mask allows a digit without requiring one, so a group can hold one to three
    // digits.
    m_ip->setInputMask("000.000.000.000;");
    m_ip->setText("0.0.0.0");
    m_port->setPlaceholderText(tr("端口号"));
    m_port->setText("10000");
    setLeftTextMargin(m_ip, 20);
    setLeftTextMargin(m_port, 20);
    connect(m_add, &QPushButton::clicked, this, [] {});
}

void IpPortSearchPage::setFocuseWhenOpen()
{
    activateWindow();
    m_ip->setFocus(Qt::OtherFocusReason);
}

void IpPortSearchPage::deviceLogin()
{
}

bool IpPortSearchPage::event(QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        qDebug() << "Ate key press" << key;
        // Only Return and Enter are consumed; every other key goes on to the base class.
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return true;
    }
    return QWidget::event(event);
}

void IpPortSearchPage::closeEvent(QCloseEvent *event)
{
    // The signal is emitted before the base close handling, and the add window closes along with
    // the page.
    emit windowClose();
    QWidget::closeEvent(event);
}

QString normalizedIpv4(const QString &text)
{
    const QStringList groups = text.trimmed().split('.');
    if (groups.size() != 4)
        return {};
    QStringList plain;
    for (const QString &group : groups) {
        if (group.isEmpty() || group.size() > 3)
            return {};
        // The digits are checked one by one because toInt alone would accept a leading sign, as in
        // "-1".
        for (QChar c : group)
            if (c < '0' || c > '9')
                return {};
        // With at most three digits, the value lies in 0..999 before the 255 check.
        const int value = group.toInt();
        if (value > 255)
            return {};
        plain << QString::number(value);
    }
    return plain.join('.');
}

bool judgementIp(const QString &address)
{
    const QString ip = normalizedIpv4(address);
    if (ip.isEmpty()) {
        qDebug() << "judgementIp: not an IPv4 address";
        return false;
    }
    QProcess ping;
    // -c 1 asks for a single echo request and -W 2 sets a reply timeout of 2 seconds, which is
    // inside the 3000 ms wait on the process.
    ping.start("ping", {"-c", "1", "-W", "2", ip}, QIODevice::ReadOnly);
    if (!ping.waitForStarted(kPingWaitMs))
        return false;
    // A ping still running after the wait is killed and reaped, and the address then counts as not
    // answering.
    if (!ping.waitForFinished(kPingWaitMs)) {
        qDebug() << "judgementIp: ping did not end, killed";
        ping.kill();
        ping.waitForFinished(kPingWaitMs);
        return false;
    }
    // Reachability is judged only by a TTL field appearing in the output, not by the process's
    // exit code.
    const QString output = QString::fromLocal8Bit(ping.readAllStandardOutput());
    qDebug().noquote() << output;
    // Windows' ping prints "TTL=", the Linux one "ttl=".
    return output.contains("TTL=") || output.contains("ttl=");
}
