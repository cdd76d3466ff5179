// The cloud's alarm content: event lists with paging and red-point days, the picture
// addresses the client parses, enciphered pictures, transfers, and the MP4 converter.
#include "alarm/alarm_content.h"
#include "alarm/alarm_picture.h"
#include "cloud_test_util.h"
#include "media/hls.h"
#include "media/mp4writer.h"
#include "media/teststream.h"
#include "partial_file.h"

#include <QBuffer>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

extern "C" {
#include <libavformat/avformat.h>
}

#include <set>
#include <thread>

using namespace cloudtest;

namespace {

// Four devices: a camera with 23 events a day paged ten at a time, one with a password, one with
// two lenses, and an NVR whose alarms are kept under its channel's serial.
const char *kAlarmCloud = R"({
  "latencyMs": {"default": 1},
  "accounts": [{"account": "al@test", "password": "al-pw-1", "userId": 7001}],
  "devices": [
    {"list": 0, "serial": "ACAM1", "deviceId": 41},
    {"list": 0, "serial": "APWD1", "deviceId": 42, "password": "4321"},
    {"list": 0, "serial": "ADUO1", "deviceId": 43, "caps": {"lensIds": [0, 1]}},
    {"list": 8, "serial": "ANVR1", "deviceId": 44,
     "channels": [{"index": 2, "state": 1, "serial": "ANVR1CH2"}]}
  ],
  "alarms": {
    "ACAM1": {"dates": ["20260302", "20260305"], "perDay": 23, "types": ["2", "11"], "pageSize": 10},
    "APWD1": {"dates": ["20260302"], "perDay": 3},
    "ADUO1": {"dates": ["20260302"], "perDay": 4, "types": ["11"]},
    "ANVR1CH2": {"dates": ["20260302"], "perDay": 2}
  }
})";

// Fills a zeroed 64-byte buffer through md5name and returns it as a string, used to find the key's
// digest inside picture addresses.
std::string md5(const std::string &s)
{
    char out[64] = {};
    md5name(s.c_str(), out);
    return out;
}

class AlarmCloudTest : public CloudTest
{
protected:
    // Each test starts from this fixture and a completed login; 1001 is the success code the
    // callbacks report throughout.
    void SetUp() override
    {
        CloudTest::SetUp();
        std::string error;
        ASSERT_TRUE(qvemu::control().loadFixture(kAlarmCloud, &error)) << error;
        Recorder r;
        h->login("", "", "al@test", "al-pw-1", r.code());
        ASSERT_TRUE(r.waitCount(1));
        ASSERT_EQ(r.at(0).code, 1001);
        ASSERT_TRUE(dir.isValid());
    }

    // Asks for one page of a device channel's events on a day and parses the text reply. A zero
    // lastId asks for the first page, which the fifth argument flags. The callback's code is
    // handed out when code is given.
    QJsonObject page(int64_t id, int channel, int64_t lastId, const char *day = "20260302", int *code = nullptr)
    {
        Recorder r;
        h->getAlarmMessageList_v2(day, id, channel, lastId, lastId ? 0 : 1, r.text());
        EXPECT_TRUE(r.waitCount(1));
        if (code)
            *code = r.at(0).code;
        return QJsonDocument::fromJson(QByteArray::fromStdString(r.at(0).text)).object();
    }

    // Starts a transfer and waits up to 20 seconds for done. Progress must never come after done,
    // and on success the last progress must equal the file's size and its total. Returns done's
    // code, or 0 if done never came.
    int download(const QString &url, const QString &path)
    {
        Recorder r;
        uint64_t got = 0, total = 0;
        h->asyncDownloadFile(url.toUtf8().constData(), path.toUtf8().constData(),
                             [&](uint64_t a, uint64_t b) {
                                 EXPECT_EQ(r.count(), 0u); // before done
                                 got = a;
                                 total = b;
                             },
                             r.code());
        EXPECT_TRUE(r.waitCount(1, 20000));
        if (r.count() && r.at(0).code == 1001) {
            EXPECT_EQ(got, static_cast<uint64_t>(QFileInfo(path).size()));
            EXPECT_EQ(total, got);
        }
        return r.count() ? r.at(0).code : 0;
    }

    QTemporaryDir dir;
};

// Returns the last fourteen-digit run in an address. Eight-digit runs, such as a day folder, match
// the first branch and are skipped, and the word boundaries keep any run from being matched inside
// a longer one.
QString stampOf(const QString &url)
{
    QString last;
    auto it = QRegularExpression("\\b(\\d{8})\\b|\\b(\\d{14})\\b").globalMatch(url);
    while (it.hasNext()) {
        auto m = it.next();
        if (!m.captured(2).isEmpty())
            last = m.captured(2);
    }
    return last;
}

