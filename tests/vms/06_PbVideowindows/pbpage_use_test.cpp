// The playback page as a user meets it: the tile's overlays inside the tile wherever the window
// is, the local/cloud switch as a part of its tile, downloads in a row on an NVR channel and a
// two-lens camera, and cut mode after changing tiles.
#include "pbpage_fixture.h"

#include "05_VideoWindow/screenselect.h"
#include "05_VideoWindow/videodigitalzoomwgt.h"
#include "06_PbVideowindows/pbclipdownload.h"
#include "06_PbVideowindows/playbackdownload.h"
#include "toolWidget/custom_tip/customtip.h"
#include "toolWidget/customstatebox.h"

#include <QPushButton>
#include <QTemporaryDir>

#include <cstdlib>
#include <cstring>

using namespace velkor::test;

namespace {

QVDevice *channelRecordOf(QVHttpReq *http, const char *channelSn)
{
    for (int t = 0; t < http->nvrChannelNum; ++t)
        for (int c = 0; c < http->nvrChannels[t].channelNum; ++c)
            if (std::strcmp(http->nvrChannels[t].channels[c].chnSn, channelSn) == 0)
                return &http->nvrChannels[t].channels[c].device;
    return nullptr;
}

std::string rectText(const QRect &r)
{
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
}

class PbPageUseTest : public PbPageTest
{
protected:
    void SetUp() override
    {
        PbPageTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        ConfigInfo::GetInstance()->setConfigDownloadPath(folder.path());
    }
    void TearDown() override
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<CustomTip *>(w))
                delete w;
        PbPageTest::TearDown();
    }

    // A shown overlay of the tile: its child, no window of its own, and wholly inside it.
    static void expectInside(PlayBackLabel *t, QWidget *w, const char *what)
    {
        EXPECT_TRUE(w->isVisible()) << what;
        EXPECT_EQ(w->parentWidget(), t) << what;
        EXPECT_FALSE(w->isWindow()) << what;
        EXPECT_TRUE(t->rect().contains(w->geometry()))
            << what << ": " << rectText(w->geometry()) << " in " << rectText(t->rect());
        // On top of the tile's video: a click there reaches it.
        QWidget *top = t->childAt(w->geometry().center());
        EXPECT_TRUE(top == w || w->isAncestorOf(top)) << what << " lies under "
                                                       << (top ? top->metaObject()->className() : "nothing");
    }

    void layout(int cells)
    {
        emit page->picker()->sendScreenIdx(cells == 1 ? 0 : 1);
        QApplication::processEvents();
    }

    // A two-lens camera's history started at the stamp.
    static bool startedBothLenses(const char *stamp)
    {
        return waitUntil([&] {
            for (const std::string &line : calls("player.start_sd_multi_history"))
                if (line.find(stamp) != std::string::npos)
                    return true;
            return false;
        }, 10000);
    }

    QTemporaryDir folder;
};

} // namespace

