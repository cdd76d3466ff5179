// Local accounts: the permission byte both ways, the user editor's validation and saves (hashed,
// never shown again, a failed write reported), the administrator's password change, and the
// account list (Delete only ever removes the highlighted account, the limit everywhere).
#include "12_ClientSetting/accountinfo.h"
#include "12_ClientSetting/adminset.h"
#include "12_ClientSetting/permissionbyte.h"
#include "12_ClientSetting/userset.h"
#include "../13_LoginPage/session_fixture.h"
#include "config/configinfo.h"
#include "config/passwordhash.h"
#include "config/storedfile.h"
#include "toolWidget/custom_message_dialog/custommessagedialog.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace {

using velkor::accounts::PermissionBoxes;

class AccountsTest : public velkor::test::SessionTest
{
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        accounts = ConfigInfo::GetInstance()->getAccountVec();
        accounts->resize(1);
        (*accounts)[0].account = "admin";
        (*accounts)[0].password = velkor::hashPassword("admin-pw");
    }
    void addUser(const QString &name, uint8_t permission = 0x08)
    {
        account_info_t entry;
        entry.account = name;
        entry.password = velkor::hashPassword(name + "-pw");
        entry.permission = permission;
        accounts->append(entry);
    }
    QStringList names() const
    {
        QStringList out;
        for (const account_info_t &e : qAsConst(*accounts))
            out << e.account;
        return out;
    }
    // The account list as "./vms_account.json" holds it.
    QJsonArray storedAccounts() const
    {
        QJsonObject obj;
        EXPECT_EQ(velkor::readStoredJson(path("vms_account.json"), obj), velkor::StoredRead::Ok);
        return obj.value("account").toArray();
    }
    static void fill(UserSet &u, const QString &name, const QString &pw, const QString &confirm)
    {
        u.nameEdit()->setText(name);
        u.passwordEdit()->setText(pw);
        u.confirmEdit()->setText(confirm);
    }
    // Writes fail from here on: files may not grow past 64 bytes.
    static void failWrites()
    {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{64, 64};
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    }
    static void allowWrites()
    {
        const rlimit limit{RLIM_INFINITY, RLIM_INFINITY};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    static bool highlighted(QPushButton *b) { return b->styleSheet() == AccountInfo::highlightedSheet(); }
    static void flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    QVector<account_info_t> *accounts = nullptr;
};

TEST(PermissionByte, BoxesAndByteBothWays)
{
    using velkor::accounts::permissionByte;
    using velkor::accounts::permissionBoxes;
    EXPECT_EQ(permissionByte({true, false, false, false, false}), 0x10);
    EXPECT_EQ(permissionByte({true, true, true, true, true}), 0x10);
    EXPECT_EQ(permissionByte({false, true, false, true, false}), 0x0A);
    EXPECT_EQ(permissionByte({false, false, true, false, true}), 0x05);
    EXPECT_EQ(permissionByte({}), 0x00);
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
        EXPECT_EQ(std::make_tuple(b.all, b.playback, b.addRemove, b.deviceConfig, b.clientConfig),
                  std::make_tuple(r.boxes.all, r.boxes.playback, r.boxes.addRemove, r.boxes.deviceConfig,
                                  r.boxes.clientConfig))
            << int(r.byte);
    }
}

