// The live grid without devices: the page rules, the five layouts with paging and fillers, the
// split picker, tile exchanges, the double-click zoom, selection, volume levels, the full table
// of bar connections, the bottom bar and the alarm panel's placement.
#include "home_test.h"

#include "02_PbDeviceTree/pbdetectpage.h"
#include "05_VideoWindow/screenselect.h"
#include "05_VideoWindow/videocontrlbox.h"
#include "05_VideoWindow/videodirectwgt.h"
#include "05_VideoWindow/videolable.h"
#include "05_VideoWindow/videowindows.h"
#include "05_VideoWindow/videowindows_layout.h"
#include "13_LoginPage/iotlogin.h"

#include <QGridLayout>
#include <QLabel>
#include <QLayoutItem>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

using velkor::test::HomeTest;

namespace {

// Expected paging for one layout mode, shared by the pure paging-rule test and the widget test so
// both check the same numbers.
struct ModeCase
{
    // Mode k lays out a (k+1)×(k+1) page: mode 0 shows one tile, mode 4 shows all 25.
    int mode;
    int pages;
    // Start index of each page. It is left empty for mode 0, where every one of the 25 tiles
    // starts its own page; startsOf fills it in.
    std::vector<int> starts;
    // Filler indexes are e − 25 for each cell e past tile 24. For mode 3, the last page starts at
    // 16 and its cells run 16..31, so cells 25..31 give fillers 0 through 6.
    std::vector<int> lastPageFillers; // filler entries on the last page
};

// Page counts come from 25 tiles over k² cells. Mode 1: 25/4 rounds up to 7 pages, and the last
// page starts at 24 and holds tile 24 plus fillers 0, 1 and 2. Mode 2: 3 pages of 9, and the last
// page 18..26 needs fillers 0 and 1.
const ModeCase kModes[] = {
    {0, 25, {}, {}},
    {1, 7, {0, 4, 8, 12, 16, 20, 24}, {0, 1, 2}},
    {2, 3, {0, 9, 18}, {0, 1}},
    {3, 2, {0, 16}, {0, 1, 2, 3, 4, 5, 6}},
    {4, 1, {0}, {}},
};

// Gives the page starts to walk for a mode, expanding mode 0's empty list to every tile index.
std::vector<int> startsOf(const ModeCase &c)
{
    // Only mode 0 has an empty list, so every other mode returns its table as given.
    if (!c.starts.empty())
        return c.starts;
    std::vector<int> all;
    for (int i = 0; i < 25; ++i)
        all.push_back(i);
    return all;
}

} // namespace

// Checks the pure paging functions without a widget: page count, the "page/pages" label, next and
// previous with wrap-around, and which cells of the last page are fillers.
TEST(GridPageRules, PageStartsLabelsCellsAndWrapAround)
{
    for (const ModeCase &c : kModes) {
        const std::vector<int> starts = startsOf(c);
        ASSERT_EQ(gridpaging::pageCount(c.mode), c.pages);
        for (size_t p = 0; p < starts.size(); ++p) {
            // Labels are 1-based. Mode 2 at start 9 is page index 1, so the label reads "2/3".
            EXPECT_EQ(gridpaging::pageLabel(c.mode, starts[p]), QString("%1/%2").arg(p + 1).arg(c.pages));
            // Next from the last page wraps to the first. Mode 1 at start 24 (p = 6) gives
            // starts[7 % 7] = 0.
            EXPECT_EQ(gridpaging::turnedPageStart(c.mode, starts[p], true), starts[(p + 1) % starts.size()])
                << "mode " << c.mode << " page " << p;
            // The size is added before the modulo so that p = 0 picks the last page instead of
            // wrapping the unsigned index.
            EXPECT_EQ(gridpaging::turnedPageStart(c.mode, starts[p], false),
                      starts[(p + starts.size() - 1) % starts.size()]);
        }
        // Only the last page of each mode can run past tile 24, so fillers are collected from that
        // page alone.
        std::vector<int> fillers;
        for (const gridpaging::Cell &cell : gridpaging::cellsOf(c.mode, starts.back()))
            if (cell.isFiller())
                fillers.push_back(cell.fillerIndex());
        EXPECT_EQ(fillers, c.lastPageFillers) << "mode " << c.mode;
    }
    // A mode outside 0..4 gets an empty label, and a negative mode gets no cells.
    EXPECT_EQ(gridpaging::pageLabel(7, 0), QString());
    EXPECT_TRUE(gridpaging::cellsOf(-1, 0).isEmpty());
}