TEST_F(PbPageUseTest, OverlaysLieInsideTheirTileAtOneAndFourTilesWhereverTheWindowIs)
{
    showFixtureDay();
    ASSERT_TRUE(clickCamera("CAM1", 0));
    PlayBackLabel *t = tile(0);
    ASSERT_TRUE(waitUntil([&] { return t->getRenderState() >= 0; }, 30000));
    for (const QPoint at : {QPoint(0, 0), QPoint(420, 260)}) {
        for (int cells : {1, 4}) {
            SCOPED_TRACE(std::to_string(cells) + " tiles, window at " + std::to_string(at.x()));
            layout(cells);
            page->move(at);
            QApplication::processEvents();
            QTest::mouseClick(t, Qt::LeftButton, {}, t->rect().center());
            t->grab(); // the paint places the state box
            page->updateTool();
            expectInside(t, t->getPbBox(), "state box");
            expectInside(t, t->getVideoContrlBox(), "control bar");
            expectInside(t, t->getLocalCloudStatusWidget(), "local/cloud switch");
            emit t->getVideoContrlBox()->videoBoxDigitalZoom(0);
            expectInside(t, t->getVideoDigitalZoomWgt(), "zoom pad");
            emit t->getVideoDigitalZoomWgt()->DigitalZoomWidgetClosed();
            EXPECT_FALSE(t->getVideoDigitalZoomWgt()->isVisible());
        }
    }

    // A battery camera asleep on tile 2: its wake button lies inside the tile.
    layout(4);
    ASSERT_TRUE(clickCamera("BAT1", 1));
    PlayBackLabel *battery = tile(1);
    battery->setRenderState(1);
    battery->toCloseFourthGCamera();
    ASSERT_EQ(battery->getFourthGenerationCamera(), record("BAT1"));
    battery->grab();
    expectInside(battery, battery->getDormancyBox(), "dormancy box");
    page->move(30, 40);
    QApplication::processEvents();
    page->updateTool();
    expectInside(battery, battery->getDormancyBox(), "dormancy box after a move");
}

TEST_F(PbPageUseTest, TheLocalCloudSwitchIsPartOfItsTile)
{
    showFixtureDay();
    layout(4);
    ASSERT_TRUE(clickCamera("CAM1", 0));
    ASSERT_TRUE(clickCamera("DUO1", 3));
    for (int i : {0, 3}) {
        localCloudStatusWidget *overlay = tile(i)->getLocalCloudStatusWidget();
        ASSERT_TRUE(overlay->isVisible()) << i;
        EXPECT_FALSE(overlay->isWindow()) << i;
        EXPECT_EQ(overlay->parentWidget(), tile(i));
        EXPECT_EQ(overlay->pos(), QPoint(tile(i)->width() / 2 - overlay->width() / 2, tile(i)->height() / 10));
    }
    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<localCloudStatusWidget *>(w), nullptr) << "no switch is a window";

    // It moves with the window.
    localCloudStatusWidget *overlay = tile(0)->getLocalCloudStatusWidget();
    const QPoint before = overlay->mapToGlobal(QPoint(0, 0));
    page->move(page->pos() + QPoint(200, 100));
    QApplication::processEvents();
    EXPECT_EQ(overlay->mapToGlobal(QPoint(0, 0)), before + QPoint(200, 100));

    // Another page shown (the playback page hidden): no switch stays on screen; back again, they
    // come back with their tiles.
    page->hide();
    QApplication::processEvents();
    EXPECT_FALSE(tile(0)->getLocalCloudStatusWidget()->isVisible());
    EXPECT_FALSE(tile(3)->getLocalCloudStatusWidget()->isVisible());
    page->show();
    QApplication::processEvents();
    EXPECT_TRUE(tile(0)->getLocalCloudStatusWidget()->isVisible());
    EXPECT_TRUE(tile(3)->getLocalCloudStatusWidget()->isVisible());
}

