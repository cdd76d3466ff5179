#include "playbackvideotimeselect.h"

#include "13_LoginPage/iotlogin.h"
#include "cartainwidget.h"
#include "customselection.h"
#include "playbackhelpers.h"
#include "screenresolution.h"
#include "timelinemath.h"

#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpacerItem>
#include <QStackedLayout>

// Reads the horizontal and vertical scale from ScreenResolution and hands it to the two-argument
// constructor.
PlayBackVideoTimeSelect::PlayBackVideoTimeSelect(QWidget *parent)
    : PlayBackVideoTimeSelect(parent, ScreenResolution::getInstance()->getHVScaleRatio())
{
}

PlayBackVideoTimeSelect::PlayBackVideoTimeSelect(QWidget *parent, QPair<double, double> scale)
    : QWidget(parent)
{
    // The order matters. buildForm must run first because initUi works on m_scrollArea and
    // m_content. m_gear must be set before initUi because every width lookup there indexes
    // m_widths by m_gear / 2.
    buildForm(scale);
    m_gear = timeline::kStartGear;
    initUi(scale);
}

PlayBackVideoTimeSelect::~PlayBackVideoTimeSelect() = default;

// Creates the scroll area and its content widget at their design sizes. The scale argument is
// applied later, at the end of initUi.
void PlayBackVideoTimeSelect::buildForm(QPair<double, double>)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("PlayBackVideoTimeSelect"));
    resize(900, 76);
    setMinimumSize(900, 75);
    setMaximumSize(QWIDGETSIZE_MAX, 90);
    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setObjectName(QStringLiteral("scrollArea"));
    m_scrollArea->setGeometry(0, 0, 900, 80);
    m_scrollArea->setMinimumSize(900, 75);
    m_scrollArea->setMaximumSize(QWIDGETSIZE_MAX, 89);
    m_scrollArea->setLineWidth(0);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setWidgetResizable(true);
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    m_content->setGeometry(0, 0, 900, 75);
    m_content->setMinimumSize(900, 75);
    // The two rulers of a gear need far more than the designer's maximum; no upper bound.
    m_content->setMaximumSize(QWIDGETSIZE_MAX, 89);
    m_scrollArea->setWidget(m_content);
}

