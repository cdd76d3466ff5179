// Partial files left by a killed cut, download or export are removed at the next start: only
// names the client gives its partial files, all of them in the client's own folders, and in the
// folders the user chose only those no one is writing. Other programs' "*.part" files stay.
#include "config/leftoverparts.h"
#include "partial_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

void touch(const QString &path, const QDateTime &modified)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write("partial");
    f.close(); // written out before the time is set, or the flush would set it again
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(modified, QFileDevice::FileModificationTime));
}

// What browsers, download managers and copy tools leave while they write.
const char *const kForeignNames[] = {"holiday.mp4.part", "photo.jpg.part", "x.jpeg.part", "clip_hvc1.part.mp4",
                                     "setup.part"};

} // namespace

TEST(LeftoverParts, RemovesTheClientsOwnPartialFilesOnly)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString home = tmp.filePath("home"), videos = tmp.filePath("videos"), shared = tmp.filePath("shared"),
                  outside = tmp.filePath("outside");
    const QString alarmDay = home + "/UserData/Alarm/61/20260302", upgrade = home + "/UserData/VMS_UPGRADE";
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QDateTime old = now.addSecs(-3600), fresh = now.addSecs(-10);
    struct Case { QString path; QDateTime modified; bool removed; };
    std::vector<Case> cases = {
        // Folders the user chose.
        {videos + "/CAMERA_a_2026-03-02_10-00-00.mp4.velkor-part", old, true},
        {videos + "/snap.jpg.velkor-part", old, true},
        {videos + "/NVR_b_hvc1.mp4.velkor-part", old, true},
        {videos + "/being_written.mp4.velkor-part", fresh, false}, // someone is writing it
        {videos + "/finished.mp4", old, false},
        {videos + "/LOUD.MP4.VELKOR-PART", old, false},            // not a name the client gives
        {videos + "/sub/nested.mp4.velkor-part", old, false},      // only the folder itself
        {shared + "/cut.mp4.velkor-part", old, true},
        // The client's own alarm cache and update folder, whatever the age.
        {alarmDay + "/image/20260302101010_M1.jpg.velkor-part", fresh, true},
        {alarmDay + "/video/downloading_3_20260302101010_M1.mp4", fresh, true},
        {alarmDay + "/video/downloading_3_20260302101010_M1.mp4.velkor-part", fresh, true},
        {alarmDay + "/video/20260302101010_M1.mp4", old, false},
        {alarmDay + "/image/20260302101010_M1.jpg", old, false},
        {upgrade + "/v9.pkg.velkor-part", fresh, true},
        {upgrade + "/v8.pkg", old, false},
        {home + "/vms_config.json.velkor-part", old, false}, // outside the folders cleaned
        // A linked folder is not followed.
        {outside + "/elsewhere.velkor-part", old, false},
    };
    // Another program's partial files stay, however old, in every folder cleaned.
    for (const QString &folder : {videos, shared, alarmDay + "/video", upgrade})
        for (const char *name : kForeignNames)
            cases.push_back({folder + "/" + name, old, false});
    int expectedRemoved = 0;
    for (const Case &c : cases) {
        touch(c.path, c.modified);
        expectedRemoved += c.removed;
    }
    ASSERT_TRUE(QFile::link(outside, home + "/UserData/Alarm/61/linked"));
    ASSERT_TRUE(QFile::link(outside + "/elsewhere.velkor-part", videos + "/link.mp4.velkor-part"));

    // The same folder named twice (once through a link) is cleaned once.
    ASSERT_TRUE(QFile::link(videos, tmp.filePath("videos-link")));
    EXPECT_EQ(velkor::removeLeftoverParts({videos, tmp.filePath("videos-link"), shared, QString(), tmp.filePath("none")},
                                          home, now),
              expectedRemoved);
    for (const Case &c : cases)
        EXPECT_EQ(QFileInfo::exists(c.path), !c.removed) << c.path.toStdString();
    EXPECT_TRUE(QFileInfo(videos + "/link.mp4.velkor-part").isSymLink());
}

TEST(LeftoverParts, TheSdksPartialFilesCarryTheNameTheSweepRemoves)
{
    // Downloads, recordings and converted clips of the SDK land in the same folders.
    EXPECT_STREQ(qvemu::kPartialSuffix, velkor::kPartialSuffix);
    EXPECT_EQ(velkor::partialPath("/v/a.mp4"), QString("/v/a.mp4.velkor-part"));
}
