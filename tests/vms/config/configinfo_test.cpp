/*
 * Checks ConfigInfo's life cycle on disk: creating both files with default values on first start,
 * the enciphered file layout, every setting's round trip, setter validation and its log lines,
 * folder renames and path spelling fixes, old, missing or damaged files, failed or interrupted
 * writes, a missing file key, and the shared instance. Each test builds Store objects in the fresh
 * working directory the HomeTest fixture provides; constructing a Store creates or reads the
 * files, and wirteConfig writes them back. Files are checked through the fixture's decipher
 * helpers, which use the same test key as the store. LogCapture records log lines while it is
 * alive, and only one exists at a time.
 */
#include "config_fixture.h"
#include "log_capture.h"
#include "config/storeevents.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>

#include <functional>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using velkor::test::ConfigTest;
using velkor::test::LogCapture;
using velkor::test::Store;
using velkor::test::accountElement;
using velkor::test::deviceElement;

namespace {

// Only the permission bits are returned. A file that cannot be stat'ed gives 0, so a missing file
// fails the 0600 check instead of passing.
unsigned fileMode(const QString &file)
{
    struct stat st{};
    if (::stat(QFile::encodeName(file).constData(), &st) != 0)
        return 0;
    return st.st_mode & 0777;
}

// The per-test working directory; the default folders sit under it, and failed folders fall back
// to it.
QString w()
{
    return QDir::currentPath();
}

// The settings file the store creates in an empty directory.
QJsonObject createdAsSettings()
{
    // QJsonObject keeps its keys sorted, so this object also fixes the exact text Qt prints, which
    // the first-start test compares byte for byte.
    return QJsonObject{
        {"account", "admin"},
        {"password", ""},
        {"userToken", ""},
        {"userAccount", ""},
        {"iot_server", ""},
        {"userID", 0},
        {"userCountry", -1},
        {"video_path", w() + "/UserData/Video"},
        {"picture_path", w() + "/UserData/Picture"},
        {"download_path", w() + "/UserData/Download_Video"},
        {"download_icon_path", w() + "/UserData/Download_Icon"},
        {"inputDeviceName", ""},
        {"outputDeviceName", ""},
        {"permission", 255},
        {"audio_value", 50},
        {"vmsLngType", -1},
        {"is_auto_login", false},
        {"is_first_login", true},
        {"is_sign_out", false},
        {"is_pass_remember", true},
        {"is_messsage_show", true},
        {"is_automatic_login_cloud", false},
        {"is_minimize_on_close", -1},
        {"is_delay_upgrade", ""},
        {"no_operate_btn_flag", true},
    };
}

// Also checks two values the settings file does not hold: the notification list is empty and log
// encryption is off.
void expectCreatedAs(ConfigInfo &s)
{
    EXPECT_EQ(s.getConfigAccount(), "admin");
    EXPECT_EQ(s.getConfigPassword(), "");
    EXPECT_EQ(s.getUserToken(), "");
    EXPECT_EQ(s.getUserAccount(), "");
    EXPECT_EQ(s.getIotServer(), "");
    EXPECT_EQ(s.getUserID(), 0);
    EXPECT_EQ(s.getUserCountry(), -1);
    EXPECT_EQ(s.getConfigVideoPath(), w() + "/UserData/Video");
    EXPECT_EQ(s.getConfigPicPath(), w() + "/UserData/Picture");
    EXPECT_EQ(s.getConfigDownloadPath(), w() + "/UserData/Download_Video");
    EXPECT_EQ(s.getConfigDownloadIconPath(), w() + "/UserData/Download_Icon");
    EXPECT_EQ(s.getInputDeviceName(), "");
    EXPECT_EQ(s.getOutputDeviceName(), "");
    EXPECT_EQ(s.getConfigPermission(), 255);
    EXPECT_EQ(s.getConfigAudoValue(), 50);
    EXPECT_EQ(s.getVmsLngType(), -1);
    EXPECT_FALSE(s.getConfigAutoLogin());
    EXPECT_TRUE(s.getConfigFirstLogin());
    EXPECT_FALSE(s.getConfigSignOut());
    EXPECT_TRUE(s.getConfigPassRemember());
    EXPECT_TRUE(s.getConfigMessageShow());
    EXPECT_FALSE(s.getConfigAutomaticLogin());
    EXPECT_EQ(s.getConfigMinimizeOrClose(), -1);
    EXPECT_EQ(s.getConfigIsDelayUpgrade(), "");
    EXPECT_TRUE(s.getConfigNoOperateBtn());
    EXPECT_TRUE(s.getIsMessageShowSNList()->isEmpty());
    EXPECT_FALSE(s.getConfigLogEncryptEnabled());
}

QJsonObject accountFile(const QJsonArray &accounts)
{
    return QJsonObject{{"account", accounts}};
}

} // namespace

