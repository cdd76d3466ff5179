/*
 * Runs an in-memory object store behind a loopback HTTP server, and also lets the process read and
 * write that store directly. The first successful baseUrl call binds the listening socket and
 * starts a detached thread. That thread's run loop accepts one connection at a time, parses it
 * with readRequest, answers through Impl::handle and closes it. Signed PUTs and the direct put
 * share one byte quota over the objects map, and Impl's mutex guards all of this state. GETs fall
 * back to cloudObject when the map has no entry, and no PUT can authenticate until setKeyLookup
 * has supplied a lookup.
 */
#include "emu_storage.h"

#include "platform_log.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QMessageAuthenticationCode>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>
#include <thread>

namespace qvemu {

namespace {

// Limits on the request head before its blank line, on one body, and on the sum of all stored
// objects.
constexpr size_t kMaxHeaderBytes = 16 * 1024;
constexpr size_t kMaxObjectBytes = 64u << 20;
constexpr size_t kMaxTotalBytes = 256u << 20;

struct Request
{
    std::string method, target;
    std::map<std::string, std::string> headers; // lower-case names
    std::string body;
    // An absent header comes back as an empty string, so callers cannot tell a missing header from
    // an empty one.
    std::string header(const std::string &name) const
    {
        auto it = headers.find(name);
        return it == headers.end() ? std::string() : it->second;
    }
};

// Appends what arrives within 5 s; false on silence, close or error.
bool receive(int fd, std::string *out)
{
    char chunk[8192];
    pollfd p{fd, POLLIN, 0};
    // Waits up to 5000 ms for readable data; each call does at most one recv of up to 8192 bytes,
    // so callers loop until they have enough.
    if (poll(&p, 1, 5000) <= 0)
        return false;
    const ssize_t n = recv(fd, chunk, sizeof chunk, 0);
    if (n <= 0)
        return false;
    out->append(chunk, static_cast<size_t>(n));
    return true;
}

bool readRequest(int fd, Request *r)
{
    std::string buf;
    size_t end;
    // The head limit is checked before each read, so the buffer can pass 16 KiB by at most one
    // chunk before the request is refused; a peer that goes silent also ends the request.
    while ((end = buf.find("\r\n\r\n")) == std::string::npos) {
        if (buf.size() > kMaxHeaderBytes)
            return false;
        if (!receive(fd, &buf))
            return false;
    }
    const std::string head = buf.substr(0, end);
    size_t pos = head.find("\r\n");
    const std::string line = head.substr(0, pos);
    // The request line splits at its first and last space: "PUT /b/k HTTP/1.1" gives method "PUT"
    // and target "/b/k". A line with a single space makes sp1 equal sp2 and is refused.
    const size_t sp1 = line.find(' '), sp2 = line.rfind(' ');
    if (sp1 == std::string::npos || sp2 <= sp1)
        return false;
    r->method = line.substr(0, sp1);
    r->target = line.substr(sp1 + 1, sp2 - sp1 - 1);
    // pos always sits on the CRLF before the next header line, so pos + 2 is where that line
    // starts. A head holding only the request line leaves pos at npos and skips the loop. A
    // repeated header name keeps its last value.
    while (pos != std::string::npos && pos < head.size()) {
        const size_t next = head.find("\r\n", pos + 2);
        const std::string h = head.substr(pos + 2, next == std::string::npos ? std::string::npos : next - pos - 2);
        const size_t colon = h.find(':');
        if (colon != std::string::npos) {
            std::string name = h.substr(0, colon);
            std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
            const size_t v = h.find_first_not_of(" \t", colon + 1);
            r->headers[name] = v == std::string::npos ? std::string() : h.substr(v);
        }
        pos = next;
    }
    const std::string lengthText = r->header("content-length");
    // A missing or non-numeric Content-Length reads as 0, which gives an empty body.
    const unsigned long long length = lengthText.empty() ? 0 : std::strtoull(lengthText.c_str(), nullptr, 10);
    if (length > kMaxObjectBytes)
        return false;
    // Bytes already read past the blank line begin the body; the resize afterwards drops anything
    // the peer sent beyond Content-Length.
    r->body = buf.substr(end + 4);
    while (r->body.size() < length) {
        if (!receive(fd, &r->body))
            return false;
    }
    r->body.resize(static_cast<size_t>(length));
    return true;
}

void sendAll(int fd, const std::string &data)
{
    size_t sent = 0;
    while (sent < data.size()) {
        // MSG_NOSIGNAL keeps a peer that has already closed from raising SIGPIPE. A failed send
        // abandons the reply without notice, since the caller closes the connection right after.
        const ssize_t n = send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return;
        sent += static_cast<size_t>(n);
    }
}

std::string statusText(int status)
{
    switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    // handle only produces 200, 400, 403 and 404; any other status gets a generic reason phrase.
    default: return "Error";
    }
}

// Builds the XML error document sent with every refusal, carrying the per-request id.
std::string errorBody(const std::string &code, const std::string &message, const std::string &id)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Error><Code>" + code + "</Code><Message>" + message
           + "</Message><RequestId>" + id + "</RequestId></Error>";
}

