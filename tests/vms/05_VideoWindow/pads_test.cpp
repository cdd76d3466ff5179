// Split picker and filler, pan-tilt pad, digital zoom pad, lens bar and dormancy panel.
#include "05_VideoWindow/dormancybox.h"
#include "05_VideoWindow/screenselect.h"
#include "05_VideoWindow/videodigitalzoomwgt.h"
#include "05_VideoWindow/videodirectwgt.h"
#include "05_VideoWindow/videozoomfocuswgt.h"

#include "home_test.h"
#include "log_capture.h"
#include "qvplayer.h"
#include "tilecontrols_support.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>

#include <string>
#include <vector>

using tilectl_test::button;
using tilectl_test::iconOf;
using tilectl_test::rowNames;

namespace {

class PadsTest : public velkor::test::HomeTest
{
protected:
    void SetUp() override
    {
        HomeTest::SetUp();
        copyResources();
    }
};

// --- split picker and filler ---

TEST_F(PadsTest, PickerMarksItsLayoutAndReportsClicksAfterClosingTheToolBox)
{
    // CHANNEL_1 starts the picker with the first layout marked: button 0 carries the selected icon
    // and the other four the plain one.
    ScreenSelect picker(nullptr, CHANNEL_1, "videoBtn7");
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(picker.button(i)->property("iconPath").toString(), ScreenSelect::iconOf(i, i == 0));
    EXPECT_EQ(ScreenSelect::iconOf(3, true), ":/image-velkor/16_split_pick.png");
    // getVideoSelectStatus is true while the picker is hidden and false while it is shown, as the
    // toggle test below confirms.
    EXPECT_TRUE(picker.getVideoSelectStatus());
    EXPECT_TRUE(picker.windowFlags().testFlag(Qt::Tool));

    std::vector<std::string> heard;
    QObject::connect(&picker, &ScreenSelect::closeToolBox, [&heard] { heard.push_back("close"); });
    QObject::connect(&picker, &ScreenSelect::sendScreenIdx, [&heard](int n) { heard.push_back("idx" + std::to_string(n)); });
    // The click emits closeToolBox before sendScreenIdx, so listeners see the tool box closed
    // before the new layout index arrives.
    picker.button(3)->click();
    EXPECT_EQ(heard, std::vector<std::string>({"close", "idx3"}));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(picker.button(i)->property("iconPath").toString(), ScreenSelect::iconOf(i, i == 3));
    EXPECT_TRUE(picker.getVideoSelectStatus()); // hidden it stays hidden

    velkor::test::LogCapture log;
    heard.clear();
    // Index 7 is beyond the five buttons: the picker logs the error, still emits closeToolBox but
    // no index, and unmarks every button.
    picker.onBtnFunc(7);
    EXPECT_TRUE(log.contains("err number : 7"));
    EXPECT_EQ(heard, std::vector<std::string>({"close"}));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(picker.button(i)->property("iconPath").toString(), ScreenSelect::iconOf(i, false));
}

TEST_F(PadsTest, PickerTogglesAndThePlaybackFormOffersOneAndFour)
{
    ScreenSelect picker(nullptr, CHANNEL_1, "videoBtn7");
    // videoSelectHide toggles: the first call shows the picker and the second hides it again.
    picker.videoSelectHide();
    EXPECT_TRUE(picker.isVisible());
    EXPECT_FALSE(picker.getVideoSelectStatus());
    picker.videoSelectHide();
    EXPECT_FALSE(picker.isVisible());
    EXPECT_TRUE(picker.getVideoSelectStatus());

    // The playback form keeps only the first two layouts visible; switching back to preview shows
    // all five.
    picker.isPreview(false);
    std::vector<bool> visible;
    for (int i = 0; i < 5; ++i)
        visible.push_back(picker.button(i)->isVisibleTo(&picker));
    EXPECT_EQ(visible, std::vector<bool>({true, true, false, false, false}));
    picker.isPreview(true);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(picker.button(i)->isVisibleTo(&picker));
}

// A choice closes the picker, and so does Escape, wherever the keyboard focus is: the picker takes
// no window focus of its own.
TEST_F(PadsTest, PickerClosesAfterAChoiceAndOnEscape)
{
    ScreenSelect picker(nullptr, CHANNEL_1, "videoBtn7");
    QWidget main;
    auto *edit = new QLineEdit(&main);
    main.show();
    QApplication::setActiveWindow(&main);
    edit->setFocus(Qt::OtherFocusReason);
    int chosen = -1;
    QObject::connect(&picker, &ScreenSelect::sendScreenIdx, [&chosen](int n) { chosen = n; });

    picker.videoSelectHide();
    ASSERT_TRUE(picker.isVisible());
    QTest::mouseClick(picker.button(2), Qt::LeftButton);
    EXPECT_EQ(chosen, 2);
    EXPECT_FALSE(picker.isVisible());
    EXPECT_TRUE(picker.getVideoSelectStatus());

    picker.videoSelectHide();
    ASSERT_TRUE(picker.isVisible());
    // Ordinary keys still reach the focused line edit, which receives "a"; only Escape is caught,
    // even though the picker has no focus.
    QTest::keyClick(edit, Qt::Key_A);
    EXPECT_TRUE(picker.isVisible()) << "other keys leave it open";
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_FALSE(picker.isVisible());
    EXPECT_TRUE(picker.getVideoSelectStatus());
    EXPECT_EQ(edit->text(), "a");

    picker.videoSelectHide(); // the next toggle shows it again
    EXPECT_TRUE(picker.isVisible());
}

TEST_F(PadsTest, PickerHidesWhenFocusMovesToAnotherWindow)
{
    ScreenSelect picker(nullptr, CHANNEL_4, "videoBtn7");
    QWidget other;
    auto *edit = new QLineEdit(&other);
    other.show();
    picker.videoSelectHide();
    ASSERT_FALSE(picker.getVideoSelectStatus());
    QTest::qWait(150); // the focus watch is armed 100 ms after showing
    QApplication::setActiveWindow(&other);
    edit->setFocus(Qt::OtherFocusReason);
    // Activating another window and moving focus there hides the picker by itself, with no toggle
    // call.
    EXPECT_TRUE(QTest::qWaitFor([&] { return picker.getVideoSelectStatus(); }, 30000));
    EXPECT_FALSE(picker.isVisible());
    picker.videoSelectHide(); // shows again
    EXPECT_TRUE(picker.isVisible());
}

TEST_F(PadsTest, FillerRefusesDropsAndPaintsItsText)
{
    FillLab filler;
    filler.resize(200, 120);
    QMimeData mime;
    mime.setText("iot_cam_1_0_");
    // Text plus a custom format, so the drag being refused is not an empty one.
    mime.setData("dropData_t", QByteArray(16, 'x'));
    // Even when the drag is delivered to it, the filler refuses it.
    filler.setAcceptDrops(true);
    QDragEnterEvent enter(QPoint(10, 10), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // The event is accepted before delivery, so a false result shows the filler's handler turned
    // it down.
    enter.accept();
    QCoreApplication::sendEvent(&filler, &enter);
    EXPECT_FALSE(enter.isAccepted());

    // The text sits in the middle of the black cell: white pixels there, none near the corners.
    const QImage image = filler.grab().toImage();
    // Scans a rectangle for any pixel brighter than mid-grey (qGray above 128), which is how the
    // white text on the black cell is detected.
    auto whiteIn = [&image](QRect r) {
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (qGray(image.pixel(x, y)) > 128)
                    return true;
        return false;
    };
    // The 200×120 cell's centre is (100, 60); this band spans x 60–139 and y 50–69 around it,
    // while the second box sits in the top-left corner.
    EXPECT_TRUE(whiteIn(QRect(60, 50, 80, 20)));
    EXPECT_FALSE(whiteIn(QRect(5, 5, 40, 30)));
}

// --- pan-tilt pad ---

struct PadKey
{
    const char *key;
    // Direction code emitted to a LAN camera. Left and right are swapped between the LAN and cloud
    // codes, while up and down agree.
    int lanCode;
    int cloudCode;
};

const PadKey kKeys[] = {{"upBtn", 3, 3}, {"downBtn", 4, 4}, {"leftBtn", 2, 1}, {"rightBtn", 1, 2}};

TEST_F(PadsTest, PanTiltKeysSendTheirCodeThenStopToTheRightTarget)
{
    VideoDirectWgt pad;
    pad.show();
    int lanObject = 0;
    // A non-null address used only as an identity: the test compares the pointer the signal
    // carries against it.
    auto *lan = reinterpret_cast<CameraDevice *>(&lanObject);
    QVPlayer cloud;
    QSignalSpy lanSpy(&pad, &VideoDirectWgt::ptzAction);
    QSignalSpy cloudSpy(&pad, &VideoDirectWgt::ptzIotAction);
    for (const PadKey &k : kKeys) {
        SCOPED_TRACE(k.key);
        QPushButton *key = button(&pad, k.key);
        // Cloud target: its own horizontal codes.
        pad.setSelectCam(nullptr);
        pad.setSelectIot(&cloud);
        cloudSpy.clear();
        QTest::mouseClick(key, Qt::LeftButton);
        // A click is a press and then a release, giving the direction code on press and then 0 to
        // stop.
        ASSERT_EQ(cloudSpy.count(), 2);
        EXPECT_EQ(cloudSpy.at(0).at(0).toInt(), k.cloudCode);
        EXPECT_EQ(cloudSpy.at(1).at(0).toInt(), 0);
        EXPECT_EQ(cloudSpy.at(0).at(1).value<QVPlayer *>(), &cloud);
        // Both targets: the LAN camera wins.
        pad.setSelectCam(lan);
        lanSpy.clear();
        cloudSpy.clear();
        QTest::mouseClick(key, Qt::LeftButton);
        ASSERT_EQ(lanSpy.count(), 2);
        EXPECT_EQ(lanSpy.at(0).at(0).toInt(), k.lanCode);
        EXPECT_EQ(lanSpy.at(1).at(0).toInt(), 0);
        EXPECT_EQ(lanSpy.at(0).at(1).value<CameraDevice *>(), lan);
        EXPECT_EQ(cloudSpy.count(), 0);
        // Neither: nothing.
        pad.setSelectCam(nullptr);
        pad.setSelectIot(nullptr);
        lanSpy.clear();
        QTest::mouseClick(key, Qt::LeftButton);
        EXPECT_EQ(lanSpy.count() + cloudSpy.count(), 0);
    }
}

TEST_F(PadsTest, HeldPanTiltKeyRepeatsUntilReleased)
{
    VideoDirectWgt pad;
    // A 10 ms repeat keeps the wait for four emissions short.
    pad.setRepeatInterval(10);
    pad.show();
    int lanObject = 0;
    pad.setSelectCam(reinterpret_cast<CameraDevice *>(&lanObject));
    QSignalSpy spy(&pad, &VideoDirectWgt::ptzAction);
    // leftBtn sends LAN code 2 per kKeys, the value checked for every repeat below.
    QPushButton *rightArrow = button(&pad, "leftBtn");
    QTest::mousePress(rightArrow, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&spy] { return spy.count() >= 4; }, 30000));
    QTest::mouseRelease(rightArrow, Qt::LeftButton);
    const int sent = spy.count();
    // Every emission before the last repeats the direction; the last one, sent on release, is the
    // stop code 0.
    for (int i = 0; i < sent - 1; ++i)
        EXPECT_EQ(spy.at(i).at(0).toInt(), 2);
    EXPECT_EQ(spy.at(sent - 1).at(0).toInt(), 0);
    // Waiting five repeat intervals shows the repeat timer stopped with the release.
    QTest::qWait(50);
    EXPECT_EQ(spy.count(), sent); // nothing after the release
}

