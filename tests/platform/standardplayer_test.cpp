// The clip player: encrypted HLS playlists as the client writes them, MP4 files and JPEG
// pictures; positions, seeking, pause, end and render success; unsafe or broken input refused
// with a log line.
#include "media_test_util.h"

#include "StandardPlayer.h"
#include "media/decoder.h"
#include "media/hls.h"
#include "media/mp4writer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>

#include <sys/stat.h>

using namespace mediatest;
using namespace qvemu::media;

namespace {

const char STAMP[] = "20260105103000";
const std::string KEY = "alarm-key-7";

// One recorded callback. What value holds depends on kind: the end or render code, a position in
// seconds, or the clip's duration for 'i'. Width and height are set only for 'i', and thread is
// where the callback ran.
struct Event
{
    char kind; // 'e' end, 'p' position, 'i' media info, 'r' render success
    double value = 0;
    int width = 0, height = 0;
    QThread *thread = nullptr;
};

// Every callback of one player, in arrival order.
struct Watch
{
    std::mutex m;
    std::vector<Event> seen;

    // Each lambda captures this and feeds add(). The media-info callback keeps width, height and
    // duration and drops its fourth argument.
    explicit Watch(StandardPlayer &p)
    {
        p.RegisterEndCallback([this](int c) { add({'e', double(c)}); });
        p.RegisterPlayPosCallback([this](double s) { add({'p', s}); });
        p.RegisterMediaInfoCallback([this](int w, int h, double d, double) { add({'i', d, w, h}); });
        p.RegisterRenderSuccessCallback([this](int c) { add({'r', double(c)}); });
    }
    // The thread is stamped before the lock is taken. The mutex lets of() copy a snapshot while
    // callbacks may still be arriving.
    void add(Event e)
    {
        e.thread = QThread::currentThread();
        std::lock_guard<std::mutex> l(m);
        seen.push_back(e);
    }
    // Returns a filtered copy that callers can index without the lock. Each call is a fresh
    // snapshot, so two calls in one expression may differ in size.
    std::vector<Event> of(char kind)
    {
        std::lock_guard<std::mutex> l(m);
        std::vector<Event> out;
        for (const Event &e : seen)
            if (e.kind == kind)
                out.push_back(e);
        return out;
    }
    // True as soon as one event of this kind is present. The default limit is 30 s, and a run that
    // passes does not take that long.
    bool waitFor(char kind, int ms = 30000)
    {
        return cloudtest::waitFor([&] { return !of(kind).empty(); }, ms);
    }
};

class StandardPlayerTest : public CloudTest
{
protected:
    void SetUp() override
    {
        CloudTest::SetUp();
        // Routes the platform log into the capture that logCount() searches, so tests can check
        // which message the player wrote on a refusal.
        kes_set_callback(captureLog);
        // Both windows exist, are sized and are shown before any player is built, because player()
        // hands over their render windows.
        for (auto *w : {&main, &inset}) {
            w->resize(320, 180);
            w->show();
        }
        // mkpath creates every level under the temporary folder. The ASSERT ends SetUp at once if
        // that fails.
        video = QDir(dir.path()).filePath("UserData/Alarm/11/20260105/video");
        ASSERT_TRUE(QDir().mkpath(video));
    }

    // An alarm clip as the client caches it: the cloud's segments in a folder named like the
    // clip, and the playlist beside it in the client's own format, naming the local files.
    QString writeAlarmClip(const std::vector<int> &lenses, int seconds, const std::string &key = KEY)
    {
        std::vector<HlsClipSegment> segs;
        std::string err;
        // Arguments after the lenses are stream 100, the clip length and 2 s per segment. For
        // example, 6 seconds gives three segments.
        EXPECT_TRUE(makeHlsClip(STAMP, lenses, 100, seconds, 2, key, &segs, &err)) << err;
        QString base = video + "/" + STAMP + "_77";
        QDir().mkpath(base);
        // These header lines are the same for every clip. TARGETDURATION stays 7 whatever the
        // segment lengths are.
        QStringList lines{"#EXTM3U", "#EXT-X-TARGETDURATION:7", "#EXT-X-MEDIA-SEQUENCE:0", "#EXT-X-VERSION:3"};
        for (const HlsClipSegment &s : segs) {
            QString path = base + "/" + QString::fromStdString(s.name);
            QFile f(path);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(s.bytes);
            // Each segment gets its own #EXTINF duration followed by its absolute local path, the
            // way the client writes it.
            lines << QString("#EXTINF:%1,").arg(s.seconds) << path;
        }
        lines << "#EXT-X-ENDLIST";
        return writePlaylist(lines.join('\n') + "\n");
    }

