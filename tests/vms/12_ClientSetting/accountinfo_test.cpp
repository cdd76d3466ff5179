// The account list: selection, Add and Cancel or Save, the limit wherever an account can be
// added, and Delete, which only ever removes the highlighted account.
#include "accounts_fixture.h"

#include <QDir>
#include <QFile>

namespace {

using velkor::test::AccountsTest;

TEST_F(AccountsTest, TheListOpensOnTheAdministratorAndFollowsClicks)
{
    // bob gets permission 0x0A and carl the default 0x08; the list then holds three accounts with
    // admin first.
    addUser("bob", 0x0A);
    addUser("carl");
    AccountInfo page;
    ASSERT_EQ(page.buttons().size(), 3);
    EXPECT_EQ(page.buttons()[0]->text(), "admin");
    EXPECT_TRUE(highlighted(page.buttons()[0]));
    EXPECT_EQ(page.editors()->currentIndex(), 0);
    page.buttons()[1]->click();
    // flush delivers pending deferred deletions, so any widgets the click scheduled for deletion
    // are gone before the checks.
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
    // Add appends a placeholder button named "user" and highlights it. Add and Delete stay
    // disabled until it is saved or cancelled.
    ASSERT_EQ(page.buttons().size(), 3);
    EXPECT_EQ(page.buttons()[2]->text(), "user");
    EXPECT_TRUE(highlighted(page.buttons()[2]));
    EXPECT_FALSE(page.addButton()->isEnabled());
    EXPECT_FALSE(page.deleteButton()->isEnabled());
    EXPECT_EQ(page.editors()->currentIndex(), 1);
    // Cancel removes the placeholder and returns the selection to the administrator.
    page.userEditor()->cancelButton()->click();
    flush();
    EXPECT_EQ(page.buttons().size(), 2);
    EXPECT_TRUE(page.addButton()->isEnabled());
    EXPECT_TRUE(page.deleteButton()->isEnabled());
    EXPECT_TRUE(highlighted(page.buttons()[0]));
    EXPECT_EQ(page.current(), 0);

    page.addButton()->click();
    page.buttons()[2]->click(); // the new account's own button keeps its editor
    flush();
    fill(*page.userEditor(), "carl", "pw", "pw");
    page.userEditor()->saveButton()->click();
    // Saving renames the placeholder button and appends the account after bob.
    EXPECT_EQ(page.buttons()[2]->text(), "carl");
    EXPECT_EQ(names(), QStringList({"admin", "bob", "carl"}));
    EXPECT_TRUE(page.addButton()->isEnabled());

    // Picking another account while adding abandons the new one.
    page.addButton()->click();
    page.buttons()[1]->click();
    flush();
    // The count stays at three because the unsaved placeholder is dropped when bob is picked.
    EXPECT_EQ(page.buttons().size(), 3);
    EXPECT_EQ(page.current(), 1);
    EXPECT_TRUE(highlighted(page.buttons()[1]));
    EXPECT_EQ(page.userEditor()->nameEdit()->text(), "bob");
    EXPECT_TRUE(page.addButton()->isEnabled());
}

TEST_F(AccountsTest, TheLimitHoldsWhereverAnAccountCanBeAdded)
{
    // Seven users plus admin make eight, so saving u8 reaches the limit of nine.
    for (int i = 1; i < 8; ++i)
        addUser(QString("u%1").arg(i));
    AccountInfo page;
    page.addButton()->click();
    fill(*page.userEditor(), "u8", "pw", "pw");
    page.userEditor()->saveButton()->click();
    EXPECT_EQ(accounts->size(), 9);
    EXPECT_FALSE(page.addButton()->isEnabled()) << "nine after a save";
    // Calling addAccount directly is refused as well: no tenth button appears.
    page.addAccount();
    EXPECT_EQ(page.buttons().size(), 9);

    AccountInfo full;
    EXPECT_FALSE(full.addButton()->isEnabled()) << "nine at opening";
    // A standalone editor checks the limit itself on Save, so the count stays at nine even outside
    // the page.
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
    // The page opens with the administrator highlighted, and deleting it is refused.
    page.deleteButton()->click();
    EXPECT_EQ(names().size(), 4) << "Delete with the administrator selected does nothing";
    // Index 2 is carl, who is removed both from memory and from the stored file.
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
    // The file is written first while writes still work, so only the delete's own write meets the
    // 64-byte limit.
    ASSERT_EQ(ConfigInfo::GetInstance()->wirteConfig(), 0);
    AccountInfo page;
    page.buttons()[1]->click();
    flush();
    failWrites();
    page.deleteButton()->click();
    // Writes are allowed again before flush, so nothing after the failed delete is written under
    // the limit.
    allowWrites();
    flush();
    EXPECT_EQ(names(), QStringList({"admin", "bob"}));
    EXPECT_EQ(page.buttons().size(), 2);
    // The failure is reported on the administrator's editor, and both the account and its button
    // stay.
    EXPECT_FALSE(page.adminEditor()->messageLabel()->text().isEmpty());
}

// A home without its own qss/ reads the account page's sheet from the copy shipped beside the
// executable.
TEST_F(AccountsTest, TheSheetComesFromTheShippedCopyWhenTheHomeHasNone)
{
    ASSERT_TRUE(QDir(path("qss")).removeRecursively());
    QFile shipped(QCoreApplication::applicationDirPath() + "/qss/AccountInfo.qss");
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(shipped.readAll());
    AccountInfo page;
    EXPECT_FALSE(text.isEmpty());
    // The page's sheet must equal the shipped file's text exactly.
    EXPECT_EQ(page.styleSheet(), text);
}

} // namespace
