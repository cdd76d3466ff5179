/*
 * Signs and sends one HTTP PUT per object with libcurl and OpenSSL. PutObject checks bucket, key
 * and endpoint through objectUrl. It then builds the text to sign from the body's MD5, the content
 * type, the date and the optional security token, signs it with HMAC-SHA1 and sends the body with
 * matching headers. The status, the request-id header and the XML error body become a
 * PutObjectOutcome. PutObjectAsync runs the same call on a detached thread and counts it in
 * g_inFlight under g_mutex; ShutdownSdk reads that count before it undoes the process-wide curl
 * set-up made by InitializeSdk.
 */
#include "objectstorage.h"

#include <curl/curl.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <strings.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <mutex>
#include <thread>

namespace objectstorage {

namespace {

// Guards g_inFlight and g_initialized; g_idle is signalled when the last asynchronous upload has
// finished.
std::mutex g_mutex;
std::condition_variable g_idle;
// Uploads started by PutObjectAsync whose thread, handler included, has not yet finished.
int g_inFlight = 0;
bool g_initialized = false;

std::string base64(const unsigned char *data, size_t len)
{
    // EVP_EncodeBlock writes 4 characters per 3 input bytes plus a terminating NUL, hence the
    // extra byte: a 20-byte SHA-1 MAC needs 4*7+1 = 29 bytes and yields 28 characters, which the
    // resize keeps.
    std::string out(4 * ((len + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char *>(&out[0]), data, static_cast<int>(len));
    out.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return out;
}

std::string httpDate()
{
    // Date in the fixed GMT form that both the Date header and the signed text carry; gmtime_r
    // keeps the conversion per-thread.
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[64];
    std::strftime(buf, sizeof buf, "%a, %d %b %Y %H:%M:%S GMT", &tm);
    return buf;
}

bool validBucket(const std::string &bucket)
{
    // 3 to 63 lowercase letters, digits and hyphens, not starting or ending with a hyphen; the
    // name becomes a host label in the URL.
    if (bucket.size() < 3 || bucket.size() > 63)
        return false;
    for (char c : bucket)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'))
            return false;
    return bucket.front() != '-' && bucket.back() != '-';
}

// Percent-encodes everything but unreserved characters and the "/" between key segments.
std::string encodeKey(const std::string &key)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : key) {
        // The unsigned char keeps isalnum defined for bytes above 127; such bytes, like every
        // other reserved byte, are encoded, so "a b/c" becomes "a%20b/c".
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~' || c == '/') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

bool validKey(const std::string &key)
{
    // Keys are 1 to 1023 bytes and may not start with a slash.
    if (key.empty() || key.size() > 1023 || key.front() == '/')
        return false;
    size_t start = 0;
    // Splits on every slash, including a final empty segment: "a/" yields "a" then "", and
    // "a/../b" is refused at "..". Empty segments, as in "a//b", pass.
    while (start <= key.size()) {
        size_t end = key.find('/', start);
        if (end == std::string::npos)
            end = key.size();
        const std::string seg = key.substr(start, end - start);
        if (seg == "." || seg == "..")
            return false;
        start = end + 1;
    }
    return true;
}

size_t collect(char *ptr, size_t size, size_t nmemb, void *user)
{
    auto *out = static_cast<std::string *>(user);
    const size_t n = size * nmemb;
    // Returning less than n makes curl abort with a write error, so any response body above 64
    // KiB, successful or not, turns PutObject into a ClientError.
    if (out->size() + n > 64 * 1024) // an error body is small; refuse anything larger
        return 0;
    out->append(ptr, n);
    return n;
}

size_t collectHeader(char *ptr, size_t size, size_t nmemb, void *user)
{
    auto *outcome = static_cast<PutObjectOutcome *>(user);
    const size_t n = size * nmemb;
    static const char name[] = "x-oss-request-id:";
    const size_t nameLen = sizeof name - 1;
    // curl calls this once per header line, CRLF included; the name matches case-insensitively and
    // the value is trimmed, so "X-OSS-Request-Id:  abc\r\n" gives "abc". Every line is reported as
    // consumed so the transfer goes on.
    if (n > nameLen && strncasecmp(ptr, name, nameLen) == 0) {
        std::string value(ptr + nameLen, n - nameLen);
        const size_t b = value.find_first_not_of(" \t");
        const size_t e = value.find_last_not_of(" \t\r\n");
        outcome->requestId = b == std::string::npos ? "" : value.substr(b, e - b + 1);
    }
    return n;
}

std::string tagText(const std::string &xml, const std::string &tag)
{
    // Plain text search for the first <tag> and the next </tag> after it; a tag with attributes is
    // not found, and a missing open or close tag gives an empty string.
    const std::string open = "<" + tag + ">";
    const std::string close = "</" + tag + ">";
    const size_t b = xml.find(open);
    if (b == std::string::npos)
        return {};
    const size_t start = b + open.size();
    const size_t e = xml.find(close, start);
    return e == std::string::npos ? std::string() : xml.substr(start, e - start);
}

PutObjectOutcome failure(const std::string &code, const std::string &message)
{
    // An outcome with success false, httpStatus 0 and no request id.
    PutObjectOutcome o;
    o.code = code;
    o.message = message;
    return o;
}

} // namespace

bool InitializeSdk()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    // A failed curl_global_init leaves g_initialized false, so a later call tries again.
    if (!g_initialized)
        g_initialized = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return g_initialized;
}

void ShutdownSdk()
{
    std::unique_lock<std::mutex> lock(g_mutex);
    // Uploads end within their own time-outs; do not wait for ever on a stuck one.
    g_idle.wait_for(lock, std::chrono::seconds(40), [] { return g_inFlight == 0; });
    // When the 40 s wait runs out with uploads still counted, the curl set-up is left in place.
    if (g_initialized && g_inFlight == 0) {
        curl_global_cleanup();
        g_initialized = false;
    }
}

std::string PutObjectOutcome::failureLine() const
{
    return "PutObject fail,code:" + code + ",message:" + message + ",requestId:" + requestId;
}

namespace detail {

std::string stringToSign(const std::string &method, const std::string &contentMd5,
                         const std::string &contentType, const std::string &date,
                         const std::string &securityToken, const std::string &bucket,
                         const std::string &key)
{
    // With token T the text is
    // "PUT\n<md5>\n<type>\n<date>\nx-oss-security-token:T\n/<bucket>/<key>"; the key goes in
    // unencoded, while the URL carries encodeKey's form.
    std::string s = method + "\n" + contentMd5 + "\n" + contentType + "\n" + date + "\n";
    if (!securityToken.empty())
        s += "x-oss-security-token:" + securityToken + "\n";
    return s + "/" + bucket + "/" + key;
}

std::string sign(const std::string &secret, const std::string &text)
{
    // HMAC-SHA1 gives 20 bytes, 28 characters of base64.
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    HMAC(EVP_sha1(), secret.data(), static_cast<int>(secret.size()),
         reinterpret_cast<const unsigned char *>(text.data()), text.size(), mac, &len);
    return base64(mac, len);
}

std::string base64Md5(const std::string &body)
{
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    // A 16-byte digest, 24 base64 characters; the same value goes into the Content-MD5 header and
    // the signed text.
    EVP_Digest(body.data(), body.size(), md, &len, EVP_md5(), nullptr);
    return base64(md, len);
}

std::string objectUrl(const std::string &endpoint, const std::string &bucket,
                      const std::string &key, std::string *error)
{
    auto refuse = [error](const char *why) {
        if (error)
            *error = why;
        return std::string();
    };
    // Bucket and key are checked before the endpoint, so with several bad inputs the error names
    // the first one in that order.
    if (!validBucket(bucket))
        return refuse("invalid bucket name");
    if (!validKey(key))
        return refuse("invalid object key");
    // An endpoint without any scheme is taken as an https host.
    std::string host = endpoint;
    bool plain = false;
    if (host.rfind("https://", 0) == 0) {
        host = host.substr(8);
    } else if (host.rfind("http://", 0) == 0) {
        host = host.substr(7);
        plain = true;
    } else if (host.find("://") != std::string::npos) {
        return refuse("unsupported endpoint scheme");
    }
    // Trailing slashes are dropped; any remaining slash, @, ?, # or space means the endpoint holds
    // more than a host and optional port, and it is refused.
    while (!host.empty() && host.back() == '/')
        host.pop_back();
    if (host.empty() || host.find_first_of("/@?# ") != std::string::npos)
        return refuse("invalid endpoint");
    const bool loopback = host == "127.0.0.1" || host.rfind("127.0.0.1:", 0) == 0;
    if (plain && !loopback)
        return refuse("credentials only travel over https");
    if (loopback)
        return std::string(plain ? "http://" : "https://") + host + "/" + bucket + "/" + encodeKey(key);
    return "https://" + bucket + "." + host + "/" + encodeKey(key);
}

void parseErrorBody(const std::string &xml, PutObjectOutcome *outcome)
{
    outcome->code = tagText(xml, "Code");
    outcome->message = tagText(xml, "Message");
    // A request id already taken from the response header is kept when the body has none.
    const std::string id = tagText(xml, "RequestId");
    if (!id.empty())
        outcome->requestId = id;
}

} // namespace detail

Client::Client(std::string endpoint, Credentials credentials, ClientConfiguration config)
    : m_endpoint(std::move(endpoint))
    , m_credentials(std::move(credentials))
    , m_config(config)
{
}

PutObjectOutcome Client::PutObject(const PutObjectRequest &request) const
{
    std::string why;
    // Argument and credential checks come before any curl handle, so these failures allocate
    // nothing and leave httpStatus 0.
    const std::string url = detail::objectUrl(m_endpoint, request.bucket, request.key, &why);
    if (url.empty())
        return failure("InvalidArgument", why);
    if (m_credentials.accessKeyId.empty() || m_credentials.accessKeySecret.empty())
        return failure("InvalidArgument", "missing credentials");

    CURL *curl = curl_easy_init();
    if (!curl)
        return failure("ClientError", "cannot create an HTTP handle");

    // Date and MD5 are computed once, so the headers and the signed text carry identical values.
    const std::string date = httpDate();
    const std::string md5 = detail::base64Md5(request.body);
    const std::string toSign = detail::stringToSign("PUT", md5, request.contentType, date,
                                                    m_credentials.securityToken, request.bucket,
                                                    request.key);
    const std::string auth = "Authorization: OSS " + m_credentials.accessKeyId + ":" +
                             detail::sign(m_credentials.accessKeySecret, toSign);

    struct curl_slist *headers = nullptr;
    headers = curl_slist_append(headers, ("Date: " + date).c_str());
    headers = curl_slist_append(headers, ("Content-Type: " + request.contentType).c_str());
    headers = curl_slist_append(headers, ("Content-MD5: " + md5).c_str());
    if (!m_credentials.securityToken.empty())
        headers = curl_slist_append(headers, ("x-oss-security-token: " + m_credentials.securityToken).c_str());
    headers = curl_slist_append(headers, auth.c_str());
    // An empty Expect header stops curl from sending "Expect: 100-continue" and waiting for an
    // interim answer before the body.
    headers = curl_slist_append(headers, "Expect:");

    PutObjectOutcome outcome;
    std::string responseBody;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "PUT");
    // With the custom PUT method, POSTFIELDS sends request.body as the PUT body; curl reads it
    // from the caller's string during curl_easy_perform, which the const reference outlives.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, m_config.connectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, m_config.requestTimeoutMs);
    // Keeps curl's time-outs from using signals, which uploads on worker threads require.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Peer certificate and host name are verified for every https endpoint.
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &responseBody);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, collectHeader);
    // collectHeader writes the request id straight into the outcome this call returns.
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &outcome);

    const CURLcode rc = curl_easy_perform(curl);
    // Read before the handle is freed; with no answer the status stays 0.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &outcome.httpStatus);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);

    if (rc != CURLE_OK) {
        // Transport failures take precedence over any status: a time-out becomes RequestTimeout,
        // everything else ClientError, with curl's text as the message.
        outcome.code = rc == CURLE_OPERATION_TIMEDOUT ? "RequestTimeout" : "ClientError";
        outcome.message = curl_easy_strerror(rc);
        return outcome;
    }
    if (outcome.httpStatus >= 200 && outcome.httpStatus < 300) {
        outcome.success = true;
        return outcome;
    }
    detail::parseErrorBody(responseBody, &outcome);
    // A non-2xx answer without a Code tag, e.g. status 403 with an empty body, gives code
    // "HttpError403".
    if (outcome.code.empty())
        outcome.code = "HttpError" + std::to_string(outcome.httpStatus);
    return outcome;
}

void Client::PutObjectAsync(PutObjectRequest request, PutObjectHandler done) const
{
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        // Counted before the thread starts, so a ShutdownSdk that runs at once still waits for
        // this upload.
        ++g_inFlight;
    }
    // The thread works on its own copy of the client and the moved request, so neither *this nor
    // the caller's request needs to outlive it.
    Client copy = *this;
    std::thread([copy, request = std::move(request), done = std::move(done)]() {
        const PutObjectOutcome outcome = copy.PutObject(request);
        if (done)
            done(outcome);
        // The count drops only after the handler returns, so ShutdownSdk cleans up curl only once
        // every started handler has finished.
        std::lock_guard<std::mutex> lock(g_mutex);
        if (--g_inFlight == 0)
            g_idle.notify_all();
    }).detach();
}

} // namespace objectstorage