    QString writePlaylist(const QString &text, const QString &name = QString(STAMP) + "_77_1.m3u8")
    {
        QString path = video + "/" + name;
        QFile f(path);
        // Truncate matters because loops rewrite the same name, such as case.m3u8. Without it, a
        // shorter playlist would keep the tail of the longer one before it.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
        return path;
    }

    // The 100 frames (4 s) of stream 100 as MP4.
    QString writeMp4()
    {
        auto clip = loadClip(streamSpec(100));
        EXPECT_TRUE(clip);
        QString path = video + "/" + STAMP + "_77.mp4";
        Mp4Writer w;
        EXPECT_TRUE(w.open(path.toStdString(), AV_CODEC_ID_H264, 640, 360, 25, clip->extradata));
        for (size_t i = 0; i < clip->packets.size(); i++)
            w.write(clip->packets[i].get(), static_cast<int64_t>(i));
        EXPECT_TRUE(w.close());
        return path;
    }

    std::unique_ptr<StandardPlayer> player()
    {
        // The main window comes first. Play draws only into it, while MultiPlay fills both.
        void *windows[2] = {main.getRenderWindow(), inset.getRenderWindow()};
        return std::make_unique<StandardPlayer>(windows, 2);
    }

    // Declared first, so it is destroyed last, after the windows and the temporary folder.
    PlatformLogRestore restoreLog;
    QTemporaryDir dir;
    QString video;
    QvplayerImage main{true};
    QvplayerImage inset{true};
};

} // namespace

TEST_F(StandardPlayerTest, EncryptedPlaylistPlaysSeeksAndEnds)
{
    QString m3u8 = writeAlarmClip({0}, 6); // three segments of 2 s
    auto p = player();
    Watch w(*p);
    QByteArray path = m3u8.toLatin1();
    // Play returns 0 at once. Info, render, positions and the end all arrive later as callbacks.
    EXPECT_EQ(p->Play(path.constData(), 1, 0, KEY.c_str()), 0);
    EXPECT_TRUE(w.seen.empty()); // nothing inside the call
    // Media info is checked only after the first render success, and it must have come exactly
    // once.
    ASSERT_TRUE(w.waitFor('r'));
    auto info = w.of('i');
    ASSERT_EQ(info.size(), 1u);
    EXPECT_EQ(info[0].width, 640);
    EXPECT_NEAR(info[0].value, 6.0, 0.5);
    EXPECT_EQ(w.of('r')[0].value, 1);
    // A bestMatch below SAME_SCENE means the main window shows a frame of stream 100.
    EXPECT_LT(bestMatch(main.currentImage(), streamSpec(100)), SAME_SCENE);
    ASSERT_TRUE(waitFor([&] { return w.of('p').size() >= 4; })); // about four a second
    auto before = w.of('p');
    // Before any seek, positions rise strictly, so playback moves forward.
    for (size_t i = 1; i < before.size(); i++)
        EXPECT_GT(before[i].value, before[i - 1].value);

    // Into the last segment, which has not been read yet: the first position from there is
    // where the seek landed, however late the test looks at it.
    const size_t seekFrom = w.of('p').size();
    EXPECT_EQ(p->Seek(4.5), 0);
    ASSERT_TRUE(waitFor([&] { return w.of('p').back().value >= 4.5; }));
    double landed = -1;
    // Takes the first position at or past 4.5 after the seek. If positions 4.6 and then 4.9
    // arrive, landed is 4.6, which is under 5.5 and inside the last segment.
    for (size_t i = seekFrom; i < w.of('p').size() && landed < 0; i++)
        if (w.of('p')[i].value >= 4.5)
            landed = w.of('p')[i].value;
    EXPECT_LT(landed, 5.5);
    ASSERT_TRUE(w.waitFor('e'));
    // A clip that plays to its end reports 0. The broken-input test expects -1 instead.
    EXPECT_EQ(w.of('e')[0].value, 0);
    // The last position lies past 5.5, so playback reached the tail of the third segment.
    EXPECT_GT(w.of('p').back().value, 5.5);
    // Every callback, whatever its kind, arrived on the test's own thread.
    for (const Event &e : w.seen)
        EXPECT_EQ(e.thread, QThread::currentThread()) << e.kind;
    EXPECT_TRUE(inset.currentImage().isNull()); // Play fills the main window only

    // And back into the first segment.
    const size_t backFrom = w.of('p').size();
    // A seek after the end starts playback again. The first new position must lie in [0.5, 1.5),
    // within the first segment.
    EXPECT_EQ(p->Seek(0.5), 0);
    ASSERT_TRUE(waitFor([&] { return w.of('p').size() > backFrom; }));
    EXPECT_GE(w.of('p')[backFrom].value, 0.5);
    EXPECT_LT(w.of('p')[backFrom].value, 1.5);
}

