/*
 * Plays a live feed of encoded frames pushed in by the caller. InputData checks each frame and
 * queues a copy under the mutex. The worker thread that Play starts takes the items one at a time,
 * decodes video into the render window's FrameSink and audio into an AudioOut, and reports through
 * the registered callbacks. Fields shared with the worker are guarded by Impl::m, and callbacks
 * are copied under it and called outside it. Stop, FreePort and the destructor end the worker and
 * drop what is queued.
 */
#include "MemPlayer.h"

#include "audio_out.h"
#include "decoder.h"
#include "dispatcher.h"
#include "framesink.h"
#include "platform_log.h"

extern "C" {
#include <libswresample/swresample.h>
}

#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

using namespace qvemu;
using namespace qvemu::media;

namespace {

// A frame over the queue limits is dropped and starts a gap.
enum : int64_t {
    MAX_FRAME_BYTES = 4 << 20, // one encoded frame
    MAX_QUEUE_FRAMES = 100,
    MAX_QUEUE_BYTES = 32 << 20,
};

struct Item
{
    QV_MEDIA_HEADER h;
    std::vector<uint8_t> data;
    bool afterGap = false; // the first key frame after dropped frames
};

// Completions carry only a status code; the buffer passed is always empty.
void complete(const std::function<void(int, HBuf)> &fn, int code)
{
    if (fn)
        fn(code, HBuf{nullptr, 0});
}

} // namespace

// The worker thread holds a shared pointer to this state, and painted callbacks a weak one, so the
// thread can outlive the MemPlayer that started it.
struct MemPlayer::Impl : std::enable_shared_from_this<MemPlayer::Impl>
{
    std::mutex m;
    std::condition_variable cv;
    std::deque<Item> queue;
    int64_t queuedBytes = 0;
    bool playing = false, stopping = false;
    int mode = 0;
    std::shared_ptr<FrameSink> sink;
    std::thread worker;
    std::function<void(int)> status, decodeMode;
    std::function<void(int, const void *, int)> common;
    bool silence = true;
    int volume = 100;
    bool waitKey = true;  // decoder thread: a new stream is joined at a key frame
    bool gap = false;     // frames were dropped: video is taken again from the next key frame
    FramePtr last; // the picture on screen, for snapshots
    std::string lastDrop;
    // Repeats of lastDrop since it was last logged.
    int dropRun = 0;

    // Decode-thread state.
    VideoDecoder video;
    FrameConverter conv;
    // Decoded frames carry their packet number as timestamp; this map finds the header's seconds
    // again, even when the decoder hands frames out later or reordered.
    std::map<int64_t, uint32_t> seconds; // packet number -> header seconds
    int64_t packetNo = 0;
    int64_t lastSecond = -1;
    bool first = true;
    CodecPtr audioDec;
    uint32_t audioCodec = 0;
    SwrContext *swr = nullptr;
    std::unique_ptr<AudioOut> audio;

    ~Impl() { swr_free(&swr); }

    // From the decoder thread: the counters are shared with InputData's drops.
    void drop(const char *why)
    {
        std::lock_guard<std::mutex> lock(m);
        dropLocked(why);
    }

    // Logs when the reason changes, then on every 250th repeat: 600 drops for one reason log at
    // the 1st, 251st and 501st.
    void dropLocked(const char *why)
    {
        // One line per run of the same fault, so a broken feed cannot flood the log.
        if (lastDrop != why || ++dropRun % 250 == 0) {
            sdkLog(1, "MemPlayer: frame dropped: %s", why);
            lastDrop = why;
            dropRun = 0;
        }
    }

    // The GUI thread silences (and so frees) the output under the mutex; a write only queues.
    void writeAudio(const QByteArray &pcm)
    {
        std::lock_guard<std::mutex> lock(m);
        if (audio)
            audio->write(pcm);
    }

    // Calling the copy without the mutex lets a status callback register or unregister callbacks
    // without deadlocking.
    void emitStatus(int s)
    {
        std::function<void(int)> cb;
        {
            std::lock_guard<std::mutex> lock(m);
            cb = status;
        }
        if (cb)
            cb(s);
    }

    void run(std::shared_ptr<Impl> self);
    void decodeVideo(const Item &it);
    void decodeAudio(const Item &it);
    void stopWorker();
};

// Sets stopping and empties the queue under the lock, then wakes run so it leaves its wait before
// the thread goes to endWorker. Queued frames are discarded, not decoded.
void MemPlayer::Impl::stopWorker()
{
    {
        std::lock_guard<std::mutex> lock(m);
        stopping = true;
        playing = false;
        queue.clear();
        queuedBytes = 0;
    }
    cv.notify_all();
    endWorker(worker);
}

