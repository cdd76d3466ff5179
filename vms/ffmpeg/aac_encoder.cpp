/*
 * Wraps libavcodec's AAC encoder. PCM bytes are buffered in m_in, converted one frame at a time to
 * float planes in sendFrame, and packets are pulled one by one in receive into m_out.
 * initFaacEncoder must succeed before enc or flush do anything; enc feeds input and yields at most
 * one packet per call, while flush drains the rest and then the encoder's delay. Time stamps count
 * samples: m_nextPts grows by each frame's samples and setNextSamplePts can change it only while
 * the buffer is empty. deinitFaacEncoder frees everything and also undoes a half-done
 * initialisation.
 */
#include "ffmpeg/aac_encoder.h"

#include <QDebug>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
}

#include <algorithm>
#include <cstring>

AACEncoder::AACEncoder()
{
    qDebug() << "AACEnc create";
}

AACEncoder::~AACEncoder()
{
    deinitFaacEncoder();
    qDebug() << "AACEnc destroy";
}

int AACEncoder::initFaacEncoder(int sampleRate, int channels, int bitsPerSample)
{
    // An encoder already open is kept as it is, even when the new arguments differ.
    if (m_ctx)
        return 0;
    if (sampleRate <= 0 || channels <= 0 || bitsPerSample <= 0)
        return -1;
    if (bitsPerSample != 16 || channels > 8)
        return -1; // the input is 16-bit PCM only
    m_sampleRate = sampleRate;
    m_channels = channels;
    m_bits = bitsPerSample;

    const AVCodec *codec = avcodec_find_encoder_by_name("aac");
    if (!codec)
        return -1;
    m_ctx = avcodec_alloc_context3(codec);
    if (!m_ctx)
        return -1;
    m_ctx->sample_fmt = AV_SAMPLE_FMT_FLTP;
    m_ctx->sample_rate = sampleRate;
    av_channel_layout_default(&m_ctx->ch_layout, channels);
    m_ctx->bit_rate = 64000;
    m_ctx->profile = FF_PROFILE_AAC_LOW;
    // With time_base 1/sampleRate a pts counts samples, matching m_nextPts; at 8000 Hz a
    // 1024-sample frame lasts 128 ms.
    m_ctx->time_base = AVRational{1, sampleRate};
    // Raw frames with the AudioSpecificConfig in extradata, as MP4 stores AAC.
    m_ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // A frame size of 0 would make m_frameBytes zero, which the buffer growth in EncoderPcm
    // divides by, so it counts as a failed open.
    if (avcodec_open2(m_ctx, codec, nullptr) < 0 || m_ctx->frame_size <= 0) {
        qDebug() << "GetCurrentConfiguration error!";
        deinitFaacEncoder();
        return -1;
    }
    m_inputSamples = m_ctx->frame_size;
    // For 16-bit stereo and 1024-sample frames: 1024 * 2 * 16 / 8 = 4096 bytes.
    m_frameBytes = m_inputSamples * channels * bitsPerSample / 8;

    m_frame = av_frame_alloc();
    m_pkt = av_packet_alloc();
    if (!m_frame || !m_pkt) {
        deinitFaacEncoder();
        return -1;
    }
    m_frame->format = AV_SAMPLE_FMT_FLTP;
    m_frame->nb_samples = m_inputSamples;
    m_frame->sample_rate = sampleRate;
    if (av_channel_layout_copy(&m_frame->ch_layout, &m_ctx->ch_layout) < 0 ||
        av_frame_get_buffer(m_frame, 0) < 0) {
        deinitFaacEncoder();
        return -1;
    }
    // m_in starts one frame long; m_fill counts the valid bytes at its front.
    m_in.assign(static_cast<size_t>(m_frameBytes), 0);
    m_fill = 0;
    m_nextPts = 0;
    return 0;
}

int AACEncoder::deinitFaacEncoder()
{
    // The av_*_free calls set the pointers to null, so deinit can run twice or after a half-open
    // init.
    avcodec_free_context(&m_ctx);
    av_frame_free(&m_frame);
    av_packet_free(&m_pkt);
    m_in.clear();
    m_in.shrink_to_fit();
    m_fill = 0;
    m_flushed = false;
    return 0;
}

void AACEncoder::setNextSamplePts(int64_t pts)
{
    // Ignored while bytes are buffered, since those samples already follow the previous time
    // stamp.
    if (m_fill == 0)
        m_nextPts = pts;
}