TEST_F(StandardPlayerTest, Mp4SeeksPausesAndResumes)
{
    QString mp4 = writeMp4();
    auto p = player();
    Watch w(*p);
    QByteArray path = mp4.toUtf8();
    ASSERT_EQ(p->Play(path.constData(), 1, 0, nullptr), 0);
    ASSERT_TRUE(w.waitFor('r'));
    // 100 frames at 25 fps give 4.0 s, with 0.2 s of slack.
    EXPECT_NEAR(w.of('i')[0].value, 4.0, 0.2);

    const size_t seekFrom = w.of('p').size();
    EXPECT_EQ(p->Seek(3.0), 0);
    ASSERT_TRUE(waitFor([&] { return !w.of('p').empty() && w.of('p').back().value >= 3.0; }));
    double landed = -1; // the first position from the target on, however late the test looks
    for (size_t i = seekFrom; i < w.of('p').size() && landed < 0; i++)
        if (w.of('p')[i].value >= 3.0)
            landed = w.of('p')[i].value;
    EXPECT_LT(landed, 3.0 + 1.0); // within one second of the target
    ASSERT_TRUE(w.waitFor('e'));
    EXPECT_EQ(w.of('e')[0].value, 0);

    // After the end a seek plays again from there; Pause toggles, Resume goes on.
    EXPECT_EQ(p->Seek(1.0), 0);
    // A position below 2.0 after seeking to 1.0 shows playback restarted from there rather than
    // staying at the end.
    ASSERT_TRUE(waitFor([&] { return w.of('p').back().value < 2.0; }));
    p->Pause();
    pump(1000); // a position the clip's thread sent before the pause arrives
    size_t paused = w.of('p').size();
    pump(500);
    EXPECT_EQ(w.of('p').size(), paused); // nothing moves while paused
    p->Pause(); // a second Pause lets it go on
    ASSERT_TRUE(waitFor([&] { return w.of('p').size() > paused; }));
    // Pause followed by Resume must not leave the clip paused: it plays on to a second end.
    p->Pause();
    p->Resume();
    ASSERT_TRUE(waitFor([&] { return w.of('e').size() == 2; }));

    // Out-of-range and broken seek positions.
    EXPECT_EQ(p->Seek(std::nan("")), -1);
    EXPECT_EQ(p->Seek(INFINITY), -1);
    // A target past the clip's end is still accepted. It produces a third end at once.
    EXPECT_EQ(p->Seek(99.0), 0); // held to the clip: it ends at once
    ASSERT_TRUE(waitFor([&] { return w.of('e').size() == 3; }));
}

