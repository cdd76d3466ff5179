// Alarm clips of the demo account in playback tiles, the alarm panel's part played by the test:
// the day's newest event of the single-lens and of the two-lens camera fetched from the
// emulated cloud into the alarm cache (segments, playlist, pictures opened with the device's
// key), played in a tile, saved as MP4 files that libavformat opens, and a picture event saved
// as its JPEG. With VELKOR_PLAYBACK_SCREENSHOTS set to a folder, each tile is saved there.
#include "../13_LoginPage/demo_account.h"
#include "../13_LoginPage/session_fixture.h"
#include "../../platform/cloud_test_util.h"

#include "06_PbVideowindows/downloadalarmvideothread.h"
#include "06_PbVideowindows/playbacklabel.h"
#include "config/configinfo.h"
#include "media_file.h"
#include "qv_alarm.h"

#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include "thread_spy.h"
#include <QTemporaryDir>
#include <QTest>

#include "QvplayerImage.h"

using namespace velkor::test;
using cloudtest::waitFor;

namespace {

// What fetch leaves in the alarm cache. An empty m3u8 means no event could be cached.
struct CachedClip
{
    // The first lens's picture path and the playlist path.
    QString picture, m3u8;
    // The event's videoDuration, in seconds.
    int seconds = 0;
};

class PbAlarmDemo : public SessionTest
{
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        http = getQVHttpReqInterface();
        ASSERT_NO_FATAL_FAILURE(signInDemoAccount(http));
        reportDemoStatuses(http);
        useDemoLocalAccount();
        ASSERT_TRUE(cache.isValid());
        // Downloads and pictures go to folders inside the temporary cache, so the files counted
        // later come from this test alone.
        ConfigInfo::GetInstance()->setConfigDownloadPath(cache.filePath("down"));
        ConfigInfo::GetInstance()->setConfigPicPath(cache.filePath("pics"));
        QDir().mkpath(cache.filePath("down"));
        QDir().mkpath(cache.filePath("pics"));
        window = std::make_unique<QWidget>();
        window->setObjectName("host");
        window->setStyleSheet("QWidget#host{background:#16181C;}");
        window->setGeometry(40, 40, 1300, 380);
        // Two 640×360 tiles side by side at x 10 and x 655, with channel and screen index 0 and 1.
        for (int i = 0; i < 2; ++i) {
            tiles[i] = new PlayBackLabel(window.get());
            tiles[i]->setChNo(unsigned(i));
            tiles[i]->setScreenIndex(unsigned(i));
            tiles[i]->setGeometry(10 + i * 645, 10, 640, 360);
        }
        window->show();
        // Lets the window lay out its tiles before any camera is bound.
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // The window is a parent of the tiles and takes them with it, before the session tears
        // down.
        window.reset();
        SessionTest::TearDown();
    }

    QVDevice *record(const char *sn) const { return cloudtest::listedRecord(http, sn); }

    // Returns the download's result code. It stays 0 until the callback runs, and the wait gives
    // up after 20 s. Callers treat 1001 as success.
    int download(const QString &url, const QString &path)
    {
        int code = 0;
        http->asyncDownloadFile(url.toUtf8().constData(), path.toUtf8().constData(), [](uint64_t, uint64_t) {},
                                [&code](int c) { code = c; });
        waitFor([&] { return code != 0; }, 20000);
        return code;
    }

