// The cloud camera row: status text to state, tile reports, the online report, renaming through
// the emulated cloud, the picture's file, names and the play request.
#include "01_DeviceTree/cloudrows.h"
#include "01_DeviceTree/iotitem.h"
#include "10_CameraSetting/camerastorage.h"
#include "log_capture.h"
#include "tree_fixture.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using velkor::test::TreeTest;
using velkor::test::waitUntil;

namespace {

// A device record that is never listed. Rows built on id() read this device through its address,
// so a Record has to outlive them. snprintf cuts each text to fit its field and always ends it
// with a terminator.
struct Record
{
    QVDevice device{};
    Record(const char *serial, const char *name, const char *status)
    {
        std::snprintf(device.snNum, sizeof device.snNum, "%s", serial);
        std::snprintf(device.deviceName, sizeof device.deviceName, "%s", name);
        std::snprintf(device.statusText, sizeof device.statusText, "%s", status);
        device.deviceType = 3;
        device.present = 1;
    }
    unsigned long long id() { return reinterpret_cast<quintptr>(&device); }
};

} // namespace

class IotItemTest : public TreeTest
{
};

// Only the exact lower-case texts map to a state: "Online", an empty text and "disconnect" all
// fall to offline. Only "connecting" hides the settings button and shows the spinner.
TEST_F(IotItemTest, StatusTextGivesStateTextDotAndButtons)
{
    struct Case
    {
        const char *status;
        int state;
        const char *text;
        const char *dot;
        bool settings;
        bool spinner;
    } cases[] = {
        {"online", 1, "在线", ":/image/green_point.png", true, false},
        {"dormancy", 2, "低功耗休眠", ":/image/yellow_point.png", true, false},
        {"connecting", 3, "连接中...", ":/image/ret_point.png", false, true},
        {"offline", 0, "离线", ":/image/ret_point.png", true, false},
        {"disconnect", 0, "离线", ":/image/ret_point.png", true, false},
        {"", 0, "离线", ":/image/ret_point.png", true, false},
        {"Online", 0, "离线", ":/image/ret_point.png", true, false},
    };
    Record rec("CAM1", "Door", "connecting");
    IotItem row(rec.id(), false);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.status);
        // The row rereads its record only when the session signals a change, so the text is
        // written first and the signal comes after.
        std::snprintf(rec.device.statusText, sizeof rec.device.statusText, "%s", c.status);
        emit session->qvDeviceStatusChange();
        EXPECT_EQ(row.currentState(), c.state);
        EXPECT_EQ(row.stateText(), QString::fromUtf8(c.text));
        EXPECT_EQ(row.stateIconPath(), c.dot);
        EXPECT_EQ(!row.settingsButton()->isHidden(), c.settings);
        EXPECT_EQ(!row.spinner()->isHidden(), c.spinner);
    }
    // A state outside the table shows the "unknown command" text and hides both the settings
    // button and the spinner.
    row.SetCameraState(9);
    EXPECT_EQ(row.stateText(), QString::fromUtf8("未知命令"));
    EXPECT_TRUE(row.settingsButton()->isHidden());
    EXPECT_TRUE(row.spinner()->isHidden());
}

// The spinner turns while it can be seen; the spinner of a row that shows none stands still.
TEST_F(IotItemTest, OnlyASpinnerThatCanBeSeenTurns)
{
    Record rec("CAM1", "Door", "connecting");
    IotItem row(rec.id(), false);
    row.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&row));
    // A frame is the spinner's current pixmap, so a changed frame shows that it has turned.
    auto frame = [&row] { return row.spinner()->pixmap(Qt::ReturnByValue).toImage(); };
    ASSERT_FALSE(row.spinner()->isHidden());
    QImage before = frame();
    EXPECT_TRUE(waitUntil([&] { return frame() != before; })) << "a shown spinner turns";

    std::snprintf(rec.device.statusText, sizeof rec.device.statusText, "online");
    emit session->qvDeviceStatusChange();
    ASSERT_TRUE(row.spinner()->isHidden());
    before = frame();
    // Half of the spinner's wait is spent here, 200 ms, long enough for a turning spinner to show
    // a new frame.
    QTest::qWait(200);
    EXPECT_TRUE(frame() == before) << "a hidden spinner stands still";

    // This signal sets the record's status to "connecting" (as the tile test below checks), so the
    // spinner shows again.
    emit session->qvDeviceStatusChangeToConnectting();
    ASSERT_FALSE(row.spinner()->isHidden());
    before = frame();
    EXPECT_TRUE(waitUntil([&] { return frame() != before; })) << "shown again, it turns again";
    // This time the row itself is hidden and the spinner stays unhidden; it must still stand
    // still.
    row.hide();
    before = frame();
    QTest::qWait(200);
    EXPECT_TRUE(frame() == before) << "a row that is not shown turns nothing";
}

