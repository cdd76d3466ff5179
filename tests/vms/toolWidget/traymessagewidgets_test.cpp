/*
 * Tests the tray flyout widgets: a row per device serial with a count, a list of rows that resizes
 * and signals as rows come and go, and an exit menu. Rows are added and counted through
 * setDeviceText. Clicking a row's name removes it and reports that device. The stop button removes
 * every row and emits stopFlashing.
 */
#include "toolWidget/traymessagewidgets.h"

#include "home_test.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

using TrayMessageWidgetsTest = velkor::test::HomeTest;

TEST_F(TrayMessageWidgetsTest, RowCountsAndShowsAtMost99)
{
    copyResources();
    TrayMessageLabel row;
    QSignalSpy clicked(&row, &TrayMessageLabel::deviceNameLabelClicked);
    for (int i = 0; i < 99; ++i)
        row.setDeviceNameLabelText("Garage", "SN-A");
    // The label shows at most 99 while count() keeps rising, reaching 100 after the hundredth
    // call.
    EXPECT_EQ(row.numberLabel()->text(), "99");
    row.setDeviceNameLabelText("Garage", "SN-A");
    EXPECT_EQ(row.count(), 100);
    EXPECT_EQ(row.numberLabel()->text(), "99");
    EXPECT_EQ(row.nameButton()->text(), "Garage");
    row.show();
    QTest::mouseClick(row.nameButton(), Qt::LeftButton);
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.at(0).at(0).toString(), "SN-A");
}

TEST_F(TrayMessageWidgetsTest, FlyoutMovesTheLatestDeviceDownAndRemovesOnClick)
{
    copyResources();
    TrayMessageLeftWidget list;
    QSignalSpy heights(&list, &TrayMessageLeftWidget::widgetHeightChange);
    QSignalSpy active(&list, &TrayMessageLeftWidget::deviceAlarmMessageActive);
    QSignalSpy stop(&list, &TrayMessageLeftWidget::stopFlashing);
    list.setDeviceText("A", "SN-A", "alert");
    list.setDeviceText("B", "SN-B", "alert");
    list.setDeviceText("A", "SN-A", "alert");
    EXPECT_EQ(list.getDeviceAlarmCount(), 2);
    EXPECT_EQ(list.rows()[1]->getDeviceSN(), "SN-A");
    // The repeated device A moves to the last row, index 1, with a count of 2.
    EXPECT_EQ(list.rows()[1]->count(), 2);
    // Each row adds 40 to a base height of 48, so two rows give 128. Each setDeviceText call
    // resizes once, which makes three signals in all.
    EXPECT_EQ(list.height(), 40 * 2 + 48);
    EXPECT_EQ(heights.count(), 3);

    list.show();
    QTest::mouseClick(list.rows()[0]->nameButton(), Qt::LeftButton);
    EXPECT_EQ(list.getDeviceAlarmCount(), 1);
    ASSERT_EQ(active.count(), 1);
    EXPECT_EQ(active.at(0).at(0).toString(), "SN-B");
    EXPECT_EQ(stop.count(), 0);
    // Choosing a row removes it, reports its serial as active and hides the flyout without
    // emitting stopFlashing.
    EXPECT_FALSE(list.isVisible());

    list.show();
    QTest::mouseClick(list.stopButton(), Qt::LeftButton);
    EXPECT_EQ(list.getDeviceAlarmCount(), 0);
    EXPECT_EQ(stop.count(), 1);
    EXPECT_EQ(list.height(), 48);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(TrayMessageWidgetsTest, ExitMenuReportsTheExit)
{
    TrayMessageRightWidget menu;
    QSignalSpy exit(&menu, &TrayMessageRightWidget::rightMenuExitBtnClicked);
    EXPECT_EQ(menu.exitAction()->text(), "退出 Velkor");
    menu.exitAction()->trigger();
    EXPECT_EQ(exit.count(), 1);
}

} // namespace
