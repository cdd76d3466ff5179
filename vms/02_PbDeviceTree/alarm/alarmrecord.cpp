/*
 * Reads alarm picture and clip addresses (stamp, level, lens digit) and builds the cache folders
 * and file names for an event. Each name goes through whole-string validators first, and any part
 * that fails turns the name into an empty text, so callers test for empty rather than handling a
 * stray path. insideFolder checks a path against a folder after resolving links, and the key
 * lookup matches md5name fingerprints of candidate keys against the picture address to pick the
 * key that opens an event.
 */
#include "alarmrecord.h"

#include "config/configinfo.h"
#include "qvplayer.h"

#include <QDate>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace alarmcache {

namespace {

bool matchesWhole(const QString &text, const char *pattern)
{
    // Compiled patterns are cached per thread, keyed by the literal's address, so each call site
    // compiles its pattern once per thread; anchoredPattern makes the match cover the whole text.
    static thread_local QHash<const char *, QRegularExpression> cache;
    auto it = cache.find(pattern);
    if (it == cache.end())
        it = cache.insert(pattern, QRegularExpression(QRegularExpression::anchoredPattern(QLatin1String(pattern))));
    return it->match(text).hasMatch();
}

QString makeFolder(const QString &path, const QString &base, const char *failure)
{
    // On failure the base folder itself is returned, so files still land somewhere that exists.
    if (QFileInfo(path).isDir() || QDir().mkpath(path))
        return path;
    qDebug() << failure;
    return base;
}

} // namespace

urlInfo analysisImageUrl(const QString &url)
{
    // The 8-digit alternative consumes stand-alone 8-digit runs so they are never counted as
    // stamps; a 14-digit run fails the first branch's closing boundary and falls to the second. In
    // "x/12345678/12345678901234.jpg" the stamp is "12345678901234", and a later 14-digit run
    // would replace it.
    static const QRegularExpression re(QStringLiteral("\\b(\\d{8})\\b|\\b(\\d{14})\\b"));
    urlInfo info;
    auto it = re.globalMatch(url);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (!m.captured(2).isEmpty())
            info.stamp = m.captured(2);
    }
    return info;
}

int fileLevel(const QString &url)
{
    const int level = pictureLevel(url);
    return level < 0 ? 0 : level;
}

int pictureLevel(const QString &url)
{
    // Tested in order, so ".jpgx10" counts as level 1.
    if (url.contains(QLatin1String(".jpgx1")))
        return 1;
    if (url.contains(QLatin1String(".jpgx2")))
        return 2;
    if (url.contains(QLatin1String(".jpgx3")))
        return 3;
    return -1;
}

bool hasMarker(const QString &url)
{
    return url.contains(QLatin1String(".5656"));
}