// Opens the file with libavformat, counts its video streams and keeps the codec tag of the last
// one. Returns the duration in seconds, 0 when the container reports none, or -1 if opening fails,
// in which case the count is left as it was.
double probeSeconds(const QString &path, int *videoStreams, uint32_t *tag = nullptr)
{
    AVFormatContext *ic = nullptr;
    if (avformat_open_input(&ic, path.toUtf8().constData(), nullptr, nullptr) < 0)
        return -1;
    avformat_find_stream_info(ic, nullptr);
    *videoStreams = 0;
    for (unsigned i = 0; i < ic->nb_streams; i++)
        if (ic->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
            ++*videoStreams;
            if (tag)
                *tag = ic->streams[i]->codecpar->codec_tag;
        }
    double s = ic->duration > 0 ? ic->duration / double(AV_TIME_BASE) : 0;
    avformat_close_input(&ic);
    return s;
}

// args is taken by value, so the strings outlive the call that argv points into; the optional stop
// flag is passed through.
int convert(std::vector<std::string> args, const std::atomic<bool> *stop = nullptr)
{
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(&a[0]);
    return ffmpegprocess(static_cast<int>(argv.size()), argv.data(), stop);
}

} // namespace

// Each broken alarms member must fail the load, and the error must name its path: an unknown
// serial, a per-day count too large, an unknown type, a day that does not exist, and alarms given
// as an array.
TEST(AlarmFixture, BrokenAlarmMembersAreNamed)
{
    struct Case { const char *alarms, *member; } cases[] = {
        {R"({"NOPE": {"perDay": 2}})", "fixture.alarms.NOPE"},
        {R"({"ACAM1": {"perDay": 500}})", "fixture.alarms.ACAM1.perDay"},
        {R"({"ACAM1": {"types": ["x"]}})", "fixture.alarms.ACAM1.types"},
        {R"({"ACAM1": {"dates": ["20260230"]}})", "fixture.alarms.ACAM1.dates"},
        {R"([1])", "fixture.alarms"},
    };
    for (const Case &c : cases) {
        // Each case is placed inside an otherwise valid fixture with one account and one device.
        std::string text = std::string(R"({"accounts": [{"account": "a@t", "password": "p", "userId": 1}],
            "devices": [{"list": 0, "serial": "ACAM1", "deviceId": 1}], "alarms": )") + c.alarms + "}";
        std::string error;
        EXPECT_FALSE(qvemu::control().loadFixture(text, &error)) << c.alarms;
        EXPECT_NE(error.find(c.member), std::string::npos) << error;
    }
}

TEST_F(AlarmCloudTest, PagesGiveEveryEventOnceNewestFirst)
{
    std::vector<std::string> stamps;
    std::set<std::string> ids;
    int64_t last = 0;
    int pages = 0;
    // Follows hasNextPage for at most ten pages, feeding the last event's stamp back as lastId.
    for (; pages < 10; pages++) {
        QJsonObject p = page(41, 0, last);
        QJsonArray msgs = p["alertMsg"].toArray();
        for (const QJsonValue &v : msgs) {
            QJsonObject m = v.toObject();
            // insert reports false for an id already seen, so an event repeated across pages fails
            // here.
            EXPECT_TRUE(ids.insert(m["msgID"].toString().toStdString()).second);
            stamps.push_back(m["eventTime"].toString().toStdString());
            // The client's rules find the stamp and the key in the address.
            const QString url = m["imageUrl"].toString();
            EXPECT_EQ(stampOf(url), m["eventTime"].toString());
            EXPECT_TRUE(url.contains(QString::fromStdString(md5("ACAM1"))));
            EXPECT_TRUE(QRegularExpression("\\.jpgx[123]").match(url).hasMatch());
            EXPECT_EQ(m["videoDuration"].toString(), "8");
            // Each event's 8-second clip is two 4-second segments, each named after the event's
            // stamp and its index.
            QJsonArray segs = m["videoUrl"].toArray();
            ASSERT_EQ(segs.size(), 2);
            for (int k = 0; k < 2; k++) {
                EXPECT_EQ(segs[k].toObject()["duration"].toInt(), 4);
                auto seg = QRegularExpression("(\\d{14}-\\d+\\.ts)").match(segs[k].toObject()["url"].toString());
                EXPECT_EQ(seg.captured(1), m["eventTime"].toString() + "-" + QString::number(k) + ".ts");
            }
            EXPECT_FALSE(m["aiVideoInfo"].toObject()["result"].toArray().isEmpty());
        }
        ASSERT_FALSE(msgs.isEmpty());
        // A page with no events fails the assertion above, before its stamp could be read as
        // lastId.
        last = std::stoll(stamps.back());
        if (!p["hasNextPage"].toBool())
            break;
    }
    // The loop stops at index 2 because the third page, holding the last 3 of the 23 events,
    // reports no next page.
    EXPECT_EQ(pages, 2); // 10 + 10 + 3
    EXPECT_EQ(stamps.size(), 23u);
    // Read backwards the stamps ascend, so forwards they run newest first.
    EXPECT_TRUE(std::is_sorted(stamps.rbegin(), stamps.rend()));
    EXPECT_EQ(std::set<std::string>(stamps.begin(), stamps.end()).size(), 23u);

    // The same request gives the same answer.
    EXPECT_EQ(page(41, 0, 0), page(41, 0, 0));
    // A day without events, an unknown device, and the NVR's channel by its index.
    EXPECT_TRUE(page(41, 0, 0, "20260303")["alertMsg"].toArray().isEmpty());
    int code = 0;
    // Device 99 is not in the fixture, and the request ends with code 1006.
    page(99, 0, 0, "20260302", &code);
    EXPECT_EQ(code, 1006);
    // The NVR is asked for by channel index 2, and its pictures are keyed by the channel's own
    // serial.
    QJsonArray ch = page(44, 2, 0)["alertMsg"].toArray();
    ASSERT_EQ(ch.size(), 2);
    EXPECT_TRUE(ch[0].toObject()["imageUrl"].toString().contains(QString::fromStdString(md5("ANVR1CH2"))));
}

