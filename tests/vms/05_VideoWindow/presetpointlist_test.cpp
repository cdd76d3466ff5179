// Preset-point strip and column: the slot rule, pictures, clicks, selection, delete confirmation
// and where it opens, and the picture popup.
#include "05_VideoWindow/presetpointlist.h"

#include "../toolWidget/placed_over.h"
#include "home_test.h"
#include "log_capture.h"
#include "toolWidget/custom_message_dialog/custommessagedialog.h"

#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <string>
#include <vector>

namespace {

// Each test runs the home fixture's set-up followed by copyResources. The helpers below build
// pictures and points and drive the lists with synthetic events sent straight to a widget.
class PresetListTest : public velkor::test::HomeTest
{
protected:
    void SetUp() override
    {
        HomeTest::SetUp();
        copyResources();
    }
    // A small picture file of one colour.
    QString picture(const QString &name, QColor colour) const
    {
        // At 160 x 90 the picture has a 16:9 shape, which the strip card scales by 1.3 to 208 x
        // 117.
        QImage image(160, 90, QImage::Format_RGB32);
        image.fill(colour);
        const QString file = path(name);
        // A failed save is reported, but the path is still returned, so the point names the file
        // anyway and later checks fail on their own.
        EXPECT_TRUE(image.save(file));
        return file;
    }
    // Only idx and localPath are set; every other field keeps the value presetPointInfo is
    // constructed with.
    presetPointInfo point(int idx, const QString &localPath) const
    {
        presetPointInfo p;
        p.idx = idx;
        p.localPath = localPath;
        return p;
    }
    static void press(QWidget *w)
    {
        // A left-button press at (5, 5), delivered synchronously by sendEvent, so any signal it
        // triggers has already fired when press returns.
        QMouseEvent e(QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    }
    static void enter(QWidget *w)
    {
        QEnterEvent e(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(w, &e);
    }
    static void leave(QWidget *w)
    {
        QEvent e(QEvent::Leave);
        QCoreApplication::sendEvent(w, &e);
    }
    // Returns the first visible CustomMessageDialog among the top-level widgets, or null when none
    // is open; hidden dialogs are skipped.
    static CustomMessageDialog *openDialog()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<CustomMessageDialog *>(w); d && d->isVisible())
                return d;
        return nullptr;
    }
    // isVisibleTo(&list) tells whether each of the six delete buttons would show relative to the
    // list, so the lists never need to be shown on screen.
    static std::vector<bool> deleteButtons(PresetPointListBase &list)
    {
        std::vector<bool> shown;
        for (int i = 0; i < 6; ++i)
            shown.push_back(list.deleteButton(i)->isVisibleTo(&list));
        return shown;
    }
};

struct SlotCase
{
    const char *name;
    std::vector<std::pair<int, bool>> points; // index, with a picture path
    // The expected answers for slots 1 to 6 in order; they are also the expected visibility of
    // delete buttons 0 to 5 and of the strip's picture cards.
    std::vector<bool> occupied;               // slots 1..6
};

TEST_F(PresetListTest, SlotRuleKeepsGapsIgnoresOutOfRangeAndEmptyPaths)
{
    const QString a = picture("a.png", Qt::red);
    // Slot n counts as occupied only through the first entry whose idx is n, and only if that
    // entry has a non-empty path. idx 0 and 7 fall outside 1..6 and are dropped, and list order
    // does not matter: in the duplicate case, the empty first entry for 6 leaves slot 6 empty.
    const std::vector<SlotCase> cases = {
        {"gaps", {{2, true}, {5, true}}, {false, true, false, false, true, false}},
        {"out of range", {{0, true}, {7, true}, {3, true}}, {false, false, true, false, false, false}},
        {"empty path", {{1, false}, {4, true}}, {false, false, false, true, false, false}},
        {"first duplicate wins", {{6, false}, {6, true}}, {false, false, false, false, false, false}},
        {"unsorted", {{3, true}, {1, true}, {2, true}}, {true, true, true, false, false, false}},
    };
    // Both widget kinds follow the same rule, so each case is fed to a strip and a column alike.
    PresetPointHorizontalList strip;
    PresetPointVerticalList column;
    for (const SlotCase &c : cases) {
        SCOPED_TRACE(c.name);
        QList<presetPointInfo> list;
        for (const auto &p : c.points)
            list << point(p.first, p.second ? a : QString());
        std::vector<bool> occupied;
        for (int n = 1; n <= 6; ++n)
            occupied.push_back(PresetPointListBase::slotOccupied(&list, n));
        EXPECT_EQ(occupied, c.occupied);
        strip.setPresetPointList(&list);
        column.setPresetPointList(&list);
        EXPECT_EQ(deleteButtons(strip), c.occupied);
        EXPECT_EQ(deleteButtons(column), c.occupied);
        // Only the strip has picture cards, and a card shows exactly when its slot is occupied.
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(strip.pictureLabel(i)->isVisibleTo(&strip), bool(c.occupied[i]));
        // The widgets hold the list's address, so it is detached before the list goes out of scope
        // at the end of the turn.
        strip.setPresetPointList(nullptr);
        column.setPresetPointList(nullptr);
    }
    // With a null list, every delete button is hidden.
    EXPECT_EQ(deleteButtons(strip), std::vector<bool>(6, false));
    // Two entries for slot 2: position 1 (slot 2) gives the first entry's path, and position 0
    // (slot 1, empty) gives a null QString.
    QList<presetPointInfo> dup{point(2, a), point(2, path("b.png"))};
    strip.setPresetPointList(&dup);
    EXPECT_EQ(strip.getPresetPointImagePath(1), a);
    EXPECT_EQ(strip.getPresetPointImagePath(0), QString());
}

TEST_F(PresetListTest, StripCardsShowTheirPictureAndAFailedLoadLeavesAnEmptyCard)
{
    QList<presetPointInfo> list{point(3, picture("three.png", Qt::green))};
    PresetPointHorizontalList strip;
    strip.setPresetPointList(&list);
    const QPixmap shown = strip.pictureLabel(2)->picture();
    ASSERT_FALSE(shown.isNull());
    // 160 x 90 scaled by 1.3 fills 208 x 117 exactly, and pixel (100, 50) lies inside that area.
    EXPECT_EQ(shown.size(), QSize(208, 117)); // scaled into the card, aspect kept
    EXPECT_EQ(shown.toImage().pixelColor(100, 50), QColor(Qt::green));

    // The file went: the card and its delete button stay, without the old picture.
    list[0].localPath = path("gone.png");
    // Refresh rereads the list through the stored pointer. The slot stays occupied because
    // occupancy does not need the file to exist, only a non-empty path.
    strip.refreshDeletePresetPointBtn();
    EXPECT_TRUE(strip.pictureLabel(2)->isVisibleTo(&strip));
    EXPECT_TRUE(strip.deleteButton(2)->isVisibleTo(&strip));
    EXPECT_TRUE(strip.pictureLabel(2)->picture().isNull());
}

TEST_F(PresetListTest, StripClicksJumpAndMoveTheSelectionFrame)
{
    const QString a = picture("a.png", Qt::blue);
    QList<presetPointInfo> list{point(3, a), point(5, a)};
    PresetPointHorizontalList strip;
    // The spy is attached before any list is set, so the first press checks the no-list case.
    QSignalSpy jump(&strip, &PresetPointListBase::jumpPresetPointImage);
    // No list: pointer events are ignored.
    press(strip.pictureLabel(2));
    EXPECT_EQ(jump.count(), 0);

    strip.setPresetPointList(&list);
    // pictureLabel(2) is the card of slot 3; the signal carries the zero-based position 2, not idx
    // 3.
    press(strip.pictureLabel(2));
    ASSERT_EQ(jump.count(), 1);
    EXPECT_EQ(jump.at(0).at(0).toInt(), 2);
    auto frames = [&strip] {
        std::vector<bool> shown;
        for (int i = 0; i < 6; ++i)
            shown.push_back(strip.selectionFrame(i)->isVisibleTo(&strip));
        return shown;
    };
    // Exactly one selection frame shows, on the pressed card, and the next press moves it.
    EXPECT_EQ(frames(), std::vector<bool>({false, false, true, false, false, false}));
    press(strip.pictureLabel(4));
    EXPECT_EQ(jump.at(1).at(0).toInt(), 4);
    EXPECT_EQ(frames(), std::vector<bool>({false, false, false, false, true, false}));

    // The selected point deleted and the list refreshed: the frame stays until another click.
    list.removeLast();
    // removeLast dropped idx 5, the selected point, yet its frame is still shown.
    strip.refreshDeletePresetPointBtn();
    EXPECT_EQ(frames(), std::vector<bool>({false, false, false, false, true, false}));

    // Hovering a card sets the pointing-hand cursor on the strip itself, and leaving restores the
    // arrow.
    enter(strip.pictureLabel(2));
    EXPECT_EQ(strip.cursor().shape(), Qt::PointingHandCursor);
    leave(strip.pictureLabel(2));
    EXPECT_EQ(strip.cursor().shape(), Qt::ArrowCursor);
}

TEST_F(PresetListTest, ColumnClickOnAnEmptyRowJumpsButKeepsTheSelection)
{
    const QString a = picture("a.png", Qt::blue);
    // Points at idx 1 and 4 fill rows 0 and 3; row 1 is empty.
    QList<presetPointInfo> list{point(1, a), point(4, a)};
    PresetPointVerticalList column;
    column.setPresetPointList(&list);
    QSignalSpy jump(&column, &PresetPointListBase::jumpPresetPointImage);
    press(column.numberLabel(3));
    // The selected row's cell gets an opaque black background and the others 0.4 alpha, each keyed
    // by its widget_N object name.
    EXPECT_EQ(column.cell(3)->styleSheet(), "QWidget#widget_3 {background-color:rgba(0, 0, 0, 1);}");
    EXPECT_EQ(column.cell(0)->styleSheet(), "QWidget#widget_0 {background-color:rgba(0, 0, 0, 0.4);}");
    // A press on the empty row 1 still emits jump with 1, yet the opaque background stays on row
    // 3.
    press(column.numberLabel(1)); // empty row
    ASSERT_EQ(jump.count(), 2);
    EXPECT_EQ(jump.at(0).at(0).toInt(), 3);
    EXPECT_EQ(jump.at(1).at(0).toInt(), 1);
    EXPECT_EQ(column.cell(3)->styleSheet(), "QWidget#widget_3 {background-color:rgba(0, 0, 0, 1);}");
    EXPECT_EQ(column.cell(1)->styleSheet(), "QWidget#widget_1 {background-color:rgba(0, 0, 0, 0.4);}");
}

TEST_F(PresetListTest, DeleteAsksFirstAndOnlyAConfirmationEmits)
{
    const QString a = picture("a.png", Qt::blue);
    QList<presetPointInfo> list{point(4, a)};
    PresetPointHorizontalList strip;
    PresetPointVerticalList column;
    // Both list kinds go through the same steps by way of their common base.
    for (PresetPointListBase *listWidget : {static_cast<PresetPointListBase *>(&strip), static_cast<PresetPointListBase *>(&column)}) {
        SCOPED_TRACE(listWidget->objectName().toStdString());
        listWidget->setPresetPointList(&list);
        QSignalSpy deleted(listWidget, &PresetPointListBase::deletePresetPoint);

        // Delete button 3 belongs to slot 4, the only point.
        listWidget->deleteButton(3)->click();
        CustomMessageDialog *dialog = openDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->messageLabel()->text(), "是否删除预置点？");
        dialog->cancelButton()->click();
        // Runs pending deferred deletions now, so objects queued with deleteLater are destroyed
        // before the next checks, as they would be on the next event-loop turn.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(deleted.count(), 0);
        EXPECT_TRUE(listWidget->deleteButton(3)->isVisibleTo(listWidget));

        // Capture starts here, so it records only the confirmed round.
        velkor::test::LogCapture log;
        listWidget->deleteButton(3)->click();
        dialog = openDialog();
        ASSERT_NE(dialog, nullptr);
        dialog->confirmButton()->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(deleted.count(), 1);
        // The delete signal carries the point's idx, 4, whereas jump carries the zero-based
        // position.
        EXPECT_EQ(deleted.at(0).at(0).toInt(), 4);
        EXPECT_TRUE(log.contains("onBtnFunc 4"));
        // Once confirmed, the delete button hides at once and no dialog is left open.
        EXPECT_FALSE(listWidget->deleteButton(3)->isVisibleTo(listWidget));
        EXPECT_EQ(openDialog(), nullptr);
    }
    // The strip keeps the picture until the tile refreshes it.
    EXPECT_TRUE(strip.pictureLabel(3)->isVisibleTo(&strip));
}

