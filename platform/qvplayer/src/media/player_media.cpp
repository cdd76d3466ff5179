// QVPlayer's media calls and AovPlayer. Every call goes through the cloud seam like the
// login: it is journalled, can be faulted or held, and answers once, later, on the player
// lane. Streams start and stop in the answer's apply step, outside the cloud lock.
#include "player_media.h"

#include "QVPlayer.h"
#include "emu_cloud.h"
#include "platform_log.h"


using namespace qvemu;
using namespace qvemu::media;

namespace qvemu {

// Joins any running clip export before the members go away, because the export thread holds a raw
// pointer to this object and would otherwise touch freed memory.
MediaCore::~MediaCore()
{
    stopCrop();
}

// Leaves the session null; a second call finds nothing and does nothing.
void MediaCore::stopSession()
{
    std::unique_ptr<StreamSession> old;
    {
        std::lock_guard<std::mutex> lock(m);
        old = std::move(session);
    }
    old.reset(); // joins the stream thread, outside the lock its events take
}

// Raises the cancel flag that the export loop checks while it sleeps between seconds, waits for
// the thread, then lowers the flag so the next export does not start cancelled. With no thread
// running it only toggles the flag.
void MediaCore::stopCrop()
{
    cropCancel = true;
    if (cropThread.joinable())
        cropThread.join();
    cropCancel = false;
}

// Copies the callback under the lock and queues it on the player lane, so user code never runs
// with m held or on the stream thread.
void MediaCore::emitStatus(int s)
{
    QVStatusCallback cb;
    {
        std::lock_guard<std::mutex> lock(m);
        cb = status;
    }
    if (cb)
        Dispatcher::get().deliver(Lane::Player, [cb, s] { cb(s); });
}

// Kind 2 matches the only kind RegisterCommonCallback accepts. The callback gets a pointer to the
// lambda's own copy of t, which lives for the whole call, and its size of 8.
void MediaCore::emitFrameTime(int64_t t)
{
    QVCommonCallback cb;
    {
        std::lock_guard<std::mutex> lock(m);
        cb = common;
    }
    if (cb)
        Dispatcher::get().deliver(Lane::Player, [cb, t] { cb(2, &t, static_cast<int>(sizeof t)); });
}

void MediaCore::emitAovTime(uint32_t t)
{
    AovTimeCallback cb;
    {
        std::lock_guard<std::mutex> lock(m);
        cb = aov;
    }
    if (cb)
        cb(t); // from the stream thread, as the always-on time may come
}

// The callbacks hold the core weakly. The core owns the session and the session keeps these
// callbacks, so a strong pointer would keep the core alive forever. Once the core is gone, events
// are dropped.
SessionEvents MediaCore::events(const std::shared_ptr<MediaCore> &self)
{
    std::weak_ptr<MediaCore> w = self;
    SessionEvents e;
    e.status = [w](int s) {
        if (auto c = w.lock())
            c->emitStatus(s);
    };
    e.frameTime = [w](int64_t t) {
        if (auto c = w.lock())
            c->emitFrameTime(t);
    };
    e.aovTime = [w](uint32_t t) {
        if (auto c = w.lock())
            c->emitAovTime(t);
    };
    return e;
}

} // namespace qvemu

