/*
 * Turns the device's SD-card answers into the caller's tables. cardState and failureCode map the
 * one-character card status to an error code. parseMonth and parseDay read JSON arrays of day
 * flags and time spans, and eventTimes and localToUtc turn local timestamps into epoch seconds.
 * fillDayTables writes the spans newest first into recInfo and copies the ones near an event into
 * eventRecInfo.
 */
#include "sdrecords.h"

#include <QDateTime>
#include <QStringList>

#include <cjson/cJSON.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace sdrecords {

namespace {

using Json = std::unique_ptr<cJSON, void (*)(cJSON *)>;

Json parse(const QByteArray &text)
{
    return Json(cJSON_ParseWithLength(text.constData(), size_t(text.size())), cJSON_Delete);
}

bool allDigits(const QByteArray &text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

CardState cardState(const QByteArray &value)
{
    // Only a single character is a known state; empty or longer values are Unknown.
    if (value.size() != 1)
        return CardState::Unknown;
    switch (value.at(0)) {
    case '1': return CardState::Usable;
    case '0': case '2': return CardState::NoCard;
    case '3': case '5': return CardState::Busy;
    case '4': case '6': return CardState::Unsupported;
    default: return CardState::Unknown;
    }
}

int failureCode(CardState state)
{
    switch (state) {
    case CardState::Usable: return 0;
    case CardState::NoCard: return NO_SD_CARD;
    case CardState::Busy: return TRY_AGAIN_LATER;
    case CardState::Unsupported: return UNSUPPORTED_CARD;
    case CardState::Unknown: break;
    }
    // Unknown, and any value outside the enum, gives LOAD_FAILED.
    return LOAD_FAILED;
}

MonthAnswer parseMonth(const QByteArray &text)
{
    MonthAnswer out;
    Json j = parse(text);
    if (!cJSON_IsArray(j.get()))
        return out;
    out.ok = true;
    int i = 0;
    // At most the first 31 elements are read, and non-numbers count as 0.
    for (const cJSON *e = j->child; e && i < 31; e = e->next, i++)
        out.dayFlag[i] = cJSON_IsNumber(e) ? e->valueint : 0;
    for (i = 0; i < 31; i++)
        if (out.dayFlag[i] == 1)
            out.mask |= 2u << i;
    return out;
}

DayAnswer parseDay(const QByteArray &text, int year, int month, int day)
{
    DayAnswer out;
    Json j = parse(text);
    if (!cJSON_IsArray(j.get()))
        return out;
    out.ok = true;
    // The date prefix is yyyyMMdd, zero-padded, so month 3 becomes "03".
    const QByteArray date = QByteArray::number(year).rightJustified(4, '0')
                            + QByteArray::number(month).rightJustified(2, '0')
                            + QByteArray::number(day).rightJustified(2, '0');
    for (const cJSON *e = j->child; e; e = e->next) {
        if (out.spans.size() >= QV_DAY_TABLE_CAPACITY)
            break;
        const QByteArray item = cJSON_IsString(e) && e->valuestring ? QByteArray(e->valuestring) : QByteArray();
        // An item is six digits of start time, one separator character and six digits of end time,
        // e.g. "083000-091500"; shorter or non-numeric items are counted in skipped.
        const QByteArray start = item.mid(0, 6), end = item.mid(7, 6);
        if (item.size() < 13 || !allDigits(start) || !allDigits(end)) {
            ++out.skipped;
            continue;
        }
        out.spans.append({date + start, date + end});
    }
    // Ascending by start; pairs with equal starts are never exchanged with each other.
    QVector<Span> &s = out.spans;
    for (int i = 0; i < s.size(); ++i)
        for (int k = i + 1; k < s.size(); ++k)
            if (s[k].start.toLongLong() < s[i].start.toLongLong())
                std::swap(s[i], s[k]);
    return out;
}

int64_t localToUtc(const QByteArray &digits)
{
    if (digits.size() != 14 || !allDigits(digits))
        return -1;
    // fromString reads the digits as local time; an impossible time such as month 13 is invalid
    // and gives -1.
    const QDateTime t = QDateTime::fromString(QString::fromLatin1(digits), QStringLiteral("yyyyMMddhhmmss"));
    return t.isValid() ? t.toSecsSinceEpoch() : -1;
}

QVector<int64_t> eventTimes(const QString &text)
{
    QVector<int64_t> out;
    for (const QString &item : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const int64_t t = localToUtc(item.trimmed().toLatin1());
        if (t >= 0)
            out.append(t);
    }
    // Sorted and deduplicated because fillDayTables searches them with lower_bound.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

DayTables fillDayTables(const QVector<Span> &spans, const QVector<int64_t> &events,
                        video_time_t *recInfo, video_time_t *eventRecInfo)
{
    DayTables out;
    const int n = std::min(spans.size(), int(QV_DAY_TABLE_CAPACITY));
    // The whole table is cleared, so entries beyond n are zero.
    std::memset(recInfo, 0, sizeof(video_time_t) * QV_DAY_TABLE_CAPACITY);
    QVector<video_time_t> found;
    for (int i = 0; i < n; ++i) {
        const int64_t start = localToUtc(spans[i].start);
        const int64_t end = localToUtc(spans[i].end);
        // Spans arrive ascending, so the last span is written first and recInfo runs newest first.
        video_time_t &entry = recInfo[n - 1 - i];
        entry.start = int32_t(start);
        entry.end = uint32_t(end);
        entry.type = 1;
        if (start >= 0 && end >= 0) {
            // The first event at or after start minus the margin is a hit if it also lies at or
            // before end plus the margin, i.e. some event falls within the margin of the span.
            const auto hit = std::lower_bound(events.begin(), events.end(), start - kEventMarginSeconds);
            if (hit != events.end() && *hit <= end + kEventMarginSeconds) {
                entry.type = 4;
                found.append(entry);
            }
        }
    }
    out.cnt = n;
    out.eventCnt = found.size();
    // found is in ascending span order, so reading it backwards makes eventRecInfo newest first as
    // well.
    for (int k = 0; k < found.size(); ++k)
        eventRecInfo[k] = found[found.size() - 1 - k];
    return out;
}

} // namespace sdrecords
