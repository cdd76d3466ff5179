/*
 * Checks how the configuration store reads, keeps and writes accounts and their device records,
 * device passwords, permission bits and account password hashes. Each fixture test first writes an
 * enciphered settings file and an account file through the ConfigTest helpers. It then builds a
 * fresh Store that reads them and inspects its in-memory lists, or calls wirteConfig and reads the
 * stored file back independently. The anonymous-namespace helpers build the JSON elements in the
 * shape the store reads and, as the layout test requires, writes.
 */
#include "config/passwordhash.h"
#include "config_fixture.h"
#include "log_capture.h"

#include <QJsonArray>

using velkor::test::ConfigTest;
using velkor::test::Store;

namespace {

// Builds one element of the "account" array, wrapped in "account_info". The token is always "t-"
// plus the name and userID is always 42, which is why tests later expect "t-admin" and 42 for
// entries they never set.
QJsonObject accountElement(const QString &name, const QJsonValue &password, const QJsonArray &devices = {},
                           const QJsonValue &permission = 255)
{
    return QJsonObject{{"account_info", QJsonObject{{"account", name},
                                                    {"password", password},
                                                    {"permission", permission},
                                                    {"userToken", "t-" + name},
                                                    {"userID", 42},
                                                    {"device_info", devices}}}};
}

// One device record with its auth passwords as {"authPassword": p} objects in the given order; the
// layout test expects the store to write exactly this shape.
QJsonObject deviceElement(const QString &sn, const QStringList &passwords, int fourthGen = 0)
{
    QJsonArray list;
    for (const QString &p : passwords)
        list.append(QJsonObject{{"authPassword", p}});
    return QJsonObject{{"snNum", sn}, {"fourthGen", fourthGen}, {"authPasswordVec", list}};
}

// Flattens a record's passwords to their text in order, so they compare directly against a
// QStringList.
QStringList passwordsOf(const device_num_info_t &record)
{
    QStringList out;
    for (const auth_password_t &p : record.authPasswordVec)
        out << p.text();
    return out;
}

class AccountTest : public ConfigTest
{
protected:
    // Both files must exist before the Store is built, because the Store reads them as it is
    // constructed. Calling this again in a loop replaces the previous store, so each case starts
    // from the files alone.
    void start(const QJsonArray &accounts, const QString &current = "admin")
    {
        QJsonObject settings{{"account", current}, {"permission", 255}};
        writeJson("vms_config.json", settings);
        writeJson("vms_account.json", QJsonObject{{"account", accounts}});
        store = std::make_unique<Store>();
    }
    // Reads the account file through the fixture's own decipher rather than the store. Any missing
    // level along account[i].account_info.device_info yields an empty array rather than an error.
    QJsonArray storedDevices(int account = 0) const
    {
        return readJson("vms_account.json")
            .value("account").toArray().at(account).toObject()
            .value("account_info").toObject()
            .value("device_info").toArray();
    }
    std::unique_ptr<Store> store;
};

} // namespace

