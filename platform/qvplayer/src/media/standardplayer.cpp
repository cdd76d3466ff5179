// The clip player. One thread per playing clip reads the file, decodes each lens's video,
// converts every picture once to the size shown and posts it to its window, paced by the clip's
// timestamps. libavformat reads through our own reader (a file or the decrypted playlist in
// memory) with a fixed demuxer, so it never opens anything by itself.
#include "StandardPlayer.h"

#include "decoder.h"
#include "dispatcher.h"
#include "framesink.h"
#include "device_input.h"
#include "hls.h"
#include "platform_log.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

using namespace qvemu;
using namespace qvemu::media;

namespace {

using Clock = std::chrono::steady_clock;

// Status codes handed to the callbacks: END_OK for a clip played to its end, END_FAILED for a clip
// that could not start, and RENDER_OK once the main window has painted its first picture.
enum { END_OK = 0, END_FAILED = -1, RENDER_OK = 1 };
const double POSITION_INTERVAL = 0.25; // seconds of clip between two position reports

// One request from Play or MultiPlay. It is moved into the clip's thread, which owns it from then
// on.
struct Job
{
    std::string path; // as the caller gave it
    // Handed to loadHlsClip for playlists. It is empty when the caller passed a null key.
    std::string key;
    bool multi = false;
    // Already clamped to 1..2 by MultiPlay. A video stream belongs to lens k when its stream id
    // equals HLS_LENS_PID plus lensIds[k].
    int lensCount = 1;
    std::vector<int> lensIds;
};

// One decoded video stream and the window its pictures go to.
struct Track
{
    // Stays -1 when no stream was found for this slot, the stream was already taken, or its
    // decoder refused to open. Such a slot is never decoded or shown.
    int stream = -1;
    // May be null, for a slot beyond the windows or a null window. The track is then still decoded
    // but nothing is posted.
    std::shared_ptr<FrameSink> sink;
    VideoDecoder dec;
    FrameConverter conv;
};

} // namespace

// Shared by the player's methods, the clip's thread and queued callbacks. It is always owned
// through a shared_ptr, so shared_from_this is valid.
struct StandardPlayer::Impl : std::enable_shared_from_this<StandardPlayer::Impl>
{
    // Guards every field below, the callbacks and window list included.
    std::mutex m;
    // Woken by Pause, Resume, Seek and stopWorker. The clip's thread sleeps on it while paced,
    // paused or ended.
    std::condition_variable cv;
    std::vector<std::shared_ptr<FrameSink>> sinks;
    EndCallback end;
    PlayPosCallback pos;
    MediaInfoCallback info;
    RenderSuccessCallback render;
    int volume = 100;

    // Commands to the clip's thread, under m.
    uint64_t generation = 0; // one per Play: callbacks of an earlier clip are dropped
    // stopping is set by stopWorker and cleared by start. Each stopWorker also increments
    // generation, so the clip's thread sees over() and callbacks it already queued are dropped.
    bool stopping = false, paused = false;
    // -1 means no seek is pending. Otherwise it holds clip seconds that the thread takes and
    // resets.
    double seekTo = -1;
    std::thread worker;

    int begin(const char *call, const char *path, const char *key, Job job);
    void start(Job job);
    void stopWorker();
    void run(Job job, uint64_t gen);
    void showPicture(const QString &path, uint64_t gen);
    bool playVideo(const Job &job, const QString &path, bool playlist, uint64_t gen);

