// The store never loses the user's files: damaged copies are all kept, a file that could not be
// read is never written over, and temporary files of a killed write are removed at start.
#include "config/storedfile.h"
#include "config/storeevents.h"
#include "config_fixture.h"
#include "log_capture.h"

#include <QDir>
#include <QFile>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace velkor::test;

namespace {

const char kOtherKey[] = "11111111222222223333333344444444";
const char kKey[] = "0badf00d123456789abcdef00fedcba9";

class StoreSafetyTest : public ConfigTest
{
protected:
    // The user's own settings and accounts, saved under the normal key.
    void saveUserData()
    {
        Store s;
        s.setConfigAccount("admin");
        s.setUserToken("user-token");
        ASSERT_EQ(s.wirteConfig(), 0);
    }
    QString tokenIn(const QString &file) const { return readJson(file).value("userToken").toString(); }
};

TEST_F(StoreSafetyTest, TwoDamagedStartsInARowKeepTheUsersFiles)
{
    saveUserData();
    const QByteArray settings = readFile("vms_config.json");
    const QByteArray accounts = readFile("vms_account.json");

    // A start with another file key: both files read as damaged and are kept aside.
    qputenv("VELKOR_FILE_KEY", kOtherKey);
    {
        Store s;
        ASSERT_EQ(s.wirteConfig(), 0);
    }
    // A normal start: the files written under the other key are damaged now.
    qputenv("VELKOR_FILE_KEY", kKey);
    Store s;
    EXPECT_EQ(readFile("vms_config.json.bad"), settings) << "the first damaged copy is never replaced";
    EXPECT_EQ(readFile("vms_account.json.bad"), accounts);
    EXPECT_TRUE(QFile::exists(path("vms_config.json.bad.1")));
    EXPECT_TRUE(QFile::exists(path("vms_account.json.bad.1")));
    EXPECT_EQ(tokenIn("vms_config.json.bad"), "user-token");
    EXPECT_EQ(velkor::pendingStoreNotice(), velkor::StoreNotice::KeptAside);
}

TEST_F(StoreSafetyTest, WhenEveryDamagedNameIsTakenTheFileIsLeftAlone)
{
    for (int i = 0; i < velkor::kDamagedGenerations; ++i)
        writeFile(i ? QString("vms_config.json.bad.%1").arg(i) : QString("vms_config.json.bad"), "old copy");
    writeJson("vms_account.json", QJsonObject{{"account", QJsonArray()}});
    writeFile("vms_config.json", "damaged but maybe precious");

    LogCapture log;
    Store s;
    EXPECT_TRUE(log.contains("damaged copies are kept already"));
    EXPECT_EQ(s.wirteConfig(), -1);
    EXPECT_EQ(readFile("vms_config.json"), "damaged but maybe precious");
    for (int i = 0; i < velkor::kDamagedGenerations; ++i)
        EXPECT_EQ(readFile(i ? QString("vms_config.json.bad.%1").arg(i) : QString("vms_config.json.bad")), "old copy");
    EXPECT_EQ(velkor::pendingStoreNotice(), velkor::StoreNotice::NotSaved);
}

// EMFILE while the files are opened for reading (EACCES does not hold for root, EIO cannot be
// made here): the child starts a store at its descriptor limit, then saves with the limit raised.
TEST_F(StoreSafetyTest, AFileThatCouldNotBeOpenedIsNeverWrittenOver)
{
    saveUserData();
    const QByteArray settings = readFile("vms_config.json");
    const QByteArray accounts = readFile("vms_account.json");

    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        rlimit limit{};
        getrlimit(RLIMIT_NOFILE, &limit);
        const rlimit saved = limit;
        const int lowestFree = dup(0);
        close(lowestFree);
        limit.rlim_cur = rlim_t(lowestFree);
        setrlimit(RLIMIT_NOFILE, &limit);
        Store s;
        setrlimit(RLIMIT_NOFILE, &saved);
        s.setUserToken("defaults over the user's file");
        const int r = s.wirteConfig();
        _exit(r == -1 && velkor::pendingStoreNotice() == velkor::StoreNotice::NotSaved ? 3 : 4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3) << "the save reports failure and the user hears of it";
    EXPECT_EQ(readFile("vms_config.json"), settings);
    EXPECT_EQ(readFile("vms_account.json"), accounts);
}

TEST_F(StoreSafetyTest, ReadErrorsAndMissingFilesAreToldApart)
{
    QJsonObject obj;
    EXPECT_EQ(velkor::readStoredJson(path("nothing.json"), obj), velkor::StoredRead::Missing);
    // Opens, then every read fails with EIO.
    ASSERT_TRUE(QFile::link("/proc/self/mem", path("eio.json")));
    EXPECT_EQ(velkor::readStoredJson(path("eio.json"), obj), velkor::StoredRead::Unreadable);
    ASSERT_TRUE(QDir().mkdir(path("folder.json")));
    EXPECT_EQ(velkor::readStoredJson(path("folder.json"), obj), velkor::StoredRead::Unreadable);
}

TEST_F(StoreSafetyTest, TemporariesOfAKilledWriteAreRemovedAtStart)
{
    saveUserData();
    // A real kill in the middle of a write: SIGXFSZ at a file-size limit below the file's size.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const rlimit limit{100, 100};
        setrlimit(RLIMIT_FSIZE, &limit);
        Store s;
        s.wirteConfig();
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status));
    const QStringList left = QDir(home()).entryList({"vms_config.json.velkor-tmp-*"}, QDir::Files);
    ASSERT_EQ(left.size(), 1) << "the killed write left its temporary file";

    const QStringList stale = {left.first(), "vms_account.json.velkor-tmp-q1W2e3"};
    const QStringList kept = {"vms_config.json.bad", "vms_config.json.bad.1", "vms_config.json.backup",
                              "vms_config.json.AbcXyz", "other.json.velkor-tmp-Ab3xYz", "vms_config.json.velkor-tmp-1"};
    for (const QString &name : stale.mid(1) + kept)
        writeFile(name, "x");
    LogCapture log;
    Store s;
    for (const QString &name : stale)
        EXPECT_FALSE(QFile::exists(path(name))) << qPrintable(name);
    for (const QString &name : kept)
        EXPECT_TRUE(QFile::exists(path(name))) << qPrintable(name);
    EXPECT_EQ(log.count("left by an interrupted write"), 2);
    EXPECT_EQ(s.getUserToken(), "user-token");
}

} // namespace