TEST_F(AccountTest, PasswordHistoryLosesRepeatsOnWrite)
{
    // in is the password list appended to the record, memory is the list expected in the store
    // after the write, and file is what the written file must hold.
    struct Case
    {
        QStringList in;
        QStringList memory;
        QStringList file;
    };
    // The cases pin the rule. For {"A","B","A","C","B"} only the last copy of each repeat stays,
    // giving {"A","C","B"}. Empty entries are not merged in memory but are left out of the file,
    // so {"A","","A",""} becomes {"","A",""} in memory and {"A"} on disk.
    const std::vector<Case> cases = {
        {{"A", "B", "A", "C", "B"}, {"A", "C", "B"}, {"A", "C", "B"}},
        {{"A"}, {"A"}, {"A"}},
        {{""}, {""}, {}},
        {{"A", "", "A", ""}, {"", "A", ""}, {"A"}},
        {{"B", "B", "B"}, {"B"}, {"B"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.in.join(',').toStdString());
        // A fresh store per case, so one case's write cannot feed the next case's read.
        start({accountElement("admin", "")});
        device_num_info_t record;
        ASSERT_TRUE(record.setSerial("SN1"));
        for (const QString &p : c.in) {
            auth_password_t pw;
            ASSERT_TRUE(pw.setText(p));
            record.authPasswordVec.append(pw);
        }
        // getDeviceNumVec is the current account's list, here admin's. It is empty, so the record
        // lands at index 0.
        store->getDeviceNumVec()->append(record);
        // The write rewrites the file and also reshapes the in-memory list, so both are checked
        // afterwards.
        ASSERT_EQ(store->wirteConfig(), 0);
        EXPECT_EQ(passwordsOf(store->getDeviceNumVec()->at(0)), c.memory);
        QJsonArray expected;
        for (const QString &p : c.file)
            expected.append(QJsonObject{{"authPassword", p}});
        EXPECT_EQ(storedDevices().at(0).toObject().value("authPasswordVec").toArray(), expected);
    }
}

TEST_F(AccountTest, ReadingKeepsLowPermissionBitsAndSkipsWhatIsNotAnObject)
{
    // The string and the number in the device array are expected to be skipped, leaving two
    // records. SN1's empty password is expected to be dropped on read, so {"p1","","p2"} reads as
    // {"p1","p2"}.
    const QJsonArray devices{deviceElement("SN1", {"p1", "", "p2"}, 3600), "not an object", 7,
                             deviceElement("SN2", {})};
    // "junk" is not an object and is skipped. The element whose account_info is the number 5 is
    // still an object, so it yields an empty entry; three entries result.
    start({accountElement("admin", "", devices, 511), "junk", QJsonObject{{"account_info", 5}},
           accountElement("bob", "", {}, 8)});
    const QVector<account_info_t> &list = *store->getAccountVec();
    ASSERT_EQ(list.size(), 3);
    // 511 is 0x1FF; only the low byte is kept, so 0x1FF & 0xFF = 255.
    EXPECT_EQ(list[0].permission, 255);
    EXPECT_EQ(list[0].userToken, "t-admin");
    EXPECT_EQ(list[0].userID, 42);
    ASSERT_EQ(list[0].deviceNumVec.size(), 2);
    EXPECT_EQ(list[0].deviceNumVec[0].serial(), "SN1");
    EXPECT_EQ(list[0].deviceNumVec[0].fourthGen, 3600);
    EXPECT_EQ(passwordsOf(list[0].deviceNumVec[0]), (QStringList{"p1", "p2"}));
    EXPECT_EQ(list[1].account, "") << "an element without account_info reads as an empty entry";
    EXPECT_EQ(list[1].permission, 0);
    EXPECT_EQ(list[2].permission, 8);
}

// Limits are 31 characters for a serial and 99 for a password. A device whose serial is too long
// is dropped whole, while a password that is too long is dropped from its device's list.
TEST_F(AccountTest, OverlongSerialsAndPasswordsAreRefusedNotCut)
{
    const QString sn31(31, 'S'), sn32(32, 'S'), pw99(99, 'p'), pw100(100, 'p');
    start({accountElement("admin", "", {deviceElement(sn31, {pw99, pw100}), deviceElement(sn32, {"x"})})});
    const QVector<device_num_info_t> &records = *store->getDeviceNumVec();
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].serial(), sn31);
    EXPECT_EQ(passwordsOf(records[0]), QStringList{pw99});

    device_num_info_t record;
    EXPECT_FALSE(record.setSerial(sn32));
    // The limit counts UTF-8 bytes, not characters: 12 characters at 3 bytes each is over it.
    EXPECT_FALSE(record.setSerial(QString::fromUtf8("序列号序列号序列号序列号")) ) << "36 bytes of UTF-8";
    EXPECT_FALSE(record.setSerial(QString("a") + QChar(0) + "b"));
    // Each refused setSerial leaves the serial as it was.
    EXPECT_EQ(record.serial(), "");
    auth_password_t pw;
    EXPECT_FALSE(pw.setText(pw100));
    EXPECT_TRUE(pw.isEmpty());
}

// bob is current, so the device list is bob's. After switching to an account that has no entry,
// the list pointer is null, and callers must check for that.
TEST_F(AccountTest, DeviceRecordsBelongToTheCurrentAccount)
{
    start({accountElement("admin", "", {deviceElement("A1", {})}), accountElement("bob", "", {deviceElement("B1", {})})},
          "bob");
    ASSERT_NE(store->getDeviceNumVec(), nullptr);
    EXPECT_EQ(store->getDeviceNumVec()->at(0).serial(), "B1");
    store->setConfigAccount("nobody");
    EXPECT_EQ(store->getDeviceNumVec(), nullptr);
}