// statusToOnline fires on each entry into online from any other state. The sequence counts 3:
// offline → online (1), dormancy, online (2), then offline, dormancy and connecting before online
// (3). The signal carries the record's id.
TEST_F(IotItemTest, OnlineIsReportedOncePerStretch)
{
    Record rec("CAM1", "Door", "offline");
    IotItem row(rec.id(), false);
    QSignalSpy online(&row, &IotItem::statusToOnline);
    for (const char *status : {"online", "dormancy", "online", "offline", "dormancy", "connecting", "online"}) {
        std::snprintf(rec.device.statusText, sizeof rec.device.statusText, "%s", status);
        emit session->qvDeviceStatusChange();
    }
    ASSERT_EQ(online.count(), 3);
    EXPECT_EQ(online.at(0).at(0).toULongLong(), rec.id());
}

// Tile reports carry the record, the tile number, whether the tile is live, and whether it holds
// the device. A live-tree row follows only live tiles, a playback row only playback tiles, and
// reports for other records or for null are ignored.
TEST_F(IotItemTest, RowFollowsTheTileThatReportsItsDeviceAndIgnoresOthers)
{
    Record rec("CAM1", "Door", "online"), other("CAM2", "Hall", "online");
    IotItem live(rec.id(), false);
    live.setPreTree(true);
    IotItem playback(rec.id(), false);

    emit session->sendLabelQVCameraConnected(&rec.device, 7, true, true);
    EXPECT_EQ(live.currentState(), IotItem::CAMERA_LIVE);
    EXPECT_EQ(live.stateText(), QString::fromUtf8("预览"));
    EXPECT_EQ(live.screenIconPath(), ":/image-velkor/play_7.png");
    EXPECT_EQ(playback.currentState(), IotItem::CAMERA_ONLINE) << "a live tile's report is not the playback row's";

    // A second live tile taking the same device replaces the number, not the state.
    emit session->sendLabelQVCameraConnected(&rec.device, 9, true, true);
    EXPECT_EQ(live.screenIconPath(), ":/image-velkor/play_9.png");
    EXPECT_EQ(live.stateText(), QString::fromUtf8("预览"));

    emit session->sendLabelQVCameraConnected(&other.device, 3, true, true);
    emit session->sendLabelQVCameraConnected(nullptr, 3, true, true);
    EXPECT_EQ(live.screenIconPath(), ":/image-velkor/play_9.png");

    // While in a tile the dot follows the device; the text names the tile unless the device is
    // offline, which the row says as the tile shows it.
    std::snprintf(rec.device.statusText, sizeof rec.device.statusText, "offline");
    // While the device sits in a tile, the dot follows its status, and "offline" replaces the tile
    // text. The tile number stays.
    emit session->qvDeviceStatusChange();
    EXPECT_EQ(live.stateIconPath(), ":/image/ret_point.png");
    EXPECT_EQ(live.stateText(), QString::fromUtf8("离线"));
    EXPECT_EQ(live.screenIconPath(), ":/image-velkor/play_9.png");
    // Connecting keeps the live row's tile text while its spinner turns. The playback row, which
    // is in no tile, shows the connecting text.
    emit session->qvDeviceStatusChangeToConnectting();
    EXPECT_STREQ(rec.device.statusText, "connecting");
    EXPECT_FALSE(live.spinner()->isHidden());
    EXPECT_EQ(live.stateText(), QString::fromUtf8("预览"));
    EXPECT_EQ(playback.stateText(), QString::fromUtf8("连接中..."));

    std::snprintf(rec.device.statusText, sizeof rec.device.statusText, "online");
    // The tile letting go puts the row back to its record's state and clears the tile picture.
    emit session->sendLabelQVCameraConnected(&rec.device, 9, true, false);
    EXPECT_EQ(live.currentState(), IotItem::CAMERA_ONLINE);
    EXPECT_TRUE(live.screenIconPath().isEmpty());

    // A playback tile report (live flag false) moves only the playback row; the live row keeps its
    // state.
    emit session->sendLabelQVCameraConnected(&rec.device, 2, false, true);
    EXPECT_EQ(playback.stateText(), QString::fromUtf8("回放"));
    EXPECT_EQ(playback.screenIconPath(), ":/image-velkor/play_2.png");
    EXPECT_EQ(live.currentState(), IotItem::CAMERA_ONLINE);
}

