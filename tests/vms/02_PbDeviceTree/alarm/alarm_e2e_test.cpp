// End to end on the emulated cloud: an event's picture is fetched, opened, boxed and cached
// under "UserData/Alarm/<device>/<day>/image"; its two-segment encrypted clip is exported to
// an MP4; a two-lens event gets both pictures and its segments as local files.
#include "02_PbDeviceTree/alarm/alarmclip.h"
#include "02_PbDeviceTree/alarm/alarmreply.h"
#include "02_PbDeviceTree/alarm/downloaddetectthread.h"
#include "02_PbDeviceTree/alarm/imageprocessworkerthread.h"
#include "config/configinfo.h"
#include "home_test.h"
#include "log_capture.h"
#include "qvemu_control.h"
#include "qvplayer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include "thread_spy.h"
#include <gtest/gtest.h>

extern "C" {
#include <libavformat/avformat.h>
}

namespace {

// Emulated cloud with three cameras: a plain one, one with a device password and one with lens ids
// 0 and 1; each has alarm events on a single day, three for the first and two for each of the
// others.
const char *kCloud = R"({
  "latencyMs": {"default": 1},
  "accounts": [{"account": "e2e@test", "password": "e2e-pw-1", "userId": 8001}],
  "devices": [
    {"list": 0, "serial": "ECAM1", "deviceId": 51},
    {"list": 0, "serial": "EPWD1", "deviceId": 52, "password": "2468"},
    {"list": 0, "serial": "EDUO1", "deviceId": 53, "caps": {"lensIds": [0, 1]}}
  ],
  "alarms": {
    "ECAM1": {"dates": ["20260302"], "perDay": 3, "types": ["2"]},
    "EPWD1": {"dates": ["20260302"], "perDay": 2, "types": ["11"]},
    "EDUO1": {"dates": ["20260302"], "perDay": 2, "types": ["11"]}
  }
})";

