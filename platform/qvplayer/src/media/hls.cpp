/*
 * Reads and checks HLS playlists, loads their segments, and builds emulated alarm clips as
 * encrypted segments. parseHlsPlaylist hands the file's text to parseHlsText, which keeps every
 * segment line and resolves its location through resolveSegment, recording a reason instead of
 * failing. loadHlsClip then reads each resolved file within the size limits, decrypts it through
 * crypt (keyAndIv derives the AES key and IV) and keeps only what passes looksLikeTs. makeHlsClip
 * runs the other way: it muxes the test streams into one in-memory transport stream, cuts it at
 * recorded byte offsets and encrypts each piece with encryptHlsSegment.
 */
#include "hls.h"

#include "av_util.h"
#include "platform_log.h"
#include "teststream.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <openssl/evp.h>

extern "C" {
#include <libavutil/opt.h>
}

#include <cmath>
#include <cstring>
#include <memory>

namespace qvemu {
namespace media {

namespace {

enum { TS_PACKET = 188, AES_BLOCK = 16 };

struct CipherFree { void operator()(EVP_CIPHER_CTX *c) const { EVP_CIPHER_CTX_free(c); } };

// The key is the first 16 bytes of the MD5 of keyText. The IV holds the sequence number big-endian
// in its last 8 bytes, with the first 8 zero: sequence 0x0102 gives iv[14] = 0x01, iv[15] = 0x02
// and every other byte 0.
void keyAndIv(const std::string &keyText, int64_t sequence, unsigned char key[16], unsigned char iv[16])
{
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_Digest(keyText.data(), keyText.size(), md, &len, EVP_md5(), nullptr);
    std::memcpy(key, md, 16);
    for (int i = 0; i < 16; i++)
        iv[15 - i] = i < 8 ? static_cast<unsigned char>(uint64_t(sequence) >> (8 * i)) : 0;
}

// Runs AES-128-CBC over the whole buffer in one update and one final step. It returns false when
// the context cannot be made or set up, or when either step fails; on decryption the final step
// checks the PKCS#7 padding, so a wrong key can already fail here.
bool crypt(bool encrypt, const QByteArray &in, const std::string &keyText, int64_t sequence, QByteArray *out)
{
    unsigned char key[16], iv[16];
    keyAndIv(keyText, sequence, key, iv);
    std::unique_ptr<EVP_CIPHER_CTX, CipherFree> c(EVP_CIPHER_CTX_new());
    if (!c || EVP_CipherInit_ex(c.get(), EVP_aes_128_cbc(), nullptr, key, iv, encrypt ? 1 : 0) != 1)
        return false;
    // Encryption adds 1 to 16 bytes of padding, so the output needs room for one extra block.
    out->resize(in.size() + AES_BLOCK);
    int n = 0, tail = 0;
    auto *dst = reinterpret_cast<unsigned char *>(out->data());
    if (EVP_CipherUpdate(c.get(), dst, &n, reinterpret_cast<const unsigned char *>(in.constData()), in.size()) != 1 ||
        EVP_CipherFinal_ex(c.get(), dst + n, &tail) != 1)
        return false;
    // Trimmed to what was produced: 188 bytes encrypted give 176 from the update and 16 from the
    // final step, 192 in all.
    out->resize(n + tail);
    return true;
}

// Every 188-byte packet starts with the sync byte.
bool looksLikeTs(const QByteArray &ts)
{
    // A size of 0, or one that is not a whole number of 188-byte packets, is refused before any
    // byte is read; 376 bytes checks offsets 0 and 188.
    if (ts.isEmpty() || ts.size() % TS_PACKET)
        return false;
    for (int i = 0; i < ts.size(); i += TS_PACKET)
        if (static_cast<unsigned char>(ts[i]) != 0x47)
            return false;
    return true;
}

// Accepts one path component made only of ASCII letters, digits, '.', '_' and '-'. Empty, "." and
// ".." are refused, so a component cannot name the folder itself or its parent.
bool safeName(const QString &part)
{
    if (part.isEmpty() || part == "." || part == "..")
        return false;
    for (QChar ch : part) {
        ushort u = ch.unicode();
        bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '.' ||
                  u == '_' || u == '-';
        if (!ok)
            return false;
    }
    return true;
}

// Resolves a segment location: a file inside `folder` (the playlist's), every name below it in
// the strict character set. Empty, with the reason, otherwise.
QString resolveSegment(const QString &location, const QDir &folder, std::string *why)
{
    // Anything that looks like a URL, or a file: location, is refused before any path handling.
    if (location.contains("://") || location.startsWith("file:", Qt::CaseInsensitive)) {
        *why = "not a local file";
        return QString();
    }
    // cleanPath folds "." and ".." away, so "sub/../../x.ts" against folder /clips becomes /x.ts
    // and fails the prefix test below. Absolute locations are taken as they are and must land
    // inside the folder too.
    QString abs = QDir::isAbsolutePath(location) ? QDir::cleanPath(location)
                                                 : QDir::cleanPath(folder.absoluteFilePath(location));
    QString base = QDir::cleanPath(folder.absolutePath());
    // The trailing "/" keeps a sibling such as /clips2/a.ts from passing as inside /clips, and
    // makes the folder itself fail.
    if (!abs.startsWith(base + "/")) {
        *why = "outside the playlist's folder";
        return QString();
    }
    // Only the components below the folder are checked, so the folder's own path may hold any
    // characters.
    for (const QString &part : abs.mid(base.size() + 1).split('/'))
        if (!safeName(part)) {
            *why = "a name outside [A-Za-z0-9._-]";
            return QString();
        }
    QFileInfo fi(abs);
    QString canon = fi.canonicalFilePath(); // links resolved: still inside the folder?
    QString canonBase = folder.canonicalPath();
    // canonicalFilePath is empty when nothing exists there, so a missing file and a non-file such
    // as a directory both report "missing".
    if (canon.isEmpty() || !fi.isFile()) {
        *why = "missing";
        return QString();
    }
    // The second prefix test is on resolved links: a well-named link inside the folder that points
    // elsewhere is refused here.
    if (canonBase.isEmpty() || !canon.startsWith(canonBase + "/")) {
        *why = "outside the playlist's folder";
        return QString();
    }
    return canon;
}

} // namespace

// Opens the file and checks its size, so a large file is never loaded; parsing is left to
// parseHlsText, with the file's own folder as the base for segment locations.
bool parseHlsPlaylist(const QString &path, HlsPlaylist *out, std::string *error)
{
    *out = HlsPlaylist();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = "cannot be opened";
        return false;
    }
    if (f.size() > HLS_MAX_PLAYLIST_BYTES) {
        *error = "too large";
        return false;
    }
    QByteArray text = f.read(HLS_MAX_PLAYLIST_BYTES + 1); // the file may have grown meanwhile
    return parseHlsText(text, QFileInfo(path).absolutePath(), out, error);
}

// The first non-empty line must be #EXTM3U. After it, tags set state for the segment lines that
// follow, and every other non-empty line is a segment. A segment that cannot be resolved is kept
// with its reason, so only a missing header, a bad tag value, too many segments or no segment at
// all fail the whole playlist.
bool parseHlsText(const QByteArray &text, const QString &folderPath, HlsPlaylist *out, std::string *error)
{
    *out = HlsPlaylist();
    if (text.size() > HLS_MAX_PLAYLIST_BYTES) {
        *error = "too large";
        return false;
    }
    QDir folder(folderPath);
    QList<QByteArray> lines = text.split('\n');
    bool header = false;
    // The media sequence numbers the next segment and counts up by one per segment line, refused
    // ones included: with #EXT-X-MEDIA-SEQUENCE:5 the next three segments get 5, 6 and 7. A later
    // sequence tag restarts the count from its value.
    int64_t sequence = 0;
    // -1 means no #EXTINF since the last segment; such a segment gets 0 seconds.
    double pending = -1;
    for (int i = 0; i < lines.size(); i++) {
        QByteArray line = lines[i].trimmed();
        if (line.isEmpty())
            continue;
        if (!header) {
            if (line != "#EXTM3U") {
                *error = "no #EXTM3U line";
                return false;
            }
            header = true;
            continue;
        }
        if (line.startsWith("#EXT-X-MEDIA-SEQUENCE:")) {
            bool ok = false;
            sequence = line.mid(22).toLongLong(&ok);
            if (!ok || sequence < 0) {
                *error = "bad media sequence at line " + std::to_string(i + 1);
                return false;
            }
        } else if (line.startsWith("#EXTINF:")) {
            // Skips the 8 characters of "#EXTINF:". The duration ends at the first comma and any
            // title after it is ignored; values outside 0 to 86400 seconds are refused.
            QByteArray d = line.mid(8);
            int comma = d.indexOf(',');
            bool ok = false;
            pending = (comma >= 0 ? d.left(comma) : d).toDouble(&ok);
            if (!ok || !std::isfinite(pending) || pending < 0 || pending > 86400) {
                *error = "bad #EXTINF at line " + std::to_string(i + 1);
                return false;
            }
        } else if (line.startsWith('#')) {
            continue; // other tags change nothing here
        } else {
            // The limit is tested before adding, so at most HLS_MAX_SEGMENTS segment lines are
            // accepted.
            if (static_cast<int64_t>(out->segments.size()) >= HLS_MAX_SEGMENTS) {
                *error = "too many segments";
                return false;
            }
            HlsSegment s;
            s.line = i + 1;
            s.sequence = sequence++;
            s.seconds = pending > 0 ? pending : 0;
            pending = -1;
            s.path = resolveSegment(QString::fromUtf8(line), folder, &s.refused);
            // The total sums the durations of all segments, whether or not they resolved.
            out->seconds += s.seconds;
            out->segments.push_back(std::move(s));
        }
    }
    if (!header) {
        *error = "no #EXTM3U line";
        return false;
    }
    if (out->segments.empty()) {
        *error = "no segments";
        return false;
    }
    return true;
}

// An empty result stands for failure; a successful encryption is never empty, because padding adds
// at least one byte.
QByteArray encryptHlsSegment(const QByteArray &ts, const std::string &keyText, int64_t sequence)
{
    QByteArray out;
    if (!crypt(true, ts, keyText, sequence, &out))
        out.clear();
    return out;
}

bool decryptHlsSegment(const QByteArray &data, const std::string &keyText, int64_t sequence, QByteArray *ts)
{
    // CBC output with padding is a whole number of blocks, so other sizes are refused without
    // decrypting. After decrypting, the sync-byte check turns away a wrong key whose padding
    // happened to pass.
    if (data.isEmpty() || data.size() % AES_BLOCK)
        return false;
    return crypt(false, data, keyText, sequence, ts) && looksLikeTs(*ts);
}

// Concatenates the plain transport stream of every usable segment in playlist order. Each refusal
// is logged with the segment's playlist line and skipped; only an empty result is an error.
bool loadHlsClip(const HlsPlaylist &playlist, const std::string &keyText, QByteArray *ts, std::string *error)
{
    ts->clear();
    for (const HlsSegment &s : playlist.segments) {
        const char *why = nullptr;
        if (s.path.isEmpty()) {
            sdkLog(1, "StandardPlayer: segment at line %d skipped: %s", s.line, s.refused.c_str());
            continue;
        }
        QFile f(s.path);
        QByteArray data, plain;
        // The first failing check names the reason. The clip limit counts the bytes already
        // gathered: with 200 MB gathered, a 60 MB segment is too large while a 50 MB one still
        // fits. Without a key, the file is taken as plain and only its sync bytes are checked.
        if (!f.open(QIODevice::ReadOnly))
            why = "cannot be opened";
        else if (f.size() > HLS_MAX_SEGMENT_BYTES || ts->size() + f.size() > HLS_MAX_CLIP_BYTES)
            why = "too large";
        else if ((data = f.read(f.size())).size() != f.size()) // not the limit: that reserves 64 MB
            why = "cannot be read";
        else if (keyText.empty() ? !looksLikeTs(plain = data)
                                 : !decryptHlsSegment(data, keyText, s.sequence, &plain))
            why = keyText.empty() ? "not a transport stream" : "does not open with the key";
        if (why) {
            sdkLog(1, "StandardPlayer: segment at line %d skipped: %s", s.line, why);
            continue;
        }
        ts->append(plain);
    }
    if (ts->isEmpty()) {
        *error = "no segment can be played";
        return false;
    }
    return true;
}

// Loads every lens's test clip and writes one mpegts video stream per lens, frame by frame, into
// memory, recording the byte offset at each segment start. The finished stream is then cut at
// those offsets into named, optionally encrypted segments. All lenses are timed and cut by the
// first clip's frame rate and GOP length.
bool makeHlsClip(const std::string &stamp14, const std::vector<int> &lensIds, int streamId, int seconds,
                 int segmentSeconds, const std::string &keyText, std::vector<HlsClipSegment> *out,
                 std::string *error)
{
    out->clear();
    std::string err;
    std::vector<std::shared_ptr<const Clip>> clips;
    for (int lens : lensIds) {
        // Lens ids map onto the test streams by lens % 8, so lens 9 uses the stream of lens 1.
        auto c = loadClip(streamSpec(streamId, lens % 8), &err);
        if (!c) {
            if (error)
                *error = err;
            return false;
        }
        clips.push_back(c);
    }
    if (clips.empty() || seconds <= 0 || segmentSeconds <= 0) {
        if (error)
            *error = "nothing to write";
        return false;
    }
    // segFrames rounds segmentSeconds * fps up to whole GOPs. At 25 fps with a GOP of 50, 4 s
    // gives 100 frames, and 3 s gives 75, rounded up to 100.
    const StreamSpec &spec = clips[0]->spec;
    // Segments start on key frames.
    int segFrames = std::max(spec.gop, (segmentSeconds * spec.fps + spec.gop - 1) / spec.gop * spec.gop);
    int total = seconds * spec.fps;

    AVFormatContext *oc = nullptr;
    if (avformat_alloc_output_context2(&oc, nullptr, "mpegts", nullptr) < 0 || !oc) {
        if (error)
            *error = "no mpegts muxer";
        return false;
    }
    // The deleter closes the in-memory buffer when a failure returns while it is still open; the
    // normal path closes it itself and sets pb to null first.
    std::unique_ptr<AVFormatContext, void (*)(AVFormatContext *)> own(oc, [](AVFormatContext *c) {
        if (c->pb) {
            uint8_t *buf = nullptr;
            avio_close_dyn_buf(c->pb, &buf);
            av_free(buf);
        }
        avformat_free_context(c);
    });
    for (size_t i = 0; i < clips.size(); i++) {
        AVStream *st = avformat_new_stream(oc, nullptr);
        // Stream ids count up from HLS_LENS_PID, so lens 3 gets 0x203.
        st->id = HLS_LENS_PID + lensIds[i];
        st->time_base = AVRational{1, spec.fps};
        st->codecpar->codec_type = AVMEDIA_TYPE_VIDEO;
        st->codecpar->codec_id = codecId(clips[i]->spec.codec);
        st->codecpar->width = clips[i]->spec.width;
        st->codecpar->height = clips[i]->spec.height;
    }
    // The muxer writes into a growing memory buffer, so the cut offsets are plain byte positions
    // in it.
    if (avio_open_dyn_buf(&oc->pb) < 0 || avformat_write_header(oc, nullptr) < 0) {
        if (error)
            *error = "cannot start the transport stream";
        return false;
    }
    std::vector<int64_t> cuts;
    for (int i = 0; i < total; i++) {
        // The flush at each segment start makes avio_tell report the exact byte where the segment
        // begins; the first segment needs no header repeat, since the header was just written.
        if (i % segFrames == 0) {
            if (i)
                av_opt_set(oc->priv_data, "mpegts_flags", "+resend_headers", 0); // each segment opens alone
            avio_flush(oc->pb);
            cuts.push_back(avio_tell(oc->pb));
        }
        for (size_t l = 0; l < clips.size(); l++) {
            const Clip &c = *clips[l];
            // Clips shorter than the requested length loop: frame i takes a new reference to
            // packet i % packets.size().
            PacketPtr p = refPacket(c.packets[i % c.packets.size()].get());
            if (!p)
                return false;
            p->stream_index = static_cast<int>(l);
            // Timestamps count frames in 1/fps and are rescaled to whatever time base the muxer
            // settled on in avformat_write_header.
            p->pts = p->dts = i;
            p->duration = 1;
            av_packet_rescale_ts(p.get(), AVRational{1, spec.fps}, oc->streams[l]->time_base);
            if (av_write_frame(oc, p.get()) < 0) {
                if (error)
                    *error = "cannot write the transport stream";
                return false;
            }
        }
    }
    av_write_trailer(oc);
    avio_flush(oc->pb);
    uint8_t *buf = nullptr;
    int size = avio_close_dyn_buf(oc->pb, &buf);
    oc->pb = nullptr;
    QByteArray all(reinterpret_cast<const char *>(buf), size);
    av_free(buf);
    // The final size closes the last segment, so there is always one more cut than there are
    // segments.
    cuts.push_back(size);
    for (size_t k = 0; k + 1 < cuts.size(); k++) {
        HlsClipSegment s;
        s.name = stamp14 + "-" + std::to_string(k) + ".ts";
        // The last segment may be shorter: 250 frames in segments of 100 give 100, 100 and 50
        // frames. Its seconds round up, so 50 frames at 25 fps give 2.
        int frames = std::min(segFrames, total - static_cast<int>(k) * segFrames);
        s.seconds = (frames + spec.fps - 1) / spec.fps;
        QByteArray plain = all.mid(static_cast<int>(cuts[k]), static_cast<int>(cuts[k + 1] - cuts[k]));
        // The segment index is the sequence number for the IV, so segments listed in order from
        // media sequence 0 decrypt with the same key text.
        s.bytes = keyText.empty() ? plain : encryptHlsSegment(plain, keyText, static_cast<int64_t>(k));
        out->push_back(std::move(s));
    }
    return true;
}

} // namespace media
} // namespace qvemu