// A device that is offline when it is put in a tile, or goes offline there, reads "offline" on
// both trees' rows; back online, the row names its tile again.
TEST_F(IotItemTest, AnOfflineDeviceInATileReadsOffline)
{
    struct Case
    {
        bool liveTile;
        const char *tileText;
    } cases[] = {{true, "预览"}, {false, "回放"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.liveTile);
        Record rec("CAM1", "Door", "offline");
        IotItem row(rec.id(), false);
        row.setPreTree(c.liveTile);
        emit session->qvDeviceStatusChange();
        ASSERT_EQ(row.stateText(), QString::fromUtf8("离线"));

        emit session->sendLabelQVCameraConnected(&rec.device, 1, c.liveTile, true);
        EXPECT_EQ(row.stateText(), QString::fromUtf8("离线"));
        EXPECT_EQ(row.screenIconPath(), ":/image-velkor/play_1.png");

        std::snprintf(rec.device.statusText, sizeof rec.device.statusText, "online");
        emit session->qvDeviceStatusChange();
        EXPECT_EQ(row.stateText(), QString::fromUtf8(c.tileText));
        EXPECT_EQ(row.stateIconPath(), ":/image/green_point.png");

        std::snprintf(rec.device.statusText, sizeof rec.device.statusText, "offline");
        emit session->qvDeviceStatusChange();
        EXPECT_EQ(row.stateText(), QString::fromUtf8("离线"));

        emit session->sendLabelQVCameraConnected(&rec.device, 1, c.liveTile, false);
        EXPECT_EQ(row.stateText(), QString::fromUtf8("离线"));
        EXPECT_TRUE(row.screenIconPath().isEmpty());
    }
}

// A channel row (second argument true) starts offline. State codes 1, 2 and 3 become states 1, 0
// and 2. Code 0 becomes the sleep state, which still reads offline.
TEST_F(IotItemTest, ChannelRowStartsOfflineAndShowsTheChannelCode)
{
    Record rec("NVR1", "Yard", "online");
    IotItem row(rec.id(), true);
    EXPECT_EQ(row.currentState(), IotItem::CAMERA_OFFLINE);
    const int expected[] = {1, 0, 2};
    for (int code = 1; code <= 3; ++code) {
        row.SetCameraStateChoose(code);
        EXPECT_EQ(row.currentState(), expected[code - 1]) << code;
    }
    row.SetCameraStateChoose(0);
    EXPECT_EQ(row.currentState(), IotItem::CAMERA_SLEEP);
    EXPECT_EQ(row.stateText(), QString::fromUtf8("离线"));
}

TEST_F(IotItemTest, IconFileIsThePngThatEndsTheUrl)
{
    const QString dir = "/icons";
    struct Case
    {
        const char *url;
        QString file;
    } cases[] = {
        {"http://127.0.0.1/icons/abc.png", "/icons/abc.png"},
        {"https://h/a/b/CAM-1_x.png", "/icons/CAM-1_x.png"},
        {"http://h/abc.jpg", dir},
        {"http://h/abc.png?x=1", dir},
        {"http://h/abc.png/", dir},
        {"http://h/abc.png\n", dir},
        {"http://h/..png", dir},
        {"abc.png", dir},
        {"", dir},
        {nullptr, dir},
    };
    // Only an absolute URL whose last segment is a .png file with a non-empty stem gives dir + "/"
    // + that file. A query, a trailing slash or newline, a "..png" segment, a bare file name, an
    // empty text and null all give the directory alone.
    for (const Case &c : cases)
        EXPECT_EQ(cloudrows::iconFilePath(dir, c.url), c.file) << (c.url ? c.url : "null");

    Record rec("CAM1", "Door", "online");
    std::snprintf(rec.device.iconUrl, sizeof rec.device.iconUrl, "http://h/icons/CAM1.png");
    IotItem row(rec.id(), false);
    // The row applies the same rule to its record's iconUrl.
    EXPECT_TRUE(row.iconFile().endsWith("/CAM1.png"));
}