// --- digital zoom pad ---

TEST_F(PadsTest, ZoomPadStepsOnPressRepeatsWhileHeldAndMeasuresItsButtons)
{
    VideoDigitalZoomWgt pad;
    pad.setRepeatInterval(10);
    pad.show();
    QSignalSpy steps(&pad, &VideoDigitalZoomWgt::DigitalZoomAction);
    QSignalSpy closed(&pad, &VideoDigitalZoomWgt::DigitalZoomWidgetClosed);

    // Zoom in emits step 0 and zoom out step 1; a quick click gives exactly one step, sent on
    // press.
    QTest::mouseClick(button(&pad, "zoomInBtn"), Qt::LeftButton);
    ASSERT_EQ(steps.count(), 1);
    EXPECT_EQ(steps.at(0).at(0).toInt(), 0);

    steps.clear();
    QTest::mousePress(button(&pad, "zoomOutBtn"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&steps] { return steps.count() >= 4; }, 30000));
    QTest::mouseRelease(button(&pad, "zoomOutBtn"), Qt::LeftButton);
    const int sent = steps.count();
    // Unlike the pan-tilt pad, every emission is the step itself, and there is no stop code on
    // release.
    for (int i = 0; i < sent; ++i)
        EXPECT_EQ(steps.at(i).at(0).toInt(), 1);
    QTest::qWait(50);
    EXPECT_EQ(steps.count(), sent); // release emits nothing

    button(&pad, "closeBtn")->click();
    EXPECT_EQ(closed.count(), 1);
    // The close button only emits DigitalZoomWidgetClosed; hiding the pad is left to whoever
    // receives it.
    EXPECT_TRUE(pad.isVisible());

    // Hiding the close button takes 42 off the width, from 132 to 90, the same step per button as
    // the lens bar; the height stays 50.
    pad.adjustWidthOnButtons();
    EXPECT_EQ(pad.size(), QSize(132, 50));
    button(&pad, "closeBtn")->hide();
    pad.adjustWidthOnButtons();
    EXPECT_EQ(pad.size(), QSize(90, 50));
    // No translator is installed in this test, so the tooltip is the untranslated Chinese text.
    EXPECT_EQ(button(&pad, "zoomInBtn")->toolTip(), "放大");
}

