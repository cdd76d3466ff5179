// Arbitrary bytes as a page of the cloud's alarm list: the reader either refuses them or gives
// records whose file names, where they have any, stay inside the day's folders.
#include "02_PbDeviceTree/alarm/alarmreply.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<int>(size));
    // Half the inputs are wrapped into a reply shape, so random bytes reach the alarm fields.
    if (size > 0 && (data[0] & 1))
        bytes = R"({"hasNextPage":1,"alertMsg":[{"msgID":"m1","eventTime":"20260302101010","imageUrl":")" +
                bytes.mid(1).toPercentEncoding() + R"(","aiVideoInfo":{"result":[)" + bytes.mid(1) + "]}}]}";
    for (bool multi : {false, true}) {
        AlarmReplyPage page;
        const bool ok = readAlarmReply(bytes, multi, &page);
        if (!ok && (!page.items.isEmpty() || page.hasNextPage))
            std::abort();
        for (const AlarmReplyItem &item : page.items) {
            const QString name = alarmcache::mp4Path("/d", item.eventTime, item.record.msgID);
            // An event whose id or time cannot name a file is listed without one.
            if (!name.isEmpty() && (name.contains("..") || name.count('/') != 2))
                std::abort();
            if (!item.record.locked || !item.record.key.isEmpty())
                std::abort();
            for (const aiLocationInfo &b : item.record.aiBoxes)
                // Each byte read gives at most one UTF-16 unit; a byte that is not UTF-8 grows
                // to three when written back as UTF-8.
                if (b.cameraID.size() > ALARM_CAMERA_ID_MAX_BYTES && b.cameraID != "null")
                    std::abort();
        }
    }
    return 0;
}
