/*
 * Pure functions behind the playback page's decisions: each takes plain tables or values and
 * returns a small result, touching no widget or device. The seek functions walk a day table
 * ordered latest first, matching a time either inside a record or in the gap before one. The speed
 * functions map a tool-bar step to a factor, a label and a command. volumeGear and alarmDays turn
 * a volume into an icon gear and a JSON day list into calendar bits.
 */
#include "pbpagerules.h"

#include "config/jsoncheck.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

namespace pbrules {

SeekTarget cloudSeek(const video_time_t *table, int count, quint32 t)
{
    SeekTarget out;
    out.seekTo = t;
    // An empty table leaves found false with seekTo at t, so the caller seeks to t itself.
    if (!table || count <= 0)
        return out;
    // The walk runs from the earliest record (count - 1) towards the latest, so the first match is
    // the earliest record that contains t or comes after it.
    for (int k = count - 1; k >= 0; --k) {
        const quint32 start = quint32(table[k].start);
        const quint32 end = table[k].end;
        // The earliest record's earlier neighbour counts as ending at 0.
        const quint32 before = k + 1 < count ? table[k + 1].end : 0;
        if (t >= start && t <= end) {
            out.found = true;
            out.index = k;
            return out;
        }
        // Example: records [300,400] at index 0 and [100,200] at index 1; t = 250 gives index 0
        // with seekTo 300, t = 50 gives index 1 with seekTo 100, and t = 450 matches nothing.
        if (t > before && t < start) {
            out.found = true;
            out.index = k;
            out.seekTo = start;
            return out;
        }
    }
    return out;
}

bool daySpan(const video_time_t *table, int count, int *firstStart, int *lastEnd)
{
    if (!table || count <= 0)
        return false;
    *firstStart = table[count - 1].start;
    *lastEnd = int(table[0].end);
    return true;
}

CloudSpeed cloudSpeed(int direction, int factor)
{
    CloudSpeed s;
    // Every slower step is clamped to 1/2x; barLabel stays empty for factor 2, because the bar
    // already reads 1/2x there.
    if (direction == 0 && factor != 0) {
        // 1/4x and 1/8x are not played by the cloud: they become 1/2x.
        s.factor = 0.5;
        s.stateText = QStringLiteral("1/2x");
        if (factor != 2)
            s.barLabel = QStringLiteral("1/2x");
        return s;
    }
    // A factor of 0 is normal speed whatever the direction.
    if (factor == 0) {
        s.factor = 1.0;
        s.stateText = QStringLiteral("1x");
        return s;
    }
    if (factor == 2 || factor == 4) {
        s.factor = factor;
        s.stateText = QStringLiteral("%1x").arg(factor);
        return s;
    }
    // 8x is clamped to 4x, and the bar is corrected to match.
    if (factor == 8) {
        s.factor = 4.0;
        s.stateText = QStringLiteral("4x");
        s.barLabel = QStringLiteral("4x");
        return s;
    }
    // Any other factor plays at 1x while the state text still shows the factor that was asked for.
    s.factor = 1.0;
    s.stateText = QStringLiteral("%1x").arg(factor);
    return s;
}

QString cloudSpeedLabel(double factor)
{
    // Stored factors are matched with qFuzzyCompare, a relative tolerance, so a factor off by
    // rounding still finds its label.
    static const struct { double factor; const char *text; } labels[] = {
        {0.4, "1/4x"}, {0.5, "1/2x"}, {1.0, "1x"}, {2.0, "2x"}, {4.0, "4x"}, {8.0, "8x"}};
    for (const auto &l : labels)
        if (qFuzzyCompare(factor, l.factor))
            return QString::fromLatin1(l.text);
    return QString();
}

int volumeGear(int value)
{
    if (value < 0 || value > 100)
        return 0;
    if (value == 0)
        return 1;
    // Example: 33 gives 2, 34 gives 3 and 67 gives 4.
    if (value <= 33)
        return 2;
    if (value <= 66)
        return 3;
    return 4;
}

AlarmDays alarmDays(const QByteArray &json)
{
    AlarmDays out;
    QJsonObject answer;
    // A parse failure or a result that is not an object returns all zeros.
    if (!velkor::parseStrictJsonObject(json, answer))
        return out;
    const QJsonValue result = answer.value(QStringLiteral("result"));
    if (!result.isObject())
        return out;
    // Only exactly eight digits match; any other text is skipped.
    static const QRegularExpression dayText(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
    quint32 mask = 0;
    for (const QJsonValue &v : result.toObject().value(QStringLiteral("msg")).toArray()) {
        const QRegularExpressionMatch m = dayText.match(v.toString());
        if (!m.hasMatch())
            continue;
        const int month = m.captured(2).toInt();
        const int day = m.captured(3).toInt();
        if (month < 1 || month > 12 || day < 1 || day > 31)
            continue;
        // Day d sets bit d, so bit 0 is never set and day 31 sets the top bit of the mask.
        mask |= 1u << day;
        // Each valid element overwrites year and month, so the last valid one decides the month
        // shown.
        out.year = m.captured(1).toInt();
        out.month = month;
    }
    out.mask = int(mask);
    return out;
}

} // namespace pbrules

namespace pbrules {

LanSeek lanSeek(const S_RECORD_FILEINFO *files, int count, int t)
{
    LanSeek out;
    if (!files || count <= 0)
        return out;
    // The walk never goes past QV_DAY_TABLE_CAPACITY entries, however large count is.
    count = qMin(count, int(QV_DAY_TABLE_CAPACITY));
    // Unlike cloudSeek, this walk starts at the latest record (index 0).
    for (int k = 0; k < count; ++k) {
        if (t >= files[k].startTime && t <= files[k].endTime) {
            out.kind = LanSeek::Inside;
            out.index = k;
            return out;
        }
        if (k + 1 < count && t < files[k].startTime && t > files[k + 1].endTime) {
            out.kind = LanSeek::Gap;
            out.index = k;
            return out;
        }
    }
    // Outside the day's records: the nearest record of the day from its beginning.
    out.kind = LanSeek::Gap;
    // Example: a t before the earliest record's start picks count - 1; a t after the latest
    // record's end picks 0.
    out.index = t < files[count - 1].startTime ? count - 1 : 0;
    return out;
}

LanSpeed lanSpeed(int direction, int factor)
{
    LanSpeed out;
    // Factor 0 is normal speed (command 3); the listed factors are slow or fast by direction; any
    // other factor leaves valid false and command 0.
    switch (factor) {
    case 0:
        out.valid = true;
        out.stateText = QStringLiteral("1x");
        out.command = 3;
        return out;
    case 2: case 3: case 4: case 5: case 6: case 8: case 32:
        out.valid = true;
        out.nonNormal = true;
        out.command = direction == 1 ? 2 : 1;
        // Example: factor 4 gives "4x" with command 2 when direction is 1, and "1/4x" with command
        // 1 otherwise.
        out.stateText = direction == 1 ? QString::asprintf("%dx", factor) : QString::asprintf("1/%dx", factor);
        return out;
    default:
        return out;
    }
}

} // namespace pbrules
