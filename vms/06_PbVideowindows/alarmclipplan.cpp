/*
 * Holds the pure decisions for alarm clips. planPlay chooses how a clip plays from which of its
 * files exist. planSave chooses between copying a picture or MP4, reporting an existing save, or
 * converting the playlist. For a conversion it builds the converter's argument vector through
 * oneOutputJob or twoOutputJob, taking names from splitClipName. logArgument masks the playlist
 * key when arguments are logged. The functions only check whether files exist and never write any.
 */
#include "06_PbVideowindows/alarmclipplan.h"

#include "06_PbVideowindows/playbackhelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace alarmclip {

PlayPlan planPlay(bool mp4, bool m3u8, bool picture, bool multiLens, bool csf, int duration)
{
    PlayPlan p;
    // A multi-lens clip with an MP4 falls through to its playlist. When none of the three files
    // exists, kind stays None and timeLabel stays -1.
    if (mp4 && !multiLens) {
        p.kind = PlayKind::Mp4;
        p.timeLabel = duration;
    } else if (m3u8) {
        p.timeLabel = duration;
        p.withKey = true;
        // With a playlist, a multi-lens clip plays through MultiPlay with lens value 2 and a
        // rectangular inset. A csf device uses MultiPlay with lens value 1 and no inset.
        if (multiLens) {
            p.kind = PlayKind::MultiPlaylist;
            p.lensCount = 2;
            p.inset = Inset::Rect;
        } else if (csf) {
            p.kind = PlayKind::MultiPlaylist;
            p.lensCount = 1;
        } else {
            p.kind = PlayKind::Playlist;
        }
    } else if (picture) {
        p.kind = PlayKind::Picture;
        // A picture has no length, so the clip bar gets 0 rather than -1.
        p.timeLabel = 0;
        if (multiLens) {
            p.inset = Inset::ShowNow;
            p.secondPicture = true;
        }
    }
    return p;
}

QString secondLensPicture(const QString &path)
{
    QString out = path;
    // Only the last ".jpg" gets the suffix, and the match is case-sensitive. So "a.jpg" becomes
    // "a_1.jpg", while "a.JPG" comes back unchanged.
    const int at = out.lastIndexOf(QLatin1String(".jpg"));
    if (at >= 0)
        out.insert(at, QLatin1String("_1"));
    return out;
}

QByteArray pathBytes(const QString &path)
{
    return QFile::encodeName(path);
}

void splitClipName(const QString &m3u8Path, QString *clipName, QString *namePart)
{
    // The base name is cut at its first dot and then split at its last underscore. For example,
    // "alarm_12_ab.m3u8" gives clip "alarm_12" and part "ab".
    const QString base = QFileInfo(m3u8Path).fileName().section(QLatin1Char('.'), 0, 0);
    const int cut = base.lastIndexOf(QLatin1Char('_'));
    *clipName = cut < 0 ? base : base.left(cut);
    *namePart = cut < 0 ? QString() : base.mid(cut + 1);
}

namespace {

QList<QByteArray> group(const QByteArray &namePart, const QByteArray &key)
{
    // The key always directly follows "-qvdec", which is the order logArgument relies on to hide
    // it.
    return {"-qvvn", namePart, "-qvdec", key};
}

} // namespace

SaveJob oneOutputJob(const QByteArray &namePart, const QByteArray &key, const QString &m3u8, const QString &out)
{
    SaveJob job;
    job.args << "x" << group(namePart, key) << "-i" << pathBytes(m3u8) << "-map" << "0:v" << "-map" << "0:a"
             << "-vcodec" << "copy" << "-acodec" << "aac" << pathBytes(out);
    job.outputs << out;
    return job;
}

