#pragma once
// A tiny HTTP/1.1 server on 127.0.0.1 (kernel-chosen port) for tests of HTTP clients.
// One connection at a time, "Connection: close"; the handler decides each answer.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace velkor::test {

class HttpTestServer
{
public:
    struct Request
    {
        std::string method;
        std::string target;
        std::map<std::string, std::string> headers; // names in lower case
        std::string body;
        std::string header(const std::string &lowerName) const;
    };
    struct Response
    {
        int status = 200;
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;
        bool hang = false; // never answer; the connection closes when the server stops
    };
    using Handler = std::function<Response(const Request &)>;

    explicit HttpTestServer(Handler handler);
    ~HttpTestServer();
    HttpTestServer(const HttpTestServer &) = delete;
    HttpTestServer &operator=(const HttpTestServer &) = delete;

    uint16_t port() const { return m_port; }
    std::string baseUrl() const; // "http://127.0.0.1:<port>"
    std::vector<Request> requests() const;

private:
    void run();
    void serve(int fd);

    Handler m_handler;
    int m_listenFd = -1;
    uint16_t m_port = 0;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    std::vector<Request> m_requests;
    std::thread m_thread;
};

} // namespace velkor::test