TEST_F(ConfigTest, FirstStartCreatesFoldersAndBothFilesWithCreatedAsValues)
{
    // Held by pointer so the capture can end before the second one starts.
    auto log = std::make_unique<LogCapture>();
    Store s;
    for (const char *folder : {"UserData/Video", "UserData/Picture", "UserData/Download_Video", "UserData/Download_Icon"})
        EXPECT_TRUE(QDir(path(folder)).exists()) << folder;
    expectCreatedAs(s);
    EXPECT_TRUE(log->contains("initConfig"));
    log.reset(); // one capture at a time

    // Settings: exactly the 25 keys, no notification list, as Qt's indented text.
    const QJsonObject settings = readJson("vms_config.json");
    EXPECT_EQ(settings, createdAsSettings());
    EXPECT_FALSE(settings.contains("isMessageShowSNList"));
    // The stored plain text must equal Qt's indented output of the same object, so the store
    // writes with QJsonDocument::Indented.
    const QByteArray plain = QJsonDocument(createdAsSettings()).toJson(QJsonDocument::Indented);
    EXPECT_EQ(plainText("vms_config.json"), plain);

    // One "admin" account with everything empty.
    EXPECT_EQ(readJson("vms_account.json"), accountFile({accountElement("admin")}));
    // The in-memory list matches the file: one admin entry with permission 255.
    ASSERT_EQ(s.getAccountVec()->size(), 1);
    EXPECT_EQ(s.getAccountVec()->at(0).permission, 255);

    // Files the client keeps for itself are private.
    for (const char *file : {"vms_config.json", "vms_account.json"})
        EXPECT_EQ(fileMode(path(file)), 0600u) << file;

    // A later start reads the same values back.
    LogCapture second;
    Store again;
    // A second start reports the existing file and reads it, instead of initialising it.
    EXPECT_TRUE(second.contains("./vms_config.json exist"));
    EXPECT_TRUE(second.contains("readConfig"));
    expectCreatedAs(again);
}

TEST_F(ConfigTest, StoredFileIsWholeWordsEncipheredWithPlainTail)
{
    Store s;
    const QByteArray stored = readFile("vms_config.json");
    const QByteArray plain = plainText("vms_config.json");
    // Enciphering adds no header or padding. The last size % 4 bytes stay plain; for example, a
    // 1030-byte file keeps its last 2 bytes unchanged.
    ASSERT_EQ(stored.size(), plain.size());
    const int tail = plain.size() % 4;
    EXPECT_EQ(stored.right(tail), plain.right(tail));
    EXPECT_NE(stored.left(8), plain.left(8));
    EXPECT_TRUE(plain.endsWith("}\n"));
}

