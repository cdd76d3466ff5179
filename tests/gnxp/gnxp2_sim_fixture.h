/*
 * Provides a gtest fixture with a command handle created for each test against a local device
 * simulator, and a collector that records the handle's callbacks. SetUp creates the handle with
 * Collector::onGone and Collector::onMedia and the fixture's events as user data; tests log in,
 * open sub-handles with their own collectors, and read the simulator's recorded requests and the
 * captured log. Callbacks arrive on other threads, so each collector method locks its mutex and
 * notifies the condition variable, and waitFor lets the test thread block until a predicate on the
 * collected data holds. TearDown disconnects before destroying the handle.
 */
#pragma once
// A command handle against a gnxp2 device simulator, with thread-safe collectors for the
// disconnected, media and async message callbacks.
#include "gnxp2sim.h"
#include "kes_gnxp2_client.h"
#include "kes_log_capture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace gnxp2test {

// One media callback as received: the handle and user data it reported, the frame type and info,
// and a copy of the payload.
struct Got
{
    void *handle;
    void *user;
    int type;
    gnxp_stream_info_t info;
    std::string payload;
};

// Collects callback data from other threads under one mutex; each callback notifies cv after
// recording.
struct Collector
{
    std::mutex m;
    std::condition_variable cv;
    std::vector<Got> media;
    std::vector<uint32_t> pushes;
    int disconnects = 0;

    // The predicate runs under m, so it can read media or disconnects directly; returns false
    // after timeoutMs, 30 s by default.
    bool waitFor(const std::function<bool()> &done, int timeoutMs = 30000)
    {
        std::unique_lock<std::mutex> lock(m);
        return cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), done);
    }
    // Takes the lock so the count is consistent with onMedia running on another thread.
    size_t mediaCount()
    {
        std::lock_guard<std::mutex> lock(m);
        return media.size();
    }

    // The user data must be a Collector; each disconnect adds one to the count.
    static void onGone(void *, void *user)
    {
        auto *c = static_cast<Collector *>(user);
        std::lock_guard<std::mutex> lock(c->m);
        c->disconnects++;
        c->cv.notify_all();
    }
    // user is the collector itself, or a Tagged wrapping one.
    static void onMedia(void *h, const char *p, int len, int type, gnxp_stream_info_t info,
                        void *user);
    static void onPush(void *, uint32_t cmd, const void *, int, void *user)
    {
        auto *c = static_cast<Collector *>(user);
        std::lock_guard<std::mutex> lock(c->m);
        c->pushes.push_back(cmd);
        c->cv.notify_all();
    }
};

// Copies len bytes into a std::string, so the frame buffer need only live for the length of the
// callback.
inline void Collector::onMedia(void *h, const char *p, int len, int type, gnxp_stream_info_t info,
                               void *user)
{
    auto *c = static_cast<Collector *>(user);
    std::lock_guard<std::mutex> lock(c->m);
    // Stores the user pointer too, so tests can check which user data a frame arrived with.
    c->media.push_back({h, user, type, info, std::string(p, size_t(len))});
    c->cv.notify_all();
}

// True when the payload is the simulator's synthetic bytes of that tag and sequence.
inline bool synthetic(const Got &g, uint8_t tag)
{
    for (size_t i = 0; i < g.payload.size(); i++)
        if (uint8_t(g.payload[i]) != gnxp2sim::syntheticByte(tag, g.info.seq, uint32_t(i)))
            return false;
    return true;
}

// A loop of four frames: one 3000-byte 640x360 frame of type 'I' and three 500-byte frames, sent
// at fps (100 unless given).
inline gnxp2sim::Stream smallStream(uint8_t tag, int fps = 100)
{
    gnxp2sim::Stream s;
    s.fps = fps;
    s.tag = tag;
    gnxp2sim::Frame key;
    key.type = 'I';
    key.size = 3000;
    key.width = 640;
    key.height = 360;
    gnxp2sim::Frame delta;
    delta.size = 500;
    s.frames = {key, delta, delta, delta};
    return s;
}

class SimTest : public ::testing::Test
{
protected:
    // A default Config unless a derived fixture passes one.
    explicit SimTest(gnxp2sim::Config cfg = {}) : sim(cfg) {}
    void SetUp() override
    {
        // Port 0 would mean the simulator is not listening.
        ASSERT_NE(sim.port(), 0);
        // &events becomes the user data for the parent's disconnect and media callbacks.
        handle = kes_gnxp2_client_create(Collector::onGone, Collector::onMedia, &events);
        ASSERT_NE(handle, nullptr);
    }
    void TearDown() override
    {
        // Disconnects before destroying, and expects the destroy to return 0.
        kes_gnxp2_client_disconnect(handle);
        EXPECT_EQ(kes_gnxp2_client_destory(handle), 0);
    }
    // Logs in to the simulator on the loopback address with the default user and password unless
    // others are given.
    int login(const char *user = "admin", const char *psw = "12")
    {
        return kes_gnxp2_client_login(handle, "127.0.0.1", sim.port(), user, psw);
    }
    // Polls (bounded) for a log line the pump thread writes.
    bool waitLogged(const std::string &text, int timeoutMs = 30000)
    {
        // Checks the log every 5 ms until the text appears or the deadline passes.
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!log.contains(text)) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }
    velkor::test::KesLogCapture log;
    gnxp2sim::Simulator sim;
    Collector events;
    void *handle = nullptr;
};

} // namespace gnxp2test
