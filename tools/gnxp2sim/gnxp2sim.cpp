// The simulator's server: listener, one reader thread per connection, scripted answers,
// pushes and the request log.
#include "gnxp2sim_conn.h"
#include "gnxp2sim_wire.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <random>

namespace gnxp2sim {

namespace {
// This is the size limit handed to takePacket for one request: 4 MiB.
constexpr size_t kMaxRequest = 4u << 20; // a client request body never comes near this
// Requests with these commands are logged but never answered.
bool oneWay(uint32_t cmd) { return cmd == 100602 || cmd == 101044; }
} // namespace

int kindIndex(Kind k) { return static_cast<int>(k); }

// writeMutex serialises writers, so a push from the test thread and an answer from the reader
// thread cannot interleave bytes. The loop stops once the connection is closed. MSG_NOSIGNAL turns
// a vanished peer into an error instead of SIGPIPE. The result is true only when every byte went
// out.
bool Conn::write(const std::string &bytes)
{
    std::lock_guard<std::mutex> lock(writeMutex);
    size_t off = 0;
    while (off < bytes.size() && !closed) {
        ssize_t n = ::send(fd, bytes.data() + off, bytes.size() - off, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        off += size_t(n);
    }
    return off == bytes.size();
}

// shutdown wakes a reader blocked in recv. The notify, under streamMutex, wakes a thread waiting
// on streamCv. The descriptor itself is closed only in the destructor, after the threads are
// joined.
void Conn::close()
{
    closed = true;
    ::shutdown(fd, SHUT_RDWR);
    std::lock_guard<std::mutex> lock(streamMutex);
    streamCv.notify_all();
}

Simulator::Simulator(Config config) : d(new Impl)
{
    d->cfg = std::move(config);
    // The zeroed port lets the kernel pick a free loopback port, which getsockname then reads
    // back.
    d->listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (d->listenFd < 0 || ::bind(d->listenFd, reinterpret_cast<sockaddr *>(&addr), len) != 0 ||
        ::listen(d->listenFd, 16) != 0 ||
        ::getsockname(d->listenFd, reinterpret_cast<sockaddr *>(&addr), &len) != 0)
        return; // port() stays 0: the test fails on it
    d->port = ntohs(addr.sin_port);
    // The accept thread starts only once the port is known.
    d->acceptThread = std::thread([this] { d->acceptLoop(); });
}

Simulator::~Simulator()
{
    // The accept loop sees stopping within its 50 ms poll. Joining it before copying conns means
    // no connection is added after the copy.
    d->stopping = true;
    if (d->acceptThread.joinable())
        d->acceptThread.join();
    // The threads are joined outside d->m, because each reader takes d->m as it exits; joining
    // under the lock would deadlock.
    std::vector<std::shared_ptr<Conn>> conns;
    {
        std::lock_guard<std::mutex> lock(d->m);
        conns = d->conns;
    }
    for (auto &c : conns) {
        c->close();
        if (c->reader.joinable())
            c->reader.join();
        if (c->streamer.joinable())
            c->streamer.join();
        ::close(c->fd);
    }
    if (d->listenFd >= 0)
        ::close(d->listenFd);
}

void Simulator::Impl::acceptLoop()
{
    // Connection ids start at 1, in accept order.
    int next = 1;
    while (!stopping) {
        pollfd p{listenFd, POLLIN, 0};
        // The 50 ms timeout keeps the stopping flag checked regularly.
        if (::poll(&p, 1, 50) != 1)
            continue;
        int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        int one = 1; // answers go out at once, as a device's do
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        auto c = std::make_shared<Conn>();
        c->id = next++;
        c->fd = fd;
        // The configured nonce is used when set; otherwise each connection gets a random one.
        c->nonce = cfg.nonce.empty() ? std::to_string(std::random_device{}()) : cfg.nonce;
        // The reader starts under the lock after the connection is listed, so no request from it
        // is logged before the connection is visible. The notify wakes waiters on cv.
        std::lock_guard<std::mutex> lock(m);
        conns.push_back(c);
        c->reader = std::thread([this, c] { readLoop(c); });
        cv.notify_all();
    }
}

void Simulator::Impl::readLoop(std::shared_ptr<Conn> c)
{
    std::string buf;
    char chunk[65536];
    for (;;) {
        // Reads until recv returns 0 or fails, which happens after close's shutdown or when the
        // peer closes.
        ssize_t n = ::recv(c->fd, chunk, sizeof chunk, 0);
        if (n <= 0)
            break;
        buf.append(chunk, size_t(n));
        Request req;
        // takePacket removes each complete packet from buf, so several packets in one chunk are
        // handled in order and a partial tail waits for the next recv.
        while (takePacket(buf, req, kMaxRequest)) {
            req.conn = c->id;
            req.kind = c->kind;
            {
                std::lock_guard<std::mutex> lock(m);
                // Logging comes before answering, so waitRequest also sees one-way and silent
                // requests.
                log.push_back(req);
                cv.notify_all();
            }
            if (!oneWay(req.cmd))
                handle(*c, req);
        }
    }
    // Marks the connection closed and wakes waiters, so the connection counts update.
    c->close();
    std::lock_guard<std::mutex> lock(m);
    cv.notify_all();
}

// Builds the answer text. For example, result 1000 with fields "\"a\":1" gives
// {"result":1000,"a":1}. With omitResult it gives {"a":1}, or {} when there are no fields. A
// non-empty body replaces all of this.
static std::string answerText(const Reply &r, int result, const std::string &fields)
{
    if (!r.body.empty())
        return r.body;
    std::string text = "{";
    if (!r.omitResult)
        text += "\"result\":" + std::to_string(result);
    if (!fields.empty())
        text += (r.omitResult ? "" : ",") + fields;
    return text + "}";
}

// The rule at the front of the command's queue first lets skip matching requests pass with the
// default answer. After that it applies, and a positive uses counts down until the rule is popped.
// For example, skip 1 with uses 2 gives one default answer, two scripted ones, then removal. A
// uses of 0 keeps the rule forever.
void Simulator::Impl::handle(Conn &c, const Request &req)
{
    Reply rule;
    bool scripted = false;
    {
        std::lock_guard<std::mutex> lock(m);
        auto it = scripts.find(req.cmd);
        if (it != scripts.end() && !it->second.empty()) {
            Reply &front = it->second.front();
            if (front.skip > 0) {
                front.skip--;
            } else {
                rule = front;
                scripted = true;
                if (front.uses > 0 && --front.uses == 0)
                    it->second.pop_front();
            }
        }
    }
    // defaultFields may replace the 1000 through the pointer; INT_MIN in a rule keeps that value.
    int result = 1000;
    std::string fields = defaultFields(c, req, &result);
    if (scripted && rule.result != INT_MIN)
        result = rule.result;
    if (!rule.fields.empty())
        fields = fields.empty() ? rule.fields : rule.fields + "," + fields; // first one wins
    // A silent rule sends no answer, and a close rule drops the connection instead of answering.
    if (rule.silent)
        return;
    if (rule.delayMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(rule.delayMs));
    if (rule.close) {
        c.close();
        return;
    }
    // State changes happen only on success, so a scripted failure leaves the simulated device
    // unchanged.
    if (result == 1000)
        sideEffects(c, req);

    // The answer code defaults to cmd + 1, and the async value is echoed unless the rule sets one
    // of 0 or more.
    uint32_t code = rule.code ? rule.code : req.cmd + 1;
    uint32_t async = rule.async >= 0 ? uint32_t(rule.async) : req.async;
    // The output is the garbage bytes, then the optional malformed prefixes, then the answer
    // repeated times (at least once).
    std::string out = rule.garbage;
    if (rule.badChecksumBefore)
        out += header(code, async, 0, 0, true);
    if (rule.overflowBefore)
        out += header(code, async, 0xFFFFFFF0u, 0x20u, false); // wraps to 64 in 32 bits
    if (rule.strayCodeBefore)
        out += packet(rule.strayCodeBefore, async, "{\"result\":1000}");
    std::string answer = packet(code, async, answerText(rule, result, fields));
    for (int i = 0; i < std::max(1, rule.times); i++)
        out += answer;
    // A single write keeps all these parts contiguous under writeMutex.
    c.write(out);
}

int Simulator::port() const { return d->port; }

void Simulator::script(uint32_t cmd, Reply reply)
{
    std::lock_guard<std::mutex> lock(d->m);
    d->scripts[cmd].push_back(std::move(reply));
}

void Simulator::clearScripts()
{
    std::lock_guard<std::mutex> lock(d->m);
    d->scripts.clear();
}

void Simulator::setStream(Kind kind, Stream stream)
{
    std::lock_guard<std::mutex> lock(d->m);
    d->streams[kindIndex(kind)] = std::move(stream);
}

void Simulator::setRecords(std::vector<Record> records)
{
    std::lock_guard<std::mutex> lock(d->m);
    d->records = std::move(records);
}

void Simulator::setSearchPageSize(int entries)
{
    std::lock_guard<std::mutex> lock(d->m);
    d->searchPageSize = entries;
}

void Simulator::setChannels(std::vector<Channel> channels)
{
    std::lock_guard<std::mutex> lock(d->m);
    d->channels = std::move(channels);
}

std::vector<Channel> Simulator::channels() const
{
    std::lock_guard<std::mutex> lock(d->m);
    return d->channels;
}

// The list is copied so that writes, which may block, run outside d->m. The count covers open
// connections of the kind that took every byte.
int Simulator::sendRaw(Kind kind, const std::string &bytes)
{
    std::vector<std::shared_ptr<Conn>> conns;
    {
        std::lock_guard<std::mutex> lock(d->m);
        conns = d->conns;
    }
    int sent = 0;
    for (auto &c : conns)
        if (!c->closed && c->kind == kind && c->write(bytes))
            sent++;
    return sent;
}

int Simulator::push(uint32_t cmd, const std::string &json, Kind kind)
{
    // Pushes always carry async 1.
    return sendRaw(kind, packet(cmd, 1, json));
}

// Connections are only shut down here; their readers exit, and the threads are joined in the
// destructor.
void Simulator::closeAll()
{
    std::lock_guard<std::mutex> lock(d->m);
    for (auto &c : d->conns)
        c->close();
}

int Simulator::closeKind(Kind kind)
{
    std::lock_guard<std::mutex> lock(d->m);
    int n = 0;
    for (auto &c : d->conns)
        if (!c->closed && c->kind == kind) {
            c->close();
            n++;
        }
    return n;
}

std::vector<Request> Simulator::requests() const
{
    std::lock_guard<std::mutex> lock(d->m);
    return d->log;
}

// nth is a 1-based count among logged requests with this cmd. The predicate is rechecked on each
// cv notify from logging or connection changes, and the result is false on timeout.
bool Simulator::waitRequest(uint32_t cmd, int timeoutMs, Request *out, int nth) const
{
    std::unique_lock<std::mutex> lock(d->m);
    auto found = [&] {
        int seen = 0;
        for (const Request &r : d->log)
            if (r.cmd == cmd && ++seen == nth) {
                if (out)
                    *out = r;
                return true;
            }
        return false;
    };
    return d->cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), found);
}

int Simulator::connections(Kind kind) const
{
    std::lock_guard<std::mutex> lock(d->m);
    int n = 0;
    for (auto &c : d->conns)
        n += !c->closed && c->kind == kind;
    return n;
}

// Polls every 5 ms for the exact count, so a count above the target also waits. It returns false
// once the deadline passes.
bool Simulator::waitConnections(Kind kind, int count, int timeoutMs) const
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (connections(kind) != count) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

int Simulator::authFailures() const
{
    std::lock_guard<std::mutex> lock(d->m);
    return d->authFail;
}

int Simulator::authSuccesses() const
{
    std::lock_guard<std::mutex> lock(d->m);
    return d->authOk;
}

uint64_t Simulator::framesSent(Kind kind) const { return d->frames[kindIndex(kind)]; }
uint64_t Simulator::bytesSent(Kind kind) const { return d->bytes[kindIndex(kind)]; }

} // namespace gnxp2sim
