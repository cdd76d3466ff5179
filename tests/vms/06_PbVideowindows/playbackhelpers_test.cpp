// The playback helpers: time texts, the player's local stamps and the day's midnight in several
// zones, the camera clock correction, clip file names that stay in the download folder, and
// drag tags.
#include "06_PbVideowindows/playbackhelpers.h"

#include "tz_guard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace pbhelpers;

TEST(PlaybackTexts, DayClockAndClipTimes)
{
    // dayClockText accepts 0 to 86400 inclusive, and 86400 prints as 00:00:00. For 86401 or a
    // negative value it returns false and leaves the text as "kept". Example: 1384 = 23·60 + 4
    // gives 00:23:04.
    const struct { qint64 s; bool ok; const char *text; } day[] = {
        {0, true, "00:00:00"}, {1384, true, "00:23:04"}, {43201, true, "12:00:01"},
        {86399, true, "23:59:59"}, {86400, true, "00:00:00"}, {86401, false, "kept"}, {-1, false, "kept"}};
    for (const auto &c : day) {
        QString text = QStringLiteral("kept");
        EXPECT_EQ(dayClockText(c.s, &text), c.ok) << c.s;
        EXPECT_EQ(text, QString::fromLatin1(c.text)) << c.s;
    }
    // clipTimeText never wraps the hours (360000 s is 100 h) and shows a negative value as zero.
    // Example: 3725 = 3600 + 120 + 5 gives 01:02:05.
    const struct { qint64 s; const char *text; } clip[] = {
        {3725, "01:02:05"}, {0, "00:00:00"}, {59, "00:00:59"}, {360000, "100:00:00"}, {-7, "00:00:00"}};
    for (const auto &c : clip)
        EXPECT_EQ(clipTimeText(c.s), QString::fromLatin1(c.text)) << c.s;
}

// The playback day and the player's stamps follow the local zone, daylight saving included.
TEST(PlaybackTimes, MidnightAndStampsInFourZones)
{
    // Each zone's 1 March 2025 midnight as a UTC second. 2025-03-01 00:00 UTC is 1740787200:
    // Shanghai (+8 h) is 28800 earlier, Kolkata (+5:30) 19800 earlier, São Paulo (−3 h) 10800
    // later, Berlin (+1 h) 3600 earlier. No zone changes its clocks that night, so the next
    // midnight is 86400 later.
    const struct { const char *zone; qint64 midnight; qint64 nextMidnight; } zones[] = {
        {"Asia/Shanghai", 1740758400, 1740758400 + 86400},
        {"Asia/Kolkata", 1740767400, 1740767400 + 86400},
        {"America/Sao_Paulo", 1740798000, 1740798000 + 86400},
        {"Europe/Berlin", 1740783600, 1740783600 + 86400}};
    for (const auto &z : zones) {
        // TzGuard sets the process zone for its scope, so each round runs in its own zone.
        pbtest::TzGuard tz(z.zone);
        EXPECT_EQ(localMidnightUtc(QDate(2025, 3, 1)), z.midnight) << z.zone;
        EXPECT_EQ(localMidnightUtc(QDate(2025, 3, 2)), z.nextMidnight) << z.zone;
        // 08:30 after local midnight must print as 08:30 in every zone, because the stamp is local
        // time.
        EXPECT_EQ(localStamp14(z.midnight + 8 * 3600 + 30 * 60), QByteArray("20250301083000")) << z.zone;
        // One second before the next midnight is the day's last second.
        EXPECT_EQ(localRowText(z.midnight + 86399), QStringLiteral("2025-03-01 23:59:59")) << z.zone;
    }
    // The spring change: 30 March 2025 lasts 23 hours in Berlin.
    pbtest::TzGuard tz("Europe/Berlin");
    // 30 March 00:00 UTC is 1743292800, so Berlin midnight on CET is 3600 earlier. The next
    // midnight is on CEST, 7200 before 31 March 00:00 UTC (1743379200). The gap is 82800 s, which
    // is 23 h.
    EXPECT_EQ(localMidnightUtc(QDate(2025, 3, 30)), 1743289200);
    EXPECT_EQ(localMidnightUtc(QDate(2025, 3, 31)), 1743372000);
    // The last second before the 31 March midnight is still 30 March in local time.
    EXPECT_EQ(localStamp14(1743372000 - 1), QByteArray("20250330235959"));
}

