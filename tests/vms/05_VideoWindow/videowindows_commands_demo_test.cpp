// The commands with the demo account: the pan-tilt camera turns and zooms its emulated picture,
// a preset is captured and jumped to, flip and day/night are toggled, and a snapshot and a
// ten-second recording are written and read back; a turned camera zoomed in from the lens bar
// still fills its tile. With VELKOR_TILE_SCREENSHOTS set to a folder, the tile is saved there
// before and after the moves.
#include "../../platform/cloud_test_util.h"
#include "../13_LoginPage/demo_account.h"
#include "../13_LoginPage/session_fixture.h"

#include "05_VideoWindow/videocontrlbox.h"
#include "05_VideoWindow/videodirectwgt.h"
#include "05_VideoWindow/videolable.h"
#include "05_VideoWindow/videowindows.h"
#include "05_VideoWindow/videozoomfocuswgt.h"
#include "05_VideoWindow/presetpointlist.h"
#include "13_LoginPage/iotlogin.h"
#include "config/configinfo.h"
#include "qvplayer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

extern "C" {
#include <libavformat/avformat.h>
}

#include <cstring>

using cloudtest::waitFor;

namespace {

class CommandDemoTest : public velkor::test::SessionTest
{
protected:
    // Saves the tile once it shows a picture the camera made after the call (the one on its
    // way may be older).
    static void shoot(VideoLable *tile, const char *name)
    {
        for (int i = 0; i < 2; i++) {
            const qint64 shown = tile->getMainImage()->currentImage().cacheKey();
            EXPECT_TRUE(waitFor([&] { return tile->getMainImage()->currentImage().cacheKey() != shown; })) << name;
        }
        const QImage image = tile->grab().toImage();
        EXPECT_FALSE(image.isNull());
        const QByteArray folder = qgetenv("VELKOR_TILE_SCREENSHOTS");
        if (!folder.isEmpty()) {
            EXPECT_TRUE(image.save(QDir(QString::fromLocal8Bit(folder)).filePath(QString::fromLatin1(name) + ".png")));
        }
    }
    // The demo account signed in and its pan-tilt camera's record, online, as the tree hands it
    // to a tile.
    static void demoPtzCamera(QVDevice **camera)
    {
        QVHttpReq *http = getQVHttpReqInterface();
        VideoLable::selectIndex = 0;
        ASSERT_NO_FATAL_FAILURE(velkor::test::signInDemoAccount(http));
        velkor::test::useDemoLocalAccount();
        *camera = cloudtest::listedRecord(http, "EMUPTZ0001");
        ASSERT_NE(*camera, nullptr);
        std::strcpy((*camera)->statusText, "online");
    }
    static QString dp(const char *sn, const char *id)
    {
        return QString::fromStdString(getQVHttpReqInterface()->getDeviceDpValueFromCache(sn, id));
    }
    // The cloud journalled an answer to `call`.
    static bool answered(const std::string &call)
    {
        const std::string key = " answer " + call;
        for (const std::string &line : qvemu::control().journal()) {
            const size_t at = line.find(key);
            if (at != std::string::npos && (at + key.size() == line.size() || line[at + key.size()] == ' '))
                return true;
        }
        return false;
    }
    // Seconds and video streams of an MP4 as libavformat reads it; -1 when it cannot be read.
    static double mp4Seconds(const QString &path, int *videoStreams)
    {
        AVFormatContext *fc = nullptr;
        if (avformat_open_input(&fc, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
            return -1;
        double seconds = -1;
        *videoStreams = 0;
        if (avformat_find_stream_info(fc, nullptr) >= 0) {
            for (unsigned i = 0; i < fc->nb_streams; i++)
                *videoStreams += fc->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO;
            seconds = fc->duration > 0 ? fc->duration / double(AV_TIME_BASE) : -1;
        }
        avformat_close_input(&fc);
        return seconds;
    }
};

// White caption pixels in the lower left quarter, where the camera writes its view ("PAN p
// TILT t ZOOM z") once it has been moved; the scene itself never reaches full white.
int captionPixels(const QImage &image)
{
    int n = 0;
    for (int y = image.height() * 3 / 4; y < image.height(); y++)
        for (int x = 0; x < image.width() / 2; x++) {
            const QRgb c = image.pixel(x, y);
            n += qRed(c) >= 245 && qGreen(c) >= 245 && qBlue(c) >= 245;
        }
    return n;
}

} // namespace

TEST_F(CommandDemoTest, PanTiltCameraMovesItsPictureAndItsFilesAreReadable)
{
    QVDevice *camera = nullptr;
    ASSERT_NO_FATAL_FAILURE(demoPtzCamera(&camera));
    videowindows grid;
    grid.resize(1280, 760);
    grid.show();
    VideoLable *tile = grid.getVideoLable(0);
    tile->iotClickedPlay(reinterpret_cast<quintptr>(camera), 0, QString());
    ASSERT_TRUE(waitFor([tile] { return tile->getPaintMode() >= 0 && !tile->getMainImage()->currentImage().isNull(); }, 30000));
    shoot(tile, "ptz-1-start");
    const QImage before = tile->getMainImage()->currentImage();

    // Three seconds of the right-arrow key and two zoom-in presses.
    VideoDirectWgt *pad = tile->getVideoDirectWgt();
    for (int i = 0; i < 3; i++)
        emit pad->ptzIotAction(1, tile->getQVPlayer());
    emit pad->ptzIotAction(0, tile->getQVPlayer());
    emit pad->ptzIotAction(3, tile->getQVPlayer());
    emit pad->ptzIotAction(0, tile->getQVPlayer());
    for (int i = 0; i < 2; i++)
        emit tile->getVideoZoomFocusWgt()->zoomFocusAction(1);
    emit tile->getVideoZoomFocusWgt()->zoomFocusAction(0);
    ASSERT_TRUE(waitFor([] { return dp("EMUPTZ0001", "2360330") == "{\"p\":40,\"t\":15,\"v_id\":0}"; }))
        << dp("EMUPTZ0001", "2360330").toStdString();
    // The picture turned: the camera now writes its view into it.
    EXPECT_LT(captionPixels(before), 5);
    EXPECT_TRUE(waitFor([tile] { return captionPixels(tile->getMainImage()->currentImage()) > 20; }))
        << captionPixels(tile->getMainImage()->currentImage());
    shoot(tile, "ptz-2-moved");

    // A preset here, a turn away, and the jump back.
    ASSERT_TRUE(waitFor([tile] { return getIotUser()->getPresetPointInfoList(tile->getQVPlayer()) != nullptr; }));
    const int presets = getIotUser()->getPresetPointInfoList(tile->getQVPlayer())->size();
    emit tile->getVideoZoomFocusWgt()->collectPresetPointBtnPress();
    ASSERT_TRUE(waitFor([tile] { return !tile->presetCaptureRunning(); }, 30000));
    ASSERT_EQ(getIotUser()->getPresetPointInfoList(tile->getQVPlayer())->size(), presets + 1);
    const int position = presets; // the new point's place in the list
    emit pad->ptzIotAction(2, tile->getQVPlayer());
    ASSERT_TRUE(waitFor([] { return dp("EMUPTZ0001", "2360330").startsWith("{\"p\":30"); }));
    emit tile->getPresetPointVerticalList()->jumpPresetPointImage(position);
    ASSERT_TRUE(waitFor([] { return dp("EMUPTZ0001", "2360330").contains("\"p\":40"); }))
        << dp("EMUPTZ0001", "2360330").toStdString();

    // Flip, and day/night from automatic through day to night.
    VideoContrlBox *bar = tile->getVideoContrlBox();
    emit bar->videoBoxCameraReversed(1);
    ASSERT_TRUE(waitFor([] { return dp("EMUPTZ0001", "1114214") == "1"; }));
    emit bar->videoBoxDayNightMode(1);
    ASSERT_TRUE(waitFor([] { return dp("EMUPTZ0001", "1179761") == "1"; }));
    emit bar->videoBoxDayNightMode(1);
    ASSERT_TRUE(waitFor([] { return dp("EMUPTZ0001", "1179761") == "2"; }));
    shoot(tile, "ptz-3-flipped-night");

    // A snapshot and a ten-second recording, read back.
    const QString pictures = QDir::current().filePath("UserData/Picture");
    const QString videos = QDir::current().filePath("UserData/Video");
    ConfigInfo *config = ConfigInfo::GetInstance();
    config->setConfigPicPath(pictures);
    config->setConfigVideoPath(videos);
    emit bar->videoBoxPhotoing(1);
    ASSERT_TRUE(waitFor([&] { return QDir(pictures).entryList(QDir::Files).size() == 1; }, 30000));
    const QImage snap(QDir(pictures).filePath(QDir(pictures).entryList(QDir::Files).first()));
    EXPECT_FALSE(snap.isNull());
    // The span is bounded by what this thread saw: the recording began after the press and by
    // the time its answer was seen, and ended after the second press and before the file was
    // there. A loaded machine stretches those times, not the check.
    QElapsedTimer clock;
    clock.start();
    emit bar->videoBoxRecording(1);
    ASSERT_TRUE(waitFor([] { return answered("player.startrec"); }, 30000));
    const double startSeen = clock.elapsed() / 1000.0;
    QTest::qWait(10000);
    const double stopPressed = clock.elapsed() / 1000.0;
    emit bar->videoBoxRecording(1);
    ASSERT_TRUE(waitFor([&] { return QDir(videos).entryList({"*.mp4"}, QDir::Files).size() == 1; }, 30000));
    const double stopSeen = clock.elapsed() / 1000.0;
    int streams = 0;
    const double seconds = mp4Seconds(QDir(videos).filePath(QDir(videos).entryList({"*.mp4"}, QDir::Files).first()), &streams);
    EXPECT_EQ(streams, 1);
    // From the first key frame after the start (at most two seconds in) to the stop.
    EXPECT_GE(seconds, stopPressed - startSeen - 2.5) << "from the first key frame after the press";
    EXPECT_LE(seconds, stopSeen + 0.5);
}

// Clicked as a user does: the tile's pan-tilt button, the pad's right arrow four times, then the
// lens bar's zoom-in. The turned camera's zoomed pictures fill the tile to its right edge, in the
// picture that reaches the tile and in what the tile paints of it.
TEST_F(CommandDemoTest, ZoomInOfATurnedCameraFillsTheTileToItsRightEdge)
{
    QVDevice *camera = nullptr;
    ASSERT_NO_FATAL_FAILURE(demoPtzCamera(&camera));
    videowindows grid;
    grid.resize(1280, 760);
    grid.show();
    VideoLable *tile = grid.getVideoLable(0);
    QvplayerImage *image = tile->getMainImage();
    tile->iotClickedPlay(reinterpret_cast<quintptr>(camera), 0, QString());
    ASSERT_TRUE(waitFor([tile, image] { return tile->getPaintMode() >= 0 && !image->currentImage().isNull(); }, 30000));

    tile->vdBoxShow();
    auto *gimbal = tile->getVideoContrlBox()->findChild<QPushButton *>("pushButton_6");
    ASSERT_NE(gimbal, nullptr);
    ASSERT_TRUE(gimbal->isVisible());
    QTest::mouseClick(gimbal, Qt::LeftButton);
    auto *right = tile->getVideoDirectWgt()->findChild<QPushButton *>("leftBtn"); // the right arrow
    auto *zoomIn = tile->getVideoZoomFocusWgt()->findChild<QPushButton *>("zoomInBtn");
    ASSERT_TRUE(right && zoomIn);
    ASSERT_TRUE(right->isVisible() && zoomIn->isVisible());
    for (int i = 0; i < 4; i++)
        QTest::mouseClick(right, Qt::LeftButton);
    ASSERT_TRUE(waitFor([] { return dp("EMUPTZ0001", "2360330") == "{\"p\":50,\"t\":5,\"v_id\":0}"; }))
        << dp("EMUPTZ0001", "2360330").toStdString();

    // The third picture to arrive after the write was seen was drawn after it: the stream
    // thread draws a picture only once it handed over the one before, and the second was
    // handed over after the first arrived.
    auto nextPictures = [image](int n) {
        qint64 key = image->currentImage().cacheKey();
        for (int i = 0; i < n; i++) {
            if (!waitFor([&] { return image->currentImage().cacheKey() != key; }, 30000))
                return false;
            key = image->currentImage().cacheKey();
        }
        return true;
    };
    // Columns at the right edge that are near-black from top to bottom, within the last tenth.
    auto blackAtRight = [](const QImage &picture) {
        int n = 0;
        for (int x = picture.width() - 1; x >= picture.width() * 9 / 10; x--, n++)
            for (int y = 0; y < picture.height(); y++) {
                const QRgb c = picture.pixel(x, y);
                if (qRed(c) >= 24 || qGreen(c) >= 24 || qBlue(c) >= 24)
                    return n;
            }
        return n;
    };
    for (int zoom = 1; zoom <= 2; zoom++) {
        SCOPED_TRACE("zoom " + std::to_string(zoom));
        QTest::mouseClick(zoomIn, Qt::LeftButton);
        ASSERT_TRUE(waitFor([zoom] { return dp("EMUPTZ0001", "zoom") == QString::number(zoom); }));
        ASSERT_TRUE(nextPictures(3));
        EXPECT_EQ(blackAtRight(image->currentImage()), 0);
        EXPECT_EQ(blackAtRight(image->grab().toImage()), 0);
    }
    // Closing the bar leaves the picture as it is.
    QTest::mouseClick(tile->getVideoZoomFocusWgt()->findChild<QPushButton *>("ptzCloseBtn"), Qt::LeftButton);
    ASSERT_TRUE(nextPictures(3));
    EXPECT_EQ(blackAtRight(image->grab().toImage()), 0);
}
