#pragma once
// Alarm clips as HLS: the playlist the client writes, read with our own parser; segments that
// are MPEG-TS encrypted with AES-128-CBC (PKCS#7 padding), the key being the MD5 of the clip's
// key text and the IV the segment's media sequence number (big-endian), as in HLS. Segments are
// read only from files inside the playlist's own folder, named in [A-Za-z0-9._-].
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

namespace qvemu {
namespace media {

enum : int64_t {
    HLS_MAX_PLAYLIST_BYTES = 1 << 20,
    HLS_MAX_SEGMENTS = 4096,
    HLS_MAX_SEGMENT_BYTES = int64_t(64) << 20,
    HLS_MAX_CLIP_BYTES = int64_t(256) << 20,
};

struct HlsSegment
{
    int line = 0;          // in the playlist, for log lines
    int64_t sequence = 0;  // media sequence number: the IV
    double seconds = 0;    // #EXTINF
    QString path;          // resolved file; empty when refused
    std::string refused;   // why the location cannot be read
};

struct HlsPlaylist
{
    std::vector<HlsSegment> segments;
    double seconds = 0;
};

// Reads a playlist file. False (and why) when it is not a playlist at all; single segments
// that cannot be read carry their reason and are skipped by loadHlsClip.
bool parseHlsPlaylist(const QString &path, HlsPlaylist *out, std::string *error);
// The same for a playlist's text; segment locations resolve against `folder`.
bool parseHlsText(const QByteArray &text, const QString &folder, HlsPlaylist *out, std::string *error);

// The decrypted transport stream of every readable segment, in order. Segments that are
// refused, missing or do not open with the key are skipped with a platform log line. False
// when nothing is left.
bool loadHlsClip(const HlsPlaylist &playlist, const std::string &keyText, QByteArray *ts, std::string *error);

// AES-128-CBC of one segment, both ways. decrypt checks the padding and the transport
// stream's sync bytes, so a wrong key is refused.
QByteArray encryptHlsSegment(const QByteArray &ts, const std::string &keyText, int64_t sequence);
bool decryptHlsSegment(const QByteArray &data, const std::string &keyText, int64_t sequence, QByteArray *ts);

// An emulated camera's alarm clip: `seconds` of the test stream of every lens, one video
// stream per lens (stream id HLS_LENS_PID + lens id), cut at key frames into segments of about
// `segmentSeconds`, each named "<stamp14>-<n>.ts" and encrypted with the key text.
enum { HLS_LENS_PID = 0x200 };
struct HlsClipSegment
{
    std::string name;
    int seconds = 0;
    QByteArray bytes;
};
bool makeHlsClip(const std::string &stamp14, const std::vector<int> &lensIds, int streamId, int seconds,
                 int segmentSeconds, const std::string &keyText, std::vector<HlsClipSegment> *out,
                 std::string *error = nullptr);

} // namespace media
} // namespace qvemu
