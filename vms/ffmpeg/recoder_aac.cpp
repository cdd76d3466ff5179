// Camera AAC: ADTS frames are stored raw, one per packet; AAC of another configuration than
// the track's 16 kHz mono AAC-LC is decoded and encoded again, so the file still plays.
#include "ffmpeg/aac_encoder.h"
#include "ffmpeg/recoder.h"
#include "ffmpeg/recoder_audio.h"

#include <QDebug>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <cstdio>

namespace recoder {

namespace {
// Sampling rates in the order of the AAC sampling-frequency index, so a rate index read from an
// ADTS header maps straight to a rate, and aacRateIndex maps back.
const int kRates[13] = {96000, 88200, 64000, 48000, 44100, 32000, 24000, 22050, 16000, 12000, 11025, 8000, 7350};
} // namespace

// Linear search over the 13 entries; a rate that is not listed gives index 8, which is 16000, the
// track's own rate.
int aacRateIndex(int rate)
{
    for (int i = 0; i < 13; i++)
        if (kRates[i] == rate)
            return i;
    return 8;
}

// The fields of f are filled before the checks at the end, so a caller may use them only when the
// result is true.
bool parseAdts(const uint8_t *p, int len, AdtsFrame *f)
{
    // Needs the seven bytes of the fixed header, the 0xFFF sync and both layer bits at zero; the
    // version bit and the protection bit may be either.
    if (len < 7 || p[0] != 0xFF || (p[1] & 0xF6) != 0xF0)
        return false;
    int header = (p[1] & 0x01) ? 7 : 9; // protection absent: no CRC
    int rateIndex = (p[2] >> 2) & 0x0F;
    // The 13-bit frame length, header included, spread over three bytes: p[3]&3 = 1, p[4] = 0 and
    // p[5] = 0x20 give 2048 + 0 + 1 = 2049.
    f->total = ((p[3] & 0x03) << 11) | (p[4] << 3) | (p[5] >> 5);
    // The 2-bit profile plus one is the audio object type, so profile 1 gives 2, AAC-LC.
    f->objectType = (p[2] >> 6) + 1;
    f->rate = rateIndex < 13 ? kRates[rateIndex] : 0;
    f->channels = ((p[2] & 0x01) << 2) | (p[3] >> 6);
    f->offset = header;
    f->size = f->total - header;
    // A frame that claims no payload, runs past the buffer or uses an index beyond the table is
    // refused.
    return f->total > header && f->total <= len && f->rate > 0;
}

} // namespace recoder

using namespace recoder;

// relMs counts from the file's first audio packet; pts is in 16 kHz samples, so 100 ms becomes
// 1600.
bool Recoder::writeAac(const char *data, int len, int64_t relMs)
{
    const uint8_t *p = reinterpret_cast<const uint8_t *>(data);
    int64_t pts = relMs * (kAudioRate / 1000);
    AdtsFrame f;
    if (!parseAdts(p, len, &f)) {
        // It starts like an ADTS sync word but did not parse, so it is treated as damaged rather
        // than stored raw.
        if (len >= 2 && p[0] == 0xFF && (p[1] & 0xF0) == 0xF0) {
            qDebug() << "aac frame err." << len;
            return false; // an ADTS frame cut short or damaged
        }
        // Raw AAC frames are stored as they come.
        write_astream(p, len, pts, 0);
        return true;
    }
    // ADTS: MP4 keeps the raw frames, one per packet, each with its own time.
    const AVCodecParameters *par = m_audio->codecpar;
    // Only the first frame's header is compared with the track; if its rate, channel count or
    // object type differs, the whole buffer goes to the decoder.
    if (f.rate != par->sample_rate || f.objectType != 2 || f.channels != par->ch_layout.nb_channels)
        return transcodeAac(p, len, relMs); // stored as it is, it would not match the track's configuration
    // A buffer may hold several ADTS frames back to back, each stored without its header; a
    // trailing piece that does not parse ends the loop and is dropped without an error.
    while (len > 0 && parseAdts(p, len, &f)) {
        // An AAC frame holds 1024 samples; at 16000 Hz that is 1024 ticks of the 16 kHz scale, 64
        // ms.
        int64_t duration = 1024LL * kAudioRate / f.rate;
        if (f.size > 0)
            write_astream(p + f.offset, f.size, pts, duration);
        pts += duration;
        p += f.total;
        len -= f.total;
    }
    return true;
}

// The decoder is opened on first need and kept until releaseAudio, so its state carries over from
// one chunk to the next.
bool Recoder::transcodeAac(const uint8_t *adts, int len, int64_t relMs)
{
    if (!m_aacDec) {
        const AVCodec *dec = avcodec_find_decoder(AV_CODEC_ID_AAC);
        m_aacDec = dec ? avcodec_alloc_context3(dec) : nullptr;
        if (!m_aacDec || avcodec_open2(m_aacDec, dec, nullptr) < 0) {
            avcodec_free_context(&m_aacDec);
            qDebug() << "aac decoder err.";
            return false;
        }
    }
    AVPacket *pkt = av_packet_alloc();
    AVFrame *frame = av_frame_alloc();
    // av_new_packet allocates the padding the decoder reads past the data, so the caller's bytes
    // are copied rather than wrapped.
    bool ok = pkt && frame && av_new_packet(pkt, len) >= 0;
    if (ok) {
        memcpy(pkt->data, adts, static_cast<size_t>(len));
        ok = avcodec_send_packet(m_aacDec, pkt) >= 0;
    }
    // Holds only this call's decoded and resampled PCM.
    m_decPcm.clear();
    while (ok && avcodec_receive_frame(m_aacDec, frame) == 0) {
        // The resampler is rebuilt whenever the decoded rate, sample format or channel count
        // changes; its output is always 16 kHz mono 16-bit.
        if (!m_decSwr || frame->sample_rate != m_decRate || frame->format != m_decFormat ||
            frame->ch_layout.nb_channels != m_decChannels) {
            swr_free(&m_decSwr);
            AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
            if (swr_alloc_set_opts2(&m_decSwr, &mono, AV_SAMPLE_FMT_S16, 16000, &frame->ch_layout,
                                    static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0,
                                    nullptr) < 0 ||
                swr_init(m_decSwr) < 0) {
                swr_free(&m_decSwr);
                ok = false;
                break;
            }
            m_decRate = frame->sample_rate;
            m_decFormat = frame->format;
            m_decChannels = frame->ch_layout.nb_channels;
        }
        // An upper bound on output samples, including those the resampler still holds; the vector
        // grows by two bytes per sample, then is cut back to what swr_convert actually wrote.
        int cap = swr_get_out_samples(m_decSwr, frame->nb_samples);
        size_t old = m_decPcm.size();
        m_decPcm.resize(old + static_cast<size_t>(cap) * 2);
        uint8_t *out[1] = {m_decPcm.data() + old};
        int n = swr_convert(m_decSwr, out, cap, const_cast<const uint8_t **>(frame->extended_data),
                            frame->nb_samples);
        m_decPcm.resize(old + static_cast<size_t>(n > 0 ? n : 0) * 2);
        av_frame_unref(frame);
    }
    av_frame_free(&frame);
    av_packet_free(&pkt);
    // No PCM, for example before the decoder has produced its first frame, fails this chunk;
    // otherwise the PCM is encoded with the chunk's own start time.
    if (!ok || m_decPcm.empty())
        return false;
    return encodeAndWrite(m_decPcm.data(), static_cast<int>(m_decPcm.size()), relMs);
}
