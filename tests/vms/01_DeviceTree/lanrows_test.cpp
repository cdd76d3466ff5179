// The LAN rows of the device trees against the device simulator: a camera row's state table,
// name fitting, renaming, recording mark, drag payload and settings window; an NVR row with its
// channel rows, renaming, state, expand toggle and settings window; the trees' filter and play
// requests over LAN rows.
#include "../05_VideoWindow/lan_fixture.h"

#include "01_DeviceTree/cameraitem.h"
#include "01_DeviceTree/devicetree.h"
#include "01_DeviceTree/droppayload.h"
#include "01_DeviceTree/lanrowlist.h"
#include "01_DeviceTree/nvritem.h"
#include "02_PbDeviceTree/pbdevicetree.h"
#include "10_CameraSetting/camerastorage.h"
#include "11_NVRSetting/nvrsetwgt.h"
#include "log_capture.h"
#include "toolWidget/labelwithicon.h"

#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace velkor::test;

namespace {

// Fixture that adds a camera "Porch" (LANCAM1) and an NVR "Depot" with channels 1 and 3 to the
// simulator, loads them and finds their records; SetUp waits until the NVR reports two cameras, so
// channel lookups by index 0 and 1 hold in every test.
class LanRowTest : public LanTileTest
{
protected:
    void SetUp() override
    {
        LanTileTest::SetUp();
        addCamera("Porch", "LANCAM1");
        addNvr("Depot", "LANNVR1", {1, 3});
        load();
        cam = lanCamera("Porch");
        nvrRecord = lanRecord("Depot");
        ASSERT_TRUE(cam && nvrRecord);
        ASSERT_TRUE(registrytest::waitFor([&] { return nvrRecord->nvr_item->getCameraNum() == 2; }));
    }
    // Sends a bare event of the given type straight to the widget, which is enough to drive its
    // enter and leave handling without moving a real mouse.
    static void hover(QWidget *w, QEvent::Type type)
    {
        QEvent e(type);
        QApplication::sendEvent(w, &e);
    }
    CameraDevice *cam = nullptr;
    device_type_t *nvrRecord = nullptr;
};

} // namespace

TEST_F(LanRowTest, CameraRowShowsEachStateAsTheTableSays)
{
    // A fresh row takes its name from the camera and starts in the online state.
    CameraItem row(idOfCamera(cam));
    EXPECT_EQ(row.GetNameLabelText(), "Porch");
    EXPECT_EQ(row.state(), CameraItem::CAMERA_ONLINE);
    // Each entry pairs a state value with its text, its dot icon and whether the settings button
    // shows, which happens only for 1 and 0; playHover already holds from the start because the
    // row began online.
    const struct
    {
        int value;
        const char *text, *dot;
        bool settings;
    } table[] = {
        {2, "密码错误", ":/image/ret_point.png", false}, {1, "在线", ":/image/green_point.png", true},
        {3, "已离线", ":/image/ret_point.png", false},   {4, "端口错误", ":/image/ret_point.png", false},
        {7, "未知命令", ":/image/ret_point.png", false}, {0, "离线", ":/image/ret_point.png", true},
    };
    for (const auto &c : table) {
        row.SetCameraState(CameraItem::CAMERA_STATE(c.value));
        EXPECT_EQ(row.stateLabel()->text(), QString::fromUtf8(c.text)) << c.value;
        EXPECT_EQ(row.stateLabel()->iconPath(), c.dot) << c.value;
        EXPECT_EQ(row.settingsButton()->isVisibleTo(&row), c.settings) << c.value;
        EXPECT_TRUE(row.playHover()) << "set by states 0 and 1, never cleared";
    }

    // The device's signals: out-of-range values only log.
    row.setCurrCameraBconnectState(1);
    LogCapture log;
    row.setCurrCameraBconnectState(5);
    row.setCurrCameraBrecordState(3);
    EXPECT_TRUE(log.contains("state err  5"));
    EXPECT_TRUE(log.contains("state err  3"));
    EXPECT_EQ(row.state(), 1);
    // A record value of 8 sets the mark only while the camera's bconnect flag is 1; with the flag
    // at 0 the same value leaves no mark.
    row.setCurrCameraBrecordState(8);
    EXPECT_TRUE(row.recording());
    cam->getCameraState()->bconnect = 0;
    row.setCurrCameraBrecordState(8);
    EXPECT_FALSE(row.recording()) << "no mark while the camera is not connected";
    cam->getCameraState()->bconnect = 1;
    // The device's signals act like the setters: a record signal of 1 sets the mark, and a connect
    // signal of 0 drops the state to 0 and hides the mark.
    emit cam->sendCameraBrecord(1);
    EXPECT_TRUE(row.recording());
    emit cam->sendCameraBconnect(0);
    EXPECT_EQ(row.state(), 0);
    EXPECT_FALSE(row.recording());
    EXPECT_FALSE(row.recMark()->isVisibleTo(&row));
}

