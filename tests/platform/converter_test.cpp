// The media converter: an alarm clip's encrypted playlist into MP4 with the argument vectors the
// client builds (one output, or one per lens), and bad arguments, keys and maps refused.
#include "media_test_util.h"

#include "ffmpegprocess.h"
#include "media/decoder.h"
#include "media/hls.h"
#include "media/teststream.h"
#include "partial_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <string>
#include <vector>

using namespace mediatest;
using namespace qvemu::media;

namespace {

// writeClip names both the segment folder (STAMP_77) and the playlist beside it (STAMP_77_1.m3u8)
// from this stamp, so each clip a test writes lands in the same temporary directory under
// predictable names.
const char STAMP[] = "20260105103000";
// The key makeHlsClip encrypts the segments with, and the value oneOutput puts after -qvdec unless
// a test passes another; a different key is what gives the -2 refusal.
const std::string KEY = "alarm-key-9";

class Converter : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Platform log lines go to the capture helper for the test's length; restoreLog puts the
        // callback, print level and logger back when the fixture ends.
        kes_set_callback(captureLog);
        ASSERT_TRUE(dir.isValid());
    }
    // Writes every segment to its own file and a playlist naming each one by full path with its
    // EXTINF duration, closed by EXT-X-ENDLIST; returns the playlist's path.
    QString writeClip(const std::vector<int> &lenses, int seconds)
    {
        std::vector<HlsClipSegment> segs;
        std::string err;
        // EXPECT rather than ASSERT: gtest's ASSERT macros return from the function, which only
        // compiles in functions returning void.
        EXPECT_TRUE(makeHlsClip(STAMP, lenses, 100, seconds, 2, KEY, &segs, &err)) << err;
        const QString base = dir.filePath(QString(STAMP) + "_77");
        QDir().mkpath(base);
        QStringList lines{"#EXTM3U", "#EXT-X-MEDIA-SEQUENCE:0"};
        for (const HlsClipSegment &s : segs) {
            QFile f(base + "/" + QString::fromStdString(s.name));
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(s.bytes);
            lines << QString("#EXTINF:%1,").arg(s.seconds) << f.fileName();
        }
        lines << "#EXT-X-ENDLIST";
        QFile list(dir.filePath(QString(STAMP) + "_77_1.m3u8"));
        EXPECT_TRUE(list.open(QIODevice::WriteOnly));
        list.write(lines.join('\n').toUtf8() + "\n");
        return list.fileName();
    }
    // args is taken by value so the char pointers handed over point into this copy, which lives
    // until ffmpegprocess returns; the third argument 0 passes no stop flag.
    static int run(std::vector<std::string> args)
    {
        std::vector<char *> argv;
        for (std::string &a : args)
            argv.push_back(a.data());
        return ffmpegprocess(int(argv.size()), argv.data(), 0);
    }
    // Frames of the MP4 and its first picture.
    static int readMp4(const QString &path, QImage *first)
    {
        // Returns -1 if the file will not open, or if its stream info fails or it holds other than
        // exactly one stream; otherwise the count of packets read, not of pictures decoded.
        AVFormatContext *fc = nullptr;
        if (avformat_open_input(&fc, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
            return -1;
        int frames = -1;
        if (avformat_find_stream_info(fc, nullptr) >= 0 && fc->nb_streams == 1) {
            frames = 0;
            VideoDecoder dec;
            FrameConverter conv;
            const AVCodecParameters *par = fc->streams[0]->codecpar;
            dec.open(par->codec_id, par->width, par->height, 1, nullptr, par);
            AVPacket *pkt = av_packet_alloc();
            while (av_read_frame(fc, pkt) >= 0) {
                ++frames;
                // Packets are decoded only until the first picture is in hand; the rest are just
                // counted. copy() makes a deep copy, so first shares no data with the converter's
                // image.
                if (first->isNull())
                    dec.decode(pkt, [&](const AVFrame *f) { if (first->isNull()) *first = conv.convert(f).copy(); });
                av_packet_unref(pkt);
            }
            av_packet_free(&pkt);
        }
        avformat_close_input(&fc);
        return frames;
    }
    // The 16-string vector, indexed as the refusal test relies on: 0 "x", 1 "-qvvn", 4 the key, 6
    // the playlist, 8 "0:v", 12 "copy" (the video codec), 15 the output path.
    std::vector<std::string> oneOutput(const QString &playlist, const QString &out, const std::string &key = KEY)
    {
        return {"x", "-qvvn", "R", "-qvdec", key, "-i", playlist.toStdString(), "-map", "0:v", "-map", "0:a",
                "-vcodec", "copy", "-acodec", "aac", out.toStdString()};
    }
    PlatformLogRestore restoreLog;
    QTemporaryDir dir;
};

TEST_F(Converter, OneOutputHoldsTheClipsPictures)
{
    const QString playlist = writeClip({0}, 4);
    const QString out = dir.filePath("clip.mp4");
    // An existing file under the output name, so the test shows the conversion replaces it.
    QFile old(out); // an earlier file of that name is replaced
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    const std::vector<std::string> args = oneOutput(playlist, out);
    ASSERT_EQ(args.size(), 16u);
    ASSERT_EQ(run(args), 0);
    QImage first;
    EXPECT_EQ(readMp4(out, &first), 100);
    EXPECT_LT(bestMatch(first, streamSpec(100, 0)), SAME_SCENE);
    // No file under the partial suffix is left once the conversion succeeds.
    EXPECT_FALSE(QFile::exists(out + qvemu::kPartialSuffix));
}

// The two-lens vector: two groups of 17, each mapping its own lens to its own file.
TEST_F(Converter, EachLensGoesToItsOwnOutput)
{
    const QString playlist = writeClip({3, 7}, 2);
    const QString a = dir.filePath("clip_3.mp4"), b = dir.filePath("clip_7.mp4");
    std::vector<std::string> args{"x"};
    // Each group is 17 strings; with the leading "x" that is 1 + 2 × 17 = 35. "0:v:#3" selects
    // lens 3 by its id, and qv_v_id lists both lenses the clip holds.
    for (const auto &[lens, out] : {std::pair<int, QString>{3, a}, {7, b}}) {
        const std::vector<std::string> group{"-qvvn", "R", "-qvdec", KEY, "-qv", "qv_type=3:qv_v_id=3,7",
                                             "-i", playlist.toStdString(), "-map", "0:v:#" + std::to_string(lens),
                                             "-map", "0:a:0", "-vcodec", "copy", "-acodec", "aac", out.toStdString()};
        args.insert(args.end(), group.begin(), group.end());
    }
    ASSERT_EQ(args.size(), 35u);
    ASSERT_EQ(run(args), 0);
    QImage fa, fb;
    EXPECT_EQ(readMp4(a, &fa), 50);
    EXPECT_EQ(readMp4(b, &fb), 50);
    EXPECT_LT(bestMatch(fa, streamSpec(100, 3)), SAME_SCENE);
    EXPECT_LT(bestMatch(fb, streamSpec(100, 7)), SAME_SCENE);
    // The cross checks make sure each file did not get the other lens's picture.
    EXPECT_GT(bestMatch(fa, streamSpec(100, 7)), OTHER_SCENE);
    EXPECT_GT(bestMatch(fb, streamSpec(100, 3)), OTHER_SCENE);
}

TEST_F(Converter, RefusalsLeaveNoOutput)
{
    const QString playlist = writeClip({0}, 2);
    const QString out = dir.filePath("refused.mp4");
    struct Case { const char *what; std::vector<std::string> args; int code; };
    // Each case edits one copy of the working vector: dropping the last string removes the output,
    // index 8 asks for lens 9, index 12 asks for libx264, index 1 replaces -qvvn with -f.
    std::vector<std::string> noOutput = oneOutput(playlist, out);
    noOutput.pop_back();
    std::vector<std::string> lens9 = oneOutput(playlist, out);
    lens9[8] = "0:v:#9";
    std::vector<std::string> reencode = oneOutput(playlist, out);
    reencode[12] = "libx264";
    std::vector<std::string> unknown = oneOutput(playlist, out);
    unknown[1] = "-f";
    // Argument errors give -1, a wrong key or missing playlist -2, a lens the clip lacks -3; every
    // case must leave neither the output nor its partial file.
    const Case cases[] = {
        {"no arguments", {"x"}, -1},
        {"no output", noOutput, -1},
        {"an option without its value", {"x", "-i"}, -1},
        {"re-encoding", reencode, -1},
        {"an unknown option", unknown, -1},
        {"a wrong key", oneOutput(playlist, out, "other-key"), -2},
        {"a missing playlist", oneOutput(dir.filePath("none.m3u8"), out), -2},
        {"a lens the clip lacks", lens9, -3},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(run(c.args), c.code) << c.what;
        EXPECT_FALSE(QFile::exists(out)) << c.what;
        EXPECT_FALSE(QFile::exists(out + qvemu::kPartialSuffix)) << c.what;
    }
    // A count of 2 with a null argument array is refused with -1.
    EXPECT_EQ(ffmpegprocess(2, nullptr, 0), -1);
    // An output in a folder that does not exist gives -4; a "file:" prefixed output is refused
    // with -1.
    EXPECT_EQ(run(oneOutput(playlist, dir.filePath("no/such/folder/x.mp4"))), -4);
    EXPECT_EQ(run(oneOutput(playlist, "file:" + out)), -1);

    // A set stop flag ends the conversion: nothing is left under either name.
    std::vector<std::string> args = oneOutput(playlist, out);
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(a.data());
    // The flag is already set before the call, so the conversion ends at once with -5.
    std::atomic<bool> stop{true};
    EXPECT_EQ(ffmpegprocess(int(argv.size()), argv.data(), &stop), -5);
    EXPECT_FALSE(QFile::exists(out));
    EXPECT_FALSE(QFile::exists(out + qvemu::kPartialSuffix));
}

} // namespace
