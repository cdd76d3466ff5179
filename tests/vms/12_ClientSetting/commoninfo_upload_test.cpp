// The log upload of the general page tells its result: uploaded, failed, or still running.
#include "../13_LoginPage/cloud_flow_fixture.h"
#include "10_CameraSetting/slidebutton.h"
#include "12_ClientSetting/commoninfo.h"
#include "12_ClientSetting/commoninfoform.h"
#include "toolWidget/custom_tip/customtip.h"

#include <QApplication>
#include <QLabel>

namespace {

class LogUploadResult : public velkor::test::CloudFlowTest
{
protected:
    void SetUp() override
    {
        CloudFlowTest::SetUp();
        ASSERT_TRUE(passwordLogin());
        settle();
    }
    void TearDown() override
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<CustomTip *>(w))
                delete w;
        CloudFlowTest::TearDown();
    }
    static QStringList notices()
    {
        QStringList out;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *tip = qobject_cast<CustomTip *>(w); tip && tip->isVisible())
                out << tip->titleLabel()->text();
        return out;
    }
    static void upload(CommonInfo &page)
    {
        QTest::mouseClick(page.form()->CommonInfo_btn_log_upload, Qt::LeftButton);
    }
};

} // namespace

TEST_F(LogUploadResult, SuccessFailureAndARunningUploadAreEachShown)
{
    writeFile("log/vms-2026-01-05_09-07-03.log", "a log line\n");
    CommonInfo page;
    page.show();
    page.logBtnShow(true);
    QTest::mouseClick(page.form()->CommonInfo_btn_log, Qt::LeftButton);
    ASSERT_TRUE(page.form()->CommonInfo_btn_log_upload->isVisible());

    // Refused credentials: the upload fails, the user is told, the log stays for another try.
    qvemu::control().failNext("getCloudSourceOssToken", 1006);
    upload(page);
    ASSERT_TRUE(QTest::qWaitFor([] { return !notices().isEmpty(); }, 20000));
    EXPECT_EQ(notices(), QStringList{"日志上传失败"});
    EXPECT_TRUE(QFile::exists(path("log/vms-2026-01-05_09-07-03.log")));
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<CustomTip *>(w))
            delete w;

    // A second click while the first still runs says so; the first then tells its own result,
    // once, even when the page has closed meanwhile.
    qvemu::control().setLatency("getCloudSourceOssToken", 1500);
    upload(page);
    upload(page);
    EXPECT_EQ(notices(), QStringList{"日志正在上传"});
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<CustomTip *>(w))
            delete w;
    page.close();
    ASSERT_TRUE(QTest::qWaitFor([] { return !notices().isEmpty(); }, 30000));
    QTest::qWait(200);
    EXPECT_EQ(notices(), QStringList{"日志上传成功"});
}
