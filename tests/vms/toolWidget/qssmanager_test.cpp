/*
 * Checks that QssManager reads style sheet files by their relative paths, joins them in the given
 * order and applies the joined text to widgets. The files are written into the test's home first,
 * and the last test uses the shipped resources instead.
 */
#include "toolWidget/qssmanager.h"

#include "home_test.h"

#include <QLabel>
#include <QWidget>

namespace {

using QssManagerTest = velkor::test::HomeTest;

TEST_F(QssManagerTest, MergeJoinsSheetsInOrderAndSkipsMissingOnes)
{
    writeFile("qss/A.qss", "QWidget { color: #111; }\n");
    writeFile("qss/C.qss", QString::fromUtf8("QLabel { font-family: \"中文\"; }").toUtf8());
    QssManager manager;
    const struct
    {
        QStringList paths;
        QString expected;
    } cases[] = {
        {{"./qss/A.qss", "./qss/Missing.qss", "./qss/C.qss"},
         QString::fromUtf8("QWidget { color: #111; }\nQLabel { font-family: \"中文\"; }")},
        {{"./qss/C.qss", "./qss/A.qss"}, QString::fromUtf8("QLabel { font-family: \"中文\"; }QWidget { color: #111; }\n")},
        {{"./qss/Missing.qss"}, QString()},
        {{}, QString()},
    };
    // Contents are joined with no separator added, so C then A gives "...}QWidget". A missing file
    // adds nothing, and a list with no readable file gives a null QString.
    for (const auto &c : cases)
        EXPECT_EQ(manager.mergeMultipleQssFiles(c.paths), c.expected) << c.paths.join(',').toStdString();
}

TEST_F(QssManagerTest, ApplySetsTheJoinedTextOnEveryWidgetAndAnEmptyListClearsIt)
{
    writeFile("qss/A.qss", "QWidget { color: red; }");
    writeFile("qss/setting.qss", "QLabel { color: blue; }");
    QWidget window;
    auto *label = new QLabel(&window);
    label->setStyleSheet("QLabel { color: green; }");
    // The joined text also replaces the label's own sheet. An empty path list sets an empty sheet
    // on each widget.
    QssManager().applyQssToWidgets({&window, label}, {"./qss/A.qss", "./qss/setting.qss"});
    EXPECT_EQ(window.styleSheet(), "QWidget { color: red; }QLabel { color: blue; }");
    EXPECT_EQ(label->styleSheet(), window.styleSheet());

    QssManager().applyQssToWidgets({&window, label}, {});
    EXPECT_TRUE(window.styleSheet().isEmpty());
    EXPECT_TRUE(label->styleSheet().isEmpty());
}

TEST_F(QssManagerTest, ShippedSharedSheetIsCopiedNextToTheClient)
{
    // ./qss/setting.qss exists for the merge to read only after copyResources.
    copyResources();
    EXPECT_FALSE(QssManager().mergeQssFiles("./qss/setting.qss").isEmpty());
}

} // namespace