TEST_F(AlarmCloudTest, RedPointListsTheMonthsDays)
{
    Recorder r;
    // The month is passed as year and month in one integer; the second month has no events, so its
    // list is empty.
    h->getAlarmMessageListRedPoint(41, 202603, r.text());
    h->getAlarmMessageListRedPoint(41, 202604, r.text());
    ASSERT_TRUE(r.waitCount(2));
    EXPECT_EQ(r.at(0).code, 1001);
    EXPECT_EQ(r.at(0).text, R"({"result":{"msg":["20260302","20260305"]}})");
    EXPECT_EQ(r.at(1).text, R"({"result":{"msg":[]}})");
}

TEST_F(AlarmCloudTest, TwoLensPicturesOpenWithTheKeyAndCarryBoxesPerLens)
{
    // The two-lens device's first event carries one box result per lens, the second with camera id
    // 1.
    QJsonObject m = page(43, 0, 0)["alertMsg"].toArray()[0].toObject();
    const QString url = m["imageUrl"].toString();
    QJsonArray lenses = m["aiVideoInfo"].toObject()["result"].toArray();
    ASSERT_EQ(lenses.size(), 2);
    EXPECT_EQ(lenses[1].toObject()["cameraID"].toString(), "1");
    EXPECT_FALSE(lenses[1].toObject()["result"].toArray().isEmpty());

    const QString path = dir.filePath("pic");
    ASSERT_EQ(download(url, path), 1001);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray data = f.readAll();
    // The level comes from the picture address's suffix and the marker flag from the address
    // itself; both must match how the picture was sealed.
    const int level = url.contains(".jpgx1") ? 1 : url.contains(".jpgx2") ? 2 : 3;
    const bool marker = url.contains(".5656");

    AlarmImage *out = nullptr;
    // decPic returns the number of pictures, here one per lens, each a 640 by 360 JPEG carrying
    // its lens id.
    ASSERT_EQ(decPic("ADUO1", data.constData(), data.size(), level, marker, &out), 2);
    ASSERT_NE(out, nullptr);
    for (int i = 0; i < 2; i++) {
        EXPECT_EQ(out[i].id, i);
        QImage img = QImage::fromData(out[i].jpeg, out[i].len, "JPG");
        EXPECT_EQ(img.size(), QSize(640, 360));
    }
    freeAlarmImage(out);
    // A wrong key, level or marker opens nothing and hands out no array.
    out = reinterpret_cast<AlarmImage *>(1);
    EXPECT_EQ(decPic("ADUO2", data.constData(), data.size(), level, marker, &out), 0);
    EXPECT_EQ(out, nullptr);
    // level % 3 + 1 maps 1, 2 and 3 to 2, 3 and 1, so the level is always a different one.
    EXPECT_EQ(decPic("ADUO1", data.constData(), data.size(), level % 3 + 1, marker, &out), 0);
    EXPECT_EQ(decPic("ADUO1", data.constData(), data.size(), level, !marker, &out), 0);
    // An empty buffer and one a byte short also give 0.
    EXPECT_EQ(decPic("ADUO1", data.constData(), 0, level, marker, &out), 0);
    EXPECT_EQ(decPic("ADUO1", data.constData(), data.size() - 1, level, marker, &out), 0);
    freeAlarmImage(nullptr);
}

