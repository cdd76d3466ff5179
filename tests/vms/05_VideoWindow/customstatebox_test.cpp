// Humidity and temperature overlay: texts, which answers count, what it shows, what it polls and
// when polling stops.
#include "toolWidget/customstatebox.h"

#include "home_test.h"
#include "qvemu_control.h"
#include "qvplayer.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Data points seeded for the emulated cloud: HUMT has both sensors, HUMO only humidity, NONE
// neither, and the NVR channel NVRCCH2 only temperature, with a negative reading.
const char kFixture[] = R"({
  "latencyMs": {"default": 1},
  "accounts": [{"account": "c@test", "password": "climate-pw-1", "userId": 7301, "country": "US"}],
  "devices": [
    {"list": 0, "serial": "HUMT", "deviceId": 41, "caps": {"humidity": 1, "temperature": 1},
     "dp": {"2294768": "23456", "2294769": "45"}},
    {"list": 0, "serial": "HUMO", "deviceId": 42, "caps": {"humidity": 1}, "dp": {"2294769": "61"}},
    {"list": 0, "serial": "NONE", "deviceId": 43},
    {"list": 8, "serial": "NVRC", "deviceId": 44,
     "channels": [{"index": 2, "state": 1, "serial": "NVRCCH2", "caps": {"temperature": 1}, "dp": {"2294768": "-1500"}}]}
  ]
})";

class StateBoxTest : public velkor::test::HomeTest
{
protected:
    void SetUp() override
    {
        HomeTest::SetUp();
        copyResources();
        ASSERT_TRUE(qvemu::control().loadFixture(kFixture));
        // Answers come on this thread, as the client's start-up arranges: the box is a widget.
        makeQvHttpCallbackOnCurrentThread();
        // The box has no parent and is deleted in TearDown before the base fixture tears down.
        box = new CustomStateBox(nullptr);
    }
    void TearDown() override
    {
        delete box;
        // Clears the country code that login or a test wrote, so the next test starts with no
        // country and therefore Fahrenheit texts.
        std::memset(getQVHttpReqInterface()->countryCode, 0, sizeof getQVHttpReqInterface()->countryCode);
        HomeTest::TearDown();
    }
    void login()
    {
        int code = 0;
        // The callback sets code, so 0 means no answer yet; 1001 is the success code, the same one
        // the answers below use.
        getQVHttpReqInterface()->login("", "", "c@test", "climate-pw-1", [&code](int c) { code = c; });
        ASSERT_TRUE(QTest::qWaitFor([&code] { return code != 0; }, 30000));
        ASSERT_EQ(code, 1001);
    }
    // The box reads its device from the player: its serial, the NVR serial when it is an NVR
    // channel, and the channel index.
    void bind(const char *serial, const char *nvr = "", int channel = 0)
    {
        std::strcpy(player.mdevice.snNum, serial);
        std::strcpy(player.nvrSnNum, nvr);
        player.channel = channel;
    }
    QLabel *label(const char *name) const { return box->findChild<QLabel *>(name); }
    bool shown(const char *name) const { return box->findChild<QWidget *>(name)->isVisibleTo(box); }
    static std::vector<std::string> polls()
    {
        std::vector<std::string> out;
        // Keeps the text from the method name on, e.g. "getIoTDeviceConfig (HUMT,2294769
        // 2294768,0)": the serial, the two data-point ids and the channel.
        for (const std::string &line : qvemu::control().journal())
            if (line.find(" call getIoTDeviceConfig ") != std::string::npos)
                out.push_back(line.substr(line.find("getIoTDeviceConfig")));
        return out;
    }

    CustomStateBox *box = nullptr;
    QVPlayer player;
};

TEST_F(StateBoxTest, TemperatureTextFollowsTheAccountCountry)
{
    // The value is thousandths of a degree Celsius, and only the exact country "CN" keeps Celsius.
    // Example: 23456 gives 23.5℃, or 23.456 × 9/5 + 32 = 74.22, shown as 74.2℉. Lowercase "cn"
    // turns -1500 into -1.5 × 9/5 + 32 = 29.3℉.
    const std::vector<std::tuple<const char *, const char *, const char *>> cases = {
        {"23456", "CN", "23.5℃"}, {"23456", "US", "74.2℉"}, {"23456", "", "74.2℉"},
        {"-1500", "CN", "-1.5℃"}, {"-1500", "cn", "29.3℉"}, {"0", "CN", "0.0℃"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(std::get<0>(c)) + " " + std::get<1>(c));
        EXPECT_EQ(CustomStateBox::temperatureText(std::get<0>(c), std::get<1>(c)), QString::fromUtf8(std::get<2>(c)));
    }
}

