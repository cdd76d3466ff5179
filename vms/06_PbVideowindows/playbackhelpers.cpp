/*
 * Formats times, converts between UTC and local clocks, builds clip file paths that do not
 * overwrite existing files, and parses drag tags. None of the functions keeps state, apart from
 * the patterns that parseDragTag compiles once. Local time comes from Qt's local zone everywhere
 * except tzCorrection, which works through the C library's gmtime_r, mktime and localtime_r.
 */
#include "playbackhelpers.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace pbhelpers {

namespace {

QString twoDigits(qint64 v)
{
    // Pads to two digits but never cuts: 5 gives "05" and 100 stays "100".
    return QString::number(v).rightJustified(2, QLatin1Char('0'));
}

} // namespace

bool dayClockText(qint64 s, QString *text)
{
    if (s < 0 || s > 86400)
        return false;
    if (s == 86400)
        s = 0;
    *text = twoDigits(s / 3600) + ':' + twoDigits(s / 60 % 60) + ':' + twoDigits(s % 60);
    return true;
}

QString clipTimeText(qint64 seconds)
{
    seconds = qMax<qint64>(0, seconds);
    return twoDigits(seconds / 3600) + ':' + twoDigits(seconds / 60 % 60) + ':' + twoDigits(seconds % 60);
}

QByteArray localStamp14(qint64 utc)
{
    const QDateTime t = QDateTime::fromSecsSinceEpoch(utc, Qt::LocalTime);
    const QDate d = t.date();
    const QTime c = t.time();
    char buf[32];
    // The fields fill 14 digits for any four-digit year; the 32-byte buffer leaves room to spare.
    std::snprintf(buf, sizeof buf, "%04d%02d%02d%02d%02d%02d", d.year(), d.month(), d.day(), c.hour(), c.minute(),
                  c.second());
    return buf;
}

QString localRowText(qint64 utc)
{
    return QDateTime::fromSecsSinceEpoch(utc, Qt::LocalTime).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

qint64 localMidnightUtc(const QDate &date)
{
    // startOfDay also covers a zone whose clocks skip midnight itself.
    return date.startOfDay(Qt::LocalTime).toSecsSinceEpoch();
}

TzCorrection tzCorrection(std::time_t now)
{
    std::tm g {};
    gmtime_r(&now, &g);
    g.tm_isdst = 0;
    // The UTC fields read back as local standard time, so t minus now is UTC minus local: at UTC+8
    // that is -28800 seconds.
    const std::time_t t = std::mktime(&g);
    qint64 d = qint64(t) - qint64(now);
    std::tm local {};
    localtime_r(&t, &local);
    // When that instant falls in daylight time, one more hour is taken off so the daylight offset
    // is covered too.
    if (local.tm_isdst > 0)
        d -= 3600;
    const qint64 m = d / 60;
    // Division toward zero: -28800 gives 480 minutes negative and {-8, 0}; UTC+5:30 gives -330
    // minutes and {-5, -30}.
    return {int(m / 60), int(m % 60)};
}

qint64 cameraTimeToUtc(qint64 cameraSeconds, const TzCorrection &tz)
{
    // A camera reading 10:00 local at UTC+8 gives 02:00 UTC with the correction {-8, 0}.
    return cameraSeconds + qint64(tz.hours) * 3600 + qint64(tz.minutes) * 60;
}

QString safeNamePart(const QString &text, const QString &fallback)
{
    QString out;
    for (const QChar c : text) {
        const bool bad = c.unicode() < 0x20 || c.unicode() == 0x7f || QStringLiteral("/\\:*?\"<>|").contains(c);
        out += bad ? QChar('_') : c;
    }
    int lead = 0;
    // Leading dots and spaces go: "..cam" becomes "cam".
    while (lead < out.size() && (out.at(lead) == '.' || out.at(lead).isSpace()))
        ++lead;
    // Trimming after the cut to 80 can leave fewer than 80 characters.
    out = out.mid(lead).left(80).trimmed();
    // A name like "/" becomes "_" and so takes the fallback.
    if (out.isEmpty() || out == QLatin1String("_"))
        return fallback;
    return out;
}

QStringList clipPaths(const QString &folder, const QString &deviceName, const QString &deviceId,
                      const QByteArray &startStamp, const QByteArray &endStamp, const QVector<int> &lensIds)
{
    if (folder.isEmpty())
        return {};
    const QDir dir(folder);
    const QString id = safeNamePart(deviceId, QStringLiteral("device"));
    // The name's fallback is the already cleaned id, so an unusable name repeats the id.
    const QString stem = safeNamePart(deviceName, id) + '_' + id + '_' + QString::fromLatin1(startStamp) + '_' +
                         QString::fromLatin1(endStamp);
    QStringList lensParts;
    for (int lens : lensIds)
        lensParts << '_' + QString::number(lens);
    if (lensParts.isEmpty())
        lensParts << QString();
    // One counter serves every lens: if any lens path of a base exists, the whole set moves on to
    // the next number, so all lenses keep the same suffix; after 9999 tries the result is empty.
    for (int n = 1; n < 10000; ++n) {
        const QString base = n == 1 ? stem : stem + '_' + QString::number(n);
        QStringList paths;
        bool taken = false;
        for (const QString &lens : lensParts) {
            const QString path = dir.absoluteFilePath(base + lens + QStringLiteral(".mp4"));
            // Any path whose parent is not the folder itself ends the search with an empty list.
            if (QFileInfo(path).absolutePath() != dir.absolutePath())
                return {};
            taken = taken || QFileInfo::exists(path);
            paths << path;
        }
        if (!taken)
            return paths;
    }
    return {};
}

DragTag parseDragTag(const QString &tag)
{
    DragTag out;
    static const QRegularExpression tile(QStringLiteral("^(playbacklabel|videolabel):([0-9]{1,4})$"));
    static const QRegularExpression lan(QStringLiteral("^camera_([0-9]{1,20})$"));
    // Anchored patterns: a tag with extra text before or after matches none of them.
    static const QRegularExpression iot(QStringLiteral("^iot_cam_([0-9]{1,20})_([0-9]{1,4})_([A-Za-z0-9._-]{0,31})$"));
    bool ok = false;
    QRegularExpressionMatch m = tile.match(tag);
    if (m.hasMatch()) {
        out.kind = m.captured(1) == QLatin1String("playbacklabel") ? DragTag::PlaybackTile : DragTag::LiveTile;
        out.number = m.captured(2).toInt();
        return out;
    }
    m = lan.match(tag);
    if (m.hasMatch()) {
        // Twenty digits can go beyond the range of qulonglong; the failed conversion leaves the
        // kind None.
        out.id = m.captured(1).toULongLong(&ok);
        out.kind = ok ? DragTag::LanCamera : DragTag::None;
        return out;
    }
    m = iot.match(tag);
    if (m.hasMatch()) {
        out.id = m.captured(1).toULongLong(&ok);
        out.channel = m.captured(2).toInt();
        out.serial = m.captured(3);
        // The serial may be empty, since the pattern allows 0 to 31 characters.
        out.kind = ok ? DragTag::IotCamera : DragTag::None;
    }
    return out;
}

} // namespace pbhelpers