TEST(AlarmPicture, ContainerTableAndPlainPictures)
{
    QImage img(32, 16, QImage::Format_RGB32);
    img.fill(Qt::green);
    QByteArray jpeg;
    {
        QBuffer b(&jpeg);
        b.open(QIODevice::WriteOnly);
        img.save(&b, "JPG");
    }
    // Seals one picture with id 5 under key "k" at level 2, without the marker.
    const QByteArray sealed = qvemu::sealAlarmPictures({{5, jpeg}}, "k", 2, false, "seed");
    ASSERT_FALSE(sealed.isEmpty());
    // Level -1 reads a plain JPEG. A sealed container must be given its own level, and a cut,
    // extended or altered container gives no picture.
    struct Case { QByteArray data; int level; int pictures; } cases[] = {
        {sealed, 2, 1},
        {jpeg, -1, 1},                          // a plain picture at level -1
        {sealed, -1, 0},                        // the container is not a plain picture
        {jpeg, 2, 0},                           // a plain picture is not a container
        {sealed.left(6), 2, 0},                 // head only
        {sealed.left(sealed.size() - 16), 2, 0}, // cut short
        {sealed + "x", 2, 0},                   // trailing bytes
        {QByteArray("VKAP\x02\x01", 6) + sealed.mid(6), 2, 0}, // another version
        {QByteArray("VKAP\x01\x00", 6), 2, 0}, // no pictures
    };
    int i = 0;
    for (const Case &c : cases) {
        AlarmImage *out = nullptr;
        EXPECT_EQ(decPic("k", c.data.constData(), c.data.size(), c.level, false, &out), c.pictures) << i;
        if (c.pictures) {
            // Where a picture comes back, its bytes must equal the original JPEG.
            EXPECT_EQ(QByteArray(reinterpret_cast<char *>(out[0].jpeg), out[0].len), jpeg) << i;
        }
        // Called for every case, including those where out stayed null.
        freeAlarmImage(out);
        i++;
    }
    char name[64] = {};
    md5name("abc", name);
    EXPECT_STREQ(name, "900150983cd24fb0d6963f7d28e17f72");
}

TEST_F(AlarmCloudTest, DownloadsRefuseForeignAddressesAndCancelledTransfers)
{
    const QString path = dir.filePath("keep");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old");
    f.close();
    // An address on another host and a file address are both refused with -1, and the existing
    // file keeps its contents.
    EXPECT_EQ(download("http://192.0.2.1/alarm/ACAM1/20260302/x.ts", path), -1);
    EXPECT_EQ(download("file:///etc/passwd", path), -1);
    QFile g(path);
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    EXPECT_EQ(g.readAll(), "old");

    const QString url = page(41, 0, 0)["alertMsg"].toArray()[0].toObject()["imageUrl"].toString();
    // A fault of the cloud seam reaches done and touches no file.
    qvemu::control().failNext("asyncDownloadFile", -1);
    EXPECT_EQ(download(url, path), -1);
    // A link left at the temporary name is replaced, never written through.
    const QString victim = dir.filePath("victim");
    QFile v(victim);
    ASSERT_TRUE(v.open(QIODevice::WriteOnly));
    v.write("mine");
    v.close();
    // A symlink sits at the partial name the transfer writes first. The transfer must replace it,
    // so the victim keeps its contents, the final path is no link, and the partial name is gone.
    ASSERT_TRUE(QFile::link(victim, path + qvemu::kPartialSuffix));
    ASSERT_EQ(download(url, path), 1001);
    QFile vv(victim);
    ASSERT_TRUE(vv.open(QIODevice::ReadOnly));
    EXPECT_EQ(vv.readAll(), "mine");
    EXPECT_FALSE(QFileInfo(path).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(path + qvemu::kPartialSuffix));

    // The added delay keeps the transfer pending while the cancel arrives; done reports -1 and no
    // file appears.
    qvemu::control().setLatency("asyncDownloadFile", 200);
    Recorder r;
    HttpRequestPtr t = h->asyncDownloadFile(url.toUtf8().constData(), dir.filePath("c").toUtf8().constData(),
                                            nullptr, r.code());
    h->cancelDownloadFile(t, dir.filePath("c").toUtf8().constData());
    ASSERT_TRUE(r.waitCount(1));
    EXPECT_EQ(r.at(0).code, -1);
    EXPECT_FALSE(QFile::exists(dir.filePath("c")));
}

