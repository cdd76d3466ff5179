#pragma once
// Small owners for libav* objects and the error text helper used across the media code.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <memory>
#include <string>

namespace qvemu {
namespace media {

struct AvFrameFree { void operator()(AVFrame *f) const { av_frame_free(&f); } };
struct AvPacketFree { void operator()(AVPacket *p) const { av_packet_free(&p); } };
struct AvCodecFree { void operator()(AVCodecContext *c) const { avcodec_free_context(&c); } };
struct AvInputClose { void operator()(AVFormatContext *f) const { avformat_close_input(&f); } };
struct SwsFree { void operator()(SwsContext *s) const { sws_freeContext(s); } };

using FramePtr = std::unique_ptr<AVFrame, AvFrameFree>;
using PacketPtr = std::unique_ptr<AVPacket, AvPacketFree>;
using CodecPtr = std::unique_ptr<AVCodecContext, AvCodecFree>;
using InputPtr = std::unique_ptr<AVFormatContext, AvInputClose>;
using SwsPtr = std::unique_ptr<SwsContext, SwsFree>;

inline std::string avError(int err)
{
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(err, buf, sizeof buf);
    return buf;
}

// Shares an existing packet's buffer (no copy of the payload).
inline PacketPtr refPacket(const AVPacket *src)
{
    PacketPtr p(av_packet_alloc());
    if (p && av_packet_ref(p.get(), src) < 0)
        p.reset();
    return p;
}

} // namespace media
} // namespace qvemu
