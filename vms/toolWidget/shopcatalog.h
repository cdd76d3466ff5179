#pragma once
// The shop list "./rc/shoppingWeb.txt": a JSON array of {"countryCode", "webPath"} entries,
// possibly written with a UTF-8 byte-order mark. The main window asks whether the account's
// country has a shop; the shop page asks for its address.
#include <QByteArray>
#include <QJsonArray>
#include <QString>

namespace velkor::shop {

extern const char *const kShopFile;

// The entries, or ok false when the text is not one JSON array (a leading byte-order mark is
// skipped, nothing may follow the array).
QJsonArray parseEntries(const QByteArray &bytes, bool *ok);
// The file read whole; a missing, unreadable or oversized file is not ok.
QJsonArray readEntries(const QString &path, bool *ok);

// The first entry whose "countryCode" text equals code exactly.
bool hasCountry(const QJsonArray &entries, const QString &code);
// The shop address for code: entries are walked in order; an entry without a "countryCode" text
// keeps the code of the one before it; the first entry with a "webPath" text under a matching
// code wins. Empty when none does.
QString addressFor(const QJsonArray &entries, const QString &code);

// The signed-in account's country code as the platform's HTTP object holds it.
QString accountCountryCode();

} // namespace velkor::shop

#include <QUrl>

namespace velkor::shop {

// Hands an address to the desktop's browser, only when it is an http or https address; true
// when it was handed over.
bool openInBrowser(const QUrl &url);
// An address as it may appear in the log: no user info, query or fragment.
QString loggable(const QUrl &url);

} // namespace velkor::shop
