#pragma once
// Playback tiles against the emulated cloud: a signed-in account with SD cards, tiles shown as
// windows at known places, and the few links of the playback page a tile needs to play a day
// (the SD chain, the day tables copied into the device record, the first play of the earliest
// record and the move to the next record), so a tile can be driven without the page.
#include "../01_DeviceTree/tree_fixture.h"
#include "tz_guard.h"
#include "sd_chain.h"

#include "05_VideoWindow/dormancybox.h"
#include "05_VideoWindow/videocontrlbox.h"
#include "06_PbVideowindows/localcloudstatuswidget.h"
#include "06_PbVideowindows/playbackhelpers.h"
#include "06_PbVideowindows/playbacklabel.h"
#include "13_LoginPage/iotlogin.h"
#include "config/configinfo.h"
#include "toolWidget/custom_message_dialog/custommessagedialog.h"
#include "QvplayerImage.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace velkor::test {

inline const char *kPbTileFixture = R"({
  "latencyMs": {"default": 1},
  "accounts": [{"account": "t@test", "password": "pw-tree-1", "userId": 88}],
  "devices": [
    {"list": 0, "serial": "CAM1", "deviceId": 1, "name": "Front", "status": "online",
     "sd": {"card": ["1"], "days": {"20260302": {
        "spans": ["080000-080004", "100000-100003", "120000-120003"], "events": ["20260302100002"]}}}},
    {"list": 0, "serial": "DUO1", "deviceId": 2, "name": "Duo", "status": "online",
     "caps": {"msc": 2, "lensIds": [3, 7]},
     "sd": {"card": ["1"], "days": {"20260302": {"spans": ["090000-090030"]}}}},
    {"list": 0, "serial": "PWD1", "deviceId": 3, "name": "Office", "status": "online", "password": "1111"},
    {"list": 0, "serial": "OFF1", "deviceId": 4, "name": "Shed", "status": "offline"},
    {"list": 1, "serial": "BAT1", "deviceId": 5, "name": "Garden", "kind": 7, "status": "online",
     "sd": {"card": ["1"], "days": {"20260302": {"spans": ["070000-075959"]}}}},
    {"list": 0, "serial": "UNI1", "deviceId": 7, "name": "Küche Ö", "status": "online"},
    {"list": 0, "serial": "NOSD1", "deviceId": 6, "name": "Hall", "status": "online", "sd": {"card": ["0"]}},
    {"list": 8, "serial": "NVR1", "deviceId": 21, "name": "Garage", "status": "online",
     "channels": [{"index": 2, "state": 1, "serial": "NVR1CH2", "caps": {"ptz": 2},
                   "sd": {"days": {"20260302": {"spans": ["060000-060010"]}}}}]}
  ]
})";

// 2 March 2026 in the test's zone (Asia/Shanghai, so the camera clock is 8 hours ahead of UTC).
inline qint64 pbDay()
{
    return pbhelpers::localMidnightUtc(QDate(2026, 3, 2));
}
inline qint64 pbAt(int h, int m, int s)
{
    return pbDay() + h * 3600 + m * 60 + s;
}

class PbTileTest : public TreeTest
{
protected:
    // The account the session signs in with; a derived fixture may add to it in its constructor.
    std::string cloudJson = kPbTileFixture;

    void SetUp() override
    {
        zone = std::make_unique<pbtest::TzGuard>("Asia/Shanghai");
        TreeTest::SetUp();
        PlayBackLabel::playSelectIndex = 0;
        signIn(cloudJson.c_str());
        for (const char *sn : {"CAM1", "DUO1", "PWD1", "BAT1", "UNI1", "NOSD1", "NVR1"})
            setStatus(sn, "online");
        setStatus("OFF1", "offline");
        ConfigInfo *config = ConfigInfo::GetInstance();
        config->setConfigAccount("t@test");
        account_info_t entry;
        entry.account = "t@test";
        config->getAccountVec()->append(entry);
        wireSdChain(session); // as the page links them
    }

    void TearDown() override
    {
        tiles.clear();
        unwireSdChain(session);
        TreeTest::TearDown();
        zone.reset();
    }

    void setStatus(const char *sn, const char *status)
    {
        QVDevice *r = record(sn);
        ASSERT_NE(r, nullptr) << sn;
        std::snprintf(r->statusText, sizeof r->statusText, "%s", status);
    }

