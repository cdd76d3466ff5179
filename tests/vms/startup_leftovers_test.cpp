// The real client started on a home folder clears the partial files an interrupted run of its
// own left, and leaves other programs' partial files alone, in the folders inside the home as
// well as in folders shared with a browser.
#include "config/leftoverparts.h"
#include "config/storedfile.h"
#include "event_wait.h"
#include "home_test.h"
#include "real_client.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <vector>

using velkor::test::HomeTest;

namespace {

// An hour untouched: far past the time a live writer leaves its file alone.
void writeOld(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write("partial");
    f.close(); // written out before the time is set, or the flush would set it again
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3600), QFileDevice::FileModificationTime));
}

const char *const kForeignNames[] = {"holiday.mp4.part", "photo.jpg.part", "x.jpeg.part", "clip_hvc1.part.mp4",
                                     "setup.part"};

} // namespace

class StartupLeftovers : public HomeTest
{
protected:
    // One start of the real client on this home, ended once its start-up is past the sweep
    // (the SDK starts after it).
    void startOnce(const QString &journal)
    {
        QProcess client;
        client.setProcessEnvironment(velkor::test::clientEnvironment(home(), journal));
        client.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        client.setStandardOutputFile(QProcess::nullDevice());
        client.start(velkor::test::clientProgram(), QStringList());
        ASSERT_TRUE(client.waitForStarted(velkor::test::kClientStartMs));
        const bool started = QTest::qWaitFor([&] { return velkor::test::journalCallCount(journal, "qvplayer_init") > 0; },
                                              velkor::test::kClientStartMs);
        client.kill();
        client.waitForFinished(30000);
        ASSERT_TRUE(started) << "the client did not reach the SDK's start";
    }
};

TEST_F(StartupLeftovers, OtherProgramsPartialFilesSurviveAStartAndTheClientsOwnGo)
{
    copyResources();
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    struct Layout
    {
        const char *what;
        QStringList folders; // video, picture, download, download icon
        bool chosen;         // written to the settings; else the home's defaults hold
    };
    const Layout layouts[] = {
        {"the default folders inside the home",
         {path("UserData/Video"), path("UserData/Picture"), path("UserData/Download_Video"),
          path("UserData/Download_Icon")},
         false},
        {"folders chosen outside the home, shared with a browser",
         {elsewhere.filePath("Videos"), elsewhere.filePath("Pictures"), elsewhere.filePath("Downloads"),
          elsewhere.filePath("Icons")},
         true},
    };
    int run = 0;
    for (const Layout &layout : layouts) {
        SCOPED_TRACE(layout.what);
        if (layout.chosen) {
            // The settings the first start wrote, with the four folders the user picked.
            QJsonObject settings;
            ASSERT_EQ(velkor::readStoredJson(path("vms_config.json"), settings), velkor::StoredRead::Ok);
            const char *keys[] = {"video_path", "picture_path", "download_path", "download_icon_path"};
            for (int i = 0; i < 4; ++i)
                settings[keys[i]] = layout.folders[i];
            ASSERT_TRUE(velkor::writeStoredJson(path("vms_config.json"), settings));
        }
        std::vector<QString> kept, removed;
        for (const QString &folder : layout.folders) {
            for (const char *name : kForeignNames)
                kept.push_back(folder + "/" + name);
            removed.push_back(velkor::partialPath(folder + "/CAM1_20260302100000.mp4"));
        }
        // The client's own folders: its leftovers go, another program's file stays there too.
        removed.push_back(velkor::partialPath(path("UserData/Alarm/61/20260302/image/20260302101010_M1.jpg")));
        removed.push_back(path("UserData/Alarm/61/20260302/video/downloading_1_20260302101010_M1.mp4"));
        removed.push_back(velkor::partialPath(path("UserData/VMS_UPGRADE/v9.pkg")));
        kept.push_back(path("UserData/VMS_UPGRADE/setup.part"));
        for (const QString &f : kept)
            writeOld(f);
        for (const QString &f : removed)
            writeOld(f);

        startOnce(path(QString("journal-%1.txt").arg(++run)));

        for (const QString &f : kept)
            EXPECT_TRUE(QFileInfo::exists(f)) << "another program's file was removed: " << f.toStdString();
        for (const QString &f : removed)
            EXPECT_FALSE(QFileInfo::exists(f)) << "a leftover of the client stayed: " << f.toStdString();
    }
}
