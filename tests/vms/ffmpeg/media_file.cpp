/*
 * Reads back media files and makes test audio, using libavformat and libavcodec directly. probe
 * opens a file, takes video parameters only from stream 0 and audio parameters only from stream 1,
 * and lists every packet until end of file. decodeAudio decodes stream 1 and reduces the signal to
 * an RMS level and a zero-crossing rate. tone writes a 16-bit sine as raw PCM, and adtsTone
 * encodes a sine to AAC and puts a 7-byte ADTS header on each packet. Each function reports
 * failure through its result's ok flag or an empty result, never by throwing.
 */
#include "media_file.h"

#include <QFile>

namespace rectest {

// `error` names the step that failed. `ok` is set only when reading reaches end of file, so a file
// cut short in the middle is not ok, even though its earlier packets are listed.
FileInfo probe(const QString &path)
{
    FileInfo info;
    AVFormatContext *raw = nullptr;
    QByteArray name = QFile::encodeName(path);
    // On failure, libavformat frees the context and leaves `raw` null, so it is wrapped only after
    // success.
    int ret = avformat_open_input(&raw, name.constData(), nullptr, nullptr);
    if (ret < 0) {
        info.error = "open: " + avError(ret);
        return info;
    }
    InputPtr in(raw);
    if ((ret = avformat_find_stream_info(in.get(), nullptr)) < 0) {
        info.error = "stream info: " + avError(ret);
        return info;
    }
    info.format = in->iformat->name;
    info.streams = static_cast<int>(in->nb_streams);
    for (unsigned i = 0; i < in->nb_streams; i++) {
        const AVStream *st = in->streams[i];
        const AVCodecParameters *par = st->codecpar;
        // Position decides the role. A video stream anywhere but index 0, or an audio stream
        // anywhere but index 1, leaves its fields at their defaults, for example AV_CODEC_ID_NONE.
        if (par->codec_type == AVMEDIA_TYPE_VIDEO && i == 0) {
            info.video = par->codec_id;
            info.width = par->width;
            info.height = par->height;
            info.videoTb = st->time_base;
        } else if (par->codec_type == AVMEDIA_TYPE_AUDIO && i == 1) {
            info.audio = par->codec_id;
            info.audioTb = st->time_base;
            info.sampleRate = par->sample_rate;
            info.channels = par->ch_layout.nb_channels;
            info.frameSize = par->frame_size;
            info.audioExtradata.assign(par->extradata, par->extradata + par->extradata_size);
        }
    }
    PacketPtr pkt(av_packet_alloc());
    // Packets of every stream are listed in file order. pts is kept as stored and can be
    // AV_NOPTS_VALUE.
    while ((ret = av_read_frame(in.get(), pkt.get())) >= 0) {
        info.packets.push_back({pkt->stream_index, pkt->pts, (pkt->flags & AV_PKT_FLAG_KEY) != 0, pkt->size});
        av_packet_unref(pkt.get());
    }
    // Any negative result other than end of file counts as a read error.
    if (ret != AVERROR_EOF) {
        info.error = "read: " + avError(ret);
        return info;
    }
    info.ok = true;
    return info;
}

// Returns ok false if the file cannot be opened or decoded, has fewer than two streams, or yields
// no samples.
DecodedAudio decodeAudio(const QString &path)
{
    DecodedAudio out;
    AVFormatContext *raw = nullptr;
    QByteArray name = QFile::encodeName(path);
    if (avformat_open_input(&raw, name.constData(), nullptr, nullptr) < 0)
        return out;
    InputPtr in(raw);
    if (avformat_find_stream_info(in.get(), nullptr) < 0 || in->nb_streams < 2)
        return out;
    const AVCodecParameters *par = in->streams[1]->codecpar;
    const AVCodec *dec = avcodec_find_decoder(par->codec_id);
    CodecPtr ctx(dec ? avcodec_alloc_context3(dec) : nullptr);
    if (!ctx || avcodec_parameters_to_context(ctx.get(), par) < 0 || avcodec_open2(ctx.get(), dec, nullptr) < 0)
        return out;
    PacketPtr pkt(av_packet_alloc());
    FramePtr f(av_frame_alloc());
    double sum = 0;
    int64_t crossings = 0;
    float prev = 0;
    // Only plane 0 is read, which is the whole signal for mono FLTP. `prev` carries over between
    // frames, so a sign change across a frame boundary is still counted.
    auto drain = [&] {
        while (avcodec_receive_frame(ctx.get(), f.get()) == 0) {
            out.sampleRate = f->sample_rate;
            const float *s = reinterpret_cast<const float *>(f->extended_data[0]);
            for (int i = 0; i < f->nb_samples; i++) {
                sum += double(s[i]) * s[i];
                // Zero counts as positive. Because `prev` starts at 0, a signal whose first sample
                // is negative counts one extra crossing.
                if ((s[i] >= 0) != (prev >= 0))
                    crossings++;
                prev = s[i];
            }
            out.samples += f->nb_samples;
            av_frame_unref(f.get());
        }
    };
    while (av_read_frame(in.get(), pkt.get()) >= 0) {
        if (pkt->stream_index == 1 && avcodec_send_packet(ctx.get(), pkt.get()) >= 0)
            drain();
        av_packet_unref(pkt.get());
    }
    // A null packet flushes the decoder, and the second drain collects the frames it was still
    // holding.
    avcodec_send_packet(ctx.get(), nullptr);
    drain();
    // The float sums are used only when the decoder's format is FLTP.
    if (ctx->sample_fmt != AV_SAMPLE_FMT_FLTP || out.samples == 0 || out.sampleRate == 0)
        return out;
    out.rms = std::sqrt(sum / double(out.samples));
    // For example, a 1 kHz tone decoded to 16000 samples at 16000 Hz crosses zero about 2000
    // times, giving 2000 per second. A 0.4-amplitude sine has an rms of 0.4/√2 ≈ 0.28.
    out.crossingsPerS = double(crossings) * out.sampleRate / double(out.samples);
    out.ok = true;
    return out;
}

// n = rate·ms/1000, so 16000 Hz for 20 ms gives 320 samples and 640 bytes. Each sample is stored
// low byte first. `from` continues the phase, so consecutive chunks join without a jump.
QByteArray tone(int rate, int ms, int hz, int64_t from)
{
    int n = rate * ms / 1000;
    QByteArray pcm(n * 2, '\0');
    for (int i = 0; i < n; i++) {
        double t = double(from + i) / rate;
        auto v = static_cast<int16_t>(std::lround(12000.0 * std::sin(2 * M_PI * hz * t)));
        pcm[2 * i] = char(v & 0xFF);
        pcm[2 * i + 1] = char((v >> 8) & 0xFF);
    }
    return pcm;
}

std::vector<QByteArray> adtsTone(int frames, int hz, int rate)
{
    std::vector<QByteArray> out;
    const AVCodec *enc = avcodec_find_encoder_by_name("aac");
    CodecPtr ctx(enc ? avcodec_alloc_context3(enc) : nullptr);
    if (!ctx)
        return out;
    ctx->sample_fmt = AV_SAMPLE_FMT_FLTP;
    ctx->sample_rate = rate;
    av_channel_layout_default(&ctx->ch_layout, 1);
    ctx->bit_rate = 32000;
    // ADTS sampling-frequency index: 11 is 8000 Hz and 8 is 16000 Hz. Any other rate is also
    // written as 8.
    const uint8_t rateIndex = rate == 8000 ? 11 : 8;
    if (avcodec_open2(ctx.get(), enc, nullptr) < 0)
        return out;
    FramePtr f(av_frame_alloc());
    f->format = AV_SAMPLE_FMT_FLTP;
    f->nb_samples = ctx->frame_size;
    av_channel_layout_copy(&f->ch_layout, &ctx->ch_layout);
    if (av_frame_get_buffer(f.get(), 0) < 0)
        return out;
    PacketPtr pkt(av_packet_alloc());
    auto collect = [&] {
        while (avcodec_receive_packet(ctx.get(), pkt.get()) == 0) {
            int total = pkt->size + 7;
            // Bytes 0–1 hold the sync word, MPEG-4, with no CRC. Byte 2 holds AAC LC and the rate
            // index. Byte 3 holds mono and the top bits of the 13-bit frame length, which includes
            // the header. For example, a 200-byte packet gives total 207, so bytes 3–5 are 0x40,
            // 0x19 and 0xFF.
            uint8_t h[7] = {0xFF, 0xF1, uint8_t((1 << 6) | (rateIndex << 2)), uint8_t((1 << 6) | (total >> 11)),
                            uint8_t((total >> 3) & 0xFF), uint8_t(((total & 7) << 5) | 0x1F), 0xFC};
            QByteArray frame(reinterpret_cast<const char *>(h), 7);
            frame.append(reinterpret_cast<const char *>(pkt->data), pkt->size);
            out.push_back(frame);
            av_packet_unref(pkt.get());
        }
    };
    int64_t pos = 0;
    // The encoder returns packets later than it is fed, so input continues until enough packets
    // arrive. frames + 8 sends is the upper bound.
    for (int i = 0; int(out.size()) < frames && i < frames + 8; i++) {
        // The encoder may still reference the previous buffer, so the frame is made writable
        // before it is overwritten.
        av_frame_make_writable(f.get());
        float *s = reinterpret_cast<float *>(f->extended_data[0]);
        for (int k = 0; k < f->nb_samples; k++, pos++)
            s[k] = float(0.4 * std::sin(2 * M_PI * hz * double(pos) / rate));
        // `pos` has already moved past this frame, so subtracting nb_samples gives the frame's
        // first sample.
        f->pts = pos - f->nb_samples;
        if (avcodec_send_frame(ctx.get(), f.get()) < 0)
            break;
        collect();
    }
    // Surplus packets are dropped. The encoder is never flushed, so fewer than `frames` can
    // remain.
    out.resize(std::min<size_t>(out.size(), size_t(frames)));
    return out;
}

std::shared_ptr<const Clip> clip(Codec codec, int streamId)
{
    return loadClip(streamSpec(streamId, 0, codec));
}

} // namespace rectest
