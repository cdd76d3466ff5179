#pragma once
// Tiles and grids whose cameras answer the tile and grid commands: pan-tilt of both kinds, lens
// and presets, talk, microphone, day/night and night vision, stream steps, three lenses, an NVR
// channel. Platform calls are read from the emulated cloud's journal.
#include "tile_fixture.h"

#include "toolWidget/custom_tip/customtip.h"

#include <QApplication>
#include <QDir>

namespace velkor::test {

inline const char *kCommandFixture = R"({
  "latencyMs": {"default": 1},
  "accounts": [{"account": "t@test", "password": "pw-tree-1", "userId": 88}],
  "devices": [
    {"list": 0, "serial": "PTZ1", "deviceId": 1, "name": "Gate", "status": "online",
     "caps": {"ptz": 1, "zmf": 1, "preset": 1, "moc": 1, "vtk": 2, "dayNight": 1},
     "capMap": {"bps2": "{\"100\":1,\"101\":1,\"102\":1}"},
     "dp": {"1114214": "1", "1179761": "2", "1114319": "1", "2360330": "{\"p\":5,\"t\":-3,\"v_id\":0}"}},
    {"list": 0, "serial": "PTZ2", "deviceId": 2, "name": "Lane", "status": "online",
     "caps": {"ptz": 2, "vtk": 1, "dayNight": 2}, "dp": {"1179857": "1"}},
    {"list": 0, "serial": "TRI1", "deviceId": 3, "name": "Tri", "status": "online",
     "caps": {"msc": 3, "lensIds": [4, 5, 6]}},
    {"list": 8, "serial": "NVR1", "deviceId": 21, "name": "Garage", "status": "online",
     "channels": [{"index": 3, "state": 1, "serial": "NVR1CH3",
                   "caps": {"ptz": 2, "dayNight": 1}, "dp": {"1179761": "0"}}]}
  ]
})";

class CommandTest : public TileTest
{
protected:
    void SetUp() override
    {
        TileTest::SetUp();
        signIn(kCommandFixture);
        for (const char *sn : {"PTZ1", "PTZ2", "TRI1", "NVR1"})
            setStatus(sn, "online");
        qvemu::control().clearJournal();
    }

    // The calls named `name` in the journal, as "<name> <arguments>".
    static std::vector<std::string> calls(const std::string &name)
    {
        std::vector<std::string> out;
        for (const std::string &line : SessionTest::calls(name))
            out.push_back(line.substr(line.find(" call ") + 6));
        return out;
    }

    // Titles of the transient notices shown now.
    static QStringList tipsShown()
    {
        QStringList out;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *tip = qobject_cast<CustomTip *>(w))
                if (tip->isVisible())
                    out << tip->titleLabel()->text() + QLatin1Char('|') + tip->textLabel()->text();
        return out;
    }

    // Files in a folder, by name.
    static QStringList filesIn(const QString &folder)
    {
        return QDir(folder).entryList(QDir::Files, QDir::Name);
    }

    VideoLable *playingTile(unsigned n, const char *sn, int channel = 0, const char *channelSerial = "")
    {
        VideoLable *tile = makeTile(n);
        tile->iotClickedPlay(idOf(record(sn)), channel, QString::fromLatin1(channelSerial));
        EXPECT_TRUE(waitPlaying(tile)) << sn;
        return tile;
    }
};

} // namespace velkor::test
