#include "dispatcher.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace qvemu {

using Clock = std::chrono::steady_clock;

struct Dispatcher::Impl
{
    struct Job
    {
        Clock::time_point deadline;
        std::function<void()> fn;
    };

    mutable std::mutex mutex;
    std::condition_variable cv;
    std::map<std::pair<int64_t, uint64_t>, Job> queue; // (virtual due, seq)
    uint64_t seq = 0;
    uint64_t generation = 0; // bumped by reset: jobs of an older cloud are dropped
    bool running = false;
    std::atomic<int64_t> vnow{0};
    QObject *targets[4] = {};
    // Lanes whose application has gone: their answers are dropped, as they would reach a client
    // that is being torn down.
    bool closed[4] = {};
    // Targets switched away from and given to deleteLater: if their thread's event loop never
    // runs again, closeLanes() deletes them.
    struct Retired
    {
        QPointer<QObject> object;
        QThread *owner;
    };
    std::vector<Retired> retired;
    std::thread::id sdkThread;
    std::thread worker;

    void loop()
    {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            if (queue.empty()) {
                cv.wait(lock);
                continue;
            }
            auto head = queue.begin();
            // A copy: reset() may free the entry while this thread waits on its deadline.
            const Clock::time_point deadline = head->second.deadline;
            if (Clock::now() < deadline) {
                cv.wait_until(lock, deadline);
                continue; // a new job may have become the head meanwhile
            }
            int64_t due = head->first.first;
            std::function<void()> fn = std::move(head->second.fn);
            queue.erase(head);
            if (due > vnow)
                vnow = due;
            running = true;
            lock.unlock();
            fn();
            lock.lock();
            running = false;
            cv.notify_all();
        }
    }
};

Dispatcher &Dispatcher::get()
{
    // Never destroyed: the SDK thread may still be delivering while the process exits.
    static Dispatcher *instance = new Dispatcher;
    return *instance;
}

Dispatcher::Dispatcher() : d(new Impl)
{
    d->worker = std::thread([this] { d->loop(); });
    d->sdkThread = d->worker.get_id();
    d->worker.detach();
}

void Dispatcher::schedule(int latencyMs, std::function<void()> job)
{
    if (latencyMs < 0)
        latencyMs = 0;
    std::lock_guard<std::mutex> lock(d->mutex);
    uint64_t gen = d->generation;
    auto guarded = [this, gen, job = std::move(job)] {
        {
            std::lock_guard<std::mutex> l(d->mutex);
            if (gen != d->generation)
                return;
        }
        job();
    };
    d->queue.emplace(std::make_pair(d->vnow.load() + latencyMs, d->seq++),
                     Impl::Job{Clock::now() + std::chrono::milliseconds(latencyMs), std::move(guarded)});
    d->cv.notify_all();
}

void Dispatcher::deliver(Lane lane, std::function<void()> fn)
{
    {
        // Posted under the lock: closeLanes() may delete the target as soon as it is released.
        std::lock_guard<std::mutex> lock(d->mutex);
        if (QObject *target = d->targets[static_cast<int>(lane)]) {
            if (QCoreApplication::instance())
                QMetaObject::invokeMethod(target, std::move(fn), Qt::QueuedConnection);
            // A switched lane whose application is gone drops the answer: nobody is left to take it.
            return;
        }
        if (d->closed[static_cast<int>(lane)])
            return;
    }
    fn();
}

void Dispatcher::switchLane(Lane lane, bool on)
{
    QObject *old = nullptr;
    QObject *target = on ? new QObject : nullptr; // lives on the calling thread
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        old = d->targets[static_cast<int>(lane)];
        d->targets[static_cast<int>(lane)] = target;
        d->closed[static_cast<int>(lane)] = false;
        if (old) {
            d->retired.erase(std::remove_if(d->retired.begin(), d->retired.end(),
                                            [](const Impl::Retired &r) { return r.object.isNull(); }),
                             d->retired.end());
            d->retired.push_back({QPointer<QObject>(old), old->thread()});
        }
    }
    if (old) {
        // Answers already queued to it would still run before a deferred delete: drop them now.
        QCoreApplication::removePostedEvents(old);
        old->deleteLater();
    }
}

void Dispatcher::closeLanes()
{
    QObject *old[4] = {};
    std::vector<Impl::Retired> retired;
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        for (int i = 0; i < 4; ++i) {
            old[i] = d->targets[i];
            d->targets[i] = nullptr;
            if (old[i])
                d->closed[i] = true;
        }
        retired.swap(d->retired);
    }
    // No event loop runs here again, so a deleteLater would never happen; answers still queued
    // go with their target.
    for (QObject *o : old) {
        if (o && o->thread() == QThread::currentThread())
            delete o;
        else if (o)
            o->deleteLater(); // its own thread's end takes it
    }
    for (const Impl::Retired &r : retired)
        if (r.owner == QThread::currentThread())
            delete r.object.data();
}

bool Dispatcher::laneSwitched(Lane lane) const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->targets[static_cast<int>(lane)] != nullptr;
}

int64_t Dispatcher::now() const
{
    return d->vnow.load();
}

void Dispatcher::advance(int64_t ms)
{
    if (ms > 0)
        d->vnow += ms;
}

void Dispatcher::reset()
{
    std::unique_lock<std::mutex> lock(d->mutex);
    d->queue.clear();
    d->generation++;
    // Let a job that is running finish before the clock restarts.
    if (std::this_thread::get_id() != d->sdkThread)
        d->cv.wait_for(lock, std::chrono::seconds(5), [this] { return !d->running; });
    d->vnow = 0;
}

bool Dispatcher::waitIdle(int timeoutMs)
{
    std::unique_lock<std::mutex> lock(d->mutex);
    return d->cv.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                          [this] { return d->queue.empty() && !d->running; });
}

} // namespace qvemu
