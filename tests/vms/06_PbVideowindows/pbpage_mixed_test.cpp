// A LAN tile and a cloud tile playing side by side on the playback page inside the main window:
// the cloud camera's SD day over the emulated cloud, the LAN camera's recorded day from the
// device simulator, each tile's frame times its own. With VELKOR_PLAYBACK_SCREENSHOTS set to a
// folder, the window is saved there (on a real X display also the whole screen).
#include "pbtile_fixture.h"
#include "../camera/registered_for_test.h"
#include "../camera/lan_playback_util.h"

#include "02_PbDeviceTree/pbdevicetree.h"
#include "05_VideoWindow/screenselect.h"
#include "06_PbVideowindows/pbvideowindows.h"
#include "06_PbVideowindows/playbacksetting.h"
#include "camera/cameradevice.h"
#include "mainvms.h"

#include <QDir>
#include <QScreen>

using namespace velkor::test;
using gnxp2sim::Kind;

namespace {
class PbMixedTest : public PbTileTest
{
};
} // namespace

TEST_F(PbMixedTest, LanTileAndCloudTilePlayTogether)
{
    qRegisterMetaType<video_time_t *>("video_time_t*");
    auto clip = rectest::clip(rectest::Codec::H264);
    gnxp2sim::Simulator sim;
    sim.setStream(Kind::Playback, lanpb::recordedStream(*clip, 25));
    sim.setRecords({{0, 1, "yard-0900", int(pbAt(9, 0, 0)), int(pbAt(9, 0, 40)), 10, 1},
                    {0, 1, "yard-0800", int(pbAt(8, 0, 0)), int(pbAt(8, 0, 40)), 10, 1}});
    lanpb::Login login(sim);
    CameraDevice yard;
    yard.setHandle(login.handle);
    yard.setChan(0);
    yard.setName("Yard (LAN)");
    lantest::RegisteredForTest registered(&yard);
    {
        MainVms window;
        window.resize(1600, 900);
        window.show();
        window.onBtnFunc(MainVms::PagePlayback);
        PbVideoWindows *page = window.playbackPage();
        page->toolBar()->playBackSetCurrDate(QDate(2026, 3, 2));
        emit page->picker()->sendScreenIdx(1);
        PlayBackLabel *cloud = page->tiles().at(0);
        PlayBackLabel *lan = page->tiles().at(1);

        PlayBackLabel::playSelectIndex = 0;
        emit page->deviceTree()->iot_item_clicked(idOf(record("CAM1")), 0, QString());
        ASSERT_TRUE(waitUntil([&] { return cloud->getQVCameraPoint() == record("CAM1"); }, 30000));
        PlayBackLabel::playSelectIndex = 1;
        emit page->deviceTree()->cameraitemNvrClicked(qulonglong(quintptr(&yard)));
        ASSERT_TRUE(waitUntil([&] { return lan->getCameraPoint() != nullptr; }, 30000));
        CameraDevice *copy = lan->getCameraPoint();
        ASSERT_TRUE(lanpb::waitAction(sim, 1));
        EXPECT_EQ(lanpb::actions(sim, 1).front().textField("filename"), "yard-0800");
        EXPECT_EQ(page->currentLanCamera(), copy);

        ASSERT_TRUE(waitUntil([&] { return lan->getCurrPlayUtcTime() >= pbAt(8, 0, 1); }, 30000));
        ASSERT_TRUE(waitUntil([&] { return cloud->getCurrPlayUtcTime() >= pbAt(8, 0, 1); }, 30000));
        EXPECT_LE(lan->getCurrPlayUtcTime(), pbAt(8, 0, 40));
        EXPECT_LE(cloud->getCurrPlayUtcTime(), pbAt(8, 0, 4));

        const QByteArray out = qgetenv("VELKOR_PLAYBACK_SCREENSHOTS");
        if (!out.isEmpty()) {
            QTest::qWait(1500);
            const QDir dir(QString::fromLocal8Bit(out));
            EXPECT_TRUE(window.grab().save(dir.filePath("lan-and-cloud.png")));
            if (QGuiApplication::platformName() == QLatin1String("xcb")) {
                EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(dir.filePath("lan-and-cloud-screen.png")));
            }
        }
    }
}
