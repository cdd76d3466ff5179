// Opening the microphone or the speaker in the page's fixed PCM formats.
#include "voiceinfo.h"

#include <QAudioInput>
#include <QAudioOutput>
#include <QDebug>

namespace {

// The requested format is mono, 16-bit signed little-endian PCM at the given rate: 8000 Hz for the
// microphone and 44100 Hz for the speaker.
QAudioFormat pcmFormat(int sampleRate)
{
    QAudioFormat format;
    format.setSampleRate(sampleRate);
    format.setChannelCount(1);
    format.setSampleSize(16);
    format.setSampleType(QAudioFormat::SignedInt);
    format.setByteOrder(QAudioFormat::LittleEndian);
    format.setCodec(QStringLiteral("audio/pcm"));
    return format;
}

// When the device refuses the wanted format, nearestFormat may change the rate or the sample size,
// so the stream opens in whatever format the device offers.
QAudioFormat usableFormat(const QAudioDeviceInfo &device, const QAudioFormat &wanted)
{
    if (device.isFormatSupported(wanted))
        return wanted;
    qWarning() << "Default format not supported - trying to use nearest";
    return device.nearestFormat(wanted);
}

} // namespace

void VoiceInfo::initializeInputAudio(const QAudioDeviceInfo &device)
{
    qDebug() << "initializeInputAudio" << device.deviceName();
    const QAudioFormat format = usableFormat(device, pcmFormat(8000));
    // The previous input is deleted before a new one is made, so calling this again does not leak.
    // The old m_inputStream came from the deleted object and is replaced on the next line.
    delete m_audioInput;
    m_audioInput = new QAudioInput(device, format);
    m_inputStream = m_audioInput->start();
    qDebug() << "initializeInputAudio" << device.deviceName();
}

void VoiceInfo::initializeOutputAudio(const QAudioDeviceInfo &device)
{
    qDebug() << "initializeOutputAudio" << device.deviceName();
    const QAudioFormat format = usableFormat(device, pcmFormat(44100));
    // This follows the same replace-then-start order as the input side, and m_outputStream is the
    // write end for the speaker.
    delete m_audioOutput;
    m_audioOutput = new QAudioOutput(device, format);
    m_outputStream = m_audioOutput->start();
}
