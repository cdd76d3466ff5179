/*
 * Turns an alarm event's segment list into an HLS playlist file and its MP4 export into a job for
 * a worker thread. In local mode, each segment line names a file under the clip base; a missing
 * file is downloaded asynchronously, and the completion callback rewrites the playlist under
 * m_playlistMutex, so the file switches from addresses to local paths as downloads finish. The
 * writer owns the worker: it is created idle, started by the first queued export, and stopped and
 * joined in the destructor. Static helpers pull stamps and ids out of MP4 and picture paths.
 */
#include "alarmclip.h"

#include "downloaddetectthread.h"
#include "qvplayer.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>

#include <atomic>

namespace {

// First "<14 digits>-<digits>.ts" in the address, e.g. ".../12345678901234-7.ts?sig=1" gives
// "12345678901234-7.ts"; empty when absent, which makes local listing give up.
QString segmentName(const QString &url)
{
    static const QRegularExpression re(QStringLiteral("([\\d]{14}-[\\d]+\\.ts)"));
    const QRegularExpressionMatch m = re.match(url);
    return m.hasMatch() ? m.captured(1) : QString();
}

// Only absolute http or https addresses, with a case-sensitive prefix, count as segments.
bool followable(const QString &url)
{
    return url.startsWith(QLatin1String("https://")) || url.startsWith(QLatin1String("http://"));
}

// The playlist's text up to its first NUL byte, or a null text when it cannot be read.
QString readPlaylist(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    QByteArray bytes = f.readAll();
    // Anything after a NUL byte is dropped, so the text never carries it into the rewrite.
    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    // An empty file can give a null array; substituting "" keeps the result empty but not null, so
    // callers that test isNull only skip files that could not be opened.
    return QString::fromUtf8(bytes.isNull() ? QByteArray("") : bytes);
}

// Replaces the whole file; an open failure is silently ignored.
void writeText(const QString &path, const QString &text)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Truncate))
        f.write(text.toUtf8());
}

} // namespace

// The worker has no Qt parent; this object deletes it, and it stays idle until the first export is
// queued.
AlarmClipWriter::AlarmClipWriter(QObject *parent)
    : QObject(parent)
    , m_worker(new DownloadDetectThread)
{
}

AlarmClipWriter::~AlarmClipWriter()
{
    // Stop and wait let the thread finish before it is deleted, since destroying a running QThread
    // is an error.
    m_worker->Stop();
    m_worker->wait();
    delete m_worker;
}

void AlarmClipWriter::setDeviceKinds(bool multiLens, bool csf)
{
    m_multiLens = multiLens;
    m_csf = csf;
}

// Two segments of 6 and 7 seconds give the header, "#EXTINF:6,", the first line, "#EXTINF:7,", the
// second line and "#EXT-X-ENDLIST". The target duration stays 7 whatever the segments say.
QString AlarmClipWriter::generateM3U8Content(const QList<videoUrlInfo> &segments, const QString &clipBase,
                                             const QString &playlistPath)
{
    if (segments.isEmpty())
        return QString();
    QString text = QStringLiteral("#EXTM3U\n#EXT-X-TARGETDURATION:7\n#EXT-X-MEDIA-SEQUENCE:0\n#EXT-X-VERSION:3\n");
    for (int i = 0; i < segments.size(); i++) {
        const videoUrlInfo &s = segments[i];
        text += QStringLiteral("#EXTINF:") + QString::number(s.duration) + QStringLiteral(",\n");
        if (s.url.isEmpty() || !followable(s.url))
            return QString();
        // Downloads started for earlier segments keep running even when a later segment makes the
        // whole listing return null.
        if (localSegments()) {
            if (segmentName(s.url).isEmpty() || clipBase.isEmpty())
                return QString(); // no file can stand for this segment
            text += getM3U8LocalUrl(s.url, clipBase, playlistPath);
        } else {
            text += s.url;
        }
        // The last line has no line feed; writePlaylist appends one.
        text += i + 1 == segments.size() ? QStringLiteral("\n#EXT-X-ENDLIST") : QStringLiteral("\n");
    }
    return text;
}

// The path is clipBase plus the segment name. An existing file is patched into the playlist right
// away. When the playlist is not on disk yet, readPlaylist gives null and that patch does nothing.
QString AlarmClipWriter::getM3U8LocalUrl(const QString &url, const QString &clipBase, const QString &playlistPath)
{
    const QString local = clipBase + QLatin1Char('/') + segmentName(url);
    if (QFileInfo(local).isFile()) {
        updateM3U8File(url, local, playlistPath);
        return local;
    }
    const QString folder = QFileInfo(local).absolutePath();
    // A failed mkpath is only logged; the download is still started and its path still returned.
    if (!QFileInfo(folder).isDir()) {
        if (QDir().mkpath(folder))
            qDebug() << "Directory created:" << folder;
        else
            qDebug() << "Failed to create directory:" << folder;
    }
    // The QPointer lets a callback arriving after this writer is destroyed return without touching
    // it.
    QPointer<AlarmClipWriter> self(this);
    // Counts downloads started, not finished.
    m_downloads++;
    getQVHttpReqInterface()->asyncDownloadFile(
        url.toUtf8().constData(), local.toUtf8().constData(), nullptr,
        [self, url, playlistPath, local](int code) {
            // Any code other than 1001 leaves the playlist pointing at the address.
            if (code != 1001 || !self)
                return;
            QMutexLocker lock(&self->m_playlistMutex);
            const QString text = readPlaylist(playlistPath);
            if (text.isNull())
                return;
            // Every occurrence of the address is replaced, so a segment listed twice switches in
            // one pass.
            writeText(playlistPath, QString(text).replace(url, local));
        });
    return local;
}

