// The timeline ruler: widths, ticks and labels of every gear, how a day table becomes bars, and
// what the real widget paints.
#include "06_PbVideowindows/cartainwidget.h"

#include <QImage>
#include <gtest/gtest.h>

#include <vector>

using namespace ruler;

// Even gears 0 to 10 each have a label interval in seconds; odd gears and gears outside that range
// give 0 and are skipped. An interval spans five 52 px ticks, 260 px in all. So gear 8 has 86400 /
// 3600 = 24 intervals, 120 ticks, width 52 × 120 + 1 = 6241, and 25 labels counting both day ends.
TEST(Ruler, WidthsTicksAndLabelsOfEveryGear)
{
    const struct { int gear; int seconds; int width; int lastTick; int labels; } gears[] = {
        {0, 60, 374401, 7200, 1441}, {2, 300, 74881, 1440, 289}, {4, 600, 37441, 720, 145},
        {6, 1800, 12481, 240, 49}, {8, 3600, 6241, 120, 25}, {10, 7200, 3121, 60, 13},
        {1, 0, 0, 0, 0}, {9, 0, 0, 0, 0}, {11, 0, 0, 0, 0}, {-2, 0, 0, 0, 0}};
    for (const auto &g : gears) {
        EXPECT_EQ(labelSeconds(g.gear), g.seconds) << g.gear;
        EXPECT_EQ(rulerWidth(g.gear), g.width) << g.gear;
        if (!g.width)
            continue;
        EXPECT_EQ(lastTick(g.width), g.lastTick) << g.gear;
        EXPECT_EQ(g.lastTick % 5, 0) << g.gear;
        const QVector<Label> l = labels(g.width, g.gear, SWITCH_TIME_AM);
        ASSERT_EQ(l.size(), g.labels) << g.gear;
        EXPECT_EQ(l.first().text, "0:00");
        // The two end labels are 50 px wide and flush with the ruler's ends. The last one is
        // right-aligned and ends at 52 × lastTick.
        EXPECT_EQ(l.first().rect, QRect(0, 40, 50, 21));
        EXPECT_EQ(l.last().text, "00:0");
        EXPECT_EQ(l.last().rect, QRect(52 * g.lastTick - 50, 40, 50, 21));
        EXPECT_TRUE(l.last().align & Qt::AlignRight);
        // The first inner label is one interval in, the last one interval before the end.
        EXPECT_EQ(l.at(1).rect, QRect(260 - 30, 40, 90, 21)) << g.gear;
        QString first, last;
        // Inner label texts must match what the static getsTheNodeTime makes of the same second
        // count.
        CartainWidget::getsTheNodeTime(g.seconds, &first);
        CartainWidget::getsTheNodeTime(86400 - g.seconds, &last);
        EXPECT_EQ(l.at(1).text, first) << g.gear;
        EXPECT_EQ(l.at(l.size() - 2).text, last) << g.gear;
    }
    // Gear 8: labels 01:00:00 to 23:00:00 at x = 260 to 5980.
    const QVector<Label> g8 = labels(6241, 8, SWITCH_TIME_PM);
    EXPECT_EQ(g8.at(1).text, "01:00:00");
    EXPECT_EQ(g8.at(23).text, "23:00:00");
    EXPECT_EQ(g8.at(23).rect.left() + 30, 5980);
    // Gear 10: every two hours, 02:00:00 at 260 to 22:00:00 at 2860.
    const QVector<Label> g10 = labels(3121, 10, SWITCH_TIME_AM);
    EXPECT_EQ(g10.at(1).text, "02:00:00");
    EXPECT_EQ(g10.at(11).text, "22:00:00");
    EXPECT_EQ(g10.at(11).rect.left() + 30, 2860);
    // Only the two halves of a pair carry the end label; an odd gear reads 00:00:00 throughout.
    EXPECT_EQ(labels(6241, 8, 2).size(), 24);
    for (const Label &l : labels(6241, 7, SWITCH_TIME_AM).mid(1, 23))
        EXPECT_EQ(l.text, "00:00:00");
}

namespace {

const uint32_t kDay = 1767571200; // a local midnight

// Builds a record running from kDay + from to kDay + to seconds with the given type. The start is
// cast to int32_t and the end to uint32_t.
video_time_t rec(int from, int to, uint32_t type)
{
    return {int32_t(kDay + from), kDay + uint32_t(to), type};
}

} // namespace

