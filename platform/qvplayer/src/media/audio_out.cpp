/*
 * Plays 8 kHz mono 16-bit little-endian PCM on a QThread of its own. The constructor starts the
 * thread, moves a context QObject onto it, and queues the creation of the QAudioOutput there.
 * write(), setVolume() and the destructor also queue lambdas to that context, so every audio call
 * runs on that thread in the order it was posted. Without a QCoreApplication, none of this starts.
 */
#include "audio_out.h"

#include "platform_log.h"

#include <QAudioDeviceInfo>
#include <QAudioOutput>
#include <QCoreApplication>
#include <QIODevice>
#include <QThread>

namespace qvemu {
namespace media {

struct AudioOut::Impl
{
    QThread thread;
    QObject *context = nullptr;     // lives on the thread
    QAudioOutput *output = nullptr; // made and used on the thread
    QIODevice *device = nullptr;
};

AudioOut::AudioOut(int volume) : d(new Impl)
{
    // With no application instance, no thread starts and context stays null, so every other method
    // returns at once.
    if (!QCoreApplication::instance())
        return;
    d->thread.start();
    d->context = new QObject;
    d->context->moveToThread(&d->thread);
    Impl *p = d.get();
    QMetaObject::invokeMethod(p->context, [p, volume] {
        QAudioFormat f;
        f.setSampleRate(8000);
        f.setChannelCount(1);
        f.setSampleSize(16);
        f.setCodec("audio/pcm");
        f.setByteOrder(QAudioFormat::LittleEndian);
        f.setSampleType(QAudioFormat::SignedInt);
        QAudioDeviceInfo dev = QAudioDeviceInfo::defaultOutputDevice();
        // If the default device is missing or refuses this format, output and device stay null and
        // later writes are dropped.
        if (dev.isNull() || !dev.isFormatSupported(f)) {
            sdkLog(2, "MemPlayer: no audio output for 8 kHz PCM; sound is dropped");
            return;
        }
        p->output = new QAudioOutput(dev, f, p->context);
        p->output->setVolume(volume / 100.0);
        p->device = p->output->start();
    }, Qt::QueuedConnection);
}

AudioOut::~AudioOut()
{
    if (!d->context)
        return;
    Impl *p = d.get();
    // Because this is queued behind any pending writes, they play out before the context, the
    // output's parent, is deleted and the thread's loop quits.
    QMetaObject::invokeMethod(p->context, [p] {
        delete p->context; // the output with it
        p->context = nullptr;
        QThread::currentThread()->quit();
    }, Qt::QueuedConnection);
    // The wait is bounded at five seconds.
    d->thread.wait(5000);
}

void AudioOut::write(const QByteArray &pcm)
{
    if (!d->context)
        return;
    Impl *p = d.get();
    // The samples are captured by value, so the caller's array may change once write() returns.
    QMetaObject::invokeMethod(p->context, [p, pcm] {
        if (p->device)
            p->device->write(pcm);
    }, Qt::QueuedConnection);
}

void AudioOut::setVolume(int volume)
{
    if (!d->context)
        return;
    Impl *p = d.get();
    QMetaObject::invokeMethod(p->context, [p, volume] {
        if (p->output)
            p->output->setVolume(volume / 100.0);
    }, Qt::QueuedConnection);
}

} // namespace media
} // namespace qvemu