TEST_F(ConfigTest, EveryKeyRoundTripsThroughWirteConfig)
{
    {
        // The scope ends this Store before the reading Store is built.
        Store s;
        s.setConfigAccount("admin");
        s.setUserToken("tok");
        s.setUserAccount("user@example.com");
        s.setIotServer("usce-iot-1");
        // 1234567890123 does not fit in 32 bits, so this checks the ID keeps all 64.
        s.setUserID(1234567890123LL);
        s.setUserCountry(86);
        s.setConfigVideoPath("/v");
        s.setConfigPicPath("/p");
        s.setConfigDownloadPath("/d");
        s.setConfigDownloadIconPath("/i");
        s.setInputDeviceName("mic");
        s.setOutputDeviceName("spk");
        s.setConfigPermission(8);
        s.setConfigAudoValue(7);
        s.setVmsLngType(2);
        s.setConfigAutoLogin(true);
        s.setConfigFirstLogin(false);
        s.setConfigSignOut(true);
        s.setConfigPassRemember(false);
        s.setConfigMessageShow(false);
        s.setConfigAutomaticLogin(true);
        s.setConfigMinimizeOrClose(1);
        s.setConfigIsDelayUpgrade("2.0.9");
        s.setConfigNoOperateBtn(false);
        s.setConfigLogEncryptEnabled(true);
        *s.getIsMessageShowSNList() << "SN1"
                                    << "SN2";
        LogCapture log;
        ASSERT_EQ(s.wirteConfig(), 0);
        EXPECT_TRUE(log.contains("wirteConfig"));
        // The write logs one line per notification serial.
        EXPECT_EQ(log.count("isMessageShowSNListArray"), 2);
    }
    EXPECT_EQ(readJson("vms_config.json").value("isMessageShowSNList").toArray(), (QJsonArray{"SN1", "SN2"}));

    LogCapture log;
    Store r;
    EXPECT_EQ(r.getUserToken(), "tok");
    EXPECT_EQ(r.getUserAccount(), "user@example.com");
    EXPECT_EQ(r.getIotServer(), "usce-iot-1");
    EXPECT_EQ(r.getUserID(), 1234567890123LL);
    EXPECT_EQ(r.getUserCountry(), 86);
    EXPECT_EQ(r.getConfigVideoPath(), "/v");
    EXPECT_EQ(r.getConfigPicPath(), "/p");
    EXPECT_EQ(r.getConfigDownloadPath(), "/d");
    EXPECT_EQ(r.getConfigDownloadIconPath(), "/i");
    EXPECT_EQ(r.getInputDeviceName(), "mic");
    EXPECT_EQ(r.getOutputDeviceName(), "spk");
    EXPECT_EQ(r.getConfigPermission(), 8);
    EXPECT_EQ(r.getConfigAudoValue(), 7);
    EXPECT_EQ(r.getVmsLngType(), 2);
    EXPECT_TRUE(r.getConfigAutoLogin());
    EXPECT_FALSE(r.getConfigFirstLogin());
    EXPECT_TRUE(r.getConfigSignOut());
    EXPECT_FALSE(r.getConfigPassRemember());
    EXPECT_FALSE(r.getConfigMessageShow());
    EXPECT_TRUE(r.getConfigAutomaticLogin());
    EXPECT_EQ(r.getConfigMinimizeOrClose(), 1);
    EXPECT_EQ(r.getConfigIsDelayUpgrade(), "2.0.9");
    EXPECT_FALSE(r.getConfigNoOperateBtn());
    EXPECT_EQ(*r.getIsMessageShowSNList(), (QStringList{"SN1", "SN2"}));
    // Reading back logs one line per serial as well.
    EXPECT_EQ(log.count("isMessageShowSNListArray SN"), 2);
    EXPECT_FALSE(r.getConfigLogEncryptEnabled()) << "the log-encryption switch is never stored";
}

