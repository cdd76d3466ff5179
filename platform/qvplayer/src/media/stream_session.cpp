#include "stream_session.h"

#include "camera_view.h"
#include "platform_log.h"

#include <QDateTime>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace qvemu {
namespace media {

using Clock = std::chrono::steady_clock;

namespace {

// The emulated cameras send their middle stream as H.265, the others as H.264.
Codec codecOf(int streamId)
{
    return streamId == 101 ? Codec::H265 : Codec::H264;
}

// Where a camera's stream is now, in frames: its clock runs with the wall clock, each camera
// at its own phase, so a player joins it somewhere inside a GOP, as it would a real camera.
int64_t cameraFrameNow(const std::string &camera, int fps)
{
    uint32_t phase = 2166136261u;
    for (unsigned char c : camera)
        phase = (phase ^ c) * 16777619u;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::system_clock::now().time_since_epoch()).count();
    return ms * fps / 1000 + phase % 100000;
}

} // namespace

int64_t parseTime14(const std::string &t)
{
    if (t.size() != 14 || t.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    std::tm tm{};
    tm.tm_year = std::stoi(t.substr(0, 4)) - 1900;
    tm.tm_mon = std::stoi(t.substr(4, 2)) - 1;
    tm.tm_mday = std::stoi(t.substr(6, 2));
    tm.tm_hour = std::stoi(t.substr(8, 2));
    tm.tm_min = std::stoi(t.substr(10, 2));
    tm.tm_sec = std::stoi(t.substr(12, 2));
    if (tm.tm_mon > 11 || tm.tm_mday < 1 || tm.tm_mday > 31 || tm.tm_hour > 23 || tm.tm_min > 59 ||
        tm.tm_sec > 59)
        return -1;
    return static_cast<int64_t>(timegm(&tm)); // the camera's wall clock, no zone applied
}

StreamSession::StreamSession(Options o, SessionEvents e)
    : opt(std::move(o)), ev(std::move(e)), alive(std::make_shared<std::atomic<bool>>(true))
{
    if (opt.lensIds.empty())
        opt.lensIds.push_back(0);
    labelText = QString::fromStdString(opt.label);
    lenses.resize(opt.lensIds.size());
    worker = std::thread([this] { run(); });
}

StreamSession::~StreamSession()
{
    *alive = false;
    {
        std::lock_guard<std::mutex> lock(m);
        stopping = true;
    }
    cv.notify_all();
    worker.join();
    for (Lens &l : lenses)
        l.rec.abandon();
}

bool StreamSession::load(int streamId)
{
    for (size_t i = 0; i < lenses.size(); i++) {
        int id = opt.kind == Aov ? AOV_STREAM : streamId;
        StreamSpec spec = streamSpec(id, opt.lensIds[i] % 8, codecOf(streamId));
        std::shared_ptr<const Clip> clip = loadClip(spec);
        std::string err;
        if (!clip || !lenses[i].dec.open(codecId(spec.codec), spec.width, spec.height, 1, &err)) {
            sdkLog(1, "stream %d lens %d cannot start %s", streamId, opt.lensIds[i], err.c_str());
            return false;
        }
        lenses[i].clip = clip;
        lenses[i].lastIndex = -1;
        lenses[i].rec.abandon();
    }
    opt.streamId = streamId;
    return true;
}

void StreamSession::pause()
{
    std::lock_guard<std::mutex> lock(m);
    paused = true;
}

void StreamSession::resume()
{
    {
        std::lock_guard<std::mutex> lock(m);
        paused = false;
        announce11 = opt.kind == History;
    }
    cv.notify_all();
}

void StreamSession::seek(int64_t seconds)
{
    {
        std::lock_guard<std::mutex> lock(m);
        seekTo = seconds;
        announce11 = opt.kind == History;
    }
    cv.notify_all();
}

void StreamSession::step()
{
    {
        std::lock_guard<std::mutex> lock(m);
        stepOnce = true;
    }
    cv.notify_all();
}

void StreamSession::setSpeed(double factor)
{
    std::lock_guard<std::mutex> lock(m);
    speed = factor >= 0.125 && factor <= 16 ? factor : 1.0;
}

void StreamSession::changeStream(int streamId)
{
    {
        std::lock_guard<std::mutex> lock(m);
        newStream = streamId;
    }
    cv.notify_all();
}

QImage StreamSession::snapshot(size_t lens)
{
    std::lock_guard<std::mutex> lock(m);
    if (lens >= lenses.size() || !lenses[lens].last)
        return QImage();
    QImage image = toImage(lenses[lens].last.get());
    if (opt.kind != History)
        applyCameraView(&image, cameraView(opt.viewKey));
    return image;
}

bool StreamSession::startRecord(const std::vector<std::string> &paths)
{
    std::lock_guard<std::mutex> lock(m);
    if (paths.size() < lenses.size())
        return false;
    skipMissed(Clock::now()); // the file starts with the camera's present, not a late backlog
    for (size_t i = 0; i < lenses.size(); i++) {
        Lens &l = lenses[i];
        std::string err;
        if (!l.clip || !l.rec.open(paths[i], codecId(l.clip->spec.codec), l.clip->spec.width,
                                   l.clip->spec.height, l.clip->spec.fps, l.clip->extradata, &err)) {
            sdkLog(1, "recording cannot start: %s", err.c_str());
            for (Lens &o : lenses)
                o.rec.abandon();
            return false;
        }
        l.recFrames = 0;
    }
    return true;
}

bool StreamSession::stopRecord()
{
    std::lock_guard<std::mutex> lock(m);
    skipMissed(Clock::now()); // the pictures a late thread still owes the file
    bool ok = true, any = false;
    for (Lens &l : lenses) {
        if (!l.rec.isOpen())
            continue;
        any = true;
        ok = l.rec.close() && ok;
    }
    return any && ok;
}

bool StreamSession::recording()
{
    std::lock_guard<std::mutex> lock(m);
    return !lenses.empty() && lenses[0].rec.isOpen();
}

void StreamSession::run()
{
    // A little below the GUI thread: on a machine short of CPU a wall's players all keep
    // decoding, and the GUI thread, one among them, must still paint what they hand over.
    const id_t self = static_cast<id_t>(syscall(SYS_gettid));
    errno = 0;
    const int level = getpriority(PRIO_PROCESS, self);
    if (errno == 0)
        setpriority(PRIO_PROCESS, self, std::min(19, level + 4));
    if (!load(opt.streamId))
        return;
    int fps = lenses[0].clip->spec.fps;
    if (opt.kind == History) {
        if (opt.end <= opt.start)
            opt.end = opt.start - opt.start % 86400 + 86399; // to the end of that day
        recFrame = opt.start * fps;
    } else if (opt.kind == Live) {
        recFrame = cameraFrameNow(opt.viewKey.empty() ? opt.label : opt.viewKey, fps);
    }
    std::unique_lock<std::mutex> lock(m);
    next = Clock::now();
    while (!stopping) {
        bool due = !paused && !ended && Clock::now() >= next;
        if (!due && !stepOnce && seekTo < 0 && newStream == 0) {
            if (paused || ended)
                cv.wait(lock);
            else
                cv.wait_until(lock, next);
            continue;
        }
        if (newStream) {
            int id = newStream;
            newStream = 0;
            if (!load(id))
                return;
            fps = lenses[0].clip->spec.fps;
        }
        if (seekTo >= 0) {
            int64_t t = std::max(opt.start, std::min(opt.end, seekTo));
            seekTo = -1;
            recFrame = t * fps;
            lastSecond = -1;
            ended = false;
            next = Clock::now();
            if (paused)
                continue; // shown on continue or step
        }
        bool stepping = stepOnce;
        stepOnce = false;
        if (ended)
            continue;
        produce();
        // Events run unlocked: a callback may well call back into the player.
        std::vector<std::function<void()>> events;
        events.swap(pending);
        lock.unlock();
        for (auto &fn : events)
            fn();
        lock.lock();
        double interval = 1.0 / fps / (stepping ? 1.0 : speed);
        next += std::chrono::microseconds(static_cast<int64_t>(interval * 1e6));
        if (opt.kind != History) {
            catchUp(Clock::now());
        } else if (Clock::now() - next > std::chrono::seconds(1)) {
            next = Clock::now(); // recorded video plays on from where it is, slower
        }
    }
}

// With the lock held. A camera's pictures depend on every one before them back to the key
// frame, so a thread that falls behind (a machine short of CPU) keeps decoding its GOP in
// order, back to back, and never idles: once the camera has sent a newer key frame, it leaves
// the rest of the old GOP and goes on from that key frame. A starved thread thus shows the
// first part of every GOP, lagging at most one GOP, and every tile gets its share of the CPU:
// they slow down alike instead of some waiting for the next key frame while others run.
void StreamSession::catchUp(Clock::time_point now)
{
    if (paused || lenses.empty() || !lenses[0].clip || now <= next)
        return;
    const auto interval = std::chrono::microseconds(static_cast<int64_t>(1e6 / lenses[0].clip->spec.fps / speed));
    if (interval.count() <= 0)
        return;
    const int64_t present = recFrame + (now - next) / interval; // the camera's picture now
    const int64_t n = static_cast<int64_t>(lenses[0].clip->packets.size());
    const int64_t key = present - present % n % lenses[0].clip->spec.gop;
    if (key > recFrame)
        skipTo(key, interval);
}

// With the lock held: the pictures before `frame` are passed over unshown (a recording still
// gets them), and the pace goes on from when `frame` was due.
void StreamSession::skipTo(int64_t frame, std::chrono::microseconds interval)
{
    const int64_t missed = frame - recFrame;
    if (missed <= 0)
        return;
    for (Lens &l : lenses) {
        if (!l.rec.isOpen())
            continue;
        const int64_t n = static_cast<int64_t>(l.clip->packets.size());
        for (int64_t f = recFrame; f < frame; f++)
            l.rec.write(l.clip->packets[f % n].get(), l.recFrames++);
    }
    recFrame = frame;
    next += missed * interval;
}

// With the lock held. A live camera keeps sending while this thread is late: the pictures
// due before `now` are passed over unshown, but a recording still gets every one of them, so
// it spans the time it was on.
void StreamSession::skipMissed(Clock::time_point now)
{
    if (opt.kind == History || paused || lenses.empty() || !lenses[0].clip)
        return;
    const auto interval = std::chrono::microseconds(static_cast<int64_t>(1e6 / lenses[0].clip->spec.fps / speed));
    if (interval.count() <= 0 || now <= next)
        return;
    skipTo(recFrame + (now - next) / interval, interval);
}

// Runs on the session thread with the lock held.
void StreamSession::produce()
{
    int fps = lenses[0].clip->spec.fps;
    // A live stream joined inside a GOP shows nothing until its next key frame: a decoder
    // cannot start anywhere else. (History seeks decode from the key frame before.)
    if (opt.kind == Live && lenses[0].lastIndex < 0 &&
        recFrame % static_cast<int64_t>(lenses[0].clip->packets.size()) % lenses[0].clip->spec.gop != 0) {
        for (Lens &l : lenses) // a recording still gets the camera's every picture
            if (l.rec.isOpen())
                l.rec.write(l.clip->packets[recFrame % static_cast<int64_t>(l.clip->packets.size())].get(),
                            l.recFrames++);
        recFrame++;
        return;
    }
    bool first = firstFrame;
    firstFrame = false;
    bool say11 = announce11;
    announce11 = false;
    // The first-picture status goes out before the picture is posted, so it always precedes
    // the render status that the widget's paint triggers.
    if (first && ev.status)
        pending.push_back([status = ev.status, st = opt.kind == History ? 9 : 1] { status(st); });
    for (size_t i = 0; i < lenses.size(); i++) {
        Lens &l = lenses[i];
        int n = static_cast<int>(l.clip->packets.size());
        int idx = static_cast<int>(recFrame % n);
        int from = (l.lastIndex >= 0 && (l.lastIndex + 1) % n == idx) ? idx : l.clip->keyBefore(idx);
        if (from != idx || l.lastIndex < 0)
            l.dec.flush();
        for (int k = from; k <= idx; k++) {
            const AVPacket *pkt = l.clip->packets[k].get();
            l.dec.decode(pkt, [&](const AVFrame *f) {
                if (k != idx)
                    return;
                if (!l.last)
                    l.last.reset(av_frame_alloc());
                av_frame_unref(l.last.get());
                av_frame_ref(l.last.get(), f);
            });
        }
        l.lastIndex = idx;
        if (l.rec.isOpen())
            l.rec.write(l.clip->packets[idx].get(), l.recFrames++);
        if (i < opt.sinks.size() && opt.sinks[i] && l.last) {
            QImage img = l.conv.convert(l.last.get(), opt.sinks[i]->wanted());
            if (opt.kind != History)
                l.view.apply(&img, cameraView(opt.viewKey));
            std::function<void()> painted;
            if (i == 0 && (first || say11)) {
                auto a = alive;
                auto status = ev.status;
                bool history = opt.kind == History;
                painted = [a, status, first, history] {
                    if (!*a || !status)
                        return;
                    if (first)
                        status(history ? 10 : 2);
                    if (history)
                        status(11);
                };
            }
            QString label = labelText; // shared, not built again for every picture
            if (opt.kind == History)
                label += " " + QDateTime::fromSecsSinceEpoch(recFrame / fps, Qt::UTC).toString("yyyy-MM-dd hh:mm:ss");
            pending.push_back([sink = opt.sinks[i], img, label, painted = std::move(painted)]() mutable {
                sink->post(img, label, std::move(painted));
            });
        }
    }
    int64_t second = recFrame / fps;
    if (opt.kind == History && second != lastSecond && ev.frameTime) {
        lastSecond = second;
        pending.push_back([fn = ev.frameTime, second] { fn(second); });
    }
    // The always-on time is how long the camera has been in always-on mode: the tile shows it
    // in its dormancy box as a running duration.
    if (opt.kind == Aov && ev.aovTime)
        pending.push_back([fn = ev.aovTime, t = static_cast<uint32_t>(recFrame / fps)] { fn(t); });
    recFrame++;
    if (opt.kind == History && recFrame > opt.end * fps)
        ended = true; // the span's last second has been shown
}

} // namespace media
} // namespace qvemu
