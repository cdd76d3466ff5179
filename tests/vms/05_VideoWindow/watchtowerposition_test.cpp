// Watch-position dialog: filled from the cached setting and the camera's points, and the JSON it
// hands on.
#include "05_VideoWindow/watchtowerposition.h"

#include "10_CameraSetting/slidebutton.h"
#include "13_LoginPage/iotlogin.h"
#include "home_test.h"
#include "log_capture.h"
#include "qvemu_control.h"

#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Each test gets a new dialog, and every JSON text it emits is collected in order in sent. Cases
// reuse that one dialog unless a test replaces it.
class WatchTowerTest : public velkor::test::HomeTest
{
protected:
    void SetUp() override
    {
        HomeTest::SetUp();
        copyResources();
        dialog = new WatchTowerPosition(nullptr);
        // The dialog is the connection's context, so the connection ends when the dialog is
        // destroyed. The lambda copies each char text into a std::string at once, so later checks
        // never read the emitted buffer.
        QObject::connect(dialog, &WatchTowerPosition::sendSetWatchTowerPositionSignal, dialog,
                         [this](char *text) { sent.push_back(text); });
    }
    void TearDown() override
    {
        // The dialog deletes itself when closed, and the QPointer then holds null, so in that case
        // this delete does nothing.
        delete dialog.data();
        HomeTest::TearDown();
    }
    // Builds the preset list in the given order, setting only idx and the same localPath on every
    // point. The dialog shows each point as four spaces followed by its idx.
    static QList<presetPointInfo> points(const std::vector<int> &indexes)
    {
        QList<presetPointInfo> list;
        for (int idx : indexes) {
            presetPointInfo p;
            p.idx = idx;
            p.localPath = QStringLiteral("/x.jpg");
            list << p;
        }
        return list;
    }
    // Reads every preset row in combo order, so a test can check that rows follow the list rather
    // than a sorted order.
    QStringList presetRows() const
    {
        QStringList rows;
        for (int i = 0; i < dialog->presetCombo()->count(); ++i)
            rows << dialog->presetCombo()->itemText(i);
        return rows;
    }

    QPointer<WatchTowerPosition> dialog;
    std::vector<std::string> sent;
};

// One table row holds the points and cached setting passed to showSetting, and whether wait time
// is supported. It also holds the expected switch and combo texts, and the JSON that confirm sends
// when no control is touched.
struct WatchCase
{
    const char *name;
    std::vector<int> presets;
    const char *setting;
    bool waitTime;
    bool switchOn;
    const char *waitRow;   // "" = none
    const char *presetRow; // "" = none
    const char *confirmed; // unchanged confirm
};

TEST_F(WatchTowerTest, SettingAndPointsFillTheDialogAndConfirmSendsThem)
{
    // preset_no is the point's idx minus one, so preset_no 1 picks idx 2 and the row shows "
    // 2". If that point is gone, enable and preset_no drop to 0 and the first row is picked. A
    // time not in the list (45), or a missing or unparsable setting, falls back to 5s; the last
    // two also send v_id -1. Points 0 and 7 get no row.
    const char *stored = R"({"v_id":0,"enable":1,"preset_no":1,"time":30})";
    const std::vector<WatchCase> cases = {
        {"stored point exists", {1, 2, 3}, stored, true, true, "    30s", "    2", stored},
        {"stored point deleted", {1, 3}, stored, true, false, "    30s", "    1",
         R"({"v_id":0,"enable":0,"preset_no":0,"time":30})"},
        {"unlisted time", {1, 2}, R"({"v_id":1,"enable":1,"preset_no":0,"time":45})", true, true, "    5s", "    1",
         R"({"v_id":1,"enable":1,"preset_no":0,"time":5})"},
        {"no wait-time support", {2}, R"({"v_id":0,"enable":1,"preset_no":1,"time":60})", false, true, "", "    2",
         R"({"v_id":0,"enable":1,"preset_no":1,"time":5})"},
        {"nothing stored", {1, 2}, "", true, false, "    5s", "    1",
         R"({"v_id":-1,"enable":0,"preset_no":0,"time":5})"},
        {"unparsable", {3}, "{not json", true, false, "    5s", "    3",
         R"({"v_id":-1,"enable":0,"preset_no":2,"time":5})"},
        {"out-of-range points skipped", {0, 7, 5}, R"({"v_id":2,"enable":1,"preset_no":4,"time":10})", true, true,
         "    10s", "    5", R"({"v_id":2,"enable":1,"preset_no":4,"time":10})"},
    };
    // Every case reuses the same dialog, so showSetting must refill both combos each time.
    // Clearing sent lets each pass check exactly one emission.
    for (const WatchCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<presetPointInfo> list = points(c.presets);
        sent.clear();
        dialog->showSetting(&list, c.setting, c.waitTime);
        EXPECT_EQ(dialog->slider()->checked(), c.switchOn);
        EXPECT_EQ(dialog->waitTimeCombo()->currentText(), c.waitRow);
        // With wait-time support the combo has five rows, otherwise none, and the sent time is
        // then 5 whatever was stored.
        EXPECT_EQ(dialog->waitTimeCombo()->count(), c.waitTime ? 5 : 0);
        EXPECT_EQ(dialog->presetCombo()->currentText(), c.presetRow);
        dialog->sendSetWatchTowerPositionVoid();
        EXPECT_EQ(sent, std::vector<std::string>({c.confirmed}));
    }
}