TEST_F(ConfigTest, SettersAcceptOrRejectWithTheirLogText)
{
    struct Case
    {
        const char *name;
        // Returns the setter's result. logText is the single log line expected, and unchanged,
        // when set, checks that a rejected value left the old one in place.
        std::function<int(ConfigInfo &)> set;
        int result;
        const char *logText; // nullptr: nothing logged
        std::function<bool(ConfigInfo &)> unchanged;
    };
    // Builds a check that calls the getter through the member pointer and compares the result with
    // the value captured now.
    auto sameText = [](auto getter, QString old) { return [=](ConfigInfo &s) { return (s.*getter)() == old; }; };
    const QString v = w() + "/UserData/Video";
    // Empty text is refused for the account, password, folder and delay values but accepted for
    // token, cloud account, server and device names. Permission has no upper bound here (511
    // passes). Volume accepts 0 to 100 inclusive. Language -1 is refused without a log line.
    const std::vector<Case> cases = {
        {"account empty", [](ConfigInfo &s) { return s.setConfigAccount(""); }, -1, "str.isEmpty()",
         sameText(&ConfigInfo::getConfigAccount, "admin")},
        {"password empty", [](ConfigInfo &s) { return s.setConfigPassword(""); }, -1, "str.isEmpty()", nullptr},
        {"video empty", [](ConfigInfo &s) { return s.setConfigVideoPath(""); }, -1, "str.isEmpty()",
         sameText(&ConfigInfo::getConfigVideoPath, v)},
        {"picture empty", [](ConfigInfo &s) { return s.setConfigPicPath(""); }, -1, "str.isEmpty()", nullptr},
        {"download empty", [](ConfigInfo &s) { return s.setConfigDownloadPath(""); }, -1, "str.isEmpty()", nullptr},
        {"icon empty", [](ConfigInfo &s) { return s.setConfigDownloadIconPath(""); }, -1, "str.isEmpty()", nullptr},
        {"delay empty", [](ConfigInfo &s) { return s.setConfigIsDelayUpgrade(""); }, -1, "str.isEmpty()", nullptr},
        {"permission -1", [](ConfigInfo &s) { return s.setConfigPermission(-1); }, -1, "value < 0",
         [](ConfigInfo &s) { return s.getConfigPermission() == 255; }},
        {"permission 0", [](ConfigInfo &s) { return s.setConfigPermission(0); }, 0, nullptr, nullptr},
        {"permission 511", [](ConfigInfo &s) { return s.setConfigPermission(511); }, 0, nullptr, nullptr},
        {"volume -1", [](ConfigInfo &s) { return s.setConfigAudoValue(-1); }, -1, "value < 0 || value > 100",
         [](ConfigInfo &s) { return s.getConfigAudoValue() == 50; }},
        {"volume 101", [](ConfigInfo &s) { return s.setConfigAudoValue(101); }, -1, "value < 0 || value > 100",
         [](ConfigInfo &s) { return s.getConfigAudoValue() == 50; }},
        {"volume 0", [](ConfigInfo &s) { return s.setConfigAudoValue(0); }, 0, nullptr, nullptr},
        {"volume 100", [](ConfigInfo &s) { return s.setConfigAudoValue(100); }, 0, nullptr, nullptr},
        {"language -1", [](ConfigInfo &s) { return s.setVmsLngType(-1); }, -1, nullptr,
         [](ConfigInfo &s) { return s.getVmsLngType() == -1; }},
        {"language 3", [](ConfigInfo &s) { return s.setVmsLngType(3); }, 0, nullptr, nullptr},
        {"token empty", [](ConfigInfo &s) { return s.setUserToken(""); }, 0, nullptr, nullptr},
        {"cloud account empty", [](ConfigInfo &s) { return s.setUserAccount(""); }, 0, nullptr, nullptr},
        {"iot server empty", [](ConfigInfo &s) { return s.setIotServer(""); }, 0, nullptr, nullptr},
        {"microphone empty", [](ConfigInfo &s) { return s.setInputDeviceName(""); }, 0, nullptr, nullptr},
        {"user id negative", [](ConfigInfo &s) { return s.setUserID(-5); }, 0, nullptr, nullptr},
        {"country -1", [](ConfigInfo &s) { return s.setUserCountry(-1); }, 0, nullptr, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Store s;
        // Started after construction, so only lines from the setter are counted.
        LogCapture log;
        EXPECT_EQ(c.set(s), c.result);
        if (c.logText) {
            // Exactly one line, and with exactly this text.
            EXPECT_EQ(log.lines(), QStringList{c.logText});
        } else {
            EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join('|').toStdString();
        }
        if (c.unchanged) {
            EXPECT_TRUE(c.unchanged(s));
        }
    }
}

TEST_F(ConfigTest, OldFoldersAreRenamedOnDisk)
{
    // Files inside the old folders show that their contents move along with the rename.
    writeFile("UserDate/Video/clip.mp4", "v");
    writeFile("UserDate/Pictrue/shot.jpg", "p");
    LogCapture log;
    Store s;
    EXPECT_FALSE(QDir(path("UserDate")).exists());
    EXPECT_FALSE(QDir(path("UserData/Pictrue")).exists());
    EXPECT_EQ(readFile("UserData/Video/clip.mp4"), "v");
    EXPECT_EQ(readFile("UserData/Picture/shot.jpg"), "p");
    // Renames log "<old> renamed to <new>" with absolute paths.
    EXPECT_TRUE(log.contains(w() + "/UserDate renamed to " + w() + "/UserData"));
    EXPECT_TRUE(log.contains(w() + "/UserData/Pictrue renamed to " + w() + "/UserData/Picture"));
}

TEST_F(ConfigTest, FailedRenameIsLoggedAndBothFoldersStay)
{
    writeFile("UserDate/old.txt", "o");
    // Both the old and the new folder exist, so the rename is expected to fail, and neither
    // folder's content may be lost.
    writeFile("UserData/new.txt", "n");
    LogCapture log;
    Store s;
    EXPECT_TRUE(log.contains("Failed to rename " + w() + "/UserDate to " + w() + "/UserData"));
    EXPECT_EQ(readFile("UserDate/old.txt"), "o");
    EXPECT_EQ(readFile("UserData/new.txt"), "n");
}

TEST_F(ConfigTest, FolderThatCannotBeCreatedFallsBackToWorkingDirectory)
{
    // A regular file where the folder should be makes every folder under it impossible to create.
    writeFile("UserData", "a file where the folder should be");
    LogCapture log;
    Store s;
    EXPECT_TRUE(log.contains(w() + "/UserData/Video create err"));
    EXPECT_TRUE(log.contains(w() + "/UserData/Picture create err"));
    // All four paths fall back to the working directory, though only two of the error lines are
    // checked.
    EXPECT_EQ(s.getConfigVideoPath(), w());
    EXPECT_EQ(s.getConfigPicPath(), w());
    EXPECT_EQ(s.getConfigDownloadPath(), w());
    EXPECT_EQ(s.getConfigDownloadIconPath(), w());
}

TEST_F(ConfigTest, StoredFolderSpellingsAreCorrectedInMemoryOnly)
{
    struct Case
    {
        const char *key;
        QString stored;
        QString expected;
        QString (ConfigInfo::*get)() const;
    };
    // In these cases only the last "UserDate" is changed, matching is case-sensitive ("userdate"
    // stays), and "Pictrue" is corrected only in picture_path.
    const std::vector<Case> cases = {
        {"picture_path", "/a/UserDate/Pictrue/x", "/a/UserData/Picture/x", &ConfigInfo::getConfigPicPath},
        {"picture_path", "/a/UserData/Pictrue", "/a/UserData/Picture", &ConfigInfo::getConfigPicPath},
        {"video_path", "/UserDate/b/UserDate/Video", "/UserDate/b/UserData/Video", &ConfigInfo::getConfigVideoPath},
        {"download_path", "/x/userdate/UserDate", "/x/userdate/UserData", &ConfigInfo::getConfigDownloadPath},
        {"download_icon_path", "/UserDate/Pictrue", "/UserData/Pictrue", &ConfigInfo::getConfigDownloadIconPath},
        // An empty or missing folder keeps the one made at construction.
        {"video_path", "", w() + "/UserData/Video", &ConfigInfo::getConfigVideoPath},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.stored.toStdString());
        QJsonObject settings = createdAsSettings();
        settings.insert(c.key, c.stored);
        writeJson("vms_config.json", settings);
        // The account file is written too, so only the settings decide the outcome.
        writeJson("vms_account.json", accountFile({accountElement("admin")}));
        Store s;
        EXPECT_EQ((s.*c.get)(), c.expected);
        // Reading alone never rewrites the file.
        EXPECT_EQ(readJson("vms_config.json").value(c.key).toString(), c.stored) << "the file keeps it";
        ASSERT_EQ(s.wirteConfig(), 0);
        // The next write stores the corrected value, or the constructed default for an empty path.
        EXPECT_EQ(readJson("vms_config.json").value(c.key).toString(), c.expected) << "until the next write";
    }
}

