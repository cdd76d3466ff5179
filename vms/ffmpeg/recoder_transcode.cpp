// Camera AAC whose configuration (rate, channels, profile) differs from the track's 16 kHz mono
// AAC-LC: decoded and encoded again, so the file still plays.
#include "ffmpeg/aac_encoder.h"
#include "ffmpeg/recoder.h"

#include <QDebug>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

// Turns one buffer of camera AAC into 16 kHz mono 16-bit PCM and hands it to encodeAndWrite at
// relMs.
bool Recoder::transcodeAac(const uint8_t *adts, int len, int64_t relMs)
{
    // A failed open leaves no context behind, so the next call tries again.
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
    // A failed allocation, or a packet the decoder refuses, skips decoding but still frees both
    // objects below.
    bool ok = pkt && frame && av_new_packet(pkt, len) >= 0;
    if (ok) {
        memcpy(pkt->data, adts, static_cast<size_t>(len));
        ok = avcodec_send_packet(m_aacDec, pkt) >= 0;
    }
    m_decPcm.clear();
    // One packet may yield several frames, and all of them are appended to m_decPcm.
    while (ok && avcodec_receive_frame(m_aacDec, frame) == 0) {
        if (!m_decSwr || frame->sample_rate != m_decRate || frame->format != m_decFormat ||
            frame->ch_layout.nb_channels != m_decChannels) {
            swr_free(&m_decSwr);
            AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
            // 16000 is the track's rate, the same value as kAudioRate.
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
        int cap = swr_get_out_samples(m_decSwr, frame->nb_samples);
        size_t old = m_decPcm.size();
        m_decPcm.resize(old + static_cast<size_t>(cap) * 2);
        uint8_t *out[1] = {m_decPcm.data() + old};
        int n = swr_convert(m_decSwr, out, cap, const_cast<const uint8_t **>(frame->extended_data),
                            frame->nb_samples);
        // A conversion error counts as zero samples, not as a failure of the chunk.
        m_decPcm.resize(old + static_cast<size_t>(n > 0 ? n : 0) * 2);
        av_frame_unref(frame);
    }
    av_frame_free(&frame);
    av_packet_free(&pkt);
    // An empty result fails this chunk even when the decoder only needs more input.
    if (!ok || m_decPcm.empty())
        return false;
    return encodeAndWrite(m_decPcm.data(), static_cast<int>(m_decPcm.size()), relMs);
}
