/*
 * Runs a loopback HTTP server on a port the kernel picks, with one background thread that serves
 * connections one after another. For each connection it reads the header and a Content-Length
 * body, records the request for requests(), and sends the handler's Response with Connection:
 * close. The stop flag is checked between 50 ms polls, which ends the accept loop, slow reads and
 * hanging responses, so the destructor's join returns.
 */
#include "http_test_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace velkor::test {

namespace {
// Caps both the header bytes read and the body length taken from Content-Length.
constexpr size_t kMaxRequest = 64 * 1024 * 1024;

const char *reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

// Waits up to timeoutMs for the socket to become readable; false when stopping or timed out.
bool waitReadable(int fd, int timeoutMs, const std::atomic<bool> &stop)
{
    // Polls in 50 ms steps so a stop is seen within one step. For example, a 5000 ms timeout is
    // 100 polls. A poll error gives false.
    for (int waited = 0; waited < timeoutMs && !stop; waited += 50) {
        pollfd p{fd, POLLIN, 0};
        const int r = ::poll(&p, 1, 50);
        if (r > 0)
            return true;
        if (r < 0)
            return false;
    }
    return false;
}
} // namespace

std::string HttpTestServer::Request::header(const std::string &lowerName) const
{
    auto it = headers.find(lowerName);
    return it == headers.end() ? std::string() : it->second;
}

HttpTestServer::HttpTestServer(Handler handler)
    : m_handler(std::move(handler))
{
    m_listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose a free port, and getsockname reads it back.
    addr.sin_port = 0;
    if (m_listenFd < 0 || ::bind(m_listenFd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0
        || ::listen(m_listenFd, 16) != 0)
        throw std::runtime_error("test HTTP server cannot listen");
    socklen_t len = sizeof addr;
    ::getsockname(m_listenFd, reinterpret_cast<sockaddr *>(&addr), &len);
    m_port = ntohs(addr.sin_port);
    // The thread starts only after m_port is set, so baseUrl() is valid as soon as the constructor
    // returns.
    m_thread = std::thread([this] { run(); });
}

HttpTestServer::~HttpTestServer()
{
    // The flag is set before the join. The thread sees it after at most one 50 ms poll.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    ::close(m_listenFd);
}

std::string HttpTestServer::baseUrl() const
{
    return "http://127.0.0.1:" + std::to_string(m_port);
}

std::vector<HttpTestServer::Request> HttpTestServer::requests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

void HttpTestServer::run()
{
    while (!m_stop) {
        if (!waitReadable(m_listenFd, 100, m_stop))
            continue;
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        // Connections are served one at a time, so a hanging response holds off every later
        // connection until the server stops.
        serve(fd);
        ::close(fd);
    }
}

void HttpTestServer::serve(int fd)
{
    std::string data;
    size_t headerEnd = std::string::npos;
    char buf[8192];
    while (headerEnd == std::string::npos) {
        if (!waitReadable(fd, 5000, m_stop))
            return;
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0)
            return;
        data.append(buf, static_cast<size_t>(n));
        headerEnd = data.find("\r\n\r\n");
        if (data.size() > kMaxRequest)
            return;
    }

    Request req;
    const std::string head = data.substr(0, headerEnd);
    size_t lineEnd = head.find("\r\n");
    const std::string requestLine = head.substr(0, lineEnd);
    // Splits at the first two spaces. For example, "GET /a HTTP/1.1" gives method "GET" and target
    // "/a".
    const size_t sp1 = requestLine.find(' ');
    const size_t sp2 = requestLine.find(' ', sp1 + 1);
    req.method = requestLine.substr(0, sp1);
    req.target = requestLine.substr(sp1 + 1, sp2 - sp1 - 1);
    size_t pos = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
    while (pos < head.size()) {
        size_t e = head.find("\r\n", pos);
        if (e == std::string::npos)
            e = head.size();
        const std::string line = head.substr(pos, e - pos);
        const size_t colon = line.find(':');
        if (colon != std::string::npos) {
            std::string name = line.substr(0, colon);
            // Names are lowercased so header() matches case-insensitively, and a repeated name
            // keeps its last value. Leading spaces and tabs are trimmed from values, but trailing
            // ones are not.
            std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
            std::string value = line.substr(colon + 1);
            value.erase(0, value.find_first_not_of(" \t"));
            req.headers[name] = value;
        }
        pos = e + 2;
    }
    // A missing or non-numeric Content-Length reads as 0, which leaves the body empty.
    const size_t length = std::min<size_t>(std::strtoull(req.header("content-length").c_str(), nullptr, 10), kMaxRequest);
    // Bytes received past the blank line already belong to the body.
    req.body = data.substr(headerEnd + 4);
    while (req.body.size() < length) {
        if (!waitReadable(fd, 5000, m_stop))
            return;
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0)
            return;
        req.body.append(buf, static_cast<size_t>(n));
    }
    // Bytes beyond Content-Length are dropped.
    req.body.resize(std::min(req.body.size(), length));

    // The request is recorded only after the handler returns. Without a handler, a default
    // Response is sent.
    const Response res = m_handler ? m_handler(req) : Response{};
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_requests.push_back(req);
    }
    if (res.hang) {
        // Reads and discards whatever arrives, never replying, until the server stops.
        while (!m_stop)
            waitReadable(fd, 100, m_stop) && ::recv(fd, buf, sizeof buf, 0) > 0;
        return;
    }
    std::string out = "HTTP/1.1 " + std::to_string(res.status) + " " + reason(res.status) + "\r\n";
    for (const auto &h : res.headers)
        out += h.first + ": " + h.second + "\r\n";
    out += "Content-Length: " + std::to_string(res.body.size()) + "\r\nConnection: close\r\n\r\n";
    out += res.body;
    size_t sent = 0;
    while (sent < out.size()) {
        // MSG_NOSIGNAL turns a closed peer into a failed send instead of SIGPIPE.
        const ssize_t n = ::send(fd, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return;
        sent += static_cast<size_t>(n);
    }
}

} // namespace velkor::test