// Polls pred while running the event loop in 10 ms slices until it holds or ms have passed, then
// checks it once more, so a condition met just at the limit still counts.
template <typename Pred>
bool waitFor(Pred pred, int ms = 90000)
{
    QElapsedTimer t;
    t.start();
    while (!pred() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return pred();
}

// Sums the absolute differences of the three colour channels and ignores alpha; (255,0,0) against
// (200,10,0) gives 55 + 10 + 0 = 65.
int distance(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

// Drawn red: the pixel came closer to red, or was red already (a red bar).
bool drawnRed(const QColor &boxed, const QColor &plain)
{
    // Example: a plain grey (100,100,100) is 155 + 100 + 100 = 355 from red and a boxed
    // (220,30,30) is 35 + 30 + 30 = 95, and 95 + 60 < 355, so the pixel counts as drawn.
    const QColor red(255, 0, 0);
    return distance(boxed, red) + 60 < distance(plain, red) || distance(plain, red) < 200;
}

class AlarmEndToEndTest : public velkor::test::HomeTest
{
protected:
    // The cloud is loaded before anything talks to it, and callbacks are routed to this thread so
    // the event loop inside waitFor delivers them; login must then return 1001.
    void SetUp() override
    {
        HomeTest::SetUp();
        std::string error;
        ASSERT_TRUE(qvemu::control().loadFixture(kCloud, &error)) << error;
        qvplayer_init();
        makeQvHttpCallbackOnCurrentThread();
        h = getQVHttpReqInterface();
        int code = 0;
        h->login("", "", "e2e@test", "e2e-pw-1", [&code](int c) { code = c; });
        ASSERT_TRUE(waitFor([&] { return code != 0; }));
        ASSERT_EQ(code, 1001);
    }

    // Fetches the first page of the device's alarm list for the fixture's day and parses it with
    // multiLens passed through; EXPECT rather than ASSERT lets a failed fetch still return a page,
    // possibly empty.
    AlarmReplyPage firstPage(int64_t deviceId, bool multiLens)
    {
        int code = 0;
        std::string text;
        h->getAlarmMessageList_v2("20260302", deviceId, 0, 0, 1, [&](int c, const std::string &t) {
            code = c;
            text = t;
        });
        EXPECT_TRUE(waitFor([&] { return code != 0; }));
        EXPECT_EQ(code, 1001);
        AlarmReplyPage page;
        EXPECT_TRUE(readAlarmReply(QByteArray::fromStdString(text), multiLens, &page));
        return page;
    }

    // Starts an async download and waits for its completion code; the code stays 0 if no callback
    // arrives before the wait ends.
    int download(const QString &url, const QString &to)
    {
        int code = 0;
        h->asyncDownloadFile(url.toUtf8().constData(), to.toUtf8().constData(), nullptr, [&code](int c) { code = c; });
        EXPECT_TRUE(waitFor([&] { return code != 0; }));
        return code;
    }

    // The picture as the platform gives it, before any box.
    QImage plainPicture(const QByteArray &sealed, const alertMessageInfo &rec, int index)
    {
        // decPic opens the sealed bytes with the record's key and fills out with n pictures; an
        // index at or past n leaves a null image, and fromData decodes the JPEG into the image
        // before the buffer is freed.
        AlarmImage *out = nullptr;
        const QByteArray key = rec.key.toUtf8();
        const int n = decPic(key.constData(), sealed.constData(), sealed.size(), alarmcache::pictureLevel(rec.imageUrl),
                             alarmcache::hasMarker(rec.imageUrl), &out);
        QImage img;
        if (index < n)
            img = QImage::fromData(out[index].jpeg, out[index].len, "JPG");
        freeAlarmImage(out);
        return img;
    }

    // Every box of the picture shows up as added red along its outline, and nowhere well away
    // from it.
    static void expectBoxes(const QImage &boxed, const QImage &plain, const QList<aiLocationInfo> &boxes)
    {
        ASSERT_EQ(boxed.size(), plain.size());
        ASSERT_FALSE(boxes.isEmpty());
        for (const aiLocationInfo &b : boxes) {
            // r and bottom are the inclusive last column and row; every third pixel is sampled
            // along top and bottom, then left and right, so a box at left 0 and 10 wide samples x
            // = 0, 3, 6, 9, and over 90 percent of samples must count as drawn.
            const int r = b.left + b.width - 1, bottom = b.top + b.height - 1;
            int gained = 0, samples = 0;
            for (int x = b.left; x <= r; x += 3) {
                for (int y : {b.top, bottom}) {
                    samples++;
                    gained += drawnRed(boxed.pixelColor(x, y), plain.pixelColor(x, y));
                }
            }
            for (int y = b.top; y <= bottom; y += 3) {
                for (int x : {b.left, r}) {
                    samples++;
                    gained += drawnRed(boxed.pixelColor(x, y), plain.pixelColor(x, y));
                }
            }
            EXPECT_GT(gained, samples * 9 / 10) << b.left << "," << b.top;
        }
        // Pixels far from every box keep their colour.
        for (int y = 2; y < plain.height(); y += 17)
            for (int x = 2; x < plain.width(); x += 23) {
                bool near = false;
                for (const aiLocationInfo &b : boxes)
                    near = near || (x >= b.left - 4 && x <= b.left + b.width + 3 && y >= b.top - 4 &&
                                    y <= b.top + b.height + 3);
                if (!near) {
                    EXPECT_LT(distance(boxed.pixelColor(x, y), plain.pixelColor(x, y)), 60) << x << "," << y;
                }
            }
    }

    QVHttpReq *h = nullptr;
};

// Opens the file with libavformat, counts video streams into *videos and returns the duration in
// seconds, 0 when the container gives none, or -1 without touching *videos when the file cannot be
// opened.
double probe(const QString &path, int *videos)
{
    AVFormatContext *ic = nullptr;
    if (avformat_open_input(&ic, path.toUtf8().constData(), nullptr, nullptr) < 0)
        return -1;
    avformat_find_stream_info(ic, nullptr);
    *videos = 0;
    for (unsigned i = 0; i < ic->nb_streams; i++)
        *videos += ic->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO;
    const double s = ic->duration > 0 ? ic->duration / double(AV_TIME_BASE) : 0;
    avformat_close_input(&ic);
    return s;
}

} // namespace

TEST_F(AlarmEndToEndTest, PictureIsFetchedOpenedBoxedAndCached)
{
    AlarmReplyPage page = firstPage(51, false);
    ASSERT_EQ(page.items.size(), 3);
    // The image folder sits under the given root, one folder per device id and day.
    const alarmcache::Folders dirs = alarmcache::createDownloadDir("51", "20260302", QDir::currentPath());
    EXPECT_EQ(dirs.image, QDir::currentPath() + "/UserData/Alarm/51/20260302/image");

    AlarmReplyItem &item = page.items[0];
    ASSERT_TRUE(alarmcache::resolveKey(item.record, "ECAM1", "ECAM1", nullptr));
    // The stamp parsed from the image URL equals the event time, and together with msgID it names
    // the picture file.
    const QString stamp = alarmcache::analysisImageUrl(item.record.imageUrl).stamp;
    EXPECT_EQ(stamp, item.eventTime);
    const QString target = alarmcache::pictureTarget(dirs.image, stamp, item.record.msgID);
    ASSERT_EQ(download(item.record.imageUrl, target), 1001);
    // The sealed bytes are read before processing because processImage removes the downloaded
    // target, as the check after it shows.
    const QByteArray sealed = readFile("UserData/Alarm/51/20260302/image/" + QFileInfo(target).fileName());

    processInfo_t job{"ECAM1", target, target + ".jpg", item.record};
    ImageProcessWorkerThread worker;
    velkor::test::LogCapture log;
    // processImage turns the sealed download into a boxed picture at the job's .jpg path, named by
    // stamp and msgID.
    ASSERT_TRUE(worker.processImage(job));
    EXPECT_TRUE(QFileInfo(QDir::currentPath() + "/UserData/Alarm/51/20260302/image/" + stamp + "_" +
                          item.record.msgID + ".jpg")
                    .isFile());
    EXPECT_FALSE(QFile::exists(target));
    expectBoxes(QImage(target + ".jpg"), plainPicture(sealed, item.record, 0), item.record.aiBoxes);
    for (const QString &line : log.lines())
        EXPECT_FALSE(line.contains("ECAM1")) << "the key reached the log";
}

TEST_F(AlarmEndToEndTest, PasswordKeyFromTheSavedRecordsOpensThePicture)
{
    AlarmReplyPage page = firstPage(52, false);
    ASSERT_FALSE(page.items.isEmpty());
    // A saved record for the serial holds two passwords, and resolveKey must pick "2468", the one
    // the cloud fixture gives EPWD1, though it is second in the list.
    device_num_info_t rec;
    rec.setSerial("EPWD1");
    for (const char *p : {"1111", "2468"}) {
        auth_password_t pw;
        pw.setText(p);
        rec.authPasswordVec.append(pw);
    }
    const QVector<device_num_info_t> recs{rec};
    alertMessageInfo &r = page.items[0].record;
    ASSERT_TRUE(alarmcache::resolveKey(r, "EPWD1", "EPWD1", &recs));
    EXPECT_EQ(r.key, "2468");
    const alarmcache::Folders dirs = alarmcache::createDownloadDir("52", "20260302", QDir::currentPath());
    const QString target = alarmcache::pictureTarget(dirs.image, page.items[0].eventTime, r.msgID);
    ASSERT_EQ(download(r.imageUrl, target), 1001);
    ImageProcessWorkerThread worker;
    EXPECT_TRUE(worker.processImage({"EPWD1", target, target + ".jpg", r}));
}

TEST_F(AlarmEndToEndTest, TwoSegmentClipExportsToAnMp4OfItsLength)
{
    AlarmReplyPage page = firstPage(51, false);
    ASSERT_FALSE(page.items.isEmpty());
    AlarmReplyItem &item = page.items[0];
    // Each event of the first camera carries two segments, which together make the clip.
    ASSERT_EQ(item.segments.size(), 2);
    ASSERT_TRUE(alarmcache::resolveKey(item.record, "ECAM1", "ECAM1", nullptr));
    const alarmcache::Folders dirs = alarmcache::createDownloadDir("51", "20260302", QDir::currentPath());
    // The playlist path depends on the event time, the msgID and the level read from the image
    // URL.
    const QString list = alarmcache::playlistPath(dirs.video, item.eventTime, item.record.msgID,
                                                  alarmcache::fileLevel(item.record.imageUrl));
    const QString mp4 = alarmcache::mp4Path(dirs.video, item.eventTime, item.record.msgID);
    AlarmClipWriter writer;
    // generateM3U8Content gives a null string on failure, which is checked before the playlist is
    // written.
    const QString text = writer.generateM3U8Content(item.segments, alarmcache::clipBase(dirs.video, item.eventTime, item.record.msgID), list);
    ASSERT_FALSE(text.isNull());
    ASSERT_TRUE(AlarmClipWriter::writePlaylist(list, text));
    // ThreadSpy records exportFinished from the writer's worker; the signal's second argument
    // tells whether the export succeeded.
    velkor::test::ThreadSpy done(writer.exportWorker(), &DownloadDetectThread::exportFinished);
    velkor::test::LogCapture log;
    ASSERT_TRUE(writer.downloadMp4FromM3U8ByFFmpeg(true, true, 0, mp4, list, item.vNumber, item.record.key));
    ASSERT_TRUE(waitFor([&] { return done.count() == 1; }));
    EXPECT_TRUE(done.at(0).at(1).toBool());
    int videos = 0;
    // The two segments give an MP4 of about 8 seconds with one video stream and at least
    // MIN_CLIP_BYTES in size.
    EXPECT_NEAR(probe(mp4, &videos), 8.0, 0.3);
    EXPECT_EQ(videos, 1);
    EXPECT_GE(QFileInfo(mp4).size(), DownloadDetectThread::MIN_CLIP_BYTES);
    // Only the final file is left.
    QStringList left = QDir(dirs.video).entryList(QDir::Files);
    left.sort();
    QStringList expected{QFileInfo(list).fileName(), QFileInfo(mp4).fileName()};
    expected.sort();
    EXPECT_EQ(left, expected);
    for (const QString &line : log.lines())
        EXPECT_FALSE(line.contains("ECAM1")) << "the key reached the log";

    // The wrong key exports nothing.
    QFile::remove(mp4);
    // With another key the export still starts and returns true, but its finished signal reports
    // failure and no MP4 is left.
    ASSERT_TRUE(writer.downloadMp4FromM3U8ByFFmpeg(true, true, 0, mp4, list, item.vNumber, "ECAM2"));
    ASSERT_TRUE(waitFor([&] { return done.count() == 2; }));
    EXPECT_FALSE(done.at(1).at(1).toBool());
    EXPECT_FALSE(QFile::exists(mp4));
}

TEST_F(AlarmEndToEndTest, TwoLensEventGetsBothPicturesAndLocalSegments)
{
    // multiLens is true for the two-lens camera, so the reply is read with both lenses.
    AlarmReplyPage page = firstPage(53, true);
    ASSERT_FALSE(page.items.isEmpty());
    AlarmReplyItem &item = page.items[0];
    ASSERT_TRUE(alarmcache::resolveKey(item.record, "EDUO1", "EDUO1", nullptr));
    const alarmcache::Folders dirs = alarmcache::createDownloadDir("53", "20260302", QDir::currentPath());
    const QString target = alarmcache::pictureTarget(dirs.image, item.eventTime, item.record.msgID);
    ASSERT_EQ(download(item.record.imageUrl, target), 1001);
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray sealed = f.readAll();
    f.close();
    ImageProcessWorkerThread worker;
    ASSERT_TRUE(worker.processImage({"EDUO1", target, target + ".jpg", item.record}));
    // Boxes are split by cameraID "0" or "1", so each lens picture is compared only with its own
    // boxes and its own plain picture taken from the same sealed file.
    for (int lens = 0; lens < 2; lens++) {
        QList<aiLocationInfo> mine;
        for (const aiLocationInfo &b : item.record.aiBoxes)
            if (b.cameraID == QString::number(lens))
                mine.append(b);
        expectBoxes(QImage(ImageProcessWorkerThread::pictureFile(target, lens)),
                    plainPicture(sealed, item.record, lens), mine);
    }

    AlarmClipWriter writer;
    // With these device kinds, generating the playlist starts two downloads, one per segment,
    // saved under base as the event time followed by -0.ts and -1.ts.
    writer.setDeviceKinds(true, false);
    const QString base = alarmcache::clipBase(dirs.video, item.eventTime, item.record.msgID);
    const QString list = alarmcache::playlistPath(dirs.video, item.eventTime, item.record.msgID, 1);
    const QString text = writer.generateM3U8Content(item.segments, base, list);
    ASSERT_TRUE(AlarmClipWriter::writePlaylist(list, text));
    EXPECT_EQ(writer.downloadsStarted(), 2);
    ASSERT_TRUE(waitFor([&] {
        return QFile::exists(base + "/" + item.eventTime + "-0.ts") && QFile::exists(base + "/" + item.eventTime + "-1.ts");
    }));
    const std::string out = (dirs.video + "/both.mp4").toStdString();
    // "x" fills the argv[0] slot; the serial is passed as the value of -qvdec, the playlist is the
    // input, and every video stream is copied without re-encoding into the output, which may be
    // overwritten.
    std::vector<std::string> args{"x", "-qvdec", "EDUO1", "-i", list.toStdString(), "-map", "0:v", "-vcodec", "copy",
                                  "-y", out};
    // The converter must return 0, and the result holds two video streams of about 8 seconds.
    ASSERT_EQ(DownloadDetectThread::runPlatformConverter(args, nullptr), 0);
    int videos = 0;
    EXPECT_NEAR(probe(QString::fromStdString(out), &videos), 8.0, 0.3);
    EXPECT_EQ(videos, 2);
}
