// 8 kHz PCM from the camera: resampled to 16 kHz and encoded to AAC.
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

// Resamples the chunk into m_resampleBuf first; bytes is the size of the 16 kHz result.
bool Recoder::writePcm(const char *data, int len, int64_t relMs)
{
    int bytes = swrSampleRate(data, len);
    if (bytes < 1) {
        std::printf("error. swrSampleRate [%d]\n", 2);
        return false;
    }
    std::printf("================== [%d]\n", len);
    // Without an encoder, the original 8 kHz bytes, not the resampled ones, are written, with no
    // duration.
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
    // The first sample's time in 16 kHz ticks: relMs 250 gives 4000.
    m_aac->setNextSamplePts(relMs * (kAudioRate / 1000));
    uint8_t *out = nullptr;
    // Returns the size of one encoded frame, or less than one while the encoder has not gathered
    // enough samples; later calls with no input drain the frames that are already complete.
    int n = m_aac->enc(pcm16k, bytes, &out);
    if (n < 1) {
        std::printf("no aac out!\n");
        return false; // the samples stay buffered for the next chunk
    }
    int total = 0;
    while (n > 0) {
        // Each frame carries the time and length the encoder reports for it, not the chunk's.
        write_astream(out, n, m_aac->lastPts(), m_aac->lastDuration());
        total += n;
        n = m_aac->enc(nullptr, 0, &out);
    }
    std::printf("================== [%d]\n", total);
    return true;
}

// Returns the resampled size in bytes, or a negative value; the converter is built once and kept
// until releaseAudio.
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
    // 16-bit mono takes two bytes per sample, so an odd last byte is ignored.
    int inSamples = len / 2;
    // Twice the input for 8 kHz to 16 kHz, plus 256 samples of room for what the converter held
    // back: 160 input samples give 576, which is 1152 bytes.
    int capacity = 2 * inSamples + 256;
    int size = av_samples_get_buffer_size(nullptr, 1, capacity, AV_SAMPLE_FMT_S16, 1);
    if (size < 0) {
        av_log(nullptr, AV_LOG_ERROR, "av_samples_get_buffer_size() failed\n");
        return -1;
    }
    // Grows the buffer only when it is too small and keeps it across calls.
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
    // A full buffer may mean the output was cut short; the converter is re-initialised, dropping
    // what it held, and freed if that fails, so the next call builds a new one.
    if (n == capacity) {
        std::printf("audio buffer is probably too small\n");
        if (swr_init(m_swr) < 0)
            swr_free(&m_swr);
    }
    return n * 2;
}
