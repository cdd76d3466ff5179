#pragma once
// A scripted discovery peer made of plain sockets: joined to the group on port 3704, it counts
// and keeps every datagram and sends back whatever its script answers, to the sender. Use only
// inside a private network namespace.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace velkor::test {

inline const char *kDisGroup = "239.255.255.250";
constexpr int kDisPort = 3704;

class FakeDisDevice
{
public:
    // Called on the fake's thread for each datagram; the texts are sent back in order.
    using Script = std::function<std::vector<std::string>(const std::string &request)>;

    explicit FakeDisDevice(Script script) : m_script(std::move(script))
    {
        m_fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        int on = 1;
        setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(kDisPort);
        m_ok = bind(m_fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0;
        ip_mreq mreq{};
        inet_pton(AF_INET, kDisGroup, &mreq.imr_multiaddr);
        mreq.imr_interface.s_addr = htonl(INADDR_LOOPBACK);
        m_ok = m_ok && setsockopt(m_fd, IPPROTO_IP, IP_ADD_MEMBERSHIP, &mreq, sizeof mreq) == 0;
        m_thread = std::thread([this] { run(); });
    }
    ~FakeDisDevice()
    {
        m_stop = true;
        m_thread.join();
        close(m_fd);
    }
    FakeDisDevice(const FakeDisDevice &) = delete;
    FakeDisDevice &operator=(const FakeDisDevice &) = delete;

    bool ok() const { return m_ok; }
    int count() const { return m_count; }
    std::vector<std::string> received() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_received;
    }

private:
    void run()
    {
        char buf[4096];
        while (!m_stop) {
            pollfd p{m_fd, POLLIN, 0};
            if (poll(&p, 1, 20) != 1)
                continue;
            sockaddr_in from{};
            socklen_t len = sizeof from;
            ssize_t n = recvfrom(m_fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr *>(&from), &len);
            if (n <= 0)
                continue;
            std::string text(buf, size_t(n));
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_received.push_back(text);
            }
            m_count++;
            for (const std::string &answer : m_script(text))
                sendto(m_fd, answer.data(), answer.size(), 0, reinterpret_cast<sockaddr *>(&from),
                       len);
        }
    }

    Script m_script;
    int m_fd = -1;
    bool m_ok = false;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_count{0};
    mutable std::mutex m_mutex;
    std::vector<std::string> m_received;
    std::thread m_thread;
};

// A device answer as a device would send it.
inline std::string disAnswer(const std::string &sn, int factory, const std::string &extra = "")
{
    std::string text = R"({"msgtype":"discovery","model":"MD-1","ip":"10.9.8.7","port":11300,)"
                       R"("version":"2.1","sn":")" + sn + "\"";
    if (factory >= 0)
        text += R"(,"factory":)" + std::to_string(factory);
    return text + R"(,"gnxp":"server","comm_mode":1)" + extra + "}";
}

} // namespace velkor::test
