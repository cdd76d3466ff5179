// The frame-fed player: H.264/H.265 frames with their media header, statuses by mode, frame
// times, snapshots, and bad input dropped with a log line.
#include "media_test_util.h"

#include "MemPlayer.h"
#include "kes_platform_log.h"

#include <QTemporaryDir>

#include <chrono>
#include <condition_variable>
#include <cstring>

using namespace mediatest;
using namespace qvemu::media;

namespace {

QV_MEDIA_HEADER videoHeader(const Clip &clip, int i, uint32_t seconds)
{
    QV_MEDIA_HEADER h;
    std::memset(&h, 0, sizeof h);
    h.codec = clip.spec.codec == Codec::H264 ? QV_CODEC_H264 : QV_CODEC_H265;
    h.frameType = (clip.packets[i]->flags & AV_PKT_FLAG_KEY) ? QV_FRAME_I : QV_FRAME_P;
    h.width = clip.spec.width;
    h.height = clip.spec.height;
    h.seconds = seconds;
    h.timeMs = seconds * 1000u + static_cast<uint32_t>(i % clip.spec.fps) * 40u;
    h.length = static_cast<uint32_t>(clip.packets[i]->size);
    return h;
}

class MemPlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        kes_set_callback(captureLog);
        image.resize(320, 180);
        image.show();
    }

    // Feeds frames [from, to) with seconds advancing once per 25 frames from `base`.
    void feed(MemPlayer &p, const Clip &clip, int from, int to, uint32_t base)
    {
        for (int i = from; i < to; i++) {
            QV_MEDIA_HEADER h = videoHeader(clip, i, base + static_cast<uint32_t>(i / clip.spec.fps));
            ASSERT_EQ(p.InputData(&h, reinterpret_cast<char *>(clip.packets[i]->data), clip.packets[i]->size), 0);
        }
    }

    PlatformLogRestore restoreLog;
    QvplayerImage image{true};
};

} // namespace

TEST(MediaHeader, LayoutIsTheWireLayout)
{
    EXPECT_EQ(offsetof(QV_MEDIA_HEADER, codec), 12u);
    EXPECT_EQ(offsetof(QV_MEDIA_HEADER, frameType), 16u);
    EXPECT_EQ(offsetof(QV_MEDIA_HEADER, sampleRate), 20u);
    EXPECT_EQ(offsetof(QV_MEDIA_HEADER, width), 24u);
    EXPECT_EQ(offsetof(QV_MEDIA_HEADER, height), 28u);
    EXPECT_EQ(offsetof(QV_MEDIA_HEADER, timeMs), 32u);
    EXPECT_EQ(offsetof(QV_MEDIA_HEADER, seconds), 36u);
    EXPECT_EQ(offsetof(QV_MEDIA_HEADER, length), 40u);
}

TEST_F(MemPlayerTest, DecodesEachCodecAndReportsTheHeaderSeconds)
{
    struct Case { Codec codec; int mode; std::vector<int> statuses; } cases[] = {
        {Codec::H265, 0, {1, 2}},
        {Codec::H264, 1, {9, 10}},
    };
    for (const Case &c : cases) {
        StreamSpec spec = streamSpec(100, 0, c.codec);
        auto clip = loadClip(spec);
        ASSERT_TRUE(clip);
        MemPlayer p;
        Statuses st;
        std::mutex m;
        std::vector<int64_t> secs;
        std::atomic<int> decodeMode{-1};
        p.RegisterStatusCallback(st.fn());
        p.RegisterDecodeModeCallBack([&](int mode) { decodeMode = mode; });
        p.RegisterCommonCallback(2, [&](int, const void *buf, int len) {
            ASSERT_EQ(len, 8);
            int64_t t;
            std::memcpy(&t, buf, 8);
            std::lock_guard<std::mutex> l(m);
            secs.push_back(t);
        });
        char o0[] = "memplayer", o1[] = "-sync", o2[] = "ext", o3[] = "-vcodec", o4[] = "d3d11va",
             o5[] = "-out_pix_fmt", o6[] = "-1";
        char *opts[] = {o0, o1, o2, o3, o4, o5, o6};
        EXPECT_EQ(p.SetPlayOptions(opts, 7, {}), 0);
        ASSERT_EQ(p.Play(image.getRenderWindow(), c.mode, {}), 0);
        feed(p, *clip, 0, 60, 1767600000);
        ASSERT_TRUE(st.waitFor(c.statuses[1]));
        EXPECT_EQ(st.get(), c.statuses);
        EXPECT_EQ(decodeMode, 0);
        ASSERT_TRUE(waitFor([&] {
            std::lock_guard<std::mutex> l(m);
            return secs.size() >= 3;
        }));
        {
            std::lock_guard<std::mutex> l(m);
            EXPECT_EQ(secs, (std::vector<int64_t>{1767600000, 1767600001, 1767600002}));
        }
        ASSERT_TRUE(waitFor([&] { return bestMatch(image.currentImage(), spec) < SAME_SCENE; }));

        QTemporaryDir dir;
        std::string path = dir.filePath("s.jpg").toStdString();
        std::atomic<int> code{1};
        p.SnapshotJpg(&path[0], {[&](int c2, HBuf) { code = c2; }, nullptr, nullptr});
        ASSERT_TRUE(waitFor([&] { return code != 1; }));
        EXPECT_EQ(code, 0);
        EXPECT_LT(bestMatch(QImage(QString::fromStdString(path)), spec), SAME_SCENE);

        std::atomic<int> stopped{0};
        p.Stop({[&](int, HBuf) { stopped++; }, nullptr, nullptr});
        ASSERT_TRUE(waitFor([&] { return stopped == 1; }));
        QV_MEDIA_HEADER h = videoHeader(*clip, 0, 1);
        EXPECT_EQ(p.InputData(&h, reinterpret_cast<char *>(clip->packets[0]->data), clip->packets[0]->size), -1);
        p.FreePort(1);
    }
}

