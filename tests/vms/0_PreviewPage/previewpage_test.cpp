// The preview page: its size on the screen, talk stopped before the tool boxes close, and the
// tree and grid halves it reaches.
#include "0_PreviewPage/previewpage.h"
#include "01_DeviceTree/devicetree.h"
#include "05_VideoWindow/videowindows.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

TEST(PreviewPageSize, ScaledToTheScreenButNeverBelowItsMinimum)
{
    struct Case { QRect available; QSize expected; };
    const Case cases[] = {
        {QRect(0, 0, 1920, 1080), QSize(1250, 580)},
        {QRect(0, 0, 2560, 1440), QSize(1666, 773)},
        {QRect(0, 0, 1280, 720), QSize(1250, 580)},
    };
    for (const Case &c : cases) {
        // The ratio is the screen size over 1920 × 1080. At 2560 × 1440 it is 1.333, so 1666.7 ×
        // 773.3 becomes 1666 × 773. At 1280 × 720 the result would be 833 × 386, which is held at
        // the 1250 × 580 minimum.
        const QPair<double, double> ratio(c.available.width() / 1920.0, c.available.height() / 1080.0);
        EXPECT_EQ(PreviewPage::scaledSize(QSize(1250, 580), ratio), c.expected) << c.available.width();
    }
}

TEST(PreviewPageForm, TreeBesideGridAndTalkStopsBeforeTheToolBoxesClose)
{
    PreviewPage page;
    EXPECT_EQ(page.minimumSize(), QSize(1250, 580));
    EXPECT_EQ(page.deviceTree()->objectName(), "deviceTree");
    EXPECT_EQ(page.deviceTree()->maximumWidth(), 338);
    EXPECT_EQ(page.previewArea()->objectName(), "previewArea");
    EXPECT_EQ(page.previewArea()->minimumSize(), QSize(900, 613));

    QSignalSpy talk(page.previewArea(), &videowindows::sendOnSelectLabVoiceToStop);
    // Closing the tool boxes emits the stop-talk signal exactly once, with -1 as the tile index.
    page.closeToolBox();
    ASSERT_EQ(talk.count(), 1);
    EXPECT_EQ(talk.first().first().toInt(), -1) << "every tile stops its talk";

    QSignalSpy relayed(&page, &PreviewPage::preMessageaListWidgetShowOrHide);
    // The page re-emits the preview area's signal under its own name, with the same argument.
    emit page.previewArea()->preMessageaListWidgetShowOrHide(true);
    ASSERT_EQ(relayed.count(), 1);
    EXPECT_TRUE(relayed.first().first().toBool());

    page.HideTreeDevice();
    EXPECT_TRUE(page.deviceTree()->isHidden());
    page.ShowTreeDevice();
    EXPECT_FALSE(page.deviceTree()->isHidden());
    page.setTreeWidth(300);
    EXPECT_EQ(page.getTreeWidth(), 300);
}