// Standard base64, the form in which both Content-MD5 and the request signature are compared.
std::string b64(const QByteArray &bytes)
{
    return bytes.toBase64().toStdString();
}

} // namespace

struct Storage::Impl
{
    // Guards every other member, including those that baseUrl and the server thread read.
    mutable std::mutex mutex;
    std::map<std::string, std::string> objects; // "<bucket>/<key>"
    // Sum of the sizes of all values in objects; both PUT paths and clear keep it in step.
    size_t total = 0;
    KeyLookup lookup;
    int listenFd = -1;
    std::string base;
    // Counter behind the request ids "EMU-1", "EMU-2", and so on.
    uint64_t requests = 0;

    struct Reply
    {
        int status;
        // An empty type leaves the Content-Type header out of the reply.
        std::string body, type;
    };

    // The key lookup takes the cloud's lock, so it runs without this one.
    Reply handle(const Request &r)
    {
        KeyLookup keys;
        std::string id;
        {
            std::lock_guard<std::mutex> lock(mutex);
            // Copying the lookup under the lock means a concurrent setKeyLookup cannot replace the
            // function while it is being called.
            keys = lookup;
            id = "EMU-" + std::to_string(++requests);
        }
        auto refuse = [&id](int status, const std::string &code, const std::string &message) {
            return Reply{status, errorBody(code, message, id), "application/xml"};
        };
        // The target must be "/" plus at least one character and must contain no "..". For
        // example, "/b/k" becomes the map key "b/k", the same "<bucket>/<key>" form that put uses.
        if (r.target.size() < 2 || r.target[0] != '/' || r.target.find("..") != std::string::npos)
            return refuse(400, "InvalidArgument", "bad object name");
        const std::string name = r.target.substr(1);
        // GET needs no authorization, and a stored object wins over a cloud-generated one with the
        // same name.
        if (r.method == "GET") {
            {
                std::lock_guard<std::mutex> lock(mutex);
                auto it = objects.find(name);
                if (it != objects.end())
                    return {200, it->second, "application/octet-stream"};
            }
            QByteArray content; // the cloud's own files: event pictures and clip segments
            if (cloudObject(name, &content))
                return {200, content.toStdString(), "application/octet-stream"};
            return refuse(404, "NoSuchKey", "The specified key does not exist.");
        }
        if (r.method != "PUT")
            return refuse(400, "MethodNotAllowed", "only GET and PUT");

        // "OSS <ak>:<signature>" over method, digest, type, date, token header and resource.
        const std::string auth = r.header("authorization");
        const size_t colon = auth.rfind(':');
        // For "OSS AK1:xyz=" the access key id is "AK1", the text between the prefix and the last
        // colon, and the signature is "xyz=", the text after that colon.
        std::string ak = auth.rfind("OSS ", 0) == 0 && colon != std::string::npos ? auth.substr(4, colon - 4) : "";
        std::string sk, token;
        // An absent security-token header reads as empty, so it matches only an empty token from
        // the lookup.
        if (ak.empty() || !keys || !keys(ak, &sk, &token) || r.header("x-oss-security-token") != token)
            return refuse(403, "InvalidAccessKeyId", "The security token you provided is invalid.");
        const QByteArray md5 = QCryptographicHash::hash(QByteArray::fromStdString(r.body), QCryptographicHash::Md5);
        // Content-MD5 is optional, but when it is sent it must be the base64 MD5 of the exact
        // body.
        if (!r.header("content-md5").empty() && r.header("content-md5") != b64(md5))
            return refuse(400, "InvalidDigest", "The Content-MD5 you specified was invalid.");
        // The signed text uses header values as received, so an absent Content-MD5 or Content-Type
        // contributes an empty line.
        const std::string text = "PUT\n" + r.header("content-md5") + "\n" + r.header("content-type") + "\n"
                                 + r.header("date") + "\nx-oss-security-token:" + token + "\n" + r.target;
        const QByteArray mac = QMessageAuthenticationCode::hash(QByteArray::fromStdString(text),
                                                                QByteArray::fromStdString(sk), QCryptographicHash::Sha1);
        if (auth.substr(colon + 1) != b64(mac))
            return refuse(403, "SignatureDoesNotMatch", "The request signature we calculated does not match the signature you provided.");
        std::lock_guard<std::mutex> lock(mutex);
        auto old = objects.find(name);
        const size_t oldSize = old == objects.end() ? 0 : old->second.size();
        // Replacing an object counts only the size difference. With 200 MiB stored, swapping a 10
        // MiB object for a 70 MiB one gives 260 MiB and is refused.
        if (total - oldSize + r.body.size() > kMaxTotalBytes)
            return refuse(403, "QuotaExceeded", "storage full");
        total = total - oldSize + r.body.size();
        objects[name] = r.body;
        return {200, std::string(), std::string()};
    }

