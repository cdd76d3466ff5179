#pragma once
// Reading back what the recorder wrote, and making the audio it is fed: every check goes
// through libavformat/libavcodec, never through the recorder's own code.
#include "media/av_util.h"
#include "media/teststream.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

#include <QByteArray>
#include <QString>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace rectest {

using namespace qvemu::media;

struct Packet
{
    int stream;
    int64_t pts;
    bool key;
    int size;
};

struct FileInfo
{
    bool ok = false;
    std::string error;
    std::string format;
    int streams = 0;
    AVCodecID video = AV_CODEC_ID_NONE, audio = AV_CODEC_ID_NONE;
    int width = 0, height = 0;
    AVRational videoTb{0, 1}, audioTb{0, 1};
    int sampleRate = 0, channels = 0, frameSize = 0;
    std::vector<uint8_t> audioExtradata;
    std::vector<Packet> packets;
    int videoPackets() const { return count(0); }
    int audioPackets() const { return count(1); }
    int count(int s) const
    {
        int n = 0;
        for (const Packet &p : packets)
            n += p.stream == s;
        return n;
    }
    const Packet *first(int s) const
    {
        for (const Packet &p : packets)
            if (p.stream == s)
                return &p;
        return nullptr;
    }
};

// Opens the file, describes its streams and reads every packet.
FileInfo probe(const QString &path);

struct DecodedAudio
{
    bool ok = false;
    int sampleRate = 0;
    int64_t samples = 0;     // decoded samples per channel
    double rms = 0;          // of the decoded signal, full scale 1.0
    double crossingsPerS = 0; // zero crossings per second (about 2 x the tone)
};

// Decodes stream 1 of the file with libavcodec's AAC decoder, using the track's own
// configuration (extradata) as a player would.
DecodedAudio decodeAudio(const QString &path);

// 16-bit mono PCM: a tone, `ms` milliseconds at `rate` Hz, continuing from sample `from`.
QByteArray tone(int rate, int ms, int hz, int64_t from = 0);

// AAC-LC frames in ADTS of a tone (mono, 16 or 8 kHz), made with libavcodec, one per entry.
std::vector<QByteArray> adtsTone(int frames, int hz, int rate = 16000);

// The test clip's packets (Annex B, parameter sets on key frames).
std::shared_ptr<const Clip> clip(Codec codec, int streamId = 100);

} // namespace rectest
