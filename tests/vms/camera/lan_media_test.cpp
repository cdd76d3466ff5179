// The road of a LAN live frame, end to end: the simulated camera streams real H.264/H.265
// frames and PCM audio over gnxp2, the client's media callback describes each frame with a
// QV_MEDIA_HEADER as a live tile's feed does and hands it to two tiles' players and to the
// recorder. The platform's frame-fed player must draw them; the recorder's file must play.
#include "camera/preview_ctx.h"
#include "ffmpeg/recoder.h"
#include "lan_stream_util.h"

#include "MemPlayer.h"
#include "QvplayerImage.h"
#include "gnxp2sim.h"
#include "kes_gnxp2_client.h"
#include "kes_platform_log.h"
#include "media_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

using namespace rectest;
using namespace lanstream;

namespace {

// What a camera's live context holds for its feed.
struct LiveFeed
{
    std::mutex playerMutex;
    std::vector<MemPlayer *> players;
    Recoder recorder;
    QV_MEDIA_HEADER header;
    std::atomic<int> video{0}, audio{0}, refused{0};
    // The recorder's share, counted under its own lock so the count ends where the file does.
    std::mutex recorderMutex;
    bool recording = true;
    int recordable = 0; // video frames the file can take
    int64_t lastRecordableMs = -1;
};

// Frames a player dropped for what the header said (a full queue under load is no fault here).
std::atomic<int> g_badHeaderDrops{0};
std::atomic<bool> g_logCaughtUp{false};
std::mutex g_dropLinesMutex;
std::string g_dropLines;

void countBadHeaderDrops(int, const char *, const char *line)
{
    if (line && std::strstr(line, "frame dropped:") && !std::strstr(line, "queue full")) {
        g_badHeaderDrops++;
        std::lock_guard<std::mutex> lock(g_dropLinesMutex);
        g_dropLines += std::string(line) + "\n";
    }
    if (line && std::strstr(line, "lan-media-log-mark"))
        g_logCaughtUp = true;
}

void onMedia(void *, const char *payload, int len, int type, gnxp_stream_info_t info, void *user)
{
    auto *feed = static_cast<LiveFeed *>(user);
    if (!feed)
        return;
    {
        std::lock_guard<std::mutex> lock(feed->playerMutex);
        if (!fillMediaHeader(&feed->header, type, info, len))
            return;
        for (MemPlayer *p : feed->players)
            if (p->InputData(&feed->header, const_cast<char *>(payload), len) != 0)
                feed->refused++;
    }
    int64_t ms = int64_t(info.sec) * 1000 + info.msec;
    const bool video = type == 1 || type == 2;
    {
        std::lock_guard<std::mutex> lock(feed->recorderMutex);
        if (feed->recording && video) {
            const bool key = info.frame_type == 'I';
            feed->recorder.recvVstream(payload, len, type - 1, key, info.u.video.width, info.u.video.height,
                                       info.sec, ms);
            // The file begins at a key frame and takes a picture only later than the one before.
            // The simulator stamps its send time: a sender late on a loaded machine sends a few
            // at once, in the same millisecond.
            if ((key || feed->lastRecordableMs >= 0) && ms > feed->lastRecordableMs) {
                feed->recordable++;
                feed->lastRecordableMs = ms;
            }
        } else if (feed->recording) {
            feed->recorder.recvAstream(payload, len, type == 257 ? 2 : 0, ms);
        }
    }
    if (video)
        feed->video++;
    else
        feed->audio++;
}

int recordable(LiveFeed &feed)
{
    std::lock_guard<std::mutex> lock(feed.recorderMutex);
    return feed.recordable;
}

void onGone(void *, void *) {}

} // namespace

