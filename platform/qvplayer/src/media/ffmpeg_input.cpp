/*
 * Opens the converter's input in one of two ways, chosen by the file's first seven bytes: a plain
 * MP4/MOV/TS file through libavformat's file protocol with a whitelist of demuxers, or an HLS
 * playlist whose segments are read, decrypted and joined here into one transport stream in memory,
 * served by memRead and memSeek. The caller's stop flag is attached before any reading, and
 * ConvertInput frees its contexts even after a failed open.
 */
#include "ffmpeg_input.h"

#include "emu_storage.h"
#include "hls.h"

#include <QFile>
#include <QFileInfo>
#include <QList>

#include <algorithm>
#include <cstring>
#include <vector>

namespace qvemu {
namespace media {

namespace {

// The decrypted transport stream of a playlist. Every segment must be readable: a location
// that is neither a file inside the playlist's folder nor a file of the cloud fails it.
bool readPlaylist(const QString &path, const ConvertArgs &a, QByteArray *ts, std::string *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() > HLS_MAX_PLAYLIST_BYTES) {
        *error = "the playlist cannot be read";
        return false;
    }
    const QByteArray text = f.readAll();
    HlsPlaylist pl;
    if (!parseHlsText(text, QFileInfo(path).absolutePath(), &pl, error))
        return false;
    // The raw lines give back the location of a segment the parser left without a path; s.line
    // counts from 1, and value() yields an empty line when out of range.
    const QList<QByteArray> lines = text.split('\n');
    const std::string key = a.haveKey ? a.key : std::string();
    for (const HlsSegment &s : pl.segments) {
        QByteArray data;
        if (!s.path.isEmpty()) {
            QFile seg(s.path);
            if (!seg.open(QIODevice::ReadOnly) || seg.size() > HLS_MAX_SEGMENT_BYTES) {
                *error = "segment at line " + std::to_string(s.line) + " cannot be read";
                return false;
            }
            data = seg.readAll();
        } else {
            const std::string location = lines.value(s.line - 1).trimmed().toStdString();
            // Only a cloud address whose object the emulated storage holds is taken; anything else
            // fails the whole playlist with the parser's reason.
            if (!isCloudUrl(location) || !cloudObjectAt(location, &data)) {
                *error = "segment at line " + std::to_string(s.line) + " refused: " + s.refused;
                return false;
            }
        }
        QByteArray plain = data;
        // Without a key the segment goes through as is; with one, each is decrypted using its
        // media sequence number.
        if (!key.empty() && !decryptHlsSegment(data, key, s.sequence, &plain)) {
            *error = "segment at line " + std::to_string(s.line) + " does not open with the key";
            return false;
        }
        // Checked before appending, so the buffer never grows past HLS_MAX_CLIP_BYTES.
        if (ts->size() + plain.size() > HLS_MAX_CLIP_BYTES) {
            *error = "the clip is too large";
            return false;
        }
        ts->append(plain);
    }
    return true;
}


int memRead(void *opaque, uint8_t *buf, int size)
{
    auto *r = static_cast<MemReader *>(opaque);
    // Clamped to what is left: with 100 bytes at position 90, a 64-byte read gives 10, and the
    // next gives AVERROR_EOF.
    const int64_t n = std::min<int64_t>(size, r->data.size() - r->pos);
    if (n <= 0)
        return AVERROR_EOF;
    std::memcpy(buf, r->data.constData() + r->pos, static_cast<size_t>(n));
    r->pos += n;
    return static_cast<int>(n);
}

int64_t memSeek(void *opaque, int64_t offset, int whence)
{
    auto *r = static_cast<MemReader *>(opaque);
    if (whence == AVSEEK_SIZE)
        return r->data.size();
    int64_t p = (whence & ~AVSEEK_FORCE) == SEEK_CUR ? r->pos + offset
              : (whence & ~AVSEEK_FORCE) == SEEK_END ? r->data.size() + offset : offset;
    // Seeking exactly to the end is allowed, and the next read then ends the stream; a target
    // outside the data is refused and the position kept.
    if (p < 0 || p > r->data.size())
        return -1;
    r->pos = p;
    return p;
}


} // namespace

ConvertInput::~ConvertInput()
{
    // A failed avformat_open_input has already freed and nulled ctx; io is freed here because
    // libavformat never closes custom I/O.
    avformat_close_input(&ctx);
    if (io) {
        av_freep(&io->buffer);
        avio_context_free(&io);
    }
}

int convertInterrupted(void *opaque)
{
    // Nonzero makes blocking libavformat calls give up; with no flag this stays 0.
    return static_cast<const ConvertStop *>(opaque)->set() ? 1 : 0;
}

bool openConvertInput(const ConvertArgs &a, ConvertStop *stop, ConvertInput *in, std::string *error)
{
    const QString path = QString::fromStdString(a.input);
    if (hasProtocolPrefix(a.input)) { // a plain path only: no protocol or device prefix
        *error = "the input is not a local file";
        return false;
    }
    QFile probe(path);
    if (!probe.open(QIODevice::ReadOnly)) {
        *error = "the input cannot be opened";
        return false;
    }
    const bool playlist = probe.read(7) == "#EXTM3U";
    probe.close();
    in->ctx = avformat_alloc_context();
    // Set before anything is read, so the stop flag can also cut the open and the stream probe
    // short.
    in->ctx->interrupt_callback = {convertInterrupted, stop};
    AVDictionary *opts = nullptr;
    const AVInputFormat *fmt = nullptr;
    std::string url;
    if (playlist) {
        if (!readPlaylist(path, a, &in->mem.data, error))
            return false;
        auto *buf = static_cast<unsigned char *>(av_malloc(65536));
        in->io = avio_alloc_context(buf, 65536, 0, &in->mem, memRead, nullptr, memSeek);
        in->ctx->pb = in->io;
        in->ctx->flags |= AVFMT_FLAG_CUSTOM_IO;
        // Forced because the joined segments form one transport stream; the memory was filled
        // before the reader was built over it.
        fmt = av_find_input_format("mpegts");
    } else {
        // The absolute path behind "file:" keeps a colon in the name from being read as a
        // protocol, and the whitelists hold libavformat to that protocol and these demuxers.
        url = "file:" + QFileInfo(path).absoluteFilePath().toStdString();
        av_dict_set(&opts, "protocol_whitelist", "file", 0);
        av_dict_set(&opts, "format_whitelist", "mov,mp4,m4a,3gp,3g2,mj2,mpegts", 0);
    }
    int err = avformat_open_input(&in->ctx, playlist ? nullptr : url.c_str(), fmt, &opts);
    av_dict_free(&opts);
    if (err < 0) {
        *error = "the input cannot be read: " + avError(err);
        return false;
    }
    // A stream copy needs the streams' parameters, not their pictures. Clip segments start on
    // key frames, so for a playlist the probe decodes those alone: the same size, format and
    // parameter sets at a fraction of the cost of decoding every probed frame.
    std::vector<AVDictionary *> keyFramesOnly(playlist ? in->ctx->nb_streams : 0, nullptr);
    for (AVDictionary *&d : keyFramesOnly)
        av_dict_set(&d, "skip_frame", "nokey", 0);
    // libavformat takes one option dictionary per stream, hence nb_streams entries; for a file
    // input the empty vector passes null.
    err = avformat_find_stream_info(in->ctx, keyFramesOnly.empty() ? nullptr : keyFramesOnly.data());
    for (AVDictionary *&d : keyFramesOnly)
        av_dict_free(&d);
    if (err < 0) {
        *error = "the input's streams cannot be read: " + avError(err);
        return false;
    }
    return true;
}

} // namespace media
} // namespace qvemu