// --- zoom and focus bar ---

struct LensCase
{
    // Whether the collect and list preset buttons are added to the row.
    bool preset;
    // Whether the watch-tower button is added to the row.
    bool watch;
    QStringList row;
    // Expected width is 6 plus 42 per visible button, e.g. 6 + 5 × 42 = 216 for the fixed five and
    // 6 + 8 × 42 = 342 with all three extras.
    int width;
};

TEST_F(PadsTest, LensBarRowOrderAndWidthFollowTheSupportFlags)
{
    VideoZoomFocusWgt bar;
    const QStringList fixed = {"focusInBtn", "focusOutBtn", "zoomInBtn", "zoomOutBtn", "ptzCloseBtn"};
    const std::vector<LensCase> cases = {
        {false, false, fixed, 216},
        {true, false, QStringList({"collectPresetPointBtn", "presetPointListBtn"}) + fixed, 300},
        {false, true, QStringList({"watchTowerPositionBtn"}) + fixed, 258},
        {true, true, QStringList({"collectPresetPointBtn", "presetPointListBtn", "watchTowerPositionBtn"}) + fixed, 342},
    };
    for (const LensCase &c : cases) {
        SCOPED_TRACE(std::to_string(c.preset) + std::to_string(c.watch));
        // Hidden first, so the measurement below counts no button as visible and gives the bare 6.
        bar.hide();
        bar.isSupportPresetPointAndWatchTower(c.preset, c.watch);
        // The extras go before the fixed buttons, in the order collect, list, watch tower.
        EXPECT_EQ(rowNames(bar.findChild<QHBoxLayout *>("horizontalLayout_2")), c.row);
        bar.adjustWidthOnButtons();
        EXPECT_EQ(bar.size(), QSize(6, 50)); // hidden: no visible button counts
        bar.show();
        bar.adjustWidthOnButtons();
        EXPECT_EQ(bar.size(), QSize(c.width, 50));
    }
}

