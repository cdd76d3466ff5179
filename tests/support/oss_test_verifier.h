#pragma once
// The storage service's side of a signed PUT, written independently of the client: rebuild the
// signed text from what arrived and compare signatures, the content digest and the token.
#include "http_test_server.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <string>

namespace velkor::test {

struct OssKeys
{
    std::string accessKeyId;
    std::string accessKeySecret;
    std::string securityToken;
};

inline std::string ossBase64(const unsigned char *p, unsigned len)
{
    std::string out(4 * ((len + 2) / 3) + 1, '\0');
    out.resize(EVP_EncodeBlock(reinterpret_cast<unsigned char *>(&out[0]), p, static_cast<int>(len)));
    return out;
}

// 200 for a PUT signed with keys; 400 for a wrong digest; 403 with the service's XML error body
// (request id "REQ-SIG") otherwise.
inline HttpTestServer::Response verifyOssPut(const HttpTestServer::Request &r, const OssKeys &keys)
{
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned len = 0;
    EVP_Digest(r.body.data(), r.body.size(), md, &len, EVP_md5(), nullptr);
    if (r.header("content-md5") != ossBase64(md, len))
        return {400, {}, "<Error><Code>InvalidDigest</Code></Error>"};
    const std::string resource = r.target; // path style on loopback: /<bucket>/<key>
    const std::string text = "PUT\n" + r.header("content-md5") + "\n" + r.header("content-type") + "\n"
                             + r.header("date") + "\nx-oss-security-token:"
                             + r.header("x-oss-security-token") + "\n" + resource;
    HMAC(EVP_sha1(), keys.accessKeySecret.data(), static_cast<int>(keys.accessKeySecret.size()),
         reinterpret_cast<const unsigned char *>(text.data()), text.size(), md, &len);
    const std::string expected = "OSS " + keys.accessKeyId + ":" + ossBase64(md, len);
    if (r.method != "PUT" || r.header("authorization") != expected
        || r.header("x-oss-security-token") != keys.securityToken)
        return {403, {{"x-oss-request-id", "REQ-SIG"}},
                "<?xml version=\"1.0\"?><Error><Code>SignatureDoesNotMatch</Code>"
                "<Message>The request signature we calculated does not match</Message>"
                "<RequestId>REQ-SIG</RequestId></Error>"};
    return {200, {{"x-oss-request-id", "REQ-OK"}}, ""};
}

} // namespace velkor::test