namespace {

// Codes handed to playerResult: 0 accepted, -1 refused or nothing to act on, -2 camera not
// reachable.
enum { RESULT_OK = 0, NOT_READY = -1, OFFLINE = -2 };

// Logged in and the camera reachable: 0, else the refusal code. Runs under the cloud lock.
int readiness(QVPlayer *p)
{
    std::string sn = playerTarget(p);
    if (sn.empty())
        return NOT_READY;
    // Only "online" and "dormancy" count as reachable; every other status gives OFFLINE.
    std::string st = Cloud::get().statusOf(sn);
    return st == "online" || st == "dormancy" ? RESULT_OK : OFFLINE;
}

// Empty for a null array, a count below 1 or above QV_MAX_LENS. Callers treat an empty list as
// NOT_READY.
std::vector<int> lensList(const int *ids, int count)
{
    std::vector<int> out;
    if (!ids || count < 1 || count > QV_MAX_LENS)
        return out;
    out.assign(ids, ids + count);
    return out;
}

// Adds "_<lensId>" before the extension of the last path part. With lens 3, "/tmp/a.jpg" becomes
// "/tmp/a_3.jpg". "/tmp.d/a" has its dot before the slash, so it becomes "/tmp.d/a_3".
std::string withLens(const std::string &path, int lensId)
{
    size_t dot = path.find_last_of('.');
    size_t slash = path.find_last_of('/');
    std::string tag = "_" + std::to_string(lensId);
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return path + tag;
    return path.substr(0, dot) + tag + path.substr(dot);
}

// The handler checks readiness under the cloud lock. Only an accepted answer gets an apply step,
// and that step replaces the session outside the lock when the answer is delivered.
void startStream(QVPlayer *p, StreamSession::Kind kind, int streamId, std::vector<int> lenses, int64_t start,
                 int64_t end, const char *call, const std::string &args, QVPlayerCallback cb)
{
    std::shared_ptr<MediaCore> core = p->media()->core;
    std::weak_ptr<MediaCore> w = core;
    std::string label = recordSerial(p) + " ch" + std::to_string(p->channel) + " " + std::to_string(streamId);
    Cloud::get().call(call, args, Lane::Player, true, [p, w, kind, streamId, lenses, start, end, label] {
        // An empty lens list is refused before readiness is asked. History also needs a
        // non-negative start.
        int r = lenses.empty() ? NOT_READY : readiness(p);
        if (r == RESULT_OK && kind == StreamSession::History && start < 0)
            r = NOT_READY;
        Answer a = playerResult(r);
        if (r != RESULT_OK)
            return a;
        // Read here under the cloud lock, because the apply step runs later without it.
        const std::string viewKey = playerTarget(p);
        a.apply = [w, kind, streamId, lenses, start, end, label, viewKey] {
            auto c = w.lock();
            if (!c)
                return;
            StreamSession::Options o;
            o.kind = kind;
            o.streamId = streamId;
            o.lensIds = lenses;
            o.start = start;
            o.end = end;
            o.label = label;
            o.viewKey = viewKey;
            {
                // The sinks are copied at apply time, so the new stream uses whatever windows
                // setPlay last set.
                std::lock_guard<std::mutex> lock(c->m);
                o.sinks = c->sinks;
            }
            // Runs without m held, because stopSession takes m itself. The old stream thread is
            // joined before the new session exists, so two streams never feed the sinks at once.
            c->stopSession();
            auto s = std::make_unique<StreamSession>(std::move(o), c->events(c));
            // Between the stop and this point the session is null, and calls made through
            // onSession in that gap answer -1.
            std::lock_guard<std::mutex> lock(c->m);
            c->session = std::move(s);
            c->kind = kind;
            c->streamId = streamId;
            c->lensIds = lenses;
            c->label = label;
        };
        return a;
    }, playerReply(p, cb));
}

// A call on the running stream; "result" -1 when there is none (or not of the wanted kind).
void onSession(QVPlayer *p, const char *call, const std::string &args, bool historyOnly,
               std::function<int(StreamSession &)> fn, QVPlayerCallback cb)
{
    std::weak_ptr<MediaCore> w = p->media()->core;
    Cloud::get().call(call, args, Lane::Player, true, [w, historyOnly, fn] {
        auto c = w.lock();
        if (!c)
            return playerResult(NOT_READY);
        // fn runs while m is held, so it must not call MediaCore members that lock m, such as
        // stopSession.
        std::lock_guard<std::mutex> lock(c->m);
        if (!c->session || (historyOnly && c->kind != StreamSession::History))
            return playerResult(NOT_READY);
        return playerResult(fn(*c->session));
    }, playerReply(p, cb));
}

// Answers 0 and then runs `step` on the player's media state (outside the cloud lock).
void afterAnswer(QVPlayer *p, const char *call, std::function<void(MediaCore &)> step, QVPlayerCallback cb)
{
    std::weak_ptr<MediaCore> w = p->media()->core;
    Cloud::get().call(call, "(" + recordSerial(p) + ")", Lane::Player, true, [w, step] {
        Answer a = playerResult(RESULT_OK);
        a.apply = [w, step] {
            if (auto c = w.lock())
                step(*c);
        };
        return a;
    }, playerReply(p, cb));
}

void stopStream(QVPlayer *p, const char *call, QVPlayerCallback cb)
{
    afterAnswer(p, call, [](MediaCore &c) { c.stopSession(); }, cb);
}

void crop(QVPlayer *p, std::vector<std::string> paths, std::vector<int> lenses, const char *start,
          const char *end, const char *call, QVPlayerCallback cb)
{
    std::string s = str(start), e = str(end);
    int64_t t0 = parseTime14(s), t1 = parseTime14(e);
    std::weak_ptr<MediaCore> w = p->media()->core;
    std::string args = "(" + recordSerial(p) + "," + s + "," + e + ")";
    Cloud::get().call(call, args, Lane::Player, true, [p, w, paths, lenses, t0, t1] {
        int r = readiness(p);
        // Every lens needs a non-empty path. Extra paths are allowed, because the multi-lens crop
        // always passes two paths even when it has one lens.
        bool pathsOk = !paths.empty() && paths.size() >= lenses.size();
        for (const std::string &x : paths)
            pathsOk = pathsOk && !x.empty();
        // The span must be non-empty and at most 86400 seconds. For example, 10:00:00 to 10:01:00
        // gives 60 seconds, while an end equal to the start is refused.
        if (r == RESULT_OK && (t0 < 0 || t1 <= t0 || t1 - t0 > 86400 || lenses.empty() || !pathsOk))
            r = NOT_READY;
        Answer a = playerResult(r);
        if (r != RESULT_OK)
            return a;
        // Read under the cloud lock. With a pace of 50 ms and a 60-second span, the export takes
        // about 3 s.
        int pace = Cloud::get().latencyOf("crop.second"); // ms per recorded second
        a.apply = [w, paths, lenses, t0, t1, pace] {
            auto c = w.lock();
            if (!c)
                return;
            // The previous export must be joined before cropThread is reassigned, since assigning
            // to a joinable std::thread terminates the program. Setting the percent to 0 moves
            // crop_precent off its "none started" value.
            c->stopCrop();
            c->cropPercent = 0;
            c->cropFailed = false;
            // Uses a raw pointer; this is only sound because the MediaCore destructor joins this
            // thread.
            c->cropThread = std::thread([c = c.get(), paths, lenses, t0, t1, pace] {
                std::vector<std::shared_ptr<const Clip>> clips;
                std::vector<std::unique_ptr<Mp4Writer>> out;
                bool ok = true;
                // One writer per lens. The loop stops at the first clip or writer that fails, but
                // still keeps that writer so the finishing loop abandons it.
                for (size_t i = 0; i < lenses.size() && ok; i++) {
                    auto clip = loadClip(streamSpec(100, lenses[i] % 8));
                    auto wr = std::make_unique<Mp4Writer>();
                    std::string err;
                    ok = clip && wr->open(paths[i], codecId(clip->spec.codec), clip->spec.width, clip->spec.height,
                                          clip->spec.fps, clip->extradata, &err);
                    if (!ok)
                        sdkLog(1, "clip export cannot write: %s", err.c_str());
                    clips.push_back(clip);
                    out.push_back(std::move(wr));
                }
                int64_t seconds = t1 - t0;
                // Each recorded second gives every lens fps pictures, and pts k counts frames from
                // the span's start across all seconds.
                for (int64_t sec = 0; ok && sec < seconds; sec++) {
                    for (size_t i = 0; i < out.size() && ok; i++) {
                        const Clip &clip = *clips[i];
                        int fps = clip.spec.fps, n = static_cast<int>(clip.packets.size());
                        // The file starts at the key frame at or before the span's start.
                        int first = clip.keyBefore(static_cast<int>((t0 * fps) % n));
                        for (int f = 0; f < fps && ok; f++) {
                            int64_t k = sec * fps + f;
                            // The clip loops. With n = 250, frame k = 260 reads packet (first +
                            // 260) % 250.
                            ok = out[i]->write(clip.packets[(first + k) % n].get(), k);
                        }
                    }
                    // The wait is cut into slices of at most 10 ms so a cancel is seen quickly. A
                    // pace of 25 sleeps 10, 10 and then 5 ms.
                    for (int slept = 0; slept < pace && !c->cropCancel; slept += 10)
                        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(10, pace - slept)));
                    if (c->cropCancel)
                        ok = false;
                    else
                        c->cropPercent = static_cast<int>(std::min<int64_t>(99, (sec + 1) * 100 / seconds));
                }
                // Once ok is false, each later writer is abandoned rather than closed. So a failed
                // close also leaves the following files unfinished, and ok stays true only if
                // every close succeeds.
                for (auto &wr : out)
                    ok = (ok ? wr->close() : (wr->abandon(), false)) && ok;
                // A cancelled export is not marked failed and keeps its last percent. Only real
                // errors set cropFailed.
                if (ok)
                    c->cropPercent = 100;
                else
                    c->cropFailed = !c->cropCancel;
            });
        };
        return a;
    }, playerReply(p, cb));
}

