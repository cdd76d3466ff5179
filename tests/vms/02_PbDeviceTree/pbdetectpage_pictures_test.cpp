// The panel's picture passes and unlock against the emulated cloud: cached pictures are not
// fetched again, a locked event opens with the device password (kept first in the device's
// saved record), and a page read while a pass runs does not rebuild the tiles early.
#include "pbdetectpage_fixture.h"

#include "13_LoginPage/authlogin.h"
#include "log_capture.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QSignalSpy>

using namespace paneltest;

namespace {

// The emulated cloud knows cam as PCAM1 with number 61 and pwd as PPWD1 with number 62. Number 61
// also names cam's picture folder in cachedPicture, so pictures saved there count as already
// cached for cam's events.
class PanelPictureTest : public PanelCloudTest
{
protected:
    void SetUp() override
    {
        PanelCloudTest::SetUp();
        setCamera(cam, "PCAM1", 61, day0());
        setCamera(pwd, "PPWD1", 62, day0());
    }

    // A malformed page gives a null document in Qt, whose object has no alertMsg, so the result is
    // an empty array rather than a failure.
    static QJsonArray alarmsOf(const QString &pageText)
    {
        return QJsonDocument::fromJson(pageText.toUtf8()).object().value("alertMsg").toArray();
    }

    static QString pageOf(const QJsonArray &alarms, bool next = false)
    {
        QJsonObject o{{"alertMsg", alarms}, {"hasNextPage", next}};
        return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
    }

    // The panel looks here for an event's picture before fetching it: the image folder of device
    // 61 for the shown day, with the file named eventTime_msgID.jpg.
    QString cachedPicture(const QJsonObject &a) const
    {
        return QDir::currentPath() + "/UserData/Alarm/61/" + day0Text() + "/image/" + a.value("eventTime").toString() + "_" +
               a.value("msgID").toString() + ".jpg";
    }