TEST_F(IotItemTest, NamesFitTheRowAndKeepTheWholeTextInTheTooltip)
{
    const char *longName = "A very long camera name that cannot fit in one row at all";
    Record rec("CAM1", longName, "online");
    IotItem row(rec.id(), false);
    QLineEdit *field = row.nameField();
    EXPECT_EQ(row.fullName(), QString(longName));
    EXPECT_EQ(field->toolTip(), QString(longName));
    // The field shows the name elided on the right to the row's width minus 170 pixels. fullName
    // and the tooltip keep the whole text.
    EXPECT_EQ(field->text(), QFontMetrics(field->font()).elidedText(longName, Qt::ElideRight, row.width() - 170));
    EXPECT_NE(field->text(), QString(longName));

    // A reload keeps the whole name (the 20-character limit is for typing only), and a record
    // without a name shows its serial.
    row.changeName();
    EXPECT_EQ(field->toolTip(), QString(longName));
    // Emptying the record's name and reloading falls back to the serial, both on reload and when a
    // row is first built.
    rec.device.deviceName[0] = '\0';
    row.changeName();
    EXPECT_EQ(row.GetNameLabelText(), "CAM1");
    Record unnamed("CAM9", "", "online");
    IotItem second(unnamed.id(), false);
    EXPECT_EQ(second.GetNameLabelText(), "CAM9");
}

// A double click with any button asks for play even while offline. The request carries the record
// id and the channel and serial set on the row, here 0 and empty.
TEST_F(IotItemTest, DoubleClickAsksForPlayInAnyState)
{
    Record rec("CAM1", "Door", "offline");
    IotItem row(rec.id(), false);
    row.setChannel(0, QString());
    QSignalSpy play(&row, &IotItem::playBtnIotClicked);
    QTest::mouseDClick(&row, Qt::RightButton);
    ASSERT_EQ(play.count(), 1);
    EXPECT_EQ(play.at(0).at(0).toULongLong(), rec.id());
    EXPECT_EQ(play.at(0).at(1).toInt(), 0);
    EXPECT_EQ(play.at(0).at(2).toString(), QString());
}

// The settings button opens the CameraStorage singleton bound to this camera. Its closeSelf,
// handled by the row, hides it, unbinds it and logs the close once.
TEST_F(IotItemTest, ClosingTheSettingsThroughTheRowUnbindsHidesAndDisconnects)
{
    signIn();
    QVDevice *cam = record("CAMB");
    ASSERT_NE(cam, nullptr);
    IotItem row(idOf(cam), false);
    CameraStorage *dialog = CameraStorage::GetInstance();
    QTest::mouseClick(row.settingsButton(), Qt::LeftButton);
    ASSERT_TRUE(dialog->isVisible());
    ASSERT_EQ(dialog->getCurrQVCamera(), cam);
    // The capture counts only lines logged from here on.
    velkor::test::LogCapture log;
    emit dialog->closeSelf();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->getCurrQVCamera(), nullptr) << "the dialog binds no device any more";
    EXPECT_EQ(log.count("close camera setting widget"), 1);
    // The row let go of the dialog: a later close is not its business.
    dialog->show();
    emit dialog->closeSelf();
    EXPECT_EQ(log.count("close camera setting widget"), 1);
    EXPECT_TRUE(dialog->isVisible());
    // The dialog is a singleton, so it is hidden again to leave later tests a closed one.
    dialog->hide();
}

// Every rename test starts signed in, with a shown row for record CAMB, whose stored name is "b".
// type() edits the way a user does: it opens editing with the rename button, sets the text and
// finishes editing as the field would.
class IotItemRename : public TreeTest
{
protected:
    void SetUp() override
    {
        TreeTest::SetUp();
        signIn();
        cam = record("CAMB");
        ASSERT_NE(cam, nullptr);
        row = std::make_unique<IotItem>(idOf(cam), false);
        row->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(row.get()));
    }

    void type(const QString &text)
    {
        row->renameBtnClicked();
        ASSERT_TRUE(row->isEditing());
        row->nameField()->setText(text);
        emit row->nameField()->editingFinished();
    }

    QVDevice *cam = nullptr;
    std::unique_ptr<IotItem> row;
};

TEST_F(IotItemRename, HoverOffersRenamingOnlyWithoutLocks)
{
    // The child named "widget" is the row's body. Entering it shows the rename button and leaving
    // it hides the button again.
    QWidget *body = row->findChild<QWidget *>("widget");
    QEvent enter(QEvent::Enter), leave(QEvent::Leave);
    QCoreApplication::sendEvent(body, &enter);
    EXPECT_FALSE(row->renameButton()->isHidden());
    QCoreApplication::sendEvent(body, &leave);
    EXPECT_TRUE(row->renameButton()->isHidden());

    // With renameLock2 set, a row built afterwards neither offers the button on hover nor opens
    // editing when rename() is called directly.
    cam->renameLock2 = 1;
    IotItem locked(idOf(cam), false);
    QWidget *lockedBody = locked.findChild<QWidget *>("widget");
    QCoreApplication::sendEvent(lockedBody, &enter);
    EXPECT_TRUE(locked.renameButton()->isHidden());
    locked.rename();
    EXPECT_FALSE(locked.isEditing());
}

