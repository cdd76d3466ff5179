#pragma once
// A plain-socket TCP peer on 127.0.0.1 with a kernel-chosen port, for transport tests.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

namespace velkor::test {

class LoopbackPeer
{
public:
    LoopbackPeer()
    {
        m_listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_listen, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
        listen(m_listen, 4);
        socklen_t len = sizeof addr;
        getsockname(m_listen, reinterpret_cast<sockaddr *>(&addr), &len);
        m_port = ntohs(addr.sin_port);
    }
    ~LoopbackPeer()
    {
        closeConnection();
        if (m_listen >= 0)
            close(m_listen);
    }
    LoopbackPeer(const LoopbackPeer &) = delete;
    LoopbackPeer &operator=(const LoopbackPeer &) = delete;

    int port() const { return m_port; }
    int fd() const { return m_conn; }

    // A port on which nothing listens (bound, read, closed).
    static int closedPort()
    {
        LoopbackPeer gone;
        int port = gone.port();
        close(gone.m_listen);
        gone.m_listen = -1;
        return port;
    }

    bool accept(int timeoutMs = 30000)
    {
        pollfd p{m_listen, POLLIN, 0};
        if (poll(&p, 1, timeoutMs) != 1)
            return false;
        m_conn = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        return m_conn >= 0;
    }

    bool sendAll(const std::string &data)
    {
        size_t done = 0;
        while (done < data.size()) {
            ssize_t n = ::send(m_conn, data.data() + done, data.size() - done, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            done += (size_t)n;
        }
        return true;
    }

    // Reads until n bytes came, the peer closed, or timeoutMs passed without progress.
    std::string recvUpTo(size_t n, int timeoutMs = 30000)
    {
        std::string out;
        char buf[65536];
        while (out.size() < n) {
            pollfd p{m_conn, POLLIN, 0};
            if (poll(&p, 1, timeoutMs) != 1)
                break;
            ssize_t got = ::recv(m_conn, buf, std::min(sizeof buf, n - out.size()), 0);
            if (got <= 0)
                break;
            out.append(buf, (size_t)got);
        }
        return out;
    }

    // True when the other side closed (EOF) within timeoutMs.
    bool seesClose(int timeoutMs = 30000)
    {
        pollfd p{m_conn, POLLIN, 0};
        char c;
        return poll(&p, 1, timeoutMs) == 1 && ::recv(m_conn, &c, 1, 0) == 0;
    }

    // Closes with a reset instead of an orderly close.
    void reset()
    {
        linger l{1, 0};
        setsockopt(m_conn, SOL_SOCKET, SO_LINGER, &l, sizeof l);
        closeConnection();
    }

    void closeConnection()
    {
        if (m_conn >= 0)
            close(m_conn);
        m_conn = -1;
    }

private:
    int m_listen = -1;
    int m_conn = -1;
    int m_port = 0;
};

// Polls pred every 2 ms until it holds or timeoutMs passed.
template <typename Pred>
bool waitFor(Pred pred, int timeoutMs = 30000)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

} // namespace velkor::test
