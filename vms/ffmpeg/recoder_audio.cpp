// The recorder's audio: stream 1 as AAC, passed through or encoded from 8 kHz PCM.
#include "ffmpeg/aac_encoder.h"
#include "ffmpeg/recoder.h"

#include <QDebug>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <cstdio>

namespace {

const int kAudioRate = 16000; // the track's rate and time scale
const int kPcmRate = 8000;

// One ADTS frame: where its raw AAC lies, and the configuration it announces.
struct AdtsFrame
{
    int offset = 0, size = 0, total = 0;
    int objectType = 0, rateIndex = 0, channels = 0;
};

bool parseAdts(const uint8_t *p, int len, AdtsFrame *f)
{
    if (len < 7 || p[0] != 0xFF || (p[1] & 0xF6) != 0xF0)
        return false;
    int header = (p[1] & 0x01) ? 7 : 9; // protection absent: no CRC
    f->total = ((p[3] & 0x03) << 11) | (p[4] << 3) | (p[5] >> 5);
    f->objectType = (p[2] >> 6) + 1;
    f->rateIndex = (p[2] >> 2) & 0x0F;
    f->channels = ((p[2] & 0x01) << 2) | (p[3] >> 6);
    f->offset = header;
    f->size = f->total - header;
    return f->total > header && f->total <= len && f->rateIndex < 13;
}

const int kRates[13] = {96000, 88200, 64000, 48000, 44100, 32000, 24000, 22050, 16000, 12000, 11025, 8000, 7350};

} // namespace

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
            if (avcodec_parameters_from_context(par, m_aac->context()) < 0)
                return false;
        } else {
            // Without an encoder the track still describes AAC-LC at this rate, mono.
            int idx = 8;
            for (int i = 0; i < 13; i++)
                if (kRates[i] == sampleRate)
                    idx = i;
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
    m_audio->time_base = AVRational{1, 1000};
    return true;
}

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
    if (!m_recordRequested || !m_headerWritten || !m_audio)
        return true;
    if (!data || len <= 0)
        return false;
    if (!m_audioBaseSet) {
        m_audioBase = ptsMs;
        m_audioBaseSet = true;
    }
    int64_t rel = ptsMs - m_audioBase;
    if (audioStreamType == 0)
        return writeAac(data, len, rel);
    if (audioStreamType == 2)
        return writePcm(data, len, rel);
    std::printf("error. not support format [%d]\n", audioStreamType);
    return false;
}

bool Recoder::writeAac(const char *data, int len, int64_t relMs)
{
    const uint8_t *p = reinterpret_cast<const uint8_t *>(data);
    int64_t pts = relMs * (kAudioRate / 1000);
    AdtsFrame f;
    if (!parseAdts(p, len, &f)) {
        // Raw AAC frames are stored as they come.
        write_astream(p, len, pts, 0);
        return true;
    }
    // ADTS: MP4 keeps the raw frames, one per packet, each with its own time.
    const AVCodecParameters *par = m_audio->codecpar;
    if (kRates[f.rateIndex] != par->sample_rate || f.objectType != 2 || f.channels != par->ch_layout.nb_channels)
        return transcodeAac(p, len, relMs); // stored as it is, it would not match the track's configuration
    while (len > 0 && parseAdts(p, len, &f)) {
        int64_t duration = 1024LL * kAudioRate / kRates[f.rateIndex];
        if (f.size > 0)
            write_astream(p + f.offset, f.size, pts, duration);
        pts += duration;
        p += f.total;
        len -= f.total;
    }
    return true;
}

bool Recoder::writePcm(const char *data, int len, int64_t relMs)
{
    int bytes = swrSampleRate(data, len);
    if (bytes < 1) {
        std::printf("error. swrSampleRate [%d]\n", 2);
        return false;
    }
    std::printf("================== [%d]\n", len);
    if (initAACEnc() != 0) {
        // No encoder: the chunk goes in as it came.
        write_astream(reinterpret_cast<const uint8_t *>(data), len, relMs * (kAudioRate / 1000), 0);
        return true;
    }
    return encodeAndWrite(m_resampleBuf, bytes, relMs);
}

bool Recoder::encodeAndWrite(const uint8_t *pcm16k, int bytes, int64_t relMs)
{
    if (initAACEnc() != 0)
        return false;
    m_aac->setNextSamplePts(relMs * (kAudioRate / 1000));
    uint8_t *out = nullptr;
    int n = m_aac->enc(pcm16k, bytes, &out);
    if (n < 1) {
        std::printf("no aac out!\n");
        return false; // the samples stay buffered for the next chunk
    }
    int total = 0;
    while (n > 0) {
        write_astream(out, n, m_aac->lastPts(), m_aac->lastDuration());
        total += n;
        n = m_aac->enc(nullptr, 0, &out);
    }
    std::printf("================== [%d]\n", total);
    return true;
}

int Recoder::swrSampleRate(const char *data, int len)
{
    if (!m_swr) {
        AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
        if (swr_alloc_set_opts2(&m_swr, &mono, AV_SAMPLE_FMT_S16, kAudioRate, &mono, AV_SAMPLE_FMT_S16,
                                kPcmRate, 0, nullptr) < 0 ||
            swr_init(m_swr) < 0) {
            std::printf("Cannot create sample rate converter for conversion of %d Hz %s %d channels to "
                        "%d Hz %s %d channels!\n",
                        kPcmRate, "s16", 1, kAudioRate, "s16", 1);
            swr_free(&m_swr);
            return -1;
        }
    }
    int inSamples = len / 2;
    int capacity = 2 * inSamples + 256;
    int size = av_samples_get_buffer_size(nullptr, 1, capacity, AV_SAMPLE_FMT_S16, 1);
    if (size < 0) {
        av_log(nullptr, AV_LOG_ERROR, "av_samples_get_buffer_size() failed\n");
        return -1;
    }
    av_fast_malloc(&m_resampleBuf, &m_resampleSize, static_cast<size_t>(size));
    if (!m_resampleBuf)
        return AVERROR(ENOMEM);
    const uint8_t *in[1] = {reinterpret_cast<const uint8_t *>(data)};
    uint8_t *out[1] = {m_resampleBuf};
    int n = swr_convert(m_swr, out, capacity, in, inSamples);
    if (n < 0) {
        std::printf("swr_convert() failed\n");
        return -1;
    }
    if (n == capacity) {
        std::printf("audio buffer is probably too small\n");
        if (swr_init(m_swr) < 0)
            swr_free(&m_swr);
    }
    return n * 2;
}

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
        qDebug() << "录制错误" << ret;
    av_packet_free(&pkt);
}

void Recoder::flushAudio()
{
    // The samples still inside the encoder belong to the file too.
    if (!m_aac || !m_oc || !m_audio || !m_headerWritten || !m_audioBaseSet)
        return;
    uint8_t *out = nullptr;
    for (int n = m_aac->flush(&out), guard = 0; n > 0 && guard < 64; n = m_aac->flush(&out), guard++)
        write_astream(out, n, m_aac->lastPts(), m_aac->lastDuration());
}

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