TEST_F(WatchTowerTest, PointsKeepTheirListOrderAndTheChosenPointIsSent)
{
    // For points 1, 3 and 2 the rows keep this order. Picking row 2 (idx 2) sends preset_no 1, row
    // 4 of the wait combo sends 60, and switching off sends enable 0.
    const QList<presetPointInfo> list = points({1, 3, 2});
    dialog->showSetting(&list, R"({"v_id":0,"enable":1,"preset_no":0,"time":15})", true);
    EXPECT_EQ(presetRows(), QStringList({"    1", "    3", "    2"}));
    EXPECT_EQ(dialog->waitTimeCombo()->currentText(), "    15s");
    dialog->presetCombo()->setCurrentIndex(2);
    dialog->waitTimeCombo()->setCurrentIndex(4);
    dialog->slider()->slideBtnrestore(false);
    dialog->sendSetWatchTowerPositionVoid();
    EXPECT_EQ(sent, std::vector<std::string>({R"({"v_id":0,"enable":0,"preset_no":1,"time":60})"}));
}

TEST_F(WatchTowerTest, ConfirmNeedsAPointAndOnlyConfirmEmits)
{
    // With no point list there are no rows, OK is disabled and the switch stays off despite enable
    // 1, so confirm emits nothing.
    dialog->showSetting(nullptr, R"({"v_id":0,"enable":1,"preset_no":1,"time":30})", true);
    EXPECT_EQ(dialog->presetCombo()->count(), 0);
    EXPECT_FALSE(dialog->okButton()->isEnabled());
    EXPECT_FALSE(dialog->slider()->checked());
    dialog->sendSetWatchTowerPositionVoid();
    EXPECT_TRUE(sent.empty());

    const QList<presetPointInfo> list = points({1});
    // Refilling the same dialog with one point enables OK again.
    dialog->showSetting(&list, "", true);
    EXPECT_TRUE(dialog->okButton()->isEnabled());
    dialog->show();
    dialog->cancelButton()->click();
    EXPECT_TRUE(sent.empty());
    // Closing only schedules a deferred delete, which runs once posted DeferredDelete events are
    // processed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull()); // deleted on close
}

TEST_F(WatchTowerTest, CloseButtonEmitsNothingAndConfirmClosesAfterSending)
{
    const QList<presetPointInfo> list = points({1});
    dialog->showSetting(&list, "", true);
    dialog->show();
    EXPECT_TRUE(dialog->windowModality() == Qt::ApplicationModal);
    dialog->closeButton()->click();
    EXPECT_TRUE(sent.empty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());

    // The old connection ended with the old dialog, so the new one is connected again; TearDown
    // deletes this one later.
    dialog = new WatchTowerPosition(nullptr);
    QObject::connect(dialog, &WatchTowerPosition::sendSetWatchTowerPositionSignal, dialog,
                     [this](char *text) { sent.push_back(text); });
    dialog->showSetting(&list, "", true);
    dialog->show();
    dialog->okButton()->click();
    EXPECT_EQ(sent.size(), 1u);
    // OK emits exactly once, then hides the dialog.
    EXPECT_FALSE(dialog->isVisible());
}

// The dialog reads the points from the session and the setting from the SDK's cache.
TEST_F(WatchTowerTest, ReadsTheCameraThroughTheSessionAndTheDataPointCache)
{
    // The data holds one account and one device whose caps include wtl and whose data point cache
    // holds the stored setting. The login below must use that account.
    ASSERT_TRUE(qvemu::control().loadFixture(R"({
      "latencyMs": {"default": 1},
      "accounts": [{"account": "w@test", "password": "watch-pw-1", "userId": 7201}],
      "devices": [{"list": 0, "serial": "CAMW", "deviceId": 31, "caps": {"ptz": 1, "zmf": 1, "preset": 1, "wtl": 1},
                   "dp": {"1310998": "{\"v_id\":0,\"enable\":1,\"preset_no\":1,\"time\":30}"}}]
    })"));
    makeQvHttpCallbackOnCurrentThread();
    makeQvPlayerCallbackOnCurrentThread();
    int code = 0;
    // The callback stores the result code. qWaitFor polls for up to 30 seconds until the code is
    // set, and the test requires 1001.
    getQVHttpReqInterface()->login("", "", "w@test", "watch-pw-1", [&code](int c) { code = c; });
    ASSERT_TRUE(QTest::qWaitFor([&code] { return code != 0; }, 30000));
    ASSERT_EQ(code, 1001);
    QVPlayer camera;
    // deviceId 31 and serial "CAMW" match the device defined above.
    camera.mdevice.deviceId = 31;
    std::strcpy(camera.mdevice.snNum, "CAMW");
    IOTLogin *session = getIotUser();
    // The preset request answers later, and the list pointer stays null until it does.
    session->getPresetPoint(&camera);
    ASSERT_TRUE(QTest::qWaitFor([&] { return session->getPresetPointInfoList(&camera) != nullptr; }, 30000));
    QList<presetPointInfo> *cached = session->getPresetPointInfoList(&camera);
    *cached = points({1, 2, 3});

    // Capture starts before setQVPlayer, so the lines it logs are caught.
    velkor::test::LogCapture log;
    dialog->setQVPlayer(&camera);
    EXPECT_TRUE(log.contains(R"(WatchTowerPosition setQVPlayer {"v_id":0,"enable":1,"preset_no":1,"time":30})"));
    EXPECT_TRUE(log.contains("check_is_wtl 1"));
    EXPECT_TRUE(dialog->slider()->checked());
    EXPECT_EQ(dialog->presetCombo()->currentText(), "    2");
    EXPECT_EQ(dialog->waitTimeCombo()->currentText(), "    30s");
}

} // namespace
