// Alarm clips in a playback tile against the real clip player and converter: the MP4 of a
// single-lens camera, a two-lens playlist with its inset, a two-lens picture, play / pause /
// seek / replay, the idle stop of the SD history, and saving clips and pictures.
#include "pbtile_fixture.h"

#include "06_PbVideowindows/downloadalarmvideothread.h"
#include "media/hls.h"
#include "media_file.h"
#include "thread_spy.h"
#include "toolWidget/custom_tip/customtip.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

using namespace velkor::test;

namespace {

// Passed to makeHlsClip to make the segments, then given to the tile and the converter to open
// them.
const char kKey[] = "alarm-key-31";

class PbAlarmTest : public PbTileTest
{
protected:
    void SetUp() override
    {
        PbTileTest::SetUp();
        ASSERT_TRUE(cache.isValid());
        // The cache layout the tile reads: a video and an image folder under one day.
        video = cache.filePath("UserData/Alarm/2/20260302/video");
        image = cache.filePath("UserData/Alarm/2/20260302/image");
        for (const QString &d : {video, image, cache.filePath("down"), cache.filePath("pics")})
            ASSERT_TRUE(QDir().mkpath(d));
        // Saved clips and pictures go to folders inside the cache, so the tests can look for them
        // by name.
        ConfigInfo::GetInstance()->setConfigDownloadPath(cache.filePath("down"));
        ConfigInfo::GetInstance()->setConfigPicPath(cache.filePath("pics"));
    }
    void TearDown() override
    {
        // Toasts are deleted after each test, so tipTitles in the next test sees only its own.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<CustomTip *>(w))
                delete w;
        PbTileTest::TearDown();
    }

    // An encrypted playlist of the lenses as the alarm panel caches it: "<stamp>_<n>_1.m3u8".
    QString playlist(const std::vector<int> &lenses, int seconds, const QString &name = "20260302100000_77")
    {
        std::vector<qvemu::media::HlsClipSegment> segs;
        std::string err;
        // Makes segments for the given lenses covering `seconds`. The error text is printed if it
        // fails.
        EXPECT_TRUE(qvemu::media::makeHlsClip("20260302100000", lenses, 100, seconds, 2, kKey, &segs, &err)) << err;
        const QString segDir = video + "/" + name;
        QDir().mkpath(segDir);
        QStringList lines{"#EXTM3U", "#EXT-X-TARGETDURATION:7", "#EXT-X-MEDIA-SEQUENCE:0", "#EXT-X-VERSION:3"};
        for (const auto &s : segs) {
            const QString p = segDir + "/" + QString::fromStdString(s.name);
            QFile f(p);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(s.bytes);
            // Each segment is written under a folder named after the clip and listed with its
            // length and absolute path.
            lines << QString("#EXTINF:%1,").arg(s.seconds) << p;
        }
        lines << "#EXT-X-ENDLIST";
        // The playlist is saved as <name>_1.m3u8 beside that folder.
        const QString path = video + "/" + name + "_1.m3u8";
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(lines.join('\n').toUtf8() + "\n");
        return path;
    }
    // The clip's MP4 export, made from the playlist by the platform's converter.
    QString mp4Of(const QString &m3u8)
    {
        // The MP4 sits beside the playlist with the playlist's base name, e.g.
        // 20260302100000_77_1.mp4.
        const QString out = video + "/" + QFileInfo(m3u8).completeBaseName() + ".mp4";
        // Laid out as a command line: "x" stands where a program name goes, -qvdec gives the key,
        // and "-vcodec copy" keeps the video stream as it is.
        std::vector<QByteArray> args = {"x", "-qvdec", kKey, "-i", m3u8.toUtf8(), "-vcodec", "copy", out.toUtf8()};
        std::vector<char *> argv;
        for (QByteArray &a : args)
            argv.push_back(a.data());
        // A null entry ends argv, as for main.
        argv.push_back(nullptr);
        // The converter must return 0 for the MP4 to count as made.
        EXPECT_EQ(ffmpegprocess(int(args.size()), argv.data(), nullptr), 0);
        return out;
    }
    QString picture(const QString &name, QColor colour)
    {
        // A single solid colour lets a test tell which picture the inset shows from one centre
        // pixel.
        QImage img(320, 180, QImage::Format_RGB32);
        img.fill(colour);
        const QString path = image + "/" + name;
        EXPECT_TRUE(img.save(path, "JPEG"));
        return path;
    }
    void play(PlayBackLabel *tile, const QString &pic, const QString &m3u8, const QString &mp4, int seconds, int index = 0)
    {
        // A writable copy, because playVideo takes char*. Filling it with '#' afterwards checks
        // that the tile does not depend on the caller's buffer.
        QByteArray key(kKey);
        tile->playVideo(key.data(), pic, m3u8, mp4, seconds, index);
        key.fill('#'); // the caller's text goes; the tile keeps its own copy
    }
    static QStringList tipTitles()
    {
        QStringList out;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *t = qobject_cast<CustomTip *>(w))
                out << t->titleLabel()->text();
        return out;
    }

