/*
 * Tests the object-storage upload client in two layers: first the signing helpers in detail
 * (HMAC-SHA1 in Base64, Content-MD5, the string to sign, the object URL and the XML error body),
 * then whole PUT requests made by Client against a local HTTP server. The server's handler checks
 * each request's signature with the same credentials the client holds, so an accepted upload shows
 * the client signed it correctly. Asynchronous uploads report through AsyncResult, which counts
 * handler calls under a mutex and records the thread each call ran on. InitializeSdk has to
 * succeed before any Client is used.
 */
#include "13_LoginPage/objectstorage.h"
#include "http_test_server.h"
#include "oss_test_verifier.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace objectstorage;
using velkor::test::HttpTestServer;

namespace {

// One set of credentials is shared by every client and by the verifier; the token holds '/', '+'
// and '=' characters.
const Credentials kCreds{"STS.testAccessKey", "test-secret-key", "token-abc/123+=="};

// Passes each received request to the shared OSS verifier with the same three credentials the
// client signs with.
HttpTestServer::Response verify(const HttpTestServer::Request &r)
{
    return velkor::test::verifyOssPut(r, {kCreds.accessKeyId, kCreds.accessKeySecret, kCreds.securityToken});
}

struct AsyncResult
{
    std::mutex m;
    std::condition_variable cv;
    int calls = 0;
    PutObjectOutcome outcome;
    std::thread::id thread;

    // The handler runs on the upload thread, so it writes under the lock and then wakes wait.
    PutObjectHandler handler()
    {
        return [this](const PutObjectOutcome &o) {
            std::lock_guard<std::mutex> lock(m);
            ++calls;
            outcome = o;
            thread = std::this_thread::get_id();
            cv.notify_all();
        };
    }
    // Returns false after 20 seconds without a call, so a lost callback fails the test instead of
    // hanging it.
    bool wait()
    {
        std::unique_lock<std::mutex> lock(m);
        return cv.wait_for(lock, std::chrono::seconds(20), [this] { return calls > 0; });
    }
};

} // namespace

TEST(ObjectStorageSigning, HmacSha1IsBase64OfTheDigest)
{
    // Known HMAC-SHA1 vector: key "key", the quick brown fox.
    EXPECT_EQ(detail::sign("key", "The quick brown fox jumps over the lazy dog"), "3nybhbi3iqa8ino29wqQcBydtNk=");
    // An empty body still gets an encoded digest, not an empty string.
    EXPECT_EQ(detail::base64Md5(""), "1B2M2Y8AsgTpgAmY7PhCfg==");
}

TEST(ObjectStorageSigning, StringToSignOrder)
{
    EXPECT_EQ(detail::stringToSign("PUT", "md5", "application/zip", "Sat, 12 Dec 2026 10:00:00 GMT", "tok", "bkt", "a/b.zip"),
              "PUT\nmd5\napplication/zip\nSat, 12 Dec 2026 10:00:00 GMT\nx-oss-security-token:tok\n/bkt/a/b.zip");
    // With no MD5 that line stays empty, and with no token the x-oss-security-token line is left
    // out entirely.
    EXPECT_EQ(detail::stringToSign("PUT", "", "t", "d", "", "bkt", "k"), "PUT\n\nt\nd\n/bkt/k");
}

TEST(ObjectStorageSigning, ObjectUrls)
{
    struct Row
    {
        const char *endpoint, *bucket, *key, *url;
    } rows[] = {
        {"oss-region.example.com", "logs-bkt", "common/app/x.zip", "https://logs-bkt.oss-region.example.com/common/app/x.zip"},
        {"https://oss-region.example.com/", "logs-bkt", "a b.zip", "https://logs-bkt.oss-region.example.com/a%20b.zip"},
        {"http://127.0.0.1:8080", "logs-bkt", "k.zip", "http://127.0.0.1:8080/logs-bkt/k.zip"},
        {"http://oss-region.example.com", "logs-bkt", "k", ""}, // credentials never over plain http
        {"ftp://127.0.0.1", "logs-bkt", "k", ""},
        {"oss-region.example.com", "", "k", ""},
        {"oss-region.example.com", "Bad_Bucket", "k", ""},
        {"oss-region.example.com", "logs-bkt", "../etc/passwd", ""},
        {"oss-region.example.com", "logs-bkt", "", ""},
        {"evil.example.com/@x", "logs-bkt", "k", ""},
        {"", "logs-bkt", "k", ""},
    };
    for (const Row &r : rows) {
        std::string why;
        EXPECT_EQ(detail::objectUrl(r.endpoint, r.bucket, r.key, &why), r.url) << r.endpoint << " " << r.key;
        // Each refused row must also fill why, and each accepted row must leave it empty.
        EXPECT_EQ(why.empty(), *r.url != '\0') << r.endpoint << " " << r.key;
    }
}