TEST_F(StateBoxTest, OnlySuccessfulAnswersChangeTheValuesAndOnlyForSensorsTheDeviceHas)
{
    // With a CN country the temperatures below are shown in Celsius.
    std::strcpy(getQVHttpReqInterface()->countryCode, "CN");
    bind("HUMT");
    box->show();
    box->setDisplayMode(true, true, &player); // polls, but no session: the answer is refused
    // Key "1009" carries humidity and "1008" temperature, as the expected texts show: 45% and
    // 23456 thousandths shown as 23.5℃.
    box->takeAnswer(1001, {{"1009", "45"}, {"1008", "23456"}});
    EXPECT_EQ(label("humidity_value_label")->text(), "45%");
    EXPECT_EQ(label("temperature_value_label")->text(), "23.5℃");
    EXPECT_TRUE(shown("humidity_icon_label") && shown("temperature_icon_label"));

    QSignalSpy humidity(box, &CustomStateBox::humidityChanged);
    // None of these codes is the success code 1001, so the labels keep 45% and humidityChanged
    // never fires.
    for (int code : {1006, 1023, -1, 0}) {
        box->takeAnswer(code, {{"1009", "12"}, {"1008", "1000"}});
        EXPECT_EQ(label("humidity_value_label")->text(), "45%");
    }
    EXPECT_EQ(humidity.count(), 0);

    // A missing temperature hides it; an empty humidity hides that.
    box->takeAnswer(1001, {{"1009", "50"}});
    EXPECT_EQ(label("humidity_value_label")->text(), "50%");
    EXPECT_FALSE(shown("temperature_value_label") || shown("temperature_icon_label"));
    box->takeAnswer(1001, {{"1009", ""}, {"1008", "20000"}});
    EXPECT_FALSE(shown("humidity_value_label") || shown("humidity_icon_label"));
    EXPECT_TRUE(shown("temperature_value_label"));

    // Humidity-only device: a temperature in the answer is never shown.
    bind("HUMO");
    box->setDisplayMode(true, true, &player);
    EXPECT_FALSE(shown("temperature_icon_label"));
    box->takeAnswer(1001, {{"1009", "61"}, {"1008", "20000"}});
    EXPECT_TRUE(shown("humidity_value_label"));
    EXPECT_FALSE(shown("temperature_value_label"));
}

TEST_F(StateBoxTest, PollsTheCloudAtOnceAndShowsItsValues)
{
    // Signing in lets the poll reach the emulated cloud; the fixture account's country is US,
    // matching the Fahrenheit text awaited below.
    login();
    bind("HUMT");
    box->show();
    // With the journal cleared first, the single poll counted below is the one setDisplayMode
    // sends at once, not a later timer tick.
    qvemu::control().clearJournal();
    box->setDisplayMode(true, true, &player);
    EXPECT_TRUE(box->isPolling());
    ASSERT_TRUE(QTest::qWaitFor([this] { return label("temperature_value_label")->text() == "74.2℉"; }, 30000));
    EXPECT_EQ(label("humidity_value_label")->text(), "45%");
    ASSERT_EQ(polls().size(), 1u);
    EXPECT_EQ(polls()[0], "getIoTDeviceConfig (HUMT,2294769 2294768,0)");

    // An NVR channel polls under the NVR's serial with its channel.
    bind("NVRCCH2", "NVRC", 2);
    qvemu::control().clearJournal();
    // Calls the timer slot directly as one tick; the rebound player now points at the NVR channel.
    box->humidityOrTemperatureTimerout();
    ASSERT_TRUE(QTest::qWaitFor([] { return !polls().empty(); }, 30000));
    EXPECT_EQ(polls()[0], "getIoTDeviceConfig (NVRC,2294769 2294768,2)");
}

TEST_F(StateBoxTest, PollingStopsWithoutDetailAndWhenTheOverlayIsHidden)
{
    bind("HUMT");
    box->show();
    box->setDisplayMode(true, true, &player);
    EXPECT_TRUE(box->isPolling());
    // Turning detail off stops polling and hides the readings; turning live off for playback also
    // stops polling.
    box->setDisplayMode(false, true, &player); // a narrow tile
    EXPECT_FALSE(box->isPolling());
    EXPECT_FALSE(shown("humidity_icon_label") || shown("temperature_value_label"));

    box->setDisplayMode(true, true, &player);
    EXPECT_TRUE(box->isPolling());
    // Hiding alone stops polling, with no further setDisplayMode call.
    box->hide(); // the tile closed its camera
    EXPECT_FALSE(box->isPolling());

    box->show();
    box->setDisplayMode(true, false, &player); // playback
    EXPECT_FALSE(box->isPolling());

    // No sensors: nothing to show and no polling started.
    bind("NONE");
    box->setDisplayMode(true, true, &player);
    EXPECT_FALSE(box->isPolling());
    EXPECT_FALSE(shown("humidity_icon_label") || shown("temperature_icon_label"));

    // A device that went from the tile: the next tick stops polling.
    bind("HUMT");
    box->setDisplayMode(true, true, &player);
    // With an empty serial there is no device on the tile, and the box only notices on its next
    // tick.
    player.mdevice.snNum[0] = 0;
    box->humidityOrTemperatureTimerout();
    EXPECT_FALSE(box->isPolling());
}

TEST_F(StateBoxTest, CloseButtonShowsOnlyWhileHoveredAndClosesTheTile)
{
    bind("NONE");
    box->show();
    box->setDisplayMode(false, false, &player);
    QPushButton *close = box->findChild<QPushButton *>("close_pushbutton");
    EXPECT_FALSE(close->isVisible());
    // Keeping its size while hidden stops the row from shifting when the close button appears on
    // hover.
    EXPECT_TRUE(close->sizePolicy().retainSizeWhenHidden());
    // setShowState and setHideState show and hide the close button whatever display mode was set
    // just before.
    box->setShowState();
    EXPECT_TRUE(close->isVisible());
    box->setDisplayMode(false, true, &player);
    EXPECT_TRUE(close->isVisible());
    box->setHideState();
    EXPECT_FALSE(close->isVisible());
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(box, &enter);
    EXPECT_TRUE(close->isVisible());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(box, &leave);
    EXPECT_TRUE(close->isVisible()); // the tile's leave handling decides

    QSignalSpy closed(box, &CustomStateBox::toClose);
    // A click emits toClose once; closing the tile is left to whoever connects to it.
    close->click();
    EXPECT_EQ(closed.count(), 1);
}

} // namespace
