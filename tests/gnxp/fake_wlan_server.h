#pragma once
// A provisioning server made of plain sockets with its own frame coder, listening on
// address:8045. It keeps every frame the device sent and answers register and apply requests
// as configured; tests push requests of their own. Use only inside a private network namespace.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace velkor::test {

struct WlanFrame
{
    int type;
    std::string payload;
};

// Start code, big-endian type and length, payload, big-endian byte sum of all before it.
inline std::string wlanFrame(int type, const std::string &payload)
{
    std::string f = {'\x56', '\x56', '\x50', '\x99', char(type >> 8), char(type),
                     char(payload.size() >> 8), char(payload.size())};
    f += payload;
    unsigned sum = 0;
    for (unsigned char c : f)
        sum += c;
    f += char((sum >> 8) & 0xFF);
    f += char(sum & 0xFF);
    return f;
}

class FakeWlanServer
{
public:
    // Called on the server thread for each frame from the device; returns the bytes to send
    // back (any number of frames, or garbage).
    using Script = std::function<std::string(const WlanFrame &)>;

    explicit FakeWlanServer(const char *address = "127.0.0.1")
    {
        m_listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int on = 1;
        setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(8045);
        inet_pton(AF_INET, address, &addr.sin_addr);
        m_ok = bind(m_listen, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0 &&
               listen(m_listen, 4) == 0;
        m_thread = std::thread([this] { run(); });
    }
    ~FakeWlanServer()
    {
        m_stop = true;
        m_thread.join();
        dropConnection();
        close(m_listen);
    }
    FakeWlanServer(const FakeWlanServer &) = delete;
    FakeWlanServer &operator=(const FakeWlanServer &) = delete;

    bool ok() const { return m_ok; }
    void setScript(Script script)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_script = std::move(script);
    }
    // Register answers: result byte, then 16 value bytes (1-byte answer when value is empty).
    static std::string regAnswer(int result, const std::string &value = std::string(16, '\0'))
    {
        std::string p(1, char(result));
        if (!value.empty())
            p += value + std::string(128, '\0');
        return wlanFrame(6, p);
    }
    bool send(const std::string &bytes)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_conn >= 0 && ::send(m_conn, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size());
    }
    std::vector<WlanFrame> frames()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_frames;
    }
    int count(int type)
    {
        int n = 0;
        for (const WlanFrame &f : frames())
            n += f.type == type;
        return n;
    }
    int connections() const { return m_connections; }
    // Waits until a frame of type arrives after the first `after` frames; returns it.
    bool waitFrame(int type, WlanFrame *out, size_t after = 0, int timeoutMs = 30000)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cond.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
            for (size_t i = after; i < m_frames.size(); i++)
                if (m_frames[i].type == type) {
                    if (out)
                        *out = m_frames[i];
                    return true;
                }
            return false;
        });
    }
    // Connections the device hung up, and a wait for more than `after` of them.
    int closedByDevice()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_closedByDevice;
    }
    bool waitClosedByDevice(int after, int timeoutMs = 30000)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cond.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                               [&] { return m_closedByDevice > after; });
    }
    size_t frameCount()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_frames.size();
    }
    // Closes the current connection, as a server that went away.
    void dropConnection()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_conn >= 0)
            close(m_conn);
        m_conn = -1;
    }

private:
    void run()
    {
        std::string pending;
        while (!m_stop) {
            int conn;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                conn = m_conn;
            }
            pollfd p[2] = {{m_listen, POLLIN, 0}, {conn, POLLIN, 0}};
            if (poll(p, conn >= 0 ? 2 : 1, 20) <= 0)
                continue;
            if (p[0].revents & POLLIN) {
                int c = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
                std::lock_guard<std::mutex> lock(m_mutex);
                if (m_conn >= 0)
                    close(m_conn);
                m_conn = c;
                m_connections++;
                pending.clear();
                continue;
            }
            if (conn < 0 || !(p[1].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char buf[4096];
            ssize_t n = recv(conn, buf, sizeof buf, 0);
            if (n <= 0) {
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    if (m_conn == conn) {
                        close(m_conn);
                        m_conn = -1;
                        m_closedByDevice++;
                    }
                }
                m_cond.notify_all();
                continue;
            }
            pending.append(buf, size_t(n));
            while (pending.size() >= 10) {
                size_t len = (size_t(uint8_t(pending[6])) << 8 | uint8_t(pending[7])) + 10;
                if (pending.size() < len)
                    break;
                WlanFrame f{int(uint8_t(pending[4])) << 8 | uint8_t(pending[5]),
                            pending.substr(8, len - 10)};
                pending.erase(0, len);
                Script script;
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_frames.push_back(f);
                    script = m_script;
                }
                m_cond.notify_all();
                std::string reply = script ? script(f) : std::string();
                if (!reply.empty())
                    send(reply);
            }
        }
    }

    int m_listen = -1;
    int m_conn = -1;
    bool m_ok = false;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    int m_closedByDevice = 0;
    std::mutex m_mutex;
    std::condition_variable m_cond;
    Script m_script;
    std::vector<WlanFrame> m_frames;
    std::thread m_thread;
};

} // namespace velkor::test