TEST_F(ConfigTest, OlderSettingsFileReadsMissingKeysAsZero)
{
    QJsonObject settings = createdAsSettings();
    settings.remove("no_operate_btn_flag");
    settings.remove("vmsLngType");
    settings.remove("permission");
    settings.remove("download_path");
    writeJson("vms_config.json", settings);
    writeJson("vms_account.json", accountFile({accountElement("admin")}));
    Store s;
    // Missing flags and numbers read as false or 0, not as the first-start defaults, while a
    // missing folder path keeps the folder made at construction.
    EXPECT_FALSE(s.getConfigNoOperateBtn());
    EXPECT_EQ(s.getVmsLngType(), 0);
    EXPECT_EQ(s.getConfigPermission(), 0);
    EXPECT_EQ(s.getConfigDownloadPath(), w() + "/UserData/Download_Video");
    EXPECT_EQ(s.getConfigAudoValue(), 50);
}

TEST_F(ConfigTest, OnlyTheMissingFileIsCreated)
{
    // Settings present, accounts missing: the settings survive.
    QJsonObject settings = createdAsSettings();
    settings.insert("audio_value", 9);
    // With no account file, the created account file takes its single entry's name from the
    // settings' current account.
    settings.insert("account", "bob");
    writeJson("vms_config.json", settings);
    {
        Store s;
        EXPECT_EQ(s.getConfigAudoValue(), 9);
        EXPECT_EQ(readJson("vms_config.json").value("audio_value").toInt(), 9);
        ASSERT_TRUE(QFile::exists(path("vms_account.json")));
        EXPECT_EQ(readJson("vms_account.json"), accountFile({accountElement("bob")}));
        // bob is current and now has an entry, so the device list exists.
        ASSERT_NE(s.getDeviceNumVec(), nullptr);
    }

    // Accounts present, settings missing: the accounts survive.
    QFile::remove(path("vms_config.json"));
    writeJson("vms_account.json", accountFile({accountElement("admin", {deviceElement("SN9", {"pw"})}),
                                               accountElement("carol")}));
    Store s;
    // The created settings name admin as current, and admin's entry in the surviving file supplies
    // the devices.
    EXPECT_EQ(readJson("vms_config.json"), createdAsSettings());
    EXPECT_EQ(readJson("vms_account.json").value("account").toArray().size(), 2);
    ASSERT_EQ(s.getAccountVec()->size(), 2);
    ASSERT_NE(s.getDeviceNumVec(), nullptr);
    EXPECT_EQ(s.getDeviceNumVec()->at(0).serial(), "SN9");
}