// A camera's frame time is its wall clock; the correction brings it back to the UTC second the
// day tables use, east and west of Greenwich, with half-hour zones and summer time.
TEST(PlaybackTimes, CameraClockCorrection)
{
    const std::time_t winter = 1767607200; // 2026-01-05 10:00 UTC
    const std::time_t summer = 1751371200; // 2025-07-01 12:00 UTC
    // The correction is the zone's offset negated. Kolkata at +5:30 gives −5 h −30 min, São Paulo
    // at −3 gives +3, Berlin gives −1 in winter and −2 in summer, and UTC gives zero.
    const struct { const char *zone; std::time_t now; int hours, minutes; } cases[] = {
        {"Asia/Shanghai", winter, -8, 0}, {"Asia/Kolkata", winter, -5, -30},
        {"America/Sao_Paulo", winter, 3, 0}, {"Europe/Berlin", winter, -1, 0},
        {"Europe/Berlin", summer, -2, 0}, {"UTC", winter, 0, 0}};
    for (const auto &c : cases) {
        pbtest::TzGuard tz(c.zone);
        const TzCorrection t = tzCorrection(c.now);
        EXPECT_EQ(t.hours, c.hours) << c.zone;
        EXPECT_EQ(t.minutes, c.minutes) << c.zone;
        // The camera shows the local wall clock; read as UTC fields that is now minus the correction.
        std::tm local {};
        localtime_r(&c.now, &local);
        // timegm reads the local fields as if they were UTC, which gives the camera's wall clock.
        // In Shanghai that is now + 8 h, and the −8 h correction brings it back to now.
        const qint64 wall = qint64(timegm(&local));
        EXPECT_EQ(cameraTimeToUtc(wall, t), qint64(c.now)) << c.zone;
    }
}

// Each test gets a fresh temporary folder, so files created in one test cannot take names in
// another.
class ClipNames : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    // The absolute form, to match the folder part of clipPaths' results.
    QString folder() const { return QDir(dir.path()).absolutePath(); }
    QStringList paths(const QString &name, const QString &id, const QVector<int> &lenses = {})
    {
        // Fixed start and end stamps; the tests vary only the name, the id and the lenses.
        return clipPaths(dir.path(), name, id, "20250301083000", "20250301084500", lenses);
    }
};

TEST_F(ClipNames, PlainNamesFollowTheLayout)
{
    // The layout is name_id_start_end.mp4. Each lens adds _<lens> before .mp4. A Korean name with
    // a space is kept as it is.
    EXPECT_EQ(paths("Garage", "0123456789"),
              QStringList{folder() + "/Garage_0123456789_20250301083000_20250301084500.mp4"});
    EXPECT_EQ(paths("Duo", "EMUDUO0001", {0, 1}),
              (QStringList{folder() + "/Duo_EMUDUO0001_20250301083000_20250301084500_0.mp4",
                           folder() + "/Duo_EMUDUO0001_20250301083000_20250301084500_1.mp4"}));
    EXPECT_EQ(paths(QString::fromUtf8("앞문 카메라"), "ID1").first(),
              folder() + QString::fromUtf8("/앞문 카메라_ID1_20250301083000_20250301084500.mp4"));
}