// Setting the flag copies the current settings into the entry named by the current account (bob,
// index 1) and leaves the other entry alone.
TEST_F(AccountTest, FirstLoginFlagUpdatesTheCurrentAccountEntryOnly)
{
    start({accountElement("admin", ""), accountElement("bob", "")}, "bob");
    store->setConfigPassword("pw-bob");
    store->setConfigPermission(0x1FF);
    store->setUserToken("tok");
    store->setUserID(77);
    ASSERT_EQ(store->setConfigFirstLogin(false), 0);
    EXPECT_FALSE(store->getConfigFirstLogin());
    const QVector<account_info_t> &list = *store->getAccountVec();
    EXPECT_EQ(list[0].userToken, "t-admin") << "the first entry is left alone";
    EXPECT_EQ(list[1].password, "pw-bob");
    // The permission is masked to its low byte when copied into the entry: 0x1FF gives 0xFF.
    EXPECT_EQ(list[1].permission, 0xFF);
    EXPECT_EQ(list[1].userToken, "tok");
    EXPECT_EQ(list[1].userID, 77);

    store->setConfigAccount("nobody");
    // With no entry of the current name, the call returns -1 and the flag keeps its earlier value
    // (false).
    EXPECT_EQ(store->setConfigFirstLogin(true), -1);
    EXPECT_FALSE(store->getConfigFirstLogin());
    store->getAccountVec()->clear();
    // An empty account list also gives -1.
    EXPECT_EQ(store->setConfigFirstLogin(true), -1);
}

TEST_F(AccountTest, PermissionChecks)
{
    struct Case
    {
        int byte;
        bool playback, addRemove, deviceConfig;
    };
    // Every case agrees with allowing when byte & mask is nonzero. 0x10 is in every mask, so it
    // allows all three. 0x01 is in none, so 0x01 & 0x18 = 0 and it allows nothing.
    for (const Case &c : {Case{0x10, true, true, true}, Case{0x08, true, false, false}, Case{0x04, false, true, false},
                          Case{0x02, false, false, true}, Case{0x01, false, false, false},
                          Case{0x00, false, false, false}, Case{0xFF, true, true, true}}) {
        SCOPED_TRACE(c.byte);
        EXPECT_EQ(permissionAllows(c.byte, PERMISSION_CHECK_PLAYBACK), c.playback);
        EXPECT_EQ(permissionAllows(c.byte, PERMISSION_CHECK_ADD_REMOVE_DEVICE), c.addRemove);
        EXPECT_EQ(permissionAllows(c.byte, PERMISSION_CHECK_DEVICE_CONFIG), c.deviceConfig);
    }
    // The mask values are pinned, so a change to them shows up here as well as in the table.
    EXPECT_EQ(PERMISSION_CHECK_PLAYBACK, 0x18);
    EXPECT_EQ(PERMISSION_CHECK_ADD_REMOVE_DEVICE, 0x14);
    EXPECT_EQ(PERMISSION_CHECK_DEVICE_CONFIG, 0x12);
}

// A stored hash is "pbkdf2$" plus three more '$'-separated fields. Two hashes of one password
// differ yet both verify. A stored value without that form is compared as plain text,
// case-sensitively, and an empty stored value matches nothing, not even "".
TEST(PasswordHash, RoundTripAndRefusals)
{
    const QString stored = velkor::hashPassword("s3cret");
    ASSERT_TRUE(stored.startsWith("pbkdf2$"));
    EXPECT_EQ(stored.split('$').size(), 4);
    EXPECT_TRUE(velkor::isPasswordHash(stored));
    EXPECT_NE(stored, velkor::hashPassword("s3cret")) << "salted";
    EXPECT_TRUE(velkor::passwordMatches(stored, "s3cret"));
    EXPECT_FALSE(velkor::passwordMatches(stored, "s3creT"));
    EXPECT_FALSE(velkor::passwordMatches(stored, ""));
    EXPECT_FALSE(velkor::passwordMatches("", ""));
    EXPECT_TRUE(velkor::passwordMatches("legacy", "legacy"));
    EXPECT_FALSE(velkor::passwordMatches("legacy", "Legacy"));
    // Each malformed form is refused rather than read partly: too few fields, a non-numeric, zero
    // or oversized second field, or characters the field's encoding does not allow.
    for (const char *bad : {"pbkdf2$", "pbkdf2$x$AAAA$AAAA", "pbkdf2$0$AAAA$AAAA", "pbkdf2$99999999999$AAAA$AAAA",
                            "pbkdf2$1$!!$AAAA", "pbkdf2$1$AAAA"})
        EXPECT_FALSE(velkor::passwordMatches(bad, "x")) << bad;
}

