/*
 * Tests language selection. LanguageTranslator::choose turns a stored value and the system's UI
 * languages into a Choice. startWith installs the chosen translation, tells the platform the
 * language code and, when the stored value is -1, writes the choice back to config. What the
 * platform was told is read back from the qvemu journal, and translations are checked through
 * QCoreApplication::translate.
 */
#include "toolWidget/languagetranslator.h"

#include "config/configinfo.h"
#include "home_test.h"
#include "log_capture.h"
#include "qvemu_control.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

using Choice = LanguageTranslator::Choice;

// Languages the platform was told, from its journal ("... call setLngType (zh)").
QStringList platformLanguages()
{
    QStringList out;
    for (const std::string &line : qvemu::control().journal()) {
        const QString text = QString::fromStdString(line);
        // For example, in "... call setLngType (zh)" the marker is 18 characters long, so mid
        // gives "zh)" and chopped(1) leaves "zh".
        const int at = text.indexOf(" call setLngType (");
        if (at >= 0)
            out << text.mid(at + 18).chopped(1);
    }
    return out;
}

TEST(LanguageChoice, StoredValueOrSystemLanguagesDecide)
{
    // With a stored value of -1, the UI list decides. The rows show that "zh-Hans-CN" and even
    // "x-cn-y" count as Chinese while "zh-Hans" and "zh-TW" do not. The first matching entry is
    // the one reported, and anything else falls back to English. storeValue is -1 whenever a
    // stored value was used as it is, and stored values 5 and -2 are invalid.
    const struct
    {
        int stored;
        QStringList ui;
        bool valid;
        int store;
        const char *code;
        const char *qm;
        const char *detected;
    } cases[] = {
        {-1, {"en-US", "zh-Hans-CN"}, true, 0, "zh", ":/Translations/lang_Chinses.qm", "zh-Hans-CN"},
        {-1, {"zh-Hans", "en-US"}, true, 1, "en", ":/Translations/lang_English.qm", ""},
        {-1, {"zh-TW", "ko-KR"}, true, 1, "en", ":/Translations/lang_English.qm", ""},
        {-1, {"x-cn-y", "zh-CN"}, true, 0, "zh", ":/Translations/lang_Chinses.qm", "x-cn-y"},
        {-1, {}, true, 1, "en", ":/Translations/lang_English.qm", ""},
        {0, {"en-US"}, true, -1, "zh", ":/Translations/lang_Chinses.qm", ""},
        {1, {"zh-CN"}, true, -1, "en", ":/Translations/lang_English.qm", ""},
        {2, {"zh-CN"}, true, -1, "ko", ":/Translations/lang_Korean.qm", ""},
        {5, {"zh-CN"}, false, -1, "", "", ""},
        {-2, {"zh-CN"}, false, -1, "", "", ""},
    };
    for (const auto &c : cases) {
        const Choice got = LanguageTranslator::choose(c.stored, c.ui);
        SCOPED_TRACE(testing::Message() << c.stored << " " << c.ui.join(',').toStdString());
        EXPECT_EQ(got.valid, c.valid);
        EXPECT_EQ(got.storeValue, c.store);
        EXPECT_EQ(got.languageCode, c.code);
        EXPECT_EQ(got.qmPath, c.qm);
        EXPECT_EQ(got.detectedEntry, c.detected);
    }
}

TEST(LanguageInstall, EachLanguageLoadsItsTranslation)
{
    LanguageTranslator *lt = LanguageTranslator::GetInstance();
    ASSERT_NE(lt, nullptr);
    const struct
    {
        int stored;
        const char *qm;
        const char *trayText;
    } cases[] = {
        {1, ":/Translations/lang_English.qm", "Display the main window"},
        {0, ":/Translations/lang_Chinses.qm", "显示主窗口"},
        {2, ":/Translations/lang_Korean.qm", "메인 창 표시"},
    };
    for (const auto &c : cases) {
        velkor::test::LogCapture capture;
        qvemu::control().clearJournal();
        // The UI list is empty because a stored value is given.
        lt->startWith(c.stored, {});
        // Each install must send the platform exactly one call, carrying the current language
        // code.
        EXPECT_EQ(platformLanguages(), QStringList{lt->currentLanguageCode()});
        EXPECT_EQ(lt->currentTranslator().filePath(), c.qm);
        EXPECT_EQ(QCoreApplication::translate("TrayManager", "显示主窗口"), QString::fromUtf8(c.trayText));
        const char *cancel[] = {"取消", "Cancel", "취소"};
        // The array is ordered by stored value: 0, 1 and 2.
        EXPECT_EQ(QCoreApplication::translate("CustomMessageDialog", "取消"), QString::fromUtf8(cancel[c.stored]));
    }
    // The last case installed stored value 2.
    EXPECT_EQ(lt->currentLanguageCode(), "ko");
}

