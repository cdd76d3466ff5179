// The tile's overlays on shown tiles: where they go, the width thresholds, and how the
// overlay buttons switch one another.
#include "tile_fixture.h"

#include "05_VideoWindow/videolable_layout.h"
#include "mainvms.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace velkor::test;
using namespace tilelayout;

namespace {

class OverlayTest : public TileTest
{
protected:
    VideoLable *playingTile(const char *sn, int w = 640, int h = 360)
    {
        VideoLable *tile = makeTile(0, 100, 80, w, h);
        tile->setQvCamera(record(sn), 0, QString());
        EXPECT_TRUE(waitPlaying(tile));
        return tile;
    }
    static QPoint g(VideoLable *tile) { return tile->mapToGlobal(QPoint(0, 0)); }
    // Overlays are children of the tile: where they are on the screen.
    static QPoint onScreen(QWidget *overlay) { return overlay->mapToGlobal(QPoint(0, 0)); }
    static void press(VideoLable *tile) { QTest::mouseClick(tile, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20)); }
};

} // namespace

TEST_F(OverlayTest, PressShowsTheControlBarAndStateBoxInTheirCorners)
{
    VideoLable *tile = playingTile("CAM1");
    press(tile);
    QWidget *bar = tile->getVideoContrlBox();
    ASSERT_TRUE(bar->isVisible());
    EXPECT_EQ(onScreen(bar), bottomRightInside(g(tile), 640, 360, bar->size()));
    QWidget *box = tile->getCustomStateBox();
    ASSERT_TRUE(box->isVisible());
    EXPECT_EQ(onScreen(box), topRight(g(tile), 640, box->size()));

    // After the grid moved the tile, placing again follows it; hidden ones stay hidden.
    tile->move(300, 250);
    QApplication::processEvents();
    tile->updateToolPos();
    EXPECT_EQ(onScreen(bar), bottomRightInside(g(tile), 640, 360, bar->size()));
    EXPECT_FALSE(tile->getVideoDirectWgt()->isVisible());

    tile->closeToolBoxs();
    EXPECT_FALSE(bar->isVisible());
    EXPECT_FALSE(box->isVisible());
}

TEST_F(OverlayTest, ControlBarNeedsAPlayingCloudTile)
{
    VideoLable *empty = makeTile(0);
    press(empty);
    EXPECT_FALSE(empty->getVideoContrlBox()->isVisible());
    EXPECT_FALSE(empty->getCustomStateBox()->isVisible());
    VideoLable *loading = makeTile(1, 800, 80);
    qvemu::control().holdAnswers("player.login", true);
    loading->setQvCamera(record("CAM1"), 0, QString());
    settle();
    press(loading);
    EXPECT_FALSE(loading->getVideoContrlBox()->isVisible());
}

TEST_F(OverlayTest, PanTiltButtonOpensPadAndLensBarInTheirPlaces)
{
    VideoLable *tile = playingTile("CAM1"); // zoom and focus camera
    press(tile);
    emit tile->getVideoContrlBox()->videoBoxGimbal(1);
    EXPECT_TRUE(tile->ptzWanted());
    EXPECT_TRUE(tile->zoomFocusWanted());
    QWidget *pad = tile->getVideoDirectWgt();
    QWidget *lens = tile->getVideoZoomFocusWgt();
    ASSERT_TRUE(pad->isVisible());
    ASSERT_TRUE(lens->isVisible());
    EXPECT_EQ(onScreen(pad), panTiltPad(g(tile), 360, pad->size(), tile->getVideoContrlBox()->height()));
    EXPECT_EQ(onScreen(lens), bottomRightFlush(g(tile), 640, 360, lens->size()));
    // The lens bar takes the control bar's place.
    EXPECT_FALSE(tile->getVideoContrlBox()->isVisible());

    // Its close button puts the control bar back and drops both wishes.
    emit tile->getVideoZoomFocusWgt()->closeBtnPress();
    EXPECT_FALSE(tile->ptzWanted());
    EXPECT_FALSE(tile->zoomFocusWanted());
    EXPECT_FALSE(pad->isVisible());
    EXPECT_FALSE(lens->isVisible());
    EXPECT_TRUE(tile->getVideoContrlBox()->isVisible());
}

