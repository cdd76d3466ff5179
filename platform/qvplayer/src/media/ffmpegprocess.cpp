// The embedded converter: stream copy into MP4 over libavformat. Inputs are read only through
// the file protocol or, for HLS playlists, by our own playlist reader (local segments inside
// the playlist's folder, or files of the emulated cloud's own address); nothing else is opened.
// Each output is written as "<output>.velkor-part" and renamed over the output once it is
// complete.
#include "ffmpegprocess.h"

#include "ffmpeg_input.h"
#include "hls.h"
#include "partial_file.h"
#include "platform_log.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <limits>

using namespace qvemu;
using namespace qvemu::media;

namespace {

enum { OK = 0, BAD_ARGUMENTS = -1, BAD_INPUT = -2, NO_STREAM = -3, WRITE_FAILED = -4, STOPPED = -5 };

// Input stream indices to copy, in output order. A video map that names no stream of the
// input fails it; an audio map may find none (the cameras' clips often carry no sound).
bool selectStreams(const ConvertArgs &a, const AVFormatContext *ic, std::vector<int> *chosen, std::string *error)
{
    std::vector<int> video, audio, &out = *chosen;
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
        if (out.empty())
            *error = "no stream to copy";
        return !out.empty();
    }
    for (const std::string &m : a.maps) {
        const bool isVideo = m[2] == 'v';
        const std::vector<int> &from = isVideo ? video : audio;
        const size_t before = out.size();
        if (m.size() == 3) {
            out.insert(out.end(), from.begin(), from.end());
        } else if (m[4] == '#') { // the picture of one lens: its stream carries the lens's id
            const int lens = std::stoi(m.substr(5));
            for (int idx : video)
                if (ic->streams[idx]->id == HLS_LENS_PID + lens)
                    out.push_back(idx);
        } else if (std::stoul(m.substr(4)) < from.size()) {
            out.push_back(from[std::stoul(m.substr(4))]);
        }
        if (isVideo && out.size() == before) {
            *error = "map " + m + " matches no stream";
            return false;
        }
    }
    if (out.empty())
        *error = "no stream to copy";
    return !out.empty();
}

int remux(const ConvertArgs &a, ConvertInput &in, ConvertStop *stop, const std::string &partPath, std::string *error)
{
    AVFormatContext *ic = in.ctx;
    std::vector<int> chosen;
    if (!selectStreams(a, ic, &chosen, error))
        return NO_STREAM;
    AVFormatContext *oc = nullptr;
    if (avformat_alloc_output_context2(&oc, nullptr, "mp4", nullptr) < 0 || !oc) {
        *error = "no MP4 writer";
        return WRITE_FAILED;
    }
    std::unique_ptr<AVFormatContext, void (*)(AVFormatContext *)> own(oc, [](AVFormatContext *c) {
        avio_closep(&c->pb);
        avformat_free_context(c);
    });
    oc->interrupt_callback = {convertInterrupted, stop};
    std::vector<int> map(ic->nb_streams, -1);
    for (int idx : chosen) {
        const AVStream *is = ic->streams[idx];
        if (is->codecpar->codec_type == AVMEDIA_TYPE_AUDIO && a.acodec == "aac" &&
            is->codecpar->codec_id != AV_CODEC_ID_AAC) {
            *error = "audio is not AAC and is only copied";
            return BAD_ARGUMENTS;
        }
        AVStream *os = avformat_new_stream(oc, nullptr);
        if (!os || avcodec_parameters_copy(os->codecpar, is->codecpar) < 0) {
            *error = "cannot add a stream";
            return WRITE_FAILED;
        }
        os->codecpar->codec_tag = 0;
        if (is->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && !a.vtag.empty()) {
            // The sample tag is taken where it names the codec; other pictures keep theirs, so
            // the LAN download's "-vtag hvc1" on an H.264 recording still gives a playable file.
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
        return stop->set() ? STOPPED : WRITE_FAILED;
    }
    // Times start at zero: the earliest decoding time of the copied streams.
    std::vector<int64_t> first(ic->nb_streams, AV_NOPTS_VALUE);
    PacketPtr pkt(av_packet_alloc());
    int64_t lastDts[64];
    std::fill(std::begin(lastDts), std::end(lastDts), std::numeric_limits<int64_t>::min());
    while ((err = av_read_frame(ic, pkt.get())) >= 0) {
        if (stop->set()) {
            *error = "stopped";
            return STOPPED;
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
            return stop->set() ? STOPPED : WRITE_FAILED;
        }
    }
    if (err != AVERROR_EOF) {
        *error = stop->set() ? "stopped" : "cannot read the input: " + avError(err);
        return stop->set() ? STOPPED : BAD_INPUT;
    }
    if ((err = av_write_trailer(oc)) < 0) {
        *error = "cannot finish the output: " + avError(err);
        return WRITE_FAILED;
    }
    return OK;
}

// One group of the command line: its output appears only when it is complete.
int convertOne(const ConvertArgs &a, ConvertStop *stop)
{
    std::string error;
    if (hasProtocolPrefix(a.output)) {
        sdkLog(2, "ffmpegprocess: the output is not a local file");
        return BAD_ARGUMENTS;
    }
    const QString outPath = QFileInfo(QString::fromStdString(a.output)).absoluteFilePath();
    const QString part = outPath + QLatin1String(kPartialSuffix);
    QFile::remove(part); // a leftover of an earlier run is not written through
    ConvertInput in;
    int r = openConvertInput(a, stop, &in, &error) ? OK : (stop->set() ? STOPPED : BAD_INPUT);
    if (r == OK)
        r = remux(a, in, stop, part.toStdString(), &error);
    if (r == OK && !QFile::exists(part)) {
        error = "the output was not written";
        r = WRITE_FAILED;
    }
    if (r == OK) {
        // Whether or not -y was given: the alarm clip saving gives none and expects an older
        // file of that name to be replaced, and the output changes only once it is complete.
        QFile::remove(outPath);
        if (!QFile::rename(part, outPath)) {
            error = "the output cannot be put in place";
            r = WRITE_FAILED;
        }
    }
    if (r != OK) {
        QFile::remove(part);
        sdkLog(2, "ffmpegprocess: %s: %s", a.output.c_str(), error.c_str());
    }
    return r;
}

} // namespace

int ffmpegprocess(int argc, char **argv, const void *stop)
{
    std::vector<std::string> args;
    for (int i = 0; argv && i < argc; i++) {
        if (!argv[i])
            return BAD_ARGUMENTS;
        args.push_back(argv[i]);
    }
    ConvertJob job;
    std::string error;
    if (argc < 1 || !argv || !parseConvertArgs(args, &job, &error)) {
        sdkLog(2, "ffmpegprocess: %s", error.c_str());
        return BAD_ARGUMENTS;
    }
    ConvertStop s{static_cast<const std::atomic<bool> *>(stop)};
    for (const ConvertArgs &a : job.outputs)
        if (int r = convertOne(a, &s))
            return r;
    return OK;
}