// Holds the mutex except while decoding, so InputData can queue during a decode. stopping is
// tested before the queue, so items still waiting are left behind.
void MemPlayer::Impl::run(std::shared_ptr<Impl> self)
{
    std::unique_lock<std::mutex> lock(m);
    for (;;) {
        cv.wait(lock, [&] { return stopping || !queue.empty(); });
        if (stopping)
            break;
        Item it = std::move(queue.front());
        queue.pop_front();
        queuedBytes -= static_cast<int64_t>(it.data.size());
        lock.unlock();
        if (it.h.frameType == QV_FRAME_AUDIO)
            decodeAudio(it);
        else
            decodeVideo(it);
        lock.lock();
    }
    (void)self; // keeps the state alive while the thread runs
}

void MemPlayer::Impl::decodeVideo(const Item &it)
{
    // InputData admits only H.264 and H.265 video, so anything not H.264 is H.265 here.
    AVCodecID id = it.h.codec == QV_CODEC_H264 ? AV_CODEC_ID_H264 : AV_CODEC_ID_HEVC;
    // A codec change reopens the decoder, forgets old packet numbers and waits for the new
    // stream's first key frame.
    if (video.codec() != id) {
        std::string err;
        if (!video.open(id, it.h.width, it.h.height, 0, &err)) {
            drop("cannot open the decoder");
            return;
        }
        std::lock_guard<std::mutex> lock(m);
        waitKey = true;
        seconds.clear();
    }
    {
        std::lock_guard<std::mutex> lock(m);
        if (waitKey && it.h.frameType != QV_FRAME_I)
            return; // a stream is joined at a key frame
        waitKey = false;
    }
    // After dropped frames the decoder starts afresh: an H.265 key frame that is no fresh start
    // of the stream is refused when taken as the successor of the pictures before the gap.
    if (it.afterGap)
        video.flush();
    PacketPtr pkt(av_packet_alloc());
    if (av_new_packet(pkt.get(), static_cast<int>(it.data.size())) < 0)
        return;
    std::memcpy(pkt->data, it.data.data(), it.data.size());
    // pts counts packets, not time; the callback maps it back through seconds.
    pkt->pts = pkt->dts = packetNo;
    if (it.h.frameType == QV_FRAME_I)
        pkt->flags |= AV_PKT_FLAG_KEY;
    seconds[packetNo++] = it.h.seconds;
    // Only the 64 most recent packet numbers are kept; a frame whose number has gone reports no
    // second.
    while (seconds.size() > 64)
        seconds.erase(seconds.begin());
    int err = video.decode(pkt.get(), [&](const AVFrame *f) {
        auto s = seconds.find(f->best_effort_timestamp != AV_NOPTS_VALUE ? f->best_effort_timestamp : f->pts);
        int64_t sec = s != seconds.end() ? s->second : -1;
        // first is reset by Play. On the first decoded picture, decodeMode(0) and status 9 (mode
        // 1) or 1 go out once; status 10 or 2 goes out once the sink reports that picture painted.
        bool firstNow = first;
        first = false;
        if (firstNow) {
            std::function<void(int)> dm;
            {
                std::lock_guard<std::mutex> lock(m);
                dm = decodeMode;
            }
            if (dm)
                dm(0);
            emitStatus(mode == 1 ? 9 : 1);
        }
        std::shared_ptr<FrameSink> target;
        {
            std::lock_guard<std::mutex> lock(m);
            // last is replaced with a reference to each decoded picture, for SnapshotJpg.
            if (!last)
                last.reset(av_frame_alloc());
            av_frame_unref(last.get());
            av_frame_ref(last.get(), f);
            target = sink;
        }
        if (target) {
            std::function<void()> painted;
            if (firstNow) {
                // A weak pointer, so a sink that keeps the callback does not keep the player state
                // alive.
                std::weak_ptr<Impl> w = weak_from_this();
                int st = mode == 1 ? 10 : 2;
                painted = [w, st] {
                    if (auto d = w.lock())
                        d->emitStatus(st);
                };
            }
            target->post(conv.convert(f, target->wanted()), QString(), std::move(painted));
        }
        // Fires once per change of second, passing it as an int64_t: frames stamped 100, 100 and
        // 101 report 100 and then 101.
        if (sec >= 0 && sec != lastSecond) {
            lastSecond = sec;
            std::function<void(int, const void *, int)> cb;
            {
                std::lock_guard<std::mutex> lock(m);
                cb = common;
            }
            int64_t t = sec;
            if (cb)
                cb(2, &t, static_cast<int>(sizeof t));
        }
    });
    if (err < 0)
        drop("undecodable video");
}

