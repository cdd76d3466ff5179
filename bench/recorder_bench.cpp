// Local MP4 recorder throughput: 1080p H.264 frames written per second through Recoder against
// a bare libavformat remux of the same frames into MP4, in the same run. Prints both rates and
// their ratio (1.0 = the recorder costs nothing over the muxer itself).
#include "ffmpeg/recoder.h"

#include "media/teststream.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace qvemu::media;

namespace {

const int kCycles = 6; // the 100-frame clip six times: 600 frames, 24 s of video per pass

int64_t frameMs(int i)
{
    return 1700000000000LL + int64_t(i) * 40;
}

void recorderPass(const Clip &clip, const QString &path)
{
    Recoder r;
    r.start_record(path);
    int n = 0;
    for (int k = 0; k < kCycles; k++)
        for (const PacketPtr &p : clip.packets) {
            int64_t ms = frameMs(n++);
            r.recvVstream(reinterpret_cast<const char *>(p->data), p->size, 0, (p->flags & AV_PKT_FLAG_KEY) != 0,
                          clip.spec.width, clip.spec.height, ms / 1000, ms);
        }
    r.stop_record();
}

bool barePass(const Clip &clip, const QString &path)
{
    QByteArray name = QFile::encodeName(path);
    AVFormatContext *oc = nullptr;
    if (avformat_alloc_output_context2(&oc, nullptr, nullptr, name.constData()) < 0)
        return false;
    AVStream *st = avformat_new_stream(oc, nullptr);
    st->codecpar->codec_type = AVMEDIA_TYPE_VIDEO;
    st->codecpar->codec_id = AV_CODEC_ID_H264;
    st->codecpar->width = clip.spec.width;
    st->codecpar->height = clip.spec.height;
    st->time_base = AVRational{1, 1000};
    AVDictionary *opts = nullptr;
    av_dict_set(&opts, "video_track_timescale", "1000", 0);
    bool ok = avio_open(&oc->pb, name.constData(), AVIO_FLAG_WRITE) >= 0 && avformat_write_header(oc, &opts) >= 0;
    av_dict_free(&opts);
    AVPacket *pkt = av_packet_alloc();
    int n = 0;
    for (int k = 0; ok && k < kCycles; k++)
        for (const PacketPtr &p : clip.packets) {
            av_packet_ref(pkt, p.get());
            pkt->stream_index = 0;
            pkt->pts = pkt->dts = av_rescale_q(frameMs(n++) - frameMs(0), AVRational{1, 1000}, st->time_base);
            pkt->duration = 0;
            av_interleaved_write_frame(oc, pkt);
        }
    av_packet_free(&pkt);
    if (ok)
        av_write_trailer(oc);
    avio_closep(&oc->pb);
    avformat_free_context(oc);
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    qSetMessagePattern("%{if-warning}%{message}%{endif}"); // the recorder's debug lines stay out
    auto clip = loadClip(streamSpec(102, 0, Codec::H264)); // the camera-like main stream, 1080p
    if (!clip) {
        std::fprintf(stderr, "no 1080p clip\n");
        return 1;
    }
    QTemporaryDir dir;
    const double frames = double(clip->packets.size()) * kCycles;
    double bestRec = 1e300, bestBare = 1e300;
    for (int pass = 0; pass < 7; pass++) {
        // Alternate the two so machine load hits both alike; keep each one's best pass.
        QElapsedTimer t;
        t.start();
        if (!barePass(*clip, dir.filePath("bare.mp4"))) {
            std::fprintf(stderr, "bare remux failed\n");
            return 1;
        }
        bestBare = std::min(bestBare, t.nsecsElapsed() / 1e9);
        t.restart();
        recorderPass(*clip, dir.filePath("rec.mp4"));
        bestRec = std::min(bestRec, t.nsecsElapsed() / 1e9);
        QFile::remove(dir.filePath("bare.mp4"));
        QFile::remove(dir.filePath("rec.mp4"));
    }
    double rec = frames / bestRec, bare = frames / bestBare;
    double bytes = 0;
    for (const PacketPtr &p : clip->packets)
        bytes += p->size;
    std::printf("recorder, 1080p H.264: %.0f frames/s written (%.1f MB/s)\n", rec,
                bytes * kCycles / bestRec / 1e6);
    std::printf("bare libavformat remux of the same frames: %.0f frames/s\n", bare);
    std::printf("ratio recorder / bare remux: %.2f\n", rec / bare);
    return 0;
}
