/*
 * Keeps one tray icon, its context menu and a list of alarming devices in step. An alarm enters
 * through addAlarmMessage, crosses to the GUI thread as a signal and reaches showAlarmMessage,
 * which either raises a known device's count or appends a new entry. updateContextMenu then adds
 * or relabels that device's action and redraws the icon. Entries and actions are parallel lists,
 * and triggering an action removes its device from both.
 */
#include "traymanager.h"

#include <QAction>
#include <QFont>
#include <QFontMetrics>
#include <QMenu>
#include <QPainter>

namespace {

const char *const kTrayIcon = ":/image-velkor/trayIcon_light.png";
const char *const kEntryIcon = ":/image-velkor/trayMessageBlack.png";

// Scaled to 16 pixels; badgePixmap draws the total to the right of these 16 pixels.
QPixmap plainIcon()
{
    return QPixmap(kTrayIcon).scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// Menu label: the count, three spaces, then the device name.
QString entryText(int count, const QString &name)
{
    return QStringLiteral("%1   %2").arg(count).arg(name);
}

} // namespace

TrayManager::TrayManager()
{
    createTrayIcon();
    createContextMenu();
}

// The menu is made without a parent, so it is freed here; the icon and the actions have this
// object as parent.
TrayManager::~TrayManager()
{
    delete m_menu;
}

void TrayManager::createTrayIcon()
{
    m_trayIcon = new QSystemTrayIcon(this);
    m_trayIcon->setToolTip("Velkor");
    m_trayIcon->setIcon(QIcon(plainIcon()));
    m_trayIcon->setVisible(true);
    connect(m_trayIcon, &QSystemTrayIcon::activated, this, &TrayManager::onTrayIconActivated);
    // Automatic connection: an alarm from another thread is queued to the GUI thread.
    connect(this, &TrayManager::showAlarmMessageSignal, this, &TrayManager::showAlarmMessage);
}

void TrayManager::createContextMenu()
{
    m_menu = new QMenu;
    auto *show = new QAction(tr("显示主窗口"), this);
    connect(show, &QAction::triggered, this, &TrayManager::mainVmsShow);
    auto *exit = new QAction(tr("退出Velkor"), this);
    connect(exit, &QAction::triggered, this, &TrayManager::rightMenuExitBtnClicked);
    m_menu->addAction(show);
    m_menu->addSeparator();
    m_menu->addAction(exit);
    m_trayIcon->setContextMenu(m_menu);
}

void TrayManager::onShow()
{
}

void TrayManager::addAlarmMessage(const QString &deviceName, const QString &snNum, const QString &alert)
{
    emit showAlarmMessageSignal(deviceName, snNum, alert);
}

void TrayManager::removeTrayIcon()
{
    if (m_trayIcon)
        m_trayIcon->hide();
}

// Only a plain click brings the main window back; double clicks and context requests do nothing
// here.
void TrayManager::onTrayIconActivated(QSystemTrayIcon::ActivationReason reason)
{
    if (reason == QSystemTrayIcon::Trigger)
        emit mainVmsShow();
}

void TrayManager::showAlarmMessage(const QString &deviceName, const QString &snNum, const QString &)
{
    // Devices are told apart by serial number; a repeat alarm only raises that entry's count and
    // relabels its action.
    for (int i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].snNum == snNum) {
            ++m_entries[i].count;
            updateContextMenu(i);
            return;
        }
    }
    m_entries.append({deviceName, 1, snNum});
    // Passing the list size, one past the last index, tells updateContextMenu the entry is new.
    updateContextMenu(m_entries.size());
}

void TrayManager::updateContextMenu(int index)
{
    if (index == m_entries.size()) {
        const TrayAlarmEntry &entry = m_entries.last();
        // The first action is the newest alarm entry, or the show action when there is none; the
        // first entry also puts a separator above the show action.
        QAction *first = m_menu->actions().value(0);
        if (m_entries.size() == 1)
            m_menu->insertSeparator(first);
        // Read again because the separator may now be first, so new actions go to the top, newest
        // first, while m_actions keeps arrival order.
        first = m_menu->actions().value(0);
        auto *action = new QAction(entryText(1, entry.deviceName), this);
        m_actions.append(action);
        action->setIcon(QIcon(kEntryIcon));
        m_menu->insertAction(first, action);
        const QString sn = entry.snNum;
        // The serial number is captured by value, so the slot still finds its entry after the list
        // has shifted.
        connect(action, &QAction::triggered, this, [this, sn] { removeNotification(sn); });
    } else if (index >= 0 && index < m_actions.size()) {
        // Entries and actions share one order, so the device's own action sits at its index.
        const TrayAlarmEntry &entry = m_entries[index];
        m_actions[index]->setText(entryText(entry.count, entry.deviceName));
    }
    updateTrayIconWithNumber();
}

void TrayManager::removeNotification(const QString &snNum)
{
    for (int i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].snNum != snNum)
            continue;
        // Entry and action are removed at the same index, keeping the two lists parallel.
        m_entries.removeAt(i);
        QAction *action = m_actions.takeAt(i);
        m_menu->removeAction(action);
        // Deferred: this runs inside the action's own triggered signal.
        action->deleteLater();
        break;
    }
    updateTrayIconWithNumber();
}

int TrayManager::alarmTotal() const
{
    int total = 0;
    for (const TrayAlarmEntry &e : m_entries)
        total += e.count;
    return total;
}

QString TrayManager::badgeText(int total)
{
    if (total <= 0)
        return QString();
    return total <= 99 ? QString::number(total) : QStringLiteral("99+");
}

QPixmap TrayManager::badgePixmap(int total)
{
    QPixmap pixmap(32, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QPixmap icon = plainIcon();
    // Centred vertically: an icon scaled to 16 by 12 would be drawn at y 2.
    painter.drawPixmap(0, (16 - icon.height()) / 2, icon);
    QFont font("Arial", 12);
    font.setWeight(75);
    painter.setFont(font);
    painter.setPen(Qt::white);
    const QFontMetrics fm(font);
    // Baseline chosen to centre the text in 16 pixels: with an ascent of 11 and a descent of 3 it
    // is (11 - 3 + 16) / 2 = 12.
    painter.drawText(icon.width() + 2, (fm.ascent() - fm.descent() + 16) / 2, badgeText(total));
    painter.end();
    return pixmap;
}

void TrayManager::updateTrayIconWithNumber()
{
    const int total = alarmTotal();
    m_trayIcon->setIcon(QIcon(total == 0 ? plainIcon() : badgePixmap(total)));
}

TrayManager *getTrayManager()
{
    // Made on the GUI thread at start-up, before any alarm can arrive.
    static TrayManager *manager = new TrayManager;
    return manager;
}