// PCM is taken as 16-bit samples and written straight to the output. Other audio is decoded as
// AAC, resampled to 8 kHz mono 16-bit and written frame by frame.
void MemPlayer::Impl::decodeAudio(const Item &it)
{
    if (it.h.codec == QV_CODEC_PCM) {
        if (it.data.size() % 2)
            return drop("odd PCM length");
        writeAudio(QByteArray(reinterpret_cast<const char *>(it.data.data()), static_cast<int>(it.data.size())));
        return;
    }
    // A change of codec value reopens the decoder and drops the resampler, which is rebuilt from
    // the next decoded frame's layout, format and rate.
    if (!audioDec || audioCodec != it.h.codec) {
        const AVCodec *c = avcodec_find_decoder(AV_CODEC_ID_AAC);
        audioDec.reset(c ? avcodec_alloc_context3(c) : nullptr);
        if (!audioDec || avcodec_open2(audioDec.get(), c, nullptr) < 0) {
            audioDec.reset();
            return drop("cannot open the audio decoder");
        }
        audioCodec = it.h.codec;
        swr_free(&swr);
    }
    PacketPtr pkt(av_packet_alloc());
    if (av_new_packet(pkt.get(), static_cast<int>(it.data.size())) < 0)
        return;
    std::memcpy(pkt->data, it.data.data(), it.data.size());
    if (avcodec_send_packet(audioDec.get(), pkt.get()) < 0)
        return drop("undecodable audio");
    FramePtr f(av_frame_alloc());
    while (avcodec_receive_frame(audioDec.get(), f.get()) == 0) {
        if (!swr) {
            AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
            if (swr_alloc_set_opts2(&swr, &mono, AV_SAMPLE_FMT_S16, 8000, &f->ch_layout,
                                    static_cast<AVSampleFormat>(f->format), f->sample_rate, 0, nullptr) < 0 ||
                swr_init(swr) < 0) {
                swr_free(&swr);
                return drop("audio cannot be converted");
            }
        }
        // swr_get_out_samples gives an upper bound that includes samples the resampler still
        // holds; only the n samples produced, 2 bytes each, are written.
        int out = swr_get_out_samples(swr, f->nb_samples);
        QByteArray pcm(out * 2, Qt::Uninitialized);
        uint8_t *dst[1] = {reinterpret_cast<uint8_t *>(pcm.data())};
        int n = swr_convert(swr, dst, out, const_cast<const uint8_t **>(f->extended_data), f->nb_samples);
        if (n > 0)
            writeAudio(pcm.left(n * 2));
        av_frame_unref(f.get());
    }
}

MemPlayer::MemPlayer() : d(std::make_shared<Impl>()) {}

// The worker is ended here; the Impl itself is freed only when the last shared pointer to it goes.
MemPlayer::~MemPlayer()
{
    d->stopWorker();
}

int MemPlayer::GetPort()
{
    return 0; // players are per instance: the port has no meaning here
}

void MemPlayer::FreePort(int)
{
    d->stopWorker();
}

// Logs up to 32 options, joined by spaces with null entries as empty, and applies none of them.
int MemPlayer::SetPlayOptions(char **options, int count, MPlayCallBack)
{
    std::string text;
    for (int i = 0; options && i < count && i < 32; i++)
        text += std::string(i ? " " : "") + (options[i] ? options[i] : "");
    sdkLog(3, "MemPlayer options: %s", text.c_str());
    return 0;
}

// Stops any previous worker first, so nothing decodes while the state is reset. Closing the
// decoder makes the next frame reopen it and be joined at a key frame. The worker starts even when
// the window has no sink; the result is then -1, and pictures are decoded but shown nowhere.
int MemPlayer::Play(void *renderWindow, int mode, MPlayCallBack)
{
    d->stopWorker();
    std::shared_ptr<FrameSink> sink = sinkOf(renderWindow);
    {
        std::lock_guard<std::mutex> lock(d->m);
        d->sink = sink;
        d->mode = mode == 1 ? 1 : 0;
        d->stopping = false;
        d->playing = true;
        d->first = true;
        d->waitKey = true;
        d->gap = false;
        d->lastSecond = -1;
        // Sound switched on before playing gets its output here.
        if (!d->silence && !d->audio)
            d->audio = std::make_unique<AudioOut>(d->volume);
    }
    d->video.close();
    d->worker = std::thread([d = d] { d->run(d); });
    return sink ? 0 : -1;
}

