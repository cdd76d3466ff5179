// The calendar's month grid: 42 dates from the column of the first day of the week, the marks
// of the day mask and the picked day, clicks, month changes and the wheel.
#include "cuatomcalendar.h"

#include <QApplication>
#include <QDebug>
#include <QHeaderView>
#include <QWheelEvent>

namespace calendarrules {

// Steps back from the 1st of the month to the nearest earlier first day of the week. When the
// month itself starts on that day it steps back a whole week, so the top row always holds days of
// the previous month. With Monday first (1) and a month starting on Wednesday (3) the offset is 1
// - 3 = -2; a month starting on Monday gives 1 - 1 - 7 = -7.
QDate gridStart(int year, int month, int firstDayOfWeek)
{
    const QDate first(year, month, 1);
    const int w = first.dayOfWeek();
    return first.addDays(w > firstDayOfWeek ? firstDayOfWeek - w : firstDayOfWeek - w - 7);
}

// Carries a month just outside 1..12 into the neighbouring year. Month 0 adds 11 / 12 - 1 = -1 to
// the year and becomes 11 % 12 + 1 = 12; month 13 adds 24 / 12 - 1 = 1 and becomes 24 % 12 + 1 =
// 1.
void normalise(int *year, int *month)
{
    const int m = *month;
    *year = *year + (m + 11) / 12 - 1;
    *month = (m + 11) % 12 + 1;
}

// With chinese set, the year and month numbers are each followed by a space and the given word.
// Otherwise the English abbreviation comes first and the year follows with a trailing space, so
// month 3 gives "Mar " plus the year. A month outside 1..12 leaves only the year part.
QString title(int year, int month, bool chinese, const QString &yearWord, const QString &monthWord)
{
    static const char *const abbreviations[] = {"Jan ", "Feb ", "Mar ", "Apr ", "May ", "Jun ",
                                                "Jul ", "Aug ", "Sep ", "Oct ", "Nov ", "Dec "};
    if (chinese)
        return QString::asprintf("%d ", year) + yearWord + QString::asprintf("%d ", month) + monthWord;
    const QString name = month >= 1 && month <= 12 ? QLatin1String(abbreviations[month - 1]) : QString();
    return name + QString::asprintf("%d ", year);
}

// Returns 0 when no mask is set or the date lies outside the mask's month and year. Otherwise it
// reads the bit numbered by the day: 1 when set, -1 when clear. Bit 0 is never read, and day 31
// uses the top bit, which is why the mask is unsigned. A mask with bits 1 and 2 set marks days 1
// and 2 and gives -1 for every other day of that month.
int maskMark(quint32 mask, int maskMonth, int maskYear, const QDate &date)
{
    if (!mask || !maskMonth || !maskYear || date.month() != maskMonth || date.year() != maskYear)
        return 0;
    return mask & (1u << (date.day() & 31)) ? 1 : -1;
}

} // namespace calendarrules

// The selectable range runs from 1 January six years before the starting year to 31 December five
// years after it, until setMinDate or setMaxDate change it. The grid is filled before the header
// labels are set.
CalendarTable::CalendarTable(QWidget *parent, int year, int month)
    : QTableWidget(parent), m_year(year), m_month(month)
{
    m_maxDate = QDate(year + 5, 12, 31);
    m_minDate = QDate(year - 6, 1, 1);
    setObjectName(QStringLiteral("calendar_table"));
    setStyleSheet(QStringLiteral(
        "QTableWidget#calendar_table { gridline-color: rgb(250,250,250); border:0px; background-color: transparent; }"));
    horizontalHeader()->setObjectName(QStringLiteral("calendar_tableHeader"));
    horizontalHeader()->setStyleSheet(QStringLiteral(
        "QHeaderView#calendar_tableHeader { font: 20px; background-color: transparent; color:#DDDDDD;}"
        "QHeaderView#calendar_tableHeader::section { background: transparent;border-right: 1px solid transparent;}"));
    setRowCount(6);
    setColumnCount(7);
    setShowGrid(false);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    verticalHeader()->hide();
    installEventFilter(this);
    viewport()->installEventFilter(this); // the wheel reaches the viewport first
    m_delegate = new CalendarDelegage(this);
    setItemDelegate(m_delegate);
    refreshCalendar();
    refreshCalendarHeader();
    connect(this, &QTableWidget::itemClicked, this, &CalendarTable::slot_itemClicked);
}

