// Preview and playback sub-connections, talk frames and snapshots against the simulator.
#include "gnxp2_sim_fixture.h"
#include "gnxp2_test_util.h"
#include "kes_gnxp2_client_cmd.h"

#include <cstring>
#include <tuple>

using namespace gnxp2test;
using gnxp2sim::Kind;
using gnxp2sim::Reply;

namespace {

// Streams carry tag 5 for preview and 6 for playback, so synthetic() shows which connection a
// frame came from.
class Streams : public SimTest
{
protected:
    void SetUp() override
    {
        SimTest::SetUp();
        sim.setStream(Kind::Preview, smallStream(5));
        sim.setStream(Kind::Playback, smallStream(6));
    }
};

TEST_F(Streams, PreviewNeedsALogin)
{
    // Without a login both opens return null and log the login check.
    EXPECT_EQ(kes_gnxp2_client_open_preview(handle, 0, 1, nullptr, nullptr), nullptr);
    EXPECT_TRUE(log.contains("check [client->logined != 1]"));
    EXPECT_EQ(kes_gnxp2_client_open_playback(handle, 0, 1, nullptr, nullptr), nullptr);
    EXPECT_EQ(kes_gnxp2_client_open_preview(nullptr, 0, 1, nullptr, nullptr), nullptr);
    EXPECT_TRUE(log.contains("check [NULL == handle]"));
    // No authentication was attempted for any of the refused opens.
    EXPECT_EQ(sim.authSuccesses(), 0);
}

TEST_F(Streams, PreviewIsAuthenticatedAgainAndDeliversWholeFrames)
{
    ASSERT_EQ(login(), 0);
    Collector mine;
    // Channel 3, stream 1, with this test's own collector.
    void *preview = kes_gnxp2_client_open_preview(handle, 3, 1, Collector::onMedia, &mine);
    ASSERT_NE(preview, nullptr);
    // Two authentications: the login and a second one for the preview connection.
    EXPECT_EQ(sim.authSuccesses(), 2);
    EXPECT_EQ(sim.connections(Kind::Preview), 1);
    gnxp2sim::Request open;
    ASSERT_TRUE(sim.waitRequest(100600, 30000, &open));
    EXPECT_EQ(open.kind, Kind::Unknown); // the first request after the authentication
    // The open request carries the channel and stream given and action 1.
    EXPECT_EQ(open.intField("chan"), 3);
    EXPECT_EQ(open.intField("stream"), 1);
    EXPECT_EQ(open.intField("action"), 1);

    // Eight frames are two full loops of the four-frame stream.
    ASSERT_TRUE(mine.waitFor([&] { return mine.media.size() >= 8; }));
    NV_ResponseLogin info;
    // Device information is only for command handles; a preview sub-handle is refused.
    EXPECT_EQ(kes_gnxp2_client_get_dev_info(preview, &info), -1);
    EXPECT_TRUE(log.contains("check [client->connect_type != TS_command]"));
    EXPECT_EQ(kes_gnxp2_client_close_preview(preview), 0);
    {
        std::lock_guard<std::mutex> lock(mine.m);
        for (const Got &g : mine.media) {
            EXPECT_EQ(g.handle, preview);
            EXPECT_EQ(g.user, &mine);
            EXPECT_TRUE(synthetic(g, 5)) << "frame " << g.info.seq;
            EXPECT_EQ(g.info.u.video.width, 640);
            EXPECT_EQ(g.info.u.video.height, 360);
            // The 'I' frame is 3000 bytes and the others 500, matching smallStream.
            EXPECT_EQ(g.payload.size(), g.info.frame_type == 'I' ? 3000u : 500u);
        }
    }
    gnxp2sim::Request close;
    // The second 100600 request is the close, with action 0.
    ASSERT_TRUE(sim.waitRequest(100600, 30000, &close, 2));
    EXPECT_EQ(close.intField("action"), 0);
    EXPECT_TRUE(sim.waitConnections(Kind::Preview, 0, 30000));
    // The parent's collector got no frames; all of them went to the open's callback.
    EXPECT_EQ(events.mediaCount(), 0u);
    // A null sub-handle is refused with -1.
    EXPECT_EQ(kes_gnxp2_client_close_preview(nullptr), -1);
}

// No media callback at open: the command handle's callback, with the open's user data.
TEST_F(Streams, NullMediaCallbackUsesTheParentsWithTheOpensUserData)
{
    ASSERT_EQ(login(), 0);
    Collector other;
    // A null callback with &other: frames go through the parent's Collector::onMedia with other as
    // user data.
    void *preview = kes_gnxp2_client_open_preview(handle, 0, 2, nullptr, &other);
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(other.waitFor([&] { return other.media.size() >= 3; }));
    EXPECT_EQ(kes_gnxp2_client_close_preview(preview), 0);
    // The parent's own collector stays empty.
    EXPECT_EQ(events.mediaCount(), 0u);
}

TEST_F(Streams, RefusedOpensLeaveNoSubConnection)
{
    ASSERT_EQ(login(), 0);
    Reply refused;
    // The preview open is answered with 1005, so the open returns null.
    refused.result = 1005;
    refused.uses = 1;
    sim.script(100600, refused);
    EXPECT_EQ(kes_gnxp2_client_open_preview(handle, 0, 1, nullptr, nullptr), nullptr);
    EXPECT_TRUE(log.contains("ret[4] rsp_preview.result[1005]"));
    Reply noNonce;
    noNonce.result = 1003;
    noNonce.uses = 1;
    // The 100000 request fails with 1003, so the playback open fails before its open request.
    sim.script(100000, noNonce);
    EXPECT_EQ(kes_gnxp2_client_open_playback(handle, 0, 1, nullptr, nullptr), nullptr);
    // Here authentication passes and the playback open request itself is refused.
    sim.script(100404, refused);
    EXPECT_EQ(kes_gnxp2_client_open_playback(handle, 0, 1, nullptr, nullptr), nullptr);
    EXPECT_TRUE(log.contains("ret[4] rsp_playback.result[1005]"));
    // Every connection opened for a refused sub-handle is closed; only the command connection
    // remains.
    EXPECT_TRUE(sim.waitConnections(Kind::Unknown, 0, 30000));
    EXPECT_TRUE(sim.waitConnections(Kind::Preview, 0, 30000));
    EXPECT_TRUE(sim.waitConnections(Kind::Playback, 0, 30000));
    EXPECT_EQ(sim.connections(Kind::Command), 1);
}

TEST_F(Streams, PlaybackOpensWithAction90AndCarriesMedia)
{
    ASSERT_EQ(login(), 0);
    Collector mine;
    // Opened with channel 4, yet the open request below carries channel 0.
    void *playback = kes_gnxp2_client_open_playback(handle, 4, 1, Collector::onMedia, &mine);
    ASSERT_NE(playback, nullptr);
    gnxp2sim::Request open;
    ASSERT_TRUE(sim.waitRequest(100404, 30000, &open));
    // The open request uses action 90, with channel 0, seek time 0 and an empty file name.
    EXPECT_EQ(open.intField("action"), 90);
    EXPECT_EQ(open.intField("chan"), 0);
    EXPECT_EQ(open.intField("seek_time"), 0);
    EXPECT_EQ(open.textField("filename"), "");
    EXPECT_EQ(sim.connections(Kind::Playback), 1);
    // Start by file: media arrives on the playback sub-handle.
    NV_RequestPlayback start{};
    start.chan = 4;
    start.action = 1;
    NV_ResponsePlayback rsp{};
    // A request sent on the playback sub-handle; the test expects the return value 4.
    EXPECT_EQ(kes_gnxp2_client_send_recv_message(playback, 100404, &start, sizeof start, &rsp,
                                                 sizeof rsp, false, 5000), 4);
    ASSERT_TRUE(mine.waitFor([&] { return mine.media.size() >= 4; }));
    EXPECT_EQ(kes_gnxp2_client_close_playback(playback), 0);
    gnxp2sim::Request close;
    // The third 100404 request (open, start, close) is the close, with action 91.
    ASSERT_TRUE(sim.waitRequest(100404, 30000, &close, 3));
    EXPECT_EQ(close.intField("action"), 91);
    std::lock_guard<std::mutex> lock(mine.m);
    for (const Got &g : mine.media)
        EXPECT_TRUE(synthetic(g, 6));
}

// A close from the sub-handle's own media callback is refused and changes nothing: the stream
// goes on and a close from the test thread frees the handle (LeakSanitizer checks it).
TEST_F(Streams, CloseFromItsOwnMediaCallbackIsRefused)
{
    ASSERT_EQ(login(), 0);
    // Calls the sub-handle's close from inside its own media callback on the second frame and
    // keeps the result.
    struct Closer
    {
        std::mutex m;
        std::condition_variable cv;
        int (*close)(void *) = nullptr;
        std::vector<int> results;
        int frames = 0;
        static void onMedia(void *h, const char *, int, int, gnxp_stream_info_t, void *user)
        {
            auto *c = static_cast<Closer *>(user);
            std::lock_guard<std::mutex> lock(c->m);
            if (++c->frames == 2)
                c->results.push_back(c->close(h));
            c->cv.notify_all();
        }
        bool waitFrames(int n)
        {
            std::unique_lock<std::mutex> lock(m);
            // Gives up after 10 s if fewer than n frames arrive.
            return cv.wait_for(lock, std::chrono::seconds(10), [&] { return frames >= n; });
        }
    };
    // Open and close functions of one sub-handle kind, so preview and playback run the same steps.
    struct Kind2
    {
        const char *name;
        void *(*open)(void *, int, int, kes_gnxp2_media_cb, void *);
        int (*close)(void *);
    } kinds[] = {{"preview", kes_gnxp2_client_open_preview, kes_gnxp2_client_close_preview},
                 {"playback", kes_gnxp2_client_open_playback, kes_gnxp2_client_close_playback}};
    for (const Kind2 &k : kinds) {
        SCOPED_TRACE(k.name);
        Closer closer;
        closer.close = k.close;
        void *sub = k.open(handle, 0, 1, Closer::onMedia, &closer);
        ASSERT_NE(sub, nullptr);
        // Playback sends media only after a start, so it is started by file first.
        if (k.close == kes_gnxp2_client_close_playback) {
            ASSERT_EQ(kes_gnxp2_client_start_playback_byfile(sub, 0, "rec.mp4", 0, 0), 0);
        }
        // Six frames show the stream went on after the close attempt on frame 2.
        ASSERT_TRUE(closer.waitFrames(6)) << "the stream goes on after the refused close";
        {
            std::lock_guard<std::mutex> lock(closer.m);
            // Exactly one close attempt, and it returned -1.
            EXPECT_EQ(closer.results, std::vector<int>{-1});
        }
        EXPECT_TRUE(log.contains("check [client_on_own_pump("));
        // The same close from the test thread succeeds and frees the sub-handle.
        EXPECT_EQ(k.close(sub), 0);
    }
    EXPECT_TRUE(sim.waitConnections(Kind::Preview, 0, 30000));
    EXPECT_TRUE(sim.waitConnections(Kind::Playback, 0, 30000));
}

TEST_F(Streams, TalkFrames)
{
    ASSERT_EQ(login(), 0);
    Collector mine;
    void *preview = kes_gnxp2_client_open_preview(handle, 0, 1, Collector::onMedia, &mine);
    ASSERT_NE(preview, nullptr);
    const std::string audio(160, '\x7f');
    // Type 257 is refused by the type check.
    EXPECT_EQ(kes_gnxp2_client_voice_intercom(preview, 257, 1000, audio.data(), 160), -1);
    EXPECT_TRUE(log.contains("check [GNXP_STREAM_AUDIO_PCMU != type]"));
    // A null audio buffer and a null handle are refused too; none of these sends a frame.
    EXPECT_EQ(kes_gnxp2_client_voice_intercom(preview, 256, 1000, nullptr, 160), -1);
    EXPECT_EQ(kes_gnxp2_client_voice_intercom(nullptr, 256, 1000, audio.data(), 160), -1);
    // Returns 256: two 48-byte blocks plus the 160 audio bytes.
    EXPECT_EQ(kes_gnxp2_client_voice_intercom(preview, 256, 1700000000123LL, audio.data(), 160),
              48 + 48 + 160);
    EXPECT_EQ(kes_gnxp2_client_voice_intercom(preview, 256, 1700000001999LL, audio.data(), 160),
              48 + 48 + 160);
    gnxp2sim::Request second;
    // Waits for the second talk request to arrive.
    ASSERT_TRUE(sim.waitRequest(100602, 30000, &second, 2));
    std::vector<gnxp2sim::Request> talk;
    for (const auto &r : sim.requests())
        if (r.cmd == 100602)
            talk.push_back(r);
    // Only the two accepted frames were sent.
    ASSERT_EQ(talk.size(), 2u); // the refused frames were not sent
    for (size_t i = 0; i < talk.size(); i++) {
        const std::string &h = talk[i].body;
        ASSERT_EQ(h.size(), 48u);
        // Reads a little-endian 32-bit word of the 48-byte header.
        auto word = [&](size_t at) { return le32(reinterpret_cast<const unsigned char *>(&h[at])); };
        // Talk frames go out marked async, with the audio as the request's tail.
        EXPECT_EQ(talk[i].async, 1u);
        EXPECT_EQ(talk[i].tail, audio);
        EXPECT_EQ(word(0), 0u);
        EXPECT_EQ(word(4), 1u);
        EXPECT_EQ(word(8), uint32_t('A'));
        // The millisecond time is split: 1700000000123 gives 1700000000 s here and 123000
        // microseconds in the next word.
        EXPECT_EQ(word(12), i == 0 ? 1700000000u : 1700000001u);
        EXPECT_EQ(word(16), i == 0 ? 123000u : 999000u);
        // Counts only the frames sent: 0, then 1.
        EXPECT_EQ(word(20), uint32_t(i)); // the talk sequence
        EXPECT_EQ(word(24), 256u);
        EXPECT_EQ(word(28), 8000u);
        // The last 16 header bytes are zero.
        EXPECT_EQ(h.substr(32), std::string(16, '\0'));
    }
    EXPECT_EQ(kes_gnxp2_client_close_preview(preview), 0);
}

TEST_F(Streams, Snapshot)
{
    ASSERT_EQ(login(), 0);
    // A snapshot is sent on the command handle and returns 0 when the device accepts it.
    EXPECT_EQ(kes_gnxp2_client_preview_sanpshot(handle, 2, 7, false), 0);
    gnxp2sim::Request snap;
    ASSERT_TRUE(sim.waitRequest(100603, 30000, &snap));
    // The request carries NV_BODY_VERSION with the channel and parm given.
    EXPECT_EQ(snap.intField("version"), NV_BODY_VERSION);
    EXPECT_EQ(snap.intField("chan"), 2);
    EXPECT_EQ(snap.intField("parm"), 7);
    Reply refused;
    refused.result = 1006;
    sim.script(100603, refused);
    // The device's result code is returned unchanged.
    EXPECT_EQ(kes_gnxp2_client_preview_sanpshot(handle, 2, 7, false), 1006);
}

// The device closes the preview connection in the middle of a frame: whole frames only, and
// the disconnected callback (the parent's) reports the sub-handle.
TEST_F(Streams, CloseMidFrame)
{
    auto s = smallStream(9);
    // The simulator closes the connection partway through the fourth frame.
    s.closeMidFrameAfter = 3;
    sim.setStream(Kind::Preview, s);
    ASSERT_EQ(login(), 0);
    Collector mine;
    void *preview = kes_gnxp2_client_open_preview(handle, 0, 1, Collector::onMedia, &mine);
    ASSERT_NE(preview, nullptr);
    // The disconnect reaches the parent's collector, since the sub-handle has no disconnect
    // callback of its own.
    ASSERT_TRUE(events.waitFor([&] { return events.disconnects == 1; }));
    EXPECT_EQ(kes_gnxp2_client_close_preview(preview), 0); // no answer: the send fails at once
    std::lock_guard<std::mutex> lock(mine.m);
    // Only the three whole frames are delivered; the partial one is dropped.
    EXPECT_EQ(mine.media.size(), 3u);
    for (const Got &g : mine.media)
        EXPECT_TRUE(synthetic(g, 9));
}

// Two devices previewed on the same channel and stream at once: each frame reaches the right
// callback, whole and unmixed.
TEST(TwoDevices, SameChannelAndStreamNeverMix)
{
    // Two separate simulators, each streaming at 200 fps with its own tag.
    gnxp2sim::Simulator a, b;
    a.setStream(Kind::Preview, smallStream(1, 200));
    b.setStream(Kind::Preview, smallStream(2, 200));
    Collector ea, eb, ma, mb;
    // No parent media callback; each preview passes its own.
    void *ha = kes_gnxp2_client_create(Collector::onGone, nullptr, &ea);
    void *hb = kes_gnxp2_client_create(Collector::onGone, nullptr, &eb);
    ASSERT_EQ(kes_gnxp2_client_login(ha, "127.0.0.1", a.port(), "admin", "12"), 0);
    ASSERT_EQ(kes_gnxp2_client_login(hb, "127.0.0.1", b.port(), "admin", "12"), 0);
    void *pa = kes_gnxp2_client_open_preview(ha, 0, 1, Collector::onMedia, &ma);
    void *pb = kes_gnxp2_client_open_preview(hb, 0, 1, Collector::onMedia, &mb);
    ASSERT_NE(pa, nullptr);
    ASSERT_NE(pb, nullptr);
    // 40 frames from each device while both stream at once.
    EXPECT_TRUE(ma.waitFor([&] { return ma.media.size() >= 40; }));
    EXPECT_TRUE(mb.waitFor([&] { return mb.media.size() >= 40; }));
    EXPECT_EQ(kes_gnxp2_client_close_preview(pa), 0);
    EXPECT_EQ(kes_gnxp2_client_close_preview(pb), 0);
    for (auto [c, tag, h] : {std::tuple{&ma, 1, pa}, std::tuple{&mb, 2, pb}}) {
        std::lock_guard<std::mutex> lock(c->m);
        uint32_t seq = 0;
        for (const Got &g : c->media) {
            EXPECT_EQ(g.handle, h);
            // Sequence numbers run from 0 with no gap, so no frame was lost, repeated or taken
            // from the other stream.
            EXPECT_EQ(g.info.seq, seq++);
            EXPECT_TRUE(synthetic(g, uint8_t(tag))) << "device " << tag << " frame " << g.info.seq;
        }
    }
    // No fixture here, so both handles are disconnected and destroyed by hand.
    for (void *h : {ha, hb}) {
        kes_gnxp2_client_disconnect(h);
        EXPECT_EQ(kes_gnxp2_client_destory(h), 0);
    }
}

} // namespace
