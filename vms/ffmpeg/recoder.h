#pragma once
// Local MP4 recorder of a LAN camera: H.264/H.265 passed through as received, audio as AAC
// (passed through, or 8 kHz PCM resampled to 16 kHz and encoded). The file begins at the first
// key frame and is written as "<name>.velkor-part", renamed to its name once complete.
// Every entry point takes the recorder's own lock: frames come from the protocol's pump
// thread while start and stop come from other threads.
#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

struct AVFormatContext;
struct AVStream;
struct AVCodecContext;
struct SwrContext;
class AACEncoder;

class Recoder
{
public:
    Recoder();
    ~Recoder(); // stops a running recording, so the file is finished and playable
    Recoder(const Recoder &) = delete;
    Recoder &operator=(const Recoder &) = delete;

    void start_record(QString filePath);
    // Finishes the file: trailer, then the rename to its name. A file that failed is removed.
    void stop_record();
    // Ends the file without giving it its name: the partial file is removed.
    void abandon_record();
    // A write, the trailer or the rename of the current (or last) file failed; its partial file is
    // removed when it closes. Cleared by start_record.
    bool failed() const { return m_failed.load(); }
    // streamType 0 H.264, 1 H.265.
    bool recvVstream(const char *data, int len, int streamType, bool key, int width, int height,
                     int64_t utcSeconds, int64_t ptsMs);
    // audioStreamType 0 AAC, 2 8 kHz 16-bit mono PCM.
    bool recvAstream(const char *data, int len, int audioStreamType, int64_t ptsMs);
    void write_tail();

private:
    bool createOc();
    bool addVideoStream(int streamType, int width, int height);
    bool addAudioStream(int audioStreamType, int sampleRate);
    bool write_head();
    void write_vstream(const char *data, int len, int64_t pts, bool key);
    void write_astream(const uint8_t *data, int len, int64_t pts, int64_t duration);
    int swrSampleRate(const char *data, int len);
    int initAACEnc();
    bool writeAac(const char *data, int len, int64_t ptsMs);
    bool writePcm(const char *data, int len, int64_t ptsMs);
    bool encodeAndWrite(const uint8_t *pcm16k, int bytes, int64_t ptsMs);
    bool transcodeAac(const uint8_t *adts, int len, int64_t ptsMs);
    void flushAudio();
    void closeFile(bool keep = true);
    void markFailed(const char *what, int code);
    void writeRefused(const char *what, int code);
    void releaseAudio();
    void freeContext();

    mutable std::mutex m_mutex;
    std::atomic<bool> m_failed{false};
    bool m_headerWritten = false;
    bool m_audioBaseSet = false;
    bool m_recordRequested = false;
    int m_fileOpen = 0;
    QString m_filePath;
    int64_t m_videoBase = 0;
    int64_t m_audioBase = 0;
    AVFormatContext *m_oc = nullptr;
    AVStream *m_video = nullptr;
    AVStream *m_audio = nullptr;
    SwrContext *m_swr = nullptr;
    uint8_t *m_resampleBuf = nullptr;
    unsigned int m_resampleSize = 0;
    std::unique_ptr<AACEncoder> m_aac;
    // Camera AAC of another configuration than the track's is decoded and encoded again.
    AVCodecContext *m_aacDec = nullptr;
    SwrContext *m_decSwr = nullptr;
    int m_decRate = 0, m_decFormat = -1, m_decChannels = 0;
    std::vector<uint8_t> m_decPcm;
    std::vector<uint8_t> m_aacOut;
};
