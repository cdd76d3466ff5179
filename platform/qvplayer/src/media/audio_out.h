#pragma once
// Sound of a frame-fed player: 8 kHz 16-bit mono PCM played through Qt Multimedia on a thread
// of its own. Without an output device the samples are dropped quietly.
#include <QByteArray>

#include <memory>

namespace qvemu {
namespace media {

class AudioOut
{
public:
    explicit AudioOut(int volume);
    ~AudioOut();
    void write(const QByteArray &pcm); // any thread
    void setVolume(int volume);

    struct Impl;

private:
    std::unique_ptr<Impl> d;
};

} // namespace media
} // namespace qvemu