// Pure rules that map a volume value to an icon level and a cached day/night value to the value
// pushed to the bars.
TEST(GridStateRules, VolumeLevelsAndDayNightValues)
{
    // Boundaries: 0 is level 1, 1..33 is level 2, 34..66 is level 3, and 67..100 is level 4.
    // Values outside 0..100 give 0.
    const std::pair<int, int> levels[] = {{0, 1}, {1, 2}, {33, 2}, {34, 3}, {66, 3}, {67, 4}, {100, 4},
                                          {101, 0}, {-1, 0}};
    for (auto [value, level] : levels)
        EXPECT_EQ(gridstate::volumeLevel(value), level) << value;

    // kind picks the camera's mode family, cached is the stored data-point string, and pushed is
    // the value sent to the bars, with -1 meaning nothing is pushed.
    struct DayNight { int kind; const char *cached; int pushed; };
    // For kind 1, the values 0, 1 and 2 map to 2, 0 and 1, while an unknown digit or an empty
    // string gives -1 and a non-number gives 0. Kinds 2 and 3 map into 3 and 4, and kind 0 never
    // pushes.
    const DayNight cases[] = {
        {1, "0", 2}, {1, "1", 0}, {1, "2", 1}, {1, "5", -1}, {1, "x", 0}, {1, "", -1},
        {2, "1", 4}, {3, "0", 3}, {2, "y", 0}, {3, "", -1}, {0, "1", -1},
    };
    for (const DayNight &c : cases)
        EXPECT_EQ(gridstate::dayNightPush(c.kind, QString::fromLatin1(c.cached)), c.pushed)
            << c.kind << " '" << c.cached << "'";
}

// Each test gets a fresh, unshown grid of 25 tiles on top of the home-page session.
class GridTest : public HomeTest
{
protected:
    void SetUp() override
    {
        HomeTest::SetUp();
        copyResources();
        // The selection index is static and shared by all tiles. Without this reset, one test's
        // selection would carry into the next.
        VideoLable::selectIndex = 0;
        // The grid is owned through a raw pointer and deleted in TearDown. A test that deletes it
        // itself must set it to null.
        grid = new videowindows;
        grid->resize(900, 613);
    }
    void TearDown() override
    {
        delete grid;
        HomeTest::TearDown();
    }

    // The widget in a cell of the grid layout, or null.
    QWidget *at(int row, int column) const
    {
        // itemAtPosition returns null for an empty cell, so this is checked before taking the
        // widget.
        QLayoutItem *item = grid->gridLayout()->itemAtPosition(row, column);
        return item ? item->widget() : nullptr;
    }
    VideoLable *tile(int n) const { return grid->getVideoLable(n); }
    // Tiles and fillers in the layout, and the visible tiles.
    int visibleTiles() const
    {
        // isVisibleTo(grid) counts the tiles that would show once the grid is shown, so this works
        // while the grid itself stays hidden.
        int n = 0;
        for (VideoLable *t : grid->tiles())
            n += t->isVisibleTo(grid) ? 1 : 0;
        return n;
    }

    videowindows *grid = nullptr;
};

