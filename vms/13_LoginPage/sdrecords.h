#pragma once
// Pure rules of the SD-card road: the card state of data point 114, the month mask, the day
// answer's spans and the two day tables. No session, no signals: testable on their own.
#include <QByteArray>
#include <QString>
#include <QVector>

#include <cstdint>

#include "qv_records.h"

namespace sdrecords {

// Failure codes the playback tile paints.
enum {
    NO_SD_CARD = -1000,   // "无SD卡"
    TRY_AGAIN_LATER = -1001, // "请稍后重试"
    UNSUPPORTED_CARD = -1002, // "不支持的SD卡"
    LOAD_FAILED = -1,     // "加载失败"
};

enum class CardState { Usable, NoCard, Busy, Unsupported, Unknown };
// Only a value of exactly one character is known.
CardState cardState(const QByteArray &value);
// The failure code a state is reported with (0 for a usable card).
int failureCode(CardState state);

struct MonthAnswer
{
    bool ok = false;      // a JSON array
    uint32_t mask = 0;    // bit d set when day d has recordings; bit 0 never
    int dayFlag[31] = {}; // item d - 1 of the answer, 0 where the answer had none
};
// Reads the month answer on its own: nothing of an earlier month or player carries over.
MonthAnswer parseMonth(const QByteArray &text);

// One recorded span as 14-digit local texts yyyyMMddhhmmss.
struct Span
{
    QByteArray start, end;
};
struct DayAnswer
{
    bool ok = false;       // a JSON array
    QVector<Span> spans;   // earliest first; at most QV_DAY_TABLE_CAPACITY
    int skipped = 0;       // items too short, not texts or not digits
};
// Items hold the start hhmmss in characters 1..6 and the end hhmmss in 8..13.
DayAnswer parseDay(const QByteArray &text, int year, int month, int day);

// A 14-digit local time as UTC seconds; -1 when it is no valid date-time.
int64_t localToUtc(const QByteArray &digits);
// The comma-separated event list as UTC seconds, ascending, each once; items that are not 14
// digits are skipped.
QVector<int64_t> eventTimes(const QString &text);

// Seconds an event may lie outside a span and still mark it.
const int kEventMarginSeconds = 5;

struct DayTables
{
    int cnt = 0;
    int eventCnt = 0;
};
// Fills the all-records table latest first (type 1, or 4 when an event lies within the span
// widened by the margin) and the event table with the event spans, latest first.
DayTables fillDayTables(const QVector<Span> &spans, const QVector<int64_t> &events,
                        video_time_t *recInfo, video_time_t *eventRecInfo);

// A day's texts kept for the player: 31 days of one month.
struct MonthRecord
{
    int year = 0;
    int month = 0;
    int dayFlag[31] = {};
    QVector<QByteArray> startTexts[31];
    QVector<QByteArray> endTexts[31];
};

} // namespace sdrecords
