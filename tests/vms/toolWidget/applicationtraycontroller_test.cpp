/*
 * These tests drive the minimize-or-close dialog with real mouse clicks and watch both its confirm
 * signal and the ConfigInfo minimize-or-close setting. Each test starts on a home with the
 * resources copied, where that setting reads -1. The cases expect confirm to send 0 for the
 * minimize choice and 1 for close. They expect the choice to be stored only when the no-remind box
 * is ticked at the moment of confirming. The close button, the state kept across showings and the
 * fixed form are checked as well.
 */
#include "toolWidget/applicationtraycontroller.h"

#include "config/configinfo.h"
#include "home_test.h"
#include "log_capture.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <functional>

namespace {

// Check boxes and radio buttons react only on their indicator and text, not the empty rest.
void clickIndicator(QAbstractButton *button)
{
    // The click lands 8 px from the left at half the height, so a 28 px tall button is clicked at
    // (8, 14).
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(8, button->height() / 2));
}

class ApplicationTrayControllerTest : public velkor::test::HomeTest
{
protected:
    void SetUp() override
    {
        HomeTest::SetUp();
        copyResources();
        config = ConfigInfo::GetInstance();
        // A fresh home must read -1, because every case treats -1 as nothing stored.
        ASSERT_EQ(config->getConfigMinimizeOrClose(), -1);
    }
    ConfigInfo *config = nullptr;
};

TEST_F(ApplicationTrayControllerTest, ConfirmSendsTheChoiceAndStoresItOnlyWhenTicked)
{
    using Dialog = ApplicationTrayController;
    auto click = clickIndicator;
    // sent is the signal's integer argument, and stored is the setting afterwards, with -1 meaning
    // nothing was written.
    const struct
    {
        const char *name;
        std::function<void(Dialog &)> before;
        int sent;
        int stored;
    } cases[] = {
        {"untouched", [](Dialog &) {}, 0, -1},
        {"ticked", [&](Dialog &d) { click(d.noRemindCheckBox()); }, 0, 0},
        {"close ticked", [&](Dialog &d) { click(d.closeRadioButton()); click(d.noRemindCheckBox()); }, 1, 1},
        {"close not ticked", [&](Dialog &d) { click(d.closeRadioButton()); }, 1, -1},
        {"ticked then cleared",
         [&](Dialog &d) { click(d.closeRadioButton()); click(d.noRemindCheckBox()); click(d.noRemindCheckBox()); },
         1, -1},
        {"close then min, ticked",
         [&](Dialog &d) { click(d.closeRadioButton()); click(d.minRadioButton()); click(d.noRemindCheckBox()); },
         0, 0},
    };
    for (const auto &c : cases) {
        // ConfigInfo is one instance shared by all cases, so without this reset the 0 stored by
        // "ticked" would leak into "close not ticked".
        config->setConfigMinimizeOrClose(-1);
        // A new dialog for each case starts with the minimize choice checked and the box clear.
        Dialog dialog;
        dialog.show();
        QSignalSpy sent(&dialog, &Dialog::trayControllerConfirmSignal);
        c.before(dialog);
        click(dialog.confirmButton());
        ASSERT_EQ(sent.count(), 1) << c.name;
        EXPECT_EQ(sent.at(0).at(0).toInt(), c.sent) << c.name;
        EXPECT_EQ(config->getConfigMinimizeOrClose(), c.stored) << c.name;
        // Confirm also hides the dialog.
        EXPECT_FALSE(dialog.isVisible()) << c.name;
    }
}

TEST_F(ApplicationTrayControllerTest, CloseButtonOnlyHides)
{
    ApplicationTrayController dialog;
    dialog.show();
    QSignalSpy sent(&dialog, &ApplicationTrayController::trayControllerConfirmSignal);
    clickIndicator(dialog.noRemindCheckBox());
    // Even with the box ticked, the close button sends nothing and stores nothing.
    QTest::mouseClick(dialog.closeButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(sent.count(), 0);
    EXPECT_EQ(config->getConfigMinimizeOrClose(), -1);
}

TEST_F(ApplicationTrayControllerTest, KeepsItsStateBetweenShowings)
{
    velkor::test::LogCapture log;
    ApplicationTrayController dialog;
    dialog.show();
    QSignalSpy sent(&dialog, &ApplicationTrayController::trayControllerConfirmSignal);
    clickIndicator(dialog.closeRadioButton());
    QTest::mouseClick(dialog.confirmButton(), Qt::LeftButton);
    // The same dialog is shown again, so its radio choice from the first confirm is still set. The
    // box was never ticked, so the setting stays -1.
    dialog.show();
    EXPECT_TRUE(dialog.closeRadioButton()->isChecked());
    QTest::mouseClick(dialog.confirmButton(), Qt::LeftButton);
    ASSERT_EQ(sent.count(), 2);
    EXPECT_EQ(sent.at(1).at(0).toInt(), 1);
    EXPECT_EQ(config->getConfigMinimizeOrClose(), -1);

    // Ticking the box is expected to write a log line, which the capture started at the top of the
    // test collects.
    clickIndicator(dialog.noRemindCheckBox());
    EXPECT_TRUE(log.contains("ApplicationTrayController value = "));
}

TEST_F(ApplicationTrayControllerTest, FormAndStyle)
{
    ApplicationTrayController dialog;
    EXPECT_EQ(dialog.size(), QSize(520, 308));
    EXPECT_EQ(dialog.windowTitle(), "Velkor");
    EXPECT_TRUE(dialog.minRadioButton()->isChecked());
    EXPECT_EQ(dialog.minRadioButton()->text(), "最小化到托盘");
    EXPECT_EQ(dialog.closeRadioButton()->text(), "关闭Velkor");
    EXPECT_EQ(dialog.noRemindCheckBox()->text(), "不再提醒");
    EXPECT_EQ(dialog.confirmButton()->text(), "确定");
    EXPECT_EQ(dialog.closeRadioButton()->geometry(), QRect(62, 146, 408, 28));
    EXPECT_EQ(dialog.windowModality(), Qt::ApplicationModal);
    EXPECT_TRUE(dialog.styleSheet().contains("#totalWidget"));
    // The constructor alone does not show the dialog.
    EXPECT_FALSE(dialog.isVisible());
}

} // namespace