// Builds the rulers, the centre marker overlay and the stack that lays one over the other. It then
// scales the widget, scrolls so the marker sits on 00:00:00, and wires the rulers to this widget's
// signals.
void PlayBackVideoTimeSelect::initUi(QPair<double, double> scale)
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // No scroll bars are shown; the horizontal position is set from code through setScrollValue.
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setStyleSheet(QStringLiteral("QWidget{border-left: 1px solid black}"));
    m_scrollArea->setStyleSheet(QStringLiteral("QScrollArea{border:0px}"));

    // One width per even gear from 0 to 10, six entries in all, so gear g's width is m_widths[g /
    // 2].
    for (int g = 0; g <= 10; g += 2)
        m_widths << timeline::rulerWidth(g);
    // Twelve rulers are appended in gear order, AM then PM. Gear g's pair therefore sits at
    // indices g and g + 1; gear 8, for example, uses rulers 8 and 9 and m_widths[4].
    // showGearRulers and placeRulers depend on this layout, which holds while m_gear is even.
    for (int g = 0; g <= 10; g += 2)
        for (SWITCH_TIME_TYPE half : {SWITCH_TIME_AM, SWITCH_TIME_PM}) {
            const int w = m_widths.at(g / 2);
            auto *r = new CartainWidget(m_content, half, w, SWITCH_GEAR_TYPE_E(g));
            r->setMinimumWidth(w);
            r->setMaximumWidth(w);
            r->setMaximumHeight(89);
            r->setMinimumHeight(50);
            m_rulers << r;
        }
    // The second ruler overlaps the first by one column. If a ruler is 1001 px wide, the day spans
    // 1000 px and the content needs at least 2000 px.
    m_content->setMinimumWidth(2 * m_widths.at(m_gear / 2) - 2);
    m_daySpan = m_widths.at(m_gear / 2) - 1;
    // The pair is placed by hand: the second ruler starts on the first one's 24:00 column.
    m_content->installEventFilter(this);
    showGearRulers();

    // Two expanding spacers keep the 100 px marker centred over the view, so it always points at
    // the time in the middle of the scroll area.
    m_markerOverlay = new QWidget(this);
    m_markerOverlay->setMaximumHeight(89);
    m_markerOverlay->setMinimumHeight(30);
    m_markerOverlay->setMinimumWidth(900);
    auto *row = new QHBoxLayout(m_markerOverlay);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_marker = new CustomSelection(m_markerOverlay);
    m_marker->setMaximumSize(100, 76);
    m_marker->setMinimumSize(100, 30);
    m_marker->setStyleSheet(QStringLiteral("QWidget#selectFrameWgt{border:0px;}"));
    row->addItem(new QSpacerItem(0, 45, QSizePolicy::Expanding, QSizePolicy::Fixed));
    row->addWidget(m_marker);
    row->addItem(new QSpacerItem(0, 45, QSizePolicy::Expanding, QSizePolicy::Fixed));

    // StackAll shows every widget at once. The overlay is drawn over the scroll area, and raise
    // keeps it on top. The clip-range widget is later inserted at index 0.
    m_stack = new QStackedLayout(this);
    m_stack->setStackingMode(QStackedLayout::StackAll);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->setSpacing(0);
    m_stack->addWidget(m_markerOverlay);
    m_stack->addWidget(m_scrollArea);
    m_markerOverlay->raise();

    resize(int(minimumWidth() * scale.first), int(minimumHeight() * scale.second));
    m_scrollArea->resize(int(m_scrollArea->width() * scale.first), int(m_scrollArea->height() * scale.second));
    m_content->resize(int(m_content->width() * scale.first), int(m_content->height() * scale.second));

    // Puts x = m_daySpan, where the second ruler's midnight begins, under the centre of the view,
    // so the marker's 00:00:00 matches the ruler.
    setScrollValue(m_daySpan - viewWidth() / 2);
    m_timeText = QStringLiteral("00:00:00");
    m_marker->setTimeStr(m_timeText);

    // Every ruler, shown or hidden, gets the day start and the record table, so switching gear
    // needs no new data.
    for (CartainWidget *r : qAsConst(m_rulers)) {
        connect(this, &PlayBackVideoTimeSelect::sendToCartainDayTime, r, &CartainWidget::getVideoDayTime);
        connect(this, &PlayBackVideoTimeSelect::sendToCartainVideoInfo, r, &CartainWidget::getVideoInfo);
    }
    // A successful seek clears the skip flag, so the next playing-time update moves the ruler
    // again.
    connect(getIotUser(), &IOTLogin::seekSuccess, this, [this] { m_skipNextUpdate = 0; });
}

int PlayBackVideoTimeSelect::scrollValue() const
{
    return m_scrollArea->horizontalScrollBar()->value();
}

int PlayBackVideoTimeSelect::viewWidth() const
{
    return m_scrollArea->width();
}

QString PlayBackVideoTimeSelect::markerText() const
{
    return m_marker->getTimerStr();
}

bool PlayBackVideoTimeSelect::eventFilter(QObject *watched, QEvent *event)
{
    // Any resize of the content re-places the current pair. This is needed because the pair is
    // positioned with setGeometry rather than by a layout.
    if (watched == m_content && event->type() == QEvent::Resize)
        placeRulers();
    return QWidget::eventFilter(watched, event);
}

void PlayBackVideoTimeSelect::showGearRulers()
{
    // Only the current gear's two rulers are visible.
    for (int i = 0; i < m_rulers.size(); ++i)
        m_rulers[i]->setVisible(i == m_gear || i == m_gear + 1);
    placeRulers();
}

