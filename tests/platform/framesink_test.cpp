// The render sink between a player thread and its widget: only the newest picture waits for a
// busy GUI thread, and every paint callback still runs once, after a paint.
#include "QvplayerImage.h"
#include "cloud_test_util.h"
#include "media/framesink.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using qvemu::media::FrameSink;

namespace {

QImage solid(QRgb colour)
{
    QImage img(64, 36, QImage::Format_RGB32);
    img.fill(colour);
    return img;
}

} // namespace

TEST(FrameSink, ABusyGuiGetsOnlyTheNewestPictureAndEveryCallback)
{
    QvplayerImage widget(true);
    widget.resize(64, 36);
    widget.show();
    std::shared_ptr<FrameSink> sink = qvemu::media::sinkOf(widget.getRenderWindow());
    ASSERT_TRUE(sink);
    std::atomic<int> painted{0};
    QImage first = solid(qRgb(0, 0, 0));
    // A player thread posts 50 pictures while the GUI thread runs no events.
    std::thread player([&] {
        sink->post(first, QString(), [&painted] { painted++; });
        for (int i = 1; i < 50; i++)
            sink->post(solid(qRgb(i, 0, 0)), QString(), [&painted] { painted++; });
    });
    player.join();
    EXPECT_EQ(painted, 0);              // nothing before a paint
    EXPECT_TRUE(first.isDetached());    // a picture passed over is not kept waiting
    ASSERT_TRUE(cloudtest::waitFor([&] { return painted == 50; }));
    EXPECT_EQ(qRed(widget.currentImage().pixel(0, 0)), 49); // the newest, the others passed over
    cloudtest::pump(100);
    EXPECT_EQ(painted, 50); // each once
}

TEST(FrameSink, PicturesForAGoneWidgetAreDropped)
{
    std::atomic<int> painted{0};
    std::shared_ptr<FrameSink> sink;
    {
        QvplayerImage widget(true);
        widget.show();
        sink = qvemu::media::sinkOf(widget.getRenderWindow());
        ASSERT_TRUE(sink);
        sink->post(solid(qRgb(1, 2, 3)), QString(), [&painted] { painted++; }); // on its way
    }
    EXPECT_FALSE(sink->alive());
    sink->post(solid(qRgb(4, 5, 6)), QString(), [&painted] { painted++; });
    cloudtest::pump(100);
    EXPECT_EQ(painted, 0);
}
