// Texts with fixed places, in English and Korean: side-bar entries whole, setting lines whole,
// captions clear of their values, alarm kinds whole in a list tile; what is still too long for its
// place shows cut with its whole text as tool tip.
#include "02_PbDeviceTree/alarm/picturewidget.h"
#include "10_CameraSetting/camerastorage.h"
#include "10_CameraSetting/custombutton.h"
#include "10_CameraSetting/systeminfo.h"
#include "11_NVRSetting/nvrsetwgt.h"
#include "11_NVRSetting/nvrsysteminfo.h"
#include "12_ClientSetting/clientset.h"
#include "12_ClientSetting/clientsetform.h"
#include "12_ClientSetting/commoninfo.h"
#include "12_ClientSetting/commoninfoform.h"
#include "13_LoginPage/session_fixture.h"
#include "toolWidget/languagetranslator.h"
#include "toolWidget/limitedlineqlabel.h"

#include <QFontMetrics>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class TextsFit : public velkor::test::SessionTest, public ::testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        LanguageTranslator::GetInstance()->startWith(GetParam(), {});
    }
    static void expectWholeEntries(QWidget *window)
    {
        const QList<CustomButton *> entries = window->findChildren<CustomButton *>();
        ASSERT_FALSE(entries.isEmpty());
        for (CustomButton *b : entries) {
            b->ensurePolished();
            EXPECT_EQ(b->text(), b->fullText()) << qPrintable(window->objectName());
            EXPECT_EQ(b->toolTip(), b->fullText());
        }
    }
};

TEST_P(TextsFit, SideBarEntriesShowWhole)
{
    ClientSet settings;
    expectWholeEntries(&settings);
    NVRSetWgt nvr;
    expectWholeEntries(&nvr);
    expectWholeEntries(CameraStorage::GetInstance());
}

TEST_P(TextsFit, GeneralSettingLinesShowWhole)
{
    CommonInfo page;
    page.show();
    for (LimitedLineQLabel *line : {page.form()->CommonInfo_label_10, page.form()->CommonInfo_label_log}) {
        line->ensurePolished();
        EXPECT_FALSE(line->toolTip().isEmpty());
        EXPECT_EQ(line->text(), line->toolTip());
        EXPECT_LE(QFontMetrics(line->font()).horizontalAdvance(line->toolTip()), line->contentsRect().width());
    }
}

// A caption ends at least 6 px before its value begins.
TEST_P(TextsFit, SystemInformationCaptionsKeepClearOfTheirValues)
{
    SystemInfo info;
    info.setSystemVersion("V1.0.0_20260101");
    const char *const captions[] = {"SystemInfo_label_4", "SystemInfo_label_3", "SystemInfo_label_2"};
    const QLabel *value = info.findChild<QLabel *>("SystemInfo_label_7");
    for (const char *name : captions) {
        QLabel *caption = info.findChild<QLabel *>(name);
        caption->ensurePolished();
        const int textEnd = caption->x() + QFontMetrics(caption->font()).horizontalAdvance(caption->text());
        EXPECT_LE(textEnd, value->x() - 6) << qPrintable(caption->text());
    }
}

// The NVR's captions, in a column as wide as the longest, end at least 6 px before the values.
TEST_P(TextsFit, NvrSystemInformationCaptionsKeepClearOfTheirValues)
{
    NvrSystemInfo info;
    info.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&info));
    const QLabel *value = info.findChild<QLabel *>("NvrSystemInfo_label_13");
    const int valueLeft = value->mapTo(&info, QPoint(0, 0)).x();
    for (const char *name : {"NvrSystemInfo_label_2", "NvrSystemInfo_label_3", "NvrSystemInfo_label_4",
                             "NvrSystemInfo_label_11", "NvrSystemInfo_label_12"}) {
        const QLabel *caption = info.findChild<QLabel *>(name);
        const int textEnd =
            caption->mapTo(&info, QPoint(0, 0)).x() + QFontMetrics(caption->font()).horizontalAdvance(caption->text());
        EXPECT_LE(textEnd, valueLeft - 6) << qPrintable(caption->text());
    }
}

// The alarm list's tiles are at most 336 px wide, a little less beside a scroll bar.
TEST_P(TextsFit, AlarmKindsShowWholeInAListTileAndLongOnesAreCut)
{
    PictureWidget tile;
    tile.resize(326, 98);
    tile.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tile));
    QLabel *info = tile.infoLabel();
    for (const char *code : {"1", "3", "6", "7", "9", "10", "11", "14", "17", "18", "19", "20", "22", "23", "24", "25",
                             "28", "29", "38", "5"}) {
        tile.setInfoLabel(code);
        EXPECT_EQ(info->text(), info->toolTip()) << code << " " << qPrintable(info->toolTip());
        EXPECT_LE(QFontMetrics(info->font()).horizontalAdvance(info->text()), info->contentsRect().width()) << code;
    }
    // Narrower than any name: cut with an ellipsis, the whole name in the tool tip.
    tile.resize(230, 98);
    QTest::qWait(10);
    tile.setInfoLabel("11");
    EXPECT_TRUE(info->text().endsWith(QChar(0x2026))) << qPrintable(info->text());
    EXPECT_EQ(info->toolTip(), QCoreApplication::translate("PictureWidget", "人形侦测"));
}

INSTANTIATE_TEST_SUITE_P(EnglishAndKorean, TextsFit, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int> &p) { return p.param == 1 ? "English" : "Korean"; });

} // namespace
