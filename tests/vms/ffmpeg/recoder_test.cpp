// The local MP4 recorder: every file is read back with libavformat (and its audio decoded with
// libavcodec), never with the recorder's own code.
#include "ffmpeg/recoder.h"
#include "config/leftoverparts.h"

#include "log_capture.h"
#include "media_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace rectest;

namespace {

const int64_t kBaseMs = 1700000000000LL; // camera clock, milliseconds

class RecoderTest : public ::testing::Test
{
protected:
    QString file(const QString &name) const { return dir.filePath(name); }

    // Frames [from, to) of the clip, 40 ms apart on the camera's clock.
    static void feedVideo(Recoder &r, const Clip &c, int from, int to, int64_t baseMs = kBaseMs)
    {
        int type = c.spec.codec == Codec::H264 ? 0 : 1;
        for (int i = from; i < to; i++) {
            const AVPacket *p = c.packets[size_t(i)].get();
            int64_t ms = baseMs + i * 40;
            r.recvVstream(reinterpret_cast<const char *>(p->data), p->size, type,
                          (p->flags & AV_PKT_FLAG_KEY) != 0, c.spec.width, c.spec.height, ms / 1000, ms);
        }
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(RecoderTest, VideoPassesThroughFromTheFirstKeyFrame)
{
    for (Codec codec : {Codec::H264, Codec::H265}) {
        SCOPED_TRACE(codec == Codec::H264 ? "H.264" : "H.265");
        auto c = clip(codec);
        ASSERT_TRUE(c && c->packets.size() == 100u);
        QString path = file(codec == Codec::H264 ? "avc.mp4" : "hevc.mp4");
        {
            Recoder r;
            r.start_record(path);
            // The stream is joined in the middle of a group: frames 40..49 are no key frames.
            feedVideo(r, *c, 40, 50);
            EXPECT_FALSE(QFile::exists(velkor::partialPath(path))) << "nothing written before a key frame";
            // Audio before the first key frame is dropped too.
            QByteArray pcm = tone(8000, 20, 440);
            EXPECT_TRUE(r.recvAstream(pcm.constData(), pcm.size(), 2, kBaseMs + 1990));
            feedVideo(r, *c, 50, 100);
            EXPECT_TRUE(QFile::exists(velkor::partialPath(path)));
            EXPECT_FALSE(QFile::exists(path)) << "the final name appears only when complete";
            r.stop_record();
        }
        EXPECT_FALSE(QFile::exists(velkor::partialPath(path)));
        FileInfo info = probe(path);
        ASSERT_TRUE(info.ok) << info.error;
        EXPECT_NE(info.format.find("mp4"), std::string::npos);
        // No audio came after the key frame: the muxer leaves the empty audio track out.
        EXPECT_EQ(info.streams, 1);
        EXPECT_EQ(info.video, codec == Codec::H264 ? AV_CODEC_ID_H264 : AV_CODEC_ID_HEVC);
        EXPECT_EQ(info.width, c->spec.width);
        EXPECT_EQ(info.height, c->spec.height);
        EXPECT_EQ(info.videoTb.num, 1);
        EXPECT_EQ(info.videoTb.den, 1000);
        ASSERT_EQ(info.videoPackets(), 50);
        const Packet *first = info.first(0);
        EXPECT_EQ(first->pts, 0);
        EXPECT_TRUE(first->key);
        // Frame times are the camera's, relative to the first key frame.
        int n = 0;
        for (const Packet &p : info.packets) {
            if (p.stream == 0) {
                EXPECT_EQ(p.pts, 40 * n++);
            }
        }
    }
}

TEST_F(RecoderTest, PcmBecomesAac16kThatDecodes)
{
    auto c = clip(Codec::H264);
    ASSERT_TRUE(c);
    QString path = file("pcm.mp4");
    Recoder r;
    r.start_record(path);
    feedVideo(r, *c, 0, 1);
    // 4 s of a 440 Hz tone in 20 ms chunks (320 bytes at 8 kHz), interleaved with the video.
    int written = 0, waiting = 0;
    for (int k = 0; k < 200; k++) {
        if (k % 2 == 0 && k / 2 + 1 < 100)
            feedVideo(r, *c, k / 2 + 1, k / 2 + 2);
        QByteArray pcm = tone(8000, 20, 440, int64_t(k) * 160);
        ASSERT_EQ(pcm.size(), 320);
        (r.recvAstream(pcm.constData(), pcm.size(), 2, kBaseMs + 20 * k) ? written : waiting)++;
    }
    // 640 bytes at 16 kHz per chunk, 2048 per AAC frame: most chunks only fill the buffer.
    EXPECT_GT(written, 50);
    EXPECT_GT(waiting, 100);
    r.stop_record();

    FileInfo info = probe(path);
    ASSERT_TRUE(info.ok) << info.error;
    EXPECT_EQ(info.streams, 2);
    EXPECT_EQ(info.video, AV_CODEC_ID_H264);
    EXPECT_EQ(info.audio, AV_CODEC_ID_AAC);
    EXPECT_EQ(info.sampleRate, 16000);
    EXPECT_EQ(info.channels, 1);
    EXPECT_EQ(info.frameSize, 1024);
    // AudioSpecificConfig: AAC-LC (object type 2), 16 kHz (index 8), one channel.
    ASSERT_GE(info.audioExtradata.size(), 2u);
    EXPECT_EQ(info.audioExtradata[0] >> 3, 2);
    EXPECT_EQ(((info.audioExtradata[0] & 7) << 1) | (info.audioExtradata[1] >> 7), 8);
    EXPECT_EQ((info.audioExtradata[1] >> 3) & 0xF, 1);

    DecodedAudio a = decodeAudio(path);
    ASSERT_TRUE(a.ok);
    EXPECT_EQ(a.sampleRate, 16000);
    double seconds = double(a.samples) / a.sampleRate;
    EXPECT_GT(seconds, 3.8);
    EXPECT_LT(seconds, 4.3);
    EXPECT_GT(a.rms, 0.1);                // the tone, not silence (full scale 0.37 x 0.71)
    EXPECT_NEAR(a.crossingsPerS, 880, 60); // still 440 Hz after resampling
}

TEST_F(RecoderTest, AacPassesThroughOneFramePerPacket)
{
    auto c = clip(Codec::H265);
    ASSERT_TRUE(c);
    std::vector<QByteArray> aac = adtsTone(60, 1000);
    ASSERT_EQ(aac.size(), 60u);
    QString path = file("aac.mp4");
    Recoder r;
    r.start_record(path);
    feedVideo(r, *c, 0, 100);
    // 64 ms per frame at 16 kHz; the last chunk comes after a gap, 1000 ms after the 45th.
    for (int k = 0; k < 59; k++)
        EXPECT_TRUE(r.recvAstream(aac[size_t(k)].constData(), aac[size_t(k)].size(), 0, kBaseMs + 500 + 64 * k));
    // An ADTS frame cut short is refused, not stored.
    EXPECT_FALSE(r.recvAstream(aac[0].constData(), 20, 0, kBaseMs + 500 + 64 * 58));
    // Two ADTS frames in one chunk are stored as two packets.
    QByteArray two = aac[58] + aac[59];
    EXPECT_TRUE(r.recvAstream(two.constData(), two.size(), 0, kBaseMs + 500 + 64 * 58 + 1000));
    r.stop_record();

    FileInfo info = probe(path);
    ASSERT_TRUE(info.ok) << info.error;
    ASSERT_EQ(info.audioPackets(), 61);
    std::vector<int64_t> pts;
    for (const Packet &p : info.packets)
        if (p.stream == 1)
            pts.push_back(av_rescale_q(p.pts, info.audioTb, AVRational{1, 16000}));
    EXPECT_EQ(pts[0], 0);
    EXPECT_EQ(pts[1], 1024);
    EXPECT_EQ(pts[59], 16000 + 58 * 1024) << "1000 ms after a chunk is 16000 later in the track";
    EXPECT_EQ(pts[60], pts[59] + 1024);
    DecodedAudio a = decodeAudio(path);
    ASSERT_TRUE(a.ok);
    EXPECT_EQ(a.sampleRate, 16000);
    EXPECT_NEAR(double(a.samples) / 16000, 61 * 0.064, 0.07);
    EXPECT_NEAR(a.crossingsPerS, 2000, 150);
}

TEST_F(RecoderTest, AacOfAnotherRateIsEncodedAgainForTheTrack)
{
    auto c = clip(Codec::H264);
    ASSERT_TRUE(c);
    // 8 kHz AAC: stored as it is, the 16 kHz track's configuration would not describe it.
    std::vector<QByteArray> aac = adtsTone(30, 500, 8000);
    ASSERT_EQ(aac.size(), 30u);
    QString path = file("aac8k.mp4");
    Recoder r;
    r.start_record(path);
    feedVideo(r, *c, 0, 100);
    for (int k = 0; k < 30; k++)
        r.recvAstream(aac[size_t(k)].constData(), aac[size_t(k)].size(), 0, kBaseMs + 128 * k);
    r.stop_record();

    FileInfo info = probe(path);
    ASSERT_TRUE(info.ok) << info.error;
    EXPECT_EQ(info.sampleRate, 16000);
    DecodedAudio a = decodeAudio(path);
    ASSERT_TRUE(a.ok);
    EXPECT_EQ(a.sampleRate, 16000);
    EXPECT_NEAR(double(a.samples) / 16000, 30 * 0.128, 0.15);
    EXPECT_NEAR(a.crossingsPerS, 1000, 80);
}

TEST_F(RecoderTest, DestroyedMidFileLeavesAPlayableFile)
{
    auto c = clip(Codec::H264);
    ASSERT_TRUE(c);
    QString path = file("cut.mp4");
    {
        Recoder r;
        r.start_record(path);
        feedVideo(r, *c, 0, 30);
        QByteArray pcm = tone(8000, 500, 300);
        r.recvAstream(pcm.constData(), pcm.size(), 2, kBaseMs + 100);
    } // no stop_record: the camera went away
    EXPECT_FALSE(QFile::exists(velkor::partialPath(path)));
    FileInfo info = probe(path);
    ASSERT_TRUE(info.ok) << info.error;
    EXPECT_EQ(info.videoPackets(), 30);
    EXPECT_GT(info.audioPackets(), 0) << "the encoder's tail is written before the trailer";
    DecodedAudio a = decodeAudio(path);
    ASSERT_TRUE(a.ok);
    EXPECT_NEAR(double(a.samples) / 16000, 0.5, 0.1);
}

TEST_F(RecoderTest, OneRecorderManyFilesAndRefusals)
{
    auto c = clip(Codec::H264);
    ASSERT_TRUE(c);
    velkor::test::LogCapture log;
    Recoder r;

    // A second start while a file is open is ignored.
    r.start_record(file("one.mp4"));
    feedVideo(r, *c, 0, 10);
    r.start_record(file("two.mp4"));
    feedVideo(r, *c, 10, 20);
    r.stop_record();
    EXPECT_EQ(probe(file("one.mp4")).videoPackets(), 20);
    EXPECT_FALSE(QFile::exists(file("two.mp4")));

    // The same recorder takes the next file after a stop.
    r.start_record(file("two.mp4"));
    feedVideo(r, *c, 50, 60, kBaseMs + 9000);
    r.stop_record();
    FileInfo two = probe(file("two.mp4"));
    EXPECT_EQ(two.videoPackets(), 10);
    EXPECT_EQ(two.first(0)->pts, 0);

    // Nothing is recorded without a start, or after the stop.
    feedVideo(r, *c, 0, 10);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);

    // A name whose extension names no container: no file, every key frame tries again.
    log.clear();
    r.start_record(file("clip.xyz"));
    const AVPacket *key = c->packets[0].get();
    EXPECT_FALSE(r.recvVstream(reinterpret_cast<const char *>(key->data), key->size, 0, true, 640, 360, 0, 0));
    EXPECT_FALSE(r.recvVstream(reinterpret_cast<const char *>(key->data), key->size, 0, true, 640, 360, 0, 40));
    EXPECT_EQ(log.count("avformat_alloc_output_context2 err."), 2);
    r.stop_record();

    // A folder that does not exist: "open file." and nothing left behind.
    r.start_record(file("missing/clip.mp4"));
    EXPECT_FALSE(r.recvVstream(reinterpret_cast<const char *>(key->data), key->size, 0, true, 640, 360, 0, 0));
    EXPECT_TRUE(log.contains("open file."));
    r.stop_record();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);

    // Audio kinds the recorder does not take.
    r.start_record(file("three.mp4"));
    feedVideo(r, *c, 0, 1);
    QByteArray pcm = tone(8000, 20, 440);
    EXPECT_FALSE(r.recvAstream(pcm.constData(), pcm.size(), 1, kBaseMs));
    EXPECT_FALSE(r.recvAstream(pcm.constData(), pcm.size(), 3, kBaseMs));
    r.stop_record();
    EXPECT_EQ(probe(file("three.mp4")).audioPackets(), 0);

    // write_tail finishes the file; later frames do not start it again over the finished one.
    r.start_record(file("tail.mp4"));
    feedVideo(r, *c, 0, 10);
    r.write_tail();
    EXPECT_EQ(probe(file("tail.mp4")).videoPackets(), 10);
    feedVideo(r, *c, 50, 60, kBaseMs + 9000);
    r.stop_record();
    EXPECT_EQ(probe(file("tail.mp4")).videoPackets(), 10);
}