    // Runs fn on the player lane unless another clip started (or the player went) meanwhile.
    template <typename Fn>
    void notify(uint64_t gen, Fn fn)
    {
        // The lane holds only a weak reference, so a callback still queued after the player is
        // gone does nothing.
        std::weak_ptr<Impl> w = shared_from_this();
        Dispatcher::get().deliver(Lane::Player, [w, gen, fn] {
            auto d = w.lock();
            if (!d)
                return;
            {
                std::lock_guard<std::mutex> lock(d->m);
                // The generation is compared when the callback runs, not when it was queued. A
                // Stop or Play issued in between drops it even though it is already on the lane.
                if (gen != d->generation)
                    return;
            }
            // Runs with m released, so the callback may call back into the player.
            fn(*d);
        });
    }
    template <typename Cb, typename... Args>
    void call(uint64_t gen, Cb Impl::*member, Args... args)
    {
        notify(gen, [member, args...](Impl &d) {
            // The callback is copied under m and called without it, so a concurrent Register or
            // UnRegister cannot change it mid-call.
            Cb cb;
            {
                std::lock_guard<std::mutex> lock(d.m);
                cb = d.*member;
            }
            if (cb)
                cb(args...);
        });
    }
    // Builds the painted hook for FrameSink::post. When the sink runs it, it queues the render
    // callback under the clip's generation, so a stale clip's hook reports nothing.
    std::function<void()> renderedOnce(uint64_t gen)
    {
        std::weak_ptr<Impl> w = shared_from_this();
        return [w, gen] {
            if (auto d = w.lock())
                d->call(gen, &Impl::render, int(RENDER_OK));
        };
    }
};

void StandardPlayer::Impl::stopWorker()
{
    {
        std::lock_guard<std::mutex> lock(m);
        stopping = true;
        generation++;
    }
    cv.notify_all();
    // The flag and notification come first, so a thread blocked in any wait wakes and sees over()
    // before the thread is ended.
    endWorker(worker);
}

// A null or empty path returns -1 before start, so the clip already playing keeps playing.
int StandardPlayer::Impl::begin(const char *call, const char *path, const char *key, Job job)
{
    if (!path || !*path) {
        sdkLog(1, "StandardPlayer: %s without a path", call);
        return -1;
    }
    job.path = path;
    job.key = key ? key : "";
    start(std::move(job));
    return 0;
}

void StandardPlayer::Impl::start(Job job)
{
    stopWorker();
    uint64_t gen;
    {
        std::lock_guard<std::mutex> lock(m);
        stopping = false;
        paused = false;
        seekTo = -1;
        // Read after stopWorker's increment, so the new clip carries the current generation and
        // the previous clip's callbacks are dropped.
        gen = generation;
    }
    std::shared_ptr<Impl> self = shared_from_this();
    // The thread holds a strong reference, so Impl outlives the StandardPlayer until run returns.
    worker = std::thread([self, job = std::move(job), gen] { self->run(job, gen); });
}

void StandardPlayer::Impl::run(Job job, uint64_t gen)
{
    QString path = pathText(job.path);
    QFile f(path);
    QByteArray head;
    if (QFileInfo(path).isFile() && f.open(QIODevice::ReadOnly)) // a pipe or a device would never end
        head = f.read(64);
    f.close();
    // Covers a missing file, a non-file and a zero-byte file alike. Only 64 bytes are read, enough
    // to recognise the formats below.
    if (head.isEmpty()) {
        sdkLog(1, "StandardPlayer: the clip cannot be read (%d bytes of path)", static_cast<int>(job.path.size()));
        return call(gen, &Impl::end, int(END_FAILED));
    }
    // What the file is decides how it is played, not its name.
    if (head.startsWith("\xFF\xD8\xFF"))
        return showPicture(path, gen);
    // A playlist may start with whitespace, or with a UTF-8 byte order mark directly before the
    // tag. A mark followed by whitespace is not recognised, because trimmed does not remove the
    // mark.
    bool playlist = head.trimmed().startsWith("#EXTM3U") || head.startsWith("\xEF\xBB\xBF#EXTM3U");
    // playVideo returns true on a stop as well, so the end callback fires only on a setup failure
    // or from inside playVideo.
    if (!playVideo(job, path, playlist, gen))
        call(gen, &Impl::end, int(END_FAILED));
}