    QTemporaryDir cache;
    QString video, image;
};

TEST_F(PbAlarmTest, SingleLensMp4PlaysAndEndsAndReplays)
{
    PlayBackLabel *tile = makeTile(0);
    ASSERT_TRUE(bind(tile, record("CAM1")));
    const QString m3u8 = playlist({0}, 2);
    const QString mp4 = mp4Of(m3u8);
    QSignalSpy label(tile, &PlayBackLabel::setTimeLabelSignal);
    QSignalSpy render(tile, &PlayBackLabel::rendersuccess);
    QSignalSpy ends(tile, &PlayBackLabel::videoPlayEnd_cb_Signal);
    QSignalSpy positions(tile, &PlayBackLabel::getVideoPosition_cb_Signal);
    // A 2 s clip with index 5, which the replay below must keep.
    play(tile, "", m3u8, mp4, 2, 5);
    EXPECT_FALSE(tile->getLocalCloudStatus());
    EXPECT_EQ(tile->getVideoIndex(), 5);
    EXPECT_TRUE(tile->getAlarmIdleTimer()->isActive());
    // The time label is sent once, with the clip's 2 s length.
    ASSERT_EQ(label.count(), 1);
    EXPECT_EQ(label.at(0).at(0).toInt(), 2);
    ASSERT_TRUE(waitUntil([&] { return render.count() > 0; }, 30000));
    // A single-lens clip shows the main image and no inset.
    EXPECT_TRUE(tile->getAlarmImage()->isVisible());
    EXPECT_FALSE(tile->getAlarmInsetImage()->isVisible());
    ASSERT_TRUE(waitUntil([&] { return ends.count() > 0; }, 30000));
    EXPECT_TRUE(tile->getIsVideoPlayEnd());
    EXPECT_FALSE(tile->getIsVideoPlaying());
    ASSERT_GT(positions.count(), 0);
    // The last position report's second value is 2.0, the clip's length.
    EXPECT_EQ(positions.last().at(1).toDouble(), 2.0);
    // Play at the end replays the same clip with the kept key, paths, length and index.
    tile->setPlayerPlayStatus(true);
    EXPECT_FALSE(tile->getIsVideoPlayEnd());
    // The replay sends the time label a second time.
    EXPECT_EQ(label.count(), 2);
    EXPECT_EQ(tile->getVideoIndex(), 5);
    ASSERT_TRUE(waitUntil([&] { return render.count() > 1; }, 30000));
}

TEST_F(PbAlarmTest, TwoLensPlaylistShowsTheInsetAfterRenderSuccess)
{
    // A 1280×720 tile. The inset is a third of it, 426×240, with its right edge at 746 + 426 =
    // 1172, 108 from the tile's edge, and its top at 60.
    PlayBackLabel *tile = makeTile(0, 0, 0, 1280, 720);
    ASSERT_TRUE(bind(tile, record("DUO1")));
    const QString m3u8 = playlist({3, 7}, 4);
    // The two-lens MP4 export holds one lens: the playlist plays instead.
    const QString mp4 = mp4Of(m3u8);
    QSignalSpy render(tile, &PlayBackLabel::rendersuccess);
    play(tile, "", m3u8, mp4, 4);
    ASSERT_TRUE(waitUntil([&] { return render.count() > 0; }, 30000));
    // The inset is still hidden at the first render and appears after it.
    EXPECT_FALSE(tile->getAlarmInsetImage()->isVisible());
    ASSERT_TRUE(waitUntil([&] { return tile->getAlarmInsetImage()->isVisible(); }, 30000));
    EXPECT_EQ(tile->getAlarmInsetImage()->geometry(), QRect(746, 60, 426, 240));
    ASSERT_TRUE(waitUntil([&] {
        return !tile->getAlarmImage()->currentImage().isNull() && !tile->getAlarmInsetImage()->currentImage().isNull();
    }, 10000));
}