TEST_F(MemPlayerTest, BadInputIsDroppedWithALogLine)
{
    auto clip = loadClip(streamSpec(100, 0, Codec::H265));
    ASSERT_TRUE(clip);
    MemPlayer p;
    Statuses st;
    p.RegisterStatusCallback(st.fn());
    ASSERT_EQ(p.Play(image.getRenderWindow(), 0, {}), 0);

    std::vector<char> garbage(3000);
    for (size_t i = 0; i < garbage.size(); i++)
        garbage[i] = static_cast<char>((i * 7919u) >> 3);
    const AVPacket *key = clip->packets[0].get();
    struct Case { const char *why; uint32_t codec; uint8_t kind; int lenDelta; bool useGarbage; bool taken; } cases[] = {
        {"unknown video codec", 7, QV_FRAME_I, 0, false, false},
        {"unknown audio codec", 1, QV_FRAME_AUDIO, 0, false, false},
        {"unknown frame kind", 4, 0x33, 0, false, false},
        {"length differs from the header", 4, QV_FRAME_I, -10, false, false}, // truncated
        {"undecodable video", 4, QV_FRAME_I, 0, true, true},                  // garbage passes the checks
    };
    for (const Case &c : cases) {
        QV_MEDIA_HEADER h = videoHeader(*clip, 0, 5);
        h.codec = c.codec;
        h.frameType = c.kind;
        const char *data = c.useGarbage ? garbage.data() : reinterpret_cast<const char *>(key->data);
        int len = c.useGarbage ? static_cast<int>(garbage.size()) : key->size;
        h.length = static_cast<uint32_t>(len);
        int given = len + c.lenDelta;
        EXPECT_EQ(p.InputData(&h, const_cast<char *>(data), given), c.taken ? 0 : -1) << c.why;
        EXPECT_TRUE(waitFor([&] { return logCount(c.why) > 0; })) << c.why;
    }
    QV_MEDIA_HEADER h = videoHeader(*clip, 0, 5);
    EXPECT_EQ(p.InputData(nullptr, nullptr, 10), -1);
    EXPECT_EQ(p.InputData(&h, nullptr, 0), -1);
    h.length = 64u << 20;
    std::vector<char> big(1);
    EXPECT_EQ(p.InputData(&h, big.data(), int(64u << 20)), -1); // refused before anything is copied
    EXPECT_TRUE(waitFor([&] { return logCount("frame too large") > 0; }));

    // A good stream after all that still plays.
    feed(p, *clip, 0, 30, 100);
    EXPECT_TRUE(st.waitFor(2));
}

