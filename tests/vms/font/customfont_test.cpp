/*
 * Tests the font singleton and its loader: four threads calling GetInstance at once all get the
 * same pointer, getCurrentFont copies the held font into a caller's QFont and only logs when given
 * null, and onLoadFont, for a missing file or one that is not a font, returns false, keeps the
 * target font as it was and logs the path with a message naming the failure.
 */
#include "10_CameraSetting/customfont.h"

#include "home_test.h"
#include "log_capture.h"

#include <QFontDatabase>

#include <thread>
#include <vector>

namespace {

using velkor::test::HomeTest;
using velkor::test::LogCapture;

TEST(CustomFontTest, LoadsTheEmbeddedTypefaceOnceAndHandsOutCopies)
{
    // Four slots filled from four threads at once, so equal pointers show that even a concurrent
    // first call yields one object.
    std::vector<CustomFont *> seen(4, nullptr);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = CustomFont::GetInstance(); });
    for (auto &t : threads)
        t.join();
    for (CustomFont *f : seen)
        EXPECT_EQ(f, seen[0]);

    // Starts from a family and size unlike the held font, so the checks below show the copy
    // overwrote it.
    QFont copy("Serif", 40);
    CustomFont::GetInstance()->getCurrentFont(&copy);
    EXPECT_EQ(copy.family(), "DejaVu Sans");
    EXPECT_EQ(copy, static_cast<const QFont &>(*CustomFont::GetInstance()));
}

TEST(CustomFontTest, NullTargetOnlyLogs)
{
    CustomFont *font = CustomFont::GetInstance();
    LogCapture capture;
    font->getCurrentFont(nullptr);
    ASSERT_EQ(capture.lines().size(), 1);
    EXPECT_TRUE(capture.contains(" str_font == NULL "));
}

class CustomFontLoad : public HomeTest
{
};

TEST_F(CustomFontLoad, FailuresLeaveTheFontUnchangedAndSayWhy)
{
    writeFile("garbage.ttf", "not a font at all");
    // Each case pairs a path with the log text its failure must produce: one file does not exist,
    // the other holds non-font bytes.
    const struct
    {
        QString path;
        QString message;
    } cases[] = {
        {path("missing.ttf"), QString::fromUtf8("打开字体文件失败")},
        {path("garbage.ttf"), QString::fromUtf8("加载字体文件失败，该字体不可用")},
    };
    for (const auto &c : cases) {
        LogCapture capture;
        QFont font("Serif", 33);
        EXPECT_FALSE(CustomFont::onLoadFont(c.path, &font));
        // Compared with a freshly built Serif 33, so any change the failed load made shows up.
        EXPECT_EQ(font, QFont("Serif", 33));
        EXPECT_TRUE(capture.contains(c.path));
        EXPECT_TRUE(capture.contains(c.message)) << capture.lines().join('\n').toStdString();
    }
}

} // namespace
