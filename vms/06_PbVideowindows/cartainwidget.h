#pragma once
// One whole day of the playback timeline: a dark ruler with a tick every 52 pixels, a time label
// every fifth tick and the day's recordings as bars. The day timeline shows two of them side by
// side per zoom gear; the geometry is kept in pure functions so it can be checked on its own.
#include <QColor>
#include <QFont>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QVector>
#include <QWidget>

#include "qv_records.h"

enum SWITCH_TIME_TYPE { SWITCH_TIME_AM = 0, SWITCH_TIME_PM = 1 };
enum SWITCH_GEAR_TYPE_E {
    SWITCH_GEAR_0 = 0, SWITCH_GEAR_1, SWITCH_GEAR_2, SWITCH_GEAR_3, SWITCH_GEAR_4, SWITCH_GEAR_5,
    SWITCH_GEAR_6, SWITCH_GEAR_7, SWITCH_GEAR_8, SWITCH_GEAR_9, SWITCH_GEAR_10
};

namespace ruler {

const int kTickSpacing = 52;
const int kLabelInterval = 260; // five ticks

// Seconds of one label interval; 0 for odd gears and gears outside 0..10.
int labelSeconds(int gear);
// The width that covers exactly one day at a gear: (86400 / S) x 260 + 1 (0 when S is 0).
int rulerWidth(int gear);
// Index of the last tick: (W - 1) div 52.
int lastTick(int width);

struct Label
{
    QRect rect;
    QString text;
    Qt::Alignment align;
};
// Every label of a ruler, left to right; the end label only for the two halves of a pair.
QVector<Label> labels(int width, int gear, int half);

struct Bar
{
    QRectF rect;
    QColor color;
};
// The bars of a day table (newest first): records of one type that touch or lie a second apart
// merge into one bar; at gear 0 a bar touching a record of the other type reaches 3 pixels
// further left. Entries of an unknown type are left out; bars are clipped to the ruler.
QVector<Bar> bars(const video_time_t *records, int count, uint32_t day, int width);

} // namespace ruler

class CartainWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CartainWidget(QWidget *parent);
    CartainWidget(QWidget *parent, SWITCH_TIME_TYPE half, int width, SWITCH_GEAR_TYPE_E gear);

    int gear() const { return m_gear; }
    uint32_t day() const { return m_day; }
    const video_time_t *records() const { return m_records; }
    int count() const { return m_count; }

    // Writes seconds as "HH:MM:SS".
    static void getsTheNodeTime(int seconds, QString *out);

public slots:
    void getVideoDayTime(unsigned int time);
    void getVideoInfo(video_time_t *list, int count);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    SWITCH_TIME_TYPE m_half = SWITCH_TIME_AM;
    int m_width = 0;
    SWITCH_GEAR_TYPE_E m_gear = SWITCH_GEAR_8;
    uint32_t m_day = 0;
    video_time_t *m_records = nullptr; // not owned
    int m_count = 0;
    QFont m_font;
};