// Scans the 42 cells row by row and returns the first whose stored date matches; returns nullptr
// when the date is not on the shown page.
QTableWidgetItem *CalendarTable::itemOf(const QDate &date) const
{
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c)
            if (QTableWidgetItem *i = item(r, c); i && i->data(DateRole).toDate() == date)
                return i;
    return nullptr;
}

// Rebuilds all 42 cells with new items, which the table takes ownership of, so colours and
// disabled flags from an earlier mask or month never linger. refreshSelection then lays the
// current selection and mask marks on top. Cells of neighbouring months keep their real date and
// are only dimmed.
void CalendarTable::refreshCalendar()
{
    QDate d = calendarrules::gridStart(m_year, m_month, m_firstDayOfWeek);
    QFont font;
    font.setPixelSize(16);
    setFont(font);
    for (int cell = 0; cell < 42; ++cell, d = d.addDays(1)) {
        auto *i = new QTableWidgetItem;
        i->setData(Qt::DisplayRole, d.day());
        i->setData(DateRole, d);
        i->setData(Qt::TextAlignmentRole, 132);
        i->setData(TextColourRole, QColor("#D3D3D3"));
        i->setData(HoverFrameRole, QColor("#FEA403"));
        if (d.month() != m_month)
            i->setData(OpacityRole, 0.2);
        // Dates fill the grid row by row: cell 9 goes to row 1, column 2.
        setItem(cell / 7, cell % 7, i);
    }
    refreshSelection();
    emit sig_refresh(m_year, m_month);
}

// Rotates the seven day names, Monday first, so column 0 shows the first day of the week. With
// m_firstDayOfWeek 7, column 0 takes index (0 - 1 + 7) % 7 = 6, the last name, and column 1 wraps
// to index 0. Only the header changes here; dates already in the grid stay until refreshCalendar
// runs.
void CalendarTable::refreshCalendarHeader()
{
    const QStringList names = tr("一,二,三,四,五,六,日").split(QLatin1Char(','));
    QStringList labels;
    for (int k = 0; k < 7; ++k)
        labels << names.value((k - 1 + m_firstDayOfWeek) % 7);
    setHorizontalHeaderLabels(labels);
}

// Every selected date on the page gets the orange ground and is emitted through sig_curr_date, one
// emission per date on each refresh; all other cells lose their ground. Today's cell, and each day
// whose mask bit is set, is coloured white when selected and red otherwise.
void CalendarTable::refreshSelection()
{
    const QDate today = QDate::currentDate();
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c) {
            QTableWidgetItem *i = item(r, c);
            if (!i || !i->data(DateRole).isValid())
                continue;
            const QDate d = i->data(DateRole).toDate();
            const bool ground = m_selected.contains(d);
            if (ground) {
                i->setData(GroundRole, QColor("#FEA403"));
                emit sig_curr_date(d);
            } else {
                i->setData(GroundRole, QVariant());
            }
            const QColor marked = ground ? QColor(Qt::white) : QColor(255, 0, 0);
            if (d == today)
                i->setData(TextColourRole, marked);
            // A mask speaks for the days of its own month only.
            const int mark = calendarrules::maskMark(m_mask, m_maskMonth, m_maskYear, d);
            if (mark > 0) {
                i->setData(TextColourRole, marked);
            } else if (mark < 0) {
                // A clear mask bit disables the cell, so slot_itemClicked ignores it. Nothing here
                // enables a cell again; only the new items of refreshCalendar undo it.
                i->setData(HoverFrameRole, QColor("#FAFAFA"));
                i->setFlags(i->flags() & ~Qt::ItemIsEnabled);
            }
        }
    viewport()->update();
}

// The int is kept as its bit pattern, so a negative value still marks day 31. The grid is rebuilt
// rather than only refreshed, so cells disabled by an earlier mask come back enabled.
void CalendarTable::slot_setVideoListFlag(int mask, int month, int year)
{
    m_mask = quint32(mask);
    m_maskMonth = month;
    m_maskYear = year;
    refreshCalendar();
}

