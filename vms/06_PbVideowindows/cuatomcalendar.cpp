// The calendar pop-up: header with month and year paging over the grid, and the rules by
// which it hides when the focus goes elsewhere.
#include "cuatomcalendar.h"

#include <QApplication>
#include <QDebug>
#include <QFocusEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Makes one flat 50 x 30 paging button. Its object name is what navButton looks up and what
// focusOutEvent matches against its list of own names, so these names must stay in step with that
// list.
QPushButton *navigationButton(QWidget *parent, const char *text, const char *name)
{
    auto *b = new QPushButton(QLatin1String(text), parent);
    b->setFlat(true);
    b->setFixedSize(50, 30);
    b->setObjectName(QLatin1String(name));
    return b;
}

} // namespace

CalendarWidget::CalendarWidget(QWidget *parent, QString ownerButton, int year, int month)
    : QWidget(parent), m_ownerButton(std::move(ownerButton))
{
    setWindowFlags(Qt::FramelessWindowHint);
    // The widget becomes a frameless tool window that asks the window system not to give it input
    // focus. The StrongFocus policy below still lets setFocus and clicks give it keyboard focus.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    setFocusPolicy(Qt::StrongFocus);
    auto *frame = new QFrame(this);
    m_table = new CalendarTable(frame, year, month);
    m_table->setStyleSheet(QStringLiteral("QTableWidget { background-color: rgba(33, 37, 43, 1); }"
                                          "QTableWidget::viewport { background-color: rgba(33, 37, 43, 1); }"));
    // Listening to the application's focusChanged lets the calendar see focus move between any two
    // widgets, not only focus leaving itself. The destructor disconnects it again.
    connect(qApp, &QApplication::focusChanged, this, &CalendarWidget::onFocusChanged);
    const bool chinese = QLocale().language() == QLocale::Chinese;
    qDebug() << (chinese ? "~~~~~~~~~~ Chinese ~~~~~~~~~~" : "~~~~~~~~~~ english ~~~~~~~~~~");

    m_titleLabel = new QLabel(frame);
    QFont font;
    font.setPixelSize(16);
    m_titleLabel->setFont(font);
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_preYear = navigationButton(frame, "<<", "m_preYearBtn");
    m_preMonth = navigationButton(frame, "<", "m_preMonthBtn");
    m_nextMonth = navigationButton(frame, ">", "m_nextMonthBtn");
    m_nextYear = navigationButton(frame, ">>", "m_nextYearBtn");
    // refreshTitle enables and disables the four paging buttons, so it must run after they are
    // created above.
    refreshTitle();

    // For direct connections Qt calls slots in connection order. So the header and paging buttons
    // are refreshed before sig_calendarRefresh reaches outside listeners.
    connect(m_table, &CalendarTable::sig_refresh, this, &CalendarWidget::slot_calendarRefresh);
    connect(m_table, &CalendarTable::sig_refresh, this, &CalendarWidget::sig_calendarRefresh);
    connect(m_table, &CalendarTable::sig_maxDateChanged, this, &CalendarWidget::slot_calendarMaxDateChanged);
    connect(m_table, &CalendarTable::sig_minDateChanged, this, &CalendarWidget::slot_calendarMinDateChanged);
    connect(m_table, &CalendarTable::sig_selectionChanged, this, &CalendarWidget::sig_calendarSelectionChanged);
    connect(m_table, &CalendarTable::sig_selectionAdded, this, &CalendarWidget::sig_calendarSelectionAdded);
    connect(m_table, &CalendarTable::sig_curr_date, this, &CalendarWidget::sig_calendarCurrDate);
    // A hide request from the table goes through hideSelf, so listeners still get
    // sig_calendarHide.
    connect(m_table, &CalendarTable::sig_send_hide, this, &CalendarWidget::send_hideSlot);
    connect(m_preYear, &QPushButton::clicked, this, &CalendarWidget::slot_preYear);
    connect(m_preMonth, &QPushButton::clicked, this, &CalendarWidget::slot_preMonth);
    connect(m_nextMonth, &QPushButton::clicked, this, &CalendarWidget::slot_nextMonth);
    connect(m_nextYear, &QPushButton::clicked, this, &CalendarWidget::slot_nextYear);
    m_table->setObjectName(QStringLiteral("m_calendar"));
    frame->setObjectName(QStringLiteral("calendar_background"));
    // These two signals run inward: the owner emits them on this widget to hand a recording mask
    // or a day to select to the table.
    connect(this, &CalendarWidget::sig_VideoList, m_table, &CalendarTable::slot_setVideoListFlag);
    connect(this, &CalendarWidget::sig_selectTimeday, m_table, &CalendarTable::addSelectedDate);

    frame->setFixedSize(500, 400);
    frame->setStyleSheet(QStringLiteral(
        "QFrame#calendar_background{background: rgba(35, 38, 41, 1); color:#DDDDDD;border: 1px rgba(108, 108, 108, 1)}"
        "QPushButton{color:#DDDDDD;}QLabel{color:#DDDDDD;}"));
    auto *header = new QHBoxLayout;
    header->addWidget(m_preYear);
    header->addWidget(m_preMonth);
    header->addWidget(m_titleLabel, 1);
    header->addWidget(m_nextMonth);
    header->addWidget(m_nextYear);
    auto *inner = new QVBoxLayout(frame);
    inner->addLayout(header);
    inner->addWidget(m_table);
    // The outer layout has no margins or spacing, so the widget's size is set by the fixed-size
    // frame alone.
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(frame);
}

QString CalendarWidget::titleText() const
{
    return m_titleLabel->text();
}

