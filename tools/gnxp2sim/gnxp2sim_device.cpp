// What the simulated device answers by default, the digest check, record paging, and the
// media stream of preview and playback connections.
#include "gnxp2sim_conn.h"
#include "gnxp2sim_wire.h"

#include <openssl/evp.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace gnxp2sim {

namespace {

// Hashes text with MD5 through OpenSSL's one-shot EVP_Digest and returns the digest as lowercase
// hex, two characters per byte, which is the form the 100002 login compares with the client's
// "pasw_md5".
std::string md5Hex(const std::string &text)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(text.data(), text.size(), digest, &n, EVP_md5(), nullptr);
    // Two hex digits per digest byte plus the terminator; each snprintf of size 3 writes two
    // digits and a NUL that the next pair then overwrites.
    char hex[2 * EVP_MAX_MD_SIZE + 1] = "";
    for (unsigned i = 0; i < n; i++)
        snprintf(hex + 2 * i, 3, "%02x", digest[i]);
    return hex;
}

// Wraps text in double quotes for an answer's JSON, escaping only '"' and '\\' with a backslash.
std::string quoted(const std::string &text)
{
    std::string out = "\"";
    for (char ch : text) {
        if (ch == '"' || ch == '\\')
            out += '\\';
        out += ch;
    }
    return out + "\"";
}

// The fixed members of the 100100 answer; Config::loginFields, when set, is appended after them
// with a comma.
const char *kLoginFields =
    "\"hard_ver\":\"SIM-CAM\",\"soft_ver\":\"V1.0.0\",\"serial\":\"SIM000001\","
    "\"soft_build\":\"20260101\",\"video_in\":1,\"audio_in\":1,\"talk_in\":1,\"talk_out\":1,"
    "\"dev_type\":1,\"firmware_ver\":\"FW1\",\"mac\":\"00:11:22:33:44:55\"";

} // namespace

// Until the connection has logged in (and while requireAuth is on), every code except 100000 and
// 100002 gets cfg.authFailResult and no members; otherwise the result stays 1000 unless the digest
// check below fails.
std::string Simulator::Impl::defaultFields(Conn &c, const Request &req, int *result)
{
    *result = 1000;
    bool open = req.cmd == 100000 || req.cmd == 100002;
    if (cfg.requireAuth && !c.authed && !open) {
        *result = cfg.authFailResult;
        return {};
    }
    switch (req.cmd) {
    case 100000:
        return "\"noce\":" + quoted(c.nonce);
    case 100002: {
        // The expected digest uses this connection's own nonce, so a digest made against another
        // connection's nonce fails; with the default Config it is the MD5 of "admin:abcd:12".
        std::string want = md5Hex(cfg.user + ":" + c.nonce + ":" + cfg.password);
        bool ok = req.textField("usr_name") == cfg.user && req.textField("pasw_md5") == want;
        *result = ok ? 1000 : cfg.authFailResult;
        // The counters are read by authFailures and authSuccesses on other threads, hence the lock
        // on m.
        std::lock_guard<std::mutex> lock(m);
        (ok ? authOk : authFail)++;
        return {};
    }
    case 100100: {
        std::string f = kLoginFields;
        if (!cfg.loginFields.empty())
            f += "," + cfg.loginFields;
        return f;
    }
    case 100402:
        return searchPage(req);
    case 100700:
        return "\"int_value1\":0,\"int_value2\":0,\"int_value3\":0";
    case 101017:
        return channelList();
    case 101027: // the one account, all channels
        return "\"numuser\":1,\"users\":[{\"name\":" + quoted(cfg.user) + ",\"group\":\"admin\"}]";
    default:
        return {};
    }
}

// Copies the records and page size under m, so setRecords may run meanwhile. A missing
// "nRecordCnt" starts at 0, but a missing "nMaxNum" reads as INT_MIN and clamps to 0, giving an
// empty page. "ntotal" counts every match, not just this page: 100 matches with nRecordCnt 60 and
// nMaxNum 64 give ntotal 100, nfiles 40.
std::string Simulator::Impl::searchPage(const Request &req)
{
    std::vector<Record> all;
    int pageSize;
    {
        std::lock_guard<std::mutex> lock(m);
        all = records;
        pageSize = searchPageSize;
    }
    int mask = req.intField("chan_mask");
    std::vector<const Record *> match;
    for (const Record &r : all)
        if (mask == INT_MIN || mask == 0 || (r.chan >= 0 && r.chan < 32 && (mask >> r.chan & 1)))
            match.push_back(&r);
    int from = std::max(0, req.intField("nRecordCnt"));
    int most = std::min({64, pageSize, std::max(0, req.intField("nMaxNum"))});
    std::string files;
    int n = 0;
    for (int i = from; i < int(match.size()) && n < most; i++, n++) {
        const Record &r = *match[size_t(i)];
        files += std::string(n ? "," : "") + "{\"chan\":" + std::to_string(r.chan) +
                 ",\"stream\":" + std::to_string(r.stream) + ",\"szRecordName\":" + quoted(r.name) +
                 ",\"startTime\":" + std::to_string(r.startTime) +
                 ",\"endTime\":" + std::to_string(r.endTime) + ",\"nLen\":" + std::to_string(r.nLen) +
                 ",\"fileType\":" + std::to_string(r.fileType) + "}";
    }
    return "\"ntotal\":" + std::to_string(match.size()) + ",\"nfiles\":" + std::to_string(n) +
           ",\"files\":[" + files + "]";
}

