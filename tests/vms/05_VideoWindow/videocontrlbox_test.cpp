// The tile control bar: button sets by capability, widths, state icons, signal order and the
// record clock.
#include "05_VideoWindow/videocontrlbox.h"

#include "home_test.h"
#include "qvemu_control.h"
#include "qvplayer.h"
#include "tilecontrols_support.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalSpy>

#include <cstring>
#include <string>
#include <vector>

using tilectl_test::button;
using tilectl_test::iconOf;
using tilectl_test::rowNames;

namespace {

// The bar's row for a serial depends on these caps, because the device records built below carry
// only the serial and the control flag.
const char kFixture[] = R"({
  "accounts": [{"account": "bar@test", "password": "bar-pw-1", "userId": 7101}],
  "devices": [
    {"list": 0, "serial": "FULL", "deviceId": 1, "caps": {"ptz": 1, "moc": 1}},
    {"list": 0, "serial": "PLAIN", "deviceId": 2},
    {"list": 0, "serial": "DUO", "deviceId": 3, "caps": {"msc": 2, "pet": 1, "moc": 1}},
    {"list": 0, "serial": "PTZ2", "deviceId": 4, "caps": {"ptz": 2}},
    {"list": 0, "serial": "ALL", "deviceId": 5, "caps": {"ptz": 1, "moc": 1, "msc": 2, "pet": 1}}
  ]
})";

// Each test gets a fresh bar with no parent, deleted in TearDown before the base tear-down runs.
class ControlBarTest : public velkor::test::HomeTest
{
protected:
    void SetUp() override
    {
        HomeTest::SetUp();
        copyResources();
        // If the fixture does not load, SetUp stops here, before any bar is made.
        ASSERT_TRUE(qvemu::control().loadFixture(kFixture));
        bar = new VideoContrlBox(nullptr);
    }
    void TearDown() override
    {
        delete bar;
        HomeTest::TearDown();
    }
    // rowNames lists every widget the layout holds, shown or hidden, so row() gives the layout's
    // membership in order; visibility is checked separately.
    QStringList row() const { return rowNames(bar->findChild<QHBoxLayout *>("horizontalLayout")); }

    VideoContrlBox *bar = nullptr;
};

// A zero-initialised record with only the serial and allowControl set.
QVDevice record(const char *serial, bool allowControl)
{
    QVDevice device{};
    std::strcpy(device.snNum, serial);
    device.caps.allowControl = allowControl ? 1 : 0;
    return device;
}

struct CloudCase
{
    const char *serial;
    bool control;
    bool aov;
    bool reduced;
    QStringList row;
    // control sets allowControl, aov is applied with setAovMode before the rebuild, reduced is
    // passed to setPreIndex, and width is expected with a height of 50.
    int width;
};

