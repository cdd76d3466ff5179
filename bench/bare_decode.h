#pragma once
// The bare libavcodec decode the tile benchmarks hold their paths against.
#include "media/av_util.h"
#include "media/teststream.h"

namespace tilebench {

// Decodes every packet of the clip on `threads` threads and drops the pictures; false when the
// decoder does not open.
inline bool bareDecode(const qvemu::media::Clip &c, int threads)
{
    using namespace qvemu::media;
    const AVCodec *codec = avcodec_find_decoder(AV_CODEC_ID_H264);
    CodecPtr ctx(avcodec_alloc_context3(codec));
    FramePtr f(av_frame_alloc());
    if (!ctx || !f)
        return false;
    ctx->thread_count = threads;
    ctx->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
    if (avcodec_open2(ctx.get(), codec, nullptr) < 0)
        return false;
    for (const PacketPtr &p : c.packets) {
        avcodec_send_packet(ctx.get(), p.get());
        while (avcodec_receive_frame(ctx.get(), f.get()) == 0)
            av_frame_unref(f.get());
    }
    avcodec_send_packet(ctx.get(), nullptr);
    while (avcodec_receive_frame(ctx.get(), f.get()) == 0)
        av_frame_unref(f.get());
    return true;
}

} // namespace tilebench