// Checks the grid as constructed: mode 0 at page start 0, the tile list, the fillers, the
// bottom-bar buttons, and the session's player list.
TEST_F(GridTest, StartsWithOneWindowOnScreenIndexZeroAndItsForm)
{
    EXPECT_EQ(grid->getScreenMode(), 0);
    EXPECT_EQ(grid->getPageStart(), 0);
    EXPECT_EQ(grid->pageLabel()->text(), "1/25");
    EXPECT_EQ(at(0, 0), tile(0));
    EXPECT_EQ(visibleTiles(), 1);
    EXPECT_EQ(grid->tiles().size(), 25);
    ASSERT_EQ(grid->fillers().size(), 10);
    // Ten entries serve nine filler widgets, because the last widget appears twice in the list.
    EXPECT_EQ(grid->fillers().at(9), grid->fillers().at(8)) << "the last filler is listed twice";
    for (int i = 0; i < 25; ++i) {
        // Object names are 1-based (labVideo1..labVideo25), while channel number and screen index
        // are 0-based.
        EXPECT_EQ(tile(i)->objectName(), QString("labVideo%1").arg(i + 1));
        EXPECT_EQ(tile(i)->getChNo(), unsigned(i));
        EXPECT_EQ(tile(i)->getScreenIndex(), unsigned(i));
        EXPECT_TRUE(tile(i)->property("labVideo").toBool());
    }
    for (const char *name : {"videoBtn5", "videoBtn6", "videoBtn1", "videoBtn7", "videoBtn"}) {
        QPushButton *b = grid->barButton(name);
        ASSERT_NE(b, nullptr) << name;
        EXPECT_EQ(b->size(), QSize(30, 30));
        EXPECT_TRUE(b->isFlat());
        EXPECT_EQ(b->cursor().shape(), Qt::PointingHandCursor);
    }
    EXPECT_EQ(grid->barButton("videoBtn7")->toolTip(), "扬声器");
    EXPECT_FALSE(grid->styleSheet().isEmpty()) << "the grid's sheet is read from ./qss";
    QList<QVPlayer *> players;
    for (VideoLable *t : grid->tiles())
        players << t->getQVPlayer();
    // The session's live player list must hold each tile's player in tile order.
    EXPECT_EQ(getIotUser()->livePlayerList, players);
}

// Walks every page of every mode through the next button and checks which widget occupies each
// layout cell.
TEST_F(GridTest, EveryModePagesWithLabelsFillersAndWrapAround)
{
    for (const ModeCase &c : kModes) {
        grid->setVideoScreenMode(c.mode);
        const std::vector<int> starts = startsOf(c);
        // k is the number of rows and columns on a page.
        const int k = c.mode + 1;
        // The loop runs one step past the last page (p == size), so the final check sees the wrap
        // back to the first page.
        for (size_t p = 0; p <= starts.size(); ++p) {
            const int start = starts[p % starts.size()];
            SCOPED_TRACE(testing::Message() << "mode " << c.mode << " start " << start);
            EXPECT_EQ(grid->getPageStart(), start);
            EXPECT_EQ(grid->pageLabel()->text(), QString("%1/%2").arg(p % starts.size() + 1).arg(c.pages));
            EXPECT_EQ(VideoLable::getSelectIndex(), unsigned(start)) << "the first tile of the page is selected";
            int tilesShown = 0;
            for (int r = 0; r < k; ++r)
                for (int col = 0; col < k; ++col) {
                    // e is the entry index of a cell in row-major order. Mode 3 at start 16, row
                    // 2, column 3, gives 16 + 8 + 3 = 27, which is past tile 24 and so is filler
                    // 2.
                    const int e = start + r * k + col;
                    QWidget *w = at(r, col);
                    ASSERT_NE(w, nullptr);
                    EXPECT_FALSE(w->isHidden());
                    if (e <= 24) {
                        EXPECT_EQ(w, tile(e));
                        ++tilesShown;
                    } else {
                        EXPECT_EQ(w, grid->fillers().at(e - 25));
                    }
                }
            EXPECT_EQ(visibleTiles(), tilesShown);
            // The largest filler index any mode places is 6 (mode 3), so entries 7 and 8 must stay
            // hidden.
            EXPECT_TRUE(grid->fillers().at(7)->isHidden()) << "fillLab8 is never shown";
            EXPECT_TRUE(grid->fillers().at(8)->isHidden()) << "fillLab9 is never shown";
            // videoBtn6 is the next-page button.
            grid->barButton("videoBtn6")->click();
        }
        // Back to the first page, then previous goes to the last.
        grid->barButton("videoBtn5")->click();
        // After the loop's extra step the grid is on the second page (or on the only page in mode
        // 4), so one previous (videoBtn5) returns to start 0. A second previous wraps to the last
        // page.
        EXPECT_EQ(grid->getPageStart(), 0);
        grid->barButton("videoBtn5")->click();
        EXPECT_EQ(grid->getPageStart(), starts.back());
        EXPECT_EQ(grid->pageLabel()->text(), QString("%1/%1").arg(c.pages));
    }
}