TEST_F(AccountsTest, TheEditorShowsAndBuildsThePermissionByte)
{
    addUser("all", 0x10);
    addUser("some", 0x05);
    UserSet all(nullptr, 1);
    for (QCheckBox *b : {all.allBox(), all.playbackBox(), all.addRemoveBox(), all.deviceConfigBox(), all.clientConfigBox()})
        EXPECT_TRUE(b->isChecked()) << b->objectName().toStdString();
    all.playbackBox()->setChecked(false);
    for (QCheckBox *b : {all.allBox(), all.playbackBox(), all.addRemoveBox(), all.deviceConfigBox(), all.clientConfigBox()})
        EXPECT_FALSE(b->isChecked()) << "unchecking one right while all were chosen clears all";
    EXPECT_TRUE(all.previewBox()->isChecked());
    EXPECT_FALSE(all.previewBox()->isEnabled());

    UserSet some(nullptr, 2);
    EXPECT_FALSE(some.allBox()->isChecked());
    EXPECT_FALSE(some.playbackBox()->isChecked());
    EXPECT_TRUE(some.addRemoveBox()->isChecked());
    EXPECT_FALSE(some.deviceConfigBox()->isChecked());
    EXPECT_TRUE(some.clientConfigBox()->isChecked());

    UserSet fresh(nullptr, -1);
    fill(fresh, "pb", "pw", "pw");
    fresh.playbackBox()->setChecked(true);
    fresh.deviceConfigBox()->setChecked(true);
    fresh.saveButton()->click();
    EXPECT_EQ(accounts->last().permission, 0x0A);
    fresh.allBox()->setChecked(true);
    fresh.saveButton()->click();
    EXPECT_EQ(accounts->last().permission, 0x10);
    EXPECT_EQ(names(), QStringList({"admin", "all", "some", "pb"})) << "the second save edits the same entry";
}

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
        UserSet u(nullptr, c.index);
        fill(u, c.name, c.pw, c.confirm);
        u.saveButton()->click();
        EXPECT_EQ(u.messageLabel()->text(), QString::fromUtf8(c.message));
    }
    EXPECT_EQ(names(), QStringList({"admin", "bob", "carl"}));
    UserSet typing(nullptr, -1);
    typing.saveButton()->click();
    EXPECT_FALSE(typing.messageLabel()->text().isEmpty());
    typing.nameEdit()->setText("x");
    EXPECT_TRUE(typing.messageLabel()->text().isEmpty()) << "typing clears the message";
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
    EXPECT_TRUE(u.passwordEdit()->text().isEmpty());
    const QByteArray raw = readFile("vms_account.json");
    EXPECT_FALSE(raw.contains("Secret-123"));
    bool found = false;
    for (const QJsonValue &v : storedAccounts()) {
        const QJsonObject info = v.toObject().value("account_info").toObject();
        EXPECT_NE(info.value("password").toString(), "Secret-123");
        if (info.value("account").toString() == "dana") {
            found = true;
            EXPECT_TRUE(velkor::passwordMatches(info.value("password").toString(), "Secret-123"));
        }
    }
    EXPECT_TRUE(found);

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
    ASSERT_EQ(ConfigInfo::GetInstance()->wirteConfig(), 0);
    UserSet u(nullptr, -1);
    fill(u, "erin", "pw", "pw");
    failWrites();
    u.saveButton()->click();
    allowWrites();
    EXPECT_EQ(u.messageLabel()->text(), QString::fromUtf8("保存失败!"));
    EXPECT_EQ(names(), QStringList({"admin", "bob"}));
}

TEST_F(AccountsTest, TheAdministratorPasswordNeedsTheCurrentOneAndAConfirmation)
{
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
        EXPECT_EQ(a.accountEdit()->text(), "admin");
        EXPECT_TRUE(a.accountEdit()->isReadOnly());
        a.currentEdit()->setText(c.current);
        a.passwordEdit()->setText(c.pw);
        a.confirmEdit()->setText(c.confirm);
        a.modifyButton()->click();
        EXPECT_EQ(a.messageLabel()->text(), QString::fromUtf8(c.message)) << c.pw << "/" << c.confirm;
        EXPECT_TRUE(a.findChildren<CustomMessageDialog *>().isEmpty());
        a.passwordEdit()->setText("x");
        EXPECT_TRUE(a.messageLabel()->text().isEmpty());
    }
    AdminSet a;
    a.currentEdit()->setText("admin-pw");
    a.passwordEdit()->setText("new-pw");
    a.confirmEdit()->setText("new-pw");
    a.modifyButton()->click();
    auto boxes = a.findChildren<CustomMessageDialog *>();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0]->messageLabel()->text(), QString::fromUtf8("确认要修改密码吗?"));
    EXPECT_TRUE(velkor::passwordMatches(accounts->at(0).password, "admin-pw")) << "nothing before the confirmation";
    boxes[0]->confirmButton()->click();
    EXPECT_TRUE(velkor::passwordMatches(accounts->at(0).password, "new-pw"));
    EXPECT_FALSE(readFile("vms_account.json").contains("new-pw"));
    const QString stored = storedAccounts().at(0).toObject().value("account_info").toObject().value("password").toString();
    EXPECT_TRUE(velkor::passwordMatches(stored, "new-pw"));
}

TEST_F(AccountsTest, TheListOpensOnTheAdministratorAndFollowsClicks)
{
    addUser("bob", 0x0A);
    addUser("carl");
    AccountInfo page;
    ASSERT_EQ(page.buttons().size(), 3);
    EXPECT_EQ(page.buttons()[0]->text(), "admin");
    EXPECT_TRUE(highlighted(page.buttons()[0]));
    EXPECT_EQ(page.editors()->currentIndex(), 0);
    page.buttons()[1]->click();
    flush();
    EXPECT_EQ(page.current(), 1);
    EXPECT_TRUE(highlighted(page.buttons()[1]));
    EXPECT_FALSE(highlighted(page.buttons()[0]));
    EXPECT_EQ(page.editors()->currentIndex(), 1);
    EXPECT_EQ(page.userEditor()->nameEdit()->text(), "bob");
    EXPECT_TRUE(page.userEditor()->playbackBox()->isChecked());
    page.buttons()[0]->click();
    EXPECT_EQ(page.editors()->currentIndex(), 0);
}

