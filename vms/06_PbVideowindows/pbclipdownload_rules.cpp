// The range rules of a clip download, kept apart from the widgets so they can be checked
// against tables directly.
#include "06_PbVideowindows/pbclipdownload.h"

#include <QDateTime>

namespace pbclip {

bool clampRange(qint64 start, qint64 *end)
{
    const QDate startDate = QDateTime::fromSecsSinceEpoch(start, Qt::LocalTime).date();
    const QDate endDate = QDateTime::fromSecsSinceEpoch(*end, Qt::LocalTime).date();
    if (startDate != endDate)
        *end = QDateTime(startDate, QTime(23, 59, 59), Qt::LocalTime).toSecsSinceEpoch();
    return *end > start;
}

bool clipStart(const video_time_t *e, int n, qint64 s, qint64 end, qint64 *clip)
{
    if (!e || n < 1)
        return false;
    qint64 u = s;
    for (int i = 0; i < n; ++i) {
        if (s < e[i].start && i < n - 1 && s > qint64(e[i + 1].end)) {
            u = e[i].start; // in the gap before record i
            break;
        }
        if (s >= e[i].start && s <= qint64(e[i].end)) {
            u = s;
            break;
        }
        if (s > qint64(e[0].end) || s < e[n - 1].start) {
            if (end < qint64(e[n - 1].end))
                return false;
            u = e[n - 1].start; // the day's earliest recording
            break;
        }
    }
    // A start moved past the end leaves nothing to cut.
    if (u >= end)
        return false;
    *clip = u;
    return true;
}

} // namespace pbclip
