// Downloads run on their own thread with libcurl (http and https only, certificates checked,
// and only at the cloud's own storage address). The file is written as "<path>.velkor-part" and
// renamed when complete, so a cancelled or failed transfer never leaves a truncated file under
// the wanted name. Progress and the one completion go out through the HTTP lane.
#include "transfer.h"

#include "QVHttpReq.h"
#include "dispatcher.h"
#include "emu_cloud.h"
#include "emu_storage.h"
#include "partial_file.h"
#include "platform_log.h"

#include <QCryptographicHash>

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <thread>

namespace qvemu {

std::string emulatedPackage(const std::string &versionId, size_t bytes)
{
    std::string out = "VELKOR-EMU-PACKAGE " + versionId + "\n";
    uint32_t x = 2166136261u;
    for (char c : versionId)
        x = (x ^ uint8_t(c)) * 16777619u;
    while (out.size() < bytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        out.push_back(char(x & 0xFF));
    }
    out.resize(bytes);
    return out;
}

std::string sha256Hex(const std::string &bytes)
{
    return QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Sha256)
        .toHex()
        .toStdString();
}

namespace {

enum { TRANSFER_FAILED = -1 };

struct Transfer
{
    std::atomic<bool> cancelled{false};
    std::function<void(uint64_t, uint64_t)> progress;
    int lastPercent = -1;
    FILE *file = nullptr;
    int kbps = 0; // pace, 0 = as fast as the link goes
    uint64_t written = 0;
    uint64_t reported = 0, reportedTotal = 0; // the last progress report
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

// Transfers under way by request. Never destroyed: the SDK thread and the transfer threads
// may still end a transfer while the process exits.
struct Transfers
{
    std::mutex mutex;
    std::map<const HttpRequest *, std::shared_ptr<Transfer>> byRequest;
    static Transfers &get()
    {
        static Transfers *t = new Transfers;
        return *t;
    }
};

size_t writeTo(char *data, size_t size, size_t n, void *user)
{
    auto *t = static_cast<Transfer *>(user);
    const size_t bytes = std::fwrite(data, size, n, t->file) * size;
    t->written += bytes;
    // The emulated storage's pace: hold each chunk until its share of the time has passed.
    if (t->kbps > 0) {
        const auto due = t->start + std::chrono::milliseconds(t->written * 1000 / (uint64_t(t->kbps) * 1024));
        while (std::chrono::steady_clock::now() < due && !t->cancelled.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return t->cancelled.load() ? 0 : bytes;
}

int onProgress(void *user, curl_off_t total, curl_off_t received, curl_off_t, curl_off_t)
{
    auto *t = static_cast<Transfer *>(user);
    if (t->cancelled.load())
        return 1;
    if (total <= 0 || !t->progress)
        return 0;
    // One report per whole percent keeps the GUI's queue short on fast links.
    const int percent = int(uint64_t(received) * 100 / uint64_t(total));
    if (percent != t->lastPercent) {
        t->lastPercent = percent;
        auto cb = t->progress;
        const uint64_t r = uint64_t(received), all = uint64_t(total);
        t->reported = r;
        t->reportedTotal = all;
        Dispatcher::get().deliver(Lane::Http, [cb, r, all] { cb(r, all); });
    }
    return 0;
}

void forget(const HttpRequest *key, const std::shared_ptr<Transfer> &t)
{
    Transfers &all = Transfers::get();
    std::lock_guard<std::mutex> lock(all.mutex);
    auto it = all.byRequest.find(key);
    if (it != all.byRequest.end() && it->second == t)
        all.byRequest.erase(it);
}

// The journal names the file, never the key fingerprint in a picture's name.
std::string journalUrl(const std::string &url)
{
    const size_t slash = url.rfind('/');
    return slash == std::string::npos ? mask(url) : url.substr(0, slash + 1) + mask(url.substr(slash + 1));
}

// Reports the last step when the per-percent reports have not: the client sees (size, size)
// before done.
void reportComplete(Transfer *t)
{
    if (!t->progress || (t->reported == t->written && t->reportedTotal == t->written))
        return;
    auto cb = t->progress;
    const uint64_t all = t->written;
    Dispatcher::get().deliver(Lane::Http, [cb, all] { cb(all, all); });
}

int runTransfer(const std::string &url, const std::string &path, Transfer *t, int kbps)
{
    const std::string part = path + kPartialSuffix;
    // A link or file left at the temporary name is replaced, never written through.
    std::remove(part.c_str());
    const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    FILE *file = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
    if (fd >= 0 && !file)
        ::close(fd);
    t->file = file;
    t->kbps = kbps;
    if (!file) {
        sdkLog(4, "download: cannot write %s", part.c_str());
        return TRANSFER_FAILED;
    }
    CURL *curl = curl_easy_init();
    long status = 0;
    CURLcode rc = CURLE_FAILED_INIT;
    if (curl) {
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 15L);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 30L);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeTo);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, t);
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, t);
        curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, 16384L);
        rc = curl_easy_perform(curl);
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        curl_easy_cleanup(curl);
    }
    const bool written = std::fclose(file) == 0;
    if (rc != CURLE_OK || status != 200 || !written || t->cancelled.load()) {
        sdkLog(3, "download failed: curl %d, status %ld%s", int(rc), status,
               t->cancelled.load() ? ", cancelled" : "");
        std::remove(part.c_str());
        return TRANSFER_FAILED;
    }
    if (std::rename(part.c_str(), path.c_str()) != 0) {
        std::remove(part.c_str());
        return TRANSFER_FAILED;
    }
    reportComplete(t);
    return OK;
}

} // namespace

} // namespace qvemu