TEST_F(ConfigTest, DamagedSettingsFileIsKeptAsideAndDefaultsApply)
{
    {
        Store s;
        s.setConfigAudoValue(20);
        s.setConfigAccount("admin");
        ASSERT_EQ(s.wirteConfig(), 0);
    }
    const QByteArray full = readFile("vms_config.json");
    // Cuts the enciphered bytes, so the deciphered text is no longer valid JSON.
    const QByteArray truncated = full.left(full.size() / 2);
    writeFile("vms_config.json", truncated);

    LogCapture log;
    Store s;
    // The store's log line for invalid JSON.
    EXPECT_TRUE(log.contains("Json格式错误!"));
    EXPECT_EQ(readFile("vms_config.json.bad"), truncated) << "the damaged bytes are kept";
    // Defaults apply: volume is 50 again, not the 20 written before.
    expectCreatedAs(s);
    EXPECT_EQ(s.getAccountVec()->size(), 1) << "the account file is still read";

    ASSERT_EQ(s.wirteConfig(), 0);
    // A rewrite always includes the notification list, empty here, unlike the file made on first
    // start.
    EXPECT_EQ(readJson("vms_config.json"), [] {
        QJsonObject o = createdAsSettings();
        o.insert("isMessageShowSNList", QJsonArray());
        return o;
    }());
    // The write does not touch the kept-aside copy.
    EXPECT_EQ(readFile("vms_config.json.bad"), truncated);
}

