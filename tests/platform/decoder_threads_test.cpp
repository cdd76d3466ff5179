// The decoder's thread count follows how many decoders are open: a lone large stream gets frame
// threads, a full wall one thread each, and a playing decoder changes over at a key frame
// without losing or reordering a picture.
#include "media/decoder.h"
#include "media/teststream.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace qvemu::media;

TEST(DecoderThreads, ChosenByTheDecodersOpenAndTheCores)
{
    struct Case
    {
        int w, h, playing, cores, want;
    };
    const Case cases[] = {
        {1920, 1080, 1, 8, 4},  {1920, 1080, 2, 8, 4}, {1920, 1080, 3, 8, 2}, {1920, 1080, 8, 8, 1},
        {1920, 1080, 25, 8, 1}, {1920, 1080, 1, 2, 2}, {1920, 1080, 1, 1, 1}, {1280, 720, 1, 16, 4},
        {640, 360, 1, 8, 1},    {0, 0, 1, 8, 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(decoderThreads(c.w, c.h, c.playing, c.cores), c.want)
            << c.w << "x" << c.h << ", " << c.playing << " playing on " << c.cores << " cores";
}

TEST(DecoderThreads, APlayingDecoderChangesOverAtAKeyFrameWithEveryPicture)
{
    auto clip = loadClip(streamSpec(102));
    ASSERT_TRUE(clip);
    ASSERT_EQ(clip->spec.gop * 2, static_cast<int>(clip->packets.size()));
    const int before = decodersPlaying();
    const int cores = decodeCores();

    VideoDecoder dec;
    ASSERT_TRUE(dec.open(AV_CODEC_ID_H264, 1920, 1080));
    EXPECT_EQ(decodersPlaying(), before + 1);
    EXPECT_EQ(dec.threads(), decoderThreads(1920, 1080, before + 1, cores));

    std::vector<int64_t> shown;
    auto keep = [&](const AVFrame *f) { shown.push_back(f->pts); };
    std::vector<std::unique_ptr<VideoDecoder>> wall; // a wall of other tiles opens midway
    for (int round = 0; round < 2; round++) {
        for (size_t i = 0; i < clip->packets.size(); i++) {
            if (int(i) == clip->spec.gop) {
                if (round == 0) {
                    for (int k = 0; k < 24; k++) {
                        wall.push_back(std::make_unique<VideoDecoder>());
                        ASSERT_TRUE(wall.back()->open(AV_CODEC_ID_H264, 640, 360, 1));
                    }
                } else {
                    wall.clear(); // the wall closes: the lone decoder takes its threads back
                }
            }
            PacketPtr p = refPacket(clip->packets[i].get());
            p->pts = p->dts = round * int64_t(clip->packets.size()) + int64_t(i);
            ASSERT_EQ(dec.decode(p.get(), keep), 0);
            if (int(i) == clip->spec.gop) { // the key frame changed it over
                EXPECT_EQ(dec.threads(), decoderThreads(1920, 1080, decodersPlaying(), cores)) << round;
            }
        }
    }
    ASSERT_EQ(dec.decode(nullptr, keep), 0);
    EXPECT_EQ(decodersPlaying(), before + 1);
    ASSERT_EQ(shown.size(), 2 * clip->packets.size());
    for (size_t i = 0; i < shown.size(); i++)
        ASSERT_EQ(shown[i], int64_t(i)) << "picture " << i;

    // Moved and closed decoders give their place back.
    VideoDecoder moved = std::move(dec);
    EXPECT_EQ(decodersPlaying(), before + 1);
    moved.close();
    EXPECT_EQ(decodersPlaying(), before);
}