// Refuses when selection is off, the date is already selected, or it lies outside
// m_minDate..m_maxDate. In single mode the new date replaces the old one. Only the list changes
// and the signals fire; callers repaint.
bool CalendarTable::appendSelection(const QDate &date)
{
    if (m_mode == NoSelection || m_selected.contains(date) || date > m_maxDate || date < m_minDate)
        return false;
    if (m_mode == SingleSelection)
        m_selected.clear();
    m_selected.append(date);
    emit sig_selectionChanged();
    emit sig_selectionAdded(date);
    return true;
}

// Drops every copy of the date and reports whether any existed, without a signal or repaint.
bool CalendarTable::removeSelection(const QDate &date)
{
    return m_selected.removeAll(date) > 0;
}

// No signal or repaint: the old ground stays drawn until the next refresh.
void CalendarTable::clearSelectedDate()
{
    m_selected.clear();
}

void CalendarTable::addSelectedDate(QDate date)
{
    if (appendSelection(date))
        refreshSelection();
}

// Any mode change drops the current selection, so several dates never carry over into single mode.
void CalendarTable::setSelMode(CalendarSelectionMode mode)
{
    m_mode = mode;
    clearSelectedDate();
}

void CalendarTable::setFristDayOnWeek(int day)
{
    m_firstDayOfWeek = day;
    refreshCalendarHeader();
}

// Limits later selections and month changes only; the dates already selected and the month shown
// are not checked against the new bound.
void CalendarTable::setMaxDate(const QDate &date)
{
    m_maxDate = date;
    emit sig_maxDateChanged(date);
}

void CalendarTable::setMinDate(const QDate &date)
{
    m_minDate = date;
    emit sig_minDateChanged(date);
}

// Rejects a year outside the bounds' years. Inside a boundary year, a month beyond the bound is
// pulled back to the bound's month: with m_maxDate in June, a request for August of that year
// shows June. Returns false, without a rebuild, when the result is the month already shown.
bool CalendarTable::setYearMonth(int year, int month)
{
    calendarrules::normalise(&year, &month);
    if (year > m_maxDate.year() || year < m_minDate.year())
        return false;
    const QDate first(year, month, 1);
    if (first > QDate(m_maxDate.year(), m_maxDate.month(), 1))
        month = m_maxDate.month();
    else if (first < QDate(m_minDate.year(), m_minDate.month(), 1))
        month = m_minDate.month();
    if (year == m_year && month == m_month)
        return false;
    m_year = year;
    m_month = month;
    refreshCalendar();
    return true;
}

void CalendarTable::slot_itemClicked(QTableWidgetItem *item)
{
    qDebug() << "CalendarTable::slot_itemClicked(QTableWidgetItem *item)";
    // Focus is dropped before any check, so even ignored clicks clear it.
    if (QWidget *focus = QApplication::focusWidget())
        focus->clearFocus();
    if (!item || !item->data(DateRole).isValid() || !(item->flags() & Qt::ItemIsEnabled))
        return;
    const QDate date = item->data(DateRole).toDate();
    // Clicking a selected date removes it, except that single mode keeps its only date. Removal
    // emits no selection signal.
    if (m_selected.contains(date)) {
        if (m_mode == SingleSelection && m_selected.size() <= 1)
            return;
        m_selected.removeAll(date);
    } else if (!appendSelection(date)) {
        return;
    }
    // A date of the shown month is repainted in place. A dimmed date of a neighbouring month
    // switches the page to its month, and the rebuild repaints the selection.
    if (date.year() == m_year && date.month() == m_month)
        refreshSelection();
    else
        setYearMonth(date.year(), date.month());
    emit sig_send_hide();
}

bool CalendarTable::eventFilter(QObject *watched, QEvent *event)
{
    // Each wheel event moves exactly one month, whatever its size. A positive vertical delta goes
    // back; anything else, zero included, goes forward. Accepting and returning true keeps the
    // table from scrolling, and setYearMonth enforces the bounds.
    if ((watched == this || watched == viewport()) && event->type() == QEvent::Wheel && isEnabled()) {
        const auto *wheel = static_cast<QWheelEvent *>(event);
        if (wheel->angleDelta().y() > 0)
            setYearMonth(m_year, m_month - 1);
        else
            setYearMonth(m_year, m_month + 1);
        event->accept();
        return true;
    }
    return QTableWidget::eventFilter(watched, event);
}