void stopCrop(QVPlayer *p, const char *call, QVPlayerCallback cb)
{
    afterAnswer(p, call, [](MediaCore &c) { c.stopCrop(); }, cb);
}

} // namespace

// At most two windows are used. An unknown window still takes a slot as a null sink. A running
// stream keeps the sinks it was started with; the new list takes effect on the next start.
void QVPlayer::setPlay(void **windows, int count)
{
    std::vector<std::shared_ptr<FrameSink>> sinks;
    for (int i = 0; windows && i < count && i < 2; i++)
        sinks.push_back(sinkOf(windows[i]));
    std::lock_guard<std::mutex> lock(m_media->core->m);
    m_media->core->sinks = sinks;
}

// Cloud players carry no sound (the test streams have none), so the sound settings are
// accepted and change nothing.
void QVPlayer::setSDLDeviceName(const char *) {}

void QVPlayer::setMicrophoneDeviceName(const char *) {}

// emitStatus copies the callback under the same lock, so a status already queued may still reach
// the old callback after it is replaced or unregistered.
void QVPlayer::RegisterStatusCallback(QVStatusCallback cb)
{
    std::lock_guard<std::mutex> lock(m_media->core->m);
    m_media->core->status = std::move(cb);
}

void QVPlayer::UnregisterStatusCallback()
{
    RegisterStatusCallback(nullptr);
}

