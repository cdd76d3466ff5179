#pragma once
// The SDK thread and the answer lanes. Jobs run on the one SDK thread in virtual-time order
// (due = virtual now + latency, ties by submission order), each after its real latency has
// passed too, so answers come in the same order on every run. Answers leave through a lane:
// queued to the thread that switched the lane, or run on the SDK thread; a switched lane whose
// application has gone drops them.
#include <cstdint>
#include <functional>

namespace qvemu {

enum class Lane { Http, Player, AovLogin, Sdk };

class Dispatcher
{
public:
    static Dispatcher &get();

    // Runs job on the SDK thread once latencyMs have passed.
    void schedule(int latencyMs, std::function<void()> job);
    // Runs fn on the lane's thread: queued to the switched thread's event loop, else right here
    // (callers are on the SDK thread, so an answer never runs inside the request's call).
    void deliver(Lane lane, std::function<void()> fn);
    // Switches a lane to the calling thread (on) or back to the SDK thread (off). Answers still
    // queued to the thread it was switched to before are dropped.
    void switchLane(Lane lane, bool on);
    // For an application that is going: the switched lanes drop their answers from now on (until
    // switched again), and the objects of the calling thread are deleted at once.
    void closeLanes();
    bool laneSwitched(Lane lane) const;

    int64_t now() const;
    void advance(int64_t ms);
    // Drops every pending job and sets the virtual clock to 0.
    void reset();
    bool waitIdle(int timeoutMs);

private:
    Dispatcher();
    struct Impl;
    Impl *d;
};

} // namespace qvemu
