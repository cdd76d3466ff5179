#pragma once
// Reads one page of the cloud's alarm list into records. The reply is outside input: texts
// longer than their fields are refused rather than cut (the alarm is skipped, counted, logged
// without its values); an alarm whose id or time could not name a file is listed without files.
#include "alarmrecord.h"

#include <QByteArray>
#include <QList>

struct AlarmReplyItem
{
    alertMessageInfo record;
    QString eventTime;
    QList<videoUrlInfo> segments; // empty when the clip cannot be listed
    int vNumber = 0;
    bool cacheable = true; // false: its id or time cannot name a cache file
};

struct AlarmReplyPage
{
    bool hasAlertMsg = false; // "alertMsg" present as an array
    bool hasNextPage = false; // true, or the number 1
    QList<AlarmReplyItem> items;
    int skipped = 0;
};

enum { ALARM_TEXT_MAX_BYTES = 1023, ALARM_CAMERA_ID_MAX_BYTES = 15, ALARM_REPLY_MAX_BYTES = 16 << 20 };

// False when the text is not a JSON object (or is too large); the page is then empty.
bool readAlarmReply(const QByteArray &json, bool multiLens, AlarmReplyPage *out);