// A finished cut frees its tile whatever the device: two cuts in a row on an NVR channel and on
// a two-lens camera, and Play works after them.
TEST_F(PbPageUseTest, SecondDownloadOnAChannelTileAndOnATwoLensTile)
{
    QVDevice *channel = channelRecordOf(http, "NVR1CH2");
    ASSERT_NE(channel, nullptr);
    showFixtureDay();
    PlayBackLabel::playSelectIndex = 0;
    emit page->deviceTree()->iot_item_clicked(idOf(channel), 2, QString("NVR1CH2"));
    ASSERT_TRUE(waitUntil([&] { return tile(0)->getQVCameraPoint() == channel; }, 30000));
    ASSERT_TRUE(started("20260302060000"));

    struct Case
    {
        const char *what;
        int tileIndex;
        qint64 start;
        const char *cropCall;
    };
    layout(4);
    for (const Case &c : {Case{"channel", 0, pbAt(6, 0, 1), "player.crop_sd_history"},
                          Case{"two lenses", 2, pbAt(9, 0, 2), "player.crop_sd_multi_history"}}) {
        SCOPED_TRACE(c.what);
        if (c.tileIndex == 2) {
            ASSERT_TRUE(clickCamera("DUO1", 2));
            ASSERT_TRUE(startedBothLenses("20260302090000"));
        }
        PlayBackLabel *t = tile(c.tileIndex);
        ASSERT_EQ(page->currentTile(), t);
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            const size_t cuts = calls(c.cropCall).size();
            emit page->timeline()->sendStartDownload(int(c.start), int(c.start + 3));
            ASSERT_TRUE(waitCalls(c.cropCall, cuts + 1));
            EXPECT_TRUE(t->getIsDownloading());
            ASSERT_TRUE(waitUntil([&] { return !t->getIsDownloading(); }, 30000)) << "the ended cut frees the tile";
        }
        // Play answers with the play, not with the busy notice.
        emit page->toolBar()->playBackPlayVideo();
        EXPECT_TRUE(noticesShown().isEmpty()) << noticesShown().join(",").toStdString();
    }
    const QStringList files = QDir(folder.path()).entryList({"*.mp4"}, QDir::Files);
    EXPECT_EQ(files.size(), 6) << files.join(",").toStdString(); // 2 channel cuts, 2 x 2 lenses
}

// With another tile current before, the scissors shows the chosen tile's time on the axis, under
// the marker and in the clip frame; choosing the same tile again leaves cut mode and the time.
TEST_F(PbPageUseTest, CutModeAfterChangingTilesShowsOnlyTheCurrentTilesTime)
{
    showFixtureDay();
    layout(4);
    ASSERT_TRUE(clickCamera("CAM1", 0));
    ASSERT_TRUE(started("20260302080000"));
    ASSERT_TRUE(waitUntil([&] { return tile(0)->getCurrPlayUtcTime() >= pbAt(8, 0, 1); }, 30000));
    ASSERT_TRUE(clickCamera("DUO1", 3));
    ASSERT_TRUE(startedBothLenses("20260302090000"));
    PlayBackVideoTimeSelect *line = page->timeline();
    ASSERT_TRUE(waitUntil([&] { return line->markerText().startsWith("09:00:0"); }, 30000));

    QTest::mouseClick(tile(0), Qt::LeftButton, {}, tile(0)->rect().center());
    ASSERT_EQ(page->currentTile(), tile(0));
    page->toolBar()->button("pushButton_3")->click(); // the scissors
    settle();
    ASSERT_TRUE(line->getCropWgtIsExist());
    const qint64 shown = tile(0)->getCurrPlayUtcTime() - pbDay();
    ASSERT_GT(shown, 8 * 3600);
    ASSERT_LT(shown, 9 * 3600);
    QString text;
    pbhelpers::dayClockText(shown, &text);
    EXPECT_EQ(line->markerText(), text);
    // The axis under the marker: one pixel is about 1.2 s at the cut's gear.
    const qint64 underMarker = line->value_TrTime(line->scrollValue());
    EXPECT_LE(std::llabs(underMarker - shown), 3) << underMarker << " vs " << shown;

    // The same tile chosen again: still in cut mode, the marker keeps the time.
    QTest::mouseClick(tile(0), Qt::LeftButton, {}, tile(0)->rect().center());
    settle();
    EXPECT_TRUE(line->getCropWgtIsExist());
    EXPECT_EQ(line->markerText(), text);

    // The frame cuts from the tile's time.
    QSignalSpy range(line, &PlayBackVideoTimeSelect::sendStartDownload);
    line->cropFinishButton()->click();
    ASSERT_EQ(range.count(), 1);
    EXPECT_LE(std::llabs(range.at(0).at(0).toLongLong() - (pbDay() + shown)), 3);
}