int AACEncoder::enc(const uint8_t *in, int inSize, uint8_t **out)
{
    if (!in || inSize < 1) {
        qDebug().noquote() << QString::asprintf("audio null. size=[%d]...flush", inSize);
        in = nullptr;
        inSize = 0;
    }
    if (!m_ctx || m_in.empty())
        return -1;
    int size = 0;
    // 0 covers both nothing ready yet and a failed send.
    if (!EncoderPcm(in, inSize, &size))
        return 0;
    if (out)
        *out = m_out.data();
    return size;
}

bool AACEncoder::EncoderPcm(const uint8_t *in, int inSize, int *outSize)
{
    if (!m_ctx)
        return false;
    if (in && inSize > 0) {
        size_t need = static_cast<size_t>(m_fill) + static_cast<size_t>(inSize);
        if (need > m_in.size()) {
            // With 4096-byte frames, m_fill 3000 and 5000 new bytes: need is 8000 against 4096, so
            // (8000 - 4096 + 4095) / 4096 = 1 more frame, 8192 bytes.
            size_t frames = (need - m_in.size() + m_frameBytes - 1) / m_frameBytes;
            m_in.resize(m_in.size() + frames * m_frameBytes);
        }
        std::memcpy(m_in.data() + m_fill, in, static_cast<size_t>(inSize));
        m_fill += inSize;
    }
    // Only one frame is sent per call even when several are buffered; later calls, with or without
    // input, send the rest.
    if (m_fill >= m_frameBytes && !sendFrame(m_inputSamples))
        return false;
    return receive(outSize);
}

int AACEncoder::flush(uint8_t **out)
{
    if (!m_ctx)
        return -1;
    if (!m_flushed) {
        // Bytes of one sample over all channels, 4 for 16-bit stereo; a trailing partial sample is
        // dropped when m_fill is set to 0.
        int bytesPerSample = m_channels * m_bits / 8;
        while (m_fill >= bytesPerSample) {
            // The last frame may hold fewer samples than the encoder's frame size.
            int samples = std::min(m_fill / bytesPerSample, m_inputSamples);
            if (!sendFrame(samples))
                break;
            int size = 0;
            if (receive(&size)) {
                // The encoder takes one frame at a time; hand this one out first.
                if (out)
                    *out = m_out.data();
                return size;
            }
        }
        m_fill = 0;
        // A null frame starts draining; from then on only receive runs, one packet per call, until
        // it gives 0.
        avcodec_send_frame(m_ctx, nullptr);
        m_flushed = true;
    }
    int size = 0;
    if (!receive(&size))
        return 0;
    if (out)
        *out = m_out.data();
    return size;
}

bool AACEncoder::sendFrame(int samples)
{
    if (av_frame_make_writable(m_frame) < 0)
        return false;
    m_frame->nb_samples = samples;
    // Input is interleaved (L R L R for stereo); each channel goes to its own float plane, scaled
    // by 32768 into [-1, 1).
    const int16_t *pcm = reinterpret_cast<const int16_t *>(m_in.data());
    for (int c = 0; c < m_channels; c++) {
        float *plane = reinterpret_cast<float *>(m_frame->extended_data[c]);
        for (int i = 0; i < samples; i++) {
            int16_t s;
            std::memcpy(&s, pcm + i * m_channels + c, sizeof s);
            plane[i] = static_cast<float>(s) / 32768.0f;
        }
    }
    m_frame->pts = m_nextPts;
    m_nextPts += samples;
    int used = samples * m_channels * m_bits / 8;
    m_fill -= used;
    // The unsent tail moves to the front, so the buffer always begins at the next unsent sample.
    std::memmove(m_in.data(), m_in.data() + used, static_cast<size_t>(m_fill));
    return avcodec_send_frame(m_ctx, m_frame) >= 0;
}

bool AACEncoder::receive(int *outSize)
{
    if (avcodec_receive_packet(m_ctx, m_pkt) < 0)
        return false; // still filling the encoder's delay, or nothing sent yet
    m_out.assign(m_pkt->data, m_pkt->data + m_pkt->size);
    m_lastPts = m_pkt->pts;
    // A packet without a duration is taken to last one whole frame.
    m_lastDuration = m_pkt->duration > 0 ? m_pkt->duration : m_inputSamples;
    av_packet_unref(m_pkt);
    if (outSize)
        *outSize = static_cast<int>(m_out.size());
    return !m_out.empty();
}
