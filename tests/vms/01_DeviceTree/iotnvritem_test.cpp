// The cloud NVR row against the emulated cloud: states, channel batches counted by every row of
// the NVR, channel rows built after the last answer, expanding and collapsing, and deletion that
// waits for outstanding answers.
#include "01_DeviceTree/iotitem.h"
#include "01_DeviceTree/iotnvritem.h"
#include "toolWidget/labelwithicon.h"
#include "tree_fixture.h"

#include <QPointer>
#include <QTest>
#include <QSignalSpy>

#include <memory>

using velkor::test::TreeTest;
using velkor::test::waitUntil;

// Fixture that signs into the emulated cloud with the tree fixture and looks up the record of
// NVR1, whose channel list has slots 1 to 4 with slot 2 empty; each test then builds its own NVR
// rows over that record.
class IotNvrItemTest : public TreeTest
{
protected:
    void SetUp() override
    {
        TreeTest::SetUp();
        signIn();
        nvr = record("NVR1");
        ASSERT_NE(nvr, nullptr);
        // The record's status text is reset to "online", so a row built afterwards starts online
        // unless a test overwrites the text before making the row, as the sleeping test does.
        std::snprintf(nvr->statusText, sizeof nvr->statusText, "online");
    }

    // Builds a row keyed by the record's address (idOf) with no parent, so the returned unique_ptr
    // is its only owner; live true gives the live tree's variant and false the playback one.
    std::unique_ptr<IOTNvrItem> makeRow(bool live)
    {
        auto row = std::make_unique<IOTNvrItem>(idOf(nvr), nullptr);
        row->setPreTree(live);
        return row;
    }

    // Collects the shown names of the row's channel rows in list order, which the tests compare
    // against the channel indexes in ascending order.
    static QStringList names(const IOTNvrItem &row)
    {
        QStringList out;
        for (IotItem *channel : row.channelRows())
            out << channel->GetNameLabelText();
        return out;
    }

    QVDevice *nvr = nullptr;
};

// Walks every state value from 0 to 7 through SetCameraState; in the table only 1 gives the green
// dot and only 2 the yellow one.
TEST_F(IotNvrItemTest, StateTableTextsAndIcons)
{
    auto row = makeRow(false);
    struct Case
    {
        int state;
        const char *text;
        const char *icon;
    } cases[] = {
        {0, "离线", ":/image/ret_point.png"},   {1, "在线", ":/image/green_point.png"},
        {2, "低功耗休眠", ":/image/yellow_point.png"}, {3, "连接中...", ":/image/ret_point.png"},
        {4, "密码错误", ":/image/ret_point.png"}, {5, "已离线", ":/image/ret_point.png"},
        {6, "端口错误", ":/image/ret_point.png"}, {7, "未知命令", ":/image/ret_point.png"},
    };
    for (const Case &c : cases) {
        row->SetCameraState(c.state);
        EXPECT_EQ(row->stateLabel()->text(), QString::fromUtf8(c.text)) << c.state;
        EXPECT_EQ(row->stateLabel()->iconPath(), c.icon) << c.state;
    }
}

TEST_F(IotNvrItemTest, SleepingNvrShowsSleepFromTheStartAndConnectingIsWritten)
{
    // Writing "dormancy" before the row exists shows that the row reads the record's status text
    // when it is made.
    std::snprintf(nvr->statusText, sizeof nvr->statusText, "dormancy");
    auto row = makeRow(false);
    EXPECT_EQ(row->currentState(), IOTNvrItem::CAMERA_SLEEP);
    // The session's connecting signal both rewrites the record's status text and moves the row's
    // state, so the two stay in step.
    emit session->qvDeviceStatusChangeToConnectting();
    EXPECT_STREQ(nvr->statusText, "connecting");
    EXPECT_EQ(row->currentState(), IOTNvrItem::CAMERA_CONNECTING);
}