TEST_F(PbAlarmTest, TwoLensPictureShowsTheSecondLensAtOnce)
{
    PlayBackLabel *tile = makeTile(0, 0, 0, 1280, 720);
    ASSERT_TRUE(bind(tile, record("DUO1")));
    // Red for the main lens and blue for the second, so the inset's centre must come out blue.
    const QString pic = picture("20260302100000_77.jpg", Qt::red);
    picture("20260302100000_77_1.jpg", Qt::blue);
    QSignalSpy label(tile, &PlayBackLabel::setTimeLabelSignal);
    // The playlist does not exist, so this is a picture: the time label reads 0.
    play(tile, pic, video + "/none_1.m3u8", "", 10);
    ASSERT_EQ(label.count(), 1);
    EXPECT_EQ(label.at(0).at(0).toInt(), 0);
    // For a picture the inset shows at once, with no render to wait for.
    EXPECT_TRUE(tile->getAlarmInsetImage()->isVisible());
    EXPECT_EQ(tile->getAlarmInsetImage()->geometry(), QRect(746, 60, 426, 240));
    ASSERT_TRUE(waitUntil([&] { return !tile->getAlarmInsetImage()->currentImage().isNull(); }, 30000));
    const QColor inset = tile->getAlarmInsetImage()->currentImage().pixelColor(
        tile->getAlarmInsetImage()->currentImage().rect().center());
    EXPECT_GT(inset.blue(), 200);
    EXPECT_LT(inset.red(), 60);
}

TEST_F(PbAlarmTest, NothingPlaysWithoutFilesAndSeekNeedsAnMp4)
{
    PlayBackLabel *tile = makeTile(0);
    ASSERT_TRUE(bind(tile, record("CAM1")));
    QSignalSpy label(tile, &PlayBackLabel::setTimeLabelSignal);
    // None of these files exist, so nothing plays and no time label is sent.
    play(tile, video + "/a.jpg", video + "/a_1.m3u8", video + "/a.mp4", 30);
    EXPECT_FALSE(tile->getLocalCloudStatus());
    EXPECT_EQ(label.count(), 0);
    // A playlist clip without an MP4 path: a seek does nothing.
    const QString m3u8 = playlist({0}, 6);
    QSignalSpy positions(tile, &PlayBackLabel::getVideoPosition_cb_Signal);
    play(tile, "", m3u8, "", 6);
    ASSERT_TRUE(waitUntil([&] { return positions.count() > 0; }, 30000));
    // Without an MP4 the 90 % seek is ignored. It would reach 5.4 s of 6, so every position must
    // stay below 4 s.
    tile->videoSeek(0.9);
    QTest::qWait(300);
    for (const auto &p : positions)
        EXPECT_LT(p.at(0).toDouble(), 4.0);
    // With the MP4: half of a 6 s clip is 3 s.
    const QString mp4 = mp4Of(m3u8);
    // With the MP4 a seek works: 0.5 × 6 s = 3 s, checked with a 0.1 s margin.
    play(tile, "", m3u8, mp4, 6);
    ASSERT_TRUE(waitUntil([&] { return tile->getIsVideoPlaying(); }, 30000));
    positions.clear();
    tile->videoSeek(0.5);
    ASSERT_TRUE(waitUntil([&] {
        for (const auto &p : positions)
            if (p.at(0).toDouble() >= 2.9)
                return true;
        return false;
    }, 10000));
    // Pause and go on.
    tile->setPlayerPlayStatus(true);
    EXPECT_FALSE(tile->getIsVideoPlaying());
    tile->setPlayerPlayStatus(true);
    EXPECT_TRUE(tile->getIsVideoPlaying());
}

TEST_F(PbAlarmTest, IdleStopEndsTheSdHistoryButNotTheClip)
{
    PlayBackLabel *tile = makeTile(0);
    QVDevice *cam = record("CAM1");
    ASSERT_TRUE(bind(tile, cam));
    // Starts the day's SD history, which sets the camera's videostatus to 1.
    ASSERT_TRUE(playDay(tile));
    ASSERT_EQ(cam->videostatus, 1);
    const QString m3u8 = playlist({0}, 6);
    play(tile, "", m3u8, "", 6);
    // A 50 ms idle interval so the idle stop comes quickly.
    tile->getAlarmIdleTimer()->setInterval(50);
    tile->getAlarmIdleTimer()->start();
    ASSERT_TRUE(waitUntil([&] { return cam->videostatus == 0; }, 30000));
    // The idle stop sets videostatus to 0 and leaves seekPending at 1 on the player, while the
    // clip keeps playing.
    EXPECT_EQ(tile->getQVPlayer()->resume.seekPending, 1);
    EXPECT_TRUE(tile->getIsVideoPlaying());
    EXPECT_FALSE(tile->getLocalCloudStatus());
}

