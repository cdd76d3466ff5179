#pragma once
// The client-update answer and the package it offers: reading the answer, and the checks a
// package passes before it is fetched (address, file name) and before Install is offered
// (published SHA-256).
#include <QByteArray>
#include <QString>

#include <cstdint>

namespace velkor::update {

struct Offer
{
    bool parsed = false; // the answer was JSON with an object "result"
    QString versionId;
    QString upgradeUrl;
    QString upgradeRequire;
    QString des;
    QString sha256; // the published digest of the package, lower-case hex
    bool forced() const { return upgradeRequire == QLatin1String("Y"); }
};

// Reads "result" {"versionId", "upgradeUrl", "upgradeRequire", "des", "sha256"} within the
// buffers the answer was designed for (64, 256, 2, 2048 bytes and 65 for the digest).
Offer parseOffer(const QByteArray &answer);

// A version id names the package file: 1..63 of [A-Za-z0-9._-], not "." or "..".
bool validVersionId(const QString &versionId);
// Packages come over https; plain http only from this machine's loopback 127.0.0.1.
bool acceptablePackageUrl(const QString &url);

// Whole percentage of a transfer, -1 when the total is unknown (0).
int downloadPercent(uint64_t received, uint64_t total);

// Lower-case hex SHA-256 of a file, empty when it cannot be read.
QString fileSha256(const QString &path);
// A published digest the package can be checked against: 64 hex digits.
bool validDigest(const QString &published);
// True when the file's digest equals the published one (case-insensitive, 64 hex digits).
bool packageMatches(const QString &path, const QString &published);

// Removes the plain files of a folder (sub-folders stay); logs each removal.
void clearDirectory(const QString &path);

} // namespace velkor::update
