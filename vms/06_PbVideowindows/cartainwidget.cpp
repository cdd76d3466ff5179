/*
 * Lays out and paints a ruler covering one day. The ruler functions turn a zoom gear into seconds
 * per label, the total width, label rectangles and record bars, and the widget feeds them its
 * half, width, gear, day start and record array on every paint. getVideoDayTime and getVideoInfo
 * each store their value and request a repaint; bars appear only once a non-zero day and a
 * non-null list are both set. The record array is not copied and is read at paint time, so it must
 * outlive its use here.
 */
#include "cartainwidget.h"

#include "10_CameraSetting/customfont.h"

#include <QDebug>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace ruler {

// Even gears run from one minute to two hours per label. Odd gears and gears outside 0..10 give 0,
// and with it a zero ruler width.
int labelSeconds(int gear)
{
    static const int table[11] = {60, 0, 300, 0, 600, 0, 1800, 0, 3600, 0, 7200};
    return gear >= 0 && gear <= 10 ? table[gear] : 0;
}

int rulerWidth(int gear)
{
    const int s = labelSeconds(gear);
    // Gear 8 has 3600 s per label, so 24 labels of 260 pixels plus the closing pixel give 6241.
    // Gear 0 gives 1440 x 260 + 1 = 374401.
    return s ? (86400 / s) * kLabelInterval + 1 : 0;
}

int lastTick(int width)
{
    // A 6241-pixel ruler ends on tick 6240 / 52 = 120; a zero or negative width gives tick 0.
    return width > 0 ? (width - 1) / kTickSpacing : 0;
}

QVector<Label> labels(int width, int gear, int half)
{
    QVector<Label> out;
    const int n = lastTick(width);
    const int s = labelSeconds(gear);
    // Only every fifth tick gets a label. Inner labels show (i / 5) x S seconds and start 30
    // pixels left of their tick, so at gear 8 tick 5 reads "01:00:00" at x 230. The end label
    // exists only when the last tick is a multiple of five.
    for (int i = 0; i <= n; i += 5) {
        if (i == 0) {
            out.append({QRect(0, 40, 50, 21), QStringLiteral("0:00"), Qt::AlignLeft | Qt::AlignVCenter});
        } else if (i < n) {
            QString text;
            CartainWidget::getsTheNodeTime((i / 5) * s, &text);
            out.append({QRect(kTickSpacing * i - 30, 40, 90, 21), text, Qt::AlignLeft | Qt::AlignVCenter});
        } else if (half == SWITCH_TIME_AM || half == SWITCH_TIME_PM) {
            out.append({QRect(kTickSpacing * n - 50, 40, 50, 21), QStringLiteral("00:0"),
                        Qt::AlignRight | Qt::AlignVCenter});
        }
    }
    return out;
}

QVector<Bar> bars(const video_time_t *records, int count, uint32_t day, int width)
{
    QVector<Bar> out;
    if (!records || day == 0 || count <= 0 || width <= 1)
        return out;
    // An entry of an unknown type would end every later bar; it is left out instead.
    QVector<video_time_t> list;
    for (int i = 0; i < count; ++i)
        if (records[i].type == 1 || records[i].type == 4)
            list.append(records[i]);
    const qint64 p = width - 1;
    // Maps seconds after the day start to pixels across width - 1. At width 6241, a record
    // starting 3600 s in lands at x 3600 x 6240 / 86400 = 260.
    auto px = [&](qint64 t) { return ((t - qint64(day)) * p) / 86400; };
    // Equals 3 only for rulers at least 374400 pixels wide, that is gear 0, and 0 for every
    // narrower one.
    const qint64 k = 3 * (width / 374400);
    qint64 runWidth = 0;
    for (int i = 0; i < list.size(); ++i) {
        const video_time_t &e = list[i];
        const qint64 start = e.start, end = e.end;
        qint64 x = px(start);
        runWidth += px(end) - px(start);
        if (i + 1 < list.size()) {
            const video_time_t &next = list[i + 1];
            const qint64 gap = start - qint64(next.end);
            // Records run newest first, so the next entry is older. While it has the same type and
            // ends at most a second before this one starts, its width is summed and the bar's x
            // moves on to the oldest record of the run.
            if (gap <= 1 && next.type == e.type)
                continue;
            if (gap == 1) {
                x -= k;
                runWidth += k;
            }
        }
        // Clips the bar to 0..width and drops it when nothing is left.
        const qint64 left = std::max<qint64>(0, x), right = std::min<qint64>(width, x + runWidth);
        if (right > left)
            out.append({QRectF(left, 16, right - left, 20), e.type == 1 ? QColor("#FEC868") : QColor("#FEA403")});
        runWidth = 0;
    }
    return out;
}

} // namespace ruler

