// The embedded converter: stream copy into MP4 over libavformat. Inputs are read only through
// the file protocol or, for HLS playlists, by our own playlist reader (local segments inside
// the playlist's folder, or files of the emulated cloud's own address); nothing else is opened.
#include "qv_alarm.h"

#include "av_util.h"
#include "emu_storage.h"
#include "ffmpeg_args.h"
#include "hls.h"
#include "platform_log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <limits>

using namespace qvemu;
using namespace qvemu::media;

namespace {

struct Stop
{
    const std::atomic<bool> *flag;
};

int interrupted(void *opaque)
{
    const auto *s = static_cast<const Stop *>(opaque);
    return s->flag && s->flag->load() ? 1 : 0;
}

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
            if (!isCloudUrl(location) || !cloudObjectAt(location, &data)) {
                *error = "segment at line " + std::to_string(s.line) + " refused: " + s.refused;
                return false;
            }
        }
        QByteArray plain = data;
        if (!key.empty() && !decryptHlsSegment(data, key, s.sequence, &plain)) {
            *error = "segment at line " + std::to_string(s.line) + " does not open with the key";
            return false;
        }
        if (ts->size() + plain.size() > HLS_MAX_CLIP_BYTES) {
            *error = "the clip is too large";
            return false;
        }
        ts->append(plain);
    }
    return true;
}

struct MemReader
{
    QByteArray data;
    int64_t pos = 0;
};

int memRead(void *opaque, uint8_t *buf, int size)
{
    auto *r = static_cast<MemReader *>(opaque);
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
    if (p < 0 || p > r->data.size())
        return -1;
    r->pos = p;
    return p;
}

