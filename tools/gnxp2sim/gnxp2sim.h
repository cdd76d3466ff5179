#pragma once
// gnxp2sim: the device side of the gnxp2 protocol on 127.0.0.1 (kernel-chosen port), for tests
// and benchmarks of the LAN client. Its header encoder and decoder are its own, not the
// client's codec, so a codec fault is not mirrored. See README.md in this folder.
#include <atomic>
#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gnxp2sim {

enum class Kind { Unknown, Command, Preview, Playback };

// The device's account and its login record.
struct Config
{
    std::string user = "admin";
    std::string password = "12";
    std::string nonce = "abcd";  // empty: a fresh random nonce per connection
    int authFailResult = 1002;   // answer to a wrong user name or digest
    bool requireAuth = true;     // false: any request is served without the nonce login
    std::string loginFields;     // extra members of the 100101 answer: "\"serial\":\"X\""
};

// How the device answers one request code. Rules of one code apply in the order given.
struct Reply
{
    int result = INT_MIN;        // INT_MIN: the device's normal result
    bool omitResult = false;     // leave "result" out of the answer
    std::string fields;          // JSON members after "result", ahead of (so overriding) the
                                 // device's own: "\"int_value1\":5"
    std::string body;            // when set: the whole answer text as given
    uint32_t code = 0;           // answer code; 0 = request code + 1
    int async = -1;              // answer's async flag; -1 = the request's own flag
    bool silent = false;         // no answer at all
    int delayMs = 0;             // answer late (the connection's reading waits too)
    int times = 1;               // 2: the same answer twice
    uint32_t strayCodeBefore = 0; // first an answer {"result":1000} with this code
    bool close = false;          // close the connection instead of answering
    std::string garbage;         // raw bytes written just before the answer
    bool badChecksumBefore = false; // a header with a wrong check sum before the answer
    bool overflowBefore = false;    // a header announcing 4 GiB before the answer
    int skip = 0;                // let this many requests take the normal answer first
    int uses = -1;               // requests the rule answers, then it is dropped; -1: all
};

// One frame of a stream; frames are played in a loop.
struct Frame
{
    char type = 'P';             // 'I', 'P', 'A', 'X' (or any letter)
    uint32_t size = 1000;        // payload bytes when payload is empty
    int16_t streamType = 1;      // 1 H.264, 2 H.265, 256 PCMU
    uint16_t width = 0, height = 0; // 'I' frames
    int32_t value = 0;           // 'A'/'X' frames: the value at head offset 28
    int32_t head0 = 0, head1 = 0;
    uint32_t async = 1;
    std::string payload;         // real bytes (for example a clip's packet); empty: synthetic
};

struct Stream
{
    std::vector<Frame> frames;
    int fps = 25;                // 0: as fast as the socket takes them
    int count = 0;               // frames in all; 0 = until stopped
    uint8_t tag = 0;             // seeds the synthetic payload (see syntheticByte)
    int closeMidFrameAfter = -1; // after this many frames: half a frame, then close
    bool seqPerKind = false;     // video and audio frames numbered apart, as a camera does
    // Playback of a recorded file: frames started by 100404 action 1 or 10 carry the asked
    // file's clock (file_start_time plus one 1/mediaFps step per video frame) instead of the
    // wall clock, and once a video frame would pass file_stop_time an 'E' frame ends the file.
    bool fileClock = false;
    int mediaFps = 25;
};

// A record of the paged record search (100402).
struct Record
{
    int chan = 0, stream = 0;
    std::string name;
    int startTime = 0, endTime = 0, nLen = 0, fileType = 0;
};

// One channel of an NVR's channel list (101017).
struct Channel
{
    int chan = 0;
    std::string dev, model, serial, ver;
    int bconnect = 1, brecord = 0, bflip = 0, daynightmode = 0;
};

// One request as the device received it.
struct Request
{
    int conn = 0;                // connection number, from 1
    Kind kind = Kind::Unknown;   // the connection's kind when it arrived
    uint32_t cmd = 0;
    uint32_t async = 0;
    std::string body;            // JSON text (raw head for 100602)
    std::string tail;
    // A member of the JSON body: INT_MIN / "" when missing or not of that type.
    int intField(const char *key) const;
    std::string textField(const char *key) const;
    bool hasField(const char *key) const;
};

// Byte i of the synthetic payload of frame seq: tests check frames arrive whole and unmixed.
inline uint8_t syntheticByte(uint8_t tag, uint32_t seq, uint32_t i)
{
    return uint8_t(tag * 131u + seq * 7u + i);
}

class Simulator
{
public:
    explicit Simulator(Config config = {});
    ~Simulator();
    Simulator(const Simulator &) = delete;
    Simulator &operator=(const Simulator &) = delete;

    int port() const;
    void script(uint32_t cmd, Reply reply);
    void clearScripts();
    // Streamed on a preview connection after 100600 action 1, on a playback connection after
    // 100404 action 1 or 10 (3 pauses, 4 goes on, 0 / 11 / 91 stop).
    void setStream(Kind kind, Stream stream);
    void setRecords(std::vector<Record> records);
    // The most entries one search page carries (64 by default; a device may page by fewer).
    void setSearchPageSize(int entries);
    // The channel list of an NVR (empty by default: "ndevs" 0). Adm chan 100805 with action 2
    // deletes the channel it names.
    void setChannels(std::vector<Channel> channels);
    std::vector<Channel> channels() const;

    // A packet with the async flag set to every live connection of that kind; their count.
    int push(uint32_t cmd, const std::string &json, Kind kind = Kind::Command);
    // Raw bytes to every live connection of that kind; their count.
    int sendRaw(Kind kind, const std::string &bytes);
    // Closes every connection (the device goes away); the listener stays.
    void closeAll();
    // Closes the live connections of one kind only, as a device ends a command session whose
    // keepalives it no longer hears while its playback connections stream on; their count.
    int closeKind(Kind kind);

    std::vector<Request> requests() const;
    // Waits (bounded) for the nth request with this code. False on time-out.
    bool waitRequest(uint32_t cmd, int timeoutMs, Request *out = nullptr, int nth = 1) const;
    int connections(Kind kind) const;   // live ones
    bool waitConnections(Kind kind, int count, int timeoutMs) const;
    int authFailures() const;
    int authSuccesses() const;
    uint64_t framesSent(Kind kind) const;
    uint64_t bytesSent(Kind kind) const;

    struct Impl;

private:
    std::unique_ptr<Impl> d;
};

// A complete packet made by the simulator's own encoder (header, body, tail).
std::string packet(uint32_t cmd, uint32_t async, const std::string &body,
                   const std::string &tail = {});
// The 48-byte frame head of a media frame.
std::string frameHead(const Frame &frame, uint32_t seq, uint32_t sec, uint32_t usec);

} // namespace gnxp2sim
