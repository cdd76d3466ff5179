// The tile's camera commands against the emulated cloud: pan-tilt and lens writes, digital zoom
// and moving the zoomed picture, and the preset capture chain with its failures, jump and
// delete.
#include "command_fixture.h"

#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include "QvplayerImage.h"

using namespace velkor::test;

namespace {

// The notice texts that the preset tests compare with noticesShown().
const char kAddFailed[] = "添加预置点失败";
const char kFull[] = "预置点个数已满";
const char kDeleteFailed[] = "删除预置点失败";

} // namespace

TEST_F(CommandTest, PanTiltPadWritesTheDataPointOfTheCamerasKind)
{
    VideoLable *kind1 = playingTile(0, "PTZ1");
    VideoLable *kind2 = playingTile(1, "PTZ2");
    VideoLable *channel = playingTile(2, "NVR1", 3, "NVR1CH3");
    VideoLable *none = playingTile(3, "TRI1");
    // Each case is a tile, a pad code and the one setPtz journal line that code must produce.
    const struct
    {
        VideoLable *tile;
        int code;
        const char *call;
    } cases[] = {
        {kind1, 1, "setPtz (PTZ1,0,3408679={\"ps\":80,\"ts\":0,\"zs\":0})"},
        {kind1, 2, "setPtz (PTZ1,0,3408679={\"ps\":-80,\"ts\":0,\"zs\":0})"},
        {kind1, 3, "setPtz (PTZ1,0,3408679={\"ps\":0,\"ts\":20,\"zs\":0})"},
        {kind1, 4, "setPtz (PTZ1,0,3408679={\"ps\":0,\"ts\":-20,\"zs\":0})"},
        {kind1, 0, "setPtz (PTZ1,0,3408680={})"},
        {kind2, 1, "setPtz (PTZ2,0,3408713={\"ps\":80,\"ts\":0,\"zs\":0})"},
        {kind2, 0, "setPtz (PTZ2,0,3408714=)"},
        // An NVR channel is addressed through the NVR with its channel number.
        {channel, 3, "setPtz (NVR1,3,3408713={\"ps\":0,\"ts\":20,\"zs\":0})"},
        {channel, 0, "setPtz (NVR1,3,3408714=)"},
    };
    for (const auto &c : cases) {
        // Clearing per case makes each expectation exactly one call.
        qvemu::control().clearJournal();
        emit c.tile->getVideoDirectWgt()->ptzIotAction(c.code, c.tile->getQVPlayer());
        EXPECT_EQ(calls("setPtz"), std::vector<std::string>{c.call}) << c.code;
    }

    // No cloud pan-tilt kind, an unknown code or no player: nothing is sent.
    qvemu::control().clearJournal();
    // TRI1 has no cloud pan-tilt kind, code 5 is unknown and the last call passes no player, so
    // none of the three sends anything.
    emit none->getVideoDirectWgt()->ptzIotAction(1, none->getQVPlayer());
    emit kind1->getVideoDirectWgt()->ptzIotAction(5, kind1->getQVPlayer());
    emit kind1->getVideoDirectWgt()->ptzIotAction(1, nullptr);
    EXPECT_TRUE(calls("setPtz").empty());
}

TEST_F(CommandTest, LensBarSendsZoomAndFocusTexts)
{
    VideoLable *tile = playingTile(0, "PTZ1");
    VideoLable *channel = playingTile(1, "NVR1", 3, "NVR1CH3");
    // Codes 1 and 2 send scale 1 and 0, 3 and 4 send focus 1 and 0, and 0 sends stop.
    const std::vector<std::pair<int, std::string>> cases = {
        {1, "setZmf (PTZ1,0,zmf={\"scale\":1})"}, {2, "setZmf (PTZ1,0,zmf={\"scale\":0})"},
        {3, "setZmf (PTZ1,0,zmf={\"focus\":1})"}, {4, "setZmf (PTZ1,0,zmf={\"focus\":0})"},
        {0, "setZmf (PTZ1,0,zmf={\"stop\": 1})"}};
    for (const auto &c : cases) {
        qvemu::control().clearJournal();
        emit tile->getVideoZoomFocusWgt()->zoomFocusAction(c.first);
        EXPECT_EQ(calls("setZmf"), std::vector<std::string>{c.second}) << c.first;
    }
    qvemu::control().clearJournal();
    // The channel tile sends the channel camera's serial with channel 3, where setPtz goes through
    // the NVR serial. Code 9 sends nothing, so only one call is journaled.
    emit channel->getVideoZoomFocusWgt()->zoomFocusAction(1);
    emit tile->getVideoZoomFocusWgt()->zoomFocusAction(9);
    EXPECT_EQ(calls("setZmf"), std::vector<std::string>{"setZmf (NVR1CH3,3,zmf={\"scale\":1})"});
}