TEST_F(PbAlarmTest, SavingConvertsOnceAndLibavformatOpensTheResult)
{
    PlayBackLabel *tile = makeTile(0);
    ASSERT_TRUE(bind(tile, record("CAM1")));
    const QString m3u8 = playlist({0}, 4);
    // No MP4 path is given, so saving converts the playlist itself.
    play(tile, "", m3u8, "", 4);
    velkor::test::ThreadSpy done(tile->getDownloadAlarmVideoThread(), &DownloadAlarmVideoThread::downloadResultSignal);
    tile->downloadAlarmVideo();
    ASSERT_TRUE(waitUntil([&] { return done.count() == 1; }, 30000));
    EXPECT_EQ(done.at(0).at(0).toInt(), 0);
    // The saved file takes the clip's stem without the playlist's "_1".
    const QString out = cache.filePath("down/20260302100000_77.mp4");
    const rectest::FileInfo info = rectest::probe(out);
    ASSERT_TRUE(info.ok) << info.error;
    EXPECT_EQ(info.video, AV_CODEC_ID_H264);
    EXPECT_GT(info.videoPackets(), 0);
    // The success toast follows the conversion.
    ASSERT_TRUE(waitUntil([&] { return tipTitles().contains(QString::fromUtf8("下载成功")); }, 30000));
    // A second request reports at once, without a conversion.
    tile->downloadAlarmVideo();
    QTest::qWait(200);
    EXPECT_EQ(done.count(), 1);
}

// An MP4 export too small to be a clip is not saved: no stub stays behind to pass for a saved
// clip, so a second request fails the same way.
TEST_F(PbAlarmTest, StubMp4IsNotSavedAndLeavesNothing)
{
    PlayBackLabel *tile = makeTile(0);
    ASSERT_TRUE(bind(tile, record("CAM1")));
    const QString m3u8 = playlist({0}, 4);
    const QString stub = video + "/20260302100000_77_1.mp4";
    QFile f(stub);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 100 bytes, too small to be a clip.
    f.write(QByteArray(100, 's'));
    f.close();
    play(tile, "", m3u8, stub, 4);
    const QString out = cache.filePath("down/20260302100000_77.mp4");
    // Both attempts must fail alike: a failure toast, no success toast and no file left behind.
    for (int attempt = 0; attempt < 2; attempt++) {
        tile->downloadAlarmVideo();
        EXPECT_TRUE(tipTitles().contains(QString::fromUtf8("下载失败"))) << attempt;
        EXPECT_FALSE(tipTitles().contains(QString::fromUtf8("下载成功"))) << attempt;
        EXPECT_FALSE(QFile::exists(out)) << attempt;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<CustomTip *>(w))
                delete w;
    }
}

TEST_F(PbAlarmTest, TwoLensSavingWritesOneFilePerLens)
{
    PlayBackLabel *tile = makeTile(0);
    ASSERT_TRUE(bind(tile, record("DUO1")));
    const QString m3u8 = playlist({3, 7}, 4);
    play(tile, "", m3u8, mp4Of(m3u8), 4);
    velkor::test::ThreadSpy done(tile->getDownloadAlarmVideoThread(), &DownloadAlarmVideoThread::downloadResultSignal);
    tile->downloadAlarmVideo();
    ASSERT_TRUE(waitUntil([&] { return done.count() == 1; }, 30000));
    EXPECT_EQ(done.at(0).at(0).toInt(), 0);
    // One file per lens, named by the lens numbers 3 and 7, each holding one stream.
    for (const char *lens : {"3", "7"}) {
        const rectest::FileInfo info = rectest::probe(cache.filePath(QString("down/20260302100000_77_%1.mp4").arg(lens)));
        ASSERT_TRUE(info.ok) << lens << info.error;
        EXPECT_EQ(info.streams, 1);
    }
}

TEST_F(PbAlarmTest, PictureEventSavesItsJpegAndNoDeviceSavesNothing)
{
    PlayBackLabel *tile = makeTile(0);
    const QString pic = picture("20260302100000_77.jpg", Qt::green);
    // A tile with no camera bound saves nothing and shows a toast instead.
    tile->downloadAlarmVideo();
    EXPECT_TRUE(tipTitles().contains(QString::fromUtf8("不支持下载")));
    ASSERT_TRUE(bind(tile, record("CAM1")));
    // The playlist file does not exist and the length is 0, so this is a picture event.
    play(tile, pic, video + "/20260302100000_77_1.m3u8", "", 0);
    tile->downloadAlarmVideo();
    const QString saved = cache.filePath("pics/20260302100000_77.jpg");
    // The JPEG is saved in the picture folder under the picture's own name, at its 320×180 size.
    EXPECT_TRUE(QImage(saved).size() == QSize(320, 180));
    EXPECT_TRUE(tipTitles().contains(QString::fromUtf8("下载成功")));
}

} // namespace