TEST_F(LanRowTest, CameraRowNamesFitsAndRenames)
{
    // No name: a stand-alone camera takes its serial, a channel "CH" and its channel number + 1.
    cam->setName(QString());
    // With an empty name the row writes the serial back into the camera, as the getName check that
    // follows shows.
    CameraItem byserial(idOfCamera(cam));
    EXPECT_EQ(byserial.GetNameLabelText(), "LANCAM1");
    EXPECT_EQ(cam->getName(), "LANCAM1");
    // A channel camera with no name falls back to "CH" and its channel number plus one, so channel
    // 0 would read CH1.
    CameraDevice *channel = nvrRecord->nvr_item->getSelectCamera(0);
    channel->setName(QString());
    CameraItem bychannel(idOfCamera(channel));
    EXPECT_EQ(bychannel.GetNameLabelText(), QString("CH%1").arg(channel->getChan() + 1));

    // A name wider than the row's room shows elided; the tooltip holds it whole.
    const QString longName = QString("Loading dock camera number ").repeated(3);
    // Three repeats of the phrase are wider than the row can show, so the name must be elided.
    cam->setName(longName);
    CameraItem row(idOfCamera(cam));
    row.show();
    // The name field is expected to be 2 pixels wider than the row width less 114; a row 338 wide,
    // for example, gives room 224 and a field 226 wide.
    const int room = row.width() - 114;
    EXPECT_EQ(row.nameField()->width(), room + 2);
    // The shown text ends with the ellipsis character U+2026, while the tooltip and fullName keep
    // the whole name.
    EXPECT_TRUE(row.GetNameLabelText().endsWith(QChar(0x2026)));
    EXPECT_EQ(row.nameField()->toolTip(), longName);
    EXPECT_EQ(row.fullName(), longName);

    // Hovering: the upper half offers rename, the lower half play.
    hover(row.upperHalf(), QEvent::Enter);
    EXPECT_TRUE(row.renameButton()->isVisibleTo(&row));
    hover(row.upperHalf(), QEvent::Leave);
    EXPECT_FALSE(row.renameButton()->isVisibleTo(&row));
    hover(row.lowerHalf(), QEvent::Enter);
    EXPECT_TRUE(row.playButton()->isVisibleTo(&row));
    QSignalSpy play(&row, &CameraItem::playBtnIpcClicked);
    QTest::mouseClick(row.playButton(), Qt::LeftButton);
    // A click on the play button and a double click on the row each emit playBtnIpcClicked, whose
    // first argument is the camera id.
    QTest::mouseDClick(&row, Qt::LeftButton);
    ASSERT_EQ(play.count(), 2);
    EXPECT_EQ(play.at(0).at(0).toULongLong(), idOfCamera(cam));

    // Renaming: spaces only or an emoji are refused and editing goes on; a name is taken as typed.
    hover(row.upperHalf(), QEvent::Enter);
    QTest::mouseClick(row.renameButton(), Qt::LeftButton);
    ASSERT_TRUE(row.isEditing());
    EXPECT_EQ(row.nameField()->text(), longName);
    // An all-space name and a name holding a four-byte emoji are both refused: editing goes on and
    // the field is put back to the old name.
    for (const QString &bad : {QString("   "), QString::fromUtf8("Door \xF0\x9F\x98\x80")}) {
        row.nameField()->setText(bad);
        emit row.nameField()->editingFinished();
        EXPECT_TRUE(row.isEditing());
        EXPECT_EQ(row.nameField()->text(), longName);
    }
    // Leading and trailing blanks are kept in the stored name, and the field turns read-only
    // again.
    row.nameField()->setText(" Back door ");
    emit row.nameField()->editingFinished();
    EXPECT_FALSE(row.isEditing());
    EXPECT_TRUE(row.nameField()->isReadOnly());
    EXPECT_EQ(cam->getName(), " Back door ");
    EXPECT_EQ(row.fullName(), " Back door ");
}