// A two-segment encrypted clip: fetched, listed in a local playlist and exported.
TEST_F(AlarmCloudTest, EncryptedClipExportsToMp4ThroughLocalAndCloudPlaylists)
{
    // Uses the device with a password, which is the key given to the converter below.
    QJsonObject m = page(42, 0, 0)["alertMsg"].toArray()[0].toObject();
    QJsonArray segs = m["videoUrl"].toArray();
    ASSERT_EQ(segs.size(), 2);
    const QString clipDir = dir.filePath("video/" + m["eventTime"].toString() + "_" + m["msgID"].toString());
    ASSERT_TRUE(QDir().mkpath(clipDir));
    // Both playlists list the same two segments, one by local path and one by cloud address.
    QString local = "#EXTM3U\n#EXT-X-TARGETDURATION:7\n#EXT-X-MEDIA-SEQUENCE:0\n#EXT-X-VERSION:3\n";
    QString remote = local;
    for (const QJsonValue &v : segs) {
        const QString url = v.toObject()["url"].toString();
        const QString name = QRegularExpression("(\\d{14}-\\d+\\.ts)").match(url).captured(1);
        ASSERT_EQ(download(url, clipDir + "/" + name), 1001);
        local += "#EXTINF:4,\n" + clipDir + "/" + name + "\n";
        remote += "#EXTINF:4,\n" + url + "\n";
    }
    local += "#EXT-X-ENDLIST";
    remote += "#EXT-X-ENDLIST";
    auto write = [](const QString &p, const QString &text) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    };
    write(dir.filePath("video/local.m3u8"), local);
    write(dir.filePath("video/remote.m3u8"), remote);

    // Each playlist must become an MP4 with one video stream, about 8 seconds long from two
    // 4-second segments, with no partial file left.
    for (const char *list : {"local.m3u8", "remote.m3u8"}) {
        const std::string out = dir.filePath(QString("video/") + list + ".mp4").toStdString();
        ASSERT_EQ(convert({"x", "-qvdec", "4321", "-qvvn", "1", "-i", dir.filePath(QString("video/") + list).toStdString(),
                           "-acodec", "copy", "-vcodec", "copy", "-y", out}),
                  0)
            << list;
        int videos = 0;
        EXPECT_NEAR(probeSeconds(QString::fromStdString(out), &videos), 8.0, 0.2) << list;
        EXPECT_EQ(videos, 1);
        EXPECT_FALSE(QFile::exists(QString::fromStdString(out + qvemu::kPartialSuffix)));
    }

    // Refused: a wrong key, a file address among cloud segments, an address of another host,
    // an unknown option, an existing output without -y, a re-encode, and a set stop flag.
    const std::string in = dir.filePath("video/remote.m3u8").toStdString();
    const std::string out = dir.filePath("video/refused.mp4").toStdString();
    QString mixed = remote;
    // The second segment becomes a file address among cloud ones.
    mixed.replace(segs[1].toObject()["url"].toString(), "file:///etc/hostname");
    write(dir.filePath("video/mixed.m3u8"), mixed);
    QString foreign = remote;
    // Every cloud host and port is swapped for another host.
    foreign.replace(QRegularExpression("127\\.0\\.0\\.1:\\d+"), "192.0.2.1");
    write(dir.filePath("video/foreign.m3u8"), foreign);
    std::atomic<bool> stop{true};
    // Each case must fail: a wrong key, the mixed playlist, the foreign host, the concat demuxer,
    // a re-encode, the concat protocol, and a stop flag already set. None may leave an output or a
    // partial file.
    struct Case { std::vector<std::string> args; const std::atomic<bool> *stop; } cases[] = {
        {{"x", "-qvdec", "1234", "-i", in, "-y", out}, nullptr},
        {{"x", "-qvdec", "4321", "-i", dir.filePath("video/mixed.m3u8").toStdString(), "-y", out}, nullptr},
        {{"x", "-qvdec", "4321", "-i", dir.filePath("video/foreign.m3u8").toStdString(), "-y", out}, nullptr},
        {{"x", "-qvdec", "4321", "-f", "concat", "-i", in, "-y", out}, nullptr},
        {{"x", "-qvdec", "4321", "-i", in, "-vcodec", "libx264", "-y", out}, nullptr},
        {{"x", "-qvdec", "4321", "-i", "concat:" + in, "-y", out}, nullptr},
        {{"x", "-qvdec", "4321", "-i", in, "-y", out}, &stop},
    };
    int i = 0;
    for (const Case &c : cases) {
        EXPECT_NE(convert(c.args, c.stop), 0) << i++;
        EXPECT_FALSE(QFile::exists(QString::fromStdString(out)));
        EXPECT_FALSE(QFile::exists(QString::fromStdString(out + qvemu::kPartialSuffix)));
    }
    // An existing output without -y (the alarm clip saving gives none) is replaced by the new
    // complete file; a refused run leaves it as it was.
    const QString done = dir.filePath("video/local.m3u8.mp4");
    write(done, "older");
    // A wrong key without -y leaves the older file untouched; the right key then replaces it with
    // a complete clip.
    EXPECT_NE(convert({"x", "-qvdec", "1234", "-i", in, done.toStdString()}), 0);
    QFile older(done);
    ASSERT_TRUE(older.open(QIODevice::ReadOnly));
    EXPECT_EQ(older.readAll(), "older");
    EXPECT_EQ(convert({"x", "-qvdec", "4321", "-i", in, done.toStdString()}), 0);
    int videos = 0;
    EXPECT_NEAR(probeSeconds(done, &videos), 8.0, 0.2);
}

