// The motion detection and ONVIF pages: group visibility, the switch and its password popup.
#include "10_CameraSetting/camerastorage.h"
#include "10_CameraSetting/formatwidget.h"
#include "10_CameraSetting/motiondectect.h"
#include "10_CameraSetting/onvif.h"
#include "10_CameraSetting/slidebutton.h"
#include "home_test.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using velkor::test::HomeTest;

// Adds nothing to HomeTest; it exists so these tests run with that fixture's set-up and tear-down.
class FormPagesTest : public HomeTest
{
};

// The groups shown follow both switches: motion on with human off shows only the motion group;
// once the human switch is on, turning motion off hides the motion group and turning it on again
// shows the human group as well.
TEST_F(FormPagesTest, MotionSwitchesShowTheirGroups)
{
    MotionDectect page;
    page.show();
    EXPECT_TRUE(page.humanGroup()->isVisible());
    // The first switch-on with the human switch still off hides the human group.
    QTest::mouseClick(page.motionSwitch(), Qt::LeftButton);
    EXPECT_TRUE(page.motionGroup()->isVisible());
    EXPECT_FALSE(page.humanGroup()->isVisible());
    QTest::mouseClick(page.humanSwitch(), Qt::LeftButton);
    EXPECT_TRUE(page.humanGroup()->isVisible());
    QTest::mouseClick(page.motionSwitch(), Qt::LeftButton);
    EXPECT_FALSE(page.motionGroup()->isVisible());
    QTest::mouseClick(page.motionSwitch(), Qt::LeftButton);
    EXPECT_TRUE(page.humanGroup()->isVisible());

    // The hour combo holds 0 to 12 (13 items) and the minute combo 00 to 59, zero-padded to two
    // digits.
    auto *hours = page.findChild<QComboBox *>("comboBox_2");
    auto *minutes = page.findChild<QComboBox *>("comboBox_3");
    EXPECT_EQ(hours->count(), 13);
    EXPECT_EQ(hours->itemText(12), "12");
    EXPECT_EQ(minutes->count(), 60);
    EXPECT_EQ(minutes->itemText(0), "00");
    EXPECT_EQ(minutes->itemText(59), "59");
}

// The page and its popup are reached through the CameraStorage singleton. Pressing the switch
// opens the popup and emits ONVIFIsOpen(true) at once; pushButton_3 closes the popup and turns the
// switch back off without a second signal, while pushButton_4 keeps it on. Turning the switch off
// opens no popup and emits false.
TEST_F(FormPagesTest, OnvifSwitchOpensThePopupAndCancelPutsItBack)
{
    CameraStorage *dialog = CameraStorage::GetInstance();
    OnVif *page = dialog->findChild<OnVif *>();
    ASSERT_NE(page, nullptr);
    OnVifChildWgt *popup = dialog->onvifPopup();
    QSignalSpy opened(page, &OnVif::ONVIFIsOpen);
    page->show();

    QTest::mouseClick(page->onvifSwitch(), Qt::LeftButton);
    EXPECT_TRUE(popup->isVisible());
    QTest::keyClicks(popup->passwordField(), "secret");
    popup->findChild<QPushButton *>("OnVifChildWgt_pushButton_3")->click();
    EXPECT_FALSE(popup->isVisible());
    EXPECT_FALSE(page->onvifSwitch()->checked());
    ASSERT_EQ(opened.count(), 1);
    EXPECT_TRUE(opened.at(0).at(0).toBool());
    // A typed password is not kept for the next showing.
    EXPECT_TRUE(popup->passwordField()->text().isEmpty());
    EXPECT_TRUE(popup->GetPassword().isEmpty());

    QTest::mouseClick(page->onvifSwitch(), Qt::LeftButton);
    popup->findChild<QPushButton *>("OnVifChildWgt_pushButton_4")->click();
    EXPECT_TRUE(page->onvifSwitch()->checked());
    QTest::mouseClick(page->onvifSwitch(), Qt::LeftButton);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_FALSE(opened.last().at(0).toBool());

    // setIPAddress copies the text to the address label; an empty string clears it.
    page->setIPAddress("10.0.0.3");
    EXPECT_EQ(page->addressLabel()->text(), "10.0.0.3");
    page->setIPAddress(QString());
    EXPECT_TRUE(page->addressLabel()->text().isEmpty());
}

// pushButton emits sureFormat once and leaves the box open; only pushButton_2 closes it.
TEST_F(FormPagesTest, FormatWidgetConfirmsWithoutClosingAndCancelCloses)
{
    FormatWidget box;
    box.show();
    QSignalSpy sure(&box, &FormatWidget::sureFormat);
    box.findChild<QPushButton *>("FormatWidget_pushButton")->click();
    EXPECT_EQ(sure.count(), 1);
    EXPECT_TRUE(box.isVisible());
    box.findChild<QPushButton *>("FormatWidget_pushButton_2")->click();
    EXPECT_FALSE(box.isVisible());
}
