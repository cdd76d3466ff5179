// The account editors: the permission byte both ways, the user editor's validation and saves
// (hashed, never shown again, a failed write reported), the administrator's password change.
#include "accounts_fixture.h"

namespace {

using velkor::test::AccountsTest;
using velkor::accounts::PermissionBoxes;

// Checks both directions between the five boxes and the permission byte. The box order is all,
// playback, addRemove, deviceConfig and clientConfig, as the tuple comparison below spells out.
TEST(PermissionByte, BoxesAndByteBothWays)
{
    using velkor::accounts::permissionByte;
    using velkor::accounts::permissionBoxes;
    EXPECT_EQ(permissionByte({true, false, false, false, false}), 0x10);
    // With the all box set, the other boxes are ignored: five trues still give 0x10 and not 0x1F.
    EXPECT_EQ(permissionByte({true, true, true, true, true}), 0x10);
    // Rights combine as separate bits. Playback with deviceConfig gives 0x0A, and addRemove with
    // clientConfig on the next line gives 0x05.
    EXPECT_EQ(permissionByte({false, true, false, true, false}), 0x0A);
    EXPECT_EQ(permissionByte({false, false, true, false, true}), 0x05);
    // Value-initialised boxes are all false and map to zero.
    EXPECT_EQ(permissionByte({}), 0x00);
    // Reading goes the other way. Both 0x10 and 0xFF come back as all five boxes checked.
    const struct
    {
        uint8_t byte;
        PermissionBoxes boxes;
    } reads[] = {
        {0x10, {true, true, true, true, true}},
        {0xFF, {true, true, true, true, true}},
        {0x0A, {false, true, false, true, false}},
        {0x05, {false, false, true, false, true}},
        {0x00, {false, false, false, false, false}},
    };
    for (const auto &r : reads) {
        const PermissionBoxes b = permissionBoxes(r.byte);
        // Comparing the five fields as one tuple reports any mismatched box in a single failure,
        // and the streamed byte tells which row failed.
        EXPECT_EQ(std::make_tuple(b.all, b.playback, b.addRemove, b.deviceConfig, b.clientConfig),
                  std::make_tuple(r.boxes.all, r.boxes.playback, r.boxes.addRemove, r.boxes.deviceConfig,
                                  r.boxes.clientConfig))
            << int(r.byte);
    }
}

TEST_F(AccountsTest, TheEditorShowsAndBuildsThePermissionByte)
{
    // Users are added after the administrator, so "all" sits at index 1 and "some" at index 2, the
    // indexes the editors open below.
    addUser("all", 0x10);
    addUser("some", 0x05);
    UserSet all(nullptr, 1);
    for (QCheckBox *b : {all.allBox(), all.playbackBox(), all.addRemoveBox(), all.deviceConfigBox(), all.clientConfigBox()})
        EXPECT_TRUE(b->isChecked()) << b->objectName().toStdString();
    // Unchecking one right while all were granted drops the whole selection, including the four
    // other rights, instead of keeping them.
    all.playbackBox()->setChecked(false);
    for (QCheckBox *b : {all.allBox(), all.playbackBox(), all.addRemoveBox(), all.deviceConfigBox(), all.clientConfigBox()})
        EXPECT_FALSE(b->isChecked()) << "unchecking one right while all were chosen clears all";
    // The preview box stays checked and disabled, so this editor cannot take that right away.
    EXPECT_TRUE(all.previewBox()->isChecked());
    EXPECT_FALSE(all.previewBox()->isEnabled());

    UserSet some(nullptr, 2);
    EXPECT_FALSE(some.allBox()->isChecked());
    EXPECT_FALSE(some.playbackBox()->isChecked());
    EXPECT_TRUE(some.addRemoveBox()->isChecked());
    EXPECT_FALSE(some.deviceConfigBox()->isChecked());
    EXPECT_TRUE(some.clientConfigBox()->isChecked());

    // Index -1 opens an editor for a new user. The first save appends the entry, and later saves
    // from the same editor change that entry.
    UserSet fresh(nullptr, -1);
    fill(fresh, "pb", "pw", "pw");
    fresh.playbackBox()->setChecked(true);
    fresh.deviceConfigBox()->setChecked(true);
    fresh.saveButton()->click();
    EXPECT_EQ(accounts->last().permission, 0x0A);
    // Checking the all box on the already-saved editor changes the stored byte to 0x10 for that
    // entry.
    fresh.allBox()->setChecked(true);
    fresh.saveButton()->click();
    EXPECT_EQ(accounts->last().permission, 0x10);
    EXPECT_EQ(names(), QStringList({"admin", "all", "some", "pb"})) << "the second save edits the same entry";
}

// The rows fix the order of the checks: the name must be present, must not be taken (the
// administrator's name included), then a password is needed, then a confirmation, then the two
// must match.
TEST_F(AccountsTest, ValidationMessagesInOrder)
{
    addUser("bob");
    const struct
    {
        int index;
        const char *name, *pw, *confirm, *message;
    } cases[] = {
        {-1, "", "pw", "pw", "请输入用户名!"},
        {-1, "admin", "pw", "pw", "用户名已存在!"},
        {-1, "bob", "pw", "pw", "用户名已存在!"},
        {-1, "carl", "", "pw", "请设置密码!"},
        {-1, "carl", "pw", "", "请确认密码!"},
        {-1, "carl", "pw", "px", "两次输入密码不一致!"},
        {1, "admin", "", "", "用户名已存在!"},
        {1, "bob", "pw", "", "请确认密码!"},
        {1, "bob", "", "", "保存成功!"},
        {-1, "carl", "pw", "pw", "保存成功!"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Index 1 is bob, who may keep his own name. With both password fields empty, the save
        // goes through without a new password, but a password with no confirmation is still
        // refused.
        UserSet u(nullptr, c.index);
        fill(u, c.name, c.pw, c.confirm);
        u.saveButton()->click();
        EXPECT_EQ(u.messageLabel()->text(), QString::fromUtf8(c.message));
    }
    // Only the final new-user row succeeded, so carl is the one account added and the failed rows
    // stored nothing.
    EXPECT_EQ(names(), QStringList({"admin", "bob", "carl"}));
    UserSet typing(nullptr, -1);
    typing.saveButton()->click();
    EXPECT_FALSE(typing.messageLabel()->text().isEmpty());
    typing.nameEdit()->setText("x");
    // Any edit to the name clears the message left by the last save.
    EXPECT_TRUE(typing.messageLabel()->text().isEmpty()) << "typing clears the message";
    // Both fields cap input at 12 characters: typing 13 leaves 12.
    typing.nameEdit()->setText(QString(13, 'n'));
    EXPECT_EQ(typing.nameEdit()->text().size(), 12);
    typing.passwordEdit()->setText(QString(13, 'p'));
    EXPECT_EQ(typing.passwordEdit()->text().size(), 12);
}

TEST_F(AccountsTest, PasswordsAreStoredHashedAndNeverShownAgain)
{
    UserSet u(nullptr, -1);
    fill(u, "dana", "Secret-123", "Secret-123");
    u.saveButton()->click();
    ASSERT_EQ(u.messageLabel()->text(), QString::fromUtf8("保存成功!"));
    // After a successful save the password field is emptied, so the typed password does not stay
    // on screen.
    EXPECT_TRUE(u.passwordEdit()->text().isEmpty());
    // The raw file is searched as well as the password field, so the plain text appears nowhere in
    // the stored file.
    const QByteArray raw = readFile("vms_account.json");
    EXPECT_FALSE(raw.contains("Secret-123"));
    bool found = false;
    for (const QJsonValue &v : storedAccounts()) {
        const QJsonObject info = v.toObject().value("account_info").toObject();
        EXPECT_NE(info.value("password").toString(), "Secret-123");
        if (info.value("account").toString() == "dana") {
            found = true;
            // passwordMatches checks the plain text against the stored value, so the test confirms
            // the hash without depending on its format.
            EXPECT_TRUE(velkor::passwordMatches(info.value("password").toString(), "Secret-123"));
        }
    }
    EXPECT_TRUE(found);

    // Reopening dana at index 1 shows the name but an empty, masked password field.
    UserSet again(nullptr, 1);
    EXPECT_EQ(again.nameEdit()->text(), "dana");
    EXPECT_TRUE(again.passwordEdit()->text().isEmpty());
    EXPECT_EQ(again.passwordEdit()->echoMode(), QLineEdit::Password);
    again.saveButton()->click(); // both empty: the password stays
    EXPECT_TRUE(velkor::passwordMatches(accounts->at(1).password, "Secret-123"));
}

TEST_F(AccountsTest, AFailedWriteIsReportedAndKeepsNothing)
{
    addUser("bob");
    // The configuration is written once while writes still work, so the file holds admin and bob
    // before the failure.
    ASSERT_EQ(ConfigInfo::GetInstance()->wirteConfig(), 0);
    UserSet u(nullptr, -1);
    fill(u, "erin", "pw", "pw");
    // Writes fail only around the click and are allowed again before any check, so later steps can
    // write normally.
    failWrites();
    u.saveButton()->click();
    allowWrites();
    EXPECT_EQ(u.messageLabel()->text(), QString::fromUtf8("保存失败!"));
    // The failed save leaves no erin entry in memory either; the list is what it was before.
    EXPECT_EQ(names(), QStringList({"admin", "bob"}));
}

TEST_F(AccountsTest, TheAdministratorPasswordNeedsTheCurrentOneAndAConfirmation)
{
    // An empty new password with a non-empty confirmation is reported as a mismatch, so the
    // emptiness message needs both fields empty. The current password is judged only once the new
    // pair agrees.
    const struct
    {
        const char *current, *pw, *confirm, *message;
    } cases[] = {
        {"admin-pw", "", "", "密码不能为空!"},
        {"admin-pw", "a", "b", "两次输入密码不一致!"},
        {"admin-pw", "", "b", "两次输入密码不一致!"},
        {"wrong", "new-pw", "new-pw", "当前密码错误!"},
    };
    for (const auto &c : cases) {
        AdminSet a;
        // The account field always shows admin and cannot be edited, so this editor changes only
        // that account's password.
        EXPECT_EQ(a.accountEdit()->text(), "admin");
        EXPECT_TRUE(a.accountEdit()->isReadOnly());
        a.currentEdit()->setText(c.current);
        a.passwordEdit()->setText(c.pw);
        a.confirmEdit()->setText(c.confirm);
        a.modifyButton()->click();
        EXPECT_EQ(a.messageLabel()->text(), QString::fromUtf8(c.message)) << c.pw << "/" << c.confirm;
        // None of the failing cases opens the confirmation dialog.
        EXPECT_TRUE(a.findChildren<CustomMessageDialog *>().isEmpty());
        // Typing into the new-password field clears the message.
        a.passwordEdit()->setText("x");
        EXPECT_TRUE(a.messageLabel()->text().isEmpty());
    }
    AdminSet a;
    a.currentEdit()->setText("admin-pw");
    a.passwordEdit()->setText("new-pw");
    a.confirmEdit()->setText("new-pw");
    a.modifyButton()->click();
    // A correct current password and a matching pair open exactly one confirmation dialog as a
    // child of the editor.
    auto boxes = a.findChildren<CustomMessageDialog *>();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0]->messageLabel()->text(), QString::fromUtf8("确认要修改密码吗?"));
    EXPECT_TRUE(velkor::passwordMatches(accounts->at(0).password, "admin-pw")) << "nothing before the confirmation";
    // Confirming updates entry 0 in memory and writes the file, where only a hash of the new
    // password appears.
    boxes[0]->confirmButton()->click();
    EXPECT_TRUE(velkor::passwordMatches(accounts->at(0).password, "new-pw"));
    EXPECT_FALSE(readFile("vms_account.json").contains("new-pw"));
    const QString stored = storedAccounts().at(0).toObject().value("account_info").toObject().value("password").toString();
    EXPECT_TRUE(velkor::passwordMatches(stored, "new-pw"));
}

} // namespace
