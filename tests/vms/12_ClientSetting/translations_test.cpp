// The settings window's texts in English and Korean, read through the installed translation.
#include "12_ClientSetting/clientset.h"
#include "12_ClientSetting/clientsetform.h"
#include "12_ClientSetting/commoninfo.h"
#include "12_ClientSetting/commoninfoform.h"
#include "12_ClientSetting/voiceinfo.h"
#include "10_CameraSetting/custombutton.h"
#include "toolWidget/languagetranslator.h"
#include "toolWidget/limitedlineqlabel.h"
#include "../13_LoginPage/session_fixture.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

class SettingsTexts : public velkor::test::SessionTest
{
};

TEST_F(SettingsTexts, EnglishAndKoreanReachEveryPage)
{
    // Each row gives the language number handed to startWith and the expected texts in that
    // language: 1 is English and 2 is Korean in these rows. The leading spaces in general and the
    // trailing space in the English speaker text are part of what is compared, so they must stay.
    const struct
    {
        int language;
        const char *title, *general, *restart, *idle, *sound, *speaker, *defaultInput;
    } cases[] = {
        {1, "Client Settings", "   General", "Restart", "Stop playing 'My Device' after 30 minutes idle",
         "Sound settings", "speaker out ",
         "Default input device"},
        {2, "클라이언트 설정", "   일반 설정", "재시작", "30분 동안 조작이 없으면 '내 기기' 재생 자동 중지", "소리 설정",
         "스피커 출력", "기본 입력 장치"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        // The language is installed before ClientSet is built, so the window and its pages are
        // created with texts in that language.
        LanguageTranslator::GetInstance()->startWith(c.language, {});
        ClientSet w;
        EXPECT_EQ(w.form()->ClientSet_label->text(), QString::fromUtf8(c.title));
        // The tool tip holds the whole translated entry text, while text() may be a shortened form
        // of it.
        EXPECT_EQ(w.generalEntry()->toolTip(), QString::fromUtf8(c.general));
        // An entry text wider than the entry less 28 pixels is cut, and shows whole as tool tip.
        const QFontMetrics metrics(w.generalEntry()->font());
        // 152 is the limit from the comment above: the entry's width less 28 pixels. The shown
        // text must never be wider than that in the entry's own font.
        EXPECT_LE(metrics.horizontalAdvance(w.generalEntry()->text()), 152);
        // If the full text is too wide, the shown text must end in the ellipsis character U+2026.
        // Otherwise it must equal the tool tip unchanged.
        if (metrics.horizontalAdvance(w.generalEntry()->toolTip()) > 152)
            EXPECT_TRUE(w.generalEntry()->text().endsWith(QChar(0x2026)));
        else
            EXPECT_EQ(w.generalEntry()->text(), w.generalEntry()->toolTip());
        // page is the general page inside the settings window and page_5 the sound page. Both are
        // reached through the window's form, so they show the language installed above.
        const Ui::CommonInfo *general = w.form()->page->form();
        EXPECT_EQ(general->CommonInfo_pushButton_4->text(), QString::fromUtf8(c.restart));
        EXPECT_EQ(general->CommonInfo_label_10->toolTip(), QString::fromUtf8(c.idle));
        const Ui::VoiceInfo *sound = w.form()->page_5->form();
        EXPECT_EQ(sound->VoiceInfo_label->text(), QString::fromUtf8(c.sound));
        EXPECT_EQ(sound->VoiceInfo_label_3->text(), QString::fromUtf8(c.speaker));
        // This text is read straight through translate in the VoiceInfo context rather than from a
        // widget, so it checks only that the installed translation has an entry for it.
        EXPECT_EQ(QCoreApplication::translate("VoiceInfo", "默认输入设备"), QString::fromUtf8(c.defaultInput));
    }
}

} // namespace
