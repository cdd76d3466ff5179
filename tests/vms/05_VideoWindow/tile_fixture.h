#pragma once
// Live tiles against the emulated cloud: a signed-in account with its device lists, tiles shown
// as windows at known places, the session's login-failure signal wired to every tile as the grid
// wires it, and helpers to find records, wait for answers and read the notices shown.
#include "../01_DeviceTree/tree_fixture.h"

#include "05_VideoWindow/dormancybox.h"
#include "05_VideoWindow/presetpointlist.h"
#include "05_VideoWindow/videocontrlbox.h"
#include "05_VideoWindow/videodigitalzoomwgt.h"
#include "05_VideoWindow/videodirectwgt.h"
#include "05_VideoWindow/videolable.h"
#include "05_VideoWindow/videozoomfocuswgt.h"
#include "toolWidget/customstatebox.h"
#include "13_LoginPage/iotlogin.h"
#include "config/configinfo.h"
#include "toolWidget/custom_message_dialog/custommessagedialog.h"
#include "qvemu_control.h"
#include "qvplayer.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace velkor::test {

inline const char *kTileFixture = R"({
  "latencyMs": {"default": 1},
  "accounts": [{"account": "t@test", "password": "pw-tree-1", "userId": 88}],
  "devices": [
    {"list": 0, "serial": "CAM1", "deviceId": 1, "name": "Front", "status": "online",
     "caps": {"zmf": 1, "preset": 1, "ptz": 1, "wtl": 1}},
    {"list": 0, "serial": "DUO1", "deviceId": 2, "name": "Duo", "status": "online",
     "caps": {"msc": 2, "lensIds": [0, 1]}},
    {"list": 0, "serial": "PWD1", "deviceId": 3, "name": "Office", "status": "online", "password": "1111"},
    {"list": 0, "serial": "OFF1", "deviceId": 4, "name": "Shed", "status": "offline"},
    {"list": 1, "serial": "BAT1", "deviceId": 5, "name": "Garden", "kind": 7, "status": "online"},
    {"list": 1, "serial": "AOV1", "deviceId": 6, "name": "Porch", "kind": 18, "status": "online",
     "caps": {"aov": 1}},
    {"list": 0, "serial": "UNI1", "deviceId": 7, "name": "Küche Ö", "status": "online"},
    {"list": 8, "serial": "NVR1", "deviceId": 21, "name": "Garage", "status": "online",
     "channels": [{"index": 1, "state": 1, "serial": "NVR1CH1"},
                  {"index": 3, "state": 1, "serial": "NVR1CH3", "caps": {"ptz": 2}}]}
  ]
})";

using cloudtest::waitFor;

class TileTest : public TreeTest
{
protected:
    void SetUp() override
    {
        TreeTest::SetUp();
        VideoLable::selectIndex = 0;
        signIn(kTileFixture);
        // The states the session's device poll writes into the records.
        for (const char *sn : {"CAM1", "DUO1", "PWD1", "BAT1", "AOV1", "UNI1", "NVR1"})
            setStatus(sn, "online");
        setStatus("OFF1", "offline");
        // The account's saved devices (none yet); sleep tests add their records.
        ConfigInfo *config = ConfigInfo::GetInstance();
        config->setConfigAccount("t@test");
        account_info_t entry;
        entry.account = "t@test";
        config->getAccountVec()->append(entry);
    }

    void TearDown() override
    {
        tiles.clear();
        TreeTest::TearDown();
    }

    // A shown tile of size w x h at (x, y), numbered n (chIndex and screenIndex).
    VideoLable *makeTile(unsigned n, int x = 100, int y = 80, int w = 640, int h = 360)
    {
        auto tile = std::make_unique<VideoLable>();
        tile->setChNo(n);
        tile->setScreenIndex(n);
        tile->setGeometry(x, y, w, h);
        tile->show();
        QObject::connect(session, &IOTLogin::qvplayerLiveLoginFail, tile.get(), &VideoLable::videoQvplayerLiveLoginFail);
        tiles.push_back(std::move(tile));
        QApplication::processEvents();
        return tiles.back().get();
    }

    void setStatus(const char *sn, const char *status)
    {
        QVDevice *r = record(sn);
        ASSERT_NE(r, nullptr) << sn;
        std::snprintf(r->statusText, sizeof r->statusText, "%s", status);
    }

    // Two tiles side by side, numbered a and b, playing CAM1 and DUO1.
    std::pair<VideoLable *, VideoLable *> twoPlaying(unsigned a, unsigned b)
    {
        VideoLable *first = makeTile(a);
        VideoLable *second = makeTile(b, 800, 80);
        first->setQvCamera(record("CAM1"), 0, QString());
        second->setQvCamera(record("DUO1"), 0, QString());
        EXPECT_TRUE(waitPlaying(first));
        EXPECT_TRUE(waitPlaying(second));
        return {first, second};
    }

    static bool playing(VideoLable *tile) { return tile->getPaintMode() == 0 || tile->getPaintMode() == 1; }
    static bool waitPlaying(VideoLable *tile, int ms = 60000)
    {
        return waitFor([tile] { return playing(tile) && tile->getMainImage()->isVisible(); }, ms);
    }
    // Paints the tile now and gives its painted status text.
    static QString paintedText(VideoLable *tile)
    {
        tile->grab();
        return tile->paintedText();
    }

    void saveDeviceRecord(const char *sn, int fourthGen)
    {
        device_num_info_t record;
        record.setSerial(QString::fromLatin1(sn));
        record.fourthGen = fourthGen;
        ConfigInfo::GetInstance()->getDeviceNumVec()->append(record);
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

    std::vector<std::unique_ptr<VideoLable>> tiles;
};

} // namespace velkor::test