void QVPlayer::RegisterCommonCallback(int kind, QVCommonCallback cb)
{
    if (kind != 2)
        return; // the frame time is the only common callback
    std::lock_guard<std::mutex> lock(m_media->core->m);
    m_media->core->common = std::move(cb);
}

void QVPlayer::UnregisterCommonCallback()
{
    RegisterCommonCallback(2, nullptr);
}

void QVPlayer::startLive(int channel, int mode, QVPlayerCallback cb, QVPlayerIntCallback)
{
    // A single lens, lens 0, which startMultiLive journals as "player.startLive".
    int one = 0;
    startMultiLive(channel, mode, &one, 1, std::move(cb), nullptr);
}

void QVPlayer::startMultiLive(int ch, int mode, int *lensIds, int count, QVPlayerCallback cb, QVPlayerIntCallback)
{
    // A mode above 10000 ending in 0001 asks for an always-on stream whose id is the high part.
    // For example, 1000001 gives AOV stream 100, while 100 gives live stream 100.
    bool aov = mode > 10000 && mode % 10000 == 1;
    int stream = aov ? mode / 10000 : mode;
    std::vector<int> lenses = lensList(lensIds, count);
    startStream(this, aov ? StreamSession::Aov : StreamSession::Live, stream, lenses, 0, 0,
                count == 1 && lensIds && *lensIds == 0 ? "player.startLive" : "player.startMultiLive",
                "(" + recordSerial(this) + ",channel=" + std::to_string(ch) + ",mode=" + std::to_string(mode) +
                    ",lenses=" + std::to_string(lenses.size()) + ")",
                cb);
}

void QVPlayer::stopLive(QVPlayerCallback cb)
{
    stopStream(this, "player.stopLive", cb);
}