// A still picture is reported with duration 0 and fps 0 and posted once, to the first window only.
// No end callback follows on success.
void StandardPlayer::Impl::showPicture(const QString &path, uint64_t gen)
{
    QImageReader reader(path, "jpeg");
    QImage img = reader.read();
    if (img.isNull()) {
        sdkLog(1, "StandardPlayer: picture not readable: %s", reader.errorString().toUtf8().constData());
        return call(gen, &Impl::end, int(END_FAILED));
    }
    call(gen, &Impl::info, img.width(), img.height(), 0.0, 0.0);
    std::shared_ptr<FrameSink> sink;
    {
        std::lock_guard<std::mutex> lock(m);
        sink = sinks.empty() ? nullptr : sinks[0];
    }
    if (sink)
        sink->post(img.convertToFormat(QImage::Format_RGB32), QString(), renderedOnce(gen));
}

bool StandardPlayer::Impl::playVideo(const Job &job, const QString &path, bool playlist, uint64_t gen)
{
    std::string err;
    std::unique_ptr<QIODevice> device;
    // Used as the duration only when the container reports none.
    double listed = 0; // the playlist's own length
    if (playlist) {
        HlsPlaylist pl;
        QByteArray ts;
        // The playlist's clip is loaded with the key into memory as transport stream bytes, so it
        // is read from a buffer, never from disk.
        if (!parseHlsPlaylist(path, &pl, &err) || !loadHlsClip(pl, job.key, &ts, &err)) {
            sdkLog(1, "StandardPlayer: playlist refused: %s", err.c_str());
            return false;
        }
        listed = pl.seconds;
        auto buffer = std::make_unique<QBuffer>();
        buffer->setData(ts);
        device = std::move(buffer);
    } else {
        device = std::make_unique<QFile>(path);
    }
    if (!device->open(QIODevice::ReadOnly)) {
        sdkLog(1, "StandardPlayer: the clip cannot be opened");
        return false;
    }
    DeviceInput in;
    if (!in.open(std::move(device), playlist ? "mpegts" : "mp4", &err)) {
        sdkLog(1, "StandardPlayer: not a playable clip: %s", err.c_str());
        return false;
    }
    AVFormatContext *fc = in.fc;

    // Which stream goes to which window.
    std::vector<int> videos;
    for (unsigned i = 0; i < fc->nb_streams; i++)
        if (fc->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
            videos.push_back(static_cast<int>(i));
    std::vector<std::shared_ptr<FrameSink>> windows;
    {
        std::lock_guard<std::mutex> lock(m);
        windows = sinks;
    }
    // Play always gets one track. MultiPlay gets up to lensCount tracks, but no more than there
    // are windows. For example, lensCount 2 with one window gives one track, and no windows gives
    // none, which fails below.
    size_t wanted = job.multi ? std::min<size_t>(std::max(1, job.lensCount), windows.size()) : 1;
    std::vector<Track> tracks(wanted);
    std::map<int, size_t> trackOf; // stream -> track
    for (size_t k = 0; k < wanted; k++) {
        int stream = -1;
        // Lens tags are tried first. When two streams carry the same tag, the later one wins.
        if (job.multi && k < job.lensIds.size())
            for (int v : videos)
                if (fc->streams[v]->id == HLS_LENS_PID + job.lensIds[k])
                    stream = v;
        // Without a match, slot k takes the k-th video stream. For example, slot 1 takes the
        // second video stream.
        if (stream < 0 && k < videos.size())
            stream = videos[k]; // no lens tags: streams in order
        // One stream is never decoded into two windows: the second slot is left unused.
        if (stream < 0 || trackOf.count(stream))
            continue;
        const AVCodecParameters *par = fc->streams[stream]->codecpar;
        if (!tracks[k].dec.open(par->codec_id, par->width, par->height, 0, &err, par)) {
            sdkLog(1, "StandardPlayer: video stream cannot be decoded: %s", err.c_str());
            continue;
        }
        tracks[k].stream = stream;
        tracks[k].sink = k < windows.size() ? windows[k] : nullptr;
        trackOf[stream] = k;
    }
    if (trackOf.empty()) {
        sdkLog(1, "StandardPlayer: the clip has no video to show");
        return false;
    }
    size_t mainTrack = 0; // the first window that shows something: render success and seeking follow it
    // This ends because trackOf is not empty, so at least one slot holds a stream.
    while (tracks[mainTrack].stream < 0)
        mainTrack++;
    const AVStream *first = fc->streams[tracks[mainTrack].stream];
    // Every timestamp has the start time subtracted, so clip seconds begin at 0.
    double start = fc->start_time != AV_NOPTS_VALUE ? fc->start_time / double(AV_TIME_BASE) : 0;
    // Containers give microseconds. For example, 12500000 becomes 12.5 seconds.
    double duration = fc->duration > 0 ? fc->duration / double(AV_TIME_BASE) : listed;
    double fps = first->avg_frame_rate.num > 0 ? av_q2d(first->avg_frame_rate) : 0;
    call(gen, &Impl::info, first->codecpar->width, first->codecpar->height, duration, fps);

    // Key frames seen so far (transport streams have no index): clip seconds -> byte position.
    std::map<double, int64_t> keys;
    // A picture at clip second s is due at zero plus s. Pauses push zero forward, and seeks reset
    // it.
    Clock::time_point zero = Clock::now(); // when position 0 was (or would have been) shown
    // skipUntil of -1 drops nothing.
    double position = 0, skipUntil = -1, nextReport = 0;
    // rendered makes the render callback fire at most once per clip, and seeks do not re-arm it.
    bool rendered = false, ended = false;
    PacketPtr pkt(av_packet_alloc());
    auto since = [](double s) { return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s)); };

    // Under m: this clip is over (stopped, or another one started from one of its callbacks).
    auto over = [&] { return stopping || gen != generation; };
    // Waits out a pause (a seek or a stop ends it too); the clip's clock stands still meanwhile.
    auto waitPaused = [&](std::unique_lock<std::mutex> &l) {
        Clock::time_point pausedAt = Clock::now();
        cv.wait(l, [&] { return over() || !paused || seekTo >= 0; });
        zero += Clock::now() - pausedAt;
    };
    // Held at the top of each turn and released around reading and decoding, so commands never
    // wait on I/O.
    std::unique_lock<std::mutex> lock(m);
    for (;;) {
        if (over())
            return true;
        if (seekTo >= 0) {
            // The target is clamped to 0..duration, or only to be at least 0 when the duration is
            // unknown.
            double target = std::max(0.0, duration > 0 ? std::min(seekTo, duration) : seekTo);
            seekTo = -1;
            lock.unlock();
            int r;
            if (playlist) {
                // The keys map only knows key frames already read. The seek lands on the latest
                // one at or before the target, else on byte 0. For example, with keys {0 s: 188, 4
                // s: 90000}, a seek to 6 s reads from byte 90000 and drops pictures until 5.999 s.
                auto k = keys.upper_bound(target);
                int64_t at = k == keys.begin() ? 0 : std::prev(k)->second;
                r = av_seek_frame(fc, -1, at, AVSEEK_FLAG_BYTE);
            } else {
                // A time seek on the main stream goes backward to the key frame before it. The
                // target plus start is converted to AV_TIME_BASE units and then to the stream's
                // time base.
                const AVStream *st = first;
                r = av_seek_frame(fc, st->index, av_rescale_q(int64_t((target + start) * AV_TIME_BASE),
                                                              AV_TIME_BASE_Q, st->time_base),
                                  AVSEEK_FLAG_BACKWARD);
            }
            if (r < 0)
                sdkLog(1, "StandardPlayer: seek failed: %s", avError(r).c_str());
            // Drops pictures still buffered from before the seek.
            for (Track &t : tracks)
                t.dec.flush();
            // The 1 ms margin keeps a picture stamped exactly at the target from being dropped by
            // rounding.
            skipUntil = target - 0.001;
            position = target;
            nextReport = target;
            // Makes the target due right now.
            zero = Clock::now() - since(target);
            // A seek after the end replays from the target.
            ended = false;
            lock.lock();
            continue;
        }
        if (ended) {
            // A spurious wakeup only repeats the checks above.
            cv.wait(lock); // the clip stays on its last picture until a seek or a stop
            continue;
        }
        if (paused) {
            waitPaused(lock);
            continue;
        }
        lock.unlock();
        int r = av_read_frame(fc, pkt.get());
        bool interrupted = false;
        // Shows one decoded picture at its time; waits (pause, seek and stop end the wait).
        auto show = [&](Track &t, const AVFrame *f) {
            // Once a seek or stop has arrived, the rest of this packet's pictures are passed over,
            // and the loop's top handles the command.
            if (interrupted)
                return;
            const AVStream *st = fc->streams[t.stream];
            int64_t ts = f->best_effort_timestamp != AV_NOPTS_VALUE ? f->best_effort_timestamp : f->pts;
            // A picture without a timestamp takes the current position, so it is due at once.
            double sec = ts != AV_NOPTS_VALUE ? ts * av_q2d(st->time_base) - start : position;
            if (sec < skipUntil)
                return; // decoded only to reach the seek target
            std::unique_lock<std::mutex> l(m);
            for (;;) {
                if (over() || seekTo >= 0) {
                    interrupted = true;
                    return;
                }
                if (paused) {
                    waitPaused(l);
                    continue;
                }
                // A late picture is shown immediately, never dropped, so a slow machine plays
                // slower rather than skipping.
                if (Clock::now() >= zero + since(sec))
                    break;
                cv.wait_until(l, zero + since(sec));
            }
            l.unlock();
            // The position moves backwards only through a seek. With two tracks, the further one
            // counts.
            position = std::max(position, sec);
            if (t.sink) {
                std::function<void()> painted;
                // Only the main track's first posted picture carries the render hook.
                if (!rendered && &t == &tracks[mainTrack]) {
                    rendered = true;
                    painted = renderedOnce(gen);
                }
                // Each picture is converted to the size its own window asks for.
                t.sink->post(t.conv.convert(f, t.sink->wanted()), QString(), std::move(painted));
            }
            if (position >= nextReport) {
                nextReport = position + POSITION_INTERVAL;
                call(gen, &Impl::pos, position);
            }
        };
        // Any read failure is treated as the clip's end.
        if (r < 0) {
            // The end: the pictures still inside the decoders, then the end callback.
            for (Track &t : tracks)
                if (t.stream >= 0)
                    t.dec.decode(nullptr, [&](const AVFrame *f) { show(t, f); });
            lock.lock();
            // A seek or stop arrived while draining, so the end is not reported and the loop
            // handles the command.
            if (interrupted)
                continue;
            if (!over()) {
                // From here the thread waits on its last picture until a seek or stop.
                ended = true;
                call(gen, &Impl::end, int(END_OK));
            }
            continue;
        }
        auto it = trackOf.find(pkt->stream_index);
        if (it != trackOf.end()) {
            Track &t = tracks[it->second];
            // Only the main track's key frames are recorded, and only those with both a byte
            // position and a timestamp.
            if (playlist && (pkt->flags & AV_PKT_FLAG_KEY) && it->second == mainTrack && pkt->pos >= 0 &&
                pkt->pts != AV_NOPTS_VALUE)
                keys.emplace(pkt->pts * av_q2d(fc->streams[pkt->stream_index]->time_base) - start, pkt->pos);
            if (t.dec.decode(pkt.get(), [&](const AVFrame *f) { show(t, f); }) < 0)
                sdkLog(2, "StandardPlayer: a picture could not be decoded");
        }
        // Frees the packet's data so the same packet can be reused for the next read.
        av_packet_unref(pkt.get());
        lock.lock();
    }
}