TEST_F(IotNvrItemTest, BatchIsCountedByBothTreesAndBuiltAfterTheLastAnswer)
{
    // Two rows on the same NVR, one per tree, exist before the refresh, so both count the same
    // batch of answers.
    auto live = makeRow(true);
    auto playback = makeRow(false);
    QSignalSpy livePlay(live.get(), &IOTNvrItem::playBtnIotClicked);
    qvemu::control().clearJournal();

    emit session->iotNvrFresh("NVR1");
    // Channels 1, 3 and 4 are asked about; the empty slot 2 is not.
    EXPECT_EQ(live->pendingAnswers(), 3);
    EXPECT_EQ(playback->pendingAnswers(), 3);
    EXPECT_EQ(live->lastRequestCount(), 3);
    EXPECT_TRUE(live->channelRows().isEmpty());
    // Once settled, the journal holds one getiotChanProperty call per non-empty slot, 3 in all,
    // not one set per row, even though both rows counted the batch.
    settle();
    ASSERT_EQ(calls("getiotChanProperty").size(), 3u);

    EXPECT_EQ(live->pendingAnswers(), 0);
    EXPECT_EQ(names(*live), QStringList({"CH1", "CH3", "CH4"}));
    EXPECT_EQ(names(*playback), QStringList({"CH1", "CH3", "CH4"}));
    // From the fixture, channel states 1, 2 and 3 are expected to show as online, offline and
    // sleep on CH1, CH3 and CH4.
    const int states[] = {IotItem::CAMERA_ONLINE, IotItem::CAMERA_OFFLINE, IotItem::CAMERA_SLEEP};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(live->channelRows()[i]->currentState(), states[i]) << i;
        EXPECT_TRUE(live->channelRows()[i]->isPreTree());
        EXPECT_FALSE(playback->channelRows()[i]->isPreTree());
    }
    // The answer's serial reached the channel record and the row.
    EXPECT_EQ(live->channelRows()[0]->channelSerial(), "NVR1CH1");
    EXPECT_EQ(live->channelRows()[0]->channel(), 1);

    // Double-clicking the second channel row (CH3) emits playBtnIotClicked with the channel number
    // 3 as its second argument and the channel serial as its third.
    QTest::mouseDClick(live->channelRows()[1], Qt::LeftButton);
    ASSERT_EQ(livePlay.count(), 1);
    EXPECT_EQ(livePlay.at(0).at(1).toInt(), 3);
    EXPECT_EQ(livePlay.at(0).at(2).toString(), "NVR1CH3");

    // Another NVR's serial, or a refresh on the playback row, asks nothing.
    qvemu::control().clearJournal();
    emit session->iotNvrFresh("NVR2");
    // refreshItem is called directly on the playback row with NVR1's serial to show that this
    // variant sends no requests.
    playback->refreshItem("NVR1");
    settle();
    EXPECT_TRUE(calls("getiotChanProperty").empty());
}

TEST_F(IotNvrItemTest, IntermediateAnswersOnlyCountDown)
{
    auto row = makeRow(false);
    // Three calls to getchanIndexSlot count three expected answers by hand, without any request
    // reaching the cloud.
    for (int i = 0; i < 3; ++i)
        row->getchanIndexSlot(nvr);
    row->addIotItem(nvr);
    // The NVR2 answer leaves the counter alone, so after two NVR1 answers one is still owed: 3 - 2
    // = 1.
    row->addIotItem(record("NVR2")); // another NVR's answer is not this row's
    row->addIotItem(nvr);
    EXPECT_EQ(row->pendingAnswers(), 1);
    EXPECT_TRUE(row->channelRows().isEmpty());
    // The third NVR1 answer brings the counter to zero, and only then are all three channel rows
    // built at once.
    row->addIotItem(nvr);
    EXPECT_EQ(row->channelRows().size(), 3);
}

TEST_F(IotNvrItemTest, CounterNeverGoesBelowZero)
{
    auto row = makeRow(false);
    // Answers to a batch this row never counted (it was made after the requests went out).
    row->addIotItem(nvr);
    row->addIotItem(nvr);
    EXPECT_EQ(row->pendingAnswers(), 0);
    EXPECT_TRUE(row->channelRows().isEmpty());

    // A later batch still builds its rows.
    auto live = makeRow(true);
    emit session->iotNvrFresh("NVR1");
    settle();
    EXPECT_EQ(row->pendingAnswers(), 0);
    EXPECT_EQ(row->channelRows().size(), 3);
}

TEST_F(IotNvrItemTest, ExpandAndCollapse)
{
    auto live = makeRow(true);
    // Toggling once from the starting state collapses the row: the maximum height drops to 110 and
    // the icon turns to the down arrow.
    live->toggleChannels();
    EXPECT_FALSE(live->isExpanded());
    EXPECT_EQ(live->maximumHeight(), 110);
    EXPECT_EQ(live->displayIconPath(), ":/image/down.png");

    // A batch that completes while collapsed builds hidden rows.
    emit session->iotNvrFresh("NVR1");
    settle();
    ASSERT_EQ(live->channelRows().size(), 3);
    for (IotItem *channel : live->channelRows())
        EXPECT_TRUE(channel->isHidden());

    // Toggling again lifts the height limit to QWIDGETSIZE_MAX and shows every channel row the
    // batch built while collapsed.
    live->toggleChannels();
    EXPECT_EQ(live->maximumHeight(), QWIDGETSIZE_MAX);
    EXPECT_EQ(live->displayIconPath(), ":/image/up.png");
    for (IotItem *channel : live->channelRows())
        EXPECT_FALSE(channel->isHidden());

    // The session's hide signal hides the channel rows but leaves the expanded flag set, so flag
    // and visibility can disagree afterwards.
    emit session->updatelistToHideCamera();
    for (IotItem *channel : live->channelRows())
        EXPECT_TRUE(channel->isHidden());
    EXPECT_TRUE(live->isExpanded());
}

