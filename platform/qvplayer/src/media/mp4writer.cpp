/*
 * Records one video stream to an MP4 file by way of a temporary file. open writes the header to
 * path plus kPartialSuffix, write adds packets from the first key frame on, and close finishes the
 * file and renames it into place. abandon, the destructor and a failed close delete the temporary
 * file, so the final path appears only after a successful close.
 */
#include "mp4writer.h"

#include "partial_file.h"
#include "platform_log.h"

#include <cstdio>
#include <cstring>

namespace qvemu {
namespace media {

Mp4Writer::~Mp4Writer()
{
    abandon();
}

bool Mp4Writer::open(const std::string &p, AVCodecID codec, int width, int height, int fps,
                     const std::vector<uint8_t> &extradata, std::string *error)
{
    // Any recording still open is abandoned first, so one writer can be reused.
    abandon();
    path = p;
    tmp = p + kPartialSuffix;
    written = 0;
    failed = false;
    int err = avformat_alloc_output_context2(&oc, nullptr, "mp4", nullptr);
    if (err < 0 || !oc) {
        if (error)
            *error = "no mp4 muxer";
        return false;
    }
    st = avformat_new_stream(oc, nullptr);
    st->time_base = AVRational{1, fps};
    st->avg_frame_rate = AVRational{fps, 1};
    AVCodecParameters *par = st->codecpar;
    par->codec_type = AVMEDIA_TYPE_VIDEO;
    par->codec_id = codec;
    par->width = width;
    par->height = height;
    if (codec == AV_CODEC_ID_HEVC)
        par->codec_tag = MKTAG('h', 'v', 'c', '1');
    if (!extradata.empty()) {
        // Extradata is zero-padded by AV_INPUT_BUFFER_PADDING_SIZE, as FFmpeg requires.
        par->extradata = static_cast<uint8_t *>(av_mallocz(extradata.size() + AV_INPUT_BUFFER_PADDING_SIZE));
        std::memcpy(par->extradata, extradata.data(), extradata.size());
        par->extradata_size = static_cast<int>(extradata.size());
    }
    AVDictionary *opts = nullptr;
    // Only the file protocol is allowed for the output.
    av_dict_set(&opts, "protocol_whitelist", "file", 0);
    err = avio_open2(&oc->pb, tmp.c_str(), AVIO_FLAG_WRITE, nullptr, &opts);
    av_dict_free(&opts);
    if (err >= 0)
        err = avformat_write_header(oc, nullptr);
    if (err < 0) {
        if (error)
            *error = avError(err);
        abandon();
        return false;
    }
    return true;
}

bool Mp4Writer::write(const AVPacket *pkt, int64_t pts)
{
    if (!oc || failed)
        return false;
    // Packets before the first key frame are skipped but reported as success, so a recording
    // always starts on a key frame.
    if (written == 0 && !(pkt->flags & AV_PKT_FLAG_KEY))
        return true;
    PacketPtr p = refPacket(pkt);
    if (!p)
        return false;
    p->stream_index = 0;
    p->pts = p->dts = pts;
    p->duration = 1;
    // pts counts frames; it is rescaled from 1/fps to the time base the muxer chose in
    // avformat_write_header.
    av_packet_rescale_ts(p.get(), AVRational{1, static_cast<int>(st->avg_frame_rate.num)}, st->time_base);
    int err = av_write_frame(oc, p.get());
    if (err < 0) {
        sdkLog(1, "mp4 write failed: %s", avError(err).c_str());
        failed = true;
        return false;
    }
    written++;
    return true;
}

bool Mp4Writer::close()
{
    if (!oc)
        return false;
    // A recording with no frames or a failed write is not finished, and its temporary file is
    // removed.
    bool ok = !failed && written > 0 && av_write_trailer(oc) >= 0;
    avio_closep(&oc->pb);
    avformat_free_context(oc);
    oc = nullptr;
    if (ok && std::rename(tmp.c_str(), path.c_str()) != 0)
        ok = false;
    if (!ok)
        std::remove(tmp.c_str());
    return ok;
}

void Mp4Writer::abandon()
{
    if (!oc)
        return;
    avio_closep(&oc->pb);
    avformat_free_context(oc);
    oc = nullptr;
    std::remove(tmp.c_str());
}

} // namespace media
} // namespace qvemu
