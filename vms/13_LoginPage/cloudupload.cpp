/*
 * Turns the cloud's credential answer into storage credentials, logs where an upload goes with the
 * key id cut to a prefix and the secrets reduced to their length, and performs one asynchronous
 * put. The put's SDK callback prints a failure line to standard output and then passes the outcome
 * to postToGui. postToGui queues it on the application object and drops it if the guarded context
 * has been destroyed by the time it runs.
 */
#include "cloudupload.h"

#include <QCoreApplication>
#include <QDebug>

#include <cjson/cJSON.h>

#include <cstdio>
#include <memory>

namespace cloudupload {

namespace {

// Returns an empty string when the item is missing, is not a string or has no text; names are
// matched case-sensitively.
std::string textItem(const cJSON *obj, const char *name)
{
    const cJSON *item = cJSON_GetObjectItemCaseSensitive(obj, name);
    return cJSON_IsString(item) && item->valuestring ? std::string(item->valuestring) : std::string();
}

} // namespace

OssCredentials parseCredentials(const std::string &text)
{
    OssCredentials c;
    // cJSON_Delete frees the tree on every return path, and parsing is bounded by text.size();
    // unparsable text leaves root null.
    std::unique_ptr<cJSON, void (*)(cJSON *)> root(cJSON_ParseWithLength(text.data(), text.size()), cJSON_Delete);
    const cJSON *result = root ? cJSON_GetObjectItemCaseSensitive(root.get(), "result") : nullptr;
    // Text that is not JSON, or a missing or non-object "result", gives all five fields empty.
    if (!cJSON_IsObject(result))
        return c;
    c.ak = textItem(result, "ak");
    c.sk = textItem(result, "sk");
    c.token = textItem(result, "token");
    c.endpoint = textItem(result, "endpoint");
    c.bucket = textItem(result, "bucket");
    return c;
}

QString maskKeyId(const std::string &ak)
{
    if (ak.empty())
        return QString();
    // "AKID123" becomes "AK…"; a one-byte id keeps that byte before the ellipsis.
    return QString::fromUtf8(ak.substr(0, 2).c_str()) + QStringLiteral("…");
}

void logTarget(const OssCredentials &c, const QString &key)
{
    qDebug() << "ak" << maskKeyId(c.ak);
    qDebug() << "sk" << QStringLiteral("(%1 bytes)").arg(c.sk.size());
    qDebug() << "endpoint" << QString::fromStdString(c.endpoint);
    qDebug() << "token" << QStringLiteral("(%1 bytes)").arg(c.token.size());
    qDebug() << "bucket" << QString::fromStdString(c.bucket);
    qDebug() << "key" << key;
}

void postToGui(QPointer<QObject> guard, std::function<void()> fn)
{
    // Without an application object there is no event loop to queue on, so fn is dropped without
    // running.
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    // fn runs on the application object's thread on a later pass of its event loop, and the guard
    // is tested there rather than when posting.
    QMetaObject::invokeMethod(app, [guard, fn = std::move(fn)]() {
        if (guard)
            fn();
    }, Qt::QueuedConnection);
}

void putObject(const OssCredentials &c, const std::string &key, std::string body, QObject *context,
               std::function<void(const objectstorage::PutObjectOutcome &)> done)
{
    objectstorage::InitializeSdk();
    objectstorage::Client client(c.endpoint, {c.ak, c.sk, c.token});
    objectstorage::PutObjectRequest request;
    request.bucket = c.bucket;
    request.key = key;
    request.body = std::move(body);
    QPointer<QObject> guard(context);
    // The SDK may call this on its own thread; the posted lambda captures o by value because the
    // reference is valid only during this call.
    client.PutObjectAsync(std::move(request), [guard, done = std::move(done)](const objectstorage::PutObjectOutcome &o) {
        if (!o.success) {
            // The outcome carries no secret; it goes to the log file as it is.
            const std::string line = o.failureLine() + "\n";
            std::fputs(line.c_str(), stdout);
            std::fflush(stdout);
        }
        postToGui(guard, [done, o]() {
            if (done)
                done(o);
        });
    });
}

} // namespace cloudupload