// Picking the current mode again must leave the page, the selection and the videoSelect signal
// alone.
TEST_F(GridTest, PickerSameModeChangesNothingAnotherStartsAtPageOne)
{
    grid->setVideoScreenMode(1);
    grid->barButton("videoBtn6")->click();
    tile(6)->setSelectIndex(6);
    QSignalSpy selected(tile(0), &VideoLable::videoSelect);
    grid->setVideoScreenMode(1);
    // Mode 1 after one next-page click starts at 4.
    EXPECT_EQ(grid->getPageStart(), 4);
    EXPECT_EQ(VideoLable::getSelectIndex(), 6u) << "the same mode keeps even the selection";
    EXPECT_EQ(selected.count(), 0);

    // Picker order: the layout first, then every tool widget hidden.
    // Choosing another mode lays it out, then hides every tool widget.
    tile(0)->getVideoContrlBox()->show();
    // Picker button 2 selects mode 2, the 3×3 layout.
    grid->getScreenSelect()->button(2)->click();
    EXPECT_EQ(grid->getScreenMode(), 2);
    EXPECT_EQ(grid->getPageStart(), 0);
    EXPECT_EQ(VideoLable::getSelectIndex(), 0u);
    EXPECT_FALSE(tile(0)->getVideoContrlBox()->isVisible());
}

// Tiles are placed by screen index, not by tile number, and page turns select the tile at the
// page's first screen position.
TEST_F(GridTest, ExchangedTilesKeepTheirPlacesAndPageTurnsSelectTheShownTile)
{
    grid->setVideoScreenMode(1);
    // The two tiles exchange screen indexes, as a drag between tiles would.
    tile(0)->setScreenIndex(3);
    tile(3)->setScreenIndex(0);
    // Emitting screenIndexChange makes the grid lay the page out again by screen index.
    emit tile(3)->screenIndexChange(4, 1);
    EXPECT_EQ(at(0, 0), tile(3));
    // Screen index 3 of a 2×2 page is row 1, column 1.
    EXPECT_EQ(at(1, 1), tile(0));
    EXPECT_EQ(grid->getPageStart(), 0);

    grid->setVideoScreenMode(0);
    // Three next-page clicks in mode 0 reach start 3.
    grid->barButton("videoBtn6")->click();
    grid->barButton("videoBtn6")->click();
    grid->barButton("videoBtn6")->click();
    EXPECT_EQ(at(0, 0), tile(0)) << "screen index 3 is tile 0 now";
    EXPECT_EQ(VideoLable::getSelectIndex(), 0u) << "the tile on screen is selected, not tile 3";
}

