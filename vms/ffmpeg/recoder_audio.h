#pragma once
// Constants and helpers the recorder's audio files share.
#include <cstdint>

namespace recoder {

const int kAudioRate = 16000; // the audio track's rate and time scale
const int kPcmRate = 8000;    // the cameras' PCM

// AAC sampling-frequency index of a rate (16 kHz when unknown).
int aacRateIndex(int rate);

// One ADTS frame: where its raw AAC lies, and the configuration it announces.
struct AdtsFrame
{
    int offset = 0, size = 0, total = 0;
    int objectType = 0, rate = 0, channels = 0;
};

bool parseAdts(const uint8_t *p, int len, AdtsFrame *f);

} // namespace recoder