TEST_F(PadsTest, LensButtonsSendTheirCodeWhileHeldAndTheOthersOnlyTheirSignal)
{
    VideoZoomFocusWgt bar;
    bar.isSupportPresetPointAndWatchTower(true, true);
    bar.show();
    QSignalSpy codes(&bar, &VideoZoomFocusWgt::zoomFocusAction);
    const std::vector<std::pair<const char *, int>> lens = {{"zoomInBtn", 1}, {"zoomOutBtn", 2}, {"focusInBtn", 3}, {"focusOutBtn", 4}};
    for (const auto &l : lens) {
        SCOPED_TRACE(l.first);
        codes.clear();
        // Lens codes are zoom in 1, zoom out 2, focus in 3 and focus out 4, emitted on press; the
        // release emits 0.
        QTest::mousePress(button(&bar, l.first), Qt::LeftButton);
        ASSERT_EQ(codes.count(), 1);
        EXPECT_EQ(codes.at(0).at(0).toInt(), l.second);
        QTest::mouseRelease(button(&bar, l.first), Qt::LeftButton);
        ASSERT_EQ(codes.count(), 2);
        EXPECT_EQ(codes.at(1).at(0).toInt(), 0);
    }
    codes.clear();
    // Each of these buttons fires only its own signal, and the final check shows none of them
    // sends a lens code.
    const std::vector<std::pair<const char *, void (VideoZoomFocusWgt::*)()>> plain = {
        {"collectPresetPointBtn", &VideoZoomFocusWgt::collectPresetPointBtnPress},
        {"presetPointListBtn", &VideoZoomFocusWgt::presetPointListBtnPress},
        {"watchTowerPositionBtn", &VideoZoomFocusWgt::watchTowerPositionBtnPress},
        {"ptzCloseBtn", &VideoZoomFocusWgt::closeBtnPress},
    };
    for (const auto &p : plain) {
        SCOPED_TRACE(p.first);
        QSignalSpy spy(&bar, p.second);
        QTest::mouseClick(button(&bar, p.first), Qt::LeftButton);
        EXPECT_EQ(spy.count(), 1);
    }
    EXPECT_EQ(codes.count(), 0);
}