// The question has no parent window: it opens over the window that holds the list (the main window
// in use), wherever that stands, and wholly on the screen.
TEST_F(PresetListTest, DeleteQuestionOpensOverTheListsWindowAndOnTheScreen)
{
    QList<presetPointInfo> list{point(4, picture("a.png", Qt::blue))};
    QWidget window;
    window.resize(1000, 700);
    // The window is the strip's parent, so the strip is destroyed with the window.
    auto *strip = new PresetPointHorizontalList(&window);
    strip->setPresetPointList(&list);
    window.show();
    // For each centre the helper yields, the window moves there, the question must lie over it,
    // and closeAndWait closes it so the next round finds its own box.
    for (const QPoint centre : velkor::test::askerCentres()) {
        SCOPED_TRACE(std::to_string(centre.x()) + "," + std::to_string(centre.y()));
        velkor::test::moveCentreTo(&window, centre);
        strip->deleteButton(3)->click();
        CustomMessageDialog *box = velkor::test::openMessageBox();
        ASSERT_NE(box, nullptr);
        velkor::test::expectPlacedOver(box, &window);
        velkor::test::closeAndWait(box);
    }
}

struct PlaceCase
{
    const char *name;
    QPoint at;
    QPoint expected;
};

TEST_F(PresetListTest, PopupSitsBesideTheRowAndStaysOnTheScreen)
{
    const QSize screen(1920, 1080), popup(640, 360);
    const QRect row(0, 0, 150, 36);
    // Each expectation matches a popup placed 5 px right of the row, with its centre on the row's
    // centre: for (100, 500), x = 100 + 150 + 5 = 255 and y = 500 + 18 - 180 = 338. If x + 640
    // would pass 1920, it goes 5 px left of the row: 1700 - 640 - 5 = 1055. At 1125, x is 1280 and
    // it ends exactly at 1920, so it stays right. y is clamped into 0..720: 838 becomes 720, -142
    // becomes 0, and 163 gives 1 unclamped.
    const std::vector<PlaceCase> cases = {
        {"right of the row, centred", QPoint(100, 500), QPoint(255, 338)},
        {"right edge: left of the row", QPoint(1700, 500), QPoint(1055, 338)},
        {"exactly fits on the right", QPoint(1125, 500), QPoint(1280, 338)},
        {"bottom edge", QPoint(100, 1000), QPoint(255, 720)},
        {"near the top", QPoint(100, 20), QPoint(255, 0)},
        {"middle gives y = 1", QPoint(100, 163), QPoint(255, 1)},
    };
    for (const PlaceCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PresetPointImageWidget::placement(c.at, row, popup, screen), c.expected);
    }
}