TEST(AlarmConvert, HevcRemuxTakesTheRequestedSampleTag)
{
    using namespace qvemu::media;
    QTemporaryDir dir;
    const std::string mp4 = dir.filePath("name.mp4").toStdString(), hvc1 = dir.filePath("name_hvc1.mp4").toStdString(),
                      plain = dir.filePath("plain.mp4").toStdString();
    // The H.265 clip's packets are written with rising indices into name.mp4.
    auto clip = loadClip(streamSpec(101, 0, Codec::H265));
    ASSERT_TRUE(clip);
    {
        Mp4Writer w;
        ASSERT_TRUE(w.open(mp4, AV_CODEC_ID_HEVC, clip->spec.width, clip->spec.height, clip->spec.fps, clip->extradata));
        for (size_t i = 0; i < clip->packets.size(); i++)
            ASSERT_TRUE(w.write(clip->packets[i].get(), static_cast<int64_t>(i)));
        ASSERT_TRUE(w.close());
    }
    // A stream copy without -vtag gets the hev1 tag, and with -vtag it gets hvc1; the hvc1 copy
    // keeps the clip's 4 seconds.
    ASSERT_EQ(convert({"ffmpeg.exe", "-i", mp4, "-c:v", "copy", plain}), 0);
    ASSERT_EQ(convert({"ffmpeg.exe", "-i", mp4, "-c:v", "copy", "-vtag", "hvc1", hvc1}), 0);
    int videos = 0;
    uint32_t tag = 0;
    probeSeconds(QString::fromStdString(plain), &videos, &tag);
    EXPECT_EQ(tag, MKTAG('h', 'e', 'v', '1'));
    EXPECT_NEAR(probeSeconds(QString::fromStdString(hvc1), &videos, &tag), 4.0, 0.2);
    EXPECT_EQ(tag, MKTAG('h', 'v', 'c', '1'));
    // A second run replaces the output, with -y (as the LAN download gives it for an existing
    // file) and without.
    EXPECT_EQ(convert({"ffmpeg.exe", "-y", "-i", mp4, "-c:v", "copy", "-vtag", "hvc1", hvc1}), 0);
    EXPECT_EQ(convert({"ffmpeg.exe", "-i", mp4, "-c:v", "copy", "-vtag", "hvc1", hvc1}), 0);
    EXPECT_NEAR(probeSeconds(QString::fromStdString(hvc1), &videos, &tag), 4.0, 0.2);
    EXPECT_EQ(tag, MKTAG('h', 'v', 'c', '1'));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(hvc1 + qvemu::kPartialSuffix)));
}

// The LAN download asks for hvc1 whatever the recording's codec: H.264 keeps its own tag and
// the file stays playable. The name carries the camera's name, colon included.
TEST(AlarmConvert, H264KeepsItsOwnTagUnderAnHevcSampleTag)
{
    using namespace qvemu::media;
    QTemporaryDir dir;
    // The names carry a colon, as camera names do in the LAN download.
    const std::string mp4 = dir.filePath("CAMERA_Door:1_S1.mp4").toStdString(),
                      out = dir.filePath("CAMERA_Door:1_S1_hvc1.mp4").toStdString();
    auto clip = loadClip(streamSpec(102, 0, Codec::H264));
    ASSERT_TRUE(clip);
    {
        Mp4Writer w;
        ASSERT_TRUE(w.open(mp4, AV_CODEC_ID_H264, clip->spec.width, clip->spec.height, clip->spec.fps, clip->extradata));
        for (size_t i = 0; i < clip->packets.size(); i++)
            ASSERT_TRUE(w.write(clip->packets[i].get(), static_cast<int64_t>(i)));
        ASSERT_TRUE(w.close());
    }
    // Even with -vtag hvc1, the H.264 stream keeps its avc1 tag.
    ASSERT_EQ(convert({"ffmpeg.exe", "-i", mp4, "-c:v", "copy", "-vtag", "hvc1", out}), 0);
    int videos = 0;
    uint32_t tag = 0;
    EXPECT_NEAR(probeSeconds(QString::fromStdString(out), &videos, &tag), 4.0, 0.2);
    EXPECT_EQ(videos, 1);
    EXPECT_EQ(tag, MKTAG('a', 'v', 'c', '1'));
}

// The demo's cameras have events on the last days: motion and person, one and two lenses.
// Picture events carry no clip; with a cut-off no event after it is listed, fetched or marked.
TEST(AlarmContent, PictureOnlyEventsAndTheCutOff)
{
    qvemu::AlarmCamera cam;
    cam.serial = "ACAM1";
    cam.key = "ACAM1";
    cam.lenses = {0};
    cam.source.dates = {"20260302", "20260303"};
    cam.source.perDay = 24;
    // With pictureOnly at 100, every listed event has no segments and a duration of "0".
    cam.source.pictureOnly = 100;
    QJsonArray all = QJsonDocument::fromJson(QByteArray::fromStdString(
                                                 qvemu::alarmListReply(cam, "20260302", 0, "http://h")))
                         .object()["alertMsg"]
                         .toArray();
    ASSERT_FALSE(all.isEmpty());
    for (const QJsonValue &v : all) {
        EXPECT_TRUE(v.toObject()["videoUrl"].toArray().isEmpty());
        EXPECT_EQ(v.toObject()["videoDuration"].toString(), "0");
    }
    const std::vector<qvemu::AlarmEvent> events = qvemu::alarmEvents(cam, "20260302");
    QByteArray bytes;
    // No segment exists for a picture-only event, while its picture address, without the leading
    // slash, is found.
    EXPECT_FALSE(qvemu::alarmObject(cam, "alarm/ACAM1/20260302/" + events[0].stamp + "-0.ts", &bytes));
    EXPECT_TRUE(qvemu::alarmObject(cam, qvemu::alarmPictureUrl(cam, "20260302", events[0], "").substr(1), &bytes));

    // A share of the events: some with clips, some without, the same ones every time.
    cam.source.pictureOnly = 30;
    int pictures = 0;
    for (const qvemu::AlarmEvent &e : qvemu::alarmEvents(cam, "20260302"))
        pictures += e.clip ? 0 : 1;
    EXPECT_GT(pictures, 0);
    EXPECT_LT(pictures, 24);

    // 24 events a day means one an hour. A noon cut-off leaves 12, none later, and the following
    // day and its red point are empty.
    cam.notAfter = "20260302120000";
    const std::vector<qvemu::AlarmEvent> upToNoon = qvemu::alarmEvents(cam, "20260302");
    EXPECT_EQ(upToNoon.size(), 12u) << "one event an hour, the afternoon not yet";
    for (const qvemu::AlarmEvent &e : upToNoon)
        EXPECT_LE(e.stamp, cam.notAfter);
    EXPECT_TRUE(qvemu::alarmEvents(cam, "20260303").empty());
    EXPECT_EQ(qvemu::alarmRedPointReply(cam, 202603), R"({"result":{"msg":["20260302"]}})");
    // A cut-off one second into the day comes before its first event, so the month has no
    // red-point day.
    cam.notAfter = "20260302000001";
    EXPECT_EQ(qvemu::alarmRedPointReply(cam, 202603), R"({"result":{"msg":[]}})") << "no event yet today";
}

