#pragma once
// LAN devices for the tree and tile tests: device simulators on 127.0.0.1 (a stand-alone camera
// streaming a test clip's real frames, an NVR with channels), registered through the registry
// file and logged in as the client would at start, beside the emulated cloud's devices.
#include "command_fixture.h"

#include "../camera/lan_stream_util.h"
#include "../camera/registry_fixture.h"

#include "camera/cameradevice.h"
#include "camera/devicetotallist.h"
#include "camera/nvrdevice.h"
#include "config/storedfile.h"
#include "mainvms.h"
#include "media_file.h"

#include <QJsonArray>
#include <QJsonObject>

#include <memory>
#include <vector>

namespace velkor::test {

class LanTileTest : public CommandTest
{
protected:
    void SetUp() override
    {
        CommandTest::SetUp();
        qputenv("VELKOR_FILE_KEY", registrytest::kKeyHex);
        // Live frames reach the tiles while the main window shows the preview page.
        window = std::make_unique<MainVms>();
    }
    void TearDown() override
    {
        // Tiles let their cameras go before the registry deletes them.
        tiles.clear();
        window.reset();
        DeviceTotalList::releaseInstance();
        registrytest::waitFor([] { return false; }, 50);
        sims.clear();
        CommandTest::TearDown();
    }

    // A simulated camera (serial sn) streaming a clip, registered as `name`; call load() after.
    void addCamera(const char *name, const char *sn)
    {
        auto c = rectest::clip(rectest::Codec::H264);
        ASSERT_TRUE(c);
        sims.push_back(std::make_unique<gnxp2sim::Simulator>());
        registrytest::scriptDevice(*sims.back(), 2, sn);
        sims.back()->setStream(gnxp2sim::Kind::Preview, lanstream::cameraStream(*c, false));
        devices.append(QJsonObject{{"device_info", registrytest::deviceInfo(0, "127.0.0.1", sims.back()->port(), name, sn)}});
    }
    // A simulated NVR with these channels, registered as `name`.
    void addNvr(const char *name, const char *sn, const std::vector<int> &chans)
    {
        sims.push_back(std::make_unique<gnxp2sim::Simulator>());
        registrytest::scriptDevice(*sims.back(), 1, sn, chans);
        devices.append(QJsonObject{{"device_info", registrytest::deviceInfo(1, "127.0.0.1", sims.back()->port(), name, sn)}});
    }
    // Writes the registry file and waits until every device has logged in.
    void load()
    {
        ASSERT_TRUE(velkor::writeStoredJson("DeviceInfo.json", QJsonObject{{"device", devices}}));
        DeviceTotalList *list = DeviceTotalList::getInstance();
        list->ParseJsonLocally();
        ASSERT_TRUE(registrytest::waitFor([&] { return list->getDeviceNum() == devices.size(); }));
    }
    device_type_t *lanRecord(const QString &name) const
    {
        for (const DeviceTotalList::RecordPtr &rec : DeviceTotalList::getInstance()->snapshot()) {
            const QString n = rec->dev_type == 0 ? rec->nvr_item->getName() : rec->ipc_item->getName();
            if (n == name)
                return rec.get();
        }
        return nullptr;
    }
    // A registered camera, connected as the poller would find it.
    CameraDevice *lanCamera(const char *name)
    {
        device_type_t *rec = lanRecord(QString::fromUtf8(name));
        EXPECT_TRUE(rec && rec->ipc_item) << name;
        if (!rec || !rec->ipc_item)
            return nullptr;
        rec->ipc_item->getCameraState()->bconnect = 1;
        return rec->ipc_item;
    }
    static unsigned long long idOfCamera(const CameraDevice *cam) { return reinterpret_cast<quintptr>(cam); }
    gnxp2sim::Simulator &sim(int i) { return *sims.at(size_t(i)); }

    // The LAN picture is on: the tile's picture widget shows frames and they change.
    static bool picturesMove(VideoLable *tile, int ms = 30000)
    {
        QvplayerImage *image = tile->getMainImage();
        if (!waitFor([&] { return image->isVisible() && !image->currentImage().isNull(); }, ms))
            return false;
        const QImage first = image->currentImage();
        return waitFor([&] { return image->currentImage() != first; }, ms);
    }

    // The Set requests a simulator received: "action=value".
    static QStringList sets(const gnxp2sim::Simulator &s)
    {
        QStringList out;
        for (const gnxp2sim::Request &r : s.requests())
            if (r.cmd == 100700)
                out << QString("%1=%2").arg(r.intField("action")).arg(r.intField("int_value2"));
        return out;
    }

    std::unique_ptr<MainVms> window;
    QJsonArray devices;
    std::vector<std::unique_ptr<gnxp2sim::Simulator>> sims;
};

} // namespace velkor::test