TEST_F(CommandTest, DigitalZoomStepsTheBigPictureAndTheMouseMovesIt)
{
    VideoLable *tile = playingTile(0, "PTZ1");
    QvplayerImage *big = tile->getMainImage();
    // Action 0 steps in by 0.5, so two of them take 1.0 to 2.0; action 1 steps out to 1.5, and 7
    // is ignored.
    emit tile->getVideoDigitalZoomWgt()->DigitalZoomAction(0);
    emit tile->getVideoDigitalZoomWgt()->DigitalZoomAction(0);
    EXPECT_DOUBLE_EQ(big->zoomFactor(), 2.0);
    emit tile->getVideoDigitalZoomWgt()->DigitalZoomAction(1);
    emit tile->getVideoDigitalZoomWgt()->DigitalZoomAction(7);
    EXPECT_DOUBLE_EQ(big->zoomFactor(), 1.5);

    // With digital zoom on, a left-button move pans the picture and starts no drag.
    emit tile->getVideoContrlBox()->videoBoxDigitalZoom(1);
    ASSERT_TRUE(tile->digitalZoomWanted());
    const QRectF before = big->sourceRect();
    // A left-button move pans the zoomed picture: the source rectangle's top-left moves, its size
    // (the zoom) does not.
    QTest::mousePress(tile, Qt::LeftButton, Qt::NoModifier, QPoint(300, 200));
    QMouseEvent move(QEvent::MouseMove, QPointF(260, 180), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tile, &move);
    const QRectF after = big->sourceRect();
    EXPECT_NE(after.topLeft(), before.topLeft());
    EXPECT_EQ(after.size(), before.size());
    // Outside the tile nothing moves.
    QMouseEvent outside(QEvent::MouseMove, QPointF(700, 180), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tile, &outside);
    EXPECT_EQ(big->sourceRect(), after);
    QTest::mouseRelease(tile, Qt::LeftButton, Qt::NoModifier, QPoint(260, 180));
}

// Each preset test starts with a playing PTZ1 tile whose preset record already exists and an empty
// journal, so it counts only its own calls.
class PresetTest : public CommandTest
{
protected:
    void SetUp() override
    {
        CommandTest::SetUp();
        tile = playingTile(0, "PTZ1");
        // Binding a lens camera fetches its preset list; the record exists from then on.
        ASSERT_TRUE(waitFor([this] { return session->getPresetPointInfoList(tile->getQVPlayer()) != nullptr; }));
        qvemu::control().clearJournal();
    }

    // The list is held by the session, keyed by the tile's player; it is nullptr for a camera
    // without a record.
    QList<presetPointInfo> *list() const { return session->getPresetPointInfoList(tile->getQVPlayer()); }
    void press() { emit tile->getVideoZoomFocusWgt()->collectPresetPointBtnPress(); }
    // The capture runs asynchronously, so this waits up to 30 s for the tile's running flag to
    // drop.
    bool waitDone() { return waitFor([this] { return !tile->presetCaptureRunning(); }, 30000); }

    VideoLable *tile = nullptr;
};

TEST_F(PresetTest, CaptureStoresTheCamerasPositionAndPictureOnce)
{
    press();
    // The running flag tells the second press to do nothing, which the single snapshot below
    // confirms.
    press(); // a second press while the first capture runs starts nothing
    EXPECT_TRUE(tile->presetCaptureRunning());
    ASSERT_TRUE(waitDone());
    EXPECT_EQ(calls("player.snapshot").size(), 1u);
    ASSERT_EQ(list()->size(), 1);
    const presetPointInfo &p = list()->at(0);
    // The first capture takes index 1, and p 5 with t -3 are the position the emulated camera
    // reports.
    EXPECT_EQ(p.idx, 1);
    EXPECT_EQ(p.p, 5);
    EXPECT_EQ(p.t, -3);
    // The snapshot is kept as a local file, and its path is stored on the point.
    EXPECT_TRUE(QFileInfo(p.localPath).isFile()) << p.localPath.toStdString();
    ASSERT_EQ(calls("setPresetPoint").size(), 1u);
    EXPECT_TRUE(noticesShown().isEmpty());

    // The next capture takes the next free index.
    press();
    ASSERT_TRUE(waitDone());
    ASSERT_EQ(list()->size(), 2);
    EXPECT_EQ(list()->at(1).idx, 2);
}

