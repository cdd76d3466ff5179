/*
 * Tests a corner notice widget. setText fills its title and body, and setWidgetTransparent shows
 * it and starts two child timers: a countdown that rewrites the button text from "5s" down, and a
 * hide timer. setWidgetDownloading shows a variant with a single 5000 ms timer and no countdown.
 * Clicking the button emits signalCloseTipSignal once and removes the tip at once. Left alone, the
 * tip counts down, fades (logging hideSteByStep) and deletes itself.
 */
#include "toolWidget/custom_tip/customtip.h"

#include "home_test.h"
#include "log_capture.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

class CustomTipTest : public velkor::test::HomeTest
{
protected:
    void SetUp() override
    {
        HomeTest::SetUp();
        copyResources();
    }
    static int activeTimers(const CustomTip *tip)
    {
        int n = 0;
        // findChildren searches recursively, so any QTimer owned anywhere under the tip is
        // counted, but only running ones add 1.
        for (const QTimer *t : tip->findChildren<QTimer *>())
            n += t->isActive();
        return n;
    }
};

TEST_F(CustomTipTest, CountdownTextsOnEveryTick)
{
    auto *tip = new CustomTip;
    tip->setText("录制成功", "已保存");
    tip->setWidgetTransparent();
    EXPECT_TRUE(tip->isVisible());
    EXPECT_EQ(tip->button()->text(), "我知道了 5s");
    // The countdown timer and the hide timer.
    EXPECT_EQ(activeTimers(tip), 2);
    const QStringList expected = {"我知道了 4s", "我知道了 3s", "我知道了 2s", "我知道了 1s", "我知道了"};
    for (const QString &text : expected) {
        // The slot is invoked by name instead of waiting for the timer. Five ticks step the text
        // 5s→4s→3s→2s→1s and then to the bare label, after which the countdown stops itself.
        QMetaObject::invokeMethod(tip, "slotCountMessage");
        EXPECT_EQ(tip->button()->text(), text);
    }
    // The countdown timer stopped itself; only the hide timer is left.
    EXPECT_EQ(activeTimers(tip), 1);

    // Showing again restarts the countdown.
    tip->setWidgetTransparent();
    // The text is back at 5s and both timers are running again.
    EXPECT_EQ(tip->button()->text(), "我知道了 5s");
    EXPECT_EQ(activeTimers(tip), 2);
    delete tip;
}

TEST_F(CustomTipTest, LeftAloneItCountsDownFadesAndIsGone)
{
    velkor::test::LogCapture log;
    QPointer<CustomTip> tip = new CustomTip;
    tip->setWidgetTransparent();
    QStringList seen{tip->button()->text()};
    // Bounded wait for the whole life of the notice (about 6 s).
    for (int i = 0; i < 1000 && tip; ++i) {
        // qWait runs the event loop, so the real timers fire. The loop's ceiling is 1000 × 10 ms =
        // 10 s, and it ends as soon as the QPointer turns null.
        QTest::qWait(10);
        // The self-delete is posted as a deferred delete, so it is dispatched explicitly to let
        // the QPointer go null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Each text is recorded once, when it first differs from the last one seen.
        if (tip && tip->button()->text() != seen.last())
            seen << tip->button()->text();
    }
    EXPECT_TRUE(tip.isNull());
    EXPECT_EQ(seen, QStringList({"我知道了 5s", "我知道了 4s", "我知道了 3s", "我知道了 2s",
                                 "我知道了 1s", "我知道了"}));
    EXPECT_TRUE(log.contains(" hideSteByStep"));
}

TEST_F(CustomTipTest, ButtonReportsOnceAndRemovesWithoutFade)
{
    velkor::test::LogCapture log;
    QPointer<CustomTip> tip = new CustomTip;
    QSignalSpy spy(tip.data(), &CustomTip::signalCloseTipSignal);
    tip->setWidgetTransparent();
    QTest::mouseClick(tip->button(), Qt::LeftButton);
    // The second click must not emit again: after the first click the tip is already closing.
    QTest::mouseClick(tip->button(), Qt::LeftButton);
    EXPECT_EQ(spy.count(), 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(tip.isNull());
    // No fade step was logged, so the button removed the tip directly.
    EXPECT_FALSE(log.contains(" hideSteByStep"));
}

TEST_F(CustomTipTest, DownloadNoticeNeverCountsDown)
{
    auto *tip = new CustomTip;
    tip->setWidgetDownloading();
    EXPECT_EQ(tip->button()->text(), "点击查看");
    // Only the hide timer runs, and the loop below confirms its 5000 ms interval.
    EXPECT_EQ(activeTimers(tip), 1);
    for (const QTimer *t : tip->findChildren<QTimer *>())
        if (t->isActive()) {
            EXPECT_EQ(t->interval(), 5000);
        }
    delete tip;
}

TEST_F(CustomTipTest, TextWrapsIn270PixelsAndTheTipGrows)
{
    CustomTip shortTip;
    shortTip.setText("录制成功", "OK");
    // With short text the tip keeps its base size of 320 × 260.
    EXPECT_EQ(shortTip.width(), 320);
    EXPECT_EQ(shortTip.height(), 260);

    CustomTip longTip;
    const QString text = QString("已保存至本地文件/下载/NVR视频/").repeated(12);
    longTip.setText("下载成功", text);
    const QFontMetrics fm(longTip.textLabel()->font());
    // The wrapped height is computed the same way the label is expected to compute it: word wrap
    // at 270 px. The text is repeated 12 times to pass three lines, so the tip must grow in height
    // while its width stays at 320.
    const int wrapped = fm.boundingRect(QRect(0, 0, 270, 0), Qt::TextWordWrap, text).height();
    EXPECT_GT(wrapped, 3 * fm.height());
    EXPECT_EQ(longTip.textLabel()->height(), wrapped);
    EXPECT_EQ(longTip.titleLabel()->text(), "下载成功");
    EXPECT_GT(longTip.height(), 260);
    EXPECT_EQ(longTip.width(), 320);
}

TEST_F(CustomTipTest, SitsInTheBottomRightCornerOfTheAvailableArea)
{
    auto *tip = new CustomTip;
    tip->setText("录制成功", "已保存");
    tip->setWidgetTransparent();
    const QRect avail = tip->screen()->availableGeometry();
    // The expected point is the available area's width and height minus the tip's own size, both
    // measured from the origin.
    EXPECT_EQ(tip->pos(), QPoint(avail.width() - tip->width(), avail.height() - tip->height()));
    delete tip;
}

TEST_F(CustomTipTest, FormAndStyle)
{
    CustomTip tip;
    EXPECT_EQ(tip.windowTitle(), "Velkor");
    EXPECT_EQ(tip.titleLabel()->text(), "录制成功");
    // The default text has two spaces before "5s", unlike the single space that
    // setWidgetTransparent produces.
    EXPECT_EQ(tip.button()->text(), "我知道了  5s");
    EXPECT_TRUE(tip.textLabel()->wordWrap());
    EXPECT_TRUE(tip.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(tip.testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_TRUE(tip.styleSheet().contains("#CustomTip_widget"));
}

} // namespace