TEST_F(PadsTest, LensBarWithoutItsSheetKeepsButtonSheets)
{
    // With the bar's own style sheet file removed, the bar ends up with an empty sheet, while each
    // button keeps the sheet set on it directly.
    QFile::remove(path("qss/VideoZoomFocusWgt.qss"));
    VideoZoomFocusWgt bar;
    EXPECT_TRUE(bar.styleSheet().isEmpty());
    EXPECT_TRUE(button(&bar, "zoomInBtn")->styleSheet().contains("border-style:none"));
}

// --- dormancy panel ---

TEST_F(PadsTest, DormancyTimeTexts)
{
    // Under an hour the text is MM:SS, and from 3600 s it is HH:MM:SS. It stops at 99:59:59, so
    // 360000 s, which is 100 hours, shows the cap.
    const std::vector<std::pair<int, const char *>> cases = {
        {0, "00:00"},       {59, "00:59"},       {60, "01:00"},       {3599, "59:59"},     {3600, "01:00:00"},
        {35999, "09:59:59"}, {36000, "10:00:00"}, {359999, "99:59:59"}, {360000, "99:59:59"}};
    DormancyBox box;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.first);
        EXPECT_EQ(DormancyBox::timeText(c.first), c.second);
        box.setDormancyTime(c.first);
        EXPECT_EQ(box.shownText(), c.second);
        // The panel's width follows its time label: the label width plus a fixed 62.
        EXPECT_EQ(box.width(), box.findChild<QLabel *>("label_3")->width() + 62);
    }
}

