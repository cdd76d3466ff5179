#pragma once
// The playback page's rules, free of widgets: where a seek lands in a day table, the cloud speed
// clamp and its labels, the volume icon gear and the alarm days of the alarm calendar.
// Day tables are ordered latest first: entry 0 the latest record, entry count - 1 the earliest.
#include <QByteArray>
#include <QString>

#include "qv_records.h"
#include "netmsgdef.h"

namespace pbrules {

// Where a cloud seek to UTC second t goes. `found` false: t lies after the day's last record
// (or the table is empty) and the player seeks to t itself. Inside a record the player seeks
// to t; in the gap before a record it seeks to that record's start.
struct SeekTarget
{
    bool found = false;
    int index = -1;      // the matched record
    qint64 seekTo = 0;   // the second the player is sent to
};
SeekTarget cloudSeek(const video_time_t *table, int count, quint32 t);

// The earliest start and the latest end of a day table; false for an empty table.
bool daySpan(const video_time_t *table, int count, int *firstStart, int *lastEnd);

// A speed step of the tool bar (direction 1 faster, 0 slower; factor 0 normal, else 2, 4, 8)
// on a cloud device that can change speed: the clamped factor, the tile's state text and the
// label the tool bar is corrected to (empty: the bar's own label stands).
struct CloudSpeed
{
    double factor = 1.0;
    QString stateText;
    QString barLabel;
};
CloudSpeed cloudSpeed(int direction, int factor);
// The tool bar label of a stored cloud speed factor; empty for a factor without one.
QString cloudSpeedLabel(double factor);

// Volume 0..100 to the icon gear: 1 mute, 2 up to 33, 3 up to 66, 4 above; 0 for a bad value.
int volumeGear(int value);

// The alarm calendar's marks from the alarm list's day text: a JSON object whose
// "result"."msg" array holds "yyyyMMdd" strings. Malformed elements are skipped whole, so
// they neither mark a day nor change the month shown; anything unreadable gives all zeros.
struct AlarmDays
{
    int mask = 0;   // bit d for day d
    int month = 0;
    int year = 0;
};
AlarmDays alarmDays(const QByteArray &json);

// Where a LAN seek to UTC second t goes in a record-file table (latest first). Inside a record
// the camera is positioned at t; in the gap before a record, or before the day's earliest
// record, that record starts from its beginning; after the day's latest record the latest
// record starts from its beginning. None for an empty table.
struct LanSeek
{
    enum Kind { None, Inside, Gap } kind = None;
    int index = -1;
};
LanSeek lanSeek(const S_RECORD_FILEINFO *files, int count, int t);

// A speed step of the tool bar on a LAN camera: the state text, whether the speed is other than
// normal, and the command: 0 none (bad factor), 1 slow(f), 2 fast(f), 3 normal. A normal speed
// asked while paused is sent as slow(0) or fast(0) by direction (the page decides that).
struct LanSpeed
{
    bool valid = false;
    QString stateText;
    bool nonNormal = false;
    int command = 0;
};
LanSpeed lanSpeed(int direction, int factor);

} // namespace pbrules