TEST_F(ControlBarTest, CloudBarFollowsCapabilitiesAndMeasuresItsVisibleButtons)
{
    // The AOV button counts as wide as definition: DUO with AOV is 28 x 6 + 46 x 2 + 14 x 8 + 6 =
    // 378. FULL with nine buttons is 28 x 8 + 46 + 14 x 9 + 6 = 402. Reduced rows have no wide
    // button: 28 x 2 + 14 x 2 + 6 = 90.
    const std::vector<CloudCase> cases = {
        // Flip, day/night, definition, zoom, snapshot, recording, talk: 28 x 6 + 46 + 14 x 7 + 6.
        {"PLAIN", true, false, false,
         {"pushButton", "pushButton_2", "pushButton_3", "pushButton_4", "pushButton_7", "pushButton_8", "pushButton_9"}, 318},
        {"FULL", true, false, false,
         {"pushButton", "pushButton_2", "pushButton_3", "pushButton_4", "pushButton_5", "pushButton_6", "pushButton_7",
          "pushButton_8", "pushButton_9"}, 402},
        // No control: no flip, day/night or microphone, whatever the capabilities.
        {"FULL", false, false, false,
         {"pushButton_3", "pushButton_4", "pushButton_6", "pushButton_7", "pushButton_8", "pushButton_9"}, 276},
        {"PTZ2", false, false, false,
         {"pushButton_3", "pushButton_4", "pushButton_6", "pushButton_7", "pushButton_8", "pushButton_9"}, 276},
        // AOV right after definition; lens swap and pet feeding last.
        {"DUO", false, true, false,
         {"pushButton_3", "pushButton_10", "pushButton_4", "pushButton_7", "pushButton_8", "pushButton_9", "pushButton_11",
          "pushButton_12"}, 378},
        {"DUO", true, false, true, {"pushButton_4", "pushButton_11"}, 90},
        {"PLAIN", true, true, true, {"pushButton_4"}, 48},
        // Every button: wider than the form's 458 px, and still whole.
        {"ALL", true, true, false,
         {"pushButton", "pushButton_2", "pushButton_3", "pushButton_10", "pushButton_4", "pushButton_5", "pushButton_6",
          "pushButton_7", "pushButton_8", "pushButton_9", "pushButton_11", "pushButton_12"}, 546},
    };
    for (const CloudCase &c : cases) {
        SCOPED_TRACE(std::string(c.serial) + (c.control ? " control" : "") + (c.aov ? " aov" : "") + (c.reduced ? " reduced" : ""));
        QVDevice device = record(c.serial, c.control);
        // The bar is rebuilt while hidden and measured only after it is shown.
        bar->hide();
        bar->setAovMode(c.aov);
        bar->setPreIndex(3, c.reduced, 0, &device);
        EXPECT_EQ(row(), c.row);
        bar->show();
        bar->adjustWidthBasedOnButtons();
        EXPECT_EQ(bar->size(), QSize(c.width, 50));
        // Every button of the row lies whole inside the bar, the last one 10 px from its end.
        auto *layout = bar->findChild<QHBoxLayout *>("horizontalLayout");
        // activate makes the layout set its children's geometry now instead of on a later event,
        // so the reads below see the new row.
        layout->activate();
        for (const QString &name : c.row) {
            const QWidget *b = bar->findChild<QWidget *>(name);
            EXPECT_GE(b->geometry().left(), 0) << qPrintable(name);
            EXPECT_LE(b->geometry().right(), bar->width() - 1) << qPrintable(name);
        }
        EXPECT_EQ(bar->findChild<QWidget *>(c.row.last())->geometry().right(), bar->width() - 11);
        // The channel labels belong only to the LAN bar and stay hidden in every cloud row.
        for (const char *hidden : {"label", "label_2"})
            EXPECT_FALSE(bar->findChild<QLabel *>(hidden)->isVisible());
    }
}

TEST_F(ControlBarTest, LanBarShowsItsChannelAndFixedSizes)
{
    // The channel label shows the third argument plus one: 0 gives CH1 and 15 gives CH16.
    bar->setChIndex(2, false, 0, 1);
    EXPECT_EQ(bar->findChild<QLabel *>("label")->text(), "CH1");
    EXPECT_EQ(row(), QStringList({"label", "label_2", "pushButton", "pushButton_2", "pushButton_3", "pushButton_4",
                                  "pushButton_12", "pushButton_5", "pushButton_6", "pushButton_7", "pushButton_8"}));
    // The LAN bar's size here is a fixed 399 x 50; adjustWidthBasedOnButtons is not called.
    EXPECT_EQ(bar->size(), QSize(399, 50));

    bar->setAovMode(true);
    bar->setChIndex(2, false, 15, 0);
    EXPECT_EQ(bar->findChild<QLabel *>("label")->text(), "CH16");
    // Compared with the first call, pushButton_10 joins after pushButton_3 and pushButton_6 is
    // gone.
    EXPECT_EQ(row(), QStringList({"label", "label_2", "pushButton", "pushButton_2", "pushButton_3", "pushButton_10",
                                  "pushButton_4", "pushButton_12", "pushButton_5", "pushButton_7", "pushButton_8"}));

    // A second argument of true cuts the row to pushButton_4 and the bar to 50 x 50.
    bar->setChIndex(2, true, 0, 1);
    EXPECT_EQ(row(), QStringList({"pushButton_4"}));
    EXPECT_EQ(bar->size(), QSize(50, 50));

    // With the microphone flag: talk is there, the microphone is in the row but hidden when off.
    bar->setAovMode(false);
    // A fifth argument of 0 puts pushButton_5 in the row but leaves it hidden, and pushButton_9
    // joins at the end.
    bar->setChIndex(2, false, 1, 1, 0);
    EXPECT_EQ(row(), QStringList({"label", "label_2", "pushButton", "pushButton_2", "pushButton_3", "pushButton_4",
                                  "pushButton_5", "pushButton_6", "pushButton_7", "pushButton_8", "pushButton_9"}));
    EXPECT_FALSE(button(bar, "pushButton_5")->isVisibleTo(bar));
    bar->setChIndex(2, true, 1, 1, 1);
    // With the second argument true and the fifth 1, only the channel label remains.
    EXPECT_EQ(row(), QStringList({"label"}));
}