// Finds the button by object name; it returns null for any name other than the four given in
// navigationButton.
QPushButton *CalendarWidget::navButton(const char *objectName) const
{
    return findChild<QPushButton *>(QLatin1String(objectName));
}

void CalendarWidget::refreshTitle()
{
    const bool chinese = QLocale().language() == QLocale::Chinese;
    // Chinese titles put the translated year and month words after the numbers; other languages
    // get the form calendarrules::title builds for them.
    m_title = calendarrules::title(m_table->year(), m_table->month(), chinese, tr("年 "), tr("月"));
    m_titleLabel->setText(m_title);
    refreshNextEnable();
    refreshPreEnable();
}

// Next year stays enabled only while the shown year is below the max date's year. Next month
// compares first-of-month dates: with max 2025-06-15, showing May gives 2025-05-01 < 2025-06-01,
// so it is enabled; showing June gives equal dates, so it is disabled.
void CalendarWidget::refreshNextEnable()
{
    const QDate max = m_table->maxDate();
    const QDate shown(m_table->year(), m_table->month(), 1);
    m_nextYear->setEnabled(m_table->year() < max.year());
    m_nextMonth->setEnabled(shown < QDate(max.year(), max.month(), 1));
}

void CalendarWidget::refreshPreEnable()
{
    // Both previous buttons follow the table's minDate. This runs on every title refresh and
    // whenever the table reports a new minimum.
    const QDate min = m_table->minDate();
    m_preYear->setEnabled(min.year() < m_table->year());
    m_preMonth->setEnabled(QDate(min.year(), min.month(), 1) < QDate(m_table->year(), m_table->month(), min.day()));
}

void CalendarWidget::slot_calendarRefresh(int, int)
{
    refreshTitle();
}

void CalendarWidget::slot_calendarMaxDateChanged(const QDate &)
{
    refreshNextEnable();
}

void CalendarWidget::slot_calendarMinDateChanged(const QDate &)
{
    refreshPreEnable();
}

void CalendarWidget::navigate(int year, int month)
{
    // The month may arrive as 0 or 13 here; slot_preMonth from January passes month 0. The emitted
    // date is read back from the table afterwards. It therefore carries whatever month the table
    // actually shows, even if setYearMonth (whose result is not checked) refused the change.
    m_table->setYearMonth(year, month);
    emit sig_sendCurrDate(QDate(m_table->year(), m_table->month(), 1));
}

void CalendarWidget::slot_preMonth()
{
    navigate(m_table->year(), m_table->month() - 1);
}

void CalendarWidget::slot_nextMonth()
{
    navigate(m_table->year(), m_table->month() + 1);
}

void CalendarWidget::slot_preYear()
{
    navigate(m_table->year() - 1, m_table->month());
}

void CalendarWidget::slot_nextYear()
{
    navigate(m_table->year() + 1, m_table->month());
}

// The table is deleted after this class: its focus leaving then must not reach a half-destroyed
// calendar.
CalendarWidget::~CalendarWidget()
{
    disconnect(qApp, &QApplication::focusChanged, this, &CalendarWidget::onFocusChanged);
}

void CalendarWidget::currSelectHide()
{
    // Toggles visibility. Showing raises the window and gives it focus; hiding clears the
    // application's focus widget. Unlike hideSelf, this path emits no sig_calendarHide.
    if (is_hide) {
        qDebug() << "607     is_hide == true";
        show();
        raise();
        setFocus(Qt::OtherFocusReason);
        is_hide = false;
    } else {
        qDebug() << "612     is_hide == false";
        hide();
        is_hide = true;
        if (QWidget *focus = QApplication::focusWidget())
            focus->clearFocus();
    }
}

void CalendarWidget::hideSelf()
{
    // The signal goes out before the hide. Setting is_hide makes later focus changes, and any
    // pending check in onFocusChanged, return early.
    emit sig_calendarHide();
    hide();
    is_hide = true;
}

void CalendarWidget::send_hideSlot()
{
    hideSelf();
}

bool CalendarWidget::isOwnPart(const QWidget *w) const
{
    // Matches by pointer against these six widgets only; the owner button is matched separately,
    // by object name.
    return w == this || w == m_table || w == m_preYear || w == m_preMonth || w == m_nextMonth || w == m_nextYear;
}

void CalendarWidget::onFocusChanged(QWidget *, QWidget *now)
{
    // Returns early when focus left the application (null), is on the calendar or the owner
    // button, or the calendar is already hidden.
    if (!now || isOwnPart(now) || is_hide || now->objectName() == m_ownerButton)
        return;
    // The 50 ms delay re-reads the focus widget once focus has settled, so focus passing briefly
    // through another widget does not hide the calendar. With this as the context object, the
    // lambda is dropped if the widget is destroyed first.
    QTimer::singleShot(50, this, [this] {
        if (is_hide || !isVisible())
            return;
        QWidget *focus = QApplication::focusWidget();
        if (focus && !isOwnPart(focus) && focus->objectName() != m_ownerButton)
            hideSelf();
    });
}

void CalendarWidget::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    // When focus goes to no widget, for instance another application, the calendar stays open.
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return;
    qDebug() << " QApplication::focusWidget()->objectName() = " << focus->objectName();
    // Unlike isOwnPart, this check goes by object name. A focus widget that is the owner button or
    // one of these names pulls focus back to the calendar; anything else hides it.
    static const QStringList own = {"m_nextYearBtn", "m_preMonthBtn", "m_nextMonthBtn", "m_preYearBtn", "m_calendar"};
    if (focus->objectName() == m_ownerButton || own.contains(focus->objectName()))
        setFocus(Qt::OtherFocusReason);
    else
        hideSelf();
}