// A double click on a tile zooms it to fill the grid, and a second double click restores its page.
// Mode, page start and label stay unchanged throughout.
TEST_F(GridTest, DoubleClickZoomsOneTileAndComesBackToItsPage)
{
    // In mode 0 a page already shows one tile, so a double click does nothing.
    grid->onVideoDoubleClick(0);
    EXPECT_FALSE(grid->getIsZoomed()) << "one window: nothing to zoom";

    grid->setVideoScreenMode(1);
    // Page 2 of mode 1 holds tiles 4..7.
    grid->barButton("videoBtn6")->click();
    grid->onVideoDoubleClick(5);
    EXPECT_TRUE(grid->getIsZoomed());
    EXPECT_EQ(at(0, 0), tile(5));
    EXPECT_EQ(visibleTiles(), 1);
    EXPECT_EQ(grid->getScreenMode(), 1);
    EXPECT_EQ(grid->getPageStart(), 4);
    EXPECT_EQ(grid->pageLabel()->text(), "2/7");

    grid->onVideoDoubleClick(5);
    EXPECT_FALSE(grid->getIsZoomed());
    EXPECT_EQ(visibleTiles(), 4);
    // The restored page is laid out in row-major order: i = 3 lands at row 1, column 1.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(at(i / 2, i % 2), tile(4 + i));

    // A page turn while zoomed shows the next page of the zoomed-from mode.
    grid->onVideoDoubleClick(6);
    // Paging while zoomed first leaves the zoom, then moves from start 4 to start 8.
    grid->barButton("videoBtn6")->click();
    EXPECT_FALSE(grid->getIsZoomed());
    EXPECT_EQ(grid->getPageStart(), 8);
    EXPECT_EQ(visibleTiles(), 4);

    // A tile closing its camera while zoomed leaves the zoom.
    grid->onVideoDoubleClick(9);
    ASSERT_TRUE(grid->getIsZoomed());
    emit tile(9)->sendQVCamearClose(9);
    EXPECT_FALSE(grid->getIsZoomed());
    EXPECT_EQ(grid->getPageStart(), 8);
}

// Selecting a tile hides the other tiles' control bars and direction pads, tells the bars to stop
// talk, and then moves the current and previous tile pointers.
TEST_F(GridTest, SelectionHidesOtherToolBoxesStopsTalkElsewhereAndMovesTheAudio)
{
    grid->setVideoScreenMode(2);
    tile(1)->getVideoContrlBox()->show();
    tile(1)->getVideoDirectWgt()->show();
    tile(4)->getVideoContrlBox()->show();
    QSignalSpy talk(grid, &videowindows::sendOnSelectLabVoiceToStop);
    // This sentinel value tells "the slot never ran" apart from a null pointer. It is only
    // compared, never dereferenced.
    VideoLable *curDuringSelect = reinterpret_cast<VideoLable *>(1);
    // Records which tile is current at the moment the stop-talk signal fires.
    QObject::connect(grid, &videowindows::sendOnSelectLabVoiceToStop, grid,
                     [&](int) { curDuringSelect = grid->getCurLabPointer(); });
    tile(4)->setSelectIndex(4);
    ASSERT_EQ(talk.count(), 1);
    // The stop-talk signal carries the newly selected tile's number.
    EXPECT_EQ(talk.first().first().toInt(), 4);
    EXPECT_TRUE(tile(1)->getVideoContrlBox()->isHidden());
    EXPECT_TRUE(tile(1)->getVideoDirectWgt()->isHidden());
    EXPECT_FALSE(tile(4)->getVideoContrlBox()->isHidden()) << "the selected tile keeps its own";
    EXPECT_NE(curDuringSelect, tile(4)) << "the state is pushed before the audio moves";
    EXPECT_EQ(grid->getCurLabPointer(), tile(4));

    tile(7)->setSelectIndex(7);
    EXPECT_EQ(grid->getCurLabPointer(), tile(7));
    EXPECT_EQ(grid->getPrevLabPointer(), tile(4));
    tile(7)->setSelectIndex(7);
    // Selecting the already current tile again must not overwrite the previous pointer with
    // itself.
    EXPECT_EQ(grid->getPrevLabPointer(), tile(4)) << "selecting the same tile again keeps the previous one";
}