TEST_F(ControlBarTest, FreshBarHidesZoomAndPanTiltAndHasItsTooltips)
{
    // Before any set-up, zoom and pan-tilt are hidden while talk is visible; of the two cursors
    // checked, only the snapshot button's is the pointing hand.
    EXPECT_FALSE(button(bar, "pushButton_4")->isVisibleTo(bar));
    EXPECT_FALSE(button(bar, "pushButton_6")->isVisibleTo(bar));
    EXPECT_TRUE(button(bar, "pushButton_9")->isVisibleTo(bar));
    EXPECT_EQ(button(bar, "pushButton")->toolTip(), "相机翻转");
    EXPECT_EQ(button(bar, "pushButton_11")->toolTip(), "双目交换");
    EXPECT_EQ(button(bar, "pushButton_4")->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(button(bar, "pushButton_7")->cursor().shape(), Qt::PointingHandCursor);
    // An overlay of the tile: neither it nor a button of it takes the keyboard focus.
    EXPECT_EQ(bar->focusPolicy(), Qt::NoFocus);
    for (QPushButton *b : bar->findChildren<QPushButton *>())
        EXPECT_EQ(b->focusPolicy(), Qt::NoFocus) << b->objectName().toStdString();
    // The bar's own style sheet carries the translucent black background.
    EXPECT_TRUE(bar->styleSheet().contains("rgba(0, 0, 0, 0.4)"));
}

struct StateCase
{
    const char *slot;
    int value;
    const char *button;
    const char *icon; // null: unchanged
    // A null icon or tooltip means the value must leave that part as it was.
    const char *tip;  // null: unchanged
};

TEST_F(ControlBarTest, StateSlotsSetIconsAndTooltipsAndIgnoreUnknownValues)
{
    // The cases run in order on one bar, so "unchanged" compares with what the previous case left.
    // Value 6 must keep what 5 set, 4 must keep what 3 set for definition, and 7 must keep what 1
    // set for AOV.
    const std::vector<StateCase> cases = {
        {"changeDayNightMode", 0, "pushButton_2", ":/image/video_player_sun_unpick.png", "日夜模式"},
        {"changeDayNightMode", 1, "pushButton_2", ":/image/video_player_moon_unpick.png", "日夜模式"},
        {"changeDayNightMode", 3, "pushButton_2", ":/image/intelligent_night_vision.png", "智能夜视"},
        {"changeDayNightMode", 4, "pushButton_2", ":/image/full_color_night_vision.png", "全彩夜视"},
        {"changeDayNightMode", 5, "pushButton_2", ":/image/black_white_night_vision.png", "黑白夜视"},
        {"changeDayNightMode", 6, "pushButton_2", nullptr, nullptr},
        {"changeDayNightMode", 2, "pushButton_2", ":/image/video_player_auto_unpick.png", "日夜模式"},
        {"changeDefinitioStat", 1, "pushButton_3", ":/image/video_player_hd_unpick.png", "高清"},
        {"changeDefinitioStat", 2, "pushButton_3", ":/image/video_player_fhd_unpick.png", "超清"},
        {"changeDefinitioStat", 3, "pushButton_3", ":/image/video_player_uhd_unpick.png", "超高清"},
        {"changeDefinitioStat", 4, "pushButton_3", nullptr, nullptr},
        {"changeDefinitioStat", 5, "pushButton_3", ":/image/video_player_auto_d_unpick.png", "自动"},
        {"changeDefinitioStat", 0, "pushButton_3", ":/image/video_player_sd_unpick.png", "标清"},
        {"changeMicState", 0, "pushButton_5", ":/image/video_player_mic_close_unpick.png", nullptr},
        {"changeMicState", 2, "pushButton_5", ":/image/video_player_mic_open_unpick.png", nullptr},
        {"changeRecordingState", 1, "pushButton_8", ":/image/record_pick.png", nullptr},
        {"changeRecordingState", 0, "pushButton_8", ":/image/record_unpick.png", nullptr},
        {"changeVoiceState", 1, "pushButton_9", ":/image/video_player_intercom_open_pick.png", nullptr},
        {"changeVoiceState", 0, "pushButton_9", ":/image/video_player_intercom_open_unpick.png", nullptr},
        {"changeAovPlayMode", 1, "pushButton_10", ":/image/realtime_unpick.png", "实时"},
        {"changeAovPlayMode", 7, "pushButton_10", nullptr, nullptr},
        {"changeAovPlayMode", 0, "pushButton_10", ":/image/savedata_unpick.png", "省流"},
    };
    for (const StateCase &c : cases) {
        SCOPED_TRACE(std::string(c.slot) + " " + std::to_string(c.value));
        QPushButton *b = button(bar, c.button);
        // The state is captured before the call, so an ignored value can be compared against it.
        const QString iconBefore = iconOf(bar, c.button), tipBefore = b->toolTip();
        const std::string slot(c.slot);
        // The grid connects the state slots by their signatures as text.
        if (slot == "changeRecordingState" || slot == "changeVoiceState")
            ASSERT_TRUE(QMetaObject::invokeMethod(bar, c.slot, Q_ARG(bool, c.value != 0)));
        else if (slot == "changeAovPlayMode")
            bar->changeAovPlayMode(c.value);
        else
            ASSERT_TRUE(QMetaObject::invokeMethod(bar, c.slot, Q_ARG(int, c.value)));
        // iconOf reads the button's iconPath property, not its QIcon.
        EXPECT_EQ(iconOf(bar, c.button), c.icon ? QString(c.icon) : iconBefore);
        EXPECT_EQ(b->toolTip(), c.tip ? QString::fromUtf8(c.tip) : tipBefore);
    }
}

TEST_F(ControlBarTest, EachButtonEmitsItsValueThenClickedExceptLensSwapAndPetFeed)
{
    std::vector<std::string> heard;
    auto listen = [&](auto signal, const char *name) {
        // Each value signal appends "name:index"; the bar is the context object, so the
        // connections end with the bar.
        QObject::connect(bar, signal, bar, [&heard, name](int index) { heard.push_back(std::string(name) + ":" + std::to_string(index)); });
    };
    listen(&VideoContrlBox::videoBoxCameraReversed, "reversed");
    listen(&VideoContrlBox::videoBoxDayNightMode, "daynight");
    listen(&VideoContrlBox::videoBoxDefinition, "definition");
    listen(&VideoContrlBox::videoBoxDigitalZoom, "zoom");
    listen(&VideoContrlBox::videoBoxMiccing, "mic");
    listen(&VideoContrlBox::videoBoxTalking, "talk");
    listen(&VideoContrlBox::videoBoxGimbal, "gimbal");
    listen(&VideoContrlBox::videoBoxPhotoing, "photo");
    listen(&VideoContrlBox::videoBoxRecording, "record");
    listen(&VideoContrlBox::videoBoxAovPlayMode, "aov");
    QObject::connect(bar, &VideoContrlBox::videoBoxClicked, bar, [&heard] { heard.push_back("clicked"); });
    QObject::connect(bar, &VideoContrlBox::videoBoxSendChangeMulti, bar, [&heard] { heard.push_back("multi"); });
    QObject::connect(bar, &VideoContrlBox::videoBoxPetFeed, bar, [&heard] { heard.push_back("pet"); });

    // Each press must produce exactly these entries in this order: the value signal first, then
    // videoBoxClicked. pushButton_11 and pushButton_12 emit only their own signal, which has no
    // argument.
    const std::vector<std::pair<const char *, std::vector<std::string>>> presses = {
        {"pushButton", {"reversed:1", "clicked"}},     {"pushButton_2", {"daynight:1", "clicked"}},
        {"pushButton_3", {"definition:1", "clicked"}}, {"pushButton_4", {"zoom:1", "clicked"}},
        {"pushButton_5", {"mic:1", "clicked"}},        {"pushButton_6", {"gimbal:1", "clicked"}},
        {"pushButton_7", {"photo:1", "clicked"}},      {"pushButton_8", {"record:1", "clicked"}},
        {"pushButton_9", {"talk:1", "clicked"}},       {"pushButton_10", {"aov:1", "clicked"}},
        {"pushButton_11", {"multi"}},                  {"pushButton_12", {"pet"}},
    };
    // Before any setChIndex every value is 1.
    for (const auto &p : presses) {
        SCOPED_TRACE(p.first);
        // Cleared before each press, so entries never carry over.
        heard.clear();
        button(bar, p.first)->click();
        EXPECT_EQ(heard, p.second);
    }
    // A cloud rebuild keeps the stored index; a LAN rebuild stores a new one.
    QVDevice device = record("PLAIN", true);
    // setPreIndex with 9 leaves the emitted value at 1, while setChIndex with 7 changes it to 7,
    // as getSelectIndex confirms.
    bar->setPreIndex(9, false, 0, &device);
    heard.clear();
    button(bar, "pushButton_7")->click();
    EXPECT_EQ(heard, std::vector<std::string>({"photo:1", "clicked"}));
    bar->setChIndex(7, false, 0, 0);
    heard.clear();
    button(bar, "pushButton_7")->click();
    EXPECT_EQ(heard, std::vector<std::string>({"photo:7", "clicked"}));
    EXPECT_EQ(bar->getSelectIndex(), 7);
}

TEST_F(ControlBarTest, RecordClockFollowsClicksOnlyAndStartsAfterTheSignals)
{
    std::vector<bool> runningAtSignal;
    // Records whether the clock was running at the moment each recording signal fired.
    QObject::connect(bar, &VideoContrlBox::videoBoxRecording, bar,
                     [&] { runningAtSignal.push_back(bar->isRecordClockRunning()); });
    QPushButton *record = button(bar, "pushButton_8");
    EXPECT_FALSE(bar->isRecordClockRunning());
    record->click();
    EXPECT_TRUE(bar->isRecordClockRunning());
    EXPECT_TRUE(bar->recordStart().isValid());
    bar->changeRecordingState(false); // state pushes leave the clock alone
    EXPECT_TRUE(bar->isRecordClockRunning());
    record->click();
    EXPECT_FALSE(bar->isRecordClockRunning());
    record->click();
    EXPECT_TRUE(bar->isRecordClockRunning());
    // First click: signal while stopped, then the clock starts. Second: signal while running, then
    // it stops. Third: signal while stopped, then it starts. So the clock changes only after the
    // signal.
    EXPECT_EQ(runningAtSignal, std::vector<bool>({false, true, false}));
}

} // namespace