TEST_F(LanRowTest, CameraRowDragCarriesItsShownNameAndAResolvableTag)
{
    cam->setName(QString("Loading dock camera number ").repeated(3));
    CameraItem row(idOfCamera(cam));
    row.show();
    // dragMimeData returns a new object, which the unique_ptr owns and frees at the end of the
    // test.
    std::unique_ptr<QMimeData> mime(row.dragMimeData());
    EXPECT_EQ(mime->text(), row.GetNameLabelText()) << "the shortened text as shown";
    QString tag;
    ASSERT_TRUE(dropdata::readTag(mime.get(), &tag));
    // The tag is "camera_" followed by the id and resolves back to the same camera; an id 8 higher
    // matches no camera, so the lookup gives null.
    EXPECT_EQ(tag, QString("camera_%1").arg(idOfCamera(cam)));
    EXPECT_EQ(dropdata::resolveLanCam(tag), cam);
    EXPECT_EQ(dropdata::resolveLanCam(dropdata::lanCamTag(idOfCamera(cam) + 8)), nullptr);
}

TEST_F(LanRowTest, CameraRowOpensTheSettingsForItsOwnCamera)
{
    CameraItem row(idOfCamera(cam));
    CameraStorage *settings = CameraStorage::GetInstance();
    // Two clicks on the settings button still leave one visible window, bound to this row's
    // camera.
    QTest::mouseClick(row.settingsButton(), Qt::LeftButton);
    QTest::mouseClick(row.settingsButton(), Qt::LeftButton);
    ASSERT_TRUE(settings->isVisible());
    ASSERT_NE(settings->getCurrCamera(), nullptr);
    EXPECT_EQ(settings->getCurrCamera()->device(), cam);
    // withHandle passes the window's device handle to the lambda, which returns it, so the check
    // compares that handle with the camera's own.
    EXPECT_EQ(settings->getCurrCamera()->withHandle([](void *h) { return h; }), cam->getHandle());
    emit settings->closeSelf();
    EXPECT_FALSE(settings->isVisible());
}

TEST_F(LanRowTest, NvrRowWithItsChannelsInTheTrees)
{
    // The tree gets a fixed size and is shown, so isVisible on its rows reflects what the tree
    // displays.
    DeviceTree tree;
    tree.resize(338, 800);
    tree.show();
    // Rows are made with new and handed to the tree's LAN row list, one NVR row followed by one
    // channel row per NVR camera in index order.
    auto *nvrRow = new NvrItem(nvrRecord->index());
    tree.lanRows()->addNvrRow(nvrRow);
    NvrDevice *nvr = nvrRecord->nvr_item;
    QList<CameraItem *> channels;
    for (int i = 0; i < nvr->getCameraNum(); i++) {
        auto *row = new CameraItem(idOfCamera(nvr->getSelectCamera(i)));
        tree.lanRows()->addChannelRow(nvrRow, row);
        channels << row;
    }
    auto *camRow = new CameraItem(idOfCamera(cam));
    tree.lanRows()->addCameraRow(camRow);
    // processEvents lets pending show and layout events run before visibility is checked.
    QApplication::processEvents();

    EXPECT_EQ(nvrRow->nvr(), nvr);
    EXPECT_EQ(nvrRow->GetNameLabelText(), "Depot");
    EXPECT_EQ(nvrRow->stateLabel()->text(), QString::fromUtf8("在线"));
    ASSERT_EQ(channels.size(), 2);
    for (CameraItem *row : channels)
        EXPECT_TRUE(row->isVisible());

    // A double click on a channel row asks the tree to play that channel camera.
    QSignalSpy play(&tree, &DeviceTree::cameraitemNvrClicked);
    // Double-clicking the second channel row makes the tree emit cameraitemNvrClicked with that
    // channel camera's id.
    QTest::mouseDClick(channels[1], Qt::LeftButton);
    ASSERT_EQ(play.count(), 1);
    EXPECT_EQ(play.at(0).at(0).toULongLong(), idOfCamera(nvr->getSelectCamera(1)));

    // State: only 1 and 0 change it.
    nvrRow->setConnectStatus(0);
    EXPECT_EQ(nvrRow->stateLabel()->text(), QString::fromUtf8("离线"));
    // Value 3 leaves the offline label from the previous call in place; the device's connect
    // signal with 1 brings the online text back.
    nvrRow->setConnectStatus(3);
    EXPECT_EQ(nvrRow->stateLabel()->text(), QString::fromUtf8("离线"));
    emit nvr->sendNvrConnectStatus(1);
    EXPECT_EQ(nvrRow->stateLabel()->text(), QString::fromUtf8("在线"));

    // Expand toggle: the channel rows go and come back with the icon.
    QTest::mouseClick(nvrRow->displayButton(), Qt::LeftButton);
    EXPECT_EQ(nvrRow->maximumHeight(), 110);
    EXPECT_EQ(nvrRow->displayIcon(), ":/image/down.png");
    for (CameraItem *row : channels)
        EXPECT_FALSE(row->isVisible());
    QTest::mouseClick(nvrRow->displayButton(), Qt::LeftButton);
    EXPECT_EQ(nvrRow->displayIcon(), ":/image/up.png");
    for (CameraItem *row : channels)
        EXPECT_TRUE(row->isVisible());

    // The search hides LAN rows whose shown name lacks the text.
    tree.form().lineEdit->setText("porch");
    EXPECT_FALSE(nvrRow->isVisible());
    EXPECT_TRUE(camRow->isVisible());

    // Renaming: blanks around the name are kept; an emptied field brings the name back.
    hover(nvrRow->header(), QEvent::Enter);
    ASSERT_TRUE(nvrRow->renameButton()->isEnabled());
    QTest::mouseClick(nvrRow->renameButton(), Qt::LeftButton);
    ASSERT_TRUE(nvrRow->renaming());
    // A field holding only blanks keeps renaming going, while " Yard NVR " is stored with its
    // blanks as typed.
    nvrRow->nameField()->setText("  ");
    emit nvrRow->nameField()->editingFinished();
    EXPECT_TRUE(nvrRow->renaming());
    nvrRow->nameField()->setText(" Yard NVR ");
    emit nvrRow->nameField()->editingFinished();
    EXPECT_FALSE(nvrRow->renaming());
    EXPECT_EQ(nvr->getName(), " Yard NVR ");
    // changeName with an id that is not this NVR's leaves the full name as it was.
    nvrRow->changeName(nvrRow->getDeviceId() + 1);
    EXPECT_EQ(nvrRow->fullName(), " Yard NVR ");
}

