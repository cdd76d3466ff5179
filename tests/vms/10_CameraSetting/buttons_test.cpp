/*
 * Tests two button kinds. Three CustomButton tabs share one QButtonGroup under a parent bar. Each
 * click gives the clicked tab the selected sheet, puts the others back on the unselected one, and
 * reports the tab's group id. HidePasswordBtn acts only while it is held: on press it signals
 * display and swaps its icon, and on release it signals hide and swaps the icon back, without
 * emitting clicked.
 */
#include "10_CameraSetting/custombutton.h"
#include "10_CameraSetting/hidepasswordbtn.h"

#include <QButtonGroup>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(CustomButton, ClickedButtonTurnsOrangeAndTheOthersGoBack)
{
    QPushButton bar;
    QButtonGroup group;
    auto *general = new CustomButton(&bar, &group, "常规", 0);
    auto *withIcon = new CustomButton(&bar, &group, "存储", ":/image-velkor/trayMessage.png", 1);
    auto *system = new CustomButton(&bar, &group, "系统", 2);
    bar.show();

    EXPECT_EQ(general->size(), QSize(180, 42));
    EXPECT_TRUE(general->isFlat());
    EXPECT_EQ(general->styleSheet(), CustomButton::kUnselectedSheet);
    EXPECT_EQ(withIcon->styleSheet(), CustomButton::kIconSheet);
    EXPECT_FALSE(withIcon->icon().isNull());
    EXPECT_EQ(group.id(system), 2);

    // Only general's signal is spied on, yet clicks on the other tabs are expected to arrive here
    // with their own ids.
    QSignalSpy index(general, &CustomButton::sendBtnIndex);
    // system appears twice in the list, so clicking the tab that is already selected must leave it
    // selected.
    const struct
    {
        CustomButton *clicked;
        int id;
    } clicks[] = {{system, 2}, {general, 0}, {withIcon, 1}, {system, 2}};
    for (const auto &click : clicks) {
        QTest::mouseClick(click.clicked, Qt::LeftButton);
        ASSERT_FALSE(index.isEmpty());
        EXPECT_EQ(index.takeLast().at(0).toInt(), click.id);
        for (CustomButton *b : {general, withIcon, system})
            EXPECT_EQ(b->styleSheet(), b == click.clicked ? CustomButton::kSelectedSheet
                                                          : CustomButton::kUnselectedSheet)
                << b->text().toStdString() << " after " << click.id;
    }

    // Pages switch by code with -1 to show none selected.
    for (CustomButton *b : {general, withIcon, system})
        b->setPushButtonClickBackground(-1);
    EXPECT_EQ(system->styleSheet(), CustomButton::kUnselectedSheet);

    // The four arguments are maximum width and height, then minimum width and height.
    general->setButtonSize(200, 50, 100, 30);
    EXPECT_EQ(general->maximumSize(), QSize(200, 50));
    EXPECT_EQ(general->minimumSize(), QSize(100, 30));
}

// Both sides are rendered at 20 × 20 and converted to ARGB32, so the icons compare pixel for pixel
// in one format.
QImage iconImage(const QPushButton &b)
{
    return b.icon().pixmap(20, 20).toImage().convertToFormat(QImage::Format_ARGB32);
}

QImage resourceImage(const char *path)
{
    return QIcon(path).pixmap(20, 20).toImage().convertToFormat(QImage::Format_ARGB32);
}

TEST(HidePasswordBtn, ShowsThePasswordOnlyWhileHeld)
{
    HidePasswordBtn button;
    button.show();
    QSignalSpy display(&button, &HidePasswordBtn::DisplayPasswordSignals);
    QSignalSpy hide(&button, &HidePasswordBtn::HidePasswordSignals);
    QSignalSpy clicked(&button, &QPushButton::clicked);

    QTest::mousePress(&button, Qt::LeftButton);
    EXPECT_EQ(display.count(), 1);
    EXPECT_EQ(hide.count(), 0);
    EXPECT_EQ(iconImage(button), resourceImage(":/image/display_password.png"));
    // The press leaves the button not down, and the release below emits no clicked.
    EXPECT_FALSE(button.isDown());

    QTest::mouseRelease(&button, Qt::LeftButton);
    EXPECT_EQ(display.count(), 1);
    EXPECT_EQ(hide.count(), 1);
    EXPECT_EQ(iconImage(button), resourceImage(":/image/hide_password.png"));
    EXPECT_EQ(clicked.count(), 0);
}

} // namespace