// A volume level is emitted only when the value is in 0..100 and its level differs from the last
// one sent.
TEST_F(GridTest, VolumeSendsALevelOnlyWhenItChangesAndRefusesBadValues)
{
    QSignalSpy levels(getIotUser(), &IOTLogin::playChangeAudioIcon);
    // 60 falls in level 3, which 34 already set, so nothing is sent for it. 101 and -5 are out of
    // range and are refused.
    const std::pair<int, int> steps[] = {{33, 2}, {34, 3}, {60, -1}, {0, 1}, {101, -1}, {-5, -1}, {100, 4}};
    for (auto [value, level] : steps) {
        levels.clear();
        emit getIotUser()->playBackChangeAudioIcon(value);
        if (level < 0) {
            EXPECT_EQ(levels.count(), 0) << value;
        } else {
            ASSERT_EQ(levels.count(), 1) << value;
            EXPECT_EQ(levels.first().first().toInt(), level);
        }
        // Rows with -1 read the grid's level back, so this comparison only constrains the rows
        // that send a level.
        EXPECT_EQ(grid->getAudioLevel(), level < 0 ? grid->getAudioLevel() : level);
    }
}

// Replaces each command handler with a recorder of the handler name and its argument, so a test
// can see where each bar signal goes without acting on a device.
class CommandGrid : public videowindows
{
public:
    // The log of handler calls in the order they happened.
    std::vector<std::pair<QString, int>> seen;

protected:
    void videoWindowCameraReversed(int i) override { seen.emplace_back("reversed", i); }
    void videoWindowDayNightMode(int i) override { seen.emplace_back("daynight", i); }
    void videoWindowDefinition(int i) override { seen.emplace_back("definition", i); }
    void videoWindowMiccing(int i) override { seen.emplace_back("mic", i); }
    void videoWindowTalking(int i) override { seen.emplace_back("talk", i); }
    void videoWindowPhotoing(int i) override { seen.emplace_back("photo", i); }
    void videoWindowRecording(int i) override { seen.emplace_back("record", i); }
    void videoWindowAovMode(int i) override { seen.emplace_back("aov", i); }
    void snapShotSuccess(int r) override { seen.emplace_back("snapResult", r); }
    void recSuccess(int r) override { seen.emplace_back("recResult", r); }
    // The slider handler takes no argument, so -1 is recorded for it.
    void displayAudioSlider() override { seen.emplace_back("slider", -1); }
};

TEST_F(GridTest, EveryBarButtonReachesItsCommandWithItsTileNumber)
{
    // This grid is built separately from the fixture's grid so that its overrides are the handlers
    // that get connected.
    CommandGrid commands;
    // Each row pairs a bar signal with the handler name it must reach.
    struct Row { void (VideoContrlBox::*signal)(int); const char *command; };
    const Row rows[] = {
        {&VideoContrlBox::videoBoxCameraReversed, "reversed"}, {&VideoContrlBox::videoBoxDayNightMode, "daynight"},
        {&VideoContrlBox::videoBoxDefinition, "definition"},   {&VideoContrlBox::videoBoxMiccing, "mic"},
        {&VideoContrlBox::videoBoxTalking, "talk"},            {&VideoContrlBox::videoBoxPhotoing, "photo"},
        {&VideoContrlBox::videoBoxRecording, "record"},        {&VideoContrlBox::videoBoxAovPlayMode, "aov"},
    };
    // Covers the first, a middle and the last tile.
    for (int n : {7, 0, 24}) {
        VideoContrlBox *bar = commands.getVideoLable(n)->getVideoContrlBox();
        for (const Row &row : rows) {
            commands.seen.clear();
            // The bar emits 3, but the handler must receive the owning tile's number. For tile 7
            // the record is ("definition", 7), not 3.
            emit(bar->*row.signal)(3);
            ASSERT_EQ(commands.seen.size(), 1u) << row.command;
            EXPECT_EQ(commands.seen[0], std::make_pair(QString(row.command), n));
        }
    }
    commands.seen.clear();
    emit commands.snapShotResult(-1);
    emit commands.recResult(0);
    // videoBtn7 is the speaker button, and it opens the audio slider.
    commands.barButton("videoBtn7")->click();
    const std::vector<std::pair<QString, int>> rest = {{"snapResult", -1}, {"recResult", 0}, {"slider", -1}};
    EXPECT_EQ(commands.seen, rest);
}