TEST_F(AccountTest, LegacyClearPasswordsAreHashedOnTheNextWrite)
{
    // eve has no password, which checks that empty is not hashed.
    start({accountElement("admin", "adminpw"), accountElement("bob", "bobpw"), accountElement("eve", "")});
    EXPECT_EQ(store->getAccountVec()->at(1).password, "bobpw") << "accepted as read";
    // The capture covers the write, so no log line may reveal either clear password.
    velkor::test::LogCapture log;
    ASSERT_EQ(store->wirteConfig(), 0);
    for (const QString &line : log.lines())
        EXPECT_FALSE(line.contains("adminpw") || line.contains("bobpw")) << line.toStdString();

    const QJsonArray accounts = readJson("vms_account.json").value("account").toArray();
    auto storedPassword = [&](int i) {
        return accounts.at(i).toObject().value("account_info").toObject().value("password").toString();
    };
    EXPECT_TRUE(velkor::passwordMatches(storedPassword(0), "adminpw"));
    EXPECT_TRUE(velkor::passwordMatches(storedPassword(1), "bobpw"));
    EXPECT_EQ(storedPassword(2), "") << "no password stays no password";
    // Checks the raw enciphered bytes as well as the parsed JSON.
    EXPECT_FALSE(readFile("vms_account.json").contains("bobpw"));

    // The settings' "password" is the current account's entry, so it is the hash as well.
    const QString settingsPassword = readJson("vms_config.json").value("password").toString();
    // admin is current by default in start, so the settings' password must be admin's new hash.
    EXPECT_EQ(settingsPassword, storedPassword(0));
    EXPECT_EQ(store->getConfigPassword(), storedPassword(0));

    // A second write keeps the hashes as they are.
    ASSERT_EQ(store->wirteConfig(), 0);
    // Hashes are salted, so re-hashing would change the string; equality shows the stored hash was
    // kept as it was.
    EXPECT_EQ(readJson("vms_account.json").value("account").toArray().at(1).toObject()
                  .value("account_info").toObject().value("password").toString(),
              storedPassword(1));
}

TEST_F(AccountTest, WriteTakesThePasswordFromTheCurrentAccountEntry)
{
    const QString hash = velkor::hashPassword("entry");
    start({accountElement("admin", hash)});
    // On write, the current account entry's password replaces this value.
    store->setConfigPassword("typed-elsewhere");
    ASSERT_EQ(store->wirteConfig(), 0);
    EXPECT_EQ(readJson("vms_config.json").value("password").toString(), hash);

    // With no entry of that name the settings' own password is kept, hashed.
    store->setConfigAccount("ghost");
    store->setConfigPassword("ghostpw");
    ASSERT_EQ(store->wirteConfig(), 0);
    EXPECT_TRUE(velkor::passwordMatches(readJson("vms_config.json").value("password").toString(), "ghostpw"));
}

TEST_F(AccountTest, WrittenFileHasTheLayoutReadersExpect)
{
    start({accountElement("admin", "")});
    device_num_info_t record;
    ASSERT_TRUE(record.setSerial("SN7"));
    record.fourthGen = 7200;
    auth_password_t pw;
    ASSERT_TRUE(pw.setText("devpw"));
    record.authPasswordVec.append(pw);
    // admin starts with no devices, so prepend puts the record at index 0.
    store->getDeviceNumVec()->prepend(record);
    ASSERT_EQ(store->wirteConfig(), 0);
    // The written element must match the helper's layout exactly, field for field.
    EXPECT_EQ(storedDevices(), (QJsonArray{deviceElement("SN7", {"devpw"}, 7200)}));

    // A second Store in the same directory reads the file just written, proving that fourthGen and
    // the password survive a round trip.
    Store again;
    ASSERT_NE(again.getDeviceNumVec(), nullptr);
    EXPECT_EQ(again.getDeviceNumVec()->at(0).fourthGen, 7200);
    EXPECT_EQ(passwordsOf(again.getDeviceNumVec()->at(0)), QStringList{"devpw"});
}
