#pragma once
// Shared by the LAN live tests: bounded waits, a simulated camera's stream made of a test
// clip's real frames, and a live tile (picture widget, player, binding record).
#include "camera/lab_info.h"
#include "camera/preview_ctx.h"
#include "event_wait.h"

#include "MemPlayer.h"
#include "QvplayerImage.h"
#include "gnxp2sim.h"
#include "kes_gnxp2_client.h"
#include "media_file.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

namespace lanstream {

// A logged-in command handle, freed after the camera that uses it.
struct Login
{
    void *handle = nullptr;
    explicit Login(const gnxp2sim::Simulator &sim)
    {
        handle = kes_gnxp2_client_create(onGone, client_media_msg_cb, nullptr);
        EXPECT_EQ(kes_gnxp2_client_login(handle, "127.0.0.1", sim.port(), "admin", "12"), 0);
    }
    ~Login()
    {
        kes_gnxp2_client_disconnect(handle);
        kes_gnxp2_client_destory(handle);
    }
    static void onGone(void *, void *) {}
};

template <class Pred> bool waitFor(Pred pred, int ms = 30000)
{
    return velkor::test::runEventsUntil(pred, ms);
}

// The option lists a live binding ("-sync" "ext") and a rebinding ("-sync" "no") give.
inline char *const *liveOptions(bool reconnect)
{
    static char o[][16] = {"memplayer", "-sync", "ext", "-vcodec", "d3d11va", "-out_pix_fmt", "-1", "no"};
    static char *ext[] = {o[0], o[1], o[2], o[3], o[4], o[5], o[6]};
    static char *no[] = {o[0], o[1], o[7], o[3], o[4], o[5], o[6]};
    return reconnect ? no : ext;
}

// The clip's frames (key frames as 'I'), each followed by 40 ms of PCM (type 257) unless
// withAudio is false; video and audio numbered apart as a camera numbers them.
inline gnxp2sim::Stream cameraStream(const rectest::Clip &c, bool withAudio = true, int fps = 200)
{
    gnxp2sim::Stream s;
    s.fps = fps; // the frame times come from the head
    s.seqPerKind = true;
    QByteArray pcm = rectest::tone(8000, 40, 440);
    for (size_t i = 0; i < c.packets.size(); i++) {
        const AVPacket *p = c.packets[i].get();
        gnxp2sim::Frame f;
        f.type = (p->flags & AV_PKT_FLAG_KEY) ? 'I' : 'P';
        f.streamType = c.spec.codec == rectest::Codec::H264 ? 1 : 2;
        f.width = uint16_t(c.spec.width);
        f.height = uint16_t(c.spec.height);
        f.payload.assign(reinterpret_cast<const char *>(p->data), size_t(p->size));
        s.frames.push_back(f);
        if (!withAudio)
            continue;
        gnxp2sim::Frame a;
        a.type = 'A';
        a.streamType = 257;
        a.value = 8000;
        a.payload.assign(pcm.constData(), size_t(pcm.size()));
        s.frames.push_back(a);
    }
    return s;
}

// A live tile: its picture widget, its player and the binding record a camera reads.
struct Tile
{
    QvplayerImage image{true};
    MemPlayer player;
    lab_info_t lab;
    std::atomic<int> painted{0};  // first pictures drawn after a Play
    std::atomic<int> seconds{0};  // distinct frame seconds decoded

    Tile()
    {
        image.resize(320, 180);
        image.show();
        lab.player = &player;
        lab.window = image.getRenderWindow();
        player.RegisterStatusCallback([this](int s) {
            if (s == 2)
                painted++;
        });
        player.RegisterCommonCallback(2, [this](int, const void *, int) { seconds++; });
    }
    // What binding a tile to a LAN camera does to its player.
    void bind(bool reconnect)
    {
        ASSERT_EQ(player.SetPlayOptions(const_cast<char **>(liveOptions(reconnect)), 7, {}), 0);
        ASSERT_EQ(player.Play(image.getRenderWindow(), 0, {}), 0);
        player.SetAudioVolume(50);
        if (!reconnect)
            player.SetAudioPlay(false);
    }
};

} // namespace lanstream
