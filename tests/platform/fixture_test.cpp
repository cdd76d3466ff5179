// The fixture format: the built-in demo, the rules every member is checked against, and the
// file that overrides the demo.
#include "cloud_test_util.h"
#include "fixture.h"
#include "home_test.h"

#include <map>
#include <set>

using namespace qvemu;

// Parses the built-in demo text and walks every device and channel, raising one flag per device
// shape; the test passes only if each flag is set by at least one device and the demo fills a
// 25-tile wall.
TEST(Fixture, DemoCoversEveryDeviceShape)
{
    Fixture fx;
    std::string error, text = demoFixtureText();
    ASSERT_TRUE(parseFixture(text.data(), text.size(), &fx, &error)) << error;
    bool ptzZoom = false, twoLens = false, sleeping = false, alwaysOn = false, offline = false,
         password = false, climate = false, noCard = false, busyCard = false;
    std::set<int> channelStates;
    int playable = 0; // what can be shown at once: online and asleep cameras, online channels
    for (const FxDevice &d : fx.devices) {
        // A device with no channels counts as one tile unless it is offline, so asleep cameras
        // count; an NVR's own entry never counts, only its channels in state 1 do.
        playable += d.channels.empty() && d.status != "offline";
        ptzZoom |= d.caps.ptz && d.caps.zmf;
        twoLens |= d.caps.msc == 2;
        // Only kinds 7 and 18 count here, in status "dormancy" for one flag and always-on and
        // "online" for the other.
        sleeping |= (d.kind == 7 || d.kind == 18) && d.status == "dormancy";
        alwaysOn |= (d.kind == 7 || d.kind == 18) && d.caps.aov && d.status == "online";
        offline |= d.status == "offline";
        password |= !d.password.empty();
        climate |= d.caps.humidity && d.caps.temperature;
        // Data point "114" must appear somewhere with the value "0" and somewhere with "3"; the
        // count check keeps at() from throwing on devices without it.
        noCard |= d.dp.count("114") && d.dp.at("114") == "0";
        busyCard |= d.dp.count("114") && d.dp.at("114") == "3";
        for (const FxChannel &c : d.channels) {
            channelStates.insert(c.state);
            playable += c.state == 1;
        }
    }
    EXPECT_GE(playable, 25) << "a 25-tile wall fills";
    EXPECT_TRUE(ptzZoom && twoLens && sleeping && alwaysOn && offline && password && climate &&
                noCard && busyCard);
    // The set must equal {0, 1, 2, 3} exactly, so a channel in any other state fails the test as
    // surely as a missing one.
    EXPECT_EQ(channelStates, (std::set<int>{0, 1, 2, 3}));
    // front() relies on a successful parse holding at least one account, which the "{}" case in
    // the next test shows is enforced.
    EXPECT_FALSE(fx.accounts.front().password.empty());
}