// Grid-wide state signals reach all 25 bars, while a tile's own signal changes only its own bar.
TEST_F(GridTest, GridStateReachesEveryControlBarAndTileSignalsReachTheirOwnBar)
{
    // Returns "missing" for an absent button so the comparison fails instead of dereferencing
    // null.
    auto icon = [this](int n, const char *button) {
        QPushButton *b = tile(n)->getVideoContrlBox()->findChild<QPushButton *>(button);
        return b ? b->property("iconPath").toString() : QString("missing");
    };
    emit grid->sendOnSelectLabRecState(true);
    emit grid->sendOnSelectLabTalkState(0);
    for (int n = 0; n < 25; ++n) {
        EXPECT_EQ(icon(n, "pushButton_8"), ":/image/record_pick.png") << n;
        EXPECT_EQ(icon(n, "pushButton_5"), ":/image/video_player_mic_close_unpick.png") << n;
    }
    // Tile 7's record state turns off only tile 7's record icon. Tile 6 keeps the grid-wide "on"
    // icon.
    emit tile(7)->recordStateChanged(false);
    EXPECT_EQ(icon(7, "pushButton_8"), ":/image/record_unpick.png");
    EXPECT_EQ(icon(6, "pushButton_8"), ":/image/record_pick.png") << "a tile's own state reaches only its bar";
    emit tile(3)->micStateChanged(1);
    EXPECT_EQ(icon(3, "pushButton_5"), ":/image/video_player_mic_open_unpick.png");
    EXPECT_EQ(icon(4, "pushButton_5"), ":/image/video_player_mic_close_unpick.png");

    QSignalSpy closes(grid, &videowindows::closeToolBoxs);
    // closeToolBox and updateTool each emit their grid signal exactly once.
    grid->closeToolBox();
    EXPECT_EQ(closes.count(), 1);
    QSignalSpy positions(grid, &videowindows::updateToolPos);
    grid->updateTool();
    EXPECT_EQ(positions.count(), 1);
}

// The full-screen button hides the alarm panel, reports the hide once, and closes the tool boxes.
// The page (start 4, tiles 4..7) stays as it was.
TEST_F(GridTest, FullScreenButtonHidesThePanelClosesToolBoxesAndRelaysThePage)
{
    grid->setVideoScreenMode(1);
    grid->barButton("videoBtn6")->click();
    grid->show();
    // The panel is shown first so that the button's hide can be observed.
    grid->messageListShowOrHide(true);
    ASSERT_TRUE(grid->ismessageListWidgetShow());
    tile(5)->getVideoContrlBox()->show();
    QSignalSpy panel(grid, &videowindows::preMessageaListWidgetShowOrHide);
    QSignalSpy closes(grid, &videowindows::closeToolBoxs);
    grid->barButton("videoBtn")->click();
    EXPECT_FALSE(grid->ismessageListWidgetShow());
    ASSERT_EQ(panel.count(), 1);
    EXPECT_FALSE(panel.first().first().toBool());
    EXPECT_EQ(closes.count(), 1);
    EXPECT_EQ(grid->getPageStart(), 4);
    EXPECT_EQ(visibleTiles(), 4);
    EXPECT_EQ(at(0, 0), tile(4));
}