TEST_F(PresetTest, EachFailingStepRemovesThePointAndTellsTheUser)
{
    const struct
    {
        const char *call;
        int code;
    } steps[] = {{"player.snapshot", -1}, {"getIoTDeviceConfig", 1006}, {"getAppOssToken", 1006}, {"setPresetPoint", 1006}};
    for (const auto &s : steps) {
        qvemu::control().failNext(s.call, s.code, 1, "");
        press();
        ASSERT_TRUE(waitDone()) << s.call;
        // Whichever step fails, the point already added is removed again and the failure notice is
        // shown.
        EXPECT_TRUE(list()->isEmpty()) << s.call;
        EXPECT_TRUE(waitFor([] { return noticesShown().contains(QString::fromUtf8(kAddFailed)); })) << s.call;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<CustomMessageDialog *>(w))
                delete w;
    }
    // After the failures a capture works again.
    press();
    ASSERT_TRUE(waitDone());
    EXPECT_EQ(list()->size(), 1);
}

TEST_F(PresetTest, SixPointsAreFullAndNoRecordStopsTheCapture)
{
    // Six points fill the list, so the press is refused at once: no capture starts and the full
    // notice is the only one.
    for (int i = 1; i <= 6; i++) {
        presetPointInfo p;
        p.idx = i;
        list()->append(p);
    }
    press();
    EXPECT_FALSE(tile->presetCaptureRunning());
    EXPECT_EQ(noticesShown(), QStringList{QString::fromUtf8(kFull)});
    EXPECT_EQ(list()->size(), 6);

    // A camera without a preset record: nothing is captured under index -1.
    VideoLable *other = playingTile(1, "TRI1");
    // TRI1 has no preset record, so the press is refused before any snapshot and shows the add
    // failure notice.
    ASSERT_EQ(session->getPresetPointInfoList(other->getQVPlayer()), nullptr);
    qvemu::control().clearJournal();
    emit other->getVideoZoomFocusWgt()->collectPresetPointBtnPress();
    EXPECT_FALSE(other->presetCaptureRunning());
    EXPECT_TRUE(calls("player.snapshot").empty());
    EXPECT_TRUE(noticesShown().contains(QString::fromUtf8(kAddFailed)));
}

TEST_F(PresetTest, JumpAndDeleteAndARefusedDeleteRestoresThePoint)
{
    press();
    ASSERT_TRUE(waitDone());
    press();
    ASSERT_TRUE(waitDone());
    ASSERT_EQ(list()->size(), 2);
    qvemu::control().clearJournal();

    // The third picture of either list jumps to index 3.
    emit tile->getPresetPointVerticalList()->jumpPresetPointImage(2);
    emit tile->getPresetPointHorizontalList()->jumpPresetPointImage(0);
    EXPECT_EQ(calls("jumpPresetPoint"), (std::vector<std::string>{"jumpPresetPoint (PTZ1,3,0)", "jumpPresetPoint (PTZ1,1,0)"}));

    // A refused deletion puts the point back and says so.
    qvemu::control().failNext("setPresetPoint", 1006, 1, "");
    // A deletion removes the point at once, so the size falls from 2 to 1 before the cloud
    // answers; the refusal puts it back.
    emit tile->getPresetPointVerticalList()->deletePresetPoint(1);
    EXPECT_EQ(list()->size(), 1); // taken out at once
    ASSERT_TRUE(waitFor([] { return noticesShown().contains(QString::fromUtf8(kDeleteFailed)); }));
    ASSERT_EQ(list()->size(), 2);

    // An accepted one keeps it out.
    emit tile->getPresetPointHorizontalList()->deletePresetPoint(2);
    // Waits for the second setPresetPoint (the first was the refused delete), then briefly for its
    // answer. The point left is the one with idx 1.
    ASSERT_TRUE(waitFor([] { return calls("setPresetPoint").size() == 2u; }));
    QTest::qWait(20);
    ASSERT_EQ(list()->size(), 1);
    EXPECT_EQ(list()->at(0).idx, 1);
}
