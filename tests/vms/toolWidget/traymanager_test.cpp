/*
 * Drives TrayManager, which owns the tray icon and its context menu. The menu starts with the show
 * and exit actions around a separator. Each alarm adds or updates one entry per device serial
 * above them, and the icon gains a badge with the alarm total. Entries and actions are kept in
 * arrival order, while the menu shows the newest device first. Alarms may be raised from another
 * thread and are applied on the GUI thread, and getTrayManager hands out one shared instance.
 */
#include "toolWidget/traymanager.h"

#include <QAction>
#include <QCoreApplication>
#include <QImage>
#include <QMenu>
#include <QPointer>
#include <QThread>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <thread>

namespace {

QStringList menuTexts(const TrayManager &tray)
{
    // Separators become "--" so that their place in the menu can be compared within one list.
    QStringList texts;
    for (QAction *a : tray.trayMenu()->actions())
        texts << (a->isSeparator() ? QStringLiteral("--") : a->text());
    return texts;
}

QList<QSize> iconSizes(const TrayManager &tray)
{
    // The icon is 16x16 with no alarms and 32x16 once a badge is drawn beside it.
    return tray.trayIcon()->icon().availableSizes();
}

TEST(TrayManager, StartsWithShowSeparatorExit)
{
    TrayManager tray;
    EXPECT_EQ(menuTexts(tray), QStringList({"显示主窗口", "--", "退出Velkor"}));
    EXPECT_EQ(tray.trayIcon()->toolTip(), "Velkor");
    EXPECT_EQ(tray.trayIcon()->contextMenu(), tray.trayMenu());
    EXPECT_EQ(iconSizes(tray), QList<QSize>({QSize(16, 16)}));
    EXPECT_TRUE(tray.trayIcon()->isVisible());
    tray.removeTrayIcon();
    EXPECT_FALSE(tray.trayIcon()->isVisible());
}

TEST(TrayManager, MenuActionsEmitTheirSignals)
{
    TrayManager tray;
    QSignalSpy show(&tray, &TrayManager::mainVmsShow);
    QSignalSpy exit(&tray, &TrayManager::rightMenuExitBtnClicked);
    // Action 0 is show and action 2 is exit; action 1 is the separator.
    tray.trayMenu()->actions().at(0)->trigger();
    EXPECT_EQ(show.count(), 1);
    EXPECT_EQ(exit.count(), 0);
    tray.trayMenu()->actions().at(2)->trigger();
    EXPECT_EQ(exit.count(), 1);
}

TEST(TrayManager, OnlyASingleClickShowsTheMainWindow)
{
    const struct
    {
        QSystemTrayIcon::ActivationReason reason;
        int shows;
    } cases[] = {
        {QSystemTrayIcon::Trigger, 1},     {QSystemTrayIcon::DoubleClick, 0},
        {QSystemTrayIcon::MiddleClick, 0}, {QSystemTrayIcon::Context, 0},
        {QSystemTrayIcon::Unknown, 0},
    };
    TrayManager tray;
    for (const auto &c : cases) {
        // A fresh spy for each reason counts only that reason's emissions.
        QSignalSpy show(&tray, &TrayManager::mainVmsShow);
        emit tray.trayIcon()->activated(c.reason);
        EXPECT_EQ(show.count(), c.shows) << c.reason;
    }
}

TEST(TrayManager, EntriesCountPerDeviceNewestOnTop)
{
    TrayManager tray;
    tray.addAlarmMessage("Garage", "SN-A", "motion");
    EXPECT_EQ(menuTexts(tray), QStringList({"1   Garage", "--", "显示主窗口", "--", "退出Velkor"}));
    tray.addAlarmMessage("Garage", "SN-A", "motion");
    tray.addAlarmMessage("Door", "SN-B", "person");
    // A later alarm under a new name keeps the first name.
    tray.addAlarmMessage("Renamed", "SN-A", "motion");
    // Trace: SN-A alarms twice, then SN-B once, then SN-A again. SN-A reaches a count of 3 under
    // its first name, SN-B has 1 and sits on top as the newest device, and the total is 4.
    EXPECT_EQ(menuTexts(tray),
              QStringList({"1   Door", "3   Garage", "--", "显示主窗口", "--", "退出Velkor"}));
    ASSERT_EQ(tray.alarmEntries().size(), 2);
    EXPECT_EQ(tray.alarmEntries()[0].deviceName, "Garage");
    EXPECT_EQ(tray.alarmEntries()[0].count, 3);
    EXPECT_EQ(tray.alarmActions().size(), tray.alarmEntries().size());
    EXPECT_EQ(tray.alarmTotal(), 4);
    EXPECT_EQ(TrayManager::badgeText(tray.alarmTotal()), "4");
    EXPECT_EQ(iconSizes(tray), QList<QSize>({QSize(32, 16)}));

    // The entry icon must match the resource image smoothly scaled to 16x16, with both compared in
    // one pixel format.
    const QImage entryIcon = tray.alarmActions()[0]->icon().pixmap(16, 16).toImage();
    EXPECT_EQ(entryIcon.convertToFormat(QImage::Format_ARGB32),
              QImage(":/image-velkor/trayMessageBlack.png")
                  .scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                  .convertToFormat(QImage::Format_ARGB32));
}

TEST(TrayManager, UpdatesTheEntryAtTheDevicesOwnIndex)
{
    // "Cam2" contains "Cam": an alarm of "Cam" must not rewrite "Cam2"'s entry.
    TrayManager tray;
    // Entries are keyed by serial, so a name that contains or equals another name does not share
    // that entry's count.
    tray.addAlarmMessage("Cam2", "SN-2", "");
    tray.addAlarmMessage("Cam", "SN-1", "");
    tray.addAlarmMessage("Cam", "SN-1", "");
    EXPECT_EQ(tray.alarmActions()[0]->text(), "1   Cam2");
    EXPECT_EQ(tray.alarmActions()[1]->text(), "2   Cam");
    // Two devices with the same name keep separate counts.
    tray.addAlarmMessage("Cam2", "SN-3", "");
    tray.addAlarmMessage("Cam2", "SN-3", "");
    tray.addAlarmMessage("Cam2", "SN-3", "");
    EXPECT_EQ(tray.alarmActions()[0]->text(), "1   Cam2");
    EXPECT_EQ(tray.alarmActions()[2]->text(), "3   Cam2");
}

TEST(TrayManager, EmptyKeysShareOneEntryAndAlertIsNotShown)
{
    TrayManager tray;
    // With an empty serial both alarms land on one entry, which keeps the first name. The alert
    // text does not appear anywhere in the menu.
    tray.addAlarmMessage("One", "", "secret-alert-text");
    tray.addAlarmMessage("Two", "", "secret-alert-text");
    ASSERT_EQ(tray.alarmEntries().size(), 1);
    EXPECT_EQ(tray.alarmActions()[0]->text(), "2   One");
    for (const QString &t : menuTexts(tray))
        EXPECT_FALSE(t.contains("secret"));
}

TEST(TrayManager, ChoosingAnEntryRemovesOnlyThatDevice)
{
    TrayManager tray;
    tray.addAlarmMessage("A", "SN-A", "");
    tray.addAlarmMessage("A", "SN-A", "");
    tray.addAlarmMessage("B", "SN-B", "");
    tray.addAlarmMessage("C", "SN-C", "");
    QPointer<QAction> b = tray.alarmActions()[1];
    b->trigger();
    // The removed action is deleted later, so posted deferred deletions are run before the guard
    // is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(b.isNull());
    EXPECT_EQ(menuTexts(tray), QStringList({"1   C", "2   A", "--", "显示主窗口", "--", "退出Velkor"}));
    EXPECT_EQ(tray.alarmTotal(), 3);
    // Later alarms still land on the right entries after the removal.
    tray.addAlarmMessage("C", "SN-C", "");
    // After the removal the actions are [A, C], so C is now at index 1 with count 2.
    EXPECT_EQ(tray.alarmActions()[1]->text(), "2   C");

    // Each trigger removes the entry at index 0, first A and then C.
    tray.alarmActions()[0]->trigger();
    tray.alarmActions()[0]->trigger();
    EXPECT_TRUE(tray.alarmEntries().isEmpty());
    EXPECT_EQ(tray.alarmTotal(), 0);
    EXPECT_EQ(iconSizes(tray), QList<QSize>({QSize(16, 16)}));
    // The separator left on top is collapsed by the menu; the fixed actions remain.
    EXPECT_EQ(menuTexts(tray), QStringList({"--", "显示主窗口", "--", "退出Velkor"}));
}

TEST(TrayManager, BadgeTextUpTo99Plus)
{
    const struct
    {
        int total;
        const char *text;
    } cases[] = {{0, ""}, {1, "1"}, {9, "9"}, {99, "99"}, {100, "99+"}, {12345, "99+"}};
    for (const auto &c : cases)
        EXPECT_EQ(TrayManager::badgeText(c.total), QString(c.text)) << c.total;

    TrayManager tray;
    for (int i = 0; i < 100; ++i)
        tray.addAlarmMessage("Busy", "SN", "");
    EXPECT_EQ(tray.alarmTotal(), 100);
    EXPECT_EQ(TrayManager::badgeText(tray.alarmTotal()), "99+");
    // Only the badge is capped; the entry still shows the full count.
    EXPECT_EQ(tray.alarmActions()[0]->text(), "100   Busy");
}

// Counts nearly white, nearly opaque pixels from x = 17 onward. That is the badge half of the
// 32-pixel-wide pixmap, to the right of the 16-pixel icon.
int whitePixelsRightOfIcon(const QPixmap &pixmap)
{
    const QImage img = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 17; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            n += c.alpha() > 200 && c.red() > 200 && c.green() > 200 && c.blue() > 200;
        }
    return n;
}

