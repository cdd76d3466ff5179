#pragma once
// The month calendar that pops up over the playback page: a 6 x 7 grid from Sunday, days with
// recordings (a 32-bit day mask) in red, days without dimmed and not clickable, the picked day
// on an orange ground. It hides when the focus leaves it and the button that opened it.
#include <QDate>
#include <QList>
#include <QModelIndex>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QWidget>

class QLabel;
class QPushButton;

namespace calendarrules {

// The first date of the 42-cell grid of a month, with firstDayOfWeek 1 (Monday) .. 7 (Sunday);
// a month that begins on the first column gets a whole row of the month before.
QDate gridStart(int year, int month, int firstDayOfWeek);
// Month m of a year, with m = 0 or 13 carried into the year before or after.
void normalise(int *year, int *month);
// The header: "2025 年 6 月" style in Chinese, "Jun 2025 " otherwise.
QString title(int year, int month, bool chinese, const QString &yearWord, const QString &monthWord);
// Whether a cell's date is marked as a day with recordings (1), left alone (0) or disabled as a
// day without (-1) by a mask of a month. A mask only speaks for the days of its own month.
int maskMark(quint32 mask, int maskMonth, int maskYear, const QDate &date);

} // namespace calendarrules

class DrawBaseDelegage : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    static void drawBackgroud(QPainter *painter, const QRect &rect, const QColor &colour);
    static void drawBorder(QPainter *painter, const QRect &rect, const QColor &colour);
    static void drawText(QPainter *painter, const QRect &rect, const QColor &colour, const QString &text, int flags);
    static void drawPoint(QPainter *painter, const QRect &rect, const QColor &colour);
};

class CalendarDelegage : public DrawBaseDelegage
{
    Q_OBJECT
public:
    explicit CalendarDelegage(QAbstractItemView *view);
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QModelIndex hovered() const { return m_hovered; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAbstractItemView *m_view;
    QWidget *m_viewport;
    QModelIndex m_hovered;
};

class CalendarTable : public QTableWidget
{
    Q_OBJECT
public:
    enum CalendarSelectionMode { NoSelection = 0, SingleSelection = 1, MultiSelection = 2 };
    enum Roles {
        DateRole = Qt::UserRole, GroundRole = 257, FrameRole = 258, HoverFrameRole = 259, TextColourRole = 260,
        DotRole = 261, OpacityRole = 262
    };

    CalendarTable(QWidget *parent, int year, int month);

    int year() const { return m_year; }
    int month() const { return m_month; }
    QDate maxDate() const { return m_maxDate; }
    QDate minDate() const { return m_minDate; }
    const QList<QDate> &selectedDates() const { return m_selected; }
    QTableWidgetItem *itemOf(const QDate &date) const;

    bool setYearMonth(int year, int month);
    bool appendSelection(const QDate &date);
    bool removeSelection(const QDate &date);
    void clearSelectedDate();
    void setSelMode(CalendarSelectionMode mode);
    void setFristDayOnWeek(int day);
    void setMaxDate(const QDate &date);
    void setMinDate(const QDate &date);
    void refreshCalendar();
    void refreshCalendarHeader();
    void refreshSelection();

signals:
    void sig_refresh(int year, int month);
    void sig_selectionChanged();
    void sig_selectionAdded(const QDate &date);
    void sig_maxDateChanged(const QDate &date);
    void sig_minDateChanged(const QDate &date);
    void sig_selected();
    void sig_curr_date(const QDate &date);
    void sig_send_date(QDate &date);
    void sig_send_hide();

public slots:
    void slot_setVideoListFlag(int mask, int month, int year);
    void addSelectedDate(QDate date);

private slots:
    void slot_itemClicked(QTableWidgetItem *item);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int m_year;
    int m_month;
    int m_firstDayOfWeek = 7;
    quint32 m_mask = 0;
    int m_maskYear = 0;
    int m_maskMonth = 0;
    QDate m_maxDate;
    QDate m_minDate;
    CalendarDelegage *m_delegate = nullptr;
    QList<QDate> m_selected;
    CalendarSelectionMode m_mode = SingleSelection;
};

class CalendarWidget : public QWidget
{
    Q_OBJECT
public:
    CalendarWidget(QWidget *parent, QString ownerButton, int year, int month);
    ~CalendarWidget() override;

    void currSelectHide();
    bool getIsHide() const { return is_hide; }
    void refreshNextEnable();
    void refreshPreEnable();
    CalendarTable *table() const { return m_table; }
    QString titleText() const;
    QPushButton *navButton(const char *objectName) const;

signals:
    void sig_calendarHide();
    void sig_calendarSelectionChanged();
    void sig_calendarSelectionAdded(const QDate &date);
    void sig_calendarRefresh(int year, int month);
    void sig_calendarCurrDate(QDate date);
    void sig_VideoList(int mask, int month, int year);
    void sig_selectTimeday(QDate date);
    void sig_sendCurrDate(QDate date);

public slots:
    void onFocusChanged(QWidget *old, QWidget *now);

protected:
    void focusOutEvent(QFocusEvent *event) override;

private slots:
    void slot_calendarRefresh(int year, int month);
    void slot_calendarMaxDateChanged(const QDate &date);
    void slot_calendarMinDateChanged(const QDate &date);
    void slot_preMonth();
    void slot_nextMonth();
    void slot_preYear();
    void slot_nextYear();
    void send_hideSlot();

private:
    bool isOwnPart(const QWidget *w) const;
    void hideSelf();
    void navigate(int year, int month);
    void refreshTitle();

    bool is_hide = true;
    QString m_title;
    QString m_ownerButton;
    QLabel *m_titleLabel = nullptr;
    QPushButton *m_preYear = nullptr;
    QPushButton *m_preMonth = nullptr;
    QPushButton *m_nextMonth = nullptr;
    QPushButton *m_nextYear = nullptr;
    CalendarTable *m_table = nullptr;
};