// Each expected error is matched as a substring, so some cases pin only the member path and others
// only the rule.
TEST(Fixture, BadInputNamesTheMemberAndRule)
{
    // The devices array is left open so each case appends its own device objects and closes the
    // document.
    const std::string base = R"({"accounts":[{"account":"a","password":"p","userId":1}],"devices":[)";
    struct Case
    {
        std::string text, error;
    } cases[] = {
        {"", "fixture: not valid JSON"},
        {"[1]", "fixture: must be a JSON object"},
        {"{}", "fixture.accounts: at least one account is needed"},
        {R"({"accounts":[{"account":"a","password":"p"}]})", "fixture.accounts[0].userId: missing"},
        {R"({"accounts":[{"account":"a","password":"p","userId":1.5}]})", "whole number"},
        {base + R"({"list":13,"serial":"A","deviceId":1}]})", "fixture.devices[0].list: must be a whole number"},
        {base + R"({"list":0,"serial":"../x","deviceId":1}]})", "fixture.devices[0].serial"},
        {base + R"({"list":0,"serial":"..","deviceId":1}]})", "fixture.devices[0].serial"},
        {base + R"({"list":0,"serial":"A","deviceId":1},{"list":1,"serial":"A","deviceId":2}]})",
         "fixture.devices[1].serial: \"A\" appears twice"},
        {base + R"({"list":0,"serial":"A","deviceId":1,"name":")" + std::string(96, 'n') + R"("}]})",
         "fixture.devices[0].name: longer than 95 bytes"},
        {base + R"({"list":0,"serial":"A","deviceId":1,"channels":[]}]})", "only NVRs"},
        {base + R"({"list":8,"serial":"N","deviceId":1,"channels":[{"index":1,"state":1}]}]})",
         "channels[0].serial: required unless the state is 0"},
        {base + R"({"list":8,"serial":"N","deviceId":1,"channels":[{"index":1},{"index":1}]}]})",
         "channels[1].index: appears twice"},
        {base + R"({"list":0,"serial":"A","deviceId":1,"dp":{"abc":"1"}}]})", "decimal data-point id"},
        {base + R"({"list":0,"serial":"A","deviceId":1,"caps":{"msc":9}}]})", "more than 8 lenses"},
        {base + R"({"list":0,"serial":"A","deviceId":1,"account":"zed"}]})", "no such account"},
        {R"({"accounts":[{"account":"a","password":"p","userId":1}],"qr":{"durationSecond":0}})",
         "fixture.qr.durationSecond"},
        {R"({"accounts":[{"account":"a","password":"p","userId":1}],"latencyMs":{"login":-1}})",
         "fixture.latencyMs.login"},
        {R"({"accounts":[{"account":"a","password":"p","userId":1}],"update":{"packageBytes":67108865}})",
         "fixture.update.packageBytes"},
        {R"({"accounts":[{"account":"a","password":"p","userId":1}],"update":{"packageKBps":-1}})",
         "fixture.update.packageKBps"},
        {R"({"accounts":[{"account":"a","password":"p","userId":1}],"cameras":-1})", "fixture.cameras"},
        {R"({"accounts":[{"account":"a","password":"p","userId":1}],"cameras":705})",
         "fixture.cameras: more cameras than the camera lists hold"},
    };
    // A fresh Fixture and error string per case keep one case's output from leaking into the next.
    for (const Case &c : cases) {
        Fixture fx;
        std::string error;
        EXPECT_FALSE(parseFixture(c.text.data(), c.text.size(), &fx, &error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " -> " << error;
    }
    // One byte past FIXTURE_MAX_BYTES, all spaces: the exact message shows the size limit is what
    // gets reported for this input.
    std::string big(FIXTURE_MAX_BYTES + 1, ' ');
    Fixture fx;
    std::string error;
    EXPECT_FALSE(parseFixture(big.data(), big.size(), &fx, &error));
    EXPECT_EQ(error, "fixture: larger than 1 MiB");
}

// Taken serials, ids and list slots are skipped, not duplicated: the listed devices use GEN0001,
// GEN0002 and id 1000000, so generation starts at GEN0003 and id 1000001.
TEST(Fixture, GeneratedCamerasFillTheFreeCameraSlots)
{
    // Two listed devices take a slot of list 0 and the serial and id the generator would use first.
    const std::string text = R"({"accounts":[{"account":"a","password":"p","userId":1}],
        "devices":[{"list":0,"serial":"GEN0001","deviceId":1000000},
                   {"list":8,"serial":"N","deviceId":5,"channels":[{"index":1,"state":1,"serial":"GEN0002"}]}],
        "cameras":700})";
    Fixture fx;
    std::string error;
    ASSERT_TRUE(parseFixture(text.data(), text.size(), &fx, &error)) << error;
    // Two listed devices plus 700 generated cameras.
    ASSERT_EQ(fx.devices.size(), 702u);
    std::set<std::string> serials;
    std::set<int64_t> ids;
    std::map<int, int> perList;
    for (const FxDevice &d : fx.devices) {
        EXPECT_TRUE(serials.insert(d.serial).second) << d.serial;
        EXPECT_TRUE(ids.insert(d.deviceId).second) << d.deviceId;
        perList[d.list]++;
    }
    // List 8 holds only the listed NVR and list 9 nothing, so the generator never places cameras
    // in either.
    EXPECT_EQ(perList[8], 1);
    EXPECT_EQ(perList.count(9), 0u);
    for (const auto &l : perList)
        EXPECT_LE(l.second, QV_DEVICE_LIST_CAPACITY) << l.first;
    // Index 2 is the first generated device, since listed devices come first.
    const FxDevice &first = fx.devices[2];
    EXPECT_EQ(first.serial, "GEN0003");
    EXPECT_EQ(first.name, "Camera 0003");
    EXPECT_EQ(first.status, "online");
    EXPECT_EQ(first.list, 0);
    EXPECT_EQ(first.deviceId, 1000001);
    EXPECT_EQ(first.caps.msc, 1);
    // 700 cameras numbered from 0003 end at 0702; skipping lists 8 and 9 pushes the last one into
    // list 12.
    EXPECT_EQ(fx.devices.back().serial, "GEN0702");
    EXPECT_EQ(fx.devices.back().list, 12);
}

// Gives these tests HomeTest's writeFile and path helpers.
class FixtureFile : public velkor::test::HomeTest
{
};

TEST_F(FixtureFile, FileInTheWorkingDirectoryReplacesTheDemo)
{
    // Loaded as the cloud's first use in a process loads it (an earlier test may have used it).
    writeFile("cloud_fixture.json", cloudtest::kFixture);
    // Reloads as a first use would, so the file takes effect whatever earlier tests loaded.
    qvemu::control().loadStartupFixture();
    QVHttpReq *h = getQVHttpReqInterface();
    // A serial from the file answers, while the demo's serial no longer does, so the file replaced
    // the demo instead of adding to it.
    EXPECT_EQ(h->check_is_msc("DUO1"), 2);
    EXPECT_EQ(h->check_is_msc("EMUDUO0001"), 0);
}

TEST_F(FixtureFile, BadFileFallsBackToTheDemoWithAnError)
{
    // The variable holds the full path, so the loader reads this file instead of the working
    // directory's.
    QByteArray file = path("broken.json").toLocal8Bit();
    writeFile("broken.json", "{\"accounts\": 5}");
    qputenv("VELKOR_CLOUD_FIXTURE", file);
    testing::internal::CaptureStderr();
    qvemu::control().loadStartupFixture();
    std::string err = testing::internal::GetCapturedStderr();
    QVHttpReq *h = getQVHttpReqInterface();
    // The demo's serial still answers, so the rejected file left the demo in place.
    EXPECT_EQ(h->check_is_msc("EMUDUO0001"), 2);
    EXPECT_NE(err.find("broken.json: fixture.accounts: must be an array; using the built-in demo"),
              std::string::npos) << err;
    // Cleared so later tests load without this broken file.
    qunsetenv("VELKOR_CLOUD_FIXTURE");
}