    void run()
    {
        for (;;) {
            // Failed accepts are retried. Connections are served one after another, so a slow
            // client delays the next one by up to the 5 s receive timeout per read.
            const int fd = accept(listenFd, nullptr, nullptr);
            if (fd < 0)
                continue;
            Request r;
            if (readRequest(fd, &r)) {
                const Reply reply = handle(r);
                std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " " + statusText(reply.status) + "\r\n";
                if (!reply.type.empty())
                    out += "Content-Type: " + reply.type + "\r\n";
                // Every reply closes its connection, so no keep-alive handling is needed.
                out += "Content-Length: " + std::to_string(reply.body.size()) + "\r\nConnection: close\r\n\r\n" + reply.body;
                sendAll(fd, out);
            }
            close(fd);
        }
    }
};

Storage &Storage::get()
{
    // The function-local static is initialized exactly once, even when first calls run
    // concurrently.
    static Storage *s = [] {
        auto *st = new Storage; // never destroyed: its thread serves until exit
        st->d = new Impl;
        return st;
    }();
    return *s;
}

std::string Storage::baseUrl()
{
    std::lock_guard<std::mutex> lock(d->mutex);
    if (!d->base.empty())
        return d->base;
    // The port stays 0 from the zeroed address, so bind lets the kernel choose one and getsockname
    // reads it back.
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 || listen(fd, 16) != 0
        || getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len) != 0) {
        // On failure base stays empty, so a later call tries again.
        if (fd >= 0)
            close(fd);
        sdkLog(4, "object storage cannot listen on 127.0.0.1");
        return std::string();
    }
    d->listenFd = fd;
    d->base = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port));
    // The thread holds only the Impl pointer, which is never freed, so the pointer stays valid for
    // the life of the process.
    std::thread([impl = d]() { impl->run(); }).detach();
    return d->base;
}

void Storage::setKeyLookup(KeyLookup lookup)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->lookup = std::move(lookup);
}

bool Storage::object(const std::string &bucket, const std::string &key, std::string *bytes) const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    auto it = d->objects.find(bucket + "/" + key);
    if (it == d->objects.end())
        return false;
    // bytes may be null when the caller only wants to know whether the object exists.
    if (bytes)
        *bytes = it->second;
    return true;
}

bool Storage::put(const std::string &bucket, const std::string &key, const std::string &bytes)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    const std::string name = bucket + "/" + key;
    auto old = d->objects.find(name);
    const size_t oldSize = old == d->objects.end() ? 0 : old->second.size();
    // Uses the same quota accounting as a signed PUT.
    if (d->total - oldSize + bytes.size() > kMaxTotalBytes)
        return false;
    d->total = d->total - oldSize + bytes.size();
    d->objects[name] = bytes;
    return true;
}

void Storage::clear()
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->objects.clear();
    // Resetting total keeps the quota in step with the now empty map.
    d->total = 0;
}

std::string storageObjectUrl(const std::string &endpoint, const std::string &bucket, const std::string &key)
{
    std::string host = endpoint;
    // Strips one leading scheme and any trailing slashes, leaving the host with its port if one
    // was given.
    for (const char *scheme : {"https://", "http://"})
        if (host.rfind(scheme, 0) == 0)
            host = host.substr(std::string(scheme).size());
    while (!host.empty() && host.back() == '/')
        host.pop_back();
    if (host == "127.0.0.1" || host.rfind("127.0.0.1:", 0) == 0)
        return (endpoint.rfind("https://", 0) == 0 ? "https://" : "http://") + host + "/" + bucket + "/" + key;
    return "https://" + bucket + "." + host + "/" + key;
}

} // namespace qvemu
