#pragma once
// Small object-storage upload client: one signed HTTP PUT per object, with short-lived
// credentials (access key id, secret and security token) handed out by the cloud.
#include <functional>
#include <string>

namespace objectstorage {

// Process-wide set-up and tear-down of the HTTP stack. ShutdownSdk waits (bounded) for
// uploads still running.
bool InitializeSdk();
void ShutdownSdk();

struct Credentials
{
    std::string accessKeyId;
    std::string accessKeySecret;
    std::string securityToken;
};

struct ClientConfiguration
{
    int maxConnections = 5;
    long requestTimeoutMs = 15000;
    long connectTimeoutMs = 15000;
};

struct PutObjectRequest
{
    std::string bucket;
    std::string key;
    std::string body;
    std::string contentType = "application/octet-stream";
};

struct PutObjectOutcome
{
    bool success = false;
    long httpStatus = 0;
    std::string code;
    std::string message;
    std::string requestId;
    // "PutObject fail,code:<code>,message:<message>,requestId:<id>"
    std::string failureLine() const;
};

using PutObjectHandler = std::function<void(const PutObjectOutcome &)>;

class Client
{
public:
    Client(std::string endpoint, Credentials credentials, ClientConfiguration config = {});

    // Blocking put.
    PutObjectOutcome PutObject(const PutObjectRequest &request) const;
    // The handler is called exactly once, on an upload thread of this module. The client may
    // be destroyed before that: the upload keeps its own copies.
    void PutObjectAsync(PutObjectRequest request, PutObjectHandler done) const;

private:
    std::string m_endpoint;
    Credentials m_credentials;
    ClientConfiguration m_config;
};

// Pieces of the wire format, public for tests.
namespace detail {
// The text the signature covers: method, content MD5, content type, date, the security-token
// header and the resource "/<bucket>/<key>", joined by line feeds.
std::string stringToSign(const std::string &method, const std::string &contentMd5,
                         const std::string &contentType, const std::string &date,
                         const std::string &securityToken, const std::string &bucket,
                         const std::string &key);
// Base64 of HMAC-SHA1(secret, text).
std::string sign(const std::string &secret, const std::string &text);
std::string base64Md5(const std::string &body);
// https://<bucket>.<endpoint>/<key>; plain http is accepted only for 127.0.0.1 (tests), in
// path style. Empty with *error set when the endpoint, bucket or key is refused.
std::string objectUrl(const std::string &endpoint, const std::string &bucket,
                      const std::string &key, std::string *error);
// Reads Code, Message and RequestId from the service's XML error body.
void parseErrorBody(const std::string &xml, PutObjectOutcome *outcome);
} // namespace detail

} // namespace objectstorage
