#pragma once
// The client's tray icon: a menu to bring the main window back or to exit, one entry per
// alarming device with its running count, and the total of all counts drawn beside the icon.
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QString>
#include <QSystemTrayIcon>

class QAction;
class QMenu;

struct TrayAlarmEntry
{
    QString deviceName;
    int count = 1;
    QString snNum;
};

class TrayManager : public QObject
{
    Q_OBJECT
public:
    // The process keeps one, made by getTrayManager(); tests make their own.
    TrayManager();
    ~TrayManager() override;

    void onShow();
    // Safe from any thread: hands the alarm to the GUI thread by a queued signal.
    void addAlarmMessage(const QString &deviceName, const QString &snNum, const QString &alert);
    void removeTrayIcon();

    QMenu *trayMenu() const { return m_menu; }
    QSystemTrayIcon *trayIcon() const { return m_trayIcon; }
    const QList<TrayAlarmEntry> &alarmEntries() const { return m_entries; }
    const QList<QAction *> &alarmActions() const { return m_actions; }
    // The text drawn beside the icon: empty for no alarms, the total, or "99+" above 99.
    static QString badgeText(int total);
    // The 32 x 16 icon with the total drawn beside the 16-pixel tray icon.
    static QPixmap badgePixmap(int total);
    int alarmTotal() const;

signals:
    void rightMenuExitBtnClicked();
    void mainVmsShow();
    void showAlarmMessageSignal(QString deviceNameString, QString snNumString, QString alertString);

private:
    void createTrayIcon();
    void createContextMenu();
    void onTrayIconActivated(QSystemTrayIcon::ActivationReason reason);
    void showAlarmMessage(const QString &deviceName, const QString &snNum, const QString &alert);
    void updateContextMenu(int index);
    void updateTrayIconWithNumber();
    void removeNotification(const QString &snNum);

    QMenu *m_menu = nullptr;
    QList<TrayAlarmEntry> m_entries;
    QList<QAction *> m_actions;
    QSystemTrayIcon *m_trayIcon = nullptr;
};

TrayManager *getTrayManager();