TEST_F(AccountsTest, AddThenCancelOrSave)
{
    addUser("bob");
    AccountInfo page;
    page.addButton()->click();
    ASSERT_EQ(page.buttons().size(), 3);
    EXPECT_EQ(page.buttons()[2]->text(), "user");
    EXPECT_TRUE(highlighted(page.buttons()[2]));
    EXPECT_FALSE(page.addButton()->isEnabled());
    EXPECT_FALSE(page.deleteButton()->isEnabled());
    EXPECT_EQ(page.editors()->currentIndex(), 1);
    page.userEditor()->cancelButton()->click();
    flush();
    EXPECT_EQ(page.buttons().size(), 2);
    EXPECT_TRUE(page.addButton()->isEnabled());
    EXPECT_TRUE(page.deleteButton()->isEnabled());
    EXPECT_TRUE(highlighted(page.buttons()[0]));
    EXPECT_EQ(page.current(), 0);

    page.addButton()->click();
    fill(*page.userEditor(), "carl", "pw", "pw");
    page.userEditor()->saveButton()->click();
    EXPECT_EQ(page.buttons()[2]->text(), "carl");
    EXPECT_EQ(names(), QStringList({"admin", "bob", "carl"}));
    EXPECT_TRUE(page.addButton()->isEnabled());
}

TEST_F(AccountsTest, TheLimitHoldsWhereverAnAccountCanBeAdded)
{
    for (int i = 1; i < 8; ++i)
        addUser(QString("u%1").arg(i));
    AccountInfo page;
    page.addButton()->click();
    fill(*page.userEditor(), "u8", "pw", "pw");
    page.userEditor()->saveButton()->click();
    EXPECT_EQ(accounts->size(), 9);
    EXPECT_FALSE(page.addButton()->isEnabled()) << "nine after a save";
    page.addAccount();
    EXPECT_EQ(page.buttons().size(), 9);

    AccountInfo full;
    EXPECT_FALSE(full.addButton()->isEnabled()) << "nine at opening";
    UserSet extra(nullptr, -1);
    fill(extra, "u9", "pw", "pw");
    extra.saveButton()->click();
    EXPECT_EQ(extra.messageLabel()->text(), QString::fromUtf8("账号数量已达上限!"));
    EXPECT_EQ(accounts->size(), 9);
}

TEST_F(AccountsTest, DeleteRemovesOnlyTheHighlightedAccount)
{
    addUser("bob");
    addUser("carl");
    addUser("dana");
    AccountInfo page;
    page.deleteButton()->click();
    EXPECT_EQ(names().size(), 4) << "Delete with the administrator selected does nothing";
    page.buttons()[2]->click();
    flush();
    page.deleteButton()->click();
    flush();
    EXPECT_EQ(names(), QStringList({"admin", "bob", "dana"}));
    QStringList stored;
    for (const QJsonValue &v : storedAccounts())
        stored << v.toObject().value("account_info").toObject().value("account").toString();
    EXPECT_EQ(stored, QStringList({"admin", "bob", "dana"}));
    ASSERT_EQ(page.buttons().size(), 3);
    EXPECT_EQ(page.buttons()[2]->text(), "dana");
    // Nothing but the administrator is highlighted now, so a second Delete removes nothing.
    EXPECT_TRUE(highlighted(page.buttons()[0]));
    EXPECT_EQ(page.editors()->currentIndex(), 0);
    page.deleteButton()->click();
    flush();
    EXPECT_EQ(names(), QStringList({"admin", "bob", "dana"}));
}

TEST_F(AccountsTest, AFailedDeleteIsReportedAndKeepsTheAccount)
{
    addUser("bob");
    ASSERT_EQ(ConfigInfo::GetInstance()->wirteConfig(), 0);
    AccountInfo page;
    page.buttons()[1]->click();
    flush();
    failWrites();
    page.deleteButton()->click();
    allowWrites();
    flush();
    EXPECT_EQ(names(), QStringList({"admin", "bob"}));
    EXPECT_EQ(page.buttons().size(), 2);
    EXPECT_FALSE(page.adminEditor()->messageLabel()->text().isEmpty());
}

} // namespace