// Every event's picture and segments are found by their address alone; an address one second
// off, of another day or with another key's mark is not. Clips of the same length share their
// bytes, each named after its own event.
TEST(AlarmContent, ObjectsAreFoundByTheirEventsAddress)
{
    qvemu::AlarmCamera cam;
    cam.serial = "ACAM1";
    cam.key = "ACAM1";
    cam.lenses = {0, 1};
    cam.source.dates = {"20260302"};
    // Two lenses and 200 events on one day, some of them picture only.
    cam.source.perDay = 200;
    cam.source.pictureOnly = 20;
    const std::string day = "20260302";
    const std::vector<qvemu::AlarmEvent> events = qvemu::alarmEvents(cam, day);
    ASSERT_EQ(events.size(), 200u);
    QByteArray firstSegment;
    int clips = 0;
    for (const qvemu::AlarmEvent &e : events) {
        QByteArray bytes;
        EXPECT_TRUE(qvemu::alarmObject(cam, qvemu::alarmPictureUrl(cam, day, e, "").substr(1), &bytes)) << e.stamp;
        EXPECT_FALSE(bytes.isEmpty());
        const std::string segment = "alarm/ACAM1/" + day + "/" + e.stamp + "-1.ts";
        // Segment 1 exists exactly for the events with a clip.
        EXPECT_EQ(qvemu::alarmObject(cam, segment, &bytes), e.clip) << e.stamp;
        // The first three clips must return the same segment bytes.
        if (e.clip && clips++ < 3) {
            if (firstSegment.isEmpty())
                firstSegment = bytes;
            EXPECT_EQ(bytes, firstSegment);
        }
        // Changes the stamp's last digit, 9 to 8 and otherwise up by one, giving a same-length
        // stamp that no event has.
        std::string later = e.stamp;
        later[13] = later[13] == '9' ? '8' : char(later[13] + 1);
        EXPECT_FALSE(qvemu::alarmObject(cam, "alarm/ACAM1/" + day + "/" + later + "-0.ts", &bytes));
    }
    ASSERT_GT(clips, 3);
    const qvemu::AlarmEvent &e = events[7];
    std::string picture = qvemu::alarmPictureUrl(cam, day, e, "").substr(1);
    QByteArray bytes;
    std::string otherKey = picture;
    // Swaps the key's 32-character digest in the address for other characters.
    otherKey.replace(otherKey.find(qvemu::md5Hex(cam.key)), 32, std::string(32, '0'));
    EXPECT_FALSE(qvemu::alarmObject(cam, otherKey, &bytes));
    std::string otherDay = picture;
    otherDay.replace(otherDay.find("/20260302/"), 10, "/20260303/");
    EXPECT_FALSE(qvemu::alarmObject(cam, otherDay, &bytes)) << "a day the source does not cover";
    // A bare day folder, a cut name and a stamp with a letter in it are all refused.
    EXPECT_FALSE(qvemu::alarmObject(cam, "alarm/ACAM1/" + day + "/", &bytes));
    EXPECT_FALSE(qvemu::alarmObject(cam, "alarm/ACAM1/" + day + "/p2-", &bytes));
    EXPECT_FALSE(qvemu::alarmObject(cam, "alarm/ACAM1/" + day + "/2026030299999x-0.ts", &bytes));
}

