// The timeline over a day of the demo camera's emulated SD card, the table made as the cloud
// session makes it, and the camera's frame times brought back to UTC under a zone east of UTC.
// With VELKOR_PLAYBACK_SCREENSHOTS set to a folder, the timeline is saved there.
#include "../../platform/cloud_test_util.h"
#include "../13_LoginPage/demo_account.h"
#include "../13_LoginPage/session_fixture.h"
#include "tz_guard.h"

#include "06_PbVideowindows/cartainwidget.h"
#include "06_PbVideowindows/playbackcropframe.h"
#include <QScrollArea>
#include "06_PbVideowindows/playbackhelpers.h"
#include "06_PbVideowindows/playbackvideotimeselect.h"
#include "13_LoginPage/sdrecords.h"
#include "qvplayer.h"

#include <QDir>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <vector>

using cloudtest::Recorder;
using cloudtest::waitFor;

namespace {

class TimelineDemo : public velkor::test::SessionTest
{
protected:
    // Writes the image as name.png into the folder named by VELKOR_PLAYBACK_SCREENSHOTS. If the
    // variable is unset or empty, nothing is saved; if the save fails, the test fails.
    static void save(const QImage &image, const char *name)
    {
        const QByteArray folder = qgetenv("VELKOR_PLAYBACK_SCREENSHOTS");
        if (!folder.isEmpty()) {
            EXPECT_TRUE(image.save(QDir(QString::fromLocal8Bit(folder)).filePath(QString::fromLatin1(name) + ".png")));
        }
    }
    // Counts the pixels of row y whose colour equals c exactly, which finds a thin line of one
    // colour anywhere across the width.
    static int countColour(const QImage &image, QColor c, int y)
    {
        int n = 0;
        for (int x = 0; x < image.width(); ++x)
            n += QColor(image.pixel(x, y)) == c;
        return n;
    }
};

TEST_F(TimelineDemo, ADayOfTheCardOnTheTimeline)
{
    // Asia/Kolkata is UTC+5:30, and the guard restores the previous TZ when the test returns, so
    // every local-time conversion below runs under this zone.
    pbtest::TzGuard zone("Asia/Kolkata");
    QVHttpReq *http = getQVHttpReqInterface();
    ASSERT_NO_FATAL_FAILURE(velkor::test::signInDemoAccount(http));
    EXPECT_EQ(http->check_is_speed_support("EMUPTZ0001") & 1, 1);
    EXPECT_NE(http->check_is_download_support("EMUPTZ0001"), 0);

    QVPlayer player;
    std::strcpy(player.mdevice.snNum, "EMUPTZ0001");
    player.get_login_data("");
    Recorder login;
    player.login(player.loginData, login.player(), nullptr);
    ASSERT_TRUE(login.waitCount(1, 30000));
    ASSERT_EQ(login.at(0).map["result"], "0");

    // The first January day that opens with the rest of a recording from the night before and
    // holds two files one second apart.
    sdrecords::DayAnswer day;
    int chosen = 0;
    // Days 2 to 31 are searched in order, and the loop stops at the first match. chosen stays 0 if
    // no day fits, and the assertion after the loop rejects that.
    for (int d = 2; d <= 31 && !chosen; ++d) {
        Recorder r;
        player.search_sd_day(2026, 1, d, 0, r.player());
        ASSERT_TRUE(r.waitCount(1, 30000));
        const sdrecords::DayAnswer a = sdrecords::parseDay(QByteArray::fromStdString(r.at(0).map["params"]), 2026, 1, d);
        bool backToBack = false;
        // Two spans count as back to back when, in UTC, one starts exactly one second after the
        // previous one ends.
        for (int i = 1; i < a.spans.size(); ++i)
            backToBack = backToBack || sdrecords::localToUtc(a.spans[i].start) == sdrecords::localToUtc(a.spans[i - 1].end) + 1;
        // A first start stamp ending in 000000 marks a span that begins at midnight, the tail of
        // the previous night's recording.
        if (!a.spans.isEmpty() && a.spans.first().start.endsWith("000000") && backToBack) {
            day = a;
            chosen = d;
        }
    }
    ASSERT_NE(chosen, 0);
    Recorder ev;
    http->getIotTodayTime_v1(100001, 0, 2026, 1, chosen, ev.text());
    ASSERT_TRUE(ev.waitCount(1, 30000));
    // Both buffers are sized to the table capacity; fillDayTables writes into them and returns how
    // many entries of each it filled.
    std::vector<video_time_t> all(QV_DAY_TABLE_CAPACITY), events(QV_DAY_TABLE_CAPACITY);
    const sdrecords::DayTables tables = sdrecords::fillDayTables(
        day.spans, sdrecords::eventTimes(QString::fromStdString(ev.at(0).text)), all.data(), events.data());
    ASSERT_GT(tables.cnt, 3);
    ASSERT_GT(tables.eventCnt, 0);
    const quint32 midnight = quint32(pbhelpers::localMidnightUtc(QDate(2026, 1, chosen)));
    // The table runs newest first, so index cnt - 1 holds the earliest record.
    EXPECT_EQ(quint32(all[tables.cnt - 1].start), midnight); // the earliest record opens the day

    PlayBackVideoTimeSelect timeline(nullptr, qMakePair(1.0, 1.0));
    timeline.resize(900, 76);
    timeline.show();
    timeline.setTimeDay(midnight);
    timeline.getPbIotInfo(all.data(), tables.cnt);

    // Play the latest record from its start: the camera's frame times, corrected, move the ruler.
    const video_time_t latest = all[0];
    timeline.getVideoStartEndTime(latest.start, int(latest.end));
    std::mutex m;
    std::vector<int64_t> times;
    // The callback copies up to 8 bytes into a zeroed int64. The mutex guards times because
    // waitFor reads the vector while callbacks may still be pushing to it.
    player.RegisterCommonCallback(2, [&](int, const void *buf, int len) {
        int64_t t = 0;
        std::memcpy(&t, buf, size_t(qMin(len, 8)));
        std::lock_guard<std::mutex> l(m);
        times.push_back(t);
    });
    Recorder play;
    const QByteArray start = pbhelpers::localStamp14(latest.start);
    player.start_sd_history(0, start.constData(), "", 0, 0, 0, play.player(), nullptr);
    ASSERT_TRUE(play.waitCount(1, 30000));
    ASSERT_EQ(play.at(0).map["result"], "0");
    ASSERT_TRUE(waitFor([&] { std::lock_guard<std::mutex> l(m); return times.size() >= 2; }, 30000));
    // Under UTC+5:30 the correction is the negative offset, split into -5 hours and -30 minutes.
    const pbhelpers::TzCorrection tz = pbhelpers::tzCorrection(std::time(nullptr));
    EXPECT_EQ(tz.hours, -5);
    EXPECT_EQ(tz.minutes, -30);
    int64_t first = 0;
    {
        std::lock_guard<std::mutex> l(m);
        first = times.front();
    }
    // The first frame time, corrected back to UTC, has to equal the start of the record that was
    // asked for.
    const qint64 utc = pbhelpers::cameraTimeToUtc(first, tz);
    EXPECT_EQ(utc, qint64(latest.start));
    // The callback captures times and m by reference, so it is removed before the player stops and
    // before those locals go out of scope.
    player.UnregisterCommonCallback();
    Recorder stop;
    player.stop_sd_history(stop.player());
    stop.waitCount(1, 30000);
    timeline.getPlayingVideoTime(quint32(utc));
    QString expected;
    // The marker text is the playing time as seconds since local midnight, rendered by
    // dayClockText.
    pbhelpers::dayClockText(utc - midnight, &expected);
    EXPECT_EQ(timeline.markerText(), expected);

    // Pending paint events are processed so that grab captures the widget after the new playing
    // time.
    QApplication::processEvents();
    QImage image = timeline.grab().toImage();
    save(image, "timeline-1-gear8");
    // The ruler under the marker shows the marker's time: the latest record starts there.
    EXPECT_EQ(timeline.scrollValue() + 450, qint64(utc - midnight) * 6240 / 86400);
    // The scroll check above maps the day to 6240 pixels, with the marker at 450, the middle of
    // the 900-pixel widget. For example, a 12:00 start lands at 43200 × 6240 / 86400 = 3120, which
    // means a scroll of 2670. Ten pixels right of the marker, the latest record's bar colour is
    // expected.
    const QColor bar(image.pixel(460, 25));
    EXPECT_TRUE(bar == QColor(latest.type == 4 ? "#FEA403" : "#FEC868")) << latest.type;
    // Ten pixels left of the marker is about 138 seconds before the latest start (10 × 86400 /
    // 6240); there the background colour is expected.
    EXPECT_EQ(QColor(image.pixel(440, 25)), QColor("#21252B"));
    EXPECT_GT(countColour(image, QColor("#FEA403"), 65), 0); // the marker's line

    timeline.createCropFrame();
    ASSERT_TRUE(timeline.getCropWgtIsExist());
    QApplication::processEvents();
    image = timeline.grab().toImage();
    save(image, "timeline-2-crop");
    EXPECT_EQ(timeline.gear(), 2);
    EXPECT_EQ(QColor(image.pixel(443 + 50, 14)), QColor("#FB7B11")); // the frame's top line

    timeline.reduceGears();
    timeline.reduceGears();
    timeline.reduceGears();
    QApplication::processEvents();
    save(timeline.grab().toImage(), "timeline-3-crop-gear8");
    EXPECT_EQ(timeline.cropFrame()->width(), 37);
}

} // namespace
