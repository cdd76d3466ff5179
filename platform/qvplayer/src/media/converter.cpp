// The converter: reads the decrypted playlist through the same fixed-demuxer reader as the clip
// player and remuxes the wanted lens's pictures into MP4 without decoding them.
#include "ffmpegprocess.h"

#include "device_input.h"
#include "hls.h"
#include "mp4writer.h"
#include "platform_log.h"

#include <QBuffer>

#include <cstring>
#include <string>
#include <vector>

using namespace qvemu;
using namespace qvemu::media;

namespace {

// ffmpegprocess returns these codes; a conversion returns the first nonzero one it hits.
enum { OK = 0, BAD_ARGUMENTS = -1, BAD_INPUT = -2, NO_STREAM = -3, WRITE_FAILED = -4 };

// Each output has a key from -qvdec, a playlist from -i, its -map values, and the MP4 path given
// as a bare argument.
struct Output
{
    std::string key, input, path;
    std::vector<std::string> maps;
};

// Each option takes the next argument as its value, and a bare argument closes the current output.
// For example, "-qvdec K -i p.m3u8 -map 0:v a.mp4" yields one output. Parsing fails on options
// after the last output or when no output was closed.
bool parse(int argc, char **argv, std::vector<Output> *outputs)
{
    Output cur;
    bool started = false;
    for (int i = 1; i < argc; i++) {
        if (!argv || !argv[i])
            return false;
        const std::string a = argv[i];
        if (a.empty() || a[0] != '-') {
            if (cur.input.empty() || cur.maps.empty()) {
                sdkLog(1, "ffmpegprocess: output %s without an input and a map", a.c_str());
                return false;
            }
            cur.path = a;
            outputs->push_back(cur);
            cur = Output();
            started = false;
            continue;
        }
        if (i + 1 >= argc || !argv[i + 1]) {
            sdkLog(1, "ffmpegprocess: %s without a value", a.c_str());
            return false;
        }
        const std::string v = argv[++i];
        started = true;
        // -qv, -qvvn, -acodec (with any value) and "-vcodec copy" are accepted and ignored. Any
        // other option, or -vcodec with another value, fails the parse.
        if (a == "-qvdec")
            cur.key = v;
        else if (a == "-i")
            cur.input = v;
        else if (a == "-map")
            cur.maps.push_back(v);
        else if ((a == "-vcodec" && v != "copy") || (a != "-qvvn" && a != "-qv" && a != "-vcodec" && a != "-acodec")) {
            sdkLog(1, "ffmpegprocess: option %s %s not understood", a.c_str(), v.c_str());
            return false;
        }
    }
    if (started)
        sdkLog(1, "ffmpegprocess: options after the last output");
    return !started && !outputs->empty();
}

// The stream a video map names: "0:v" the first video stream, "0:v:#L" the one of lens L.
int videoStream(const AVFormatContext *fc, const std::string &map)
{
    int lens = -1;
    // The lens number is parsed with base 0, so "0x2" is read too. An empty or partly numeric id
    // refuses the map. For example, "0:v:#2" selects the video stream whose id is HLS_LENS_PID +
    // 2.
    if (map.rfind("0:v:#", 0) == 0) {
        char *end = nullptr;
        const std::string id = map.substr(5);
        lens = static_cast<int>(std::strtol(id.c_str(), &end, 0));
        if (id.empty() || *end)
            return -1;
    } else if (map != "0:v") {
        return -1;
    }
    for (unsigned i = 0; i < fc->nb_streams; i++) {
        const AVStream *s = fc->streams[i];
        if (s->codecpar->codec_type != AVMEDIA_TYPE_VIDEO)
            continue;
        // For plain "0:v", lens stays -1 and the first video stream is returned.
        if (lens < 0 || s->id == HLS_LENS_PID + lens)
            return static_cast<int>(i);
    }
    return -1;
}

int convert(const Output &out)
{
    HlsPlaylist playlist;
    QByteArray ts;
    std::string err;
    // The playlist's segments are decrypted with the output's key into one MPEG-TS buffer held in
    // memory.
    if (!parseHlsPlaylist(QString::fromStdString(out.input), &playlist, &err) || !loadHlsClip(playlist, out.key, &ts, &err)) {
        sdkLog(1, "ffmpegprocess: playlist refused: %s", err.c_str());
        return BAD_INPUT;
    }
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(ts);
    buffer->open(QIODevice::ReadOnly);
    DeviceInput in;
    // The buffer's ownership moves into the input.
    if (!in.open(std::move(buffer), "mpegts", &err)) {
        sdkLog(1, "ffmpegprocess: not a clip: %s", err.c_str());
        return BAD_INPUT;
    }
    int stream = -1;
    // Every video map must match a stream, but when there are several, the last one picks the
    // stream that is copied.
    for (const std::string &map : out.maps) {
        if (map.rfind("0:a", 0) == 0)
            continue; // the emulated cloud's clips carry no sound: an audio map adds nothing
        stream = videoStream(in.fc, map);
        if (stream < 0) {
            sdkLog(1, "ffmpegprocess: map %s matches no stream", map.c_str());
            return NO_STREAM;
        }
    }
    if (stream < 0) {
        sdkLog(1, "ffmpegprocess: no video map");
        return BAD_ARGUMENTS;
    }
    const AVStream *st = in.fc->streams[stream];
    const AVCodecParameters *par = st->codecpar;
    // The frame rate is rounded to the nearest integer, so 29.97 becomes 30. It falls back to 25
    // when the stream gives none.
    const int fps = st->avg_frame_rate.num > 0 ? static_cast<int>(av_q2d(st->avg_frame_rate) + 0.5) : 25;
    std::vector<uint8_t> extradata(par->extradata, par->extradata + par->extradata_size);
    Mp4Writer writer;
    if (!writer.open(out.path, par->codec_id, par->width, par->height, fps, extradata, &err)) {
        sdkLog(1, "ffmpegprocess: cannot write %s: %s", out.path.c_str(), err.c_str());
        return WRITE_FAILED;
    }
    PacketPtr pkt(av_packet_alloc());
    bool ok = pkt != nullptr;
    // Packets of the chosen stream are copied without decoding. Each packet is unreferenced so one
    // packet serves the whole read.
    while (ok && av_read_frame(in.fc, pkt.get()) >= 0) {
        if (pkt->stream_index == stream)
            ok = writer.write(pkt.get(), writer.frames());
        av_packet_unref(pkt.get());
    }
    // A failed write or close abandons the file before the error is reported.
    if (!ok || !writer.close()) {
        writer.abandon();
        sdkLog(1, "ffmpegprocess: writing %s failed", out.path.c_str());
        return WRITE_FAILED;
    }
    return OK;
}

} // namespace

// All arguments are parsed before any conversion, so a bad option anywhere writes nothing. Outputs
// are then converted in order, and the first failure stops the rest.
int ffmpegprocess(int argc, char **argv, int)
{
    std::vector<Output> outputs;
    if (argc < 2 || !parse(argc, argv, &outputs))
        return BAD_ARGUMENTS;
    for (const Output &out : outputs)
        if (int r = convert(out))
            return r;
    return OK;
}
