#pragma once
// Reads a clip back with libavformat: its duration and the distance between its first two key
// frames (a clip may start up to one group of pictures early).
#include <QFile>
#include <QString>

#include <vector>

extern "C" {
#include <libavformat/avformat.h>
}

namespace cliptest {

struct Probe
{
    bool ok = false;
    double seconds = 0; // container duration
    double gop = 0;     // distance between the first two key frames
};

inline Probe probe(const QString &path)
{
    Probe out;
    AVFormatContext *ctx = nullptr;
    if (avformat_open_input(&ctx, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return out;
    if (avformat_find_stream_info(ctx, nullptr) >= 0 && ctx->duration > 0) {
        out.ok = true;
        out.seconds = double(ctx->duration) / AV_TIME_BASE;
        AVPacket *pkt = av_packet_alloc();
        std::vector<double> keys;
        while (keys.size() < 2 && av_read_frame(ctx, pkt) >= 0) {
            if (pkt->flags & AV_PKT_FLAG_KEY)
                keys.push_back(double(pkt->pts) * av_q2d(ctx->streams[pkt->stream_index]->time_base));
            av_packet_unref(pkt);
        }
        av_packet_free(&pkt);
        out.gop = keys.size() == 2 ? keys[1] - keys[0] : out.seconds;
    }
    avformat_close_input(&ctx);
    return out;
}

} // namespace cliptest