// A decoder that falls behind: frames that find the queue full are dropped, and video goes on
// at the next key frame after the drop as a fresh start. An H.265 camera's key frames in mid-clip
// are not fresh starts of the stream: taken as the next picture after one from before the gap,
// such a key frame is refused as undecodable.
TEST_F(MemPlayerTest, AFullQueueGoesOnAtTheNextKeyFrameAfterTheDropAsAFreshStart)
{
    for (Codec codec : {Codec::H265, Codec::H264}) {
        SCOPED_TRACE(codec == Codec::H264 ? "H.264" : "H.265");
        auto clip = loadClip(streamSpec(100, 0, codec));
        ASSERT_TRUE(clip);
        const int n = static_cast<int>(clip->packets.size());
        const int hold = clip->spec.gop; // the key frame in mid-clip
        ASSERT_EQ(n, 2 * hold);
        constexpr uint32_t base = 1000; // frame i of the stream carries second base + i
        const size_t undecodableBefore = logCount("undecodable video");

        // The decoder thread stops at frame `hold` until released; the frames it decodes, in order.
        struct Gate
        {
            std::mutex m;
            std::condition_variable cv;
            bool held = false, released = false;
            std::vector<int> decoded;
            void release()
            {
                std::lock_guard<std::mutex> l(m);
                released = true;
                cv.notify_all();
            }
            bool isHeld()
            {
                std::lock_guard<std::mutex> l(m);
                return held;
            }
            std::vector<int> seen()
            {
                std::lock_guard<std::mutex> l(m);
                return decoded;
            }
        };
        MemPlayer p;
        Gate gate;
        struct Release
        {
            Gate &g;
            ~Release() { g.release(); } // before the player is stopped
        } releaseAtEnd{gate};
        p.RegisterCommonCallback(2, [&gate, hold](int, const void *buf, int) {
            int64_t t;
            std::memcpy(&t, buf, sizeof t);
            std::unique_lock<std::mutex> l(gate.m);
            gate.decoded.push_back(static_cast<int>(t - base));
            if (t - base == hold) {
                gate.held = true;
                gate.cv.wait_for(l, std::chrono::seconds(60), [&gate] { return gate.released; });
            }
        });
        ASSERT_EQ(p.Play(image.getRenderWindow(), 0, {}), 0);
        p.SetAudioPlay(false); // sound is queued as well
        auto video = [&](int i) {
            const AVPacket *pkt = clip->packets[i % n].get();
            QV_MEDIA_HEADER h = videoHeader(*clip, i % n, base + static_cast<uint32_t>(i));
            return p.InputData(&h, reinterpret_cast<char *>(pkt->data), pkt->size);
        };

        for (int i = 0; i <= hold; i++)
            ASSERT_EQ(video(i), 0) << i;
        ASSERT_TRUE(waitFor([&] { return gate.isHeld(); }));
        // Sound fills the queue; the rest of the clip and the next one's first half find it full,
        // its first key frame among them.
        std::vector<char> pcm(640, 0);
        QV_MEDIA_HEADER a;
        std::memset(&a, 0, sizeof a);
        a.codec = QV_CODEC_PCM;
        a.frameType = QV_FRAME_AUDIO;
        a.sampleRate = 8000;
        a.length = static_cast<uint32_t>(pcm.size());
        int queued = 0;
        while (queued <= 1000 && p.InputData(&a, pcm.data(), static_cast<int>(pcm.size())) == 0)
            queued++;
        ASSERT_LT(queued, 1000) << "the queue is bounded";
        for (int i = hold + 1; i < n + hold; i++)
            EXPECT_EQ(video(i), -1) << i;

        // Released, the decoder empties the queue; the next clip's key frame in mid-clip is taken
        // once there is room, and once it is decoded (all queued before it is gone) the frames
        // after it find room too. (Offered while the queue is still full, a frame after the key
        // frame would start a new gap.)
        gate.release();
        const int key = n + hold, last = n + hold + 9;
        bool taken = false;
        ASSERT_TRUE(waitFor([&] { return taken || (taken = video(key) == 0); }));
        ASSERT_TRUE(waitFor([&] { return !gate.seen().empty() && gate.seen().back() >= key; }));
        for (int i = key + 1; i <= last; i++)
            ASSERT_EQ(video(i), 0) << i;
        ASSERT_TRUE(waitFor([&] { return !gate.seen().empty() && gate.seen().back() >= last; }))
            << gate.seen().size();
        std::vector<int> after;
        for (int i : gate.seen())
            if (i > hold)
                after.push_back(i);
        std::vector<int> expected;
        for (int i = n + hold; i <= last; i++)
            expected.push_back(i);
        EXPECT_EQ(after, expected) << "decoded after the gap: the key frame and what follows it";
        ASSERT_TRUE(qvemu::flushLog(20000));
        EXPECT_EQ(logCount("undecodable video"), undecodableBefore);
    }
}

TEST_F(MemPlayerTest, NeverFedPlayerAnswersAndStops)
{
    MemPlayer p;
    p.GetPort();
    p.SetAudioVolume(30);
    p.SetAudioPlay(true);
    EXPECT_TRUE(p.GetAudioPlay());
    p.SetAudioPlay(false);
    EXPECT_FALSE(p.GetAudioPlay());
    std::atomic<int> snap{1}, stop{0};
    char path[] = "/nonexistent-dir/x.jpg";
    p.SnapshotJpg(path, {[&](int c, HBuf) { snap = c; }, nullptr, nullptr});
    p.Stop({[&](int, HBuf) { stop++; }, nullptr, nullptr});
    EXPECT_TRUE(waitFor([&] { return snap == -1 && stop == 1; }));
    EXPECT_EQ(p.Play(nullptr, 0, {}), -1); // no window to draw into
    p.FreePort(1);
}