int MemPlayer::InputData(QV_MEDIA_HEADER *h, char *data, int length)
{
    const char *why = nullptr;
    if (!h || length <= 0 || !data)
        why = "no frame";
    else if (int64_t(length) > MAX_FRAME_BYTES)
        why = "frame too large";
    else if (int64_t(h->length) != int64_t(length))
        why = "length differs from the header";
    else if (h->frameType == QV_FRAME_I || h->frameType == QV_FRAME_P) {
        if (h->codec != QV_CODEC_H264 && h->codec != QV_CODEC_H265)
            why = "unknown video codec";
    } else if (h->frameType == QV_FRAME_AUDIO) {
        if (h->codec != QV_CODEC_PCM && h->codec != QV_CODEC_AAC)
            why = "unknown audio codec";
    } else {
        why = "unknown frame kind";
    }
    std::lock_guard<std::mutex> lock(d->m);
    if (!why && !d->playing)
        return -1; // not playing: frames are not wanted
    if (!why && h->frameType == QV_FRAME_AUDIO && (d->silence || !d->audio))
        return 0; // silenced: nothing to decode
    const bool video = !why && (h->frameType == QV_FRAME_I || h->frameType == QV_FRAME_P);
    // Audio can also meet a full queue and start a gap.
    if (!why && (d->queue.size() >= MAX_QUEUE_FRAMES || d->queuedBytes + length > MAX_QUEUE_BYTES)) {
        why = "decoder behind, queue full";
        d->gap = true;
    } else if (video && d->gap && h->frameType != QV_FRAME_I) {
        // Its references were dropped: video waits for the key frame after the gap.
        why = "decoder behind, queue full";
    }
    if (why) {
        d->dropLocked(why);
        return -1;
    }
    Item it;
    if (video && d->gap) {
        it.afterGap = true;
        d->gap = false;
    }
    it.h = *h;
    it.data.assign(reinterpret_cast<uint8_t *>(data), reinterpret_cast<uint8_t *>(data) + length);
    d->queuedBytes += length;
    d->queue.push_back(std::move(it));
    d->cv.notify_one();
    return 0;
}

// The audio output is freed only after the worker has ended, so no decode writes to it. The
// callback's first member then receives 0.
int MemPlayer::Stop(MPlayCallBack cb)
{
    d->stopWorker();
    {
        std::lock_guard<std::mutex> lock(d->m);
        d->audio.reset();
    }
    // Completions never run inside the call.
    Dispatcher::get().schedule(0, [fn = cb.first] { complete(fn, 0); });
    return 0;
}

void MemPlayer::SetAudioVolume(int volume)
{
    std::lock_guard<std::mutex> lock(d->m);
    // Clamped to 0..100: 150 becomes 100 and -5 becomes 0.
    d->volume = std::max(0, std::min(100, volume));
    if (d->audio)
        d->audio->setVolume(d->volume);
}

int MemPlayer::GetAudioVolume()
{
    std::lock_guard<std::mutex> lock(d->m);
    return d->volume;
}

// Silencing frees the output at once; unsilencing creates it only while playing, and otherwise
// Play creates it.
void MemPlayer::SetAudioPlay(bool silence)
{
    std::lock_guard<std::mutex> lock(d->m);
    d->silence = silence;
    if (silence)
        d->audio.reset();
    else if (d->playing && !d->audio)
        d->audio = std::make_unique<AudioOut>(d->volume);
}

// True means silenced, the flag SetAudioPlay stored.
bool MemPlayer::GetAudioPlay()
{
    std::lock_guard<std::mutex> lock(d->m);
    return d->silence;
}

// The picture is converted under the mutex, since the worker replaces last. Saving runs on the
// Dispatcher, and the callback gets 0 or -1 from saveJpeg.
int MemPlayer::SnapshotJpg(char *pathLatin1, MPlayCallBack cb)
{
    QImage img;
    {
        std::lock_guard<std::mutex> lock(d->m);
        if (d->last)
            img = toImage(d->last.get());
    }
    std::string path = pathLatin1 ? pathLatin1 : "";
    Dispatcher::get().schedule(0, [img, path, fn = cb.first] { complete(fn, saveJpeg(img, path) ? 0 : -1); });
    return 0;
}

void MemPlayer::RegisterStatusCallback(std::function<void(int)> cb)
{
    std::lock_guard<std::mutex> lock(d->m);
    d->status = std::move(cb);
}

void MemPlayer::UnregisterStatusCallback()
{
    RegisterStatusCallback(nullptr);
}

void MemPlayer::RegisterDecodeModeCallBack(std::function<void(int)> cb)
{
    std::lock_guard<std::mutex> lock(d->m);
    d->decodeMode = std::move(cb);
}

void MemPlayer::UnRegisterDecodeModeCallback()
{
    RegisterDecodeModeCallBack(nullptr);
}

// Only kind 2, the per-second callback decodeVideo calls, is stored; other kinds are ignored.
void MemPlayer::RegisterCommonCallback(int kind, std::function<void(int, const void *, int)> cb)
{
    if (kind != 2)
        return;
    std::lock_guard<std::mutex> lock(d->m);
    d->common = std::move(cb);
}

void MemPlayer::UnregisterCommonCallback()
{
    RegisterCommonCallback(2, nullptr);
}
