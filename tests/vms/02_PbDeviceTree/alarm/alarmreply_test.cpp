// Reading a page of the cloud's alarm list.
#include "02_PbDeviceTree/alarm/alarmreply.h"

#include <gtest/gtest.h>

TEST(AlarmReply, NextPageFlagAndRefusedReplies)
{
    // hasNextPage counts as set only for true or the number 1; the string "1" does not. A reply
    // without alertMsg still reads, but says there was no list, and anything other than a JSON
    // object is refused.
    struct Case { const char *json; bool ok, next, list; } cases[] = {
        {R"({"hasNextPage":true,"alertMsg":[]})", true, true, true},
        {R"({"hasNextPage":1,"alertMsg":[]})", true, true, true},
        {R"({"hasNextPage":false,"alertMsg":[]})", true, false, true},
        {R"({"hasNextPage":0,"alertMsg":[]})", true, false, true},
        {R"({"hasNextPage":"1","alertMsg":[]})", true, false, true},
        {R"({"alertMsg":[]})", true, false, true},
        {R"({"hasNextPage":true})", true, true, false},
        {R"([1,2])", false, false, false},
        {R"(not json)", false, false, false},
        {"", false, false, false},
    };
    for (const Case &c : cases) {
        // A fresh page for each case, so the flags checked come only from that reply.
        AlarmReplyPage page;
        EXPECT_EQ(readAlarmReply(c.json, false, &page), c.ok) << c.json;
        EXPECT_EQ(page.hasNextPage, c.next) << c.json;
        EXPECT_EQ(page.hasAlertMsg, c.list) << c.json;
    }
}

TEST(AlarmReply, RecordsBoxesAndSegments)
{
    const char *json = R"({"hasNextPage":0,"alertMsg":[
      {"msgID":"m1","eventTime":"20260302101010","eventType":"11","videoDuration":"8",
       "imageUrl":"http://h/a/p2-20260302101010-ab.jpgx2",
       "videoUrl":[{"url":"http://h/20260302101010-0.ts","duration":4},{"url":"http://h/20260302101010-1.ts","duration":4}],
       "aiVideoInfo":{"result":[{"location":{"top":10,"left":"20","width":12.5,"height":"abc"}},
                                {"location":{"top":1}}]}},
      {"msgID":"../../x","eventTime":"20260302101011"},
      {"msgID":"m3","eventTime":"2026"},
      {"msgID":"m4","eventTime":"20260302101012","videoUrl":[]},
      {"eventTime":"20260302101013"}
    ]})";
    AlarmReplyPage page;
    // false reads boxes as single-lens: location objects straight under result.
    ASSERT_TRUE(readAlarmReply(json, false, &page));
    // An id that could leave the folder, a bad time and no id cannot name files: those events
    // are listed all the same, marked as not to be cached.
    ASSERT_EQ(page.items.size(), 5);
    EXPECT_EQ(page.skipped, 0);
    // Not cacheable: the id with "../", the 4-digit time and the missing id; m4, with an empty
    // segment list, is cacheable.
    const bool cacheable[] = {true, false, false, true, false};
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(page.items[i].cacheable, cacheable[i]) << i;
    EXPECT_EQ(page.items[1].record.msgID, "../../x");
    EXPECT_EQ(page.items[2].eventTime, "2026");
    const AlarmReplyItem &a = page.items[0];
    EXPECT_EQ(a.record.msgID, "m1");
    EXPECT_EQ(a.eventTime, "20260302101010");
    EXPECT_EQ(a.record.eventType, "11");
    EXPECT_EQ(a.record.videoDuration, "8");
    // Reading the reply leaves each record locked with no key.
    EXPECT_TRUE(a.record.locked);
    EXPECT_TRUE(a.record.key.isEmpty());
    // The v-number 2 comes from the "p2-" piece of the picture address.
    EXPECT_EQ(a.vNumber, 2);
    ASSERT_EQ(a.segments.size(), 2);
    EXPECT_EQ(a.segments[1].url, "http://h/20260302101010-1.ts");
    EXPECT_EQ(a.segments[1].duration, 4);
    ASSERT_EQ(a.record.aiBoxes.size(), 2);
    const aiLocationInfo &b = a.record.aiBoxes[0];
    EXPECT_EQ(b.top, 10);
    EXPECT_EQ(b.left, 20);
    // Numbers and numeric strings are read ("20" gives 20), but 12.5 and "abc" both give 0.
    EXPECT_EQ(b.width, 0);  // a fraction reads as 0
    EXPECT_EQ(b.height, 0); // so does a word
    EXPECT_TRUE(b.cameraID.isEmpty());
    EXPECT_TRUE(b.eventTime.isEmpty());
    // A box with only top has 0 for each missing side.
    EXPECT_EQ(a.record.aiBoxes[1].left, 0);
    const AlarmReplyItem &d = page.items[3];
    // A missing picture address is stored as the text "null", not as an empty string.
    EXPECT_EQ(d.record.imageUrl, "null");
    EXPECT_TRUE(d.record.eventType.isEmpty());
    EXPECT_TRUE(d.segments.isEmpty());
}