TEST(Ruler, BarsMergeTouchingRecordsOfOneType)
{
    // 6240 px over 86400 s is 260 px an hour, so a record from 3600 to 7200 s becomes x 260, width
    // 260.
    const int w = 6241; // gear 8: P = 6240, 72 px an hour
    struct Case {
        const char *what;
        std::vector<video_time_t> table; // newest first
        int width;
        std::vector<QRectF> bars;
    };
    // 7300 s maps to 7300 × 6240 / 86400 ≈ 527, so the gap bar runs from 527 to 780. At gear 0
    // (about 4.33 px a second), 7201 s lands at 31204 and the event bar starts 3 px further left.
    // A record running into the next day is cut at 6241, the full width. Type 2 draws no bar.
    const Case cases[] = {
        {"two normal records a second apart are one bar",
         {rec(7201, 10800, 1), rec(3600, 7200, 1)}, w, {QRectF(260, 16, 520, 20)}},
        {"touching records of one type merge too",
         {rec(7200, 10800, 4), rec(3600, 7200, 4)}, w, {QRectF(260, 16, 520, 20)}},
        {"a normal and an event record a second apart stay two bars",
         {rec(7201, 10800, 4), rec(3600, 7200, 1)}, w, {QRectF(520, 16, 260, 20), QRectF(260, 16, 260, 20)}},
        {"at gear 0 the later of two such bars reaches 3 pixels left",
         {rec(7201, 10800, 4), rec(3600, 7200, 1)}, 374401, {QRectF(31204 - 3, 16, 15596 + 3, 20), QRectF(15600, 16, 15600, 20)}},
        {"a gap keeps bars apart", {rec(7300, 10800, 1), rec(3600, 7200, 1)}, w,
         {QRectF(527, 16, 253, 20), QRectF(260, 16, 260, 20)}},
        {"an unknown type is left out and later bars still show",
         {rec(14400, 18000, 1), rec(10900, 11000, 2), rec(3600, 7200, 4)}, w,
         {QRectF(1040, 16, 260, 20), QRectF(260, 16, 260, 20)}},
        {"a record reaching into the next day is cut at the ruler's end",
         {rec(82800, 90000, 1)}, w, {QRectF(5980, 16, 261, 20)}},
    };
    for (const Case &c : cases) {
        const QVector<Bar> b = bars(c.table.data(), int(c.table.size()), kDay, c.width);
        ASSERT_EQ(size_t(b.size()), c.bars.size()) << c.what;
        for (size_t i = 0; i < c.bars.size(); ++i)
            EXPECT_EQ(b[int(i)].rect, c.bars[i]) << c.what << " bar " << i;
    }
    const std::vector<video_time_t> two = {rec(7201, 10800, 4), rec(3600, 7200, 1)};
    const QVector<Bar> colours = bars(two.data(), 2, kDay, w);
    // Bars come newest first, as the table does. The type 4 record paints #FEA403 and the type 1
    // record #FEC868.
    EXPECT_EQ(colours[0].color, QColor("#FEA403"));
    EXPECT_EQ(colours[1].color, QColor("#FEC868"));
    // A zero day, a zero count or a null table yields no bars.
    EXPECT_TRUE(bars(two.data(), 2, 0, w).isEmpty());
    EXPECT_TRUE(bars(two.data(), 0, kDay, w).isEmpty());
    EXPECT_TRUE(bars(nullptr, 2, kDay, w).isEmpty());
}

// What the widget itself paints: the dark ruler, its base line, a major tick and the bars.
TEST(Ruler, PaintsRulerAndBars)
{
    // Gear 8 and width 6241 match the bar tables above. So the normal bar covers x 260 to 520 and
    // the event bar 520 to 780, from y 16 for 20 px.
    CartainWidget r(nullptr, SWITCH_TIME_AM, 6241, SWITCH_GEAR_8);
    r.setFixedSize(6241, 76);
    const std::vector<video_time_t> table = {rec(7201, 10800, 4), rec(3600, 7200, 1)};
    // getVideoInfo takes a non-const pointer, hence the const_cast.
    r.getVideoInfo(const_cast<video_time_t *>(table.data()), 2);
    QImage before = r.grab(QRect(0, 0, 1200, 76)).toImage();
    EXPECT_EQ(QColor(before.pixel(300, 25)), QColor("#21252B")); // no day yet: no bars
    r.getVideoDayTime(kDay);
    const QImage image = r.grab(QRect(0, 0, 1200, 76)).toImage();
    EXPECT_EQ(QColor(image.pixel(100, 50)), QColor("#21252B"));
    // The base line lies on the widget's bottom row, y 75.
    EXPECT_EQ(QColor(image.pixel(100, 75)), QColor("#AAAAAA"));
    EXPECT_EQ(QColor(image.pixel(260, 64)), QColor("#AAAAAA")); // major tick
    EXPECT_EQ(QColor(image.pixel(52, 64)), QColor("#21252B"));  // minor ticks are shorter
    EXPECT_EQ(QColor(image.pixel(400, 25)), QColor("#FEC868"));
    EXPECT_EQ(QColor(image.pixel(600, 25)), QColor("#FEA403"));
    EXPECT_EQ(QColor(image.pixel(900, 25)), QColor("#21252B"));
}