void QVPlayer::changeLive(int streamId, QVPlayerCallback cb)
{
    // Only ids 100, 101, 102 and 105 are accepted. Any other id still needs a running session and
    // answers -1 without touching it.
    bool known = streamId == 100 || streamId == 101 || streamId == 102 || streamId == 105;
    onSession(this, "player.changeLive", "(" + std::to_string(streamId) + ")", false,
              [known, streamId](StreamSession &s) {
                  if (!known)
                      return NOT_READY;
                  s.changeStream(streamId);
                  return RESULT_OK;
              }, cb);
}

// Answers at once rather than through an answer. It is false when the cloud has no capabilities
// for this serial.
bool QVPlayer::getSupportAov()
{
    std::lock_guard<std::recursive_mutex> lock(Cloud::get().mutex());
    const QVCaps *c = Cloud::get().caps(recordSerial(this));
    return c && c->aov != 0;
}

// Always answers 0, with or without a stream.
void QVPlayer::setmute(bool mute, QVPlayerCallback cb)
{
    Cloud::get().call("player.setmute", mute ? "(1)" : "(0)", Lane::Player, true, [] { return playerResult(0); }, playerReply(this, cb));
}

void QVPlayer::setaudiovolume(int) {}

// Only checks that a stream runs and that the mode is 0 or 1; nothing else changes.
void QVPlayer::startvoice(int mode, QVPlayerCallback cb)
{
    onSession(this, "player.startvoice", "(" + std::to_string(mode) + ")", false, [mode](StreamSession &) {
        return mode == 0 || mode == 1 ? RESULT_OK : NOT_READY;
    }, cb);
}

void QVPlayer::stopvoice(QVPlayerCallback cb)
{
    Cloud::get().call("player.stopvoice", "", Lane::Player, true, [] { return playerResult(0); }, playerReply(this, cb));
}

void QVPlayer::snapshot(const char *path, QVPlayerCallback cb)
{
    std::string p = str(path);
    onSession(this, "player.snapshot", "", false, [p](StreamSession &s) {
        return saveJpeg(s.snapshot(0), p) ? RESULT_OK : NOT_READY;
    }, cb);
}

// Needs at least two lenses. It stops at the first save that fails, so the first file may exist
// even when the answer is -1.
void QVPlayer::snapshot_multi(const char *path0, const char *path1, QVPlayerCallback cb)
{
    std::vector<std::string> paths{str(path0), str(path1)};
    onSession(this, "player.snapshot_multi", "", false, [paths](StreamSession &s) {
        bool ok = s.lensCount() >= 2;
        for (size_t i = 0; i < 2 && ok; i++)
            ok = saveJpeg(s.snapshot(i), paths[i]);
        return ok ? RESULT_OK : NOT_READY;
    }, cb);
}

// The ids start from the lenses of the last started stream. A caller's array replaces them entry
// by entry, so it must hold at least that many ints. The session may change before the answer,
// hence the size check below.
void QVPlayer::snapshot_multi(const char *path, int *lensIds, QVPlayerCallback cb)
{
    std::string base = str(path);
    std::vector<int> ids;
    {
        std::lock_guard<std::mutex> lock(m_media->core->m);
        ids = m_media->core->lensIds;
    }
    if (lensIds)
        for (size_t i = 0; i < ids.size(); i++)
            ids[i] = lensIds[i];
    onSession(this, "player.snapshot_multi", "", false, [base, ids](StreamSession &s) {
        bool ok = s.lensCount() >= 1 && ids.size() >= s.lensCount();
        for (size_t i = 0; i < s.lensCount() && ok; i++)
            ok = saveJpeg(s.snapshot(i), withLens(base, ids[i]));
        return ok ? RESULT_OK : NOT_READY;
    }, cb);
}

// Refused for multi-lens streams.
void QVPlayer::startrec(const char *path, QVPlayerCallback cb)
{
    std::vector<std::string> paths{str(path)};
    onSession(this, "player.startrec", "", false, [paths](StreamSession &s) {
        return s.lensCount() == 1 && s.startRecord(paths) ? RESULT_OK : NOT_READY;
    }, cb);
}

void QVPlayer::startrec_multi(const char *path0, const char *path1, QVPlayerCallback cb)
{
    std::vector<std::string> paths{str(path0), str(path1)};
    onSession(this, "player.startrec_multi", "", false, [paths](StreamSession &s) {
        return s.startRecord(paths) ? RESULT_OK : NOT_READY;
    }, cb);
}