void PlayBackVideoTimeSelect::placeRulers()
{
    // The height is kept within the 50 to 89 px bounds the rulers were given when they were
    // created.
    const int h = qBound(50, m_content->height(), 89);
    const int w = m_widths.at(m_gear / 2);
    m_rulers[m_gear]->setGeometry(0, 0, w, h);
    // Starting at w - 1 puts the second ruler's first column on the first ruler's last column.
    m_rulers[m_gear + 1]->setGeometry(w - 1, 0, w, h);
}

// Resizes the content to the larger of its minimum width and the view, sets the range by hand,
// then clamps the value. With content 2000 and view 900 the range is 0 to 1100, so -50 becomes 0
// and 1500 becomes 1100.
void PlayBackVideoTimeSelect::setScrollValue(qint64 v)
{
    // The scroll area learns the content's new width only on its next layout pass; the range is
    // set here so that the value is not clamped to a stale one first.
    const int view = viewWidth();
    const int contentWidth = qMax(m_content->minimumWidth(), view);
    if (m_content->width() != contentWidth)
        m_content->resize(contentWidth, m_content->height());
    QScrollBar *bar = m_scrollArea->horizontalScrollBar();
    bar->setRange(0, qMax(0, contentWidth - view));
    bar->setValue(int(qBound<qint64>(bar->minimum(), v, bar->maximum())));
}

// Scrolls so the x of second s, as given by timeline::centreX, lands under the marker.
void PlayBackVideoTimeSelect::centreSecond(qint64 s)
{
    setScrollValue(timeline::centreX(s, m_daySpan) - viewWidth() / 2);
}

// Writes the clock text for a second of the day into m_timeText; a false return from the helper is
// only logged.
void PlayBackVideoTimeSelect::setTimeText(qint64 secondOfDay)
{
    if (!pbhelpers::dayClockText(secondOfDay, &m_timeText))
        qDebug() << "err secs = " << secondOfDay;
}

// Gives the time under the marker for a scroll value, since the marker sits half a view to the
// right of that value.
qint64 PlayBackVideoTimeSelect::value_TrTime(int value) const
{
    return timeline::timeAt(value + viewWidth() / 2, m_daySpan);
}

// Swaps the pair: the second ruler moves to x 0 and the first follows it, again overlapping by one
// column.
void PlayBackVideoTimeSelect::moveAmWgtToEndPmToSatrt()
{
    auto *first = m_rulers[m_gear], *second = m_rulers[m_gear + 1];
    second->move(0, second->y());
    first->move(second->width() - 1, first->y());
}

void PlayBackVideoTimeSelect::moveAmWgtToStartPmToEnd()
{
    placeRulers();
}

// Stores the day start that seconds are counted from and forwards it to every ruler.
void PlayBackVideoTimeSelect::setTimeDay(unsigned int date)
{
    m_day = date;
    emit sendToCartainDayTime(date);
}

// The table is not owned and is kept as given. A null table is stored with count 0, so later code
// tests only the pointer.
void PlayBackVideoTimeSelect::takeDayTable(video_time_t *table, int count)
{
    // The same day's table again (the current tile chosen once more) leaves an open clip-range
    // frame where it is; another table belongs to another tile or day, which the frame does not.
    const bool same = table && table == m_dayTable && count == m_dayCount;
    if (m_cropWgt && !same)
        closeCropFrame();
    m_dayTable = table;
    m_dayCount = table ? count : 0;
    emit sendToCartainVideoInfo(table, count);
}

void PlayBackVideoTimeSelect::getPbVideoInfo(video_time_t *info, int count)
{
    qDebug() << "getPbVideoInfo count  = " << count;
    takeDayTable(info, count);
}