int vNumber(const QString &url)
{
    const QStringList parts = url.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return 0;
    const QStringList pieces = parts.last().split(QLatin1Char('-'), Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return 0;
    // For "a/b/cam2-xyz.jpg", the last part is "cam2-xyz.jpg", its first piece is "cam2", and the
    // result is 2; a non-digit ending gives 0.
    const QChar c = pieces.first().back();
    return c >= QLatin1Char('0') && c <= QLatin1Char('9') ? c.unicode() - '0' : 0;
}

bool validMsgId(const QString &id)
{
    return matchesWhole(id, "[A-Za-z0-9_-]{1,64}");
}

bool validEventTime(const QString &time)
{
    return matchesWhole(time, "[0-9]{14}");
}

bool validDeviceNumber(const QString &text)
{
    return matchesWhole(text, "[0-9]{1,20}");
}

bool validDay(const QString &day)
{
    // Eight digits whose month part is 13 pass the pattern but fail the QDate check.
    return matchesWhole(day, "[0-9]{8}") && QDate::fromString(day, QStringLiteral("yyyyMMdd")).isValid();
}

Folders createDownloadDir(const QString &deviceNumber, const QString &day, const QString &base)
{
    Folders f{base, base};
    // Both folders fall back to base when either part is invalid, so an unchecked name never
    // reaches the path.
    if (!validDeviceNumber(deviceNumber) || !validDay(day)) {
        qDebug() << " create image dir err" << "(device number or day not valid)";
        return f;
    }
    // Building the path is safe only because the validators admit digits alone, so neither part
    // can add a separator.
    const QString root = base + QStringLiteral("/UserData/Alarm/") + deviceNumber + QLatin1Char('/') + day;
    f.image = makeFolder(root + QStringLiteral("/image"), base, " create image dir err");
    f.video = makeFolder(root + QStringLiteral("/video"), base, " create video dir err");
    return f;
}

QString pictureTarget(const QString &imageDir, const QString &stamp, const QString &msgID)
{
    // An empty stamp is allowed and gives "<dir>/_<msgID>".
    if (!validMsgId(msgID) || (!stamp.isEmpty() && !validEventTime(stamp)))
        return QString();
    return imageDir + QLatin1Char('/') + stamp + QLatin1Char('_') + msgID;
}

QString picturePath(const QString &imageDir, const QString &stamp, const QString &msgID)
{
    const QString target = pictureTarget(imageDir, stamp, msgID);
    return target.isEmpty() ? target : target + QStringLiteral(".jpg");
}

QString clipBase(const QString &videoDir, const QString &eventTime, const QString &msgID)
{
    if (!validMsgId(msgID) || !validEventTime(eventTime))
        return QString();
    return videoDir + QLatin1Char('/') + eventTime + QLatin1Char('_') + msgID;
}

// Levels 0 to 3 give "<base>_<level>.m3u8", e.g. "<dir>/<time>_<id>_2.m3u8".
QString playlistPath(const QString &videoDir, const QString &eventTime, const QString &msgID, int level)
{
    const QString base = clipBase(videoDir, eventTime, msgID);
    if (base.isEmpty() || level < 0 || level > 3)
        return QString();
    return base + QLatin1Char('_') + QString::number(level) + QStringLiteral(".m3u8");
}

QString mp4Path(const QString &videoDir, const QString &eventTime, const QString &msgID)
{
    const QString base = clipBase(videoDir, eventTime, msgID);
    return base.isEmpty() ? base : base + QStringLiteral(".mp4");
}

bool insideFolder(const QString &folder, const QString &path)
{
    // Resolve what exists of the path; the rest must be plain names.
    const QString root = QFileInfo(folder).canonicalFilePath();
    if (root.isEmpty())
        return false;
    // Example: folder /a exists and path /a/b/c.jpg does not. The loop moves "/c.jpg", then
    // "/b/c.jpg", into tail until /a exists; canonical /a plus "/b/c.jpg" starts with "/a/", so
    // the result is true.
    QString probe = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QString tail;
    while (!QFileInfo::exists(probe)) {
        const int slash = probe.lastIndexOf(QLatin1Char('/'));
        // Nothing on the way up exists, so nothing can be resolved.
        if (slash <= 0)
            return false;
        tail = probe.mid(slash) + tail;
        probe = probe.left(slash);
    }
    const QString resolved = QFileInfo(probe).canonicalFilePath() + tail;
    // The folder itself fails, since a trailing "/" is required after the root.
    return resolved.startsWith(root + QLatin1Char('/')) && !tail.contains(QStringLiteral("/../"));
}

QString md5nameOf(const QString &text)
{
    char out[64] = {};
    const QByteArray in = text.toUtf8();
    md5name(in.constData(), out);
    // The buffer starts zeroed and the length is capped at its 64 bytes, so the text stops at the
    // first NUL md5name leaves.
    return QString::fromLatin1(out, static_cast<int>(qstrnlen(out, sizeof out)));
}

QString findAlarmKey(const QString &imageUrl, const QString &deviceKey, const QString &deviceSerial,
                     const QVector<device_num_info_t> *records)
{
    const QByteArray url = imageUrl.toUtf8();
    auto carries = [&url](const QString &candidate) {
        const QByteArray print = md5nameOf(candidate).toLatin1();
        // An empty fingerprint never matches, since every address would contain it.
        return !print.isEmpty() && url.contains(print);
    };
    if (carries(deviceKey))
        return deviceKey;
    if (!records)
        return QString();
    // Only records whose serial equals deviceSerial are searched, in stored order, and the first
    // matching password wins.
    for (const device_num_info_t &rec : *records) {
        if (rec.serial() != deviceSerial)
            continue;
        for (const auth_password_t &pw : rec.authPasswordVec)
            if (carries(pw.text()))
                return pw.text();
    }
    return QString();
}

bool resolveKey(alertMessageInfo &record, const QString &deviceKey, const QString &deviceSerial,
                const QVector<device_num_info_t> *records)
{
    const QString key = findAlarmKey(record.imageUrl, deviceKey, deviceSerial, records);
    // Only a null result means "none"; a key that was found replaces record.key.
    if (key.isNull())
        return false;
    record.key = key;
    record.locked = false;
    return true;
}

} // namespace alarmcache