TEST(LanMedia, SimulatedCameraFeedsTwoTilesAndTheRecorder)
{
    for (Codec codec : {Codec::H265, Codec::H264}) {
        SCOPED_TRACE(codec == Codec::H264 ? "H.264" : "H.265");
        auto c = clip(codec);
        ASSERT_TRUE(c);
        gnxp2sim::Simulator sim;
        sim.setStream(gnxp2sim::Kind::Preview, cameraStream(*c));
        void *handle = kes_gnxp2_client_create(onGone, nullptr, nullptr);
        ASSERT_NE(handle, nullptr);
        ASSERT_EQ(kes_gnxp2_client_login(handle, "127.0.0.1", sim.port(), "admin", "12"), 0);

        QTemporaryDir dir;
        g_badHeaderDrops = 0;
        g_logCaughtUp = false;
        {
            std::lock_guard<std::mutex> lock(g_dropLinesMutex);
            g_dropLines.clear();
        }
        kes_set_callback(countBadHeaderDrops);
        LiveFeed feed;
        Tile a, b;
        a.bind(false);
        b.bind(false);
        {
            std::lock_guard<std::mutex> lock(feed.playerMutex);
            feed.players = {&a.player, &b.player};
        }
        QString path = dir.filePath("live.mp4");
        feed.recorder.start_record(path);
        void *preview = kes_gnxp2_client_open_preview(handle, 0, 1, onMedia, &feed);
        ASSERT_NE(preview, nullptr);

        // Both tiles draw the stream.
        EXPECT_TRUE(waitFor([&] { return a.painted > 0 && b.painted > 0; }));
        ASSERT_TRUE(waitFor([&] { return feed.video >= 160 && recordable(feed) > 100; }));
        {
            std::lock_guard<std::mutex> lock(feed.recorderMutex);
            feed.recording = false;
            feed.recorder.stop_record();
        }

        // A snapshot of the first tile, into a folder whose name is not Latin-1.
        QString shot = dir.filePath(QString::fromUtf8("스냅샷/Door_2026-03-05_14-07-09.jpeg"));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(shot).path()));
        QByteArray shotPath = QFile::encodeName(shot);
        std::atomic<int> shotCode{1};
        a.player.SnapshotJpg(shotPath.data(), {[&](int code, HBuf) { shotCode = code; }, nullptr, nullptr});
        EXPECT_TRUE(waitFor([&] { return shotCode != 1; }));
        EXPECT_EQ(shotCode.load(), 0);
        EXPECT_EQ(QImage(shot).size(), QSize(c->spec.width, c->spec.height));

        // The channel came back: players stopped, prepared again ("-sync" "no"), fed again.
        {
            std::lock_guard<std::mutex> lock(feed.playerMutex);
            for (MemPlayer *p : feed.players)
                p->Stop({});
            feed.players.clear();
        }
        int before = a.painted;
        a.bind(true);
        {
            std::lock_guard<std::mutex> lock(feed.playerMutex);
            feed.players = {&a.player};
        }
        EXPECT_TRUE(waitFor([&] { return a.painted > before; }));

        // The last tile goes: its stop completes once, then the stream closes.
        std::atomic<int> stopped{0};
        {
            std::lock_guard<std::mutex> lock(feed.playerMutex);
            a.player.Stop({[&](int, HBuf) { stopped++; }, nullptr, nullptr});
            feed.players.clear();
        }
        EXPECT_TRUE(waitFor([&] { return stopped == 1; }));
        EXPECT_EQ(kes_gnxp2_client_close_preview(preview), 0);
        // Lines reach the callback in order on the log thread: the mark comes after every drop.
        kes_print_log(2, "test", "lan-media-log-mark");
        EXPECT_TRUE(waitFor([&] { return g_logCaughtUp.load(); }));
        kes_set_callback(nullptr);
        EXPECT_EQ(g_badHeaderDrops.load(), 0) << "every frame as described was taken (" << feed.refused.load()
                                              << " refused in all, a full queue included)\n" << g_dropLines;
        kes_gnxp2_client_disconnect(handle);
        EXPECT_EQ(kes_gnxp2_client_destory(handle), 0);

        FileInfo info = probe(path);
        ASSERT_TRUE(info.ok) << info.error;
        EXPECT_EQ(info.video, codec == Codec::H264 ? AV_CODEC_ID_H264 : AV_CODEC_ID_HEVC);
        EXPECT_EQ(info.width, c->spec.width);
        ASSERT_EQ(info.videoPackets(), recordable(feed)) << "every frame it could take";
        EXPECT_TRUE(info.first(0)->key);
        EXPECT_EQ(info.first(0)->pts, 0);
        DecodedAudio au = decodeAudio(path);
        ASSERT_TRUE(au.ok);
        EXPECT_EQ(au.sampleRate, 16000);
        EXPECT_NEAR(au.crossingsPerS, 880, 80);
    }
}