void PlayBackVideoTimeSelect::getPbIotInfo(video_time_t *files_list, int cnt)
{
    // The first entry is read only when the table is non-null and non-empty.
    if (files_list && cnt > 0)
        qDebug() << "getPbIotInfo count " << cnt << files_list[0].start << files_list[0].end << files_list[0].type;
    else
        qDebug() << "getPbIotInfo count " << cnt;
    takeDayTable(files_list, cnt);
}

// getPlayingVideoTime compares frame times against this start and end to decide where the ruler
// goes.
void PlayBackVideoTimeSelect::getVideoStartEndTime(int startTime, int endTime)
{
    m_spanStart = startTime;
    m_spanEnd = endTime;
    qDebug() << "getVideoStartEndTime" << startTime << endTime;
}

void PlayBackVideoTimeSelect::reduceGears()
{
    qDebug() << "PlayBackVideoTimeSelect";
    m_gear = timeline::coarserGear(m_gear);
    qDebug() << "gear" << m_gear;
    // true means zooming out, which makes applyGear raise the marker overlay again.
    applyGear(true);
}

void PlayBackVideoTimeSelect::enLargeGears()
{
    qDebug() << "PlayBackVideoTimeSelect";
    m_gear = timeline::finerGear(m_gear);
    qDebug() << "gear" << m_gear;
    applyGear(false);
}

// The clip-range frame is resized for the new gear before the content is widened. The view is then
// re-centred: on the last shown second when a table is held, otherwise back to 00:00:00. An open
// clip-range widget is put back at stack index 0 and made current.
void PlayBackVideoTimeSelect::applyGear(bool zoomOut)
{
    if (m_cropWgt)
        resizeCropFrameForGear();
    m_content->setMinimumWidth(2 * m_widths.at(m_gear / 2) - 2);
    m_daySpan = m_widths.at(m_gear / 2) - 1;
    showGearRulers();
    if (m_dayTable) {
        centreSecond(m_lastShownSecond);
    } else {
        setScrollValue(m_daySpan - viewWidth() / 2);
        m_timeText = QStringLiteral("00:00:00");
        m_marker->setTimeStr(m_timeText);
    }
    m_marker->update();
    if (zoomOut)
        m_markerOverlay->raise();
    m_markerOverlay->show();
    if (m_cropWgt) {
        m_stack->insertWidget(0, m_cropWgt);
        m_stack->setCurrentWidget(m_cropWgt);
        m_cropWgt->update();
        m_stack->update();
    }
}

// Scrolls back to midnight, shows 00:00:00 on the marker and emits that text as the current
// playing time.
void PlayBackVideoTimeSelect::restorePosition()
{
    qDebug() << "restorePosition()";
    setScrollValue(m_daySpan - viewWidth() / 2);
    QString zero = QStringLiteral("00:00:00");
    // The ruler, the marker and a clip-range frame opened later all stand at this second.
    m_lastShownSecond = 0;
    m_marker->setTimeStr(zero);
    emit sendCurrPlayingTime(&zero);
    m_marker->update();
}

void PlayBackVideoTimeSelect::restorePosition(unsigned int time)
{
    qDebug() << "restorePosition(time)" << time;
    centreSecond(time);
    // The tile shown now has this time: a gear change or the clip-range frame centres on it, not
    // on the time of the tile shown before.
    if (time <= 86400)
        m_lastShownSecond = time;
    // Index 0 of the stack is made current so the clip-range widget, if any, no longer has the
    // front.
    m_stack->setCurrentIndex(0);
    m_pauseText = QStringLiteral("00:00:00");
    pbhelpers::dayClockText(time, &m_pauseText);
    m_marker->setTimeStr(m_pauseText);
    emit sendCurrPlayingTime(&m_pauseText);
    m_marker->update();
}

// Without a record table, the view goes back to midnight; with one, the position is left as it is
// and only a log line is written.
void PlayBackVideoTimeSelect::refreshSelectFrame()
{
    if (!m_dayTable)
        setScrollValue(m_daySpan - viewWidth() / 2);
    else
        qDebug() << "videoList != NULL ";
}