using namespace qvemu;

HttpRequestPtr QVHttpReq::asyncDownloadFile(const char *url, const char *path, QVProgressCallback progress,
                                            QVCodeCallback done)
{
    auto req = std::make_shared<HttpRequest>();
    req->url = str(url);
    const std::string target = str(path);
    auto t = std::make_shared<Transfer>();
    t->progress = std::move(progress);
    const HttpRequest *key = req.get();
    {
        std::lock_guard<std::mutex> lock(Transfers::get().mutex);
        Transfers::get().byRequest[key] = t;
    }
    // libcurl's global set-up is not thread-safe: done once, before any transfer thread runs.
    static std::once_flag curlReady;
    std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    // The seam journals the call and applies its latency, faults and holds; a transfer that
    // starts answers from its own thread once the file is complete or given up.
    Cloud::get().call(
        "asyncDownloadFile", "(" + journalUrl(req->url) + "," + target + ")", Lane::Http, false,
        [u = req->url, target, t, key, done] {
            Answer a;
            a.code = TRANSFER_FAILED;
            if (t->cancelled.load())
                return a;
            if (target.empty() || !isCloudUrl(u)) {
                sdkLog(2, "download refused: not a file of the cloud");
                return a;
            }
            // The storage's pace is the client package's; event pictures and clips are not held back.
            const std::string base = Storage::get().baseUrl();
            const int kbps = u.compare(0, base.size() + 7, base + "/alarm/") == 0 ? 0 : Cloud::get().fx.update.packageKBps;
            std::thread([u, target, t, kbps, done, key] {
                const int code = runTransfer(u, target, t.get(), kbps);
                Cloud::get().journalLine("answer", "asyncDownloadFile", std::to_string(code));
                forget(key, t);
                Dispatcher::get().deliver(Lane::Http, [done, code] {
                    if (done)
                        done(code);
                });
            }).detach();
            a.later = true;
            return a;
        },
        [done, t, key](Answer &a) { // refused, cancelled before it started, or a fault
            forget(key, t);
            if (done)
                done(a.code);
        });
    return req;
}

void QVHttpReq::cancelDownloadFile(const HttpRequestPtr &request, const char *path)
{
    Cloud::get().journalLine("call", "cancelDownloadFile", "(" + str(path) + ")");
    if (!request)
        return;
    Transfers &all = Transfers::get();
    std::lock_guard<std::mutex> lock(all.mutex);
    auto it = all.byRequest.find(request.get());
    if (it != all.byRequest.end())
        it->second->cancelled.store(true);
}
