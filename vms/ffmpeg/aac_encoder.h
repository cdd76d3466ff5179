#pragma once
// AAC-LC encoder over libavcodec's own "aac" encoder: 16-bit PCM goes in as bytes, raw AAC
// frames (no ADTS) come out one at a time. Its AudioSpecificConfig and frame size are what
// the recorder's audio stream carries.
#include <cstdint>
#include <vector>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;

class AACEncoder
{
public:
    AACEncoder();
    ~AACEncoder();
    AACEncoder(const AACEncoder &) = delete;
    AACEncoder &operator=(const AACEncoder &) = delete;

    // 0 when open (also when it already was); -1 for a 0 argument, bits other than 16, or an
    // encoder that does not open.
    int initFaacEncoder(int sampleRate, int channels, int bitsPerSample);
    // Buffers the PCM and, once a whole frame is buffered, encodes it. The bytes of one AAC
    // frame (out points at them until the next call), 0 when more input is needed or the
    // encoder is still filling its delay, -1 when not initialised. No input: continues with
    // what is buffered.
    int enc(const uint8_t *in, int inSize, uint8_t **out);
    bool EncoderPcm(const uint8_t *in, int inSize, int *outSize);
    int deinitFaacEncoder();
    // End of input: encodes what is buffered and the encoder's delay. Like enc(): the bytes of
    // one frame per call, 0 once everything is out.
    int flush(uint8_t **out);

    // Position (in samples) of the next buffered sample; set when the buffer is empty, so a
    // gap in the input shows up as a gap in the output's time stamps.
    void setNextSamplePts(int64_t pts);
    bool bufferEmpty() const { return m_fill == 0; }
    // Time stamp (samples) and duration of the frame enc() returned last.
    int64_t lastPts() const { return m_lastPts; }
    int64_t lastDuration() const { return m_lastDuration; }

    const AVCodecContext *context() const { return m_ctx; }
    int inputSamples() const { return m_inputSamples; }
    int inputFrameBytes() const { return m_frameBytes; }

private:
    bool sendFrame(int samples);
    bool receive(int *outSize);

    AVCodecContext *m_ctx = nullptr;
    AVFrame *m_frame = nullptr;
    AVPacket *m_pkt = nullptr;
    int m_sampleRate = 8000;
    int m_channels = 1;
    int m_bits = 16;
    int m_inputSamples = 1024; // replaced by the encoder's own frame size when it opens
    int m_frameBytes = 2048;
    std::vector<uint8_t> m_in; // capacity grows by whole frames
    int m_fill = 0;
    int64_t m_nextPts = 0;
    int64_t m_lastPts = 0;
    int64_t m_lastDuration = 0;
    bool m_flushed = false;
    std::vector<uint8_t> m_out;
};