TEST_F(StandardPlayerTest, MultiPlaySendsEachLensToItsWindow)
{
    // One 2 s clip carrying lenses 3 and 7 is shared by all cases.
    QString m3u8 = writeAlarmClip({3, 7}, 2);
    QByteArray path = m3u8.toLatin1();
    struct Case { int count; std::vector<int> ids; int mainLens; int insetLens; } cases[] = {
        {2, {3, 7}, 3, 7},
        {2, {7, 3}, 7, 3},  // the ids choose the streams, not their order
        {1, {3, 7}, 3, -1}, // one lens shown: the inset stays empty
    };
    for (const Case &c : cases) {
        // Fresh windows per case, so an image left by the previous case cannot pass the checks.
        QvplayerImage a(true), b(true);
        a.resize(320, 180);
        b.resize(320, 180);
        a.show();
        b.show();
        void *windows[2] = {a.getRenderWindow(), b.getRenderWindow()};
        StandardPlayer p(windows, 2);
        Watch w(p);
        // A copy is taken because Case is const, so c.ids.data() would be a const pointer, while
        // this vector's data() is a plain int pointer.
        std::vector<int> ids = c.ids;
        ASSERT_EQ(p.MultiPlay(path.constData(), 0, c.count, ids.data(), 0, KEY.c_str()), 0);
        ASSERT_TRUE(w.waitFor('r'));
        // For two-lens cases, waits until the inset has an image. The one-lens case skips the wait
        // and then checks that the inset stayed empty.
        ASSERT_TRUE(waitFor([&] { return c.insetLens < 0 || !b.currentImage().isNull(); }));
        EXPECT_LT(bestMatch(a.currentImage(), streamSpec(100, c.mainLens)), SAME_SCENE) << c.mainLens;
        if (c.insetLens >= 0)
            EXPECT_LT(bestMatch(b.currentImage(), streamSpec(100, c.insetLens)), SAME_SCENE);
        else
            EXPECT_TRUE(b.currentImage().isNull());
        // Stops the clip before the player and both windows leave scope at the end of the
        // iteration.
        p.Stop();
    }
}

TEST_F(StandardPlayerTest, PictureIsShownWithoutAnEnd)
{
    QString jpg = video + "/../image/" + STAMP + QString::fromUtf8("\xc3\xa9.jpg"); // handed over as Latin-1
    QDir().mkpath(QFileInfo(jpg).absolutePath());
    // Frame 40 of stream 100 is saved as the picture, and the same frame is the reference below.
    ASSERT_TRUE(saveJpeg(referenceImage(streamSpec(100), 40), jpg.toStdString()));
    auto p = player();
    Watch w(*p);
    QByteArray path = jpg.toLatin1();
    ASSERT_EQ(p->Play(path.constData(), 1, 0, nullptr), 0);
    ASSERT_TRUE(w.waitFor('r'));
    auto info = w.of('i');
    ASSERT_EQ(info.size(), 1u);
    EXPECT_EQ(info[0].width, 640);
    EXPECT_EQ(info[0].height, 360);
    // A picture reports a duration of 0.
    EXPECT_EQ(info[0].value, 0.0);
    // The window is 320x180, so its image is scaled back to 640x360 before comparing. A mean
    // difference under 8 allows for JPEG loss.
    EXPECT_LT(meanDiff(main.currentImage().scaled(640, 360), referenceImage(streamSpec(100), 40)), 8.0);
    pump(300);
    EXPECT_TRUE(w.of('e').empty());
}

TEST_F(StandardPlayerTest, BrokenOrForeignInputEndsWithAnError)
{
    QString good = writeAlarmClip({0}, 2);
    // A copy of the good MP4 is overwritten with 4096 bytes of 'x' from offset 8. The file keeps
    // its length but its start is damaged.
    QFile::copy(writeMp4(), video + "/garbage.mp4");
    {
        QFile g(video + "/garbage.mp4");
        ASSERT_TRUE(g.open(QIODevice::ReadWrite));
        g.seek(8);
        g.write(QByteArray(4096, 'x'));
    }
    // The #EXTINF duration is not a number.
    QString bad = writePlaylist("#EXTM3U\n#EXTINF:abc,\nx.ts\n", "bad.m3u8");
    QString fifo = video + "/pipe.mp4";
    // Opening a fifo for reading blocks until a writer appears, so the player must refuse it
    // without opening it.
    ASSERT_EQ(mkfifo(fifo.toUtf8().constData(), 0600), 0);
    // Good segments read with an empty key are taken as plain data and fail as not a transport
    // stream.
    struct Case { QString path; std::string key; const char *log; } cases[] = {
        {good, "wrong-key", "does not open with the key"},
        {good, "", "not a transport stream"},
        {video + "/missing.mp4", "", "cannot be read"},
        {fifo, "", "cannot be read"}, // never opened: a read would wait for ever
        {video, "", "cannot be read"},
        {video + "/garbage.mp4", "", "not a playable clip"},
        {bad, KEY, "bad #EXTINF"},
    };
    for (const Case &c : cases) {
        auto p = player();
        Watch w(*p);
        QByteArray path = c.path.toUtf8();
        // Play still returns 0 for bad content. The failure comes later as an end with -1, no
        // render and a log line containing the case's text.
        ASSERT_EQ(p->Play(path.constData(), 1, 0, c.key.c_str()), 0);
        ASSERT_TRUE(w.waitFor('e')) << c.log;
        EXPECT_EQ(w.of('e')[0].value, -1) << c.log;
        EXPECT_TRUE(w.of('r').empty()) << c.log;
        EXPECT_TRUE(waitFor([&] { return logCount(c.log) > 0; })) << c.log;
    }
    auto p = player();
    // Only a null or empty path is refused inside the call itself.
    EXPECT_EQ(p->Play(nullptr, 1, 0, nullptr), -1);
    EXPECT_EQ(p->Play("", 1, 0, nullptr), -1);
}