// The alarm panel opens at the grid's top-right corner, follows the selected tile's player, and
// reopens where the user last put it.
TEST_F(GridTest, AlarmPanelOpensBesideTheGridAndKeepsWhereTheUserPutIt)
{
    grid->move(40, 30);
    grid->show();
    QSignalSpy panel(grid, &videowindows::preMessageaListWidgetShowOrHide);
    pbDetectPage *page = grid->getAlarmPage();
    EXPECT_TRUE(page->isWhichTree());
    tile(4)->setSelectIndex(4);
    grid->messageListShowOrHide(true);
    const QPoint origin = grid->mapToGlobal(QPoint(0, 0));
    // The panel's height is the grid's height minus the bottom bar (groupBox_2).
    EXPECT_EQ(page->height(), grid->height() - grid->findChild<QWidget *>("groupBox_2")->height())
        << "as tall as the grid above its bottom bar";
    // The panel is right-aligned to the grid in global coordinates: x = grid origin + grid width −
    // panel width, at the grid's top edge.
    EXPECT_EQ(page->pos(), QPoint(origin.x() + grid->width() - page->width(), origin.y()));
    // The panel binds to the selected tile's player, here tile 4.
    EXPECT_EQ(page->curPlayer(), tile(4)->getQVPlayer());
    ASSERT_EQ(panel.count(), 1);
    EXPECT_TRUE(panel.first().first().toBool());

    // Selecting another tile while it shows re-binds it.
    tile(7)->setSelectIndex(7);
    EXPECT_EQ(page->curPlayer(), tile(7)->getQVPlayer());

    // Closing it with its own control reports the hide; the user's place is kept next time.
    page->close();
    // Closing the panel through its own close control updates the grid's shown flag and emits a
    // hide.
    EXPECT_FALSE(grid->ismessageListWidgetShow());
    EXPECT_FALSE(panel.last().first().toBool());
    page->move(10, 20);
    // A remembered position overrides the default corner on the next show.
    page->rememberPos(QPoint(10, 20));
    grid->messageListShowOrHide(true);
    EXPECT_EQ(page->pos(), QPoint(10, 20));

    // Leaving the preview page hides it; coming back does not show it again.
    QMetaObject::invokeMethod(grid, "pageSwitchToPlayback");
    // Leaving for the playback page hides the panel, and returning to preview does not reopen it.
    EXPECT_FALSE(grid->ismessageListWidgetShow());
    QMetaObject::invokeMethod(grid, "pageSwitchToPreview");
    EXPECT_FALSE(grid->ismessageListWidgetShow());
    grid->messageListShowOrHide(true);
    // Switching to the shopping page also hides a shown panel.
    QMetaObject::invokeMethod(grid, "pageswitchToShopping");
    EXPECT_FALSE(grid->ismessageListWidgetShow());
    EXPECT_FALSE(panel.last().first().toBool());
}

// The split button opens the mode picker inside the tile area's bottom-right corner, 10 px in from
// the right and 2 px up from the bottom.
TEST_F(GridTest, SplitButtonTogglesThePickerThenPlacesItAtTheTileAreaCorner)
{
    grid->move(100, 50);
    grid->show();
    ScreenSelect *picker = grid->getScreenSelect();
    grid->barButton("videoBtn1")->click();
    // A false status means the picker is open.
    EXPECT_FALSE(picker->getVideoSelectStatus()) << "opened";
    const QPoint origin = grid->mapToGlobal(QPoint(0, 0));
    // The tile area is the child widget named "widget", and its size sets the picker's corner.
    const QWidget *area = grid->findChild<QWidget *>("widget");
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(picker->pos(), QPoint(origin.x() + area->width() - picker->width() - 10,
                                    origin.y() + area->height() - picker->height() - 2));
}

TEST_F(GridTest, DestroyingTheGridEmptiesTheSessionsPlayerList)
{
    // The pointer is set to null so that TearDown's delete does nothing.
    delete grid;
    grid = nullptr;
    EXPECT_TRUE(getIotUser()->livePlayerList.isEmpty());
    // The static list of all tiles empties along with the session's player list.
    EXPECT_TRUE(VideoLable::mVideoList.isEmpty());
}