    // The newest event of today (or the two days before) as the alarm panel caches it:
    // "<day>/video/<stamp>_<msgID>/<segments>", the playlist "<stamp>_<msgID>_1.m3u8" naming
    // them, and the pictures "<stamp>_<msgID>.jpg" (the second lens "..._1.jpg") in "image".
    CachedClip fetch(QVDevice *device)
    {
        CachedClip clip;
        // Tries today, then one and two days back, and stops at the first day that yields a
        // playlist.
        for (int back = 0; back < 3 && clip.m3u8.isEmpty(); back++) {
            const QByteArray day = QDate::currentDate().addDays(-back).toString("yyyyMMdd").toLatin1();
            int code = 0;
            std::string text;
            // The callback only records the code and body for the wait below.
            http->getAlarmMessageList_v2(day.constData(), device->deviceId, 0, 0, 1, [&](int c, const std::string &t) {
                code = c;
                text = t;
            });
            // A timeout or any code other than 1001 moves on to the day before.
            if (!waitFor([&] { return code != 0; }, 10000) || code != 1001)
                continue;
            const QJsonArray msgs = QJsonDocument::fromJson(QByteArray::fromStdString(text)).object()["alertMsg"].toArray();
            if (msgs.isEmpty())
                continue;
            const QJsonObject m = msgs[0].toObject();
            // "<eventTime>_<msgID>" is the stem of the segment folder, the playlist and the
            // pictures.
            const QString name = m["eventTime"].toString() + "_" + m["msgID"].toString();
            const QString root = cache.filePath(QString("UserData/Alarm/%1/%2").arg(device->deviceId).arg(QString(day)));
            const QString segDir = root + "/video/" + name;
            QDir().mkpath(segDir);
            QDir().mkpath(root + "/image");
            QStringList lines{"#EXTM3U", "#EXT-X-TARGETDURATION:5", "#EXT-X-MEDIA-SEQUENCE:0", "#EXT-X-VERSION:3"};
            for (const QJsonValue &v : m["videoUrl"].toArray()) {
                const QString url = v.toObject()["url"].toString();
                // Keeps the segment's file name, 14 digits, a dash, digits and ".ts", from its
                // URL.
                const QString seg = QRegularExpression("(\\d{14}-\\d+\\.ts)").match(url).captured(1);
                // One failed segment gives an empty clip, which fails the test's check on m3u8.
                if (download(url, segDir + "/" + seg) != 1001)
                    return CachedClip();
                // Each segment is listed with its duration and absolute path.
                lines << QString("#EXTINF:%1,").arg(v.toObject()["duration"].toVariant().toString()) << segDir + "/" + seg;
            }
            lines << "#EXT-X-ENDLIST";
            clip.m3u8 = root + "/video/" + name + "_1.m3u8";
            QFile f(clip.m3u8);
            f.open(QIODevice::WriteOnly);
            f.write(lines.join('\n').toUtf8() + "\n");
            f.close();
            clip.seconds = m["videoDuration"].toString().toInt();
            // The picture container opens with the device's key.
            const QString url = m["imageUrl"].toString();
            const QString sealed = root + "/image/" + name + ".sealed";
            // If the picture download fails, the clip still has its playlist but no picture.
            if (download(url, sealed) != 1001)
                return clip;
            QFile in(sealed);
            in.open(QIODevice::ReadOnly);
            const QByteArray data = in.readAll();
            AlarmImage *images = nullptr;
            // The level passed to decPic is chosen by the URL: 1 for ".jpgx1", 2 for ".jpgx2", 3
            // otherwise. Whether the URL contains ".5656" is passed as well.
            const int level = url.contains(".jpgx1") ? 1 : url.contains(".jpgx2") ? 2 : 3;
            // decPic returns a picture count. The first picture is written as <name>.jpg and the
            // second as <name>_1.jpg, the second lens that the test checks for the two-lens
            // camera.
            const int n = decPic(device->snNum, data.constData(), data.size(), level, url.contains(".5656"), &images);
            for (int i = 0; i < n; i++) {
                QFile out(root + "/image/" + name + (i ? "_1" : "") + ".jpg");
                out.open(QIODevice::WriteOnly);
                out.write(reinterpret_cast<const char *>(images[i].jpeg), images[i].len);
            }
            // The decoded pictures are freed once all are written.
            freeAlarmImage(images);
            clip.picture = root + "/image/" + name + ".jpg";
        }
        return clip;
    }

    void bind(PlayBackLabel *tile, QVDevice *device)
    {
        tile->setQvCamera(device, 0, QString());
        // Binding is done only when the tile holds this device, which can take up to 30 s.
        ASSERT_TRUE(waitFor([&] { return tile->getQVCameraPoint() == device; }, 30000));
    }

    void shoot(const char *name)
    {
        // Lets pending paints run, so the grab shows the current state.
        QApplication::processEvents();
        const QImage image = window->grab().toImage();
        EXPECT_FALSE(image.isNull());
        const QByteArray folder = qgetenv("VELKOR_PLAYBACK_SCREENSHOTS");
        // The grab is always checked; files are written only when the variable names a folder.
        if (folder.isEmpty())
            return;
        const QDir dir(QString::fromLocal8Bit(folder));
        EXPECT_TRUE(image.save(dir.filePath(QString::fromLatin1(name) + ".png")));
        // On a real X display the screen itself, with the notices as their own windows.
        if (QGuiApplication::platformName() == QLatin1String("xcb")) {
            // Gives notices time to be drawn before the screen is grabbed.
            QTest::qWait(300);
            const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
            EXPECT_TRUE(screen.save(dir.filePath(QString::fromLatin1(name) + "-screen.png")));
        }
    }

