#pragma once
// What the preset-picture and diagnostics uploads share: reading the short-lived storage
// credentials the cloud hands out, logging where an upload goes without its secrets, and one
// put whose outcome comes back on the GUI thread.
#include "objectstorage.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <string>

namespace cloudupload {

struct OssCredentials
{
    std::string ak;
    std::string sk;
    std::string token;
    std::string endpoint;
    std::string bucket;
};

// {"result":{"ak","sk","token","endpoint","bucket"}}; a missing item (or a text that is not
// JSON) gives an empty value.
OssCredentials parseCredentials(const std::string &text);

// "ab…" for a key id; secrets never get more than their length.
QString maskKeyId(const std::string &ak);

// One debug line per item: where the object goes; the key id masked, the secret and the
// security token by their length only.
void logTarget(const OssCredentials &c, const QString &key);

// Runs fn on the GUI thread later, unless the guarded object is gone by then. Safe from any
// thread; make the guard on the GUI thread.
void postToGui(QPointer<QObject> guard, std::function<void()> fn);

// Puts body under key. On failure the line "PutObject fail,code:…,message:…,requestId:…" goes
// to standard output (the current log file). done runs once, on the GUI thread, unless
// context was destroyed first.
void putObject(const OssCredentials &c, const std::string &key, std::string body, QObject *context,
               std::function<void(const objectstorage::PutObjectOutcome &)> done);

} // namespace cloudupload
