// gnxp2 client end to end on loopback against the device simulator:
//  - media: frames/s and MB/s from the simulator to the preview media callback, as a ratio to
//    a plain socket read loop of the same bytes from the same simulator in the same run
//    (25 fps with a 200 KiB key frame a second, then at full rate);
//  - request round trip p50/p99 on an idle command connection;
//  - firmware upload in 64 KiB chunks against a plain socket write loop of the same packets.
#include "gnxp2sim.h"
#include "kes_gnxp2_client.h"
#include "kes_gnxp2_client_cmd.h"
#include "kes_gnxp_log.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

using Clock = std::chrono::steady_clock;

namespace {

struct Run
{
    double seconds = 0;
    uint64_t frames = 0, bytes = 0;
    double fps() const { return frames / seconds; }
    double mbs() const { return bytes / seconds / 1e6; }
};

gnxp2sim::Stream makeStream(int fps, int frames)
{
    gnxp2sim::Stream s;
    s.fps = fps;
    s.count = frames;
    gnxp2sim::Frame key;
    key.type = 'I';
    key.width = 1920;
    key.height = 1080;
    key.payload.assign(200 * 1024, '\x11');
    gnxp2sim::Frame delta;
    delta.payload.assign(20 * 1024, '\x22');
    s.frames.push_back(key);
    for (int i = 1; i < 25; i++)
        s.frames.push_back(delta);
    return s;
}

uint64_t streamBytes(const gnxp2sim::Stream &s)
{
    uint64_t total = 0;
    for (int i = 0; i < s.count; i++)
        total += 48 + 48 + s.frames[size_t(i) % s.frames.size()].payload.size();
    return total;
}

struct Counter
{
    std::atomic<uint64_t> frames{0}, bytes{0};
    std::atomic<double> latencyMs{0};
    Clock::time_point first, last; // pump thread only, read after it stopped
};

void onMedia(void *, const char *, int len, int, gnxp_stream_info_t info, void *user)
{
    auto *c = static_cast<Counter *>(user);
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    double sent = info.sec * 1000.0 + info.msec;
    double late = now.tv_sec * 1000.0 + now.tv_nsec / 1e6 - sent;
    c->latencyMs = std::max(c->latencyMs.load(), late);
    c->last = Clock::now();
    if (c->frames == 0)
        c->first = c->last;
    c->bytes += uint64_t(len) + 96; // with packet and frame heads, as the socket loop counts
    c->frames++;
}

void onGone(void *, void *) {}

// Frames through the client's preview sub-handle into the media callback.
Run clientRun(const gnxp2sim::Stream &s, double *maxLatency)
{
    gnxp2sim::Simulator sim;
    sim.setStream(gnxp2sim::Kind::Preview, s);
    void *h = kes_gnxp2_client_create(onGone, nullptr, nullptr);
    Run run;
    if (kes_gnxp2_client_login(h, "127.0.0.1", sim.port(), "admin", "12") != 0) {
        std::fprintf(stderr, "login failed\n");
        return run;
    }
    Counter c;
    void *p = kes_gnxp2_client_open_preview(h, 0, 1, onMedia, &c);
    auto end = Clock::now() + std::chrono::seconds(60);
    while (c.frames < uint64_t(s.count) && Clock::now() < end)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    kes_gnxp2_client_close_preview(p); // the pump has stopped: first and last are settled
    // From the first frame to the last, as the socket loop counts from its first read.
    run.seconds = std::chrono::duration<double>(c.last - c.first).count();
    run.frames = c.frames - 1;
    run.bytes = c.bytes;
    *maxLatency = c.latencyMs;
    kes_gnxp2_client_disconnect(h);
    kes_gnxp2_client_destory(h);
    return run;
}

// The same bytes read by a plain blocking socket loop (no framing, no callbacks).
Run socketRun(const gnxp2sim::Stream &s)
{
    gnxp2sim::Config cfg;
    cfg.requireAuth = false;
    gnxp2sim::Simulator sim(cfg);
    sim.setStream(gnxp2sim::Kind::Preview, s);
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    int rcv = 262144;
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &rcv, sizeof rcv);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(sim.port()));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    Run run;
    if (connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0)
        return run;
    const std::string open = gnxp2sim::packet(100600, 0, R"({"chan":0,"stream":1,"action":1})");
    if (send(fd, open.data(), open.size(), 0) != ssize_t(open.size()))
        return run;
    const uint64_t want = streamBytes(s) + 48 + 15; // the answer {"result":1000} first
    std::vector<char> buf(1 << 20);
    uint64_t got = 0;
    Clock::time_point start;
    while (got < want) {
        ssize_t n = recv(fd, buf.data(), buf.size(), 0);
        if (n <= 0)
            break;
        if (got == 0)
            start = Clock::now();
        got += uint64_t(n);
    }
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    run.frames = uint64_t(s.count) - 1;
    run.bytes = got;
    close(fd);
    return run;
}

