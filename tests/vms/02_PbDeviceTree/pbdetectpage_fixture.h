#pragma once
// Fixture for the alarm events panel against the emulated cloud: a signed-in session, two
// cameras with events yesterday and today (one opens only with its access password "2468"),
// and a player and device record per camera as the playback page would hand them over.
#include "02_PbDeviceTree/pbdetectpage.h"
#include "02_PbDeviceTree/alarm/picturewidget.h"
#include "config/configinfo.h"
#include "home_test.h"
#include "qvemu_control.h"
#include "qvplayer.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPushButton>

#include <cstring>
#include <memory>

namespace paneltest {

inline const char *kCloud = R"({
  "latencyMs": {"default": 1},
  "accounts": [{"account": "panel@test", "password": "panel-pw-1", "userId": 8101}],
  "devices": [
    {"list": 0, "serial": "PCAM1", "deviceId": 61},
    {"list": 0, "serial": "PPWD1", "deviceId": 62, "password": "2468"}
  ],
  "alarms": {
    "PCAM1": {"recentDays": 2, "perDay": 25, "types": ["2"], "pageSize": 10},
    "PPWD1": {"recentDays": 2, "perDay": 2, "types": ["11"]}
  }
})";

// Recent days: the client's start-up clean-up removes cached days older than ten.
inline QDate day0() { return QDate::currentDate().addDays(-1); }
inline QDate day1() { return QDate::currentDate(); }
inline QString day0Text() { return day0().toString("yyyyMMdd"); }

inline constexpr int kLongWaitMs = 90000;

template <typename Pred>
bool waitFor(Pred pred, int ms = kLongWaitMs)
{
    QElapsedTimer t;
    t.start();
    while (!pred() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return pred();
}

inline int journalCount(const std::string &needle)
{
    int n = 0;
    for (const std::string &line : qvemu::control().journal())
        n += line.find(needle) != std::string::npos;
    return n;
}

struct Camera
{
    std::unique_ptr<QVPlayer> player = std::make_unique<QVPlayer>();
    QVDevice device{};
};

class PanelCloudTest : public velkor::test::HomeTest
{
protected:
    void SetUp() override
    {
        HomeTest::SetUp();
        std::string error;
        ASSERT_TRUE(qvemu::control().loadFixture(kCloud, &error)) << error;
        qvplayer_init();
        makeQvHttpCallbackOnCurrentThread();
        int code = 0;
        getQVHttpReqInterface()->login("", "", "panel@test", "panel-pw-1", [&code](int c) { code = c; });
        ASSERT_TRUE(waitFor([&] { return code != 0; }));
        ASSERT_EQ(code, 1001);
        // A signed-in local account whose saved device records start empty.
        ConfigInfo *config = ConfigInfo::GetInstance();
        if (!config->getDeviceNumVec()) {
            account_info_t account;
            account.account = config->getConfigAccount();
            config->getAccountVec()->append(account);
        }
        ASSERT_NE(config->getDeviceNumVec(), nullptr);
        config->getDeviceNumVec()->clear();
        panel = std::make_unique<pbDetectPage>();
        // A loaded machine may answer a next page later than the panel's own limit; only the
        // test of that limit sets a short one.
        panel->setMoreAnswerLimit(kLongWaitMs);
        panel->setIsWhichTree(false);
        panel->show();
    }

    void TearDown() override
    {
        panel.reset();
        HomeTest::TearDown();
    }

    static void setCamera(Camera &cam, const char *serial, int64_t id, const QDate &day)
    {
        std::strncpy(cam.player->mdevice.snNum, serial, sizeof cam.player->mdevice.snNum - 1);
        cam.player->mdevice.deviceId = id;
        cam.player->channel = 0;
        std::strncpy(cam.device.snNum, serial, sizeof cam.device.snNum - 1);
        cam.device.deviceId = id;
        cam.device.pbDay = static_cast<int32_t>(QDateTime(day, QTime(0, 0)).toSecsSinceEpoch());
    }

    // Binds the panel as the playback page does and waits for its first tiles.
    void bind(Camera &cam, int tiles)
    {
        panel->setPbQvPlayer(cam.player.get(), &cam.device, 0);
        ASSERT_TRUE(waitFor([&] { return tileCount() == tiles && panel->alarms().size() == tiles && allPicturesThere(); }))
            << describe();
    }

    // Tiles standing (deleted ones stay as null entries until the next rebuild).
    int tileCount() const
    {
        int n = 0;
        for (PictureWidget *t : panel->tiles())
            n += t != nullptr;
        return n;
    }

    std::string describe() const
    {
        QString out = QString("tiles %1, events %2:").arg(tileCount()).arg(panel->alarms().size());
        for (const alertMessageInfo &r : panel->alarms())
            out += QString(" [%1 %2 %3]").arg(r.msgID).arg(r.locked).arg(QFileInfo(r.picturePath).isFile());
        std::string text = out.toStdString();
        for (const std::string &line : qvemu::control().journal())
            if (line.find("asyncDownloadFile") != std::string::npos)
                text += "\n" + line;
        return text;
    }

    bool allPicturesThere() const
    {
        for (const alertMessageInfo &r : panel->alarms())
            if (!r.locked && !QFileInfo(r.picturePath).isFile())
                return false;
        return true;
    }

    // A list page straight from the cloud, as text.
    static QString page(int64_t id, const QString &day, int64_t lastId)
    {
        int code = 0;
        std::string text;
        getQVHttpReqInterface()->getAlarmMessageList_v2(day.toLatin1().constData(), id, 0, lastId, lastId == 0,
                                                        [&](int c, const std::string &t) {
                                                            code = c;
                                                            text = t;
                                                        });
        waitFor([&] { return code != 0; });
        return QString::fromStdString(text);
    }

    std::unique_ptr<pbDetectPage> panel;
    Camera cam;
    Camera pwd;
};

} // namespace paneltest