void AlarmClipWriter::updateM3U8File(const QString &url, const QString &localPath, const QString &playlistPath)
{
    const QString text = readPlaylist(playlistPath);
    // An unreadable playlist or one already naming the local file is left alone.
    if (text.isNull() || text.contains(localPath))
        return;
    writeText(playlistPath, QString(text).replace(url, localPath));
}

bool AlarmClipWriter::writePlaylist(const QString &playlistPath, const QString &text)
{
    QFile f(playlistPath);
    // Opened without the Text flag, so the line feeds are written unchanged; a failed write
    // returns -1, hence the >= 0 test.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write((text + QLatin1Char('\n')).toUtf8()) >= 0;
}

QString AlarmClipWriter::tempPathFor(const QString &mp4Path)
{
    // The counter is shared by all writers and atomic, so concurrent calls never get the same
    // number: "/v/a.mp4" gives "/v/downloading_1_a.mp4", then "/v/downloading_2_a.mp4".
    static std::atomic<int> next{0};
    const QFileInfo fi(mp4Path);
    return fi.path() + QStringLiteral("/downloading_") + QString::number(++next) + QLatin1Char('_') + fi.fileName();
}

std::vector<std::string> AlarmClipWriter::exportArgs(bool copyAudio, bool copyVideo, int frameRate,
                                                     const QString &inputPath, int vNumber, const QString &key,
                                                     const QString &tempPath)
{
    // With copyAudio false, copyVideo true, frame rate 25 and vNumber -1, the list is x, -qvdec,
    // key, -i, input, -acodec, aac, -b:a, 32k, -vcodec, copy, -r, 25, -y, temp. A vNumber of 0
    // still adds -qvvn, and a frame rate of 0 adds no -r.
    std::vector<std::string> a{"x", "-qvdec", key.toUtf8().toStdString()};
    if (vNumber >= 0) {
        a.push_back("-qvvn");
        a.push_back(std::to_string(vNumber));
    }
    a.push_back("-i");
    a.push_back(inputPath.toUtf8().toStdString());
    a.push_back("-acodec");
    if (copyAudio) {
        a.push_back("copy");
    } else {
        a.insert(a.end(), {"aac", "-b:a", "32k"});
    }
    a.push_back("-vcodec");
    a.push_back(copyVideo ? "copy" : "libx264");
    if (frameRate != 0) {
        a.push_back("-r");
        a.push_back(std::to_string(frameRate));
    }
    a.push_back("-y");
    a.push_back(tempPath.toUtf8().toStdString());
    return a;
}

bool AlarmClipWriter::downloadMp4FromM3U8ByFFmpeg(bool copyAudio, bool copyVideo, int frameRate, const QString &mp4Path,
                                                  const QString &inputPath, int vNumber, const QString &key)
{
    if (mp4Path.isEmpty() || inputPath.isEmpty())
        return false;
    ffmpegParams job;
    job.finalPath = mp4Path;
    job.tempPath = tempPathFor(mp4Path);
    job.args = exportArgs(copyAudio, copyVideo, frameRate, inputPath, vNumber, key, job.tempPath);
    // The job is committed before the start check, so a freshly started worker already has it
    // queued.
    m_worker->commit(job);
    if (!m_worker->isRunning())
        m_worker->start();
    return true;
}

QString AlarmClipWriter::analysisMP4PathUrl(const QString &path)
{
    // Unanchored: the 14 digits directly before ".mp4", e.g. "v/12345678901234.mp4" gives
    // "12345678901234"; a longer digit run yields its last 14.
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("(\\d{14})\\.mp4")).match(path);
    if (!m.hasMatch()) {
        qDebug() << "analysisMP4PathUrl Value not found in the path.";
        return QString();
    }
    return m.captured(1);
}

QStringList AlarmClipWriter::analysisImagePathUrl(const QString &path)
{
    auto first = [&path](const char *pattern) {
        const QRegularExpressionMatch m = QRegularExpression(QLatin1String(pattern)).match(path);
        return m.hasMatch() ? m.captured(1) : QString();
    };
    // Always three entries in this order, each empty when its pattern is absent:
    // "/Alarm/42/7/image/99.jpg" gives "42", "7", "99".
    return {first("/Alarm/(\\d+)/"), first("/(\\d+)/image/"), first("/image/(\\d+)\\.jpg")};
}
