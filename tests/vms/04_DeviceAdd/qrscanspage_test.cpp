// The QR set-up guide: five pages, forward only, the first one's animation at double speed.
#include "deviceadd_fixture.h"

#include "04_DeviceAdd/qrscanspage.h"

#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QStackedWidget>

namespace {

using velkor::test::DeviceAddTest;

TEST_F(DeviceAddTest, TheQrGuideGoesForwardThroughFivePages)
{
    QrScansPage guide;
    guide.show();
    QStackedWidget *pages = guide.pages();
    ASSERT_EQ(pages->count(), 5);
    EXPECT_EQ(pages->currentIndex(), 0);
    QMovie *movie = guide.page1Movie();
    ASSERT_NE(movie, nullptr);
    EXPECT_TRUE(movie->isValid());
    EXPECT_EQ(movie->state(), QMovie::Running);
    EXPECT_EQ(movie->speed(), 200);
    EXPECT_EQ(movie->scaledSize(), QSize(300, 300));
    EXPECT_EQ(guide.findChild<QPushButton *>("page1_ok_btn")->text(), QString::fromUtf8("下一步"));

    const char *buttons[] = {"page1_ok_btn", "page2_ok_btn", "page3_lineedit_okbtn", "page4_ok_btn"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(buttons[i]);
        // Buttons of other pages, earlier ones included, lead only to their own next page.
        auto *button = guide.findChild<QPushButton *>(buttons[i]);
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(pages->currentIndex(), i + 1);
    }
    // Page 5 has no button and nothing leads anywhere from it.
    EXPECT_TRUE(pages->widget(4)->findChildren<QPushButton *>().isEmpty());
    EXPECT_EQ(pages->currentWidget()->objectName(), "page_5");
}

TEST_F(DeviceAddTest, ARepeatedPageBindingKeepsTheSameEffect)
{
    QrScansPage guide;
    guide.page2InitWidget();
    guide.page5InitWidget();
    QTest::mouseClick(guide.findChild<QPushButton *>("page1_ok_btn"), Qt::LeftButton);
    QTest::mouseClick(guide.findChild<QPushButton *>("page2_ok_btn"), Qt::LeftButton);
    EXPECT_EQ(guide.pages()->currentIndex(), 2);
    EXPECT_EQ(guide.findChild<QLabel *>("label_4")->text(),
              QString::fromUtf8("二维码对准设备距离约15-25cm，设备扫描二维码成功后会发出提示音"));
}

} // namespace