// Names from the cloud never lead out of the download folder or into a hidden file.
TEST_F(ClipNames, HostileNamesStayInsideTheFolder)
{
    // Examples: slashes, backslashes, : * ? < > | and the quote become underscores; leading spaces
    // and dots go; a name that ends up empty (".." or "") takes the id; "/" for both gives
    // "device". So "cam:1*?<>|\"" becomes cam_1 plus six underscores, then _ID1_.
    const struct { const char *name; const char *id; const char *file; } cases[] = {
        {"../../etc/passwd", "ID1", "_.._etc_passwd_ID1_"},
        {"a/b\\c", "ID1", "a_b_c_ID1_"},
        {"..", "ID1", "ID1_ID1_"},
        {"", "ID1", "ID1_ID1_"},
        {"  .hidden", "ID1", "hidden_ID1_"},
        {"cam:1*?<>|\"", "ID1", "cam_1_______ID1_"},
        {"ok", "../x", "ok__x_"},
        {"/", "/", "device_device_"},
    };
    for (const auto &c : cases) {
        const QStringList p = paths(QString::fromUtf8(c.name), QString::fromUtf8(c.id));
        ASSERT_EQ(p.size(), 1) << c.name;
        // Whatever the name, the file's folder is the download folder itself.
        EXPECT_EQ(QFileInfo(p.first()).absolutePath(), folder()) << c.name;
        EXPECT_EQ(QFileInfo(p.first()).fileName(),
                  QString::fromLatin1(c.file) + "20250301083000_20250301084500.mp4") << c.name;
    }
    // A newline also becomes an underscore.
    EXPECT_TRUE(paths("x\ny", "ID1").first().endsWith("/x_y_ID1_20250301083000_20250301084500.mp4"));
    // Without a folder there are no paths at all.
    EXPECT_TRUE(clipPaths(QString(), "a", "b", "1", "2", {}).isEmpty());
}

TEST_F(ClipNames, AnEarlierClipIsNeverOverwritten)
{
    const QString first = paths("Garage", "ID1").first();
    QFile f(first);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // With the plain name taken, the next name found is the one with _2 before .mp4.
    EXPECT_EQ(paths("Garage", "ID1").first(), folder() + "/Garage_ID1_20250301083000_20250301084500_2.mp4");
    // With two lenses one taken name moves both.
    QFile lens1(folder() + "/Garage_ID1_20250301083000_20250301084500_1.mp4");
    ASSERT_TRUE(lens1.open(QIODevice::WriteOnly));
    lens1.close();
    const QStringList two = paths("Garage", "ID1", {0, 1});
    EXPECT_EQ(two, (QStringList{folder() + "/Garage_ID1_20250301083000_20250301084500_2_0.mp4",
                                folder() + "/Garage_ID1_20250301083000_20250301084500_2_1.mp4"}));
}

TEST(DragTags, OnlyWholeTagsAreRecognised)
{
    // Whole tags only. "playbacklabel:N" and "videolabel:N" give a number, "camera_N" an id, and
    // "iot_cam_ID_CH_SERIAL" an id, a channel and a serial that may be empty. A missing part,
    // non-digits, a prefix or a slash in the serial all give None, with number −1 and the rest
    // zero or empty.
    const struct { const char *tag; DragTag::Kind kind; int number; qulonglong id; int channel; const char *serial; } cases[] = {
        {"playbacklabel:2", DragTag::PlaybackTile, 2, 0, 0, ""},
        {"videolabel:15", DragTag::LiveTile, 15, 0, 0, ""},
        {"camera_140234", DragTag::LanCamera, -1, 140234, 0, ""},
        {"iot_cam_77_2_NVR1CH2", DragTag::IotCamera, -1, 77, 2, "NVR1CH2"},
        {"iot_cam_77_0_", DragTag::IotCamera, -1, 77, 0, ""},
        {"iot_cam_77_2", DragTag::None, -1, 0, 0, ""},
        {"iot_cam_x_2_S", DragTag::None, -1, 0, 0, ""},
        {"camera_", DragTag::None, -1, 0, 0, ""},
        {"camera_12abc", DragTag::None, -1, 0, 0, ""},
        {"playbacklabel:", DragTag::None, -1, 0, 0, ""},
        {"xplaybacklabel:1", DragTag::None, -1, 0, 0, ""},
        {"iot_cam_1_1_../../x", DragTag::None, -1, 0, 0, ""},
        {"", DragTag::None, -1, 0, 0, ""},
    };
    for (const auto &c : cases) {
        const DragTag t = parseDragTag(QString::fromLatin1(c.tag));
        EXPECT_EQ(t.kind, c.kind) << c.tag;
        EXPECT_EQ(t.number, c.number) << c.tag;
        EXPECT_EQ(t.id, c.id) << c.tag;
        EXPECT_EQ(t.channel, c.channel) << c.tag;
        EXPECT_EQ(t.serial, QString::fromLatin1(c.serial)) << c.tag;
    }
}
