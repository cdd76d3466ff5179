#pragma once
// Internal: the simulator's shared state and one device-side connection.
#include "gnxp2sim.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

namespace gnxp2sim {

struct Conn
{
    int id = 0;
    int fd = -1;
    std::atomic<Kind> kind{Kind::Unknown};
    bool authed = false;          // reader thread only
    std::string nonce;
    std::mutex writeMutex;
    std::atomic<bool> closed{false};
    std::thread reader;
    std::thread streamer;
    // Stream state, under streamMutex: 0 stopped, 1 running, 2 paused.
    std::mutex streamMutex;
    std::condition_variable streamCv;
    int streamState = 0;
    uint32_t seq = 0;
    uint32_t audioSeq = 0; // Stream::seqPerKind
    // Stream::fileClock: the file asked for by the last start, under streamMutex.
    int64_t fileStart = 0, fileStop = 0;
    bool fileAsked = false;

    bool write(const std::string &bytes);
    void close();
};

struct Simulator::Impl
{
    Config cfg;
    int listenFd = -1;
    int port = 0;
    std::atomic<bool> stopping{false};
    std::thread acceptThread;

    mutable std::mutex m;
    mutable std::condition_variable cv; // requests and connections
    std::map<uint32_t, std::deque<Reply>> scripts;
    Stream streams[4];
    std::vector<Record> records;
    int searchPageSize = 64;
    std::vector<Channel> channels;
    std::vector<std::shared_ptr<Conn>> conns;
    std::vector<Request> log;
    int authFail = 0, authOk = 0;
    std::atomic<uint64_t> frames[4]{}, bytes[4]{};

    void acceptLoop();
    void readLoop(std::shared_ptr<Conn> c);
    void handle(Conn &c, const Request &req);
    void streamLoop(Conn *c);
    void setStreamState(Conn &c, int state);
    // The device's normal answer members after "result"; sets *result.
    std::string defaultFields(Conn &c, const Request &req, int *result);
    std::string searchPage(const Request &req);
    std::string channelList();
    void sideEffects(Conn &c, const Request &req);
};

int kindIndex(Kind k);

} // namespace gnxp2sim