    // A shown tile of size w x h at (x, y), numbered n, with the session's result signals wired
    // as the page wires them.
    PlayBackLabel *makeTile(unsigned n, int x = 100, int y = 80, int w = 640, int h = 360)
    {
        auto tile = std::make_unique<PlayBackLabel>();
        tile->setChNo(n);
        tile->setScreenIndex(n);
        tile->setGeometry(x, y, w, h);
        tile->show();
        QObject::connect(session, &IOTLogin::qvplayerSDLoginFailed, tile.get(), &PlayBackLabel::videoQvplayerLiveLoginFail);
        QObject::connect(session, &IOTLogin::qvplayerSDLoginSuccessToLab, tile.get(), &PlayBackLabel::videoQvplayerLiveLoginSuccess);
        QObject::connect(tile.get(), &PlayBackLabel::sendThisVideoTime, tile.get(), &PlayBackLabel::sendVideoTime);
        tiles.push_back(std::move(tile));
        QApplication::processEvents();
        return tiles.back().get();
    }

    // Binds a device and waits for the logout continuation.
    static bool bind(PlayBackLabel *tile, QVDevice *device, int channel = 0, const QString &serial = QString())
    {
        tile->setQvCamera(device, channel, serial);
        return waitUntil([&] { return tile->getQVCameraPoint() == device; }, 10000);
    }

    // The page's part of a day: the SD chain, the day tables copied into the device and the
    // history started at the start of record `index` (latest first; -1: the earliest). The
    // emulated card plays on through gaps, so the next record is reached by a seek.
    bool playDay(PlayBackLabel *tile, int index = -1)
    {
        QVPlayer *player = tile->getQVPlayer();
        QVDevice *device = tile->getQVCameraPoint();
        QSignalSpy recinfo(session, &IOTLogin::getRecinfo);
        device->pbDay = int(pbDay());
        session->QVHttpToSDreFreshDp(player, device, 2026, 3, 2);
        if (!waitUntil([&] { return recinfo.count() > 0; }, 10000))
            return false;
        copyTables(player, device);
        if (device->cnt <= 0)
            return true;
        const video_time_t &first = device->recInfo[index < 0 ? device->cnt - 1 : index];
        tile->setSendImageUtcFlag(first.start, int(first.end), tile, true);
        IOTLogin *s = session;
        QObject::connect(tile, &PlayBackLabel::sendLabelNextVideoTime, tile, [tile, s](int start, int end) {
            tile->setSendImageUtcFlag(start, end, tile, true);
            QByteArray text = pbhelpers::localStamp14(start);
            s->QVplayerSeek(tile->getQVPlayer(), text.data());
        }, Qt::UniqueConnection);
        const QByteArray start = pbhelpers::localStamp14(first.start);
        std::snprintf(player->recPlayInfo.startTime, sizeof player->recPlayInfo.startTime, "%s", start.constData());
        device->videostatus = 1;
        session->QVplayerStartHistory(player, &player->recPlayInfo);
        return true;
    }

    static void copyTables(QVPlayer *player, QVDevice *device)
    {
        const QVDevice &own = player->mdevice;
        device->cnt = own.cnt;
        device->eventCnt = own.eventCnt;
        if (device->recInfo && own.recInfo)
            std::memcpy(device->recInfo, own.recInfo, sizeof(video_time_t) * QV_DAY_TABLE_CAPACITY);
        if (device->eventRecInfo && own.eventRecInfo)
            std::memcpy(device->eventRecInfo, own.eventRecInfo, sizeof(video_time_t) * QV_DAY_TABLE_CAPACITY);
    }

    // Waits (bounded) until the journal holds n calls of `name`.
    static bool waitCalls(const std::string &name, size_t n, int ms = 30000)
    {
        return waitUntil([&] { return calls(name).size() >= n; }, ms);
    }

    static bool picture(PlayBackLabel *tile)
    {
        return tile->getRenderState() >= 0 && tile->getMainImage()->isVisible();
    }

    // Paints the tile now and gives its painted status text.
    static QString paintedText(PlayBackLabel *tile)
    {
        tile->grab();
        return tile->paintedText();
    }

    // The notice boxes shown now, by their message text.
    static QStringList noticesShown()
    {
        QStringList out;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<CustomMessageDialog *>(w))
                if (d->isVisible())
                    out << d->messageLabel()->text();
        return out;
    }

    using Report = std::tuple<QVDevice *, int, bool, bool>;
    static std::vector<Report> reports(const QSignalSpy &spy)
    {
        std::vector<Report> out;
        for (const QList<QVariant> &a : spy)
            out.emplace_back(a.at(0).value<QVDevice *>(), a.at(1).toInt(), a.at(2).toBool(), a.at(3).toBool());
        return out;
    }

    std::unique_ptr<pbtest::TzGuard> zone;
    std::vector<std::unique_ptr<PlayBackLabel>> tiles;
};

} // namespace velkor::test

using velkor::test::waitUntil;
