/*
 * Fetches one picture with a libcurl GET on a detached thread and hands the status and the write
 * result back through cloudupload::postToGui. The body is held in memory up to kPictureMaxBytes
 * and written with QSaveFile only for a 2xx status.
 */
#include "picturedownload.h"

#include "cloudupload.h"
#include "kes_platform_log.h"

#include <QSaveFile>

#include <curl/curl.h>

#include <thread>

namespace presets {

namespace {

size_t collect(char *ptr, size_t size, size_t nmemb, void *user)
{
    auto *body = static_cast<std::string *>(user);
    const size_t n = size * nmemb;
    // Returning 0 aborts the transfer with a write error, so an oversized picture ends as status
    // 0, never as a partial file.
    if (body->size() + n > static_cast<size_t>(kPictureMaxBytes))
        return 0; // larger than any preset picture: abort the transfer
    body->append(ptr, n);
    return n;
}

// Status 0 when no answer arrived.
long fetch(const std::string &url, std::string *body)
{
    CURL *curl = curl_easy_init();
    if (!curl)
        return 0;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, kPictureTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, body);
    long status = 0;
    // Any transport failure, time-out or aborted body leaves status 0; the HTTP code is read only
    // after a completed exchange.
    if (curl_easy_perform(curl) == CURLE_OK)
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    return status;
}

} // namespace

void downloadPicture(const std::string &url, const QString &path, QPointer<QObject> guard,
                     std::function<void(long, bool)> done)
{
    objectstorage::InitializeSdk(); // the process-wide HTTP set-up, shared with the uploads
    std::thread([url, path, guard, done = std::move(done)]() {
        std::string body;
        const long status = fetch(url, &body);
        bool written = false;
        if (status == 0) {
            kes_print_log(4, "qvsdk-jni", "[http]request failed!\n [%s:%d:%s]\n", "picturedownload.cpp",
                          __LINE__, "operator()");
        } else if (status >= 200 && status < 300) {
            QSaveFile file(path);
            // QSaveFile writes to a temporary file and renames it into place on commit; a short
            // write skips commit, so the old picture stays.
            written = file.open(QIODevice::WriteOnly)
                      && file.write(body.data(), static_cast<qint64>(body.size())) == static_cast<qint64>(body.size())
                      && file.commit();
        }
        cloudupload::postToGui(guard, [done, status, written]() {
            if (done)
                done(status, written);
        });
    }).detach();
}

} // namespace presets
