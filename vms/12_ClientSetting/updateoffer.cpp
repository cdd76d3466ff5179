/*
 * Reads the update server's JSON answer into an Offer, and supplies the checks the update dialog
 * applies to it: version ids that become file names, package addresses, transfer percentages and
 * the SHA-256 of the fetched file. parseOffer copies each field into a fixed buffer, then empties
 * any of the four fields other than des whose copy came out shorter than the JSON string. The
 * functions share no state; the two regular expressions are each built once, on first use.
 */
#include "updateoffer.h"

#include "cjson_copy.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <cjson/cJSON.h>

#include <cstring>
#include <memory>

namespace velkor::update {

Offer parseOffer(const QByteArray &answer)
{
    Offer offer;
    std::unique_ptr<cJSON, decltype(&cJSON_Delete)> root(
        cJSON_ParseWithLength(answer.constData(), size_t(answer.size())), &cJSON_Delete);
    // A failed parse leaves root null, so result is null too and the offer returns with parsed
    // still false.
    const cJSON *result = root ? cJSON_GetObjectItemCaseSensitive(root.get(), "result") : nullptr;
    if (!cJSON_IsObject(result))
        return offer;
    // Each size counts the terminator: 63 characters of version id, 255 of address, 1 of flag,
    // 2047 of description, 64 hex digits of digest.
    char versionId[64] = {};
    char upgradeUrl[256] = {};
    char upgradeRequire[2] = {};
    char des[2048] = {};
    char sha256[65] = {};
    const int text = 4;
    cJSON_CopyChar(result, "versionId", text, versionId, sizeof versionId, "");
    cJSON_CopyChar(result, "upgradeUrl", text, upgradeUrl, sizeof upgradeUrl, "");
    cJSON_CopyChar(result, "upgradeRequire", text, upgradeRequire, sizeof upgradeRequire, "");
    cJSON_CopyChar(result, "des", text, des, sizeof des, "");
    cJSON_CopyChar(result, "sha256", text, sha256, sizeof sha256, "");
    // A value that did not fit is no value: a cut address, name or flag would mean another.
    for (auto field : {std::make_pair("versionId", versionId), std::make_pair("upgradeUrl", upgradeUrl),
                       std::make_pair("upgradeRequire", upgradeRequire), std::make_pair("sha256", sha256)}) {
        const cJSON *item = cJSON_GetObjectItemCaseSensitive(result, field.first);
        // Only string items are compared. Example: "upgradeRequire":"YES" has length 3 but at most
        // 1 character fits, so the flag is emptied and forced() reads false.
        if (cJSON_IsString(item) && std::strlen(item->valuestring) != std::strlen(field.second)) {
            qWarning() << "update answer:" << field.first << "too long, ignored";
            field.second[0] = '\0';
        }
    }
    offer.parsed = true;
    offer.versionId = QString::fromUtf8(versionId);
    offer.upgradeUrl = QString::fromUtf8(upgradeUrl);
    offer.upgradeRequire = QString::fromUtf8(upgradeRequire);
    offer.des = QString::fromUtf8(des);
    // Lower-cased so it compares directly with fileSha256, which yields lower-case hex.
    offer.sha256 = QString::fromLatin1(sha256).toLower();
    return offer;
}

bool validVersionId(const QString &versionId)
{
    // anchoredPattern makes the whole id match, not a part of it; "." and ".." pass the character
    // class and are refused by name.
    static const QRegularExpression allowed(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9._-]{1,63}")));
    return allowed.match(versionId).hasMatch() && versionId != QLatin1String(".")
           && versionId != QLatin1String("..");
}

bool acceptablePackageUrl(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("https")
           || (scheme == QLatin1String("http") && url.host() == QLatin1String("127.0.0.1"));
}

int downloadPercent(uint64_t received, uint64_t total)
{
    if (total == 0)
        return -1;
    // Integer division rounds down: 512 of 1024 bytes gives 50.
    return int(received * 100 / total);
}

QString fileSha256(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Reads the open file to its end; a read error gives an empty result, as an unopenable file
    // does.
    if (!hash.addData(&file))
        return QString();
    return QString::fromLatin1(hash.result().toHex());
}

bool validDigest(const QString &published)
{
    static const QRegularExpression hex(QRegularExpression::anchoredPattern(QStringLiteral("[0-9a-fA-F]{64}")));
    return hex.match(published).hasMatch();
}

bool packageMatches(const QString &path, const QString &published)
{
    if (!validDigest(published))
        return false;
    const QString actual = fileSha256(path);
    // An unreadable file gives an empty digest and so never matches, even against a well-formed
    // published one.
    return !actual.isEmpty() && actual == published.toLower();
}

void clearDirectory(const QString &path)
{
    QDir dir(path);
    if (!dir.exists())
        return;
    // QDir::Files lists neither folders nor, without QDir::Hidden, hidden files, so those stay.
    const QFileInfoList files = dir.entryInfoList(QDir::Files, QDir::NoSort);
    for (const QFileInfo &info : files) {
        if (QFile::remove(info.absoluteFilePath()))
            qDebug() << "File removed:" << info.absoluteFilePath();
        else
            qWarning() << "Failed to remove file:" << info.absoluteFilePath();
    }
}

} // namespace velkor::update