// Builds the 101017 members from a copy taken under m, since 100805 deletions and setChannels
// change the list from other threads; "ndevs" is the number of entries.
std::string Simulator::Impl::channelList()
{
    std::vector<Channel> all;
    {
        std::lock_guard<std::mutex> lock(m);
        all = channels;
    }
    std::string items;
    for (const Channel &ch : all) {
        std::string item = "{\"chan\":" + std::to_string(ch.chan);
        const std::pair<const char *, const std::string *> texts[] = {
            {"dev", &ch.dev}, {"model", &ch.model}, {"serial", &ch.serial}, {"ver", &ch.ver}};
        for (const auto &t : texts)
            item += std::string(",\"") + t.first + "\":" + quoted(*t.second);
        item += ",\"bconnect\":" + std::to_string(ch.bconnect) +
                ",\"brecord\":" + std::to_string(ch.brecord) +
                ",\"bflip\":" + std::to_string(ch.bflip) +
                ",\"daynightmode\":" + std::to_string(ch.daynightmode) + "}";
        items += (items.empty() ? "" : ",") + item;
    }
    return "\"ndevs\":" + std::to_string(all.size()) + ",\"ipclist\":[" + items + "]";
}

// Applies a request's effects on the connection and device. A kind is set only while the
// connection is still Unknown, so it keeps its first kind. The final notify under m wakes
// waitRequest and waitConnections waiters.
void Simulator::Impl::sideEffects(Conn &c, const Request &req)
{
    int action = req.intField("action");
    switch (req.cmd) {
    case 100002:
        c.authed = true;
        break;
    case 100100:
        if (c.kind == Kind::Unknown)
            c.kind = Kind::Command;
        break;
    case 100805:
        if (action == 2) {
            std::lock_guard<std::mutex> lock(m);
            int chan = req.intField("chan");
            channels.erase(std::remove_if(channels.begin(), channels.end(),
                                          [chan](const Channel &ch) { return ch.chan == chan; }),
                           channels.end());
        }
        break;
    case 100600:
        if (c.kind == Kind::Unknown)
            c.kind = Kind::Preview;
        setStreamState(c, action == 1 ? 1 : 0);
        break;
    case 100404:
        // Only action 90 marks a playback connection; the other actions drive the stream whatever
        // the kind.
        if (action == 90 && c.kind == Kind::Unknown)
            c.kind = Kind::Playback;
        if (action == 1 || action == 10) {
            // fileAsked tells streamLoop to restart from the file's first frame on its next pass;
            // the times are guarded by streamMutex because streamLoop reads them on its own
            // thread.
            std::lock_guard<std::mutex> lock(c.streamMutex);
            c.fileStart = req.intField("file_start_time");
            c.fileStop = req.intField("file_stop_time");
            c.fileAsked = true;
        }
        if (action == 1 || action == 10 || action == 4)
            setStreamState(c, 1);
        else if (action == 3)
            setStreamState(c, 2);
        else if (action == 0 || action == 11 || action == 91)
            setStreamState(c, 0);
        break;
    default:
        break;
    }
    std::lock_guard<std::mutex> lock(m);
    cv.notify_all();
}

// Sets the state and wakes the streamer waiting on streamCv. The streamer thread is created on the
// first start only; pause and stop just park it in streamLoop's wait.
void Simulator::Impl::setStreamState(Conn &c, int state)
{
    std::lock_guard<std::mutex> lock(c.streamMutex);
    c.streamState = state;
    c.streamCv.notify_all();
    // Once created, the thread stays joinable even after streamLoop returns, so later starts never
    // create a second thread for this connection.
    if (state == 1 && !c.streamer.joinable())
        c.streamer = std::thread([this, conn = &c] { streamLoop(conn); });
}

