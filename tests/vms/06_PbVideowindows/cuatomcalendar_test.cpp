// The calendar pop-up: the grid's first cell, the marks of a day mask (for the mask's own month
// only), one picked day, the range of years, month normalisation, paging, titles and the rules
// by which it hides.
#include "06_PbVideowindows/cuatomcalendar.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace {

TEST(CalendarRules, GridStartsOnTheFirstColumnWithARowBefore)
{
    const struct { int y, m, first; QDate start; } cases[] = {
        {2025, 6, 7, QDate(2025, 5, 25)},  // begins on a Sunday: a whole row of May above
        {2025, 3, 7, QDate(2025, 2, 23)},  // Saturday
        {2025, 9, 7, QDate(2025, 8, 31)},  // Monday
        {2025, 9, 1, QDate(2025, 8, 25)},  // Monday with Monday first
        {2025, 10, 1, QDate(2025, 9, 29)}, // Wednesday with Monday first
    };
    for (const auto &c : cases)
        EXPECT_EQ(calendarrules::gridStart(c.y, c.m, c.first), c.start) << c.y << "-" << c.m;
    const struct { int y, m, ny, nm; } months[] = {{2025, 0, 2024, 12}, {2025, 13, 2026, 1}, {2025, 6, 2025, 6}, {2025, -1, 2024, 11}};
    for (const auto &c : months) {
        int y = c.y, m = c.m;
        calendarrules::normalise(&y, &m);
        EXPECT_EQ(y, c.ny) << c.m;
        EXPECT_EQ(m, c.nm) << c.m;
    }
    EXPECT_EQ(calendarrules::title(2025, 6, true, "年 ", "月"), "2025 年 6 月");
    EXPECT_EQ(calendarrules::title(2025, 6, false, "年 ", "月"), "Jun 2025 ");
    EXPECT_EQ(calendarrules::title(2031, 12, false, "", ""), "Dec 2031 ");
}