void QVPlayer::stoprec(QVPlayerCallback cb)
{
    onSession(this, "player.stoprec", "", false, [](StreamSession &s) {
        return s.stopRecord() ? RESULT_OK : NOT_READY;
    }, cb);
}

void QVPlayer::stoprec_multi(QVPlayerCallback cb)
{
    onSession(this, "player.stoprec_multi", "", false, [](StreamSession &s) {
        return s.stopRecord() ? RESULT_OK : NOT_READY;
    }, cb);
}

void QVPlayer::start_sd_history(int opt3, const char *startTime, const char *endTime, int ch, int opt1,
                                int opt2, QVPlayerCallback cb, QVPlayerIntCallback status)
{
    // A single lens, lens 0.
    int one = 0;
    start_sd_multi_history(opt3, startTime, endTime, ch, &one, 1, opt1, opt2, std::move(cb), std::move(status));
}

void QVPlayer::start_sd_multi_history(int opt3, const char *startTime, const char *endTime, int ch,
                                      int *lensIds, int count, int opt1, int opt2, QVPlayerCallback cb,
                                      QVPlayerIntCallback)
{
    std::string s = str(startTime), e = str(endTime);
    // An empty end, and below any negative end, is passed on as 0. History always uses stream 100.
    int64_t t0 = parseTime14(s), t1 = e.empty() ? 0 : parseTime14(e);
    std::vector<int> lenses = lensList(lensIds, count);
    std::string args = "(" + recordSerial(this) + "," + s + "," + e + ",channel=" + std::to_string(ch) +
                       ",opt=" + std::to_string(opt1) + "/" + std::to_string(opt2) + "/" + std::to_string(opt3) +
                       ",lenses=" + std::to_string(lenses.size()) + ")";
    startStream(this, StreamSession::History, 100, lenses, t0, t1 < 0 ? 0 : t1,
                count > 1 ? "player.start_sd_multi_history" : "player.start_sd_history", args, cb);
}

// Option 0 pauses, 1 resumes, 2 seeks to the given time, and any other option answers -1. The time
// is parsed before the call, so a bad time on a seek is refused. History streams only.
void QVPlayer::send_sd_history_options(int option, const char *time, QVPlayerCallback cb)
{
    std::string t = str(time);
    int64_t at = parseTime14(t);
    onSession(this, "player.send_sd_history_options", "(" + std::to_string(option) + "," + t + ")", true,
              [option, at](StreamSession &s) {
                  switch (option) {
                  case 0: s.pause(); return RESULT_OK;
                  case 1: s.resume(); return RESULT_OK;
                  case 2:
                      if (at < 0)
                          return NOT_READY;
                      s.seek(at);
                      return RESULT_OK;
                  default: return NOT_READY;
                  }
              }, cb);
}

void QVPlayer::stop_sd_history(QVPlayerCallback cb)
{
    stopStream(this, "player.stop_sd_history", cb);
}

void QVPlayer::step_to_next_frame(QVPlayerCallback cb)
{
    onSession(this, "player.step_to_next_frame", "", true, [](StreamSession &s) {
        // Pausing first keeps playback stopped after the single step.
        s.pause();
        s.step();
        return RESULT_OK;
    }, cb);
}

void QVPlayer::set_sd_history_speed(double factor, QVPlayerCallback cb)
{
    onSession(this, "player.set_sd_history_speed", "(" + std::to_string(factor) + ")", true,
              [factor](StreamSession &s) {
                  // Exact comparisons are fine here, because these factors are exact in binary
                  // floating point.
                  if (factor != 0.5 && factor != 1 && factor != 2 && factor != 4)
                      return NOT_READY;
                  s.setSpeed(factor);
                  return RESULT_OK;
              }, cb);
}

void QVPlayer::crop_sd_history(const char *path, int, const char *start, const char *end, QVPlayerCallback cb)
{
    // A single-lens crop always exports lens 0. The int argument is ignored.
    crop(this, {str(path)}, {0}, start, end, "player.crop_sd_history", cb);
}

