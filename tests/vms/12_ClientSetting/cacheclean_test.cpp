// The cache clean of the general page: exactly "log" and "UserData/Alarm", never through a link,
// and never the log file being written.
#include "12_ClientSetting/cacheclean.h"
#include "12_ClientSetting/commoninfo.h"
#include "12_ClientSetting/commoninfoform.h"
#include "config/configinfo.h"
#include "home_test.h"
#include "toolWidget/custom_message_dialog/custommessagedialog.h"
#include "toolWidget/custom_tip/customtip.h"
#include "vmslog.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace {

// Seeds a working folder with log and alarm caches plus other user data. Links from both caches
// point into a separate temporary folder whose contents must survive every clean.
class CacheCleanTest : public velkor::test::HomeTest
{
protected:
    void SetUp() override
    {
        HomeTest::SetUp();
        copyResources();
        ConfigInfo::GetInstance();
        // A folder outside the client's, reached through links placed in both cache folders.
        ASSERT_TRUE(m_outside.isValid());
        ASSERT_TRUE(QDir().mkpath(m_outside.filePath("keep/deeper")));
        writeOutside("keep/deeper/precious.jpg");
        writeOutside("lone.txt");

        writeFile("log/vms-old.log", "old");
        // Hidden files are seeded in log and in one alarm camera folder; the checks below show
        // they stay.
        writeFile("log/.hidden", "h");
        writeFile("UserData/Alarm/EMUPTZ0001/20260302/a.jpg", "j");
        writeFile("UserData/Alarm/EMUPTZ0001/20260302/seg/0.ts", "t");
        writeFile("UserData/Alarm/EMUBAT0001/.keep", "k");
        // Video and Picture sit beside Alarm under UserData and must be untouched, since only log
        // and UserData/Alarm are emptied.
        writeFile("UserData/Video/rec.mp4", "v");
        writeFile("UserData/Picture/snap.jpg", "p");
        // One link points to a folder and the other to a single file. Removing either must delete
        // only the link, not its target.
        ASSERT_TRUE(QFile::link(m_outside.filePath("keep"), path("UserData/Alarm/linkdir")));
        ASSERT_TRUE(QFile::link(m_outside.filePath("lone.txt"), path("log/linkfile")));
    }

    void writeOutside(const QString &relative)
    {
        QFile f(m_outside.filePath(relative));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("outside");
    }

    // Lists the names left in a folder, hidden and system entries included, sorted by name so
    // results compare as fixed lists.
    QStringList left(const QString &relative) const
    {
        QStringList out;
        QDir dir(path(relative));
        for (const QFileInfo &e : dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name))
            out << e.fileName();
        return out;
    }

    void expectOutsideIntact() const
    {
        EXPECT_TRUE(QFileInfo::exists(m_outside.filePath("keep/deeper/precious.jpg")));
        EXPECT_TRUE(QFileInfo::exists(m_outside.filePath("lone.txt")));
    }

    // The result notices shown, by title.
    static QStringList notices()
    {
        QStringList out;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *tip = qobject_cast<CustomTip *>(w); tip && tip->isVisible())
                out << tip->titleLabel()->text() + "|" + tip->textLabel()->text();
        return out;
    }
    void TearDown() override
    {
        // Tips are top-level windows and are not owned by the page, so they are deleted here;
        // otherwise the next test's notices() would also see them.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<CustomTip *>(w))
                delete w;
        HomeTest::TearDown();
    }

    QTemporaryDir m_outside;
};

TEST_F(CacheCleanTest, ConfirmingEmptiesLogAndAlarmAndNothingElse)
{
    CommonInfo page;
    page.show();
    QTest::mouseClick(page.form()->CommonInfo_cacheCleanBtn, Qt::LeftButton);
    // The clean first asks through a confirmation dialog that is a child of the page.
    CustomMessageDialog *ask = page.findChild<CustomMessageDialog *>();
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->messageLabel()->text(), "清理临时缓存文件");
    QTest::mouseClick(ask->confirmButton(), Qt::LeftButton);

    // In log only the hidden file survives: the old log and the file link are gone.
    EXPECT_EQ(left("log"), QStringList{".hidden"});
    // The day folder holding a hidden file cannot go; the links go as links.
    EXPECT_EQ(left("UserData/Alarm"), QStringList{"EMUBAT0001"});
    // EMUPTZ0001, with its nested day and segment folders, is removed entirely, while EMUBAT0001
    // keeps only its hidden file.
    EXPECT_EQ(left("UserData/Alarm/EMUBAT0001"), QStringList{".keep"});
    EXPECT_TRUE(QFileInfo::exists(path("UserData/Video/rec.mp4")));
    EXPECT_TRUE(QFileInfo::exists(path("UserData/Picture/snap.jpg")));
    // Both link targets still exist, so the clean did not follow either link.
    expectOutsideIntact();
    EXPECT_EQ(notices(), QStringList{"缓存已清理|日志和报警缓存文件已删除"}) << "the user is told it is done";
}