TEST_F(OverlayTest, WidthThresholdsOfPressAndClose)
{
    VideoLable *tile = playingTile("CAM1", 400, 300);
    emit tile->getVideoContrlBox()->videoBoxGimbal(1);
    ASSERT_TRUE(tile->ptzWanted());
    // closeToolBoxs clears the wishes only below 400.
    tile->closeToolBoxs();
    EXPECT_TRUE(tile->ptzWanted());
    EXPECT_TRUE(tile->zoomFocusWanted());
    // A press clears them at 400 and shows neither.
    press(tile);
    EXPECT_FALSE(tile->ptzWanted());
    EXPECT_FALSE(tile->zoomFocusWanted());
    EXPECT_FALSE(tile->getVideoDirectWgt()->isVisible());
    EXPECT_FALSE(tile->getVideoZoomFocusWgt()->isVisible());

    tile->resize(399, 300);
    QApplication::processEvents();
    emit tile->getVideoContrlBox()->videoBoxGimbal(1);
    tile->closeToolBoxs();
    EXPECT_FALSE(tile->ptzWanted());
    EXPECT_FALSE(tile->zoomFocusWanted());
}

TEST_F(OverlayTest, DigitalZoomPadReplacesTheControlBarUntilItsExit)
{
    VideoLable *tile = playingTile("DUO1");
    press(tile);
    emit tile->getVideoContrlBox()->videoBoxDigitalZoom(1);
    QWidget *pad = tile->getVideoDigitalZoomWgt();
    ASSERT_TRUE(pad->isVisible());
    EXPECT_EQ(onScreen(pad), bottomRightFlush(g(tile), 640, 360, pad->size()));
    EXPECT_FALSE(tile->getVideoContrlBox()->isVisible());
    emit tile->getVideoDigitalZoomWgt()->DigitalZoomWidgetClosed();
    EXPECT_FALSE(tile->digitalZoomWanted());
    EXPECT_FALSE(pad->isVisible());
    EXPECT_TRUE(tile->getVideoContrlBox()->isVisible());
}

TEST_F(OverlayTest, PresetListPlaceAndPadWhileAListIsWanted)
{
    VideoLable *tile = playingTile("CAM1", 900, 500);
    press(tile);
    emit tile->getVideoContrlBox()->videoBoxGimbal(1);
    ASSERT_TRUE(tile->getVideoDirectWgt()->isVisible());
    emit tile->getVideoZoomFocusWgt()->presetPointListBtnPress();
    ASSERT_TRUE(tile->presetListWanted());
    EXPECT_FALSE(tile->ptzWanted());
    EXPECT_FALSE(tile->getVideoDirectWgt()->isVisible());
    QWidget *vertical = tile->getPresetPointVerticalList();
    ASSERT_TRUE(vertical->isVisible());
    EXPECT_EQ(onScreen(vertical), verticalPresetList(g(tile), 500, vertical->size()));
    // While a list is wanted the pad does not show.
    tile->ptzBoxShow();
    EXPECT_FALSE(tile->getVideoDirectWgt()->isVisible());

    // Maximised window with one tile: the horizontal list.
    MainVms::m_ismaxed = true;
    tile->setSingleScreen(true);
    tile->ppvlWBoxShow();
    QWidget *horizontal = tile->getPresetPointHorizontalList();
    ASSERT_TRUE(horizontal->isVisible());
    EXPECT_EQ(onScreen(horizontal), horizontalPresetList(g(tile), 500, horizontal->size()));
    MainVms::m_ismaxed = false;

    // The button again closes the list and brings the pad back.
    emit tile->getVideoZoomFocusWgt()->presetPointListBtnPress();
    EXPECT_FALSE(tile->presetListWanted());
    EXPECT_TRUE(tile->ptzWanted());
    EXPECT_TRUE(tile->getVideoDirectWgt()->isVisible());
}

TEST_F(OverlayTest, WatchPositionWithoutPresetsAsksForOneFirst)
{
    VideoLable *tile = playingTile("DUO1");
    emit tile->getVideoZoomFocusWgt()->watchTowerPositionBtnPress();
    EXPECT_TRUE(noticesShown().contains(QString::fromUtf8("请先设置预置点")));
}