class Calendar : public ::testing::Test
{
protected:
    void SetUp() override
    {
        owner = std::make_unique<QPushButton>();
        owner->setObjectName("pushButton_5");
        cal = std::make_unique<CalendarWidget>(nullptr, "pushButton_5", 2025, 6);
        cal->resize(500, 400);
    }
    CalendarTable *table() const { return cal->table(); }
    QTableWidgetItem *cell(const QDate &d) const { return table()->itemOf(d); }
    QColor textColour(const QDate &d) const { return cell(d)->data(CalendarTable::TextColourRole).value<QColor>(); }
    bool enabled(const QDate &d) const { return cell(d)->flags() & Qt::ItemIsEnabled; }
    void clickCell(const QDate &d)
    {
        const QRect r = table()->visualItemRect(cell(d));
        QTest::mouseClick(table()->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    }
    std::unique_ptr<QPushButton> owner;
    std::unique_ptr<CalendarWidget> cal;
};

TEST_F(Calendar, JuneTwentyTwentyFiveRunsFromMayTwentyFifthToJulyFifth)
{
    EXPECT_EQ(table()->item(0, 0)->data(CalendarTable::DateRole).toDate(), QDate(2025, 5, 25));
    EXPECT_EQ(table()->item(5, 6)->data(CalendarTable::DateRole).toDate(), QDate(2025, 7, 5));
    for (int i = 1; i < 42; ++i)
        EXPECT_EQ(table()->item(i / 7, i % 7)->data(CalendarTable::DateRole).toDate(),
                  table()->item((i - 1) / 7, (i - 1) % 7)->data(CalendarTable::DateRole).toDate().addDays(1));
    EXPECT_DOUBLE_EQ(cell(QDate(2025, 5, 31))->data(CalendarTable::OpacityRole).toDouble(), 0.2);
    EXPECT_FALSE(cell(QDate(2025, 6, 1))->data(CalendarTable::OpacityRole).isValid());
    EXPECT_EQ(table()->horizontalHeaderItem(0)->text(), "日");
    EXPECT_EQ(table()->horizontalHeaderItem(1)->text(), "一");
    EXPECT_EQ(cal->titleText(), "Jun 2025 ");
}

// Only the mask's own month follows the mask: the neighbours' cells stay as they are.
TEST_F(Calendar, TheMaskMarksRecordedDaysAndDimsTheOthersOfItsMonth)
{
    emit cal->sig_VideoList(1 << 5, 6, 2025);
    EXPECT_EQ(textColour(QDate(2025, 6, 5)), QColor(255, 0, 0));
    EXPECT_TRUE(enabled(QDate(2025, 6, 5)));
    for (int d : {1, 4, 6, 30}) {
        EXPECT_FALSE(enabled(QDate(2025, 6, d))) << d;
        EXPECT_EQ(cell(QDate(2025, 6, d))->data(CalendarTable::HoverFrameRole).value<QColor>(), QColor("#FAFAFA"));
    }
    for (const QDate d : {QDate(2025, 5, 25), QDate(2025, 5, 31), QDate(2025, 7, 4), QDate(2025, 7, 5)}) {
        EXPECT_TRUE(enabled(d)) << d.toString().toStdString();
        EXPECT_EQ(textColour(d), QColor("#D3D3D3"));
    }
    // A click on a dimmed day does nothing.
    QSignalSpy picked(cal.get(), &CalendarWidget::sig_calendarCurrDate);
    cal->currSelectHide();
    clickCell(QDate(2025, 6, 6));
    EXPECT_EQ(picked.count(), 0);
    EXPECT_FALSE(cal->getIsHide());
    // No mask, or a mask without month or year, marks nothing.
    for (const auto &m : {std::array<int, 3>{0, 6, 2025}, {1 << 5, 0, 2025}, {1 << 5, 6, 0}}) {
        emit cal->sig_VideoList(m[0], m[1], m[2]);
        for (int d = 1; d <= 30; ++d)
            EXPECT_TRUE(enabled(QDate(2025, 6, d))) << d;
        EXPECT_EQ(textColour(QDate(2025, 6, 5)), QColor("#D3D3D3"));
    }
}

TEST_F(Calendar, OneDayIsPickedAndAPickHidesThePopUp)
{
    QSignalSpy picked(cal.get(), &CalendarWidget::sig_calendarCurrDate);
    QSignalSpy hidden(cal.get(), &CalendarWidget::sig_calendarHide);
    emit cal->sig_selectTimeday(QDate(2025, 6, 10));
    ASSERT_EQ(picked.count(), 1);
    EXPECT_EQ(picked.at(0).at(0).toDate(), QDate(2025, 6, 10));
    EXPECT_EQ(cell(QDate(2025, 6, 10))->data(CalendarTable::GroundRole).value<QColor>(), QColor("#FEA403"));

    cal->currSelectHide();
    clickCell(QDate(2025, 6, 10)); // the only picked day: nothing, and the pop-up stays
    EXPECT_EQ(picked.count(), 1);
    EXPECT_FALSE(cal->getIsHide());
    EXPECT_EQ(hidden.count(), 0);

    clickCell(QDate(2025, 6, 12));
    ASSERT_EQ(picked.count(), 2);
    EXPECT_EQ(picked.at(1).at(0).toDate(), QDate(2025, 6, 12));
    EXPECT_EQ(table()->selectedDates(), QList<QDate>{QDate(2025, 6, 12)});
    EXPECT_FALSE(cell(QDate(2025, 6, 10))->data(CalendarTable::GroundRole).isValid());
    EXPECT_TRUE(cal->getIsHide());
    EXPECT_EQ(hidden.count(), 1);

    // A day of the next month switches the grid to it.
    cal->currSelectHide();
    clickCell(QDate(2025, 7, 3));
    EXPECT_EQ(table()->month(), 7);
    EXPECT_EQ(picked.last().at(0).toDate(), QDate(2025, 7, 3));
    EXPECT_TRUE(cal->getIsHide());
    // Every grid rebuild re-announces the picked day while it is shown.
    emit cal->sig_VideoList(0, 0, 0);
    EXPECT_EQ(picked.last().at(0).toDate(), QDate(2025, 7, 3));
}

TEST(CalendarToday, TodayIsRedOrWhiteOnOrange)
{
    const QDate today = QDate::currentDate();
    CalendarWidget cal(nullptr, "owner", today.year(), today.month());
    EXPECT_EQ(cal.table()->itemOf(today)->data(CalendarTable::TextColourRole).value<QColor>(), QColor(255, 0, 0));
    emit cal.sig_selectTimeday(today);
    EXPECT_EQ(cal.table()->itemOf(today)->data(CalendarTable::TextColourRole).value<QColor>(), QColor(Qt::white));
}

TEST_F(Calendar, TwelveYearsOfMonthsAndThePagingButtons)
{
    QSignalSpy months(cal.get(), &CalendarWidget::sig_sendCurrDate);
    EXPECT_EQ(table()->minDate(), QDate(2019, 1, 1));
    EXPECT_EQ(table()->maxDate(), QDate(2030, 12, 31));
    EXPECT_TRUE(table()->setYearMonth(2025, 13));
    EXPECT_EQ(table()->year(), 2026);
    EXPECT_EQ(table()->month(), 1);
    EXPECT_FALSE(table()->setYearMonth(2026, 1)); // unchanged
    EXPECT_FALSE(table()->setYearMonth(2031, 1)); // past the range
    EXPECT_FALSE(table()->setYearMonth(2018, 12));
    EXPECT_TRUE(table()->setYearMonth(2030, 12));
    EXPECT_FALSE(cal->navButton("m_nextMonthBtn")->isEnabled());
    EXPECT_FALSE(cal->navButton("m_nextYearBtn")->isEnabled());
    EXPECT_TRUE(cal->navButton("m_preMonthBtn")->isEnabled());
    cal->navButton("m_preYearBtn")->click();
    EXPECT_EQ(table()->year(), 2029);
    EXPECT_TRUE(cal->navButton("m_nextYearBtn")->isEnabled());
    EXPECT_EQ(cal->titleText(), "Dec 2029 ");
    EXPECT_TRUE(table()->setYearMonth(2019, 1));
    EXPECT_FALSE(cal->navButton("m_preMonthBtn")->isEnabled());
    EXPECT_FALSE(cal->navButton("m_preYearBtn")->isEnabled());
    cal->navButton("m_nextMonthBtn")->click();
    EXPECT_EQ(table()->month(), 2);
    ASSERT_EQ(months.count(), 2);
    EXPECT_EQ(months.at(1).at(0).toDate(), QDate(2019, 2, 1));
    // The wheel pages too.
    QWheelEvent up(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    QApplication::sendEvent(table()->viewport(), &up);
    EXPECT_EQ(table()->month(), 1);
}

// Focus leaving to anything but the pop-up and its button hides it; its button does not.
TEST_F(Calendar, FocusElsewhereHidesIt)
{
    QWidget window;
    auto *field = new QLineEdit(&window);
    QPushButton *button = owner.release(); // the window owns it now
    button->setParent(&window);
    window.show();
    QApplication::setActiveWindow(&window);
    QSignalSpy hidden(cal.get(), &CalendarWidget::sig_calendarHide);
    cal->currSelectHide();
    ASSERT_FALSE(cal->getIsHide());
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == cal.get(); }, 30000));
    // The user clicks the opening button: its window becomes active with the focus there.
    button->setFocus();
    QApplication::setActiveWindow(&window);
    QTest::qWait(120); // longer than the pop-up's 50 ms focus check
    EXPECT_FALSE(cal->getIsHide());
    field->setFocus();
    EXPECT_TRUE(QTest::qWaitFor([&] { return cal->getIsHide(); }, 30000));
    EXPECT_EQ(hidden.count(), 1);
    // The button toggles it.
    cal->currSelectHide();
    EXPECT_FALSE(cal->getIsHide());
    cal->currSelectHide();
    EXPECT_TRUE(cal->getIsHide());
    EXPECT_EQ(hidden.count(), 1);
}

} // namespace