// Defaults to the first half at gear 8, 6241 pixels wide.
CartainWidget::CartainWidget(QWidget *parent)
    : CartainWidget(parent, SWITCH_TIME_AM, ruler::rulerWidth(SWITCH_GEAR_8), SWITCH_GEAR_8)
{
}

CartainWidget::CartainWidget(QWidget *parent, SWITCH_TIME_TYPE half, int width, SWITCH_GEAR_TYPE_E gear)
    : QWidget(parent), m_half(half), m_width(width), m_gear(gear)
{
    CustomFont::GetInstance()->getCurrentFont(&m_font);
    m_font.setPixelSize(14);
    m_font.setLetterSpacing(QFont::AbsoluteSpacing, 0);
}

// Hours are not wrapped: 86400 gives "24:00:00".
void CartainWidget::getsTheNodeTime(int seconds, QString *out)
{
    *out = QString::asprintf("%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
}

void CartainWidget::getVideoDayTime(unsigned int time)
{
    m_day = time;
    update();
}

void CartainWidget::getVideoInfo(video_time_t *list, int count)
{
    m_records = list;
    m_count = count;
    update();
}

void CartainWidget::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QColor back("#21252B"), line("#AAAAAA");
    painter.setPen(QPen(back, 1));
    painter.setBrush(back);
    painter.drawRect(0, 0, m_width, 89);

    painter.setPen(QPen(line, 1));
    painter.drawLine(0, 75, m_width, 75);
    painter.drawLine(0, 0, m_width, 0);
    // Only the ticks and labels the paint touches are drawn: a gear 0 ruler has 7201 ticks.
    const QRect dirty = event->rect();
    const int n = ruler::lastTick(m_width);
    // Only ticks near the damaged strip are drawn. A strip from x 520 starts at tick (520 - 60) /
    // 52 = 8, and the range is clamped to 0..lastTick.
    const int first = std::max(0, (dirty.left() - 60) / ruler::kTickSpacing);
    const int last = std::min(n, (dirty.right() + 60) / ruler::kTickSpacing + 1);
    for (int i = first; i <= last; ++i)
        painter.drawLine(ruler::kTickSpacing * i, 74, ruler::kTickSpacing * i, i % 5 == 0 ? 62 : 70);

    painter.setFont(m_font);
    painter.setPen(QPen(QColor("#DDDDDD"), 1));
    // The full label list is still built on each paint; only labels meeting the damaged rectangle
    // are drawn.
    for (const ruler::Label &label : ruler::labels(m_width, m_gear, m_half))
        if (label.rect.intersects(dirty))
            painter.drawText(label.rect, int(label.align), label.text);

    // Without records or a day, the ruler stays drawn and only the bars are skipped.
    if (!m_records) {
        qDebug() << "list == NULL";
        return;
    }
    if (m_day == 0) {
        qDebug() << "没有确定日期";
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (const ruler::Bar &bar : ruler::bars(m_records, m_count, m_day, m_width)) {
        painter.setPen(QPen(bar.color, 1));
        painter.setBrush(bar.color);
        painter.drawRoundedRect(bar.rect, 0, 0);
    }
}