TEST_F(IotNvrItemTest, OfflineNvrShowsEveryChannelOffline)
{
    auto live = makeRow(true);
    emit session->iotNvrFresh("NVR1");
    settle();
    ASSERT_EQ(live->channelRows().size(), 3);
    // Setting the NVR row offline pushes the offline state onto every channel row, whatever state
    // its answer gave it.
    live->SetCameraState(IOTNvrItem::CAMERA_OFFLINE);
    for (IotItem *channel : live->channelRows())
        EXPECT_EQ(channel->currentState(), IotItem::CAMERA_OFFLINE);
    // Back online: the channels are asked about again.
    qvemu::control().clearJournal();
    // Coming back online starts a new batch of three channel requests, and after the answers CH1
    // shows online again.
    live->SetCameraState(IOTNvrItem::CAMERA_ONLINE);
    settle();
    EXPECT_EQ(calls("getiotChanProperty").size(), 3u);
    EXPECT_EQ(live->channelRows()[0]->currentState(), IotItem::CAMERA_ONLINE);
}

TEST_F(IotNvrItemTest, RemovedRowWaitsForItsAnswers)
{
    auto live = makeRow(true);
    // Ownership moves out of the unique_ptr so the row can delete itself; the QPointer turns null
    // once it does.
    QPointer<IOTNvrItem> row = live.release();
    emit session->iotNvrFresh("NVR1");
    ASSERT_EQ(row->pendingAnswers(), 3);
    // With three answers still owed, deleteSelfTimer only hides the row and holds the deletion
    // until the counter reaches zero, which the arriving answers bring about.
    row->deleteSelfTimer();
    ASSERT_FALSE(row.isNull());
    EXPECT_TRUE(row->isHidden());
    EXPECT_TRUE(waitUntil([&] { return row.isNull(); }));
    // The static row list holds no null entry after the deletion, so the row left the list on its
    // way out.
    EXPECT_FALSE(IOTNvrItem::rows().contains(nullptr));
}

TEST_F(IotNvrItemTest, AnswersThatNeverComeEndTheWaitAtTheLimit)
{
    // The wait limit is lowered to 300 and the emulated cloud holds every getiotChanProperty
    // answer, so the counter never reaches zero and only the limit ends the wait.
    IOTNvrItem::setDeleteWaitLimit(300);
    qvemu::control().holdAnswers("getiotChanProperty");
    QPointer<IOTNvrItem> row = makeRow(true).release();
    emit session->iotNvrFresh("NVR1");
    row->deleteSelfTimer();
    EXPECT_FALSE(row.isNull());
    EXPECT_TRUE(waitUntil([&] { return row.isNull(); }, 30000));
    // The static row list ends up empty because no other row was made in this test.
    EXPECT_TRUE(IOTNvrItem::rows().isEmpty());
}

// A channel row that the session deletes leaves its NVR row's list before it goes: the NVR row
// never reaches it again (state changes, collapse).
TEST_F(IotNvrItemTest, DeletedChannelRowLeavesTheNvrListFirst)
{
    auto live = makeRow(true);
    emit session->iotNvrFresh("NVR1");
    settle();
    ASSERT_EQ(live->channelRows().size(), 3);
    // The QPointer reports the deletion, and the raw address is kept apart so the list can still
    // be searched for it once the pointer is null.
    QPointer<IotItem> gone = live->channelRows()[1];
    IotItem *const goneAddress = gone.data();

    // Deleting by the channel's camera id destroys the CH3 row at once and takes it out of the
    // list, leaving CH1 and CH4.
    emit session->qvDeviceDelete(gone->GetCameraId());
    EXPECT_TRUE(gone.isNull());
    EXPECT_FALSE(live->channelRows().contains(goneAddress));
    EXPECT_EQ(names(*live), QStringList({"CH1", "CH4"}));
    // The state push and the collapse that follow walk only the two remaining rows.
    live->SetCameraState(IOTNvrItem::CAMERA_OFFLINE);
    for (IotItem *row : live->channelRows())
        EXPECT_EQ(row->currentState(), IotItem::CAMERA_OFFLINE);
    live->toggleChannels();
    EXPECT_FALSE(live->isExpanded());
}