struct Input
{
    AVFormatContext *ctx = nullptr;
    AVIOContext *io = nullptr;
    MemReader mem;
    ~Input()
    {
        avformat_close_input(&ctx);
        if (io) {
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
    }
};

bool openInput(const ConvertArgs &a, Stop *stop, Input *in, std::string *error)
{
    const QString path = QString::fromStdString(a.input);
    if (a.input.find("://") != std::string::npos || a.input.find(':') != std::string::npos) {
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
    in->ctx->interrupt_callback = {interrupted, stop};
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
        fmt = av_find_input_format("mpegts");
    } else {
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
    if ((err = avformat_find_stream_info(in->ctx, nullptr)) < 0) {
        *error = "the input's streams cannot be read: " + avError(err);
        return false;
    }
    return true;
}

// Input stream indices to copy, in output order.
std::vector<int> selectStreams(const ConvertArgs &a, const AVFormatContext *ic)
{
    std::vector<int> video, audio, out;
    for (unsigned i = 0; i < ic->nb_streams; i++) {
        const AVMediaType t = ic->streams[i]->codecpar->codec_type;
        if (t == AVMEDIA_TYPE_VIDEO)
            video.push_back(static_cast<int>(i));
        else if (t == AVMEDIA_TYPE_AUDIO)
            audio.push_back(static_cast<int>(i));
    }
    if (a.maps.empty()) { // as the command-line tool does: one video and one audio stream
        if (!video.empty())
            out.push_back(video[0]);
        if (!audio.empty())
            out.push_back(audio[0]);
        return out;
    }
    for (const std::string &m : a.maps) {
        const std::vector<int> &from = m[2] == 'v' ? video : audio;
        if (m.size() == 3)
            out.insert(out.end(), from.begin(), from.end());
        else if (std::stoul(m.substr(4)) < from.size())
            out.push_back(from[std::stoul(m.substr(4))]);
    }
    return out;
}

bool remux(const ConvertArgs &a, Input &in, Stop *stop, const std::string &partPath, std::string *error)
{
    AVFormatContext *ic = in.ctx;
    const std::vector<int> chosen = selectStreams(a, ic);
    if (chosen.empty()) {
        *error = "no stream to copy";
        return false;
    }
    AVFormatContext *oc = nullptr;
    if (avformat_alloc_output_context2(&oc, nullptr, "mp4", nullptr) < 0 || !oc) {
        *error = "no MP4 writer";
        return false;
    }
    std::unique_ptr<AVFormatContext, void (*)(AVFormatContext *)> own(oc, [](AVFormatContext *c) {
        avio_closep(&c->pb);
        avformat_free_context(c);
    });
    oc->interrupt_callback = {interrupted, stop};
    std::vector<int> map(ic->nb_streams, -1);
    for (int idx : chosen) {
        const AVStream *is = ic->streams[idx];
        if (is->codecpar->codec_type == AVMEDIA_TYPE_AUDIO && a.acodec == "aac" &&
            is->codecpar->codec_id != AV_CODEC_ID_AAC) {
            *error = "audio is not AAC and is only copied";
            return false;
        }
        AVStream *os = avformat_new_stream(oc, nullptr);
        if (!os || avcodec_parameters_copy(os->codecpar, is->codecpar) < 0) {
            *error = "cannot add a stream";
            return false;
        }
        os->codecpar->codec_tag = 0;
        if (is->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && !a.vtag.empty()) {
            // The sample tag is taken where it names the codec; other pictures keep theirs.
            const AVCodecID id = is->codecpar->codec_id;
            if ((id == AV_CODEC_ID_HEVC && (a.vtag == "hvc1" || a.vtag == "hev1")) ||
                (id == AV_CODEC_ID_H264 && (a.vtag == "avc1" || a.vtag == "avc3")))
                os->codecpar->codec_tag = MKTAG(a.vtag[0], a.vtag[1], a.vtag[2], a.vtag[3]);
            else
                sdkLog(2, "ffmpegprocess: -vtag %s does not fit the video codec, its own tag is kept", a.vtag.c_str());
        }
        os->time_base = is->time_base;
        map[idx] = os->index;
    }
    AVDictionary *opts = nullptr;
    av_dict_set(&opts, "protocol_whitelist", "file", 0);
    const std::string url = "file:" + partPath;
    int err = avio_open2(&oc->pb, url.c_str(), AVIO_FLAG_WRITE, &oc->interrupt_callback, &opts);
    av_dict_free(&opts);
    if (err < 0 || (err = avformat_write_header(oc, nullptr)) < 0) {
        *error = "cannot start the output: " + avError(err);
        return false;
    }
    // Times start at zero: the earliest decoding time of the copied streams.
    std::vector<int64_t> first(ic->nb_streams, AV_NOPTS_VALUE);
    PacketPtr pkt(av_packet_alloc());
    int64_t lastDts[64];
    std::fill(std::begin(lastDts), std::end(lastDts), std::numeric_limits<int64_t>::min());
    while ((err = av_read_frame(ic, pkt.get())) >= 0) {
        if (stop->flag && stop->flag->load()) {
            *error = "stopped";
            return false;
        }
        const int si = pkt->stream_index;
        if (si < 0 || si >= static_cast<int>(map.size()) || map[si] < 0) {
            av_packet_unref(pkt.get());
            continue;
        }
        int64_t &base = first[si];
        if (base == AV_NOPTS_VALUE)
            base = pkt->dts != AV_NOPTS_VALUE ? pkt->dts : pkt->pts;
        if (pkt->pts != AV_NOPTS_VALUE)
            pkt->pts -= base;
        if (pkt->dts != AV_NOPTS_VALUE)
            pkt->dts -= base;
        AVStream *os = oc->streams[map[si]];
        av_packet_rescale_ts(pkt.get(), ic->streams[si]->time_base, os->time_base);
        pkt->stream_index = os->index;
        if (os->index < 64 && pkt->dts != AV_NOPTS_VALUE) {
            if (pkt->dts <= lastDts[os->index]) { // a repeated time would stop the writer
                av_packet_unref(pkt.get());
                continue;
            }
            lastDts[os->index] = pkt->dts;
        }
        pkt->pos = -1;
        if ((err = av_interleaved_write_frame(oc, pkt.get())) < 0) {
            *error = "cannot write: " + avError(err);
            return false;
        }
    }
    if (err != AVERROR_EOF) {
        *error = stop->flag && stop->flag->load() ? "stopped" : "cannot read the input: " + avError(err);
        return false;
    }
    if ((err = av_write_trailer(oc)) < 0) {
        *error = "cannot finish the output: " + avError(err);
        return false;
    }
    return true;
}

} // namespace

int ffmpegprocess(int argc, char **argv, const std::atomic<bool> *stop)
{
    std::vector<std::string> args;
    for (int i = 0; argv && i < argc; i++)
        args.push_back(argv[i] ? argv[i] : "");
    ConvertArgs a;
    std::string error;
    if (argc < 1 || !parseConvertArgs(args, &a, &error)) {
        sdkLog(2, "ffmpegprocess: %s", error.c_str());
        return 1;
    }
    if (a.output.find("://") != std::string::npos || a.output.find(':') != std::string::npos) {
        sdkLog(2, "ffmpegprocess: the output is not a local file");
        return 1;
    }
    const QString outPath = QFileInfo(QString::fromStdString(a.output)).absoluteFilePath();
    if (QFileInfo::exists(outPath) && !a.overwrite) {
        sdkLog(2, "ffmpegprocess: the output exists and -y was not given");
        return 1;
    }
    Stop s{stop};
    Input in;
    const std::string part = (outPath + ".part").toStdString();
    bool ok = openInput(a, &s, &in, &error) && remux(a, in, &s, part, &error);
    if (ok && !QFile::exists(outPath + ".part"))
        ok = false;
    if (ok) {
        QFile::remove(outPath);
        ok = QFile::rename(outPath + ".part", outPath);
        if (!ok)
            error = "the output cannot be put in place";
    }
    if (!ok) {
        QFile::remove(outPath + ".part");
        sdkLog(2, "ffmpegprocess: %s", error.c_str());
        return 1;
    }
    return 0;
}