// Copies the kind's Stream once when the thread starts, so a later setStream does not reach this
// connection. Each pass waits for state 1, then sends one frame and paces to fps.
void Simulator::Impl::streamLoop(Conn *c)
{
    using clock = std::chrono::steady_clock;
    Kind kind = c->kind;
    Stream s;
    {
        std::lock_guard<std::mutex> lock(m);
        s = streams[kindIndex(kind)];
    }
    // With no frames the thread ends at once, and since it stays joinable, later starts on this
    // connection send nothing.
    if (s.frames.empty())
        return;
    int sent = 0;
    auto next = clock::now();
    std::string payload;
    // Stream::fileClock: milliseconds of the recording, and the file whose clock it is.
    int64_t fileMs = 0, fileStop = 0;
    bool fileSeen = false;
    while (!c->closed && !stopping) {
        {
            std::unique_lock<std::mutex> lock(c->streamMutex);
            c->streamCv.wait(lock, [&] { return c->streamState == 1 || c->closed || stopping; });
            if (c->closed || stopping)
                break;
        }
        if (s.fileClock) {
            std::lock_guard<std::mutex> lock(c->streamMutex);
            // A start by file resets sent, so the frame cycle and Stream::count begin again.
            if (c->fileAsked) { // a start by file plays the file from its first frame
                c->fileAsked = false;
                fileSeen = true;
                fileMs = c->fileStart * 1000;
                fileStop = c->fileStop;
                sent = 0;
            }
        }
        // Reaching count stops the stream and goes back to waiting; sent is not reset here, so a
        // later start other than by file stops again at once.
        if (s.count > 0 && sent >= s.count) {
            setStreamState(*c, 0);
            continue;
        }
        const Frame &f = s.frames[size_t(sent) % s.frames.size()];
        bool video = f.streamType == 1 || f.streamType == 2;
        // With seqPerKind, frames other than stream types 1 and 2 count on audioSeq and video on
        // seq; otherwise all share seq, which also seeds the synthetic bytes.
        uint32_t seq = (s.seqPerKind && !video) ? c->audioSeq++ : c->seq++;
        if (f.payload.empty()) {
            payload.resize(f.size);
            for (uint32_t i = 0; i < f.size; i++)
                payload[i] = char(syntheticByte(s.tag, seq, i));
        }
        const std::string &body = f.payload.empty() ? payload : f.payload;
        timespec now;
        clock_gettime(CLOCK_REALTIME, &now);
        if (s.fileClock) {
            // With mediaFps 25 each video frame adds 40 ms; for file_start_time 100 and
            // file_stop_time 101, frames at 100000..101960 ms go out (50 video frames) and at
            // 102000 ms, 102 > 101, the 'E' frame ends the file.
            if (fileSeen && video && fileMs / 1000 > fileStop) {
                Frame end;
                end.type = 'E';
                end.size = 0;
                end.streamType = f.streamType;
                if (!c->write(packet(100602, 1, frameHead(end, seq, uint32_t(fileStop), 0))))
                    break;
                fileSeen = false;
                setStreamState(*c, 0);
                continue;
            }
            // The file clock replaces the wall clock in the frame head; only video frames advance
            // it, and the step is integer milliseconds (mediaFps 30 gives 33 ms).
            now.tv_sec = time_t(fileMs / 1000);
            now.tv_nsec = long(fileMs % 1000) * 1000000;
            if (video)
                fileMs += 1000 / std::max(1, s.mediaFps);
        }
        std::string head = frameHead(f, seq, uint32_t(now.tv_sec), uint32_t(now.tv_nsec / 1000));
        std::string pkt = packet(100602, f.async, head, body);
        // After closeMidFrameAfter whole frames, only the first half of this packet is written and
        // the connection closes.
        if (s.closeMidFrameAfter >= 0 && sent >= s.closeMidFrameAfter) {
            c->write(pkt.substr(0, pkt.size() / 2));
            c->close();
            break;
        }
        if (!c->write(pkt))
            break;
        sent++;
        frames[kindIndex(kind)]++;
        bytes[kindIndex(kind)] += pkt.size();
        // Deadlines step from the previous one, not from now, so a late write does not drift the
        // rate (fps 25 gives 40000 µs); the wait ends early on close or stop, and pause is
        // honoured at the loop's top.
        if (s.fps > 0) {
            next += std::chrono::microseconds(1000000 / s.fps);
            std::unique_lock<std::mutex> lock(c->streamMutex);
            c->streamCv.wait_until(lock, next, [&] { return c->closed || stopping.load(); });
        }
    }
}

} // namespace gnxp2sim
