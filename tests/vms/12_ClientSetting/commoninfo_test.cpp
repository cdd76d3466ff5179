// The general settings page: language, folders, switches and the debug-log row.
#include "12_ClientSetting/commoninfo.h"
#include "12_ClientSetting/commoninfoform.h"
#include "10_CameraSetting/slidebutton.h"
#include "config/configinfo.h"
#include "home_test.h"
#include "log_capture.h"
#include "toolWidget/limitedlineqlabel.h"
#include "toolWidget/custom_message_dialog/custommessagedialog.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using velkor::test::LogCapture;

// Copies the resources and creates the configuration before each test.
class CommonInfoTest : public velkor::test::HomeTest
{
protected:
    void SetUp() override
    {
        HomeTest::SetUp();
        copyResources();
        ConfigInfo::GetInstance();
    }
    void TearDown() override
    {
        // The chooser is static, and tests install lambdas that capture their locals, so it is
        // cleared here before those locals are gone.
        CommonInfo::setFolderChooser(nullptr);
        HomeTest::TearDown();
    }
};

// The box offers the three languages the client ships and shows the stored one, Korean too.
TEST_F(CommonInfoTest, LanguageBoxShowsTheStoredLanguage)
{
    // Each stored index 0 to 2 shows as the same index in the box.
    const struct
    {
        int stored;
        int shown;
        const char *text;
    } cases[] = {{0, 0, "简体中文"}, {1, 1, "English"}, {2, 2, "한국어"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        ConfigInfo::GetInstance()->setVmsLngType(c.stored);
        CommonInfo page;
        QComboBox *box = page.form()->CommonInfo_language_comboBox;
        ASSERT_EQ(box->count(), 3);
        EXPECT_EQ(box->itemText(0), "简体中文");
        EXPECT_EQ(box->itemText(1), "English");
        EXPECT_EQ(box->itemText(2), "한국어");
        EXPECT_EQ(box->currentIndex(), c.shown);
        EXPECT_EQ(box->currentText(), QString::fromUtf8(c.text));
    }
}

// Korean is chosen like the other two: its index goes to the store.
TEST_F(CommonInfoTest, KoreanCanBeChosen)
{
    ConfigInfo *config = ConfigInfo::GetInstance();
    config->setVmsLngType(1);
    CommonInfo page;
    QComboBox *box = page.form()->CommonInfo_language_comboBox;
    box->setCurrentIndex(2);
    // A programmatic index change does not emit activated, so the test emits it as a user's pick
    // would.
    emit box->activated(2);
    EXPECT_EQ(config->getVmsLngType(), 2);
}

TEST_F(CommonInfoTest, ChoosingALanguageStoresItInMemoryOnly)
{
    ConfigInfo *config = ConfigInfo::GetInstance();
    config->setVmsLngType(0);
    // Writing first makes the file match memory before the comparison.
    ASSERT_EQ(config->wirteConfig(), 0);
    const QByteArray before = readFile("vms_config.json");
    CommonInfo page;
    LogCapture log;
    QComboBox *box = page.form()->CommonInfo_language_comboBox;
    box->setCurrentIndex(1);
    emit box->activated(1);
    EXPECT_EQ(config->getVmsLngType(), 1);
    // Choosing a language logs no write and leaves the file's bytes unchanged.
    EXPECT_EQ(log.count("wirteConfig"), 0);
    EXPECT_EQ(readFile("vms_config.json"), before);

    QSignalSpy reboot(&page, &CommonInfo::rebootVMS);
    QTest::mouseClick(page.form()->CommonInfo_pushButton_4, Qt::LeftButton);
    EXPECT_EQ(reboot.count(), 1) << "restart asks nothing";
}

TEST_F(CommonInfoTest, AFolderChoiceIsWrittenAtOnceAndCancelChangesNothing)
{
    ConfigInfo *config = ConfigInfo::GetInstance();
    ASSERT_TRUE(QDir().mkpath(path("chosen/pictures")));
    const QString chosen = QDir(path("chosen/pictures")).absolutePath();
    CommonInfo page;
    page.show();
    QString answer;
    QString startedAt;
    // The folder dialog is replaced by a lambda that records the folder it starts at and returns
    // answer; an empty answer acts as a cancel.
    CommonInfo::setFolderChooser([&](QWidget *, const QString &start) {
        startedAt = start;
        return answer;
    });

    // Each row pairs a button with its read-only field and the getter for the download, picture or
    // video folder.
    const struct
    {
        QPushButton *button;
        QLineEdit *field;
        std::function<QString()> stored;
    } rows[] = {
        {page.form()->CommonInfo_pushButton_2, page.form()->CommonInfo_lineEdit, [&] { return config->getConfigDownloadPath(); }},
        {page.form()->CommonInfo_pushButton_3, page.form()->CommonInfo_lineEdit_2, [&] { return config->getConfigPicPath(); }},
        {page.form()->CommonInfo_pushButton_5, page.form()->CommonInfo_lineEdit_4, [&] { return config->getConfigVideoPath(); }},
    };
    for (const auto &row : rows) {
        const QString old = row.stored();
        EXPECT_EQ(row.field->text(), old);
        EXPECT_TRUE(row.field->isReadOnly());

        LogCapture log;
        answer.clear();
        QTest::mouseClick(row.button, Qt::LeftButton);
        EXPECT_EQ(startedAt, old) << "the chooser starts at the stored folder";
        EXPECT_EQ(row.stored(), old);
        EXPECT_EQ(log.count("wirteConfig"), 0) << "a cancelled choice writes nothing";

        // A non-empty answer is stored and shown with the cursor at 0, so the start of the path is
        // visible, and it is written to the file at once.
        answer = chosen;
        const QByteArray before = readFile("vms_config.json");
        QTest::mouseClick(row.button, Qt::LeftButton);
        EXPECT_EQ(row.stored(), chosen);
        EXPECT_EQ(row.field->text(), chosen);
        EXPECT_EQ(row.field->cursorPosition(), 0);
        EXPECT_EQ(log.count("wirteConfig"), 1);
        EXPECT_NE(readFile("vms_config.json"), before);
    }
}

TEST_F(CommonInfoTest, AFolderThatCannotBeWrittenIsRefusedWithANotice)
{
    ConfigInfo *config = ConfigInfo::GetInstance();
    const QString old = config->getConfigPicPath();
    CommonInfo page;
    page.show();
    // Gone by the time it is chosen, a file rather than a folder, and a folder no one may write.
    writeFile("plain.txt", "x");
    // Three refusals: a path that does not exist, a plain file, and /proc/self, which cannot be
    // written into.
    const QStringList refused{path("gone"), path("plain.txt"), QStringLiteral("/proc/self")};
    for (const QString &folder : refused) {
        SCOPED_TRACE(folder.toStdString());
        // The loop variable is copied into the lambda, so each round's chooser returns its own
        // path.
        CommonInfo::setFolderChooser([folder](QWidget *, const QString &) { return folder; });
        LogCapture log;
        QTest::mouseClick(page.form()->CommonInfo_pushButton_3, Qt::LeftButton);
        EXPECT_EQ(config->getConfigPicPath(), old);
        EXPECT_EQ(page.form()->CommonInfo_lineEdit_2->text(), old);
        EXPECT_EQ(log.count("wirteConfig"), 0);
        int notices = 0;
        // Counts visible notices without a cancel button that carry the refusal message. Each
        // dialog is closed, so the next round counts only its own notice.
        for (CustomMessageDialog *d : page.findChildren<CustomMessageDialog *>()) {
            notices += d->isVisible() && !d->cancelButton()->isVisible()
                       && d->messageLabel()->text() == "无法写入所选文件夹，请选择其他文件夹";
            d->close();
        }
        EXPECT_EQ(notices, 1);
    }
}

TEST_F(CommonInfoTest, DebugLogSwitchShowsTheUploadButtonAndIsNotSaved)
{
    ConfigInfo *config = ConfigInfo::GetInstance();
    ASSERT_FALSE(config->getConfigLogEncryptEnabled()) << "off at every start";
    CommonInfo page;
    page.show();
    // logBtnShow(true) shows the debug-log row, but the upload button stays hidden until the
    // switch is turned on.
    page.logBtnShow(true);
    QPushButton *upload = page.form()->CommonInfo_btn_log_upload;
    EXPECT_FALSE(upload->isVisible());
    QTest::mouseClick(page.form()->CommonInfo_btn_log, Qt::LeftButton);
    EXPECT_TRUE(config->getConfigLogEncryptEnabled());
    EXPECT_TRUE(upload->isVisible());
    // The upload button is at least as wide as its text.
    EXPECT_GE(upload->width(), upload->fontMetrics().horizontalAdvance(upload->text()));
    QTest::mouseClick(page.form()->CommonInfo_btn_log, Qt::LeftButton);
    EXPECT_FALSE(config->getConfigLogEncryptEnabled());
    EXPECT_FALSE(upload->isVisible());

    // logBtnShow(false) hides the whole row again.
    page.logBtnShow(false);
    EXPECT_FALSE(page.form()->CommonInfo_widget_log_change->isVisible());
}

TEST_F(CommonInfoTest, SwitchesStoreInMemoryAndHiddenRowsStayHidden)
{
    ConfigInfo *config = ConfigInfo::GetInstance();
    config->setConfigNoOperateBtn(true);
    config->setConfigMessageShow(false);
    config->setConfigMinimizeOrClose(1);
    CommonInfo page;
    page.show();
    EXPECT_TRUE(page.form()->CommonInfo_NoOperation_btn->checked());
    EXPECT_FALSE(page.form()->CommonInfo_alarm_btn->checked());
    // A stored value of 1 shows as the close radio button checked.
    EXPECT_TRUE(page.form()->closeRadioBtn->isChecked());

    QSignalSpy idle(&page, &CommonInfo::OperationBtnChangedSignal);
    QTest::mouseClick(page.form()->CommonInfo_NoOperation_btn, Qt::LeftButton);
    QTest::mouseClick(page.form()->CommonInfo_alarm_btn, Qt::LeftButton);
    EXPECT_FALSE(config->getConfigNoOperateBtn());
    EXPECT_TRUE(config->getConfigMessageShow());
    // Only the idle switch emits OperationBtnChangedSignal; the alarm switch changes the store
    // without it.
    ASSERT_EQ(idle.count(), 1);
    EXPECT_FALSE(idle.at(0).at(0).toBool());

    // These rows and both radio buttons stay hidden although the page is shown, while their
    // container remains visible at a height of 80.
    for (QWidget *hidden : {page.form()->CommonInfo_widget_2, page.form()->CommonInfo_widget_3,
                            page.form()->CommonInfo_widget_4, page.form()->CommonInfo_widget_10,
                            static_cast<QWidget *>(page.form()->minRadioBtn),
                            static_cast<QWidget *>(page.form()->closeRadioBtn)})
        EXPECT_FALSE(hidden->isVisible()) << hidden->objectName().toStdString();
    EXPECT_TRUE(page.form()->CommonInfo_minisizeOrClose_widget->isVisible());
    EXPECT_EQ(page.form()->CommonInfo_minisizeOrClose_widget->height(), 80);
    EXPECT_EQ(page.form()->CommonInfo_label_10->toolTip(), "30分钟无操作自动停止'我的设备'的播放");
}

} // namespace