TEST_F(PadsTest, DormancyCounterGrowsOnlyByItsOwnTicks)
{
    DormancyBox box;
    QSignalSpy wake(&box, &DormancyBox::wakeUpSignal);
    EXPECT_EQ(box.dormancySeconds, 0);
    box.dormancySeconds = 58;
    // With no argument, setDormancyTime adds one second to the counter and shows it, so 58 becomes
    // 59, shown as "00:59".
    box.setDormancyTime();
    EXPECT_EQ(box.shownText(), "00:59");
    box.setDormancyTime(7200); // the always-on time: shown, not counted
    EXPECT_EQ(box.shownText(), "02:00:00");
    EXPECT_EQ(box.dormancySeconds, 59);
    // initDormancyTime resets only the text; the counter keeps 59, so the next tick shows 60 s as
    // "01:00".
    box.initDormancyTime();
    EXPECT_EQ(box.shownText(), "00:00");
    EXPECT_EQ(box.dormancySeconds, 59);
    box.setDormancyTime();
    EXPECT_EQ(box.shownText(), "01:00");
    const QLabel *label = box.findChild<QLabel *>("label_3");
    // The label is sized exactly to its text's advance in its own font, which in turn sets the
    // panel width checked earlier.
    EXPECT_EQ(label->width(), QFontMetrics(label->font()).horizontalAdvance("01:00"));
    EXPECT_EQ(label->toolTip(), "已休眠时间");

    box.setVisible(true);
    EXPECT_TRUE(box.isVisible());
    // The wake button emits wakeUpSignal once per click.
    button(&box, "pushButton_11")->click();
    EXPECT_EQ(wake.count(), 1);
    box.setVisible(false);
    EXPECT_FALSE(box.isVisible());
}

} // namespace

namespace {

// The English file carries every tooltip and caption of the tile controls.
TEST_F(PadsTest, EnglishTextsOfTheTileControls)
{
    QTranslator english;
    // Loaded from the compiled-in resource; the test stops here if the file is missing, rather
    // than failing on each lookup.
    ASSERT_TRUE(english.load(":/Translations/lang_English.qm"));
    QCoreApplication::installTranslator(&english);
    // Each entry gives the translation context (a class name), the Chinese text and the expected
    // English.
    const std::vector<std::tuple<const char *, const char *, const char *>> texts = {
        {"VideoContrlBox", "相机翻转", "Flip"},
        {"VideoContrlBox", "全彩夜视", "Full Color Night Vision"},
        {"VideoContrlBox", "实时", "Real Time"},
        {"VideoDigitalZoomWgt", "退出", "Exit"},
        {"VideoZoomFocusWgt", "展开/收起预置点列表", "Expand/collapse preset point list"},
        {"DormancyBox", "已休眠时间", "Sleep time"},
        {"WatchTowerPosition", "预置点编号", "Preset point number"},
    };
    for (const auto &t : texts)
        EXPECT_EQ(QCoreApplication::translate(std::get<0>(t), std::get<1>(t)), QString(std::get<2>(t)));
    VideoZoomFocusWgt bar;
    // A widget built while the translator is installed shows English, so the check covers the
    // widget texts and not only the lookup.
    EXPECT_EQ(button(&bar, "focusInBtn")->toolTip(), "Increased focal length");
    // Removed again so that the other tests, which expect the Chinese texts, do not depend on the
    // order tests run in.
    QCoreApplication::removeTranslator(&english);
}

} // namespace