void media(const char *name, int fps, int frames)
{
    gnxp2sim::Stream s = makeStream(fps, frames);
    double latency = 0;
    Run base = socketRun(s);
    Run mine = clientRun(s, &latency);
    std::printf("media %-10s frames %5llu  client %8.1f fps %8.1f MB/s | plain socket %8.1f fps "
                "%8.1f MB/s | ratio %.2f (target >= 0.70) | worst send-to-callback %.1f ms\n",
                name, (unsigned long long)mine.frames, mine.fps(), mine.mbs(), base.fps(),
                base.mbs(), mine.fps() / base.fps(), latency);
}

void roundTrip(int count)
{
    gnxp2sim::Simulator sim;
    void *h = kes_gnxp2_client_create(onGone, nullptr, nullptr);
    if (kes_gnxp2_client_login(h, "127.0.0.1", sim.port(), "admin", "12") != 0)
        return;
    std::vector<double> us;
    NV_RequestSet req{};
    req.action = 24;
    NV_ResponseSet rsp{};
    for (int i = 0; i < count; i++) {
        auto t0 = Clock::now();
        int ret = kes_gnxp2_client_send_recv_message(h, 100700, &req, sizeof req, &rsp, sizeof rsp,
                                                     false, 6000);
        if (ret != int(sizeof rsp))
            std::fprintf(stderr, "exchange %d failed\n", i);
        us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
        if (i % 10 == 0) // idle between requests, as a settings page is
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    long slow = std::count_if(us.begin(), us.end(), [](double v) { return v > 10000; });
    std::sort(us.begin(), us.end());
    std::printf("round trip (Set 100700, idle command connection, %d requests): p50 %.0f us  p99 "
                "%.0f us  max %.0f us  (%ld over 10 ms)\n",
                count, us[us.size() / 2], us[us.size() * 99 / 100], us.back(), slow);
    kes_gnxp2_client_disconnect(h);
    kes_gnxp2_client_destory(h);
}

int plainConnect(int port)
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Each chunk waits for its answer (as the settings page uploads); the baseline writes the same
// packets back to back. Both end when the device has received the last chunk.
void firmware(int chunks)
{
    const int chunk = 64 * 1024;
    std::string image(size_t(chunk) * size_t(chunks), '\0');
    for (size_t i = 0; i < image.size(); i++)
        image[i] = char(i * 31);
    double mine = 0, base = 0;
    {
        gnxp2sim::Simulator sim;
        void *h = kes_gnxp2_client_create(onGone, nullptr, nullptr);
        if (kes_gnxp2_client_login(h, "127.0.0.1", sim.port(), "admin", "12") != 0)
            return;
        auto t0 = Clock::now();
        for (int i = 0; i < chunks; i++)
            if (kes_gnxp2_client_send_ota_package(h, -1, int(image.size()), i * chunk,
                                                  image.data() + size_t(i) * chunk, chunk, false) != 0)
                std::fprintf(stderr, "chunk %d failed\n", i);
        mine = std::chrono::duration<double>(Clock::now() - t0).count();
        kes_gnxp2_client_disconnect(h);
        kes_gnxp2_client_destory(h);
    }
    {
        gnxp2sim::Config cfg;
        cfg.requireAuth = false;
        gnxp2sim::Simulator sim(cfg);
        int fd = plainConnect(sim.port());
        std::string all;
        for (int i = 0; i < chunks; i++) {
            std::string json = "{\"version\":20210326,\"chan\":-1,\"total_len\":" +
                               std::to_string(image.size()) + ",\"total_offset\":" +
                               std::to_string(i * chunk) + ",\"size\":65536,\"check_sum\":0}";
            all += gnxp2sim::packet(102000, 0, json, image.substr(size_t(i) * chunk, chunk));
        }
        auto t0 = Clock::now();
        size_t off = 0;
        while (off < all.size()) {
            ssize_t n = send(fd, all.data() + off, all.size() - off, MSG_NOSIGNAL);
            if (n <= 0)
                break;
            off += size_t(n);
        }
        sim.waitRequest(102000, 60000, nullptr, chunks);
        base = std::chrono::duration<double>(Clock::now() - t0).count();
        close(fd);
    }
    double mb = image.size() / 1e6;
    std::printf("firmware upload %d x 64 KiB: client %.1f MB/s (%.2f ms per chunk) | plain socket "
                "write loop %.1f MB/s | ratio %.2f\n",
                chunks, mb / mine, mine * 1000 / chunks, mb / base, base / mine);
}

} // namespace

int main()
{
    kes_gnxp_log_set_level(0);
    media("25fps", 25, 100);
    media("full-rate", 0, 10000);
    roundTrip(1000);
    firmware(256);
    return 0;
}