    QVHttpReq *http = nullptr;
    QTemporaryDir cache;
    std::unique_ptr<QWidget> window;
    PlayBackLabel *tiles[2] = {};
};

TEST_F(PbAlarmDemo, ClipsPlayInTilesAndAreSavedAsMp4)
{
    QVDevice *single = record("EMUPTZ0001");
    QVDevice *duo = record("EMUDUO0001");
    ASSERT_TRUE(single && duo);
    ASSERT_NO_FATAL_FAILURE(bind(tiles[0], single));
    ASSERT_NO_FATAL_FAILURE(bind(tiles[1], duo));
    const CachedClip a = fetch(single);
    const CachedClip b = fetch(duo);
    ASSERT_FALSE(a.m3u8.isEmpty());
    ASSERT_FALSE(b.m3u8.isEmpty());
    // The two-lens event must have produced its second lens's picture.
    EXPECT_TRUE(QFile::exists(QString(b.picture).replace(".jpg", "_1.jpg")));

    QSignalSpy renderA(tiles[0], &PlayBackLabel::rendersuccess);
    QSignalSpy renderB(tiles[1], &PlayBackLabel::rendersuccess);
    tiles[0]->playVideo(single->snNum, a.picture, a.m3u8, "", a.seconds, 0);
    tiles[1]->playVideo(duo->snNum, b.picture, b.m3u8, "", b.seconds, 0);
    // Both tiles must render before the inset is checked.
    ASSERT_TRUE(waitFor([&] { return renderA.count() > 0 && renderB.count() > 0; }, 20000));
    // The two-lens tile must also show its inset with an image.
    ASSERT_TRUE(waitFor([&] {
        return tiles[1]->getAlarmInsetImage()->isVisible() && !tiles[1]->getAlarmInsetImage()->currentImage().isNull();
    }, 10000));
    QTest::qWait(1500);
    shoot("alarm-1-single-and-two-lens");

    // Counts each saving thread's result signal for the wait below.
    velkor::test::ThreadSpy savedA(tiles[0]->getDownloadAlarmVideoThread(), &DownloadAlarmVideoThread::downloadResultSignal);
    velkor::test::ThreadSpy savedB(tiles[1]->getDownloadAlarmVideoThread(), &DownloadAlarmVideoThread::downloadResultSignal);
    tiles[0]->downloadAlarmVideo();
    tiles[1]->downloadAlarmVideo();
    ASSERT_TRUE(waitFor([&] { return savedA.count() == 1 && savedB.count() == 1; }, 60000));
    EXPECT_EQ(savedA.at(0).at(0).toInt(), 0);
    EXPECT_EQ(savedB.at(0).at(0).toInt(), 0);
    const QStringList saved = QDir(cache.filePath("down")).entryList({"*.mp4"}, QDir::Files, QDir::Name);
    // Three files: one from the single-lens camera and two from the two-lens camera, one for each
    // lens.
    EXPECT_EQ(saved.size(), 3) << saved.join(", ").toStdString();
    for (const QString &f : saved) {
        const rectest::FileInfo info = rectest::probe(cache.filePath("down/" + f));
        EXPECT_TRUE(info.ok) << f.toStdString() << " " << info.error;
        EXPECT_EQ(info.video, AV_CODEC_ID_H264) << f.toStdString();
        EXPECT_GT(info.videoPackets(), 0) << f.toStdString();
        std::printf("saved %s: %d video packets, %dx%d\n", qPrintable(f), info.videoPackets(), info.width, info.height);
    }
    shoot("alarm-2-saved");

    // A picture event: its JPEG is saved in the picture folder.
    tiles[0]->playVideo(single->snNum, a.picture, a.m3u8 + ".gone", "", 0, 1);
    QTest::qWait(500);
    shoot("alarm-3-picture");
    tiles[0]->downloadAlarmVideo();
    const QStringList pics = QDir(cache.filePath("pics")).entryList({"*.jpg"}, QDir::Files);
    ASSERT_EQ(pics.size(), 1);
    // Exactly one JPEG, and it must open as a 640×360 image.
    EXPECT_EQ(QImage(cache.filePath("pics/" + pics[0])).size(), QSize(640, 360));
}

} // namespace