TEST_F(ConfigTest, DamagedAccountFileIsKeptAsideAndReadsEmpty)
{
    writeJson("vms_config.json", createdAsSettings());
    writeFile("vms_account.json", "not json at all");
    Store s;
    // No entries means no current account entry, so the device list pointer is null.
    EXPECT_TRUE(s.getAccountVec()->isEmpty());
    EXPECT_EQ(s.getDeviceNumVec(), nullptr);
    EXPECT_EQ(readFile("vms_account.json.bad"), "not json at all");
    ASSERT_EQ(s.wirteConfig(), 0);
    // The write produces an empty account array rather than recreating admin.
    EXPECT_EQ(readJson("vms_account.json"), accountFile({}));
}

// A real crash in the middle of a write: the child is killed by SIGXFSZ while writing because
// its file-size limit is far below the settings file's size.
TEST_F(ConfigTest, CrashDuringWriteLeavesThePreviousFilesReadable)
{
    // The baseline file that both child runs must leave untouched.
    Store s;
    s.setUserToken("before");
    ASSERT_EQ(s.wirteConfig(), 0);
    const QByteArray before = readFile("vms_config.json");

    // With SIGXFSZ at its default the child dies inside the write. With it ignored, the oversized
    // write fails instead, and wirteConfig must return -1 (exit code 3).
    for (bool killed : {true, false}) {
        SCOPED_TRACE(killed ? "killed mid-write" : "write fails");
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            signal(SIGXFSZ, killed ? SIG_DFL : SIG_IGN);
            const rlimit limit{100, 100};
            // The limit applies only to the forked child, not to the test process.
            setrlimit(RLIMIT_FSIZE, &limit);
            s.setUserToken("after");
            const int r = s.wirteConfig();
            // _exit leaves the process without running the copied test framework's exit handlers
            // in the child.
            _exit(r == -1 ? 3 : 4);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        if (killed) {
            ASSERT_TRUE(WIFSIGNALED(status));
            EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
        } else {
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), 3) << "a failed write reports failure";
        }
        // The child changed only its own copy of s. The file must be byte for byte the same, and a
        // new Store must read the old token.
        EXPECT_EQ(readFile("vms_config.json"), before);
        Store again;
        EXPECT_EQ(again.getUserToken(), "before");
    }
}

TEST_F(ConfigTest, WithoutAFileKeyNothingIsReadOrWritten)
{
    // Undoes the key that SetUp put in place.
    qunsetenv("VELKOR_FILE_KEY");
    LogCapture log;
    Store s;
    // The log names the key file path that was looked for.
    EXPECT_TRUE(log.contains("file key missing: " + path("rc/security.json") + " missing"));
    EXPECT_EQ(velkor::pendingStoreNotice(), velkor::StoreNotice::NoKey) << "the user hears of it";
    // With no key the store still runs on default values in memory.
    expectCreatedAs(s);
    // The write is refused and no file appears on disk.
    EXPECT_EQ(s.wirteConfig(), -1);
    EXPECT_FALSE(QFile::exists(path("vms_config.json")));
    EXPECT_FALSE(QFile::exists(path("vms_account.json")));
}

TEST_F(ConfigTest, GetInstanceIsOneStoreMadeOnFirstUse)
{
    // GetInstance gives back the same non-null pointer on every call.
    ConfigInfo *a = ConfigInfo::GetInstance();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, ConfigInfo::GetInstance());
}