TEST(ObjectStorageSigning, ErrorBodyFields)
{
    PutObjectOutcome o;
    detail::parseErrorBody("<Error><Code>AccessDenied</Code><Message>no</Message><RequestId>R1</RequestId></Error>", &o);
    EXPECT_EQ(o.failureLine(), "PutObject fail,code:AccessDenied,message:no,requestId:R1");
    PutObjectOutcome empty;
    // Text that is not XML leaves all three fields empty, but the failure line keeps the same
    // shape.
    detail::parseErrorBody("not xml at all", &empty);
    EXPECT_EQ(empty.failureLine(), "PutObject fail,code:,message:,requestId:");
}

class ObjectStorageUpload : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(InitializeSdk()); }
};

TEST_F(ObjectStorageUpload, SignedPutIsAcceptedAndHandlerRunsOnceOnUploadThread)
{
    HttpTestServer server(verify);
    Client client(server.baseUrl(), kCreds);
    AsyncResult result;
    const std::string body(100000, 'z');
    // The 100000-byte body and the long key go through the asynchronous path; the server later
    // shows the key under the bucket in path style and the body unchanged.
    client.PutObjectAsync({"logs-bkt", "common/app/config/log/mac/39/42/log_1.zip", body, "application/zip"}, result.handler());
    ASSERT_TRUE(result.wait());
    EXPECT_TRUE(result.outcome.success) << result.outcome.failureLine();
    EXPECT_EQ(result.outcome.httpStatus, 200);
    // The handler ran on a thread other than the test's.
    EXPECT_NE(result.thread, std::this_thread::get_id());
    // The short pause gives a second handler call, if one came, time to be counted before checking
    // for exactly one.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(result.calls, 1);
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].target, "/logs-bkt/common/app/config/log/mac/39/42/log_1.zip");
    EXPECT_EQ(server.requests()[0].body, body);
}

TEST_F(ObjectStorageUpload, WrongSecretGivesTheServiceError)
{
    HttpTestServer server(verify);
    // Only the secret differs, so the server's signature check fails and the outcome carries the
    // service's 403 status, code, message and request id.
    Client client(server.baseUrl(), {kCreds.accessKeyId, "wrong", kCreds.securityToken});
    const PutObjectOutcome o = client.PutObject({"logs-bkt", "k.zip", "abc", "application/zip"});
    EXPECT_FALSE(o.success);
    EXPECT_EQ(o.httpStatus, 403);
    EXPECT_EQ(o.failureLine(),
              "PutObject fail,code:SignatureDoesNotMatch,message:The request signature we calculated does not match,requestId:REQ-SIG");
}

TEST_F(ObjectStorageUpload, SilentServerTimesOut)
{
    // This server never answers; with 300 ms connect and request timeouts the handler receives a
    // RequestTimeout outcome.
    HttpTestServer server([](const HttpTestServer::Request &) {
        HttpTestServer::Response r;
        r.hang = true;
        return r;
    });
    ClientConfiguration quick;
    quick.requestTimeoutMs = 300;
    quick.connectTimeoutMs = 300;
    Client client(server.baseUrl(), kCreds, quick);
    AsyncResult result;
    client.PutObjectAsync({"logs-bkt", "k.zip", "abc", "application/zip"}, result.handler());
    ASSERT_TRUE(result.wait());
    EXPECT_FALSE(result.outcome.success);
    EXPECT_EQ(result.outcome.code, "RequestTimeout");
}

TEST_F(ObjectStorageUpload, RefusedRequestsNeverReachTheNetwork)
{
    HttpTestServer server(verify);
    // Empty credentials and a key containing .. both end with InvalidArgument before any
    // connection, so the server records no request.
    const PutObjectOutcome noCreds = Client(server.baseUrl(), {}).PutObject({"logs-bkt", "k", "x"});
    EXPECT_EQ(noCreds.code, "InvalidArgument");
    const PutObjectOutcome badKey = Client(server.baseUrl(), kCreds).PutObject({"logs-bkt", "a/../../b", "x"});
    EXPECT_EQ(badKey.code, "InvalidArgument");
    EXPECT_TRUE(server.requests().empty());
}