SaveJob twoOutputJob(const QByteArray &namePart, const QByteArray &key, const QString &m3u8, int lensA, int lensB,
                     const QString &outA, const QString &outB)
{
    SaveJob job;
    job.args << "x";
    // For lenses 0 and 1 this gives "qv_type=3:qv_v_id=0,1". Each output opens the same playlist
    // again, maps the video stream of its own lens, and shares the first audio stream.
    const QByteArray ids = QByteArray("qv_type=3:qv_v_id=") + QByteArray::number(lensA) + ',' + QByteArray::number(lensB);
    const int lens[2] = {lensA, lensB};
    const QString outs[2] = {outA, outB};
    for (int i = 0; i < 2; i++)
        job.args << group(namePart, key) << "-qv" << ids << "-i" << pathBytes(m3u8) << "-map"
                 << QByteArray("0:v:#") + QByteArray::number(lens[i]) << "-map" << "0:a:0" << "-vcodec" << "copy"
                 << "-acodec" << "aac" << pathBytes(outs[i]);
    job.outputs << outA << outB;
    return job;
}

SavePlan planSave(const ClipFiles &clip, const int *lensIds, const QString &downloads, const QString &pictures)
{
    SavePlan plan;
    QString clipName, namePart;
    splitClipName(clip.m3u8, &clipName, &namePart);
    // An empty result after this step means no saved MP4 can be named.
    clipName = pbhelpers::safeNamePart(clipName, QString());
    // Without a playlist, only the picture can be saved, copied as "<name>.jpg" into the pictures
    // folder. The name comes from the clip name or, failing that, the picture's own base name.
    // With neither a name nor a picture, the result is NotSupported.
    if (!QFile::exists(clip.m3u8)) {
        if (!clip.picture.isEmpty() && QFile::exists(clip.picture)) {
            QString name = clipName;
            if (name.isEmpty())
                name = pbhelpers::safeNamePart(QFileInfo(clip.picture).completeBaseName(), QString());
            if (name.isEmpty())
                return plan;
            plan.action = SaveAction::CopyPicture;
            plan.source = clip.picture;
            plan.target = QDir(pictures).filePath(name + QLatin1String(".jpg"));
        }
        return plan;
    }
    if (clipName.isEmpty())
        return plan;
    const QDir dir(downloads);
    const QByteArray part = namePart.toUtf8();
    // lensIds must point to two ids. For clip "alarm" and lenses 0 and 1, the outputs are
    // alarm_0.mp4 and alarm_1.mp4. The clip counts as saved only when both exist; if either is
    // missing, both are converted again.
    if (lensIds) {
        const QString a = dir.filePath(clipName + QLatin1Char('_') + QString::number(lensIds[0]) + QLatin1String(".mp4"));
        const QString b = dir.filePath(clipName + QLatin1Char('_') + QString::number(lensIds[1]) + QLatin1String(".mp4"));
        if (QFile::exists(a) && QFile::exists(b)) {
            plan.action = SaveAction::AlreadySaved;
            return plan;
        }
        plan.action = SaveAction::Convert;
        plan.job = twoOutputJob(part, clip.key, clip.m3u8, lensIds[0], lensIds[1], a, b);
        return plan;
    }
    // For a single lens the precedence is an existing output first, then copying the cached MP4,
    // then converting the playlist.
    const QString out = dir.filePath(clipName + QLatin1String(".mp4"));
    if (QFile::exists(out)) {
        plan.action = SaveAction::AlreadySaved;
    } else if (!clip.mp4.isEmpty() && QFile::exists(clip.mp4)) {
        plan.action = SaveAction::CopyMp4;
        plan.source = clip.mp4;
        plan.target = out;
    } else {
        plan.action = SaveAction::Convert;
        plan.job = oneOutputJob(part, clip.key, clip.m3u8, out);
    }
    return plan;
}

QByteArray logArgument(const QList<QByteArray> &args, int i)
{
    // The i > 0 test keeps index -1 from being read; i itself must be a valid index.
    if (i > 0 && args.at(i - 1) == "-qvdec")
        return QByteArrayLiteral("***");
    return args.at(i);
}

} // namespace alarmclip