TEST_F(CacheCleanTest, CancellingRemovesNothing)
{
    CommonInfo page;
    page.show();
    QTest::mouseClick(page.form()->CommonInfo_cacheCleanBtn, Qt::LeftButton);
    CustomMessageDialog *ask = page.findChild<CustomMessageDialog *>();
    ASSERT_NE(ask, nullptr);
    QTest::mouseClick(ask->cancelButton(), Qt::LeftButton);
    // After cancelling, all three log entries remain, the file link included.
    EXPECT_EQ(left("log"), (QStringList{".hidden", "linkfile", "vms-old.log"}));
    EXPECT_TRUE(QFileInfo::exists(path("UserData/Alarm/EMUPTZ0001/20260302/seg/0.ts")));
    EXPECT_TRUE(notices().isEmpty());
}

TEST_F(CacheCleanTest, TheLogFileBeingWrittenStays)
{
    FILE *sink = std::tmpfile();
    ASSERT_NE(sink, nullptr);
    VmsLog *log = VmsLog::instance();
    // The log is pointed at an anonymous temporary stream and switched to file output, which gives
    // it a current file inside the log folder.
    log->setOutputStream(sink);
    log->toFile(true);
    // The log is the process's: later tests get it back writing nowhere but standard output.
    const std::unique_ptr<FILE, void (*)(FILE *)> restore(sink, [](FILE *f) {
        VmsLog::instance()->toFile(false);
        VmsLog::instance()->setOutputStream(stdout);
        std::fclose(f);
    });
    // Only the file name is kept, to compare against the listing of the log folder.
    const QString live = QFileInfo(log->currentFileName()).fileName();
    ASSERT_TRUE(live.startsWith("vms-"));

    // The third argument names the file to spare. vms-old.log and the link go, while the live file
    // and the hidden file stay.
    velkor::emptyCacheFolder(home(), "log", log->currentFileName());
    EXPECT_EQ(left("log"), (QStringList{".hidden", live}));
}

TEST_F(CacheCleanTest, ACacheFolderThatIsItselfALinkIsLeftAlone)
{
    ASSERT_TRUE(QDir(path("UserData/Alarm")).removeRecursively());
    // The alarm folder is replaced by a link to the outside folder, so emptying it returns false
    // and deletes nothing behind the link.
    ASSERT_TRUE(QFile::link(m_outside.path(), path("UserData/Alarm")));
    EXPECT_FALSE(velkor::emptyCacheFolder(home(), "UserData/Alarm", QString()));
    expectOutsideIntact();
    // Through the page, the user hears that not everything went.
    {
        CommonInfo page;
        page.show();
        QTest::mouseClick(page.form()->CommonInfo_cacheCleanBtn, Qt::LeftButton);
        CustomMessageDialog *ask = page.findChild<CustomMessageDialog *>();
        ASSERT_NE(ask, nullptr);
        QTest::mouseClick(ask->confirmButton(), Qt::LeftButton);
        // One folder that could not be emptied turns the notice into the partial-failure one.
        EXPECT_EQ(notices(), QStringList{"缓存未能全部清理|部分文件无法删除，详情见日志"});
        EXPECT_EQ(left("log"), QStringList{".hidden"}) << "the log folder is emptied all the same";
        expectOutsideIntact();
    }
    // Paths that leave the working folder are refused too.
    velkor::emptyCacheFolder(path("log"), "../UserData/Picture", QString());
    // An absolute path outside the working folder is refused as well. Neither call's return value
    // is checked, only that nothing outside was removed.
    velkor::emptyCacheFolder(home(), m_outside.path(), QString());
    expectOutsideIntact();
    EXPECT_TRUE(QFileInfo::exists(path("UserData/Picture/snap.jpg")));
    // A missing folder is no error.
    EXPECT_TRUE(velkor::emptyCacheFolder(home(), "nothing/here", QString()));
}

} // namespace
