#pragma once
// The emulated cloud's object storage: a small HTTP server on 127.0.0.1 (kernel-chosen port)
// that takes signed PUTs made with the short-lived credentials the cloud hands out, and serves
// the stored objects back by GET (the preset pictures' addresses point here).
#include <cstdint>
#include <functional>
#include <string>

class QByteArray;

namespace qvemu {

// The cloud's generated files (alarm pictures and clip segments) by path below the storage's
// address ("alarm/<serial>/<day>/<file>"), and by full address; false when there is none.
bool cloudObject(const std::string &path, QByteArray *bytes);
bool cloudObjectAt(const std::string &url, QByteArray *bytes);
bool isCloudUrl(const std::string &url);

class Storage
{
public:
    static Storage &get();

    // "http://127.0.0.1:<port>", the server started on first use; empty when it cannot listen.
    std::string baseUrl();
    // The secret and security token that belong to an access key id, or false.
    using KeyLookup = std::function<bool(const std::string &ak, std::string *sk, std::string *token)>;
    void setKeyLookup(KeyLookup lookup);

    bool object(const std::string &bucket, const std::string &key, std::string *bytes) const;
    // Stores an object the cloud itself publishes (no signature); false when over quota.
    bool put(const std::string &bucket, const std::string &key, const std::string &bytes);
    void clear();

private:
    Storage() = default;
    struct Impl;
    Impl *d = nullptr;
};

// Where an object of a bucket is fetched from: path style on loopback, else the bucket's own
// https host.
std::string storageObjectUrl(const std::string &endpoint, const std::string &bucket, const std::string &key);

} // namespace qvemu
