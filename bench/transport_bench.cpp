// Transport throughput against baselines measured in the same run:
//  - ring write+read per type and chunk size, against the same two copies through a plain
//    buffer (like for like, shown first) and against one memcpy of the bytes;
//  - TCP client on loopback (receive and send), against a plain blocking socket loop.
// Usage: bench_transport [MiB per TCP run, default 1024]
#include "cbuf.h"
#include "kes_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Measures wall-clock time on the steady clock, so time spent waiting on other threads and sockets
// counts, not only CPU work.
double seconds(const std::function<void()> &fn)
{
    auto t0 = Clock::now();
    fn();
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// Best of three: the least disturbed run.
double best(const std::function<void()> &fn)
{
    // Starting at 1e9 seconds makes the first run the minimum.
    double t = 1e9;
    for (int i = 0; i < 3; i++)
        t = std::min(t, seconds(fn));
    return t;
}

void benchRings()
{
    // A 1 MiB ring is a multiple of the page size, so type 3 can be created with it as well as the
    // other three types.
    const int ringSize = 1 << 20;
    const long total = 256L << 20;
    std::vector<char> src(65536, 'x'), dst(65536), mid(ringSize);
    printf("ring write+read, %d-byte rings, %ld MiB per run\n", ringSize, total >> 20);
    // A write+read copies every byte twice, so two baselines: one memcpy of the bytes, and the
    // same two copies (in and out of a plain buffer) without the ring's bookkeeping.
    // The like-for-like column leads: the ring against the same two copies without its bookkeeping.
    printf("%-6s %8s %12s %12s %12s %12s %12s\n", "type", "chunk", "ring MB/s", "in+out MB/s", "ring/in+out",
           "memcpy MB/s", "ring/memcpy");
    for (int chunk : {64, 1024, 16384, 65536}) {
        // Every chunk size divides 256 MiB exactly, so each run moves all of total; for example
        // 64-byte chunks give 4194304 iterations.
        long iters = total / chunk;
        // Baseline: each chunk copied once, through a buffer as large as the ring.
        double base = best([&] {
            size_t off = 0;
            for (long i = 0; i < iters; i++) {
                memcpy(mid.data() + off, src.data(), (size_t)chunk);
                // The offset wraps modulo (ringSize - chunk), so off + chunk never passes the end
                // of mid; with 65536-byte chunks the modulus is 983040 and the offset returns to 0
                // after 15 steps.
                off = (off + (size_t)chunk) % (size_t)(ringSize - chunk);
            }
            // The empty asm with a memory clobber tells the compiler that mid may be read, so the
            // copies cannot be dropped as dead stores.
            asm volatile("" : : "r"(mid.data()) : "memory");
        });
        double inOut = best([&] {
            size_t off = 0;
            for (long i = 0; i < iters; i++) {
                memcpy(mid.data() + off, src.data(), (size_t)chunk);
                // The barrier between the two copies stops the compiler from copying src straight
                // to dst, so both copies really happen.
                asm volatile("" : : "r"(mid.data()) : "memory");
                memcpy(dst.data(), mid.data() + off, (size_t)chunk);
                off = (off + (size_t)chunk) % (size_t)(ringSize - chunk);
            }
            asm volatile("" : : "r"(dst.data()) : "memory");
        });
        for (int type = 0; type <= 3; type++) {
            cbuf_t *ring = cbuf_new("bench", ringSize, type);
            // Each chunk is written and then read at once, so the ring never holds more than one
            // chunk and its 1048575 bytes of space always fit it; for type 1 this also means each
            // read moves zero bytes down.
            double t = best([&] {
                for (long i = 0; i < iters; i++) {
                    cbuf_write(ring, src.data(), chunk);
                    cbuf_read(ring, dst.data(), chunk);
                }
            });
            cbuf_free(ring);
            // The ratio columns divide the baseline time by the ring time, so a value above 1
            // means the ring was faster; MB/s uses 1e6 bytes.
            printf("%-6d %8d %12.0f %12.0f %11.2fx %12.0f %11.2fx\n", type, chunk, total / t / 1e6,
                   total / inOut / 1e6, inOut / t, total / base / 1e6, base / t);
        }
    }
}

struct Listener
{
    int fd = -1;
    int port = 0;
    Listener()
    {
        // The address is value-initialised, so its port is 0 and the kernel picks a free loopback
        // port; getsockname then reads that port back.
        fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, (sockaddr *)&a, sizeof a);
        listen(fd, 4);
        socklen_t len = sizeof a;
        getsockname(fd, (sockaddr *)&a, &len);
        port = ntohs(a.sin_port);
    }
    ~Listener() { close(fd); }
};

int plainConnect(int port)
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons((uint16_t)port);
    // A blocking connect to the listener; the pending connection waits in the backlog until the
    // peer thread accepts it.
    connect(fd, (sockaddr *)&a, sizeof a);
    return fd;
}

