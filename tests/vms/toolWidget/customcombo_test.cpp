/*
 * These tests check a CustomCombo on a shown host. It starts hidden and collapsed, and each
 * hideSelectWidget call toggles it open at (30, 38) or closed again. Its sign-out button emits
 * toRestart once and sets the ConfigInfo sign-out flag.
 */
#include "toolWidget/custom_message_dialog/customcombo.h"

#include "config/configinfo.h"
#include "home_test.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

using CustomComboTest = velkor::test::HomeTest;

TEST_F(CustomComboTest, TogglesAndSignsOut)
{
    copyResources();
    QWidget host;
    host.resize(300, 200);
    host.show();
    auto *combo = new CustomCombo(&host);
    EXPECT_FALSE(combo->isVisible());
    EXPECT_TRUE(combo->collapsed());
    // Despite its name, this first call shows the combo.
    combo->hideSelectWidget();
    EXPECT_TRUE(combo->isVisible());
    EXPECT_EQ(combo->pos(), QPoint(30, 38));
    EXPECT_FALSE(combo->collapsed());
    EXPECT_FALSE(combo->switchButton()->isVisible());

    QSignalSpy restart(combo, &CustomCombo::toRestart);
    QTest::mouseClick(combo->signOutButton(), Qt::LeftButton);
    EXPECT_EQ(restart.count(), 1);
    EXPECT_TRUE(ConfigInfo::GetInstance()->getConfigSignOut());

    // A second call collapses and hides it again.
    combo->hideSelectWidget();
    EXPECT_FALSE(combo->isVisible());
    EXPECT_TRUE(combo->collapsed());
}

} // namespace