TEST_F(IotItemRename, AcceptedNameIsTrimmedStoredSentAndAnnounced)
{
    // The journal is cleared so that only this rename's cloud call is counted. The session
    // announces the new name at once, as the signal's second argument.
    QSignalSpy announced(session, &IOTLogin::toChangeItemNameSingal);
    qvemu::control().clearJournal();
    // Leading and trailing spaces are trimmed before the name is stored, shown or sent.
    type("  Porch  ");
    EXPECT_FALSE(row->isEditing());
    EXPECT_EQ(row->fullName(), "Porch");
    EXPECT_STREQ(cam->deviceName, "Porch");
    ASSERT_EQ(announced.count(), 1);
    EXPECT_EQ(announced.at(0).at(1).toString(), "Porch");
    // settle lets the queued request reach the emulated cloud.
    settle();
    ASSERT_EQ(calls("changeDeviceName").size(), 1u);
    EXPECT_NE(calls("changeDeviceName")[0].find("Porch"), std::string::npos);
    // The cloud stored it: the next list carries the new name.
    fetchLists();
    EXPECT_STREQ(cam->deviceName, "Porch");
}

TEST_F(IotItemRename, EmojiOrBlankNamesAreRefusedAndEditingGoesOn)
{
    qvemu::control().clearJournal();
    for (const QString &bad : {QString::fromUtf8("Cam \xF0\x9F\x98\x80"), QString("   "), QString::fromUtf8("\xE2\x98\x80 sun")}) {
        type(bad);
        EXPECT_TRUE(row->isEditing());
        // Each refused name puts the field back to the stored name "b" and keeps editing open;
        // nothing is sent and the record is untouched.
        EXPECT_EQ(row->nameField()->text(), "b");
    }
    settle();
    EXPECT_TRUE(calls("changeDeviceName").empty());
    EXPECT_STREQ(cam->deviceName, "b");
}

TEST_F(IotItemRename, NameTheCloudRefusesComesBack)
{
    // The next changeDeviceName fails with code 1007. The row shows the new name until the reply,
    // then returns to "b" in its text, tooltip and fullName.
    qvemu::control().failNext("changeDeviceName", 1007);
    type("Porch");
    EXPECT_EQ(row->fullName(), "Porch");
    settle();
    EXPECT_STREQ(cam->deviceName, "b");
    EXPECT_EQ(row->fullName(), "b");
    EXPECT_EQ(row->nameField()->toolTip(), "b");
}

TEST_F(IotItemRename, ChannelRowsIgnoreTheRenameButton)
{
    // A channel row (second argument true) stays out of editing even when its rename button is
    // clicked.
    IotItem channel(idOf(cam), true);
    channel.setChannel(3, "NVR1CH3");
    channel.renameBtnClicked();
    EXPECT_FALSE(channel.isEditing());
}

// A row deleted while its name is being edited: the field loses focus while the row is half
// destroyed, and nothing of the unconfirmed name is stored or sent.
TEST_F(IotItemRename, RowDeletedWhileEditingSendsNothing)
{
    // The window has to be active for the name field to take focus. Losing that focus while the
    // row is destroyed is what ends editing mid-destruction.
    ASSERT_TRUE(QTest::qWaitForWindowActive(row.get()));
    row->renameBtnClicked();
    ASSERT_TRUE(row->isEditing());
    ASSERT_TRUE(waitUntil([&] { return row->nameField()->hasFocus(); }));
    row->nameField()->setText("Unconfirmed");
    qvemu::control().clearJournal();
    // Ownership passes to the session's delete. The QPointer turns null as soon as the row is
    // destroyed, which shows that the delete runs within the emit.
    QPointer<IotItem> watched = row.release();
    emit session->qvDeviceDelete(idOf(cam));
    EXPECT_TRUE(watched.isNull());
    settle();
    EXPECT_TRUE(calls("changeDeviceName").empty());
    // The unconfirmed text reached neither the record nor the cloud.
    EXPECT_STREQ(cam->deviceName, "b");
}