    // Returns a pointer into the live vector, so it is looked up again after each change, because
    // appending to the vector may reallocate it.
    static device_num_info_t *record(const QString &serial)
    {
        for (device_num_info_t &r : *ConfigInfo::GetInstance()->getDeviceNumVec())
            if (r.serial() == serial)
                return &r;
        return nullptr;
    }
};

QImage filled(QColor c)
{
    QImage img(64, 36, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

} // namespace

// Four of cam's events and one of pwd's. Tiles 0 and 1 have pictures on disk, so only tiles 2 and
// 3 should be downloaded, and the fifth event comes back locked.
TEST_F(PanelPictureTest, FiveEventsTwoCachedTwoFetchedOneLockedGiveFiveTilesInOneRebuild)
{
    const QJsonArray own = alarmsOf(page(61, day0Text(), 0));
    const QJsonArray other = alarmsOf(page(62, day0Text(), 0));
    ASSERT_GE(own.size(), 4);
    ASSERT_GE(other.size(), 1);
    const QJsonArray five{own[0], own[1], own[2], own[3], other[0]};
    // Saving the image does not create folders, so the image folder must exist before the cached
    // pictures are written.
    QDir().mkpath(QDir::currentPath() + "/UserData/Alarm/61/" + day0Text() + "/image");
    for (int i : {0, 1})
        ASSERT_TRUE(filled(Qt::green).save(cachedPicture(own[i].toObject()), "JPG"));

    // The next list request from the panel is answered with the scripted five-event page instead
    // of the emulator's own page.
    qvemu::control().failNext("getAlarmMessageList_v2", 1001, 1, pageOf(five).toStdString());
    velkor::test::LogCapture log;
    // This baseline is taken before binding, so only downloads made by this pass are counted.
    const int fetched = journalCount(" call asyncDownloadFile");
    panel->setPbQvPlayer(cam.player.get(), &cam.device, 0);
    ASSERT_TRUE(waitFor([&] { return tileCount() == 5; }));
    EXPECT_EQ(log.count("refreshPicLabel:"), 1);
    // 5 events minus 2 cached minus 1 locked gives 2 fetches.
    EXPECT_EQ(journalCount(" call asyncDownloadFile"), fetched + 2);
    for (int i = 0; i < 4; i++) {
        EXPECT_FALSE(panel->alarms()[i].locked) << i;
        EXPECT_TRUE(QFileInfo(panel->tiles()[i]->picturePath()).isFile()) << i;
    }
    EXPECT_EQ(panel->tiles()[0]->picturePath(), cachedPicture(own[0].toObject()));
    EXPECT_TRUE(panel->alarms()[4].locked);

    // The locked tile opens the password prompt for its own index, dated with the device's day.
    panel->tiles()[4]->playButton()->click();
    EXPECT_TRUE(getAuthLogin()->isVisible());
    // The spy is attached before OK is pressed so the synchronous emission is recorded.
    QSignalSpy unlock(getAuthLogin(), &authLogin::unLockPicResult);
    getAuthLogin()->passwordInput()->setText("1111");
    getAuthLogin()->okButton()->click();
    ASSERT_EQ(unlock.count(), 1);
    EXPECT_EQ(unlock.first().at(1).toInt(), 4);
    // The login prompt is shared, so it is hidden here to keep it from showing in the next test.
    getAuthLogin()->hide();
}

TEST_F(PanelPictureTest, UnlockKeepsThePasswordFirstAndOpensTheEvents)
{
    // bind(pwd, 2) leaves the panel with pwd's two events, all of them locked.
    bind(pwd, 2);
    for (const alertMessageInfo &r : panel->alarms())
        EXPECT_TRUE(r.locked);

    // No saved record yet: one is made at the front, with the patrol interval of an hour.
    device_num_info_t other;
    ASSERT_TRUE(other.setSerial("ELSE1"));
    // A record for another serial already exists, so the new one has to be inserted in front of it
    // rather than appended.
    ConfigInfo::GetInstance()->getDeviceNumVec()->append(other);
    // The password 9999 is not accepted, so no record is created.
    panel->ToUnlockPisLab("9999", 0, &pwd.device);
    EXPECT_EQ(record("PPWD1"), nullptr);
    panel->ToUnlockPisLab("2468", 0, &cam.device); // not the bound device
    EXPECT_EQ(record("PPWD1"), nullptr);
    panel->ToUnlockPisLab("2468", 0, &pwd.device);
    const auto *records = ConfigInfo::GetInstance()->getDeviceNumVec();
    ASSERT_EQ(records->size(), 2);
    EXPECT_EQ(records->first().serial(), "PPWD1");
    EXPECT_EQ(records->first().fourthGen, 3600);
    ASSERT_EQ(records->first().authPasswordVec.size(), 1);
    EXPECT_EQ(records->first().authPasswordVec[0].text(), "2468");
    // A successful unlock reads the events again. Both must come back unlocked, with two tiles and
    // their pictures on disk.
    ASSERT_TRUE(waitFor([&] {
        return tileCount() == 2 && panel->alarms().size() == 2 && !panel->alarms()[0].locked && !panel->alarms()[1].locked &&
               allPicturesThere();
    }));

    // A record that exists gets the password as its first entry.
    device_num_info_t *rec = record("PPWD1");
    // The record is left with one older password, to show that a new one is put in front and not
    // swapped in.
    rec->authPasswordVec.clear();
    auth_password_t old;
    old.setText("0000");
    rec->authPasswordVec.append(old);
    panel->ToUnlockPisLab("2468", 1, &pwd.device);
    ASSERT_EQ(record("PPWD1")->authPasswordVec.size(), 2);
    EXPECT_EQ(record("PPWD1")->authPasswordVec[0].text(), "2468");
    EXPECT_EQ(record("PPWD1")->authPasswordVec[1].text(), "0000");
    // Still two records: unlocking a device that has a record adds no second one.
    EXPECT_EQ(ConfigInfo::GetInstance()->getDeviceNumVec()->size(), 2);
}

TEST_F(PanelPictureTest, APageReadWhileAPassRunsDoesNotRebuildEarly)
{
    const QJsonArray first = alarmsOf(page(61, day0Text(), 0));
    ASSERT_EQ(first.size(), 10);
    // The second page is read from the last eventTime of the first page onward.
    const QString second = page(61, day0Text(), first.last().toObject().value("eventTime").toString().toLongLong());
    ASSERT_EQ(alarmsOf(second).size(), 10);

    // The second page is read right after the first pass started, before any picture is back.
    bool injected = false;
    // The flag limits the injection to the first successful read, even if the injected read raises
    // the same signal again.
    QObject::connect(panel.get(), &pbDetectPage::receiveJsonDataCbSuccess, panel.get(), [&](QString key) {
        if (injected)
            return;
        injected = true;
        // The second page is analysed inside the slot, while the downloads of the first pass are
        // still outstanding.
        panel->receiveJsonDataCbToAnalysis(1001, second, key);
    });
    velkor::test::LogCapture log;
    const int fetched = journalCount(" call asyncDownloadFile");
    panel->setPbQvPlayer(cam.player.get(), &cam.device, 0);
    ASSERT_TRUE(waitFor([&] { return tileCount() == 20; }));
    EXPECT_TRUE(allPicturesThere()) << "rebuilt before every picture of the pass was back";
    for (PictureWidget *tile : panel->tiles())
        EXPECT_TRUE(QFileInfo(tile->picturePath()).isFile());
    // A single rebuild for both pages, made only after all 20 pictures of the combined pass are
    // back.
    EXPECT_EQ(log.count("refreshPicLabel:"), 1);
    EXPECT_EQ(journalCount(" call asyncDownloadFile"), fetched + 20) << "a picture on its way is not fetched twice";
}