void QVPlayer::crop_sd_multi_history(const char *path0, const char *path1, int *lensIds, int count, int,
                                     const char *start, const char *end, QVPlayerCallback cb)
{
    // At most the first two lens ids are used. A count below 1 gives no lenses, and crop refuses
    // that.
    std::vector<int> lenses = lensList(lensIds, std::min(count, 2));
    crop(this, {str(path0), str(path1)}, lenses, start, end, "player.crop_sd_multi_history", cb);
}

// Answers -1 when the player is gone, the last export failed, or none was started. Otherwise it
// answers with JSON such as {"downloadpercent":50}.
void QVPlayer::crop_precent(QVPlayerCallback cb)
{
    std::weak_ptr<MediaCore> w = m_media->core;
    Cloud::get().call("player.crop_precent", "", Lane::Player, true, [w] {
        auto c = w.lock();
        if (!c || c->cropFailed || c->cropPercent < 0)
            return playerResult(NOT_READY);
        Answer a = playerResult(RESULT_OK);
        a.map["params"] = "{\"downloadpercent\":" + std::to_string(c->cropPercent.load()) + "}";
        return a;
    }, playerReply(this, cb));
}

void QVPlayer::stop_crop_history(QVPlayerCallback cb)
{
    stopCrop(this, "player.stop_crop_history", cb);
}

void QVPlayer::stop_crop_history_multi(QVPlayerCallback cb)
{
    stopCrop(this, "player.stop_crop_history_multi", cb);
}

int QVPlayer::getCameraPlayerIndex()
{
    std::lock_guard<std::mutex> lock(m_media->core->m);
    // 0 while any stream runs, else -1.
    return m_media->core->session ? 0 : -1;
}

// ---- AovPlayer

void AovPlayer::RegisterAovPlayerCallback(AovTimeCallback cb)
{
    // This callback is run straight on the stream thread, not queued on a lane.
    std::lock_guard<std::mutex> lock(m_player->media()->core->m);
    m_player->media()->core->aov = std::move(cb);
}

// Logs the player in again on the always-on lane, after the wake delay the cloud gives for this
// serial. The login data is copied when the call is made.
void AovPlayer::aov_start_dormant(int interval, QVPlayerCallback cb, QVPlayerIntCallback)
{
    QVPlayer *p = m_player;
    std::string serial = recordSerial(p);
    std::string data = str(p->loginData);
    Cloud::get().call("aov_start_dormant", "(" + serial + ",interval=" + std::to_string(interval) + ")",
                      Lane::AovLogin, true, [p, data] { return Cloud::get().playerLogin(p, data); }, playerReply(p, cb),
                      Cloud::get().wakeDelayMs(serial));
}

void AovPlayer::aov_again_dormant()
{
    // Only journals the call; there is no answer and no state change.
    Cloud::get().journalLine("call", "aov_again_dormant", "(" + recordSerial(m_player) + ")");
}

// Always answers 0 and has no reply callback. If an always-on stream runs, it is restarted as live
// video with the same stream id, lenses, sinks and label.
void AovPlayer::aov_stop_dormant()
{
    std::weak_ptr<MediaCore> w = m_player->media()->core;
    Cloud::get().call("aov_stop_dormant", "(" + recordSerial(m_player) + ")", Lane::Player, true, [w] {
        Answer a = playerResult(RESULT_OK);
        a.apply = [w] {
            auto c = w.lock();
            if (!c)
                return;
            StreamSession::Options o;
            {
                std::lock_guard<std::mutex> lock(c->m);
                // No session, or one that is not always-on, leaves everything as it is.
                if (!c->session || c->kind != StreamSession::Aov)
                    return;
                o.streamId = c->streamId;
                o.lensIds = c->lensIds;
                o.sinks = c->sinks;
                o.label = c->label;
            }
            // Awake: ordinary live video, announced again through the statuses.
            c->stopSession();
            auto s = std::make_unique<StreamSession>(o, c->events(c));
            std::lock_guard<std::mutex> lock(c->m);
            c->session = std::move(s);
            c->kind = StreamSession::Live;
        };
        return a;
    }, nullptr);
}

void AovPlayer::stop()
{
    // Stops whatever stream runs, not only an always-on one, and sends no reply.
    stopStream(m_player, "aov.stop", nullptr);
}
