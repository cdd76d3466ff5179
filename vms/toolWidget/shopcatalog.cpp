/*
 * Loads and queries the shop list. readEntries() reads the file under a size limit and passes the
 * bytes to parseEntries(), and hasCountry() and addressFor() search the resulting array by country
 * code. openInBrowser() and loggable() then guard the addresses that come out and strip them for
 * the log.
 */
#include "shopcatalog.h"

#include "apphome.h"
#include "config/jsoncheck.h"

#include "qvplayer.h"

#include <QDebug>
#include <QDesktopServices>
#include <QFile>
#include <QJsonObject>

#include <cstring>

namespace velkor::shop {

const char *const kShopFile = "./rc/shoppingWeb.txt";

namespace {
// A list of a few dozen countries; anything far larger is not this file.
const qint64 kMaxFileBytes = 1 << 20;
} // namespace

QJsonArray parseEntries(const QByteArray &bytes, bool *ok)
{
    static const QByteArray bom("\xEF\xBB\xBF");
    const QByteArray text = bytes.startsWith(bom) ? bytes.mid(bom.size()) : bytes;
    QJsonArray entries;
    const bool good = velkor::parseStrictJsonArray(text, entries);
    if (ok)
        *ok = good;
    return entries;
}

QJsonArray readEntries(const QString &path, bool *ok)
{
    QFile file(velkor::resourcePath(path));
    // The size is checked before reading, so a file over 1 MiB is never read into memory; ok may
    // be null.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileBytes) {
        if (ok)
            *ok = false;
        return {};
    }
    return parseEntries(file.readAll(), ok);
}

bool hasCountry(const QJsonArray &entries, const QString &code)
{
    for (const QJsonValue &entry : entries) {
        // Entries that are not objects become empty objects and simply do not match.
        const QJsonValue country = entry.toObject().value("countryCode");
        if (country.isString() && country.toString() == code)
            return true;
    }
    return false;
}

QString addressFor(const QJsonArray &entries, const QString &code)
{
    QString current;
    for (const QJsonValue &entry : entries) {
        const QJsonObject object = entry.toObject();
        const QJsonValue country = object.value("countryCode");
        // The code is updated before the path is looked at, so an entry that has both its own code
        // and a path is judged by its own code; for example [{"countryCode":"CN"},
        // {"webPath":"a"}] gives "a" for "CN".
        if (country.isString())
            current = country.toString();
        const QJsonValue path = object.value("webPath");
        if (!path.isString())
            continue;
        if (current == code)
            return path.toString();
    }
    return QString();
}

QString accountCountryCode()
{
    const QVHttpReq *http = getQVHttpReqInterface();
    if (!http)
        return QString();
    // strnlen bounds the read to the size of the field, so a code that fills the whole array
    // without a terminator is taken whole and read no further.
    return QString::fromUtf8(http->countryCode, int(strnlen(http->countryCode, sizeof http->countryCode)));
}

bool openInBrowser(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != "http" && scheme != "https") || url.host().isEmpty()) {
        qWarning() << "not opened in the browser:" << loggable(url);
        return false;
    }
    return QDesktopServices::openUrl(url);
}

QString loggable(const QUrl &url)
{
    return url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
}

} // namespace velkor::shop