TEST(LanguageInstall, UnknownValueInstallsNothing)
{
    LanguageTranslator *lt = LanguageTranslator::GetInstance();
    velkor::test::LogCapture capture;
    qvemu::control().clearJournal();
    // An invalid value makes no platform call, installs no translator and logs nothing, so
    // translate returns its source text.
    lt->startWith(5, {"en-US"});
    EXPECT_TRUE(platformLanguages().isEmpty());
    EXPECT_TRUE(lt->currentLanguageCode().isEmpty());
    EXPECT_TRUE(lt->currentTranslator().isEmpty());
    EXPECT_EQ(QCoreApplication::translate("TrayManager", "显示主窗口"), QString::fromUtf8("显示主窗口"));
    EXPECT_TRUE(capture.lines().isEmpty());
}

class LanguageStore : public velkor::test::HomeTest
{
};

TEST_F(LanguageStore, FollowingTheSystemStoresTheChoice)
{
    copyResources();
    ConfigInfo *config = ConfigInfo::GetInstance();
    // A fresh home starts with -1, meaning follow the system.
    ASSERT_EQ(config->getVmsLngType(), -1);
    {
        velkor::test::LogCapture capture;
        LanguageTranslator::GetInstance()->startWith(-1, {"en-US", "zh-Hans-CN"});
        EXPECT_TRUE(capture.contains("Detected Chinese language:"));
        EXPECT_TRUE(capture.contains("zh-Hans-CN"));
        EXPECT_TRUE(capture.contains(QString::fromUtf8("中文")));
    }
    EXPECT_EQ(config->getVmsLngType(), 0);
    // value() returns an empty string if the journal held no call, so the check also fails when
    // nothing was sent.
    EXPECT_EQ(platformLanguages().value(platformLanguages().size() - 1), "zh");
    EXPECT_EQ(LanguageTranslator::GetInstance()->currentTranslator().filePath(), ":/Translations/lang_Chinses.qm");

    config->setVmsLngType(-1);
    LanguageTranslator::GetInstance()->startWith(-1, {"zh-Hans", "en-US"});
    EXPECT_EQ(config->getVmsLngType(), 1);
    EXPECT_EQ(LanguageTranslator::GetInstance()->currentLanguageCode(), "en");

    // A stored choice is used as it is and not stored again.
    config->setVmsLngType(2);
    // Reads the stored value from config, so the Korean choice comes from there.
    LanguageTranslator::GetInstance()->VmsStartSetLanguage();
    EXPECT_EQ(config->getVmsLngType(), 2);
    EXPECT_EQ(LanguageTranslator::GetInstance()->currentLanguageCode(), "ko");
}

TEST(LanguageInstall, SwitchingWhileRunningUsesTheStoredValuesAndAnnounces)
{
    LanguageTranslator *lt = LanguageTranslator::GetInstance();
    QSignalSpy spy(lt, &LanguageTranslator::LanguageIsChanged);
    const struct
    {
        int value;
        const char *qm;
    } cases[] = {
        {1, ":/Translations/lang_English.qm"},
        {0, ":/Translations/lang_Chinses.qm"},
        {2, ":/Translations/lang_Korean.qm"},
        {7, ":/Translations/lang_English.qm"},
        {-1, ":/Translations/lang_English.qm"},
    };
    for (const auto &c : cases) {
        lt->RealTimeSettingLanguage(c.value);
        EXPECT_EQ(lt->currentTranslator().filePath(), c.qm) << c.value;
    }
    // Each of the five switches announces itself, including the fallbacks.
    EXPECT_EQ(spy.count(), 5);
    EXPECT_EQ(QCoreApplication::translate("ApplicationTrayController", "不再提醒"), "Do not remind again");
}

} // namespace