TEST_F(LanRowTest, NvrRowSettingsWindowIsMadeOnceAndRefilled)
{
    NvrItem row(nvrRecord->index());
    row.show();
    // The first click builds the settings window bound to this NVR's handle and listing its two
    // channels; the second click returns the same window, shown.
    QTest::mouseClick(row.settingsButton(), Qt::LeftButton);
    NVRSetWgt *first = row.settingsWindow();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->currentNvr(), nullptr);
    EXPECT_EQ(first->currentNvr()->withHandle([](void *h) { return h; }), nvrRecord->nvr_item->getHandle());
    EXPECT_EQ(first->currentNvr()->getCameraNum(), 2);
    QTest::mouseClick(row.settingsButton(), Qt::LeftButton);
    EXPECT_EQ(row.settingsWindow(), first);
    EXPECT_TRUE(first->isVisible());
    // The wait lets the window finish its busy work before it is hidden.
    registrytest::waitFor([&] { return !first->busy(); }, 30000);
    first->hide();

    // Another id or the record's own address is not the NVR's: deleteSelf keeps the row.
    QPointer<NvrItem> other(new NvrItem(nvrRecord->index()));
    // Posted deferred deletions are run right after each deleteSelf call, so the QPointer shows at
    // once whether one was scheduled.
    other->deleteSelf(nvrRecord->index());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(other.isNull());
    other->deleteSelf(reinterpret_cast<quintptr>(nvrRecord->nvr_item));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(other.isNull());
}

TEST_F(LanRowTest, PlaybackTreeFiltersAndPlaysItsLanRows)
{
    // The playback tree gives the same double-click play signal and the same name filter over LAN
    // rows as the live tree.
    pBDeviceTree tree;
    tree.resize(338, 800);
    tree.show();
    auto *row = new CameraItem(idOfCamera(cam));
    auto *nvrRow = new NvrItem(nvrRecord->index());
    tree.lanRows()->addCameraRow(row);
    tree.lanRows()->addNvrRow(nvrRow);
    QApplication::processEvents();
    QSignalSpy play(&tree, &pBDeviceTree::cameraitemNvrClicked);
    QTest::mouseDClick(row, Qt::LeftButton);
    ASSERT_EQ(play.count(), 1);
    EXPECT_EQ(play.at(0).at(0).toULongLong(), idOfCamera(cam));
    // "DEP" in upper case matches "Depot", while "Porch" lacks it, so only the camera row hides.
    tree.form().lineEdit->setText("DEP");
    EXPECT_FALSE(row->isVisible());
    EXPECT_TRUE(nvrRow->isVisible());
}