TEST(TrayManager, BadgeIsDrawnBesideTheIcon)
{
    const QPixmap one = TrayManager::badgePixmap(7);
    EXPECT_EQ(one.size(), QSize(32, 16));
    EXPECT_GT(whitePixelsRightOfIcon(one), 0);
    // "99+" covers more of the badge than a single digit.
    EXPECT_GT(whitePixelsRightOfIcon(TrayManager::badgePixmap(100)), whitePixelsRightOfIcon(one));
    // The icon itself sits on the left.
    const QImage img = one.toImage().convertToFormat(QImage::Format_ARGB32);
    int iconPixels = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            iconPixels += img.pixelColor(x, y).alpha() > 0;
    EXPECT_GT(iconPixels, 0);
}

TEST(TrayManager, AlarmsFromAnotherThreadArriveOnTheGuiThreadInOrder)
{
    TrayManager tray;
    const QThread *gui = QThread::currentThread();
    bool offThread = false;
    // A direct connection runs in the emitting thread, so this records whether the signal was
    // emitted from the sender thread.
    QObject::connect(&tray, &TrayManager::showAlarmMessageSignal, &tray,
                     [&] { offThread |= QThread::currentThread() != gui; }, Qt::DirectConnection);
    std::thread sender([&tray] {
        for (int i = 0; i < 50; ++i)
            tray.addAlarmMessage(i % 2 ? "Odd" : "Even", i % 2 ? "SN-O" : "SN-E", "x");
    });
    sender.join();
    EXPECT_TRUE(offThread);
    // Nothing was touched on the sender's thread; the queued calls run here.
    EXPECT_TRUE(tray.alarmEntries().isEmpty());
    // Waits at most 200 x 10 ms = 2 s for all 50 alarms to be processed.
    for (int i = 0; i < 200 && tray.alarmTotal() < 50; ++i)
        QTest::qWait(10);
    EXPECT_EQ(tray.alarmTotal(), 50);
    ASSERT_EQ(tray.alarmEntries().size(), 2);
    // i = 0 is even, so Even arrives first; the 25 odd indices give Odd a count of 25.
    EXPECT_EQ(tray.alarmEntries()[0].deviceName, "Even");
    EXPECT_EQ(tray.alarmActions()[1]->text(), "25   Odd");
}

TEST(TrayManager, OneManagerPerProcess)
{
    TrayManager *first = getTrayManager();
    // getTrayManager returns the same instance on each call, and onShow makes its icon visible.
    EXPECT_EQ(first, getTrayManager());
    first->onShow();
    EXPECT_TRUE(first->trayIcon()->isVisible());
}

} // namespace
