// Partial files left by a killed cut, download or export are removed at the next start: all of
// them in the client's own folders, and in the folders the user chose only those the client
// names and that no one is writing.
#include "config/leftoverparts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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

} // namespace

TEST(LeftoverParts, RemovesTheClientsOwnPartialFilesOnly)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString home = tmp.filePath("home"), videos = tmp.filePath("videos"), shared = tmp.filePath("shared"),
                  outside = tmp.filePath("outside");
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QDateTime old = now.addSecs(-3600), fresh = now.addSecs(-10);
    struct Case { QString path; QDateTime modified; bool removed; } cases[] = {
        // Folders the user chose.
        {videos + "/CAMERA_a_2026-03-02_10-00-00.mp4.part", old, true},
        {videos + "/snap.jpg.part", old, true},
        {videos + "/NVR_b_hvc1.part.mp4", old, true},
        {videos + "/being_written.mp4.part", fresh, false}, // someone is writing it
        {videos + "/finished.mp4", old, false},
        {videos + "/other_program.part", old, false},        // not a name the client gives
        {videos + "/sub/nested.mp4.part", old, false},       // only the folder itself
        {shared + "/cut.mp4.part", old, true},
        // The client's own alarm cache and update folder, whatever the age.
        {home + "/UserData/Alarm/61/20260302/image/20260302101010_M1.part", fresh, true},
        {home + "/UserData/Alarm/61/20260302/video/downloading_3_20260302101010_M1.mp4", fresh, true},
        {home + "/UserData/Alarm/61/20260302/video/20260302101010_M1.mp4", old, false},
        {home + "/UserData/Alarm/61/20260302/image/20260302101010_M1.jpg", old, false},
        {home + "/UserData/VMS_UPGRADE/v9.pkg.part", fresh, true},
        {home + "/UserData/VMS_UPGRADE/v8.pkg", old, false},
        {home + "/vms_config.json.part", old, false}, // outside the folders cleaned
        // A linked folder is not followed.
        {outside + "/elsewhere.part", old, false},
    };
    for (const Case &c : cases)
        touch(c.path, c.modified);
    ASSERT_TRUE(QFile::link(outside, home + "/UserData/Alarm/61/linked"));
    ASSERT_TRUE(QFile::link(outside + "/elsewhere.part", videos + "/link.mp4.part"));

    // The same folder named twice (once through a link) is cleaned once.
    ASSERT_TRUE(QFile::link(videos, tmp.filePath("videos-link")));
    EXPECT_EQ(velkor::removeLeftoverParts({videos, tmp.filePath("videos-link"), shared, QString(), tmp.filePath("none")},
                                          home, now),
              7);
    for (const Case &c : cases)
        EXPECT_EQ(QFileInfo::exists(c.path), !c.removed) << c.path.toStdString();
    EXPECT_TRUE(QFileInfo(videos + "/link.mp4.part").isSymLink());
}