TEST_F(PresetListTest, PopupShowsAfterItsDelayOnlyWhileThePointerStays)
{
    const QString a = picture("a.png", Qt::yellow);
    // Point 2's file is never written, so loading its picture fails.
    QList<presetPointInfo> list{point(1, a), point(2, path("missing.png"))};
    // The list inside a tile, as the live tile holds it.
    QWidget tile;
    // The column sits inside a shown tile at (40, 30), offset by (5, 20), so its global position
    // differs from its local one.
    tile.setGeometry(40, 30, 640, 360);
    auto *columnInTile = new PresetPointVerticalList(&tile);
    PresetPointVerticalList &column = *columnInTile;
    column.move(5, 20);
    tile.show();
    column.setPresetPointList(&list);
    PresetPointImageWidget *popup = getPresetWidget();
    // Both calls return the same popup, so every list shares one instance.
    EXPECT_EQ(popup, getPresetWidget());
    // A 20 ms show delay keeps the wait short.
    popup->setShowDelay(20);

    // Entering row 0 sets idx at once, but the popup shows only after the delay.
    enter(column.numberLabel(0));
    EXPECT_EQ(popup->idx(), 0);
    EXPECT_FALSE(popup->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([popup] { return popup->isVisible(); }, 30000));
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    // The expected position comes from the row's global top-left, which is the column origin
    // mapped to the screen plus the cell's offset, with the cell's own rect as the row.
    EXPECT_EQ(popup->pos(), PresetPointImageWidget::placement(column.mapToGlobal(QPoint(0, 0)) + column.cell(0)->pos(),
                                                              column.cell(0)->rect(), popup->size(), screen))
        << "beside the row on the screen";
    EXPECT_FALSE(popup->label()->pixmap(Qt::ReturnByValue).isNull());
    leave(column.numberLabel(0));
    EXPECT_FALSE(popup->isVisible());
    // Leaving hides the popup and resets idx to -1.
    EXPECT_EQ(popup->idx(), -1);

    // Left before the delay ran out: never shown.
    enter(column.numberLabel(0));
    leave(column.numberLabel(0));
    // 80 ms is four times the delay, enough time for a pending show to fire had leave not
    // cancelled it.
    QTest::qWait(80);
    EXPECT_FALSE(popup->isVisible());

    // A picture that does not load: logged, and the old picture is not shown for this point.
    velkor::test::LogCapture log;
    enter(column.numberLabel(1));
    // The failure is logged on entering, before any delay. The label's pixmap is cleared instead
    // of keeping point 1's picture.
    EXPECT_TRUE(log.contains("Failed to load image"));
    EXPECT_TRUE(popup->label()->pixmap(Qt::ReturnByValue).isNull());
    leave(column.numberLabel(1));
}

} // namespace