// The demo as a person sees it: nothing after now, and the tray hears from a camera now and then.
TEST(AlarmDemo, TheLiveDemoStopsAtNowAndTheTestDemoDoesNot)
{
    LanesRestore lanes;
    std::string error;
    // Reads the demo fixture from the source tree and checks its live settings before loading it.
    QFile file(QStringLiteral(VELKOR_SOURCE_DIR "/platform/qvplayer/fixture/demo_fixture.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QJsonObject demo = QJsonDocument::fromJson(file.readAll()).object();
    EXPECT_TRUE(demo["live"].toObject()["untilNow"].toBool());
    EXPECT_GT(demo["live"].toObject()["alarmPushSeconds"].toInt(), 0);
    // Alarm pushes must come between once a second and once every 300 seconds.
    EXPECT_LE(demo["live"].toObject()["alarmPushSeconds"].toInt(), 300) << "every few minutes";
    EXPECT_EQ(demo["alarms"].toObject()["EMUBAT0001"].toObject()["pictureOnly"].toInt(), 100);
    ASSERT_TRUE(qvemu::control().loadFixture(QJsonDocument(demo).toJson().toStdString(), &error)) << error;
    qvplayer_init();
    makeQvHttpCallbackOnCurrentThread();
    QVHttpReq *h = getQVHttpReqInterface();
    Recorder r;
    h->login("", "", "demo@velkor.test", "Velkor-demo-2026", r.code());
    ASSERT_TRUE(r.waitCount(1));
    const QDateTime asked = QDateTime::currentDateTime();
    Recorder today, tomorrow;
    // Asks for today and tomorrow by the local clock.
    h->getAlarmMessageList_v2(asked.toString("yyyyMMdd").toUtf8().constData(), 100001, 0, 0, 1, today.text());
    h->getAlarmMessageList_v2(asked.addDays(1).toString("yyyyMMdd").toUtf8().constData(), 100001, 0, 0, 1,
                              tomorrow.text());
    ASSERT_TRUE(today.waitCount(1) && tomorrow.waitCount(1));
    // The limit is taken after both replies, so every event listed today must be at or before it.
    const QString limit = QDateTime::currentDateTime().toString("yyyyMMddHHmmss");
    for (const QJsonValue &v : QJsonDocument::fromJson(QByteArray::fromStdString(today.at(0).text)).object()["alertMsg"].toArray())
        EXPECT_LE(v.toObject()["eventTime"].toString(), limit);
    EXPECT_TRUE(QJsonDocument::fromJson(QByteArray::fromStdString(tomorrow.at(0).text)).object()["alertMsg"].toArray().isEmpty());

    // The test demo is whole at any hour: all of today's events.
    qvemu::control().loadDemo();
    Recorder again, whole;
    h->login("", "", "demo@velkor.test", "Velkor-demo-2026", again.code());
    ASSERT_TRUE(again.waitCount(1));
    h->getAlarmMessageList_v2(asked.toString("yyyyMMdd").toUtf8().constData(), 100001, 0, 0, 1, whole.text());
    ASSERT_TRUE(whole.waitCount(1));
    EXPECT_EQ(QJsonDocument::fromJson(QByteArray::fromStdString(whole.at(0).text)).object()["alertMsg"].toArray().size(), 10)
        << "a full first page";
}

TEST(AlarmDemo, RecentDaysHoldMotionPersonAndTwoLensEvents)
{
    LanesRestore lanes;
    qvemu::control().loadDemo();
    qvplayer_init();
    makeQvHttpCallbackOnCurrentThread();
    QVHttpReq *h = getQVHttpReqInterface();
    Recorder r;
    h->login("", "", "demo@velkor.test", "Velkor-demo-2026", r.code());
    ASSERT_TRUE(r.waitCount(1));
    ASSERT_EQ(r.at(0).code, 1001);
    std::set<std::string> types;
    bool twoLens = false;
    // Today and the two days before, for both demo cameras: every reply lists events, each with
    // box results.
    for (int back = 0; back < 3; back++) {
        const std::string day = QDate::currentDate().addDays(-back).toString("yyyyMMdd").toStdString();
        for (int64_t id : {100001, 100002}) {
            Recorder page;
            h->getAlarmMessageList_v2(day.c_str(), id, 0, 0, 1, page.text());
            ASSERT_TRUE(page.waitCount(1));
            QJsonArray msgs = QJsonDocument::fromJson(QByteArray::fromStdString(page.at(0).text)).object()["alertMsg"].toArray();
            EXPECT_FALSE(msgs.isEmpty()) << day << " " << id;
            for (const QJsonValue &v : msgs) {
                types.insert(v.toObject()["eventType"].toString().toStdString());
                QJsonArray result = v.toObject()["aiVideoInfo"].toObject()["result"].toArray();
                EXPECT_FALSE(result.isEmpty());
                twoLens = twoLens || (result.size() == 2 && result[1].toObject()["cameraID"].toString() == "1");
            }
        }
    }
    // Both event types "2" and "11" must occur, and at least one event must have two lens results,
    // the second from camera 1.
    EXPECT_TRUE(types.count("2") && types.count("11"));
    EXPECT_TRUE(twoLens);
}