TEST(AlarmReply, MultiLensBoxesCarryTheLensAndTheEventTime)
{
    const QByteArray longId(16, '1');
    const QByteArray json = R"({"alertMsg":[{"msgID":"m1","eventTime":"20260302101010","imageUrl":"u",
      "videoUrl":[{"duration":4}],
      "aiVideoInfo":{"result":[
        {"cameraID":"0","result":[{"location":{"top":1,"left":2,"width":3,"height":4}}]},
        {"cameraID":"1","result":[{"location":{"top":5}},{"location":{"top":6}}]},
        {"cameraID":")" + longId + R"(","result":[{"location":{"top":7}}]},
        {"result":[{"location":{"top":8}}]}]}}]})";
    AlarmReplyPage page;
    // true reads boxes grouped by lens, each group with its own result list.
    ASSERT_TRUE(readAlarmReply(json, true, &page));
    ASSERT_EQ(page.items.size(), 1);
    const QList<aiLocationInfo> &boxes = page.items[0].record.aiBoxes;
    // 1 + 2 + 1 = 4 boxes: lens 0, lens 1 twice and the group with no lens; the 16-character lens
    // id drops its group.
    ASSERT_EQ(boxes.size(), 4); // the over-long lens id is refused
    EXPECT_EQ(boxes[0].cameraID, "0");
    EXPECT_EQ(boxes[0].eventTime, "20260302101010");
    EXPECT_EQ(boxes[0].height, 4);
    EXPECT_EQ(boxes[2].cameraID, "1");
    EXPECT_EQ(boxes[2].top, 6);
    // A group without cameraID still gives boxes, with the lens "null".
    EXPECT_EQ(boxes[3].cameraID, "null");
    // A segment without an address reads as "null".
    ASSERT_EQ(page.items[0].segments.size(), 1);
    EXPECT_EQ(page.items[0].segments[0].url, "null");
}

TEST(AlarmReply, OverlongTextsAreRefusedNotCut)
{
    // A 1109-character address is too long for either field.
    const QByteArray url = "http://h/" + QByteArray(1100, 'a');
    AlarmReplyPage page;
    ASSERT_TRUE(readAlarmReply(R"({"alertMsg":[{"msgID":"m1","eventTime":"20260302101010","imageUrl":")" + url +
                                   R"("},{"msgID":"m2","eventTime":"20260302101010","videoUrl":[{"url":")" + url +
                                   R"(","duration":4}]}]})",
                               false, &page));
    // The event with the over-long picture address is dropped, and skipped comes to 1.
    ASSERT_EQ(page.items.size(), 1);
    EXPECT_EQ(page.items[0].record.msgID, "m2");
    // The second event stays listed, but its over-long segment is refused, not shortened.
    EXPECT_TRUE(page.items[0].segments.isEmpty());
    EXPECT_EQ(page.skipped, 1);
}
