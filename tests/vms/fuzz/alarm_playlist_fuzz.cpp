// Arbitrary bytes as an event clip's playlist file and as the segment list it is made from:
// the rewrite of a fetched segment's address, and the playlist text for the list (segment
// addresses only, so nothing is fetched).
#include "02_PbDeviceTree/alarm/alarmclip.h"
#include "fuzz_common.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

struct Setup
{
    QTemporaryDir dir;
    QString playlist;
    AlarmClipWriter *writer = nullptr;
    Setup()
    {
        fuzzing::quiet();
        if (!dir.isValid())
            std::abort();
        playlist = dir.filePath("clip.m3u8");
        writer = new AlarmClipWriter; // lives for the whole run
    }
};

// Input: address, NUL, local path, NUL, playlist text. Missing parts are empty.
QList<QByteArray> parts(const QByteArray &bytes)
{
    QList<QByteArray> out;
    int from = 0;
    for (int i = 0; i < 2; i++) {
        const int nul = bytes.indexOf('\0', from);
        if (nul < 0)
            break;
        out << bytes.mid(from, nul - from);
        from = nul + 1;
    }
    while (out.size() < 2)
        out << QByteArray();
    out << bytes.mid(from);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Setup setup;
    const QList<QByteArray> in = parts(fuzzing::bytesOf(data, size));
    const QString url = QString::fromUtf8(in[0]);
    const QString local = QString::fromUtf8(in[1]);
    {
        QFile f(setup.playlist);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        f.write(in[2]);
    }
    AlarmClipWriter::updateM3U8File(url, local, setup.playlist);

    // The playlist's lines as segments: "duration,address".
    QList<videoUrlInfo> segments;
    for (const QByteArray &line : in[2].split('\n')) {
        const int comma = line.indexOf(',');
        videoUrlInfo s;
        s.duration = comma > 0 ? line.left(comma).toInt() : 0;
        s.url = QString::fromUtf8(comma >= 0 ? line.mid(comma + 1) : line);
        segments << s;
        if (segments.size() == 64)
            break;
    }
    setup.writer->setDeviceKinds(false, false);
    const QString text = setup.writer->generateM3U8Content(segments, QString(), setup.playlist);
    bool followable = true;
    for (const videoUrlInfo &s : segments)
        followable = followable && (s.url.startsWith(QLatin1String("https://")) || s.url.startsWith(QLatin1String("http://")));
    if (text.isNull() == followable)
        fuzzing::broken("a playlist exactly when every segment has an http(s) address");
    if (!text.isNull() && !text.endsWith(QLatin1String("#EXT-X-ENDLIST")))
        fuzzing::broken("a playlist ends with its end tag");
    return 0;
}