StandardPlayer::StandardPlayer(void **windows, int count) : d(std::make_shared<Impl>())
{
    // At most two windows are kept. Null windows stay as null entries, so entry k still matches
    // lens k.
    for (int i = 0; windows && i < count && i < 2; i++)
        d->sinks.push_back(windows[i] ? sinkOf(windows[i]) : nullptr);
}

StandardPlayer::~StandardPlayer()
{
    // Queued callbacks that outlive this object are dropped by the generation check or by a failed
    // weak lock.
    d->stopWorker();
}

int StandardPlayer::Play(const char *path, int, int, const char *key)
{
    return d->begin("Play", path, key, Job());
}

// A null lensIds leaves the streams to be taken in order.
int StandardPlayer::MultiPlay(const char *path, int, int lensCount, int *lensIds, int, const char *key)
{
    Job job;
    job.multi = true;
    job.lensCount = std::max(1, std::min(2, lensCount));
    for (int i = 0; lensIds && i < job.lensCount; i++)
        job.lensIds.push_back(lensIds[i]);
    return d->begin("MultiPlay", path, key, std::move(job));
}

int StandardPlayer::Pause()
{
    {
        std::lock_guard<std::mutex> lock(d->m);
        // This toggles, so a second Pause resumes playback.
        d->paused = !d->paused;
    }
    d->cv.notify_all();
    return 0;
}