TEST_F(StandardPlayerTest, SegmentsOutsideThePlaylistFolderAreNeverRead)
{
    // The good playlist's text is reused when the "with good" variant is built.
    QString m3u8 = writeAlarmClip({0}, 2);
    QFile f(m3u8);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(f.readAll());
    f.close();
    // A real segment placed outside, reached by a relative path, a link and a URL.
    QString seg = video + "/" + STAMP + "_77/" + STAMP + "-0.ts";
    // The copy sits in the test's root folder, above the playlist's folder.
    QString outside = dir.filePath("outside.ts");
    ASSERT_TRUE(QFile::copy(seg, outside));
    // The link's name looks local, but it resolves outside the folder and must be refused.
    ASSERT_TRUE(QFile::link(outside, video + "/link.ts"));
    // The file exists, but a space in its name falls outside the allowed characters.
    ASSERT_TRUE(QFile::copy(seg, video + "/bad name.ts"));
    struct Case { QString location; const char *why; } cases[] = {
        {"../../../../outside.ts", "outside the playlist's folder"},
        {outside, "outside the playlist's folder"},
        {"link.ts", "outside the playlist's folder"},
        {"bad name.ts", "outside [A-Za-z0-9._-]"},
        {"http://127.0.0.1:9/" + QString(STAMP) + "-0.ts", "not a local file"},
        {"file://" + seg, "not a local file"},
        {QString(STAMP) + "_77/", "missing"}, // a URL without a segment name: the clip folder
    };
    for (const Case &c : cases) {
        // The refused segment alone: nothing plays. Before the good ones: they still play.
        for (bool withGood : {false, true}) {
            // Alone: one #EXTINF with the refused location and no #EXT-X-ENDLIST.
            QString list = "#EXTM3U\n#EXT-X-MEDIA-SEQUENCE:0\n#EXTINF:2,\n" + c.location + "\n";
            if (withGood)
                list = text; // sequence 0 is the good first segment
            if (withGood)
                list.replace("#EXT-X-ENDLIST", "#EXTINF:2,\n" + c.location + "\n#EXT-X-ENDLIST");
            QString path = writePlaylist(list, "case.m3u8");
            auto p = player();
            Watch w(*p);
            QByteArray bytes = path.toUtf8();
            ASSERT_EQ(p->Play(bytes.constData(), 1, 0, KEY.c_str()), 0);
            // With a good segment first, a render success is enough. Alone, the clip must end. The
            // refusal is logged in both variants.
            ASSERT_TRUE(w.waitFor(withGood ? 'r' : 'e')) << c.why;
            EXPECT_TRUE(waitFor([&] { return logCount(c.why) > 0; })) << c.why;
            if (!withGood) {
                // Nothing playable was left, so the end reports an error.
                EXPECT_EQ(w.of('e')[0].value, -1) << c.why;
            }
        }
    }
}

TEST_F(StandardPlayerTest, StopAndDestroySilenceTheClip)
{
    QString m3u8 = writeAlarmClip({0}, 4);
    QByteArray path = m3u8.toLatin1();
    auto p = player();
    // The client registers only where nothing is registered yet.
    EXPECT_FALSE(p->GetEndCallback());
    Watch w(*p);
    // Creating the Watch registered the callbacks, so GetEndCallback now reports one.
    EXPECT_TRUE(p->GetEndCallback());
    ASSERT_EQ(p->Play(path.constData(), 1, 0, KEY.c_str()), 0);
    ASSERT_TRUE(w.waitFor('r'));
    p->Stop();
    size_t after = w.seen.size();
    pump(400);
    EXPECT_EQ(w.seen.size(), after); // no end after a stop, no late positions
    // The same player plays again after Stop, and a second render success must follow.
    ASSERT_EQ(p->Play(path.constData(), 1, 0, KEY.c_str()), 0);
    ASSERT_TRUE(waitFor([&] { return w.of('r').size() == 2; }));
    // Destroy clears the registered callbacks.
    p->Destroy(1);
    EXPECT_FALSE(p->GetEndCallback());
    EXPECT_FALSE(p->GetRenderSuccessCallback());
    // SetVolume is called after Destroy. The test only needs the call to return.
    p->SetVolume(50);
}

