// The alarm record rules: picture stamp, levels, v-number, validated file names, the cache
// folders and the order in which keys are tried.
#include "02_PbDeviceTree/alarm/alarmrecord.h"
#include "config/configinfo.h"
#include "home_test.h"
#include "log_capture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace alarmcache;

namespace {

class AlarmRecordTest : public velkor::test::HomeTest
{
};

device_num_info_t record(const char *serial, std::initializer_list<const char *> passwords)
{
    device_num_info_t r;
    r.setSerial(QString::fromLatin1(serial));
    for (const char *p : passwords) {
        auth_password_t pw;
        pw.setText(QString::fromLatin1(p));
        r.authPasswordVec.append(pw);
    }
    return r;
}

} // namespace

TEST(AlarmRecord, StampIsTheLastStandAloneFourteenDigitNumber)
{
    const std::vector<std::pair<const char *, const char *>> cases = {
        {"http://h/a/20260302/p1-20260302101010-ab.jpgx2", "20260302101010"},
        {"http://h/20260302101010/x-20260302111111.jpgx1", "20260302111111"}, // the later one
        {"http://h/12345678/pic.jpgx1", ""},                                   // 8 digits only
        {"http://h/a20260302101010/x_20260302101010/20260302101010b", ""},      // joined to a letter, _ or digit
        {"http://h/120260302101010.jpg", ""},                                  // 15 digits
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(analysisImageUrl(c.first).stamp, QString(c.second)) << c.first;
    EXPECT_TRUE(analysisImageUrl("x").second.isEmpty());
}

TEST(AlarmRecord, LevelsMarkerAndVNumber)
{
    struct Case { const char *url; int file, picture; bool marker; int v; } cases[] = {
        {"http://h/d/p2-20260302101010-ab.jpgx2.5656", 2, 2, true, 2},
        {"http://h/d/p1-x.jpgx3.jpgx2", 2, 2, false, 1},  // x2 is tested before x3
        {"http://h/d/p1-x.jpgx1", 1, 1, false, 1},
        {"http://h/d/a-x.jpg", 0, -1, false, 0},           // no digit ends the first piece
        {"http://h/d/--7-x.jpgx3", 3, 3, false, 7},        // empty pieces are skipped
        {"", 0, -1, false, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(fileLevel(c.url), c.file) << c.url;
        EXPECT_EQ(pictureLevel(c.url), c.picture) << c.url;
        EXPECT_EQ(hasMarker(c.url), c.marker) << c.url;
        EXPECT_EQ(vNumber(c.url), c.v) << c.url;
    }
}

TEST(AlarmRecord, FileNamesOnlyFromValidParts)
{
    const QString img = "/c/UserData/Alarm/7/20260302/image", vid = "/c/UserData/Alarm/7/20260302/video";
    EXPECT_EQ(pictureTarget(img, "20260302101010", "m1"), img + "/20260302101010_m1");
    EXPECT_EQ(picturePath(img, "", "m1"), img + "/_m1.jpg"); // no stamp: the name starts with "_"
    EXPECT_EQ(playlistPath(vid, "20260302101010", "m-1_a", 2), vid + "/20260302101010_m-1_a_2.m3u8");
    EXPECT_EQ(mp4Path(vid, "20260302101010", "m1"), vid + "/20260302101010_m1.mp4");
    EXPECT_EQ(clipBase(vid, "20260302101010", "m1"), vid + "/20260302101010_m1");
    for (const char *id : {"../x", "a/b", "..", "", "a b", "a.b", "x\\y"}) {
        EXPECT_TRUE(pictureTarget(img, "20260302101010", id).isEmpty()) << id;
        EXPECT_TRUE(mp4Path(vid, "20260302101010", id).isEmpty()) << id;
    }
    for (const char *t : {"2026030210101", "202603021010101", "../../../etc", "2026030210101a"}) {
        EXPECT_TRUE(mp4Path(vid, t, "m1").isEmpty()) << t;
        EXPECT_TRUE(playlistPath(vid, t, "m1", 1).isEmpty()) << t;
        EXPECT_TRUE(pictureTarget(img, t, "m1").isEmpty()) << t;
    }
    EXPECT_FALSE(validMsgId(QString(65, 'a')));
    EXPECT_TRUE(validMsgId(QString(64, 'a')));
    EXPECT_FALSE(validDay("20260230"));
    EXPECT_FALSE(validDeviceNumber("12a"));
}

TEST_F(AlarmRecordTest, FoldersPerDeviceAndDayWithTheWorkingFolderAsFallback)
{
    const Folders f = createDownloadDir("1234567", "20260302", home());
    EXPECT_EQ(f.image, home() + "/UserData/Alarm/1234567/20260302/image");
    EXPECT_EQ(f.video, home() + "/UserData/Alarm/1234567/20260302/video");
    EXPECT_TRUE(QFileInfo(f.image).isDir());
    EXPECT_TRUE(QFileInfo(f.video).isDir());

    // A file where the device's folder belongs: neither folder can be made.
    QDir().mkpath(path("UserData/Alarm"));
    writeFile("UserData/Alarm/99", "x");
    velkor::test::LogCapture log;
    const Folders bad = createDownloadDir("99", "20260302", home());
    EXPECT_EQ(bad.image, home());
    EXPECT_EQ(bad.video, home());
    EXPECT_TRUE(log.contains(" create image dir err"));
    EXPECT_TRUE(log.contains(" create video dir err"));
    // Parts that are not a number and a date make nothing.
    EXPECT_EQ(createDownloadDir("../..", "20260302", home()).image, home());
    EXPECT_EQ(createDownloadDir("5", "../x", home()).video, home());
    EXPECT_FALSE(QFileInfo::exists(path("UserData/Alarm/5")));
}

TEST_F(AlarmRecordTest, InsideFolderFollowsLinks)
{
    QDir().mkpath(path("day/image"));
    QDir().mkpath(path("outside"));
    QFile::link(path("outside"), path("day/image/link"));
    EXPECT_TRUE(insideFolder(path("day/image"), path("day/image/new.jpg")));
    EXPECT_FALSE(insideFolder(path("day/image"), path("day/image/link/new.jpg")));
    EXPECT_FALSE(insideFolder(path("day/image"), path("day/image/../x.jpg")));
}

TEST(AlarmRecord, KeysAreTriedChannelSerialFirstThenThePasswordsOfTheDeviceSerial)
{
    const QString url = "http://h/a/p1-20260302101010-" + md5nameOf("pw-b2") + ".jpgx1";
    QVector<device_num_info_t> recs = {record("OTHER", {"pw-b2"}), record("NVR1", {"pw-a", "pw-b1"}),
                                       record("NVR1", {"pw-b2", "pw-c"})};
    // The channel serial is not in the address: passwords saved under the NVR's serial are.
    EXPECT_EQ(findAlarmKey(url, "NVR1CH1", "NVR1", &recs), "pw-b2");
    // Passwords of another serial are not tried.
    EXPECT_TRUE(findAlarmKey(url, "NVR1CH1", "NVR2", &recs).isNull());
    EXPECT_TRUE(findAlarmKey(url, "NVR1CH1", "NVR1", nullptr).isNull());
    // The device key wins over a saved password.
    const QString both = url + "-" + md5nameOf("NVR1CH1");
    EXPECT_EQ(findAlarmKey(both, "NVR1CH1", "NVR1", &recs), "NVR1CH1");
    // Passwords in stored order: the first one the address carries.
    const QString two = "http://h/" + md5nameOf("pw-c") + "/" + md5nameOf("pw-b1");
    EXPECT_EQ(findAlarmKey(two, "X", "NVR1", &recs), "pw-b1");

    alertMessageInfo rec;
    rec.imageUrl = url;
    EXPECT_FALSE(resolveKey(rec, "NVR1CH1", "NVR2", &recs));
    EXPECT_TRUE(rec.locked);
    EXPECT_TRUE(rec.key.isEmpty());
    EXPECT_TRUE(resolveKey(rec, "NVR1CH1", "NVR1", &recs));
    EXPECT_FALSE(rec.locked);
    EXPECT_EQ(rec.key, "pw-b2");
    EXPECT_EQ(md5nameOf("abc"), "900150983cd24fb0d6963f7d28e17f72");
}