int StandardPlayer::Resume()
{
    {
        std::lock_guard<std::mutex> lock(d->m);
        d->paused = false;
    }
    d->cv.notify_all();
    return 0;
}

int StandardPlayer::Stop()
{
    d->stopWorker();
    return 0;
}

// An infinite or NaN target is refused, and a negative one becomes 0. When no clip is running, the
// next start clears the request.
int StandardPlayer::Seek(double seconds)
{
    if (!std::isfinite(seconds)) {
        sdkLog(1, "StandardPlayer: seek to a position that is not a number ignored");
        return -1;
    }
    {
        std::lock_guard<std::mutex> lock(d->m);
        // Only the latest request counts, because a pending seek is overwritten.
        d->seekTo = std::max(0.0, seconds);
    }
    d->cv.notify_all();
    return 0;
}

int StandardPlayer::SetVolume(int volume)
{
    std::lock_guard<std::mutex> lock(d->m);
    // The volume is clamped to 0..100. For example, 150 is stored as 100.
    d->volume = std::max(0, std::min(100, volume));
    return 0;
}

// After the clip stops, all four callbacks are cleared. Anything still queued for the current
// generation then finds an empty callback and does nothing.
void StandardPlayer::Destroy(int)
{
    d->stopWorker();
    std::lock_guard<std::mutex> lock(d->m);
    d->end = nullptr;
    d->pos = nullptr;
    d->info = nullptr;
    d->render = nullptr;
}

// Generates Get, Register and UnRegister for one callback. All of them run under m, which pairs
// with the copy made in call.
#define QV_STANDARD_CALLBACK(Name, Type, field)                 \
    StandardPlayer::Type StandardPlayer::Get##Name##Callback()  \
    {                                                           \
        std::lock_guard<std::mutex> lock(d->m);                 \
        return d->field;                                        \
    }                                                           \
    void StandardPlayer::Register##Name##Callback(Type cb)      \
    {                                                           \
        std::lock_guard<std::mutex> lock(d->m);                 \
        d->field = std::move(cb);                               \
    }                                                           \
    void StandardPlayer::UnRegister##Name##Callback()           \
    {                                                           \
        Register##Name##Callback(nullptr);                      \
    }

QV_STANDARD_CALLBACK(End, EndCallback, end)
QV_STANDARD_CALLBACK(PlayPos, PlayPosCallback, pos)
QV_STANDARD_CALLBACK(MediaInfo, MediaInfoCallback, info)
QV_STANDARD_CALLBACK(RenderSuccess, RenderSuccessCallback, render)