TEST_F(OverlayTest, StateBoxDetailFollowsTheWidth)
{
    for (int w : {220, 221}) {
        SCOPED_TRACE(w);
        VideoLable *tile = playingTile("CAM1", w, 200);
        tile->cusBoxShow(true);
        ASSERT_TRUE(tile->getCustomStateBox()->isVisible());
        EXPECT_EQ(onScreen(tile->getCustomStateBox()), topRight(g(tile), w, tile->getCustomStateBox()->size()));
        tiles.clear();
    }
}

TEST_F(OverlayTest, LeavingOntoAnOverlayKeepsTheCloseButton)
{
    VideoLable *tile = playingTile("CAM1");
    tile->cusBoxShow(true);
    QSignalSpy entered(tile, &VideoLable::enterLabelEvent);
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(tile, &enter);
    EXPECT_EQ(entered.count(), 1);
    QWidget *close = tile->getCustomStateBox()->findChild<QPushButton *>();
    ASSERT_NE(close, nullptr);
    EXPECT_FALSE(close->isHidden());
    // The pointer is still inside the tile: onto one of its overlay windows.
    QCursor::setPos(g(tile) + QPoint(320, 180));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(tile, &leave);
    EXPECT_FALSE(close->isHidden());
    QCursor::setPos(g(tile) + QPoint(-50, -50));
    QApplication::sendEvent(tile, &leave);
    EXPECT_TRUE(close->isHidden());
}

namespace {

// Counts the stacking changes a widget goes through.
struct RaiseCounter : QObject
{
    int raises = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        raises += event->type() == QEvent::ZOrderChange;
        return false;
    }
};

} // namespace

// The overlays are part of the tile: no window of their own that could cover a dialog or leave
// a rectangle behind, hidden with the tile, and not raised again while nothing changed.
TEST_F(OverlayTest, OverlaysAreChildrenOfTheTileAndAreRaisedOnlyWhenTheyAppear)
{
    VideoLable *tile = playingTile("CAM1");
    press(tile);
    QWidget *bar = tile->getVideoContrlBox();
    QWidget *box = tile->getCustomStateBox();
    ASSERT_TRUE(bar->isVisible());
    ASSERT_TRUE(box->isVisible());
    const QList<QWidget *> overlays = {bar, box, tile->getVideoDirectWgt(), tile->getVideoZoomFocusWgt(),
                                       tile->getVideoDigitalZoomWgt(), tile->getDormancyBox(),
                                       tile->getPresetPointVerticalList(), tile->getPresetPointHorizontalList()};
    for (QWidget *w : overlays) {
        EXPECT_FALSE(w->isWindow()) << w->metaObject()->className();
        EXPECT_EQ(w->parentWidget(), tile) << w->metaObject()->className();
        EXPECT_FALSE(QApplication::topLevelWidgets().contains(w)) << w->metaObject()->className();
    }
    // Within the tile's own rectangle.
    EXPECT_TRUE(tile->rect().contains(bar->geometry()));
    EXPECT_TRUE(tile->rect().contains(box->geometry()));

    RaiseCounter counter;
    bar->installEventFilter(&counter);
    box->installEventFilter(&counter);
    for (int i = 0; i < 20; ++i) {
        tile->updateToolPos();
        tile->update();
        QApplication::processEvents();
    }
    EXPECT_EQ(counter.raises, 0) << "placing shown overlays again raised them";

    tile->hide();
    EXPECT_FALSE(bar->isVisible()) << "hidden with the tile";
    EXPECT_FALSE(box->isVisible());
    tile->show();
    EXPECT_TRUE(bar->isVisible()) << "back with the tile";
}

// The tile paints its overlays' state from its paint: that must not make it paint again, or a
// tile that shows no video repaints without end.
TEST_F(OverlayTest, ATileWithoutVideoIsNotRepaintedOverAndOver)
{
    VideoLable *tile = makeTile(0);
    tile->setQvCamera(record("PWD1"), 0, QString());
    ASSERT_TRUE(waitFor([tile] { return tile->getQVPlayer()->mdevice.needAuth == 1; }));
    ASSERT_TRUE(tile->getCustomStateBox()->isVisible());
    QTest::qWait(200);
    struct PaintCounter : QObject
    {
        int paints = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            paints += event->type() == QEvent::Paint;
            return false;
        }
    } counter;
    tile->installEventFilter(&counter);
    QTest::qWait(500);
    EXPECT_LE(counter.paints, 5);
}