TEST(HlsPlaylist, ReadsTheClientsFormat)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("c");
    // Empty segment files exist only so the paths resolve. Only parsing is tested here.
    for (const char *n : {"c/20260105103000-0.ts", "c/20260105103000-1.ts"}) {
        QFile f(dir.filePath(n));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QString base = dir.filePath("c/20260105103000-");
    // The first case's durations add up to 6 + 4 = 10 s. The second case uses CRLF line endings
    // and a relative segment path, resolved against the playlist's folder.
    struct Case { QString text; bool ok; size_t segments; double seconds; const char *error; } cases[] = {
        {"#EXTM3U\n#EXT-X-TARGETDURATION:7\n#EXT-X-MEDIA-SEQUENCE:0\n#EXT-X-VERSION:3\n#EXTINF:6,\n" + base +
             "0.ts\n#EXTINF:4,\n" + base + "1.ts\n#EXT-X-ENDLIST\n",
         true, 2, 10, ""},
        {"#EXTM3U\r\n#EXT-X-MEDIA-SEQUENCE:5\r\n#EXTINF:2.5,\r\nc/20260105103000-1.ts\r\n", true, 1, 2.5, ""},
        {"", false, 0, 0, "no #EXTM3U line"},
        {"not a playlist\n", false, 0, 0, "no #EXTM3U line"},
        {"#EXTM3U\n#EXT-X-ENDLIST", false, 0, 0, "no segments"},
        {"#EXTM3U\n#EXTINF:-3,\nc/x.ts\n", false, 0, 0, "bad #EXTINF at line 2"},
        {"#EXTM3U\n#EXT-X-MEDIA-SEQUENCE:x\n", false, 0, 0, "bad media sequence at line 2"},
        {"#EXTM3U\n" + QString(2 << 20, '#'), false, 0, 0, "too large"},
    };
    for (const Case &c : cases) {
        QString path = dir.filePath("p.m3u8");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.text.toUtf8());
        f.close();
        HlsPlaylist pl;
        std::string err;
        // The error text must match exactly, including the line number counted from 1 at #EXTM3U.
        // A refused playlist keeps no segments.
        EXPECT_EQ(parseHlsPlaylist(path, &pl, &err), c.ok) << c.text.left(40).toStdString();
        EXPECT_EQ(err, c.error);
        EXPECT_EQ(pl.segments.size(), c.segments);
        if (c.ok) {
            EXPECT_DOUBLE_EQ(pl.seconds, c.seconds);
            for (const HlsSegment &s : pl.segments)
                EXPECT_FALSE(s.path.isEmpty()) << s.refused;
        }
    }
}

TEST(HlsSegment, OpensOnlyWithItsKeyAndSequence)
{
    // Seven packets of 188 bytes, each starting with the MPEG-TS sync byte 0x47.
    QByteArray ts(188 * 7, '\0');
    for (int i = 0; i < ts.size(); i += 188)
        ts[i] = 0x47;
    QByteArray enc = encryptHlsSegment(ts, KEY, 3);
    // The 1316 input bytes come out as a whole number of 16-byte blocks.
    ASSERT_EQ(enc.size() % 16, 0);
    QByteArray out;
    EXPECT_TRUE(decryptHlsSegment(enc, KEY, 3, &out));
    EXPECT_EQ(out, ts);
    // Decryption must fail with another key, with only the first 32 bytes, and with no bytes at
    // all.
    EXPECT_FALSE(decryptHlsSegment(enc, "other", 3, &out));
    EXPECT_FALSE(decryptHlsSegment(enc.left(32), KEY, 3, &out)); // truncated
    EXPECT_FALSE(decryptHlsSegment(QByteArray(), KEY, 3, &out));
}
