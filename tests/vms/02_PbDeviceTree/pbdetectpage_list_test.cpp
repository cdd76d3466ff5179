// The panel's list pages against the emulated cloud: first page with the month's red-point days,
// next pages on scroll (one at a time), answers of an earlier day dropped, a failed page that
// gives the button back, and the reader's edge cases on scripted answers.
#include "pbdetectpage_fixture.h"

#include "log_capture.h"

#include <QDir>
#include <QRegularExpression>
#include <QFileInfo>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using namespace paneltest;

namespace {

// Each list test starts with PCAM1 (device 61) set up for yesterday but not yet bound. The
// fixture's cloud gives that camera 25 events a day in pages of 10.
class PanelListTest : public PanelCloudTest
{
protected:
    void SetUp() override
    {
        PanelCloudTest::SetUp();
        setCamera(cam, "PCAM1", 61, day0());
    }

    // One scripted answer for the panel's next list request.
    static void scriptList(const QString &json, int code = 1001)
    {
        // Makes exactly one following list request answer with this code and body, then the
        // emulator answers normally again.
        qvemu::control().failNext("getAlarmMessageList_v2", code, 1, json.toStdString());
    }

    // Builds one alarm record whose stamp fills both eventTime and the picture URL's time part.
    // The URL points at a local port no one serves. `extra` is spliced in after the empty videoUrl
    // array, so it must start with a comma.
    static QString alarm(const QString &id, const QString &stamp, const QString &extra = QString())
    {
        return QStringLiteral(R"({"msgID":"%1","eventTime":"%2","eventType":"2","videoDuration":"8",)"
                              R"("imageUrl":"http://127.0.0.1:1/alarm/X/20260302/p1-%2-00.jpgx2","videoUrl":[]%3})")
            .arg(id, stamp, extra);
    }
};

} // namespace

// The spy is attached before binding because the red-point days arrive with the first page.
// Exactly one emission is expected, and it must mention the bound day.
TEST_F(PanelListTest, FirstPageShowsTilesAndForwardsTheRedPointDays)
{
    QSignalSpy red(panel.get(), &pbDetectPage::refreshRedPoint);
    bind(cam, 10);
    EXPECT_EQ(panel->dayText(), day0Text());
    EXPECT_EQ(panel->deviceKey(), "PCAM1");
    // The image folder is built from the device id and the day under the working directory, so it
    // is 61/<yesterday>/image.
    EXPECT_EQ(panel->imageFolder(), QDir::currentPath() + "/UserData/Alarm/61/" + day0Text() + "/image");
    ASSERT_TRUE(waitFor([&] { return red.count() == 1; }));
    EXPECT_TRUE(red.first().first().toString().contains(day0Text())) << red.first().first().toString().toStdString();
    EXPECT_TRUE(panel->hasNextPage());
    EXPECT_TRUE(panel->showMoreButton()->isVisible());
    EXPECT_EQ(panel->showMoreButton()->text(), "查看更多");
    for (PictureWidget *tile : panel->tiles())
        EXPECT_FALSE(tile->picLabel()->pixmap(Qt::ReturnByValue).isNull());
    // Each event's playlist is written into the day's video folder.
    const alertMessageInfo &first = panel->alarms().first();
    EXPECT_TRUE(QFileInfo(first.m3u8Path).isFile()) << first.m3u8Path.toStdString();
    EXPECT_TRUE(first.m3u8Path.startsWith(panel->videoFolder()));
}

// Answers are held so that the first next-page request stays pending while the test tries to start
// more. Shrinking the panel to 300 pixels high gives the scroll bar a range to reach the end of.
TEST_F(PanelListTest, ScrollingToTheEndAsksOneNextPageAtATime)
{
    bind(cam, 10);
    const int asked = journalCount(" call getAlarmMessageList_v2");
    qvemu::control().holdAnswers("getAlarmMessageList_v2");
    QScrollBar *bar = panel->scrollArea()->verticalScrollBar();
    panel->resize(panel->width(), 300);
    ASSERT_TRUE(waitFor([&] { return bar->maximum() > 0; }));
    bar->setValue(bar->maximum());
    // While a page loads, the button is disabled and shows its loading text. That state is what
    // makes the later scroll and button attempts ask nothing.
    EXPECT_FALSE(panel->showMoreButton()->isEnabled());
    EXPECT_EQ(panel->showMoreButton()->text(), "加载中");
    // Reaching the end again, or the button, while the page loads asks nothing more.
    bar->setValue(0);
    bar->setValue(bar->maximum());
    panel->showMoreAlarm();
    qvemu::control().waitIdle();
    // waitIdle lets any extra request reach the journal before counting; one request beyond the
    // count taken before scrolling means only the first attempt went out.
    EXPECT_EQ(journalCount(" call getAlarmMessageList_v2"), asked + 1);
    qvemu::control().holdAnswers("getAlarmMessageList_v2", false);
}

// 25 events come as 10 + 10 + 5. The last page clears the next-page flag and hides the button, and
// 25 distinct ids show that no page was appended twice.
TEST_F(PanelListTest, NextPagesAppendUntilTheDayEnds)
{
    bind(cam, 10);
    panel->showMoreAlarm();
    ASSERT_TRUE(waitFor([&] { return tileCount() == 20 && allPicturesThere(); }));
    EXPECT_TRUE(panel->showMoreButton()->isVisible()) << "20 events show the button whatever the flag";
    panel->showMoreAlarm();
    ASSERT_TRUE(waitFor([&] { return tileCount() == 25 && allPicturesThere(); }));
    EXPECT_FALSE(panel->hasNextPage());
    EXPECT_FALSE(panel->showMoreButton()->isVisible());
    QSet<QString> ids;
    for (const alertMessageInfo &r : panel->alarms())
        ids.insert(r.msgID);
    EXPECT_EQ(ids.size(), 25);
}

TEST_F(PanelListTest, AFailedNextPageGivesTheButtonBack)
{
    bind(cam, 10);
    // A 1006 answer to the next page must emit toDeletePicLabels once, re-enable the button with
    // its idle text and keep the 10 tiles; a later request then still adds a page.
    qvemu::control().failNext("getAlarmMessageList_v2", 1006);
    QSignalSpy deletes(panel.get(), &pbDetectPage::toDeletePicLabels);
    panel->showMoreAlarm();
    ASSERT_TRUE(waitFor([&] { return deletes.count() == 1; }));
    EXPECT_TRUE(panel->showMoreButton()->isVisible());
    EXPECT_TRUE(panel->showMoreButton()->isEnabled());
    EXPECT_EQ(panel->showMoreButton()->text(), "查看更多");
    EXPECT_EQ(tileCount(), 10) << "the tiles stay";
    // Asking again works.
    panel->showMoreAlarm();
    ASSERT_TRUE(waitFor([&] { return tileCount() == 20 && allPicturesThere(); }));
}

TEST_F(PanelListTest, AnUnansweredNextPageGivesTheButtonBackAndItsLateAnswerIsDropped)
{
    bind(cam, 10);
    // With the answer held past 300 ms, the panel gives the button back itself. The held answer,
    // released afterwards, must not add a second copy of the page: after the idle wait and 100 ms
    // there are still 20 tiles.
    panel->setMoreAnswerLimit(300);
    qvemu::control().holdAnswers("getAlarmMessageList_v2");
    panel->showMoreAlarm();
    EXPECT_FALSE(panel->showMoreButton()->isEnabled());
    EXPECT_EQ(panel->showMoreButton()->text(), "加载中");
    ASSERT_TRUE(waitFor([&] { return panel->showMoreButton()->isEnabled(); }, 30000));
    EXPECT_EQ(panel->showMoreButton()->text(), "查看更多");
    EXPECT_TRUE(panel->showMoreButton()->isVisible());
    qvemu::control().holdAnswers("getAlarmMessageList_v2", false);
    // Asking again adds the next page once.
    panel->showMoreAlarm();
    ASSERT_TRUE(waitFor([&] { return tileCount() == 20 && allPicturesThere(); }));
    qvemu::control().waitIdle();
    QTest::qWait(100);
    EXPECT_EQ(tileCount(), 20);
}

TEST_F(PanelListTest, AnAnswerForADayLeftMeanwhileIsDropped)
{
    velkor::test::LogCapture log;
    // Only the first request is slowed to 400 ms, so switching to today answers that day first.
    // The stale answer must then be logged as dropped, and every tile's URL must carry today's
    // date folder.
    qvemu::control().setLatency("getAlarmMessageList_v2", 400);
    panel->setPbQvPlayer(cam.player.get(), &cam.device, 0);
    qvemu::control().setLatency("getAlarmMessageList_v2", 1);
    panel->selectDetectDate(day1());
    ASSERT_TRUE(waitFor([&] { return log.contains("alarm list answer of an earlier device or day dropped"); }));
    ASSERT_TRUE(waitFor([&] { return tileCount() == 10 && allPicturesThere(); }));
    for (const alertMessageInfo &r : panel->alarms())
        EXPECT_TRUE(r.imageUrl.contains("/" + day1().toString("yyyyMMdd") + "/")) << r.imageUrl.toStdString();
    EXPECT_EQ(panel->dayText(), day1().toString("yyyyMMdd"));
}

TEST_F(PanelListTest, ReaderEdgeCases)
{
    bind(cam, 10);
    const QString key = QString::fromUtf8(panel->deviceKey());
    // A next-page flag of true or 1 reads as true; false, 0 or a missing field read as false.
    // clearList runs before each case so that no earlier state carries over.
    struct Case { const char *next; bool expected; } cases[] = {
        {R"("hasNextPage":true,)", true}, {R"("hasNextPage":1,)", true}, {R"("hasNextPage":false,)", false},
        {R"("hasNextPage":0,)", false}, {"", false},
    };
    for (const Case &c : cases) {
        panel->clearList();
        panel->receiveJsonDataCbToAnalysis(
            1001, QString("{%1\"alertMsg\":[%2]}").arg(c.next, alarm("A1", "20260302101010")), key);
        EXPECT_EQ(panel->hasNextPage(), c.expected) << c.next;
    }

    // Locations that are not whole numbers read as 0; an event without segments keeps its
    // record but gets no playlist file (and so no export).
    panel->clearList();
    // "12.5" and "word" are not whole numbers, so they read as 0. A JSON number 30 and the string
    // "40" are both read, and since the record has no segments, no playlist or mp4 file is
    // written.
    const QString boxes = R"(,"aiVideoInfo":{"result":[{"location":{"top":"12.5","left":"word","width":30,"height":"40"}}]})";
    panel->receiveJsonDataCbToAnalysis(1001, QString("{\"alertMsg\":[%1]}").arg(alarm("B1", "20260302111111", boxes)),
                                       key);
    ASSERT_EQ(panel->alarms().size(), 1);
    const alertMessageInfo &r = panel->alarms().first();
    ASSERT_EQ(r.aiBoxes.size(), 1);
    EXPECT_EQ(r.aiBoxes[0].top, 0);
    EXPECT_EQ(r.aiBoxes[0].left, 0);
    EXPECT_EQ(r.aiBoxes[0].width, 30);
    EXPECT_EQ(r.aiBoxes[0].height, 40);
    EXPECT_FALSE(QFile::exists(r.m3u8Path));
    EXPECT_FALSE(QFile::exists(r.mp4Path));

    // An answer for another device's key changes nothing.
    panel->receiveJsonDataCbToAnalysis(1001, QString("{\"alertMsg\":[%1]}").arg(alarm("C1", "20260302121212")),
                                       "OTHER");
    EXPECT_EQ(panel->alarms().size(), 1);

    // Failures, and an empty first page, which says so on the button.
    QSignalSpy deletes(panel.get(), &pbDetectPage::toDeletePicLabels);
    // A failure code, a body that is not JSON and a body without alertMsg each emit
    // toDeletePicLabels once (three in all) and clear the next-page flag.
    panel->receiveJsonDataCbToAnalysis(1006, "{}", key);
    panel->receiveJsonDataCbToAnalysis(1001, "not json", key);
    panel->receiveJsonDataCbToAnalysis(1001, "{\"hasNextPage\":true}", key);
    EXPECT_EQ(deletes.count(), 3);
    EXPECT_FALSE(panel->hasNextPage());
    panel->clearList();
    // An empty first page keeps the button visible, showing its no-alarms text instead of hiding.
    panel->receiveJsonDataCbToAnalysis(1001, "{\"alertMsg\":[]}", key);
    EXPECT_TRUE(panel->showMoreButton()->isVisible());
    EXPECT_EQ(panel->showMoreButton()->text(), "暂无报警消息");
}

TEST_F(PanelListTest, AnEventWhoseIdOrTimeCannotNameAFileIsListedWithoutFiles)
{
    bind(cam, 10);
    const QString key = QString::fromUtf8(panel->deviceKey());
    const QString segment = R"(,"videoUrl":[{"url":"http://127.0.0.1:1/20260302101010-0.ts","duration":4}])";
    // Swaps the record's empty videoUrl for one segment, so each event would normally get a
    // playlist.
    auto withClip = [&](const QString &id, const QString &time) {
        QString a = alarm(id, time);
        return a.replace(R"("videoUrl":[])", segment.mid(1));
    };
    panel->clearList();
    const QStringList before = QDir(panel->videoFolder()).entryList(QDir::Files);
    // An id with path parts, a time not in yyyyMMddHHmmss form and, again, a path-like id with a
    // valid time must all be listed with empty file paths. Only OK1 gets its playlist.
    panel->receiveJsonDataCbToAnalysis(
        1001,
        QString("{\"alertMsg\":[%1,%2,%3,%4]}")
            .arg(withClip("../../escape", "20260302101010"), withClip("T1", "2026-03-02"),
                 withClip("../../escape", "20260302101011"), withClip("OK1", "20260302101012")),
        key);
    ASSERT_EQ(panel->alarms().size(), 4);
    EXPECT_EQ(panel->alarms()[0].msgID, "../../escape");
    EXPECT_EQ(panel->alarms()[1].msgID, "T1");
    for (int i = 0; i < 3; i++) {
        EXPECT_TRUE(panel->alarms()[i].m3u8Path.isEmpty()) << i;
        EXPECT_TRUE(panel->alarms()[i].mp4Path.isEmpty()) << i;
    }
    EXPECT_TRUE(QFile::exists(panel->alarms()[3].m3u8Path)) << "a good event still gets its playlist";
    ASSERT_TRUE(waitFor([&] { return tileCount() == 4; })) << describe();
    // Nothing was written outside the day's folders, nor under a name taken from the bad events.
    QStringList written = QDir(panel->videoFolder()).entryList(QDir::Files);
    for (const QString &name : before)
        written.removeAll(name);
    // The bound day's own events may be exporting meanwhile: only this page's day counts.
    written = written.filter(QRegularExpression("^20260302"));
    EXPECT_EQ(written, QStringList{QFileInfo(panel->alarms()[3].m3u8Path).fileName()});
    EXPECT_FALSE(QFile::exists(QDir(panel->videoFolder()).filePath("../../escape.mp4")));
}

// The stamp after "p1-" is compared with the current time: now is recent and 120 s ago is not. A
// 7-digit stamp or an impossible date reads as not recent and logs "not a valid time".
TEST_F(PanelListTest, OnlyAnEventOfTheLastMinuteIsRecent)
{
    const QString now = QDateTime::currentDateTime().toString("yyyyMMddHHmmss");
    const QString old = QDateTime::currentDateTime().addSecs(-120).toString("yyyyMMddHHmmss");
    velkor::test::LogCapture log;
    EXPECT_TRUE(pbDetectPage::isWithinOneMinute("http://h/p1-" + now + "-x.jpgx2"));
    EXPECT_FALSE(pbDetectPage::isWithinOneMinute("http://h/p1-" + old + "-x.jpgx2"));
    EXPECT_FALSE(pbDetectPage::isWithinOneMinute("http://h/p1-2026030-x.jpgx2"));
    EXPECT_FALSE(pbDetectPage::isWithinOneMinute("http://h/p1-20261399999999-x.jpgx2"));
    EXPECT_TRUE(log.contains("not a valid time"));
}
