// The recorder's audio track: AAC, passed through or encoded from 8 kHz PCM.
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

using namespace recoder;

// Only AAC gets codec configuration; types 1 and 2 get a codec id with the common rate, format and
// layout, and recvAstream sends only types 0 and 2 to a writer.
bool Recoder::addAudioStream(int audioStreamType, int sampleRate)
{
    AVCodecID id;
    switch (audioStreamType) {
    case 0: id = AV_CODEC_ID_AAC; break;
    case 1: id = AV_CODEC_ID_PCM_MULAW; break;
    case 2: id = AV_CODEC_ID_PCM_U16LE; break;
    default:
        qDebug() << "Unsupported audio type";
        return false;
    }
    m_audio = avformat_new_stream(m_oc, nullptr);
    if (!m_audio) {
        qDebug() << "avformat_new_stream audio err.";
        return false;
    }
    AVCodecParameters *par = m_audio->codecpar;
    par->codec_type = AVMEDIA_TYPE_AUDIO;
    par->codec_id = id;
    par->sample_rate = sampleRate;
    par->format = AV_SAMPLE_FMT_S16;
    par->bit_rate = 64000;
    av_channel_layout_default(&par->ch_layout, 1);
    if (id == AV_CODEC_ID_AAC) {
        // The encoder is opened now so the track carries its AudioSpecificConfig and frame size.
        if (initAACEnc() == 0) {
            // Copies the open encoder's parameters, its extradata and frame size among them, over
            // the values set above.
            if (avcodec_parameters_from_context(par, m_aac->context()) < 0)
                return false;
        } else {
            // Without an encoder the track still describes AAC-LC at this rate, mono.
            int idx = aacRateIndex(sampleRate);
            // av_mallocz zeroes the padding that libavformat expects after extradata.
            par->extradata = static_cast<uint8_t *>(av_mallocz(2 + AV_INPUT_BUFFER_PADDING_SIZE));
            if (!par->extradata)
                return false;
            par->extradata[0] = static_cast<uint8_t>((2 << 3) | (idx >> 1));
            par->extradata[1] = static_cast<uint8_t>(((idx & 1) << 7) | (1 << 3));
            par->extradata_size = 2;
            par->frame_size = 1024;
        }
    }
    m_audio->id = m_audio->index;
    // Asked for in milliseconds; write_astream rescales from 16 kHz ticks to whatever time base
    // the stream holds when each packet is written.
    m_audio->time_base = AVRational{1, 1000};
    return true;
}

// The encoder object is created once and kept until releaseAudio; initFaacEncoder runs on every
// call with 16 kHz, mono, 16-bit, and 0 means ready.
int Recoder::initAACEnc()
{
    if (!m_aac)
        m_aac = std::make_unique<AACEncoder>();
    if (m_aac->initFaacEncoder(kAudioRate, 1, 16) != 0) {
        qDebug().noquote() << QString::asprintf(
            "voice-enc type [aac] init error. sample_rate=%d,channel=%d,bits=%d", kAudioRate, 1, 16);
        return -1;
    }
    return 0;
}

bool Recoder::recvAstream(const char *data, int len, int audioStreamType, int64_t ptsMs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Audio that comes before the first key frame's header, or while no recording is asked for, is
    // dropped and reported as handled.
    if (!m_recordRequested || !m_headerWritten || !m_audio)
        return true;
    if (m_failed)
        return false;
    if (!data || len <= 0)
        return false;
    // The first audio packet of each file sets the base, so audio times start at zero
    // independently of the video base; closeFile clears the flag.
    if (!m_audioBaseSet) {
        m_audioBase = ptsMs;
        m_audioBaseSet = true;
    }
    int64_t rel = ptsMs - m_audioBase;
    if (audioStreamType == 0)
        return writeAac(data, len, rel);
    if (audioStreamType == 2)
        return writePcm(data, len, rel);
    // Every other type, type 1 included, is refused here.
    std::printf("error. not support format [%d]\n", audioStreamType);
    return false;
}

// pts and duration are in 16 kHz ticks; with a 1/1000 time base, a pts of 1600 is written as 100.
// The payload is copied into the packet's own buffer, so data need not outlive the call.
void Recoder::write_astream(const uint8_t *data, int len, int64_t pts, int64_t duration)
{
    AVPacket *pkt = av_packet_alloc();
    if (!pkt || av_new_packet(pkt, len) < 0) {
        av_packet_free(&pkt);
        return;
    }
    memcpy(pkt->data, data, static_cast<size_t>(len));
    pkt->stream_index = m_audio->index;
    AVRational tb{1, kAudioRate};
    pkt->pts = pkt->dts = av_rescale_q(pts, tb, m_audio->time_base);
    pkt->duration = av_rescale_q(duration, tb, m_audio->time_base);
    int ret = av_interleaved_write_frame(m_oc, pkt);
    if (ret < 0)
        writeRefused("audio", ret);
    av_packet_free(&pkt);
}

void Recoder::flushAudio()
{
    // The samples still inside the encoder belong to the file too.
    if (!m_aac || !m_oc || !m_audio || !m_headerWritten || !m_audioBaseSet)
        return;
    uint8_t *out = nullptr;
    // At most 64 flush outputs are written, so an encoder that keeps returning data cannot hold up
    // the close without end.
    for (int n = m_aac->flush(&out), guard = 0; n > 0 && guard < 64; n = m_aac->flush(&out), guard++)
        write_astream(out, n, m_aac->lastPts(), m_aac->lastDuration());
}

// Frees the converters, the decoder, the resample buffer and the encoder; each libav free call
// accepts null, so this runs after any amount of setup. The cached decoder configuration is reset
// so that the next transcode builds a new resampler.
void Recoder::releaseAudio()
{
    swr_free(&m_swr);
    swr_free(&m_decSwr);
    avcodec_free_context(&m_aacDec);
    m_decRate = 0;
    m_decFormat = -1;
    m_decChannels = 0;
    av_freep(&m_resampleBuf);
    m_resampleSize = 0;
    m_aac.reset();
}
