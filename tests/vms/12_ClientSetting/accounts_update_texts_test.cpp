// The about, account and update windows' texts in English and Korean.
#include "12_ClientSetting/aboutinfo.h"
#include "12_ClientSetting/accountinfo.h"
#include "12_ClientSetting/adminset.h"
#include "12_ClientSetting/userset.h"
#include "12_ClientSetting/vmsupdatedialog.h"
#include "12_ClientSetting/vmsupgradedownloading.h"
#include "toolWidget/languagetranslator.h"
#include "../13_LoginPage/session_fixture.h"

#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Reuses SessionTest's setup unchanged; the empty body only gives these tests their own fixture
// name.
class AccountUpdateTexts : public velkor::test::SessionTest
{
};

TEST_F(AccountUpdateTexts, EnglishAndKorean)
{
    const struct
    {
        int language;
        const char *check, *later, *upgrade, *install, *downloading, *save, *modify, *add;
    } cases[] = {
        {1, "Check for updating", "Later", "Upgrade", "Install", "Downloading the update", "Save", "Modify", "Add"},
        {2, "업데이트 확인", "나중에", "업그레이드", "설치", "업데이트 다운로드 중", "저장", "수정", "추가"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        // The language is switched before any window is built in each pass, so each window's texts
        // come from language 1 (English) or 2 (Korean).
        LanguageTranslator::GetInstance()->startWith(c.language, {});
        AboutInfo about;
        EXPECT_EQ(about.updateButton()->text(), QString::fromUtf8(c.check));
        // The update dialog is one shared instance for both passes. setForceUpgrade(false) is
        // called before its cancel text is read.
        VmsUpdateDialog *d = VmsUpdateDialog::GetInstance();
        d->setForceUpgrade(false);
        EXPECT_EQ(d->cancelButton()->text(), QString::fromUtf8(c.later));
        VmsUpgradeDownloading progress;
        EXPECT_EQ(progress.installButton()->text(), QString::fromUtf8(c.install));
        EXPECT_EQ(progress.statusLabel()->text(), QString::fromUtf8(c.downloading));
        UserSet user(nullptr, -1);
        EXPECT_EQ(user.saveButton()->text(), QString::fromUtf8(c.save));
        AdminSet admin;
        EXPECT_EQ(admin.modifyButton()->text(), QString::fromUtf8(c.modify));
        AccountInfo list;
        // The add label has no accessor and is found by its object name.
        EXPECT_EQ(list.findChild<QLabel *>("AccountInfo_label_3")->text(), QString::fromUtf8(c.add));
    }
}

} // namespace