void sendBytes(int fd, long total, const std::vector<char> &buf)
{
    for (long done = 0; done < total;) {
        // Each call sends at most one buffer; MSG_NOSIGNAL turns a closed peer into an error
        // return instead of SIGPIPE, and any error or zero ends the loop early.
        ssize_t n = send(fd, buf.data(), (size_t)std::min<long>(total - done, (long)buf.size()), MSG_NOSIGNAL);
        if (n <= 0)
            return;
        done += n;
    }
}

void recvBytes(int fd, long total, std::vector<char> &buf)
{
    for (long done = 0; done < total;) {
        ssize_t n = recv(fd, buf.data(), buf.size(), 0);
        if (n <= 0)
            return;
        done += n;
    }
}

struct Counter
{
    // Atomic because the data callback adds to it on the client's pump thread while waitBytes
    // reads it on the main thread.
    std::atomic<long> bytes{0};
};

int countAll(kes_client_t *, const char *, int len, void *ud)
{
    static_cast<Counter *>(ud)->bytes += len;
    // Returning len tells the pump that every offered byte was used, so its receive ring advances
    // by the full amount.
    return len;
}

kes_client_t *benchClient(Counter *counter)
{
    // Value-initialisation leaves every other callback null; 1 MiB is above the client's
    // 131072-byte threshold, so the receive ring uses type 3.
    kes_client_para_t para{};
    para.recv_buf_size = 1 << 20;
    para.send_buf_size = 1 << 20;
    para.data_cb = &countAll;
    return kes_client_create("bench", counter, para);
}

void waitBytes(const std::atomic<long> &bytes, long total)
{
    // Polls every 200 microseconds until the callback has counted at least total bytes.
    while (bytes < total)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
}

void benchTcp(long total)
{
    std::vector<char> buf(65536, 'y'), sink(65536);
    printf("\nTCP on loopback, %ld MiB per run, 64 KiB application chunks\n", total >> 20);

    // Receive: a peer streams, the reader counts.
    double plainRecv = best([&] {
        Listener l;
        std::thread peer([&] { int c = accept(l.fd, nullptr, nullptr); sendBytes(c, total, buf); close(c); });
        int fd = plainConnect(l.port);
        recvBytes(fd, total, sink);
        close(fd);
        peer.join();
    });
    double clientRecv = best([&] {
        Listener l;
        Counter counter;
        kes_client_t *c = benchClient(&counter);
        std::thread peer([&] { int s = accept(l.fd, nullptr, nullptr); sendBytes(s, total, buf); close(s); });
        kes_client_connect(c, "127.0.0.1", l.port);
        // The client has no blocking receive, so the run ends only when the callback has counted
        // every byte.
        waitBytes(counter.bytes, total);
        peer.join();
        kes_client_disconnect(c);
        // kes_client_destory needs both exit flags set, which the joining disconnect just before
        // it provides.
        kes_client_destory(c);
    });

    // Send: the writer streams, a peer drains.
    double plainSend = best([&] {
        Listener l;
        std::thread peer([&] { int s = accept(l.fd, nullptr, nullptr); recvBytes(s, total, sink); close(s); });
        int fd = plainConnect(l.port);
        // Sending blocks until the peer has drained enough, so its end marks all bytes handed to
        // the kernel.
        sendBytes(fd, total, buf);
        // Joining before close makes the time cover delivery of all bytes to the peer, not only
        // the sending.
        peer.join();
        close(fd);
    });
    double clientSend = best([&] {
        Listener l;
        Counter counter;
        kes_client_t *c = benchClient(&counter);
        std::atomic<long> drained{0};
        std::thread peer([&] {
            int s = accept(l.fd, nullptr, nullptr);
            std::vector<char> b(65536);
            while (drained < total) {
                ssize_t n = recv(s, b.data(), b.size(), 0);
                if (n <= 0)
                    break;
                drained += n;
            }
            close(s);
        });
        kes_client_connect(c, "127.0.0.1", l.port);
        for (long queued = 0; queued < total;) {
            int n = (int)std::min<long>(total - queued, (long)buf.size());
            // kes_client_send_data is all or nothing and returns 0 while the send ring lacks room;
            // yielding lets the pump drain it.
            if (kes_client_send_data(c, buf.data(), n) == n)
                queued += n;
            else
                std::this_thread::yield();
        }
        // Queuing ends early, so the join is what makes the time cover every byte reaching the
        // peer.
        peer.join();
        kes_client_disconnect(c);
        kes_client_destory(c);
    });
    printf("%-8s %12s %12s %14s\n", "dir", "client MB/s", "plain MB/s", "client/plain");
    printf("%-8s %12.0f %12.0f %13.2fx\n", "receive", total / clientRecv / 1e6, total / plainRecv / 1e6,
           plainRecv / clientRecv);
    printf("%-8s %12.0f %12.0f %13.2fx\n", "send", total / clientSend / 1e6, total / plainSend / 1e6,
           plainSend / clientSend);
}

} // namespace

int main(int argc, char **argv)
{
    // The argument is in MiB and is shifted by 20 into bytes for benchTcp.
    long mib = argc > 1 ? atol(argv[1]) : 1024;
    benchRings();
    benchTcp(mib << 20);
    return 0;
}
